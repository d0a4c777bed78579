// The in-place int32 paths must answer as the checked element access does
// for every array form: in place they read and write the bytes, and any
// other form (narrow, tagged, missing, an index outside) goes the checked
// way, raising or converting the same.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "brennik/bkscript/assembly_format.hpp"
#include "brennik/bkscript/vm.hpp"
#include "runtime/array_fast.hpp"
#include "support/assembly_vm.hpp"
#include "support/raised.hpp"

namespace bk = brennik::bkscript;
namespace fmt = brennik::bkscript::format;
namespace rt = orv::rt;

namespace {

// The low part of a token is the position of its record among the externals in IntAssembly, so
// these numbers and the order of the push_back calls there must change together.
constexpr int32_t kByte = 0 | bk::kExternalBit;
constexpr int32_t kInt16 = 1 | bk::kExternalBit;
constexpr int32_t kInt32 = 2 | bk::kExternalBit;

// The three records differ in name alone. All declare the int32 slot kind, so the element width of
// an array follows from the type its token names.
std::string IntAssembly() {
  fmt::AssemblyImage image;
  image.externals.push_back({"System.Byte", fmt::kExternalType, bk::kSlotInt32, 0, 0});
  image.externals.push_back({"System.Int16", fmt::kExternalType, bk::kSlotInt32, 0, 0});
  image.externals.push_back({"System.Int32", fmt::kExternalType, bk::kSlotInt32, 0, 0});
  return fmt::WriteAssembly(image);
}

using ArrayFast = orv::test::AssemblyVmTest<&IntAssembly>;

// What a read or write did: the value read (or the array afterwards), or
// the exception raised.
std::string Outcome(bk::BkVm& vm, const std::function<std::string()>& f) {
  // Stays empty when f raises. The prefix added below keeps an exception text from comparing equal
  // to a value read.
  std::string result;
  const std::string raised = orv::test::Raised(vm, [&] { result = f(); });
  return raised.empty() ? result : "raised " + raised;
}

// Reads through the checked access, so what the in-place path wrote is judged by the other path.
// Null is answered here because ArrayLength raises on it.
std::string Contents(bk::BkVm& vm, bk::ArrayObject* a) {
  if (a == nullptr) return "null";
  std::string out;
  for (int32_t i = 0; i < rt::ArrayLength(vm, a); ++i) out += std::to_string(rt::ArrayLoadInt(vm, a, i)) + ",";
  return out;
}

}  // namespace

TEST_F(ArrayFast, EveryFormAnswersAsTheCheckedAccess) {
  struct Form {
    const char* why;
    std::function<bk::ArrayObject*()> make;
  };
  // Stores -150, -50, 50 and 150. A byte array holds them as 106, 206, 50 and 150, so a read from
  // the wrong index gives a different answer.
  auto ints = [this](int32_t token) {
    bk::ArrayObject* a = vm.NewArray(bk::kSlotInt32, token, 4);
    for (int32_t i = 0; i < 4; ++i) rt::ArrayStoreInt(vm, a, i, 100 * i - 150);
    return a;
  };
  const Form forms[] = {
      {"int32 in place", [&] { return ints(kInt32); }},
      {"bytes: narrow, stores wrap", [&] { return ints(kByte); }},
      {"int16: narrow, stores wrap", [&] { return ints(kInt16); }},
      {"tagged after a float was stored", [&] {
         bk::ArrayObject* a = ints(kInt32);
         rt::ArrayStoreElement(a->storage, 3, bk::Value::Float64(0.5));
         return a;
       }},
      {"missing", [] { return static_cast<bk::ArrayObject*>(nullptr); }},
  };
  const int32_t value = 70000;  // wraps in a narrow array
  for (const Form& form : forms) {
    for (int32_t index : {-1, 0, 2, 3, 4}) {
      const std::string where = std::string(form.why) + ", index " + std::to_string(index);
      // Equal arrays: a takes the in-place calls and b the checked ones. Both live through the
      // four comparisons, so a store that left them different would also show in the next one.
      bk::ArrayObject* a = form.make();
      bk::ArrayObject* b = form.make();
      EXPECT_EQ(Outcome(vm, [&] { return std::to_string(rt::IntAt(vm, a, index)); }),
                Outcome(vm, [&] { return std::to_string(rt::ArrayLoadInt(vm, b, index)); }))
          << where << ": IntAt";
      EXPECT_EQ(Outcome(vm, [&] { return std::to_string(rt::IntRun(vm, a).Get(index)); }),
                Outcome(vm, [&] { return std::to_string(rt::ArrayLoadInt(vm, b, index)); }))
          << where << ": IntRun::Get";
      EXPECT_EQ(Outcome(vm,
                        [&] {
                          rt::SetIntAt(vm, a, index, value);
                          return Contents(vm, a);
                        }),
                Outcome(vm,
                        [&] {
                          rt::ArrayStoreInt(vm, b, index, value);
                          return Contents(vm, b);
                        }))
          << where << ": SetIntAt";
      EXPECT_EQ(Outcome(vm,
                        [&] {
                          // The value is one more than SetIntAt stored, so a Set that did nothing
                          // is noticed: 70001 reads as 113 in a byte array and 4465 in an int16
                          // one. The contents are read while the run is still alive.
                          rt::IntRun run(vm, a);
                          run.Set(index, value + 1);
                          return Contents(vm, a);
                        }),
                Outcome(vm,
                        [&] {
                          rt::ArrayStoreInt(vm, b, index, value + 1);
                          return Contents(vm, b);
                        }))
          << where << ": IntRun::Set";
    }
  }
}
