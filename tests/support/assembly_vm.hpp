// A test over a fresh VM that loaded an assembly the test writes itself.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "brennik/bkscript/vm.hpp"
#include "support/raised.hpp"

namespace orv::test {

template <std::string (*Assembly)()>
struct AssemblyVmTest : ::testing::Test {
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(vm.LoadAssemblyBytes(Assembly(), &error)) << error;
  }
  // The type and message of what `f` raises.
  std::string Raised(const std::function<void()>& f) { return orv::test::Raised(vm, f); }

  brennik::bkscript::BkVm vm;
};

}  // namespace orv::test
