// A tagged array slot asked for an object address holds a null object
// reference ({tag 4, null}) until a reference is written through it. Every
// helper that may meet such a value, directly, boxed or through a pointer to
// the slot, treats it as the null it is: it raises the exception null raises
// there, or gives what null gives, and never reads through the null pointer.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "brennik/bkscript/array.hpp"
#include "brennik/bkscript/assembly_format.hpp"
#include "brennik/bkscript/intrinsics.hpp"
#include "brennik/bkscript/vm.hpp"
#include "brennik/math.hpp"
#include "runtime/arrays.hpp"
#include "support/assembly_vm.hpp"
#include "runtime/dictionaries.hpp"
#include "runtime/invoker.hpp"
#include "runtime/structs.hpp"
#include "support/raised.hpp"

namespace bk = brennik::bkscript;
namespace fmt = brennik::bkscript::format;
namespace rt = orv::rt;

namespace {

// This index and kThing are positions in the image's type list, so they have to follow the order
// of the push_back calls in SlotAssembly. The external below is likewise entry 0 of its own list,
// marked with the external bit.
constexpr int32_t kPair = 0;  // struct { i32 a; i32 b; }
constexpr int32_t kThing = 1;  // class
constexpr int32_t kSetItem = 0 | bk::kExternalBit;

struct PairFields {  // the struct Pair as a body receives it
  static constexpr int32_t kTypeIndex = kPair;
  static constexpr bool kIsValueType = true;
  int32_t a;
  int32_t b;
};

// Type name, colon and message, the form in which Raised reports an exception, so a case can
// compare its outcome as one string.
const char* const kNullReference = "System.NullReferenceException: Object reference not set to an instance of an object.";
const char* const kNullKey = "System.ArgumentNullException: Value cannot be null. (Parameter 'key')";

std::string SlotAssembly() {
  fmt::AssemblyImage image;
  image.types.push_back({"Pair", "T", fmt::kNoToken, bk::kTypeValueType, 8, 4, 0, -1});
  image.types.push_back({"Thing", "T", fmt::kNoToken, 0, 8, 8, 0, -1});
  image.externals.push_back({"System.Collections.Generic.Dictionary`2::set_Item(TKey,TValue)", fmt::kExternalMember, 0, 2, 1});
  return fmt::WriteAssembly(image);
}

struct NullObjectSlots : orv::test::AssemblyVmTest<&SlotAssembly> {
  void SetUp() override {
    // Must come first, since it provides the vm. A fatal failure inside the base only returns from
    // the base, and without this wrapper the lines below would go on with a setup that failed.
    ASSERT_NO_FATAL_FAILURE(AssemblyVmTest::SetUp());
    // The way a script reaches the state: an object address into an element
    // of a tagged array, with nothing written through it yet.
    array = vm.NewArray(static_cast<bk::SlotKind>(0), kThing, 1);
    // The state exists only in tagged storage, where each element carries its own tag. A typed
    // array would have no Value to look at.
    ASSERT_FALSE(array->storage.isTyped);
    // Called for its side effect: asking for the object address retags the element, and the
    // address itself is not needed.
    rt::ArrayElementAddress(vm, array, 0, rt::kAddressObject, nullptr, 0);
    // Makes sure that the state was really reached. With a plain null in the slot the cases would
    // still give null results and prove nothing.
    ASSERT_EQ(Slot().tag, bk::kTagObject);
    ASSERT_EQ(Slot().payload, 0u);
  }

  // Refers to the live element and not to a copy, so a helper that wrote to the slot would be
  // noticed by the check after each case.
  bk::Value& Slot() { return array->storage.values[0]; }
  bk::Value PointerToSlot() { return rt::ElementPointerValue(array->storage, 0); }
  // Each call makes a new box, so no case sees a box that an earlier one used.
  bk::Value BoxedSlot() { return bk::Value::Object(vm.NewBox(Slot(), kPair)); }

  bk::ArrayObject* array = nullptr;
};

// What each helper gives for the null in the slot: the text of what it
// raised, or of the result it gave.
TEST_F(NullObjectSlots, EveryHelperTakesTheSlotAsNull) {
  bk::ObjectHeader* pair = vm.NewInstance(vm.Type(kPair));
  bk::IntrinsicObject* dictionary = vm.NewDictionary();
  bk::intr::DictPayload* payload = bk::intr::DictionaryPayloadOf(dictionary);
  // Shows which null came back: a plain null prints "tag 0", while the slot's own value passed on
  // unchanged would print "tag 4".
  auto tagOf = [](const bk::Value& v) { return "tag " + std::to_string(v.tag); };
  struct Case {
    const char* why;
    std::function<std::string()> run;  // what the helper gave, when it raised nothing
    std::string outcome;
  } cases[] = {
      {"a by-reference struct argument finds no struct data",
       [&] { return std::to_string(rt::UnboxRefArgument(vm, Slot()) != nullptr); }, kNullReference},
      {"a by-reference struct argument boxed: no struct data either",
       [&] { return std::to_string(rt::UnboxRefArgument(vm, BoxedSlot()) != nullptr); }, kNullReference},
      {"a by-reference struct argument through a pointer to the slot",
       [&] { return std::to_string(rt::UnboxRefArgument(vm, PointerToSlot()) != nullptr); }, kNullReference},
      {"a Vec3 argument gets zeros",
       [&] {
         brennik::Vec3 v = rt::Unpack<brennik::Vec3>(vm, Slot());
         return std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z);
       },
       "0.000000,0.000000,0.000000"},
      {"a script struct argument gets zeros", [&] { return std::to_string(rt::Unpack<PairFields>(vm, Slot()).b); }, "0"},
      {"an object argument is null", [&] { return std::to_string(rt::Unpack<bk::ObjectHeader*>(vm, Slot()) == nullptr); },
       "1"},
      {"reading it into another location gives null", [&] { return tagOf(rt::CopyOnRead(vm, Slot())); }, "tag 0"},
      {"assigning over it stores the new value",
       [&] {
         // A local copy, so the assignment under test leaves the array element alone.
         bk::Value location = Slot();
         rt::AssignValue(location, bk::Value::Object(pair));
         return std::to_string(location.AsObject() == pair);
       },
       "1"},
      {"assigning it over a struct takes it as null, clearing the struct in place",
       [&] {
         bk::ObjectHeader* held = vm.NewInstance(vm.Type(kPair));
         // A non-zero field, so that clearing can be seen.
         static_cast<int32_t*>(bk::InstanceData(held))[0] = 7;
         bk::Value location = bk::Value::Object(held);
         rt::AssignValue(location, Slot());
         // Two digits side by side: 1 when the location still holds the same object, then its
         // first field. "10" means cleared in place, "17" would mean left untouched, and a leading
         // 0 would mean the reference was replaced.
         return std::to_string(location.AsObject() == held) + std::to_string(static_cast<int32_t*>(bk::InstanceData(held))[0]);
       },
       "10"},
      {"a dictionary search with it as the key", [&] { return std::to_string(rt::DictionaryFind(payload, vm, Slot())); },
       kNullKey},
      {"a dictionary store with it as the key",
       [&] {
         uint32_t site = 0;
         // Arguments in call order: the dictionary, the key, the value. Only the key is the null
         // reference, so the exception can be blamed on nothing else.
         bk::Value args[3] = {bk::Value::Object(dictionary), Slot(), bk::Value::Int32(1)};
         rt::DictionarySetItem(vm, vm.External(kSetItem), args, site);
         // Reached only if the store wrongly goes through; the count then appears in the failure
         // text in place of the exception.
         return std::to_string(payload->entries.size());
       },
       kNullKey},
      {"a time span read through a pointer to the slot is zero",
       [&] { return std::to_string(rt::TimeSpanTicks(vm, PointerToSlot(), "TimeSpan")); }, "0"},
      {"a time span read from the slot's value itself is zero",
       [&] { return std::to_string(rt::TimeSpanTicks(vm, Slot(), "TimeSpan")); }, "0"},
      {"a boxed null reference hashes as null",
       [&] { return std::to_string(rt::HashValue(vm, BoxedSlot()) == rt::HashValue(vm, bk::Value::Null())); }, "1"},
      {"tuples holding it and a null are equal",
       [&] {
         bk::Value one[1] = {Slot()}, other[1] = {bk::Value::Null()};
         bk::Value a = bk::Value::Object(vm.NewValueTuple(one, 1)), b = bk::Value::Object(vm.NewValueTuple(other, 1));
         return std::to_string(rt::ValuesEqual(vm, a, b));
       },
       "1"},
      {"its text is empty", [&] { return "[" + vm.StringOf(Slot()) + "]"; }, "[]"},
      {"the VM's load through a pointer to the slot gives null", [&] { return tagOf(bk::LoadThrough(PointerToSlot())); },
       "tag 0"},
      {"the runtime's load through the same pointer gives null",
       [&] { return tagOf(rt::LoadThroughPointer(PointerToSlot())); }, "tag 0"},
      {"an instance method's object through a pointer to the slot is null",
       [&] { return std::to_string(rt::UnboxObjectArgument(PointerToSlot()) == nullptr); }, "1"},
      {"a boxed null reference is no number",
       [&] { return std::to_string(rt::ValuesEqual(vm, BoxedSlot(), bk::Value::Int32(5))); }, "0"},
      {"a boxed null reference equals no boxed object",
       [&] {
         // A box with real text inside, so the helper has to notice that just one side is null
         // before it compares contents.
         bk::Value text = bk::Value::Object(vm.NewBox(bk::Value::Object(vm.NewStringUtf8("x")), kPair));
         return std::to_string(rt::ValuesEqual(vm, BoxedSlot(), text));
       },
       "0"},
      {"a boxed null reference equals a boxed null",
       [&] { return std::to_string(rt::ValuesEqual(vm, BoxedSlot(), bk::Value::Object(vm.NewBox({}, kPair)))); }, "1"},
  };
  for (const Case& c : cases) {
    // Stays empty when the case raises, since the assignment inside the lambda is then skipped.
    std::string gave;
    std::string raised = Raised([&] { gave = c.run(); });
    // Takes the returned text only when nothing was raised, so one column can hold either a result
    // or an exception.
    EXPECT_EQ(raised == "no exception" ? gave : raised, c.outcome) << c.why;
    // Fatal, unlike the check above: the cases share one slot, and once it has changed the
    // remaining ones would test a different state.
    ASSERT_EQ(Slot().tag, bk::kTagObject) << c.why << ": the slot itself is left as it was";
  }
  // Catches a store that inserts the entry first and raises afterwards, which the outcome text
  // alone would not show.
  EXPECT_TRUE(payload->entries.empty()) << "no null key was stored";
}

}  // namespace
