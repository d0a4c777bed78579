// A director as the engine makes it: a registered VM and engine, a new
// GameDirector with its constructor run.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "assembly/layouts.hpp"
#include "runtime/arrays.hpp"
#include "runtime/tables.hpp"
#include "support/engine_host.hpp"

namespace orv::test {

namespace bk = brennik::bkscript;

class DirectorTest : public ::testing::Test {
 protected:
  EngineHost host;
  bk::BkVm& vm = host.vm();

  scr::GameDirector* Allocate() {
    return static_cast<scr::GameDirector*>(vm.NewInstance(rt::TypeTable[ty::GameDirector]));
  }
  scr::GameDirector* NewDirector() {
    scr::GameDirector* d = Allocate();
    bodies::GameDirector_ctor(vm, d);
    return d;
  }

  static std::string TextOf(const bk::StringObject* s) {
    if (s == nullptr) return "<null>";
    std::string out;
    for (int32_t i = 0; i < s->length; ++i) out += s->units[i] < 0x80 ? static_cast<char>(s->units[i]) : '?';
    return out;
  }
  static std::string Lit(int32_t literal) { return TextOf(rt::Literal(literal)); }
};

}  // namespace orv::test
