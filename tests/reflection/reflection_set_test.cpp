// The shared reflection scheme over a descriptor table: name matching, the
// target check, the order of parse and null test, the bool and enum forms,
// capture and restore around null targets and bags, and connectable calls.
// The tables here describe fields of a director's instance data under the
// director's base class, so that a director is a subclass target.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "assembly/ids.hpp"
#include "assembly/layouts.hpp"
#include "brennik/bkscript/array.hpp"
#include "brennik/bkscript/state_bag.hpp"
#include "brennik/bkscript/value_conversions.hpp"
#include "director/director_fixture.hpp"
#include "reflection/reflection_set.hpp"
#include "runtime/arrays.hpp"
#include "runtime/tables.hpp"
#include "support/engine_host.hpp"
#include "support/raised.hpp"

namespace orv::test {
namespace {

using bk::Value;

// Two different texts for a null: the first is raised for a null object and the second for a null
// array. The connectable cases use the difference to tell which null was met first.
const std::string kNullReference = "System.NullReferenceException: Object reference not set to an instance of an object.";
const std::string kArrayNull = "System.NullReferenceException: array access on null";
const std::string kBadText = "System.FormatException: The input string was not in a correct format.";
const std::string kNone = "no exception";

// The generated layouts derive from the object header, as the generator's
// own offset checks do.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
constexpr int32_t Offset(size_t memberOffset) { return static_cast<int32_t>(memberOffset - sizeof(bk::ObjectHeader)); }

// An enum the assembly does not declare: built here as the engine's type
// record of one, members in declaration order.
struct TestEnum {
  // Fills in the parts of a type record that the tests use. The values are 0, 10 and 20, so for
  // Walking and Running a mix-up of a member's position with its value gives a wrong number.
  TestEnum() {
    const char* names[3] = {"Idle", "Walking", "Running"};
    for (int i = 0; i < 3; ++i) {
      members[i].name = names[i];
      members[i].flags = bk::kFieldStatic | bk::kFieldConstant;
      members[i].constant = i * 10;
      // The record points at arrays inside this same object. A copy's type would still refer to
      // the original's pointers, so the object has to stay where it is.
      pointers[i] = &members[i];
    }
    type.name = "Gait";
    type.fullName = "Test.Gait";
    type.flags = bk::kTypeValueType | bk::kTypeEnum;
    type.fields = pointers;
    type.fieldCount = 3;
    type.token = 0x7000;
  }
  bk::RtField members[3];
  bk::RtField* pointers[3];
  bk::RtType type;
};
// Kept for the whole run, because the enumType callbacks in the field tables hand out the address
// of its type.
TestEnum g_gait;

// Calls of the test's connectable methods, in order, with what they were given.
std::vector<std::string> g_calls;
int32_t g_getterCalls = 0, g_setterCalls = 0;
// Stands for the engine's side of the property. It starts at 5 while a director's own ScreenMode
// is 1, so a read from the wrong place is visible.
Value g_property = Value::Int32(5);

// Joins the arguments as whole numbers, with a comma before all but the first: three arguments 1,
// 2 and 3 give "1,2,3".
std::string ArgsText(const Value* args, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? "," : "") + std::to_string(bk::ValueToInt64(args[i]));
  return s;
}

// The length of such a list is the least number of arguments a call must bring, and its entries
// become the type texts in the signal table.
const refl::Param kOneInt[] = {refl::Param::kInt};
const refl::Param kLongIntInt[] = {refl::Param::kLong, refl::Param::kInt, refl::Param::kInt};

// The names are the director's key literals, used here only as texts.
const refl::Method kMethods[] = {
    {lit::GameDirectorKey_Online, {},
     [](bk::BkVm&, bk::ObjectHeader*, const Value*) { g_calls.push_back("none()"); }},
    {lit::GameDirectorKey_ServerSlot, kOneInt,
     [](bk::BkVm&, bk::ObjectHeader*, const Value* a) { g_calls.push_back("one(" + ArgsText(a, 1) + ")"); }},
    {lit::GameDirectorKey_PendingStamp, kLongIntInt,
     [](bk::BkVm&, bk::ObjectHeader*, const Value* a) { g_calls.push_back("three(" + ArgsText(a, 3) + ")"); }},
};

// The member names as texts of the assembly would hold them; any three
// literals stand in here.
const int32_t kGaitNames[3] = {lit::FieldTypeInt, lit::FieldTypeLong, lit::FieldTypeBool};

// Five kinds, each lying directly in the object, in the order the field list test expects.
// SelectedSite is a plain int32 of the director that is treated here as a Gait. All are marked
// both editor and captured, so the same table serves text access, the bag and the field list.
const refl::Field kFields[] = {
    {.name = lit::GameDirectorKey_ScreenMode, .kind = refl::Kind::kInt,
     .offset = Offset(offsetof(scr::GameDirector, ScreenMode)), .editor = true, .captured = true},
    {.name = lit::GameDirectorKey_OrbitPressed, .kind = refl::Kind::kBool,
     .offset = Offset(offsetof(scr::GameDirector, OrbitPressed)), .editor = true, .captured = true},
    {.name = lit::GameDirectorKey_CameraYaw, .kind = refl::Kind::kFloat,
     .offset = Offset(offsetof(scr::GameDirector, CameraYaw)), .editor = true, .captured = true},
    {.name = lit::GameDirectorKey_SelectedSite, .kind = refl::Kind::kEnum,
     .offset = Offset(offsetof(scr::GameDirector, SelectedSite)), .editor = true, .captured = true,
     .enumType = [](bk::BkVm&) { return &g_gait.type; }, .enumNames = 3, .enumNameLiterals = kGaitNames},
    {.name = lit::GameDirectorKey_PressPoint, .kind = refl::Kind::kVec3,
     .offset = Offset(offsetof(scr::GameDirector, PressPoint)), .editor = true, .captured = true},
};
// The class given first is the base class, so CheckTarget has to accept a director as a subclass
// and refuse an unrelated object.
const refl::Set kSet{ty::Behaviour, kFields, kMethods};

// One property-backed field alone: the engine's pair counts its calls.
const refl::Field kPropertyFields[] = {
    {.name = lit::GameDirectorKey_ScreenMode, .kind = refl::Kind::kInt, .access = refl::Access::kProperty,
     .get = [](bk::BkVm&, bk::ObjectHeader*) { ++g_getterCalls; return g_property; },
     .set = [](bk::BkVm&, bk::ObjectHeader*, const Value& v) { ++g_setterCalls; g_property = v; },
     .editor = true, .captured = true},
};
// The field has no offset of its own, so its value has to go through the two callbacks. The set
// has no methods.
const refl::Set kPropertySet{ty::Behaviour, kPropertyFields};

// Gives the tests a new director and helpers for texts, bags and argument arrays. The tables and
// the enum record are shared and stay unchanged, while the globals the callbacks write to are
// reset for each test.
class ReflectionSet : public DirectorTest {
 protected:
  void SetUp() override {
    // The callbacks are captureless lambdas and write to globals, which outlive a test. Without
    // this reset the counts of one test would leak into the next.
    g_calls.clear();
    g_getterCalls = g_setterCalls = 0;
    g_property = Value::Int32(5);
    director = NewDirector();
  }
  bk::StringObject* S(const char* text) { return vm.NewStringUtf8(text); }
  bk::ObjectHeader* Bag() { return vm.NewInstance(rt::TypeTable[ty::StateBag]); }
  std::string Text(bk::StringObject* s) { return s == nullptr ? "<null>" : vm.StringOf(Value::Object(s)); }
  // An object array of boxed int32 elements 1, 2, 3, ...
  bk::ObjectHeader* Args(int32_t n) {
    // Element i holds i + 1, so a recorded call shows which positions were read: four elements
    // passed to a method with three parameters must give "three(1,2,3)".
    bk::ArrayObject* a = vm.NewArray(bk::kSlotObject, ext::SystemObject_Type, n);
    for (int32_t i = 0; i < n; ++i)
      rt::ArrayStoreElement(a->storage, i, Value::Object(vm.NewBox(Value::Int32(i + 1), ext::ReflectionInt32_Type)));
    return a;
  }
  scr::GameDirector* director = nullptr;
};

TEST_F(ReflectionSet, NamesMatchByExactOrdinalEquality) {
  struct Case {
    const char* why;
    const char* name;  // null: a null name
    bool matches;
  } cases[] = {
      {"the field's own name", "ScreenMode", true},
      {"another letter case", "screenmode", false},
      {"a trailing space", "ScreenMode ", false},
      {"a leading space", " ScreenMode", false},
      {"a prefix of the name", "Screen", false},
      {"the empty text", "", false},
      {"null matches nothing", nullptr, false},
  };
  for (const Case& c : cases) {
    // Set back to 3 in every case, so that a 7 can only come from this case's own call and a name
    // that does not match must leave the 3.
    director->ScreenMode = 3;
    bk::StringObject* name = c.name ? S(c.name) : nullptr;
    EXPECT_EQ(refl::SetFieldFromText(vm, kSet, director, name, S("7")), c.matches) << c.why;
    EXPECT_EQ(director->ScreenMode, c.matches ? 7 : 3) << c.why;
    EXPECT_EQ(Text(refl::FormatField(vm, kSet, director, name)), c.matches ? "7" : "<null>") << c.why;
  }
}

TEST_F(ReflectionSet, TheTargetCheckComesBeforeTheNameAndAcceptsSubclasses) {
  // A bag is an ordinary object of a class that does not derive from the one in kSet.
  bk::ObjectHeader* unrelated = Bag();
  // The expected message is taken from CheckTarget itself, so the cases can compare the full text
  // without spelling it out. The assertion after it makes sure that it really is a cast error and
  // not kNone.
  const std::string cast = Raised(vm, [&] { refl::CheckTarget(vm, kSet, unrelated); });
  ASSERT_NE(cast.find("System.InvalidCastException"), std::string::npos) << cast;
  struct Case {
    const char* why;
    bk::ObjectHeader* target;
    const char* name;
    std::string raised;
  } cases[] = {
      {"a subclass target with a known name", director, "ScreenMode", kNone},
      {"a subclass target with an unknown name", director, "Nothing", kNone},
      {"an unrelated target with a known name", unrelated, "ScreenMode", cast},
      {"an unrelated target with an unknown name", unrelated, "Nothing", cast},
      {"an unrelated target with a null name", unrelated, nullptr, cast},
  };
  for (const Case& c : cases) {
    bk::StringObject* name = c.name ? S(c.name) : nullptr;
    // For the unrelated target, an unknown or null name must still raise. If the name were looked
    // up first, those cases would return quietly.
    EXPECT_EQ(Raised(vm, [&] { refl::SetFieldFromText(vm, kSet, c.target, name, S("1")); }), c.raised) << c.why;
    EXPECT_EQ(Raised(vm, [&] { refl::FormatField(vm, kSet, c.target, name); }), c.raised) << c.why;
    EXPECT_EQ(Raised(vm, [&] { refl::CaptureState(vm, kSet, c.target, Bag()); }), c.raised) << c.why;
    // The bag is empty, so no key would lead to the target. The cast error can then only come from
    // the check made at the start.
    EXPECT_EQ(Raised(vm, [&] { refl::RestoreState(vm, kSet, c.target, Bag()); }), c.raised) << c.why;
    // ScreenMode is a field and not a connectable method, so for the director the call returns
    // quietly, and for the bag the error has to come before the method lookup.
    EXPECT_EQ(Raised(vm, [&] { refl::InvokeConnectable(vm, kSet, c.target, name, Args(3)); }), c.raised) << c.why;
  }
}

TEST_F(ReflectionSet, ANullTargetIsMetAfterTheParseAndBeforeTheRead) {
  // Setting and formatting have their own expected texts because only setting parses. With "4x"
  // and no target, setting reports the bad text while formatting reports the null reference.
  struct Case {
    const char* why;
    const char* name;
    const char* text;
    std::string set;
    std::string format;
  } cases[] = {
      {"a known name and good text", "ScreenMode", "4", kNullReference, kNullReference},
      {"a known name and text the parser refuses: its error first", "ScreenMode", "4x", kBadText, kNullReference},
      {"a known name and a null text: the parser's error first", "ScreenMode", nullptr, kBadText, kNullReference},
      {"an unknown name: nothing parsed, nothing raised", "Nothing", "4x", kNone, kNone},
  };
  for (const Case& c : cases) {
    bk::StringObject* text = c.text ? S(c.text) : nullptr;
    EXPECT_EQ(Raised(vm, [&] { refl::SetFieldFromText(vm, kSet, nullptr, S(c.name), text); }), c.set) << c.why;
    EXPECT_EQ(Raised(vm, [&] { refl::FormatField(vm, kSet, nullptr, S(c.name)); }), c.format) << c.why;
  }
  director->ScreenMode = 9;
  // The same order seen with a real target: the parse fails before the store, so the 9 is still
  // there afterwards.
  EXPECT_EQ(Raised(vm, [&] { refl::SetFieldFromText(vm, kSet, director, S("ScreenMode"), S("x")); }), kBadText);
  EXPECT_EQ(director->ScreenMode, 9) << "a refused text leaves the field as it was";
}

TEST_F(ReflectionSet, ABoolIsStoredAsExactlyOneAndAnySetSlotFormatsAsTrue) {
  struct Case {
    const char* why;
    int32_t slotBefore;
    const char* text;
    int32_t slotAfter;
  } cases[] = {
      {"true over a slot with other bits", 0x5500AA00, "True", 1},
      {"true in other letters", 0, "TRUE", 1},
      {"false over a set slot", 0x5500AA01, "false", 0},
  };
  for (const Case& c : cases) {
    // The slot starts with bits outside the lowest byte. A one-byte store of true would leave
    // 0x5500AA01 instead of 1, and a one-byte store of false would leave 0x5500AA00, which still
    // formats as True.
    director->OrbitPressed = c.slotBefore;
    EXPECT_TRUE(refl::SetFieldFromText(vm, kSet, director, S("OrbitPressed"), S(c.text))) << c.why;
    EXPECT_EQ(director->OrbitPressed, c.slotAfter) << c.why;
  }
  // 0x100 has an empty low byte and 0x80000000 is negative, so neither a test of the lowest byte
  // nor a test for greater than zero would give True for all four values.
  for (int32_t slot : {1, 2, 0x100, int32_t(0x80000000)}) {
    director->OrbitPressed = slot;
    EXPECT_EQ(Text(refl::FormatField(vm, kSet, director, S("OrbitPressed"))), "True") << slot;
  }
  director->OrbitPressed = 0;
  EXPECT_EQ(Text(refl::FormatField(vm, kSet, director, S("OrbitPressed"))), "False");
}

TEST_F(ReflectionSet, AnEnumIsSetByMemberNameAndCapturedAsIt) {
  EXPECT_TRUE(refl::SetFieldFromText(vm, kSet, director, S("SelectedSite"), S("Running")));
  // Running is the third member, at position 2, and its value is 2 * 10 = 20. A parser that stored
  // the position would leave 2.
  EXPECT_EQ(director->SelectedSite, 20);
  EXPECT_EQ(Text(refl::FormatField(vm, kSet, director, S("SelectedSite"))), "Running");
  bk::ObjectHeader* bag = Bag();
  // Changed after the set, so the bag must hold the value at the time of the capture: 10, which is
  // Walking.
  director->SelectedSite = 10;
  refl::CaptureState(vm, kSet, director, bag);
  Value entry;
  ASSERT_TRUE(bk::StateBagFind(vm, bag, "SelectedSite", &entry));
  ASSERT_NE(bk::ValueToObject(entry), nullptr);
  // The kind is asserted before StringOf is used, since the text of a boxed value could hide that
  // a number was stored.
  ASSERT_EQ(bk::ValueToObject(entry)->kind, bk::kKindString) << "the member's name, not a box";
  EXPECT_EQ(vm.StringOf(entry), "Walking");
  // The text is turned back into the member's value in a second director, so the 10 cannot be a
  // leftover of the first.
  scr::GameDirector* fresh = NewDirector();
  refl::RestoreState(vm, kSet, fresh, bag);
  EXPECT_EQ(fresh->SelectedSite, 10);
}

// Each kind as it is captured and restored when the field lies directly in
// the object: the descriptor's offsets name director fields of the width of
// each kind, the values are such that a wrong width or conversion shows.
TEST_F(ReflectionSet, EveryCapturedKindComesBackBitForBitFromTheBag) {
  // The director's fields are borrowed for their width and not their meaning: eight bytes, four
  // bytes, a reference and a vector.
  const int32_t at64 = Offset(offsetof(scr::GameDirector, AccountId));
  const int32_t at32 = Offset(offsetof(scr::GameDirector, SnapshotsSeen));
  const int32_t atRef = Offset(offsetof(scr::GameDirector, Login));
  const int32_t atVec = Offset(offsetof(scr::GameDirector, OrbitTarget));
  auto gait = [](bk::BkVm&) { return &g_gait.type; };
  // Some of the bit patterns catch particular mistakes. 0x3FF0000000000001 is the next double
  // above 1, which a trip through a float would round to 1. The bool 0x200 has an empty low byte
  // and must still count as true and come back as 1.
  struct Case {
    const char* why;
    refl::Kind kind;
    int32_t offset;
    uint64_t bits;      // written into the live field (low bytes for four-byte kinds)
    const char* text;   // String: the text, or null
    uint64_t restored;  // what the fresh field holds after the restore (four-byte kinds over a slot of ones)
    std::string box;    // the bag value's type, or "text"
  } cases[] = {
      {"an int32 with its sign", refl::Kind::kInt, at32, 0x80000001u, nullptr, 0x80000001u, "System.Int32"},
      {"a uint32's top bit", refl::Kind::kUInt, at32, 0xFFFFFFFEu, nullptr, 0xFFFFFFFEu, "System.UInt32"},
      {"all 64 bits of a long", refl::Kind::kLong, at64, 0x8000000000000001ull, nullptr, 0x8000000000000001ull,
       "System.Int64"},
      {"a double's last bit", refl::Kind::kDouble, at64, 0x3FF0000000000001ull, nullptr, 0x3FF0000000000001ull,
       "System.Double"},
      {"a float denormal", refl::Kind::kFloat, at32, 0x00000001u, nullptr, 0x00000001u, "System.Single"},
      {"negative float zero", refl::Kind::kFloat, at32, 0x80000000u, nullptr, 0x80000000u, "System.Single"},
      {"a direct bool: the whole slot becomes 1", refl::Kind::kBool, at32, 0x00000200u, nullptr, 0x00000001u,
       "System.Boolean"},
      {"a direct bool that is false clears the whole slot", refl::Kind::kBool, at32, 0, nullptr, 0, "System.Boolean"},
      {"an enum by name", refl::Kind::kEnum, at32, 20, nullptr, 20, "text"},
  };
  for (const Case& c : cases) {
    // A set of one field is built for each case, under the same key whatever the offset, so the
    // bag is searched for "AccountId" throughout. enumType matters only to the enum case.
    const refl::Field field[] = {{.name = lit::GameDirectorKey_AccountId, .kind = c.kind, .offset = c.offset,
                                  .captured = true, .enumType = gait}};
    const refl::Set set{ty::Behaviour, field};
    scr::GameDirector* live = NewDirector();
    scr::GameDirector* fresh = NewDirector();
    auto* liveAt = static_cast<unsigned char*>(bk::InstanceData(live)) + c.offset;
    auto* freshAt = static_cast<unsigned char*>(bk::InstanceData(fresh)) + c.offset;
    // Decides how many bytes are written, prefilled and read back. A wrong width here would touch
    // the field's neighbours or leave half of the value unchecked.
    const bool wide = c.kind == refl::Kind::kLong || c.kind == refl::Kind::kDouble;
    std::memcpy(liveAt, &c.bits, wide ? 8 : 4);
    // Prefilled with ones, so a restore that did nothing or wrote only part of the slot shows. The
    // false bool needs this most, since a slot that was already zero would pass by itself.
    std::memset(freshAt, 0xFF, wide ? 8 : 4);
    bk::ObjectHeader* bag = Bag();
    refl::CaptureState(vm, set, live, bag);
    Value entry;
    ASSERT_TRUE(bk::StateBagFind(vm, bag, "AccountId", &entry)) << c.why;
    bk::ObjectHeader* o = bk::ValueToObject(entry);
    ASSERT_NE(o, nullptr) << c.why;
    EXPECT_EQ(o->kind == bk::kKindString ? std::string("text") : std::string(o->type->fullName), c.box) << c.why;
    refl::RestoreState(vm, set, fresh, bag);
    // Starts at zero because a four-byte kind fills only the low half, and the comparison covers
    // all 64 bits.
    uint64_t got = 0;
    std::memcpy(&got, freshAt, wide ? 8 : 4);
    EXPECT_EQ(got, c.restored) << c.why;
  }
  // A text field: the reference itself, null included, and null found again.
  for (const char* text : {"kept", static_cast<const char*>(nullptr)}) {
    const refl::Field field[] = {{.name = lit::GameDirectorKey_AccountId, .kind = refl::Kind::kString,
                                  .offset = atRef, .captured = true}};
    const refl::Set set{ty::Behaviour, field};
    scr::GameDirector* live = NewDirector();
    // For a null text a null reference goes into the live field. The capture must still make an
    // entry for it, or the restore would have nothing to find.
    bk::StringObject* s = text ? S(text) : nullptr;
    std::memcpy(static_cast<unsigned char*>(bk::InstanceData(live)) + atRef, &s, sizeof s);
    bk::ObjectHeader* bag = Bag();
    refl::CaptureState(vm, set, live, bag);
    scr::GameDirector* fresh = NewDirector();
    // The fresh field starts with another text, so a null that comes back was really stored. If
    // the key were treated as missing, "other" would remain.
    bk::StringObject* other = S("other");
    std::memcpy(static_cast<unsigned char*>(bk::InstanceData(fresh)) + atRef, &other, sizeof other);
    refl::RestoreState(vm, set, fresh, bag);
    bk::StringObject* got = nullptr;
    std::memcpy(&got, static_cast<unsigned char*>(bk::InstanceData(fresh)) + atRef, sizeof got);
    EXPECT_EQ(got, s) << (text ? text : "a null text is found and stored");
  }
  const refl::Field vec[] = {{.name = lit::GameDirectorKey_AccountId, .kind = refl::Kind::kVec3, .offset = atVec,
                              .captured = true}};
  scr::GameDirector* live = NewDirector();
  // Negative zero and the least float denormal would be lost by a conversion through text or by
  // flushing small values to zero.
  live->OrbitTarget = {-0.0f, 1e-45f, 3.5f};
  bk::ObjectHeader* bag = Bag();
  refl::CaptureState(vm, {ty::Behaviour, vec}, live, bag);
  scr::GameDirector* fresh = NewDirector();
  refl::RestoreState(vm, {ty::Behaviour, vec}, fresh, bag);
  // Compared as bytes, because == takes -0.0 and 0.0 as equal and would miss a lost sign.
  EXPECT_EQ(std::memcmp(&fresh->OrbitTarget, &live->OrbitTarget, sizeof live->OrbitTarget), 0);
}

// The getter of the property field counts the reads, which shows how far a capture got before it
// raised.
TEST_F(ReflectionSet, CaptureReadsOnceBeforeItMeetsANullBag) {
  struct Case {
    const char* why;
    bool nullTarget, nullBag;
    std::string raised;
    int32_t reads;
    int32_t entries;
  } cases[] = {
      {"a null bag: one read, then the error, nothing written", false, true, kNullReference, 1, 0},
      {"a null target: the error before any read", true, false, kNullReference, 0, 0},
      {"both: the target is met first", true, true, kNullReference, 0, 0},
      {"neither: one read, one entry", false, false, kNone, 1, 1},
  };
  for (const Case& c : cases) {
    g_getterCalls = 0;
    // A real bag is made even where null is passed. It then has to stay empty, so the entry count
    // can be checked the same way for all cases.
    bk::ObjectHeader* bag = Bag();
    EXPECT_EQ(Raised(vm, [&] {
                refl::CaptureState(vm, kPropertySet, c.nullTarget ? nullptr : director, c.nullBag ? nullptr : bag);
              }),
              c.raised)
        << c.why;
    EXPECT_EQ(g_getterCalls, c.reads) << c.why;
    // Together with the read count this fixes the order: target, read, bag. For a null bag alone
    // the getter has run once and there are still no entries.
    EXPECT_EQ(bk::StateBagCount(vm, bag), c.entries) << c.why;
  }
}

TEST_F(ReflectionSet, APropertyIsReachedOnlyThroughTheEnginePair) {
  // The 12 goes into g_property through the setter. The director's own ScreenMode keeps its
  // starting 1, which the check below uses to rule out a direct write.
  EXPECT_TRUE(refl::SetFieldFromText(vm, kPropertySet, director, S("ScreenMode"), S("12")));
  EXPECT_EQ(g_setterCalls, 1);
  EXPECT_EQ(director->ScreenMode, 1) << "nothing written directly";
  EXPECT_EQ(Text(refl::FormatField(vm, kPropertySet, director, S("ScreenMode"))), "12");
  EXPECT_EQ(g_getterCalls, 1);
  bk::ObjectHeader* bag = Bag();
  refl::CaptureState(vm, kPropertySet, director, bag);
  // Cleared between capture and restore, so the 12 at the end must come from the bag.
  g_property = Value::Int32(0);
  refl::RestoreState(vm, kPropertySet, director, bag);
  // Two reads, by the format and the capture, and two writes, by the set and the restore. The
  // restore itself does not read the property.
  EXPECT_EQ(g_getterCalls, 2);
  EXPECT_EQ(g_setterCalls, 2);
  EXPECT_EQ(bk::ValueToInt32(g_property), 12);
}

TEST_F(ReflectionSet, RestoreMeetsANullTargetOnlyAtTheFirstKeyFound) {
  bk::ObjectHeader* empty = Bag();
  // The bag is searched before the target is used, so with no key found a null target does no
  // harm.
  EXPECT_EQ(Raised(vm, [&] { refl::RestoreState(vm, kSet, nullptr, empty); }), kNone);
  bk::ObjectHeader* one = Bag();
  // PressPoint is the last field of the table. The four before it have no entry and must be passed
  // over without an error, even when the target is null. The value is boxed as a Vec3, the form a
  // vector entry has in the bag.
  brennik::bkscript::api::StateBag_Set(vm, {one}, Value::Object(S("PressPoint")),
                                       Value::Object(vm.NewBox(Value::Vector(std::array<float, 3>{1, 2, 3}.data(), 3),
                                                               ty::Vec3)));
  EXPECT_EQ(Raised(vm, [&] { refl::RestoreState(vm, kSet, nullptr, one); }), kNullReference);
  // The same bag with a real target: the error above came from the null target and not from the
  // entry.
  refl::RestoreState(vm, kSet, director, one);
  EXPECT_EQ(director->PressPoint.x, 1.0f);
  EXPECT_EQ(director->PressPoint.z, 3.0f);
}

// The cases fix the order of the checks: the name, the array, its length, the reads and last the
// target. A null target with too few arguments therefore returns false, while one with enough
// arguments raises.
TEST_F(ReflectionSet, AConnectableMethodIsCalledOnlyWithEnoughArguments) {
  struct Case {
    const char* why;
    const char* name;
    bool nullTarget;
    int32_t args;  // -1: a null arguments reference
    bool result;
    std::string raised;
    std::vector<std::string> calls;
  } cases[] = {
      {"no parameters, an empty array", "Online", false, 0, true, kNone, {"none()"}},
      {"no parameters, a null array", "Online", false, -1, false, kArrayNull, {}},
      {"one parameter, too few", "ServerSlot", false, 0, false, kNone, {}},
      {"one parameter, enough", "ServerSlot", false, 1, true, kNone, {"one(1)"}},
      {"three parameters, one too many: the first three read", "PendingStamp", false, 4, true, kNone,
       {"three(1,2,3)"}},
      {"three parameters, two", "PendingStamp", false, 2, false, kNone, {}},
      {"another letter case", "serverSlot", false, 1, false, kNone, {}},
      {"a null target, an unknown name", "Nothing", true, 1, false, kNone, {}},
      {"a null target, too few arguments", "ServerSlot", true, 0, false, kNone, {}},
      {"a null target, enough arguments: raised after the reads", "ServerSlot", true, 1, false, kNullReference, {}},
      {"a null target, a null array: the array first", "ServerSlot", true, -1, false, kArrayNull, {}},
  };
  for (const Case& c : cases) {
    g_calls.clear();
    // Stays false when the call raises, which is why the cases that raise list false as their
    // result.
    bool result = false;
    // Minus one stands for a null reference. This is kept apart from 0, an empty array, since a
    // method without parameters accepts the empty array but raises on null.
    bk::ObjectHeader* args = c.args < 0 ? nullptr : Args(c.args);
    EXPECT_EQ(Raised(vm, [&] {
                result = refl::InvokeConnectable(vm, kSet, c.nullTarget ? nullptr : director, S(c.name), args);
              }),
              c.raised)
        << c.why;
    EXPECT_EQ(result, c.result) << c.why;
    EXPECT_EQ(g_calls, c.calls) << c.why;
  }
}

TEST_F(ReflectionSet, ASignalTableListsTheMethodsInOrderWithTheirParameterTexts) {
  // Has to exist before the table is built, as the checks below read the recorded constructor
  // calls.
  RecordedCalls calls;
  // The three method indexes become arguments 3, 4 and 5 of the table's constructor. They must
  // stay in the order of the delegates array below.
  refl::BuildSignalTable(vm, kSet, meth::NetPlayerReflection_SignalTableStub1, meth::NetPlayerReflection_SignalTableStub2,
                         meth::NetPlayerReflection_InvokeConnectable);
  auto texts = [&](const Value& array) {
    std::vector<std::string> out;
    bk::ObjectHeader* a = bk::ValueToObject(array);
    // A missing array gives one marker entry and not an empty list, so that null and an array of
    // length zero cannot be confused.
    if (a == nullptr || a->kind != bk::kKindArray) return std::vector<std::string>{"<no array>"};
    auto* arr = static_cast<bk::ArrayObject*>(a);
    for (uint64_t i = 0; i < arr->storage.count; ++i)
      out.push_back(vm.StringOf(rt::ArrayLoadElement(arr->storage, static_cast<int32_t>(i))));
    return out;
  };
  std::vector<bk::api::EngineCall> methods = calls.log.CallsOf("ScriptConnectableMethod_ctor");
  // Asserted, since the loops below index the recorded calls from 0 to 2.
  ASSERT_EQ(methods.size(), 3u);
  const std::vector<std::vector<std::string>> want = {{}, {"Int"}, {"Long", "Int", "Int"}};
  const char* names[3] = {"Online", "ServerSlot", "PendingStamp"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(vm.StringOf(methods[i].args[1].As<Value>()), names[i]) << i;
    EXPECT_EQ(texts(methods[i].args[2].As<Value>()), want[i]) << "an empty array, never null, without parameters";
  }
  std::vector<bk::api::EngineCall> tables = calls.log.CallsOf("ScriptSignalTable_ctor");
  ASSERT_EQ(tables.size(), 1u);
  const std::vector<bk::api::CallArg>& a = tables[0].args;
  EXPECT_EQ(texts(a[1].As<Value>()).size(), 0u) << "no signals";
  auto* listed = static_cast<bk::ArrayObject*>(bk::ValueToObject(a[2].As<Value>()));
  // The list and its count are asserted before its elements are loaded by index.
  ASSERT_NE(listed, nullptr);
  ASSERT_EQ(listed->storage.count, 3u);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(rt::ArrayLoadObjectElement(listed->storage, static_cast<int32_t>(i)), methods[i].args[0].As<bk::api::Self>().object)
        << "the records in table order";
  const int32_t delegates[3] = {meth::NetPlayerReflection_SignalTableStub1, meth::NetPlayerReflection_SignalTableStub2,
                                meth::NetPlayerReflection_InvokeConnectable};
  for (int i = 0; i < 3; ++i) {
    auto* d = static_cast<bk::DelegateObject*>(bk::ValueToObject(a[3 + i].As<Value>()));
    ASSERT_NE(d, nullptr) << i;
    // With no target the delegate is not bound to an object, so the player must be passed as an
    // argument on each call.
    EXPECT_EQ(d->target, nullptr) << "a static delegate";
    EXPECT_EQ(d->method, rt::MethodTable[delegates[i]]) << i;
  }
}

// Each ScriptFieldInfo_ctor call is checked against a row by argument position: 1 is the name, 2
// the kind, 3 the type's name and 11 the enum's member names.
TEST_F(ReflectionSet, TheFieldListDescribesEachEditorFieldInOrder) {
  RecordedCalls calls;
  bk::ArrayObject* list = refl::BuildFieldList(vm, kSet);
  ASSERT_EQ(list->storage.count, 5u);
  std::vector<bk::api::EngineCall> infos = calls.log.CallsOf("ScriptFieldInfo_ctor");
  ASSERT_EQ(infos.size(), 5u);
  // The kind numbers are written out, so a change in the numbers handed to the engine fails here
  // even if the table still compiles.
  struct Row {
    const char* name;
    int32_t kind;
    const char* typeName;
  } rows[] = {{"ScreenMode", 0, "Int"}, {"OrbitPressed", 6, "Bool"}, {"CameraYaw", 4, "Float"},
              {"SelectedSite", 8, "Gait"}, {"PressPoint", 10, "Vec3"}};
  for (size_t i = 0; i < 5; ++i) {
    const std::vector<bk::api::CallArg>& a = infos[i].args;
    // The array must hold the very objects whose construction was recorded, in the order of
    // kFields.
    EXPECT_EQ(rt::ArrayLoadObjectElement(list->storage, static_cast<int32_t>(i)), a[0].As<bk::api::Self>().object);
    EXPECT_EQ(vm.StringOf(a[1].As<Value>()), rows[i].name);
    EXPECT_EQ(a[2].As<int32_t>(), rows[i].kind) << rows[i].name;
    EXPECT_EQ(vm.StringOf(a[3].As<Value>()), rows[i].typeName) << "the enum's own name for an enum";
    // Compared as bits, because a NaN is unequal to itself and == would fail even for the right
    // value. The bits also fix the sign, which a plain NaN test would ignore.
    const uint32_t nanBits = std::bit_cast<uint32_t>(a[6].As<float>());
    EXPECT_EQ(nanBits, 0xFFC00000u) << "the negative quiet NaN, narrowed";
    EXPECT_EQ(std::bit_cast<uint32_t>(a[7].As<float>()), 0xFFC00000u);
    EXPECT_EQ(a[10].As<Value>().tag, bk::kTagNull) << "the empty default value";
    EXPECT_EQ(a[12].As<bool>(), true);
    bk::ObjectHeader* names = bk::ValueToObject(a[11].As<Value>());
    // Kind 8 is the enum row, SelectedSite. For the other rows the names argument must be null,
    // not an empty array.
    if (rows[i].kind != 8) {
      EXPECT_EQ(names, nullptr) << rows[i].name;
    } else {
      ASSERT_NE(names, nullptr);
      auto* arr = static_cast<bk::ArrayObject*>(names);
      ASSERT_EQ(arr->storage.count, 3u);
      // Entry 1 comes from the table's literals, where it is "Long", and not from the enum's own
      // record, where it would be "Walking". Setting by text, in contrast, uses the record's
      // names.
      EXPECT_EQ(vm.StringOf(rt::ArrayLoadElement(arr->storage, 1)), "Long");
    }
  }
}

TEST_F(ReflectionSet, AClassWithoutFieldsListsAnEmptyArray) {
  // With no fields the loops have nothing to visit, yet the list must still be a real array of
  // length zero.
  const refl::Set none{ty::Behaviour, {}};
  bk::ArrayObject* list = refl::BuildFieldList(vm, none);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->storage.count, 0u);
  // The target is null here, and still nothing is raised: a null target is met only once a name
  // has matched, and this set has none to match.
  EXPECT_FALSE(refl::SetFieldFromText(vm, none, nullptr, S("ScreenMode"), S("1")));
  EXPECT_EQ(refl::FormatField(vm, none, nullptr, S("ScreenMode")), nullptr);
}

}  // namespace
}  // namespace orv::test
