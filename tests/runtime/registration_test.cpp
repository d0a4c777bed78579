// Binding the bodies to the VM: only the assembly they were generated from
// is bound, every row lands in its record, and the statics start clean.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "assembly/assembly_hash.hpp"
#include "assembly/ids.hpp"
#include "assembly/statics.hpp"
#include "brennik/bkscript/assembly_format.hpp"
#include "runtime/registration.hpp"
#include "runtime/static_accessors.hpp"
#include "runtime/statics.hpp"
#include "runtime/tables.hpp"
#include "support/test_vm.hpp"

namespace bk = brennik::bkscript;
namespace fmt = brennik::bkscript::format;
namespace rt = orv::rt;

namespace {

// Parses the program's own assembly file, lets the change edit the parsed image and writes it back
// to bytes, so a case differs from the real assembly only by its edit.
std::string Modified(const std::function<void(fmt::AssemblyImage&)>& change) {
  fmt::AssemblyImage image;
  std::string error;
  EXPECT_TRUE(fmt::ParseAssembly(orv::test::ReadAssemblyFile(), &image, &error)) << error;
  change(image);
  return fmt::WriteAssembly(image);
}

// Removes the last method that is no static constructor, keeping the
// static-constructor references of the types right.
void DropOneMethod(fmt::AssemblyImage& a) {
  // Starts at the last method and walks back over static constructors. The walk has no lower
  // bound, so it needs at least one method not named .cctor.
  int32_t victim = static_cast<int32_t>(a.methods.size()) - 1;
  while (a.methods[victim].name == ".cctor") --victim;
  // Erasing moves the methods behind the victim down by one index. With victim 1208, a type whose
  // static constructor was method 1210 must now name 1209, while a reference below the victim
  // stays as it is.
  a.methods.erase(a.methods.begin() + victim);
  for (auto& t : a.types)
    if (t.staticConstructor > victim) --t.staticConstructor;
}

// Has the invoker signature, so it can stand in a method record directly. It leaves an empty Value
// as its result and touches no static.
void NoStaticConstructorWork(bk::BkVm&, const bk::Value*, int32_t, bk::Value* result) { *result = {}; }

// Statics whose owners' static constructors have no body yet get one that
// stores nothing, so the accessors can be exercised on their own.
void QuietStaticConstructors(bk::BkVm& vm) {
  // Fills only empty invokers, so a static constructor that already has a body keeps it. A type
  // without a static constructor has a null pointer here and is passed over.
  for (int32_t t = 0; t < orv::kTypeCount; ++t) {
    bk::RtMethod* cctor = vm.Type(t)->staticConstructor;
    if (cctor != nullptr && cctor->invoker == nullptr) cctor->invoker = &NoStaticConstructorWork;
  }
}

}  // namespace

// Works in two passes: the first walks the native table and compares each row with its method
// record, the second walks the records and accounts for those that no row named.
TEST(Registration, OwnAssemblyBindsEveryRowAndNothingElse) {
  orv::test::RegisteredVm r;
  bk::BkVm& vm = r.vm;
  EXPECT_EQ(vm.nativeRefused, 0);
  EXPECT_EQ(rt::CurrentVm, &vm);
  // The literal 1211 is repeated on purpose: the refusal cases below speak of 1210 and 1212
  // methods as one fewer and one more than this.
  EXPECT_EQ(vm.methods.size(), 1211u);
  // Remembers which method indices had a row, so the second pass can tell a bound method from one
  // the table leaves out.
  std::vector<bool> hasRow(vm.methods.size());
  // The table carries no length; a row with a negative method index ends it.
  for (const rt::NativeMethodEntry* e = orv::NativeMethodTable; e->methodIndex >= 0; ++e) {
    hasRow[e->methodIndex] = true;
    bk::RtMethod* m = vm.Method(e->methodIndex);
    EXPECT_EQ(m->invoker, e->invoker);
    // A row holds a function that yields the body's address, so it has to be called here, whereas
    // the invoker is stored in the row directly.
    EXPECT_EQ(m->body, e->body());
    EXPECT_EQ(m->signatureHash, e->signatureHash);
  }
  // Every member is bound but the VM's own (the delegate types' constructors
  // and Invoke) and the abstract ones.
  int32_t vmOwn = 0, abstract = 0;
  // A method without a row must have neither invoker nor body, and its flags must say why.
  for (size_t i = 0; i < vm.methods.size(); ++i) {
    if (hasRow[i]) continue;
    const bk::RtMethod* m = vm.methods[i];
    EXPECT_EQ(m->invoker, nullptr) << m->name;
    EXPECT_EQ(m->body, nullptr) << m->name;
    vmOwn += (m->flags & bk::kMethodRuntime) != 0 ? 1 : 0;
    abstract += (m->flags & bk::kMethodAbstract) != 0 ? 1 : 0;
    // One of the two flags is enough. A generated method that lost its row carries neither, so it
    // is named here instead of only shifting a count.
    EXPECT_NE(m->flags & (bk::kMethodRuntime | bk::kMethodAbstract), 0u)
        << m->owner->fullName << "::" << m->name << " has no body";
  }
  // Two members for each delegate type, its constructor and Invoke: 5 * 2 = 10.
  EXPECT_EQ(vmOwn, 10) << "five delegate types";
  EXPECT_EQ(abstract, 2) << "the two kit bases' hooks";
  // The tables hold the VM's own records.
  EXPECT_EQ(rt::TypeTable[orv::kTypeCount - 1], vm.Type(orv::kTypeCount - 1));
  // 1210 is the last index of the 1211 methods. Looking at an end of a table shows up rows that
  // were shifted or cut short.
  EXPECT_EQ(rt::MethodTable[1210], vm.Method(1210));
  // External types are asked for with the external bit set, so external 0 is kExternalBit itself,
  // while the native table is indexed from plain 0.
  EXPECT_EQ(rt::ExternalTable[0], vm.External(bk::kExternalBit));
  EXPECT_EQ(rt::LiteralTable[0], vm.Literal(0));
  EXPECT_EQ(rt::FieldTable[orv::kFieldCount - 1], vm.Field(orv::kFieldCount - 1));
  // A fatal check, because the next line reads element 0. Exactly one callback is expected; a
  // second one would report the same statics twice.
  ASSERT_EQ(vm.staticRootsCallbacks.size(), 1u);
  EXPECT_EQ(vm.staticRootsCallbacks[0], &rt::ReportStaticRoots);
}

namespace {

// The two bodies differ in shape as the rows need: a static body takes the VM alone, an instance
// body takes the receiver as well.
void BodyA(bk::BkVm&) {}
void BodyB(bk::BkVm&, bk::ObjectHeader*) {}

}  // namespace

// Uses a small table of its own to pin down the two ways the walk can end, the terminator row and
// the row limit, and shows that rows before the end are written over what the program's table had
// bound.
TEST(Registration, TableWalkStopsAtTheTerminatorOrTheRowLimit) {
  orv::test::RegisteredVm r;
  // A method the program's own table leaves without a body.
  int32_t unbound = 9;
  while (r.vm.Method(unbound)->body != nullptr) ++unbound;
  // Four entries: two ordinary rows, the terminator, and a row behind it aimed at a method that
  // has no body so far, so binding it by mistake would be visible.
  const rt::NativeMethodEntry table[] = {
      rt::Row<&BodyA, rt::kStatic>(3),
      rt::Row<&BodyB, rt::kInstance>(8),
      {-1, nullptr, nullptr, 0},
      rt::Row<&BodyA, rt::kStatic>(unbound),  // beyond the terminator: never bound
  };
  // The limit of 4 covers the whole array, so it is the terminator at index 2 that has to stop the
  // walk before the last row.
  rt::RegisterNativeBodiesFrom(r.vm, table, 4);
  EXPECT_EQ(r.vm.Method(3)->body, reinterpret_cast<void*>(&BodyA));
  // The hash is worked out from the body's type together with its static or instance kind, so both
  // must match those given to the row.
  EXPECT_EQ(r.vm.Method(8)->signatureHash, (rt::SignatureHash<&BodyB, rt::kInstance>()));
  EXPECT_EQ(r.vm.Method(unbound)->body, nullptr);

  // A fresh VM that has only loaded the assembly. The first one would not do, since its method 8
  // already has a body and the last check needs it to be null.
  bk::BkVm second;
  std::string error;
  ASSERT_TRUE(second.LoadAssembly(orv::test::AssemblyPath(), &error));
  // With a limit of 1 only the row for method 3 is read; the row for method 8 follows it directly
  // and must be left alone.
  rt::RegisterNativeBodiesFrom(second, table, 1);
  EXPECT_EQ(second.Method(3)->body, reinterpret_cast<void*>(&BodyA));
  EXPECT_EQ(second.Method(8)->body, nullptr) << "the row limit ends the walk";
}

// Registration has to decide before it writes: a refusal counts one in nativeRefused and must
// leave the new VM and the process-wide tables, statics and flags as they were.
TEST(Registration, AnyOtherAssemblyIsRefusedAndNothingChanges) {
  // Edits nothing, so the case built with it keeps the real method count of 1211 and only its hash
  // can give it away.
  const auto same = [](fmt::AssemblyImage&) {};
  // The first three cases are refused with the hash the VM computed from the bytes. The others
  // overwrite that hash, so the method count and the hash are put to the test separately.
  struct Case {
    const char* why;
    std::string bytes;
    bool claimOwnHash;  // the VM reports the built-in hash whatever it loaded
    uint64_t hashFlip;  // then flips these bits of the VM's hash
  } cases[] = {
      {"one literal changed", Modified([](fmt::AssemblyImage& a) { a.literals[0] += "!"; }), false, 0},
      {"one method fewer", Modified(&DropOneMethod), false, 0},
      {"one method more", Modified([](fmt::AssemblyImage& a) { a.methods.push_back({0, "Extra", 0, 0}); }), false, 0},
      {"1210 methods with the right hash", Modified(&DropOneMethod), true, 0},
      {"1212 methods with the right hash",
       Modified([](fmt::AssemblyImage& a) { a.methods.push_back({0, "Extra", 0, 0}); }), true, 0},
      {"1211 methods with another hash", Modified(same), true, 1},
  };
  // Must outlive the loop, because the checks below expect the current VM and the tables to go on
  // pointing into it.
  orv::test::RegisteredVm registered;  // the tables and statics as a good registration left them
  for (const auto& c : cases) {
    // Values other than the cleared ones are set in an int slot, a pointer slot and a constructor
    // flag, so a refusal that cleared them first would be seen. They are set again for each case.
    rt::StaticSlot<orv::st::Localization_KeyCount>() = 0x5EED;
    // The fixture's address serves as a recognisable bit pattern and is no real object; the test
    // only compares it and never follows it.
    rt::StaticSlot<orv::st::BuildStamp_Commit>() = reinterpret_cast<bk::ObjectHeader*>(&registered);
    rt::StaticCtorDone[0] = 1;
    bk::RtType* typeBefore = rt::TypeTable[0];

    bk::BkVm vm;
    std::string error;
    // Loading must succeed even for the edited bytes, since the refusal under test belongs to
    // registration and not to the loader.
    ASSERT_TRUE(vm.LoadAssemblyBytes(c.bytes, &error)) << c.why << ": " << error;
    // A flip of 0 gives exactly the built-in hash, so in the 1210 and 1212 cases the method count
    // alone must cause the refusal. A flip of 1 differs in the lowest bit only, with the count
    // right.
    if (c.claimOwnHash) vm.assemblyHash = orv::kAssemblyHash ^ c.hashFlip;
    rt::RegisterNativeBodies(vm);
    EXPECT_EQ(vm.nativeRefused, 1) << c.why;
    EXPECT_EQ(vm.nativeInstalled, 0) << c.why;
    // The current VM must still be the earlier one; a refused VM does not take its place.
    EXPECT_EQ(rt::CurrentVm, &registered.vm) << c.why;
    EXPECT_EQ(rt::StaticSlot<orv::st::Localization_KeyCount>(), 0x5EED) << c.why;
    EXPECT_EQ(rt::StaticSlot<orv::st::BuildStamp_Commit>(), reinterpret_cast<bk::ObjectHeader*>(&registered)) << c.why;
    EXPECT_EQ(rt::StaticCtorDone[0], 1) << c.why;
    EXPECT_EQ(rt::TypeTable[0], typeBefore) << c.why;
    EXPECT_TRUE(vm.staticRootsCallbacks.empty()) << c.why;
    // Fatal checks inside the loops end the test at the first wrong record, rather than printing a
    // message for over a thousand methods.
    for (bk::RtMethod* m : vm.methods) ASSERT_EQ(m->invoker, nullptr) << c.why;
    for (int32_t f = 0; f < vm.FieldCount(); ++f) ASSERT_EQ(vm.Field(f)->getter, nullptr) << c.why;
  }
}

// The statics belong to the process and not to a VM, so a second registration has to wipe what was
// left from the first one.
TEST(Registration, RegistrationClearsStaticsAndFlags) {
  orv::test::RegisteredVm first;
  // One static of each slot group: 32-bit, float32, 64-bit, pointer, whole Value.
  rt::StaticSlot<orv::st::Localization_KeyCount>() = 7;
  rt::StaticSlot<orv::st::Localization_PseudolocalizationExpansionRatio>() = 1.5f;
  rt::StaticSlot<orv::st::BuildStamp_Major>() = 99;
  // This string was made by the first VM. Were the slot not cleared, the second VM would start
  // with a static pointing to another VM's object.
  rt::StaticSlot<orv::st::DataAssetRegistry_options>() = first.vm.NewStringUtf8("options");
  rt::StaticSlot<orv::st::NetworkManager_RecentDespawns_Grace>() = bk::Value::Int32(3);
  // Sets a flag near the start and the very last one, so clearing too short a range of flags would
  // leave the last at 1.
  rt::StaticCtorDone[1] = 1;
  rt::StaticCtorDone[orv::kTypeCount - 1] = 1;
  // Creating the second fixture is the step under test: it registers its VM while the first is
  // still alive.
  orv::test::RegisteredVm second;
  EXPECT_EQ(rt::StaticSlot<orv::st::Localization_KeyCount>(), 0);
  EXPECT_EQ(rt::StaticSlot<orv::st::Localization_PseudolocalizationExpansionRatio>(), 0.0f);
  EXPECT_EQ(rt::StaticSlot<orv::st::BuildStamp_Major>(), 0);
  EXPECT_EQ(rt::StaticSlot<orv::st::DataAssetRegistry_options>(), nullptr);
  // The whole Value is checked by tag and by payload, because a null tag over an old payload would
  // still hold the first run's 3.
  EXPECT_EQ(rt::StaticSlot<orv::st::NetworkManager_RecentDespawns_Grace>().tag, bk::kTagNull);
  EXPECT_EQ(rt::StaticSlot<orv::st::NetworkManager_RecentDespawns_Grace>().payload, 0u);
  EXPECT_EQ(rt::StaticCtorDone[1], 0);
  EXPECT_EQ(rt::StaticCtorDone[orv::kTypeCount - 1], 0);
  EXPECT_EQ(rt::CurrentVm, &second.vm);
}

// Walks the accessor table to its terminator, a row with a negative field, and compares the getter
// and setter of each row with those found in the VM's field record.
TEST(StaticAccessors, TwentyThreeInstalledInOrder) {
  orv::test::RegisteredVm r;
  int installed = 0;
  for (const rt::StaticAccessorEntry* a = rt::kStaticAccessorTable; a->field >= 0; ++a, ++installed) {
    bk::RtField* f = r.vm.Field(a->field);
    EXPECT_EQ(f->getter, a->getter);
    EXPECT_EQ(f->setter, a->setter);
    // An accessor reads a process-wide slot and gets no receiver, so it fits static fields only.
    EXPECT_NE(f->flags & bk::kFieldStatic, 0u) << f->name;
  }
  // The count from the walk is held against 23 and the constant against 23 as well, so a
  // terminator in the wrong place and a stale constant fail on different lines.
  EXPECT_EQ(installed, 23);
  EXPECT_EQ(orv::kStaticAccessors, 23);
  // Two fixed positions tie the table to its order: 7 is the first row after the seven of the
  // first owner, and 21 is the first row of DataAssetRegistry.
  EXPECT_STREQ(r.vm.Field(rt::kStaticAccessorTable[7].field)->name, "Tables");
  EXPECT_STREQ(r.vm.Field(rt::kStaticAccessorTable[21].field)->name, "cache");
}

namespace {

// One round trip: the Value handed to the setter and the Value expected back, which is already
// converted to the static's own type.
struct Conversion {
  const char* why;
  bk::Value in;
  bk::Value out;  // what the getter then returns
};

// Sets the raw parts of a Value without the factory functions, which allows combinations such as
// an object tag over a null payload.
bk::Value Bits(uint8_t tag, uint64_t payload, uint8_t sub = 0) {
  bk::Value v;
  v.tag = tag;
  v.sub = sub;
  v.payload = payload;
  return v;
}

// Compares part by part, so a failure names the part that differs. The extra word is held against
// 0 and not against the expected Value.
void ExpectSame(const bk::Value& got, const bk::Value& want, const char* why) {
  EXPECT_EQ(got.tag, want.tag) << why;
  EXPECT_EQ(got.sub, want.sub) << why;
  EXPECT_EQ(got.payload, want.payload) << why;
  EXPECT_EQ(got.extra, 0u) << why;
}

// S describes one static and supplies its field index, so the accessors are reached through the
// VM's field record as the VM would reach them.
template <typename S>
void CheckConversions(bk::BkVm& vm, std::initializer_list<Conversion> cases) {
  bk::RtField* f = vm.Field(S::field);
  // Without this fatal check a field that has no accessors would end the run with a call through a
  // null pointer.
  ASSERT_NE(f->setter, nullptr);
  for (const auto& c : cases) {
    f->setter(vm, c.in);
    ExpectSame(f->getter(vm), c.out, c.why);
  }
}

}  // namespace

// Writes out the expected order by hand, row by row, because the table itself cannot show that its
// rows are in the right order.
TEST(StaticAccessors, OwnersNamesAndKindsInInstallationOrder) {
  orv::test::RegisteredVm r;
  bk::BkVm& vm = r.vm;
  QuietStaticConstructors(vm);
  // The kind shows in what the getter returns after the setter was given the
  // int32 1: an int64 static reads tag 2, an int32 (or bool) static tag 1, a
  // float32 static tag 3 widened, an object static null.
  enum Kind { kInt64, kInt32, kFloat32, kObject };
  // The position in this array is the position in the accessor table, so a new static must be
  // inserted at its place and not appended.
  struct Row {
    const char* owner;  // null: the one type whose statics only the VM touches
    const char* name;   // null where that type's statics go unnamed
    Kind kind;
  } rows[] = {
      {nullptr, nullptr, kInt64},
      {nullptr, nullptr, kInt64},
      {nullptr, nullptr, kInt64},
      {nullptr, nullptr, kInt64},
      {nullptr, nullptr, kInt64},
      {nullptr, nullptr, kObject},
      {nullptr, nullptr, kObject},
      {"Localization", "Tables", kObject},
      {"Localization", "locale", kObject},
      {"Localization", "fallbackLocale", kObject},
      {"Localization", "pseudolocalizationEnabled", kInt32},
      {"Localization", "LocaleChanged", kObject},
      {"Localization", "PseudolocalizationExpansionRatio", kFloat32},
      {"Localization", "PseudolocalizationPrefix", kObject},
      {"Localization", "PseudolocalizationSuffix", kObject},
      {"Localization", "AutoLoadPath", kObject},
      {"Localization", "autoLoadAttempted", kInt32},
      {"Localization", "nativeTables", kInt32},
      {"Localization", "nativeMissing", kInt32},
      {"Localization", "nativeSynced", kInt32},
      {"Localization", "KeyCount", kInt32},
      {"DataAssetRegistry", "cache", kObject},
      {"DataAssetRegistry", "options", kObject},
  };
  // Has to be fatal: the loop below uses the row number as an index into the accessor table.
  ASSERT_EQ(orv::kStaticAccessors, static_cast<int32_t>(std::size(rows)));
  // The first row's owner stands for the unnamed type. The next six rows must share that owner
  // record, which is checked by pointer and not by name.
  const bk::RtType* unnamedOwner = vm.Field(rt::kStaticAccessorTable[0].field)->owner;
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& want = rows[i];
    bk::RtField* f = vm.Field(rt::kStaticAccessorTable[i].field);
    if (want.owner != nullptr) {
      EXPECT_STREQ(f->owner->name, want.owner) << "row " << i;
      EXPECT_STREQ(f->name, want.name) << "row " << i;
    } else {
      EXPECT_EQ(f->owner, unnamedOwner) << "row " << i << ": the first seven share one owner";
    }
    // One input is enough to tell the four kinds apart, as int32 1 comes back as int64 1, int32 1,
    // float32 1.0 or null.
    f->setter(vm, bk::Value::Int32(1));
    bk::Value got = f->getter(vm);
    switch (want.kind) {
      case kInt64: ExpectSame(got, bk::Value::Int64(1), f->name); break;
      case kInt32: ExpectSame(got, bk::Value::Int32(1), f->name); break;
      case kFloat32: ExpectSame(got, bk::Value::Float32(1.0f), f->name); break;
      case kObject: ExpectSame(got, bk::Value::Null(), f->name); break;
    }
  }
}

// Covers the setter's conversions kind by kind: an int64 static first, then int32, bool, float32
// and object statics through the shared helper.
TEST(StaticAccessors, ConvertByTheArgumentsTag) {
  orv::test::RegisteredVm r;
  bk::BkVm& vm = r.vm;
  QuietStaticConstructors(vm);
  bk::ObjectHeader* o = vm.NewStringUtf8("table");
  const uint64_t bits = reinterpret_cast<uintptr_t>(o);
  int32_t slot = 0;
  // Points at a local that lives until the test ends. Its address is kept too, as the int64 static
  // must return exactly those bits.
  bk::Value pointer = bk::Value::Pointer(&slot, bk::pointee::kInt32);
  const uint64_t pointerBits = reinterpret_cast<uintptr_t>(&slot);
  // The double 1/3 rounded to float32, which is what the float static has to give back for the
  // same double.
  float third = static_cast<float>(1.0 / 3.0);

  // The first accessor static of all is an int64.
  bk::RtField* i64 = vm.Field(rt::kStaticAccessorTable[0].field);
  struct Row {
    const char* why;
    bk::Value in;
    int64_t expect;
  } int64Rows[] = {
      {"int32 sign-extends", bk::Value::Int32(-5), -5},
      {"int64 as is", bk::Value::Int64(int64_t{1} << 40), int64_t{1} << 40},
      {"3.9 truncates", bk::Value::Float64(3.9), 3},
      {"-3.9 truncates toward zero", bk::Value::Float64(-3.9), -3},
      {"an object gives its raw bits", bk::Value::Object(o), static_cast<int64_t>(bits)},
      {"a pointer gives its raw bits", pointer, static_cast<int64_t>(pointerBits)},
      {"a vector gives 0", bk::Value::Vector(&third, 1), 0},
  };
  // The int64 static is reached through its table position and not through a descriptor type, so
  // it needs its own loop in place of the helper.
  for (const auto& c : int64Rows) {
    i64->setter(vm, c.in);
    ExpectSame(i64->getter(vm), bk::Value::Int64(c.expect), c.why);
  }

  // Here objects and pointers give 0, unlike in the int64 static, which keeps their bits. The
  // int64 row holds 4294967305, whose low 32 bits are 9; 1e12 is beyond the int32 range and stops
  // at 2147483647.
  CheckConversions<orv::st::Localization_KeyCount>(
      vm, {
              {"int32", bk::Value::Int32(-7), bk::Value::Int32(-7)},
              {"int64 keeps the low 32 bits", bk::Value::Int64((int64_t{1} << 32) | 9), bk::Value::Int32(9)},
              {"3.9 truncates", bk::Value::Float64(3.9), bk::Value::Int32(3)},
              {"-3.9 truncates toward zero", bk::Value::Float64(-3.9), bk::Value::Int32(-3)},
              {"an object gives 0", bk::Value::Object(o), bk::Value::Int32(0)},
              {"a pointer gives 0", pointer, bk::Value::Int32(0)},
              {"NaN gives 0", bk::Value::Float64(std::nan("")), bk::Value::Int32(0)},
              {"huge saturates", bk::Value::Float64(1e12), bk::Value::Int32(INT32_MAX)},
          });
  CheckConversions<orv::st::Localization_pseudolocalizationEnabled>(
      vm, {
              {"a bool is a 32-bit int", bk::Value::Int32(1), Bits(bk::kTagInt32, 1)},
              {"null gives 0", bk::Value::Null(), Bits(bk::kTagInt32, 0)},
          });
  // 2^24 + 1 is 16777217, which float32 cannot hold; it lies halfway between two neighbours and
  // rounds to the even one, 16777216.
  CheckConversions<orv::st::Localization_PseudolocalizationExpansionRatio>(
      vm, {
              {"int32 converts", bk::Value::Int32(3), bk::Value::Float32(3.0f)},
              {"int64 converts then rounds", bk::Value::Int64((int64_t{1} << 24) + 1), bk::Value::Float32(16777216.0f)},
              {"float64 rounds to float32", bk::Value::Float64(1.0 / 3.0), bk::Value::Float32(third)},
              {"an object gives 0.0", bk::Value::Object(o), bk::Value::Float32(0.0f)},
              {"a pointer gives 0.0", pointer, bk::Value::Float32(0.0f)},
          });
  // Only a Value tagged as an object is stored. An int or a managed pointer must end as null, or
  // the collector would later be handed bits that are no object.
  CheckConversions<orv::st::Localization_Tables>(
      vm, {
              {"an object is stored", bk::Value::Object(o), Bits(bk::kTagObject, bits)},
              {"an int stores null", bk::Value::Int32(5), bk::Value::Null()},
              {"a pointer stores null", pointer, bk::Value::Null()},
              {"null reads back as tag 0, not tag 4", bk::Value::Null(), bk::Value::Null()},
          });
}

namespace {

// Both start at -1, which neither a flag nor the expected count equals, so a constructor that
// never ran cannot pass the checks by chance.
int32_t g_flagWhileRunning = -1;
int32_t g_seenKeyCount = -1;

// The getter called inside finds the flag still clear and so asks for the constructor again. That
// nested request must return without entering this function a second time, or it would recurse
// without end.
void SelfReadingStaticConstructor(bk::BkVm& vm, const bk::Value*, int32_t, bk::Value* result) {
  // Reading its own statics, as a static constructor does while it fills them.
  bk::Value v = vm.Field(orv::st::Localization_KeyCount::field)->getter(vm);
  g_seenKeyCount = v.AsInt32();
  // Stored after the read above, so the inner read sees the cleared 0 and the outer getter sees
  // 12.
  rt::StaticSlot<orv::st::Localization_KeyCount>() = 12;
  g_flagWhileRunning = rt::StaticCtorDone[orv::ty::Localization];
  *result = {};
}

}  // namespace

// The flag means finished, not started. The constructor records it while running, and the test
// then compares that with the flag after the getter has returned.
TEST(StaticConstructor, FlagStaysClearUntilTheConstructorFinishes) {
  orv::test::RegisteredVm r;
  QuietStaticConstructors(r.vm);
  r.vm.Type(orv::ty::Localization)->staticConstructor->invoker = &SelfReadingStaticConstructor;
  EXPECT_EQ(rt::StaticCtorDone[orv::ty::Localization], 0);
  // This one read sets everything off: the getter runs the constructor first and reads the slot
  // afterwards, hence 12 and not 0.
  bk::Value v = r.vm.Field(orv::st::Localization_KeyCount::field)->getter(r.vm);
  EXPECT_EQ(g_seenKeyCount, 0) << "read before it was set";
  EXPECT_EQ(g_flagWhileRunning, 0);
  EXPECT_EQ(rt::StaticCtorDone[orv::ty::Localization], 1);
  EXPECT_EQ(v.AsInt32(), 12);
}

// Order matters here: the constructor writes 12, then the setter stores 5. The other way round the
// 5 would be lost.
TEST(StaticConstructor, ASetterRunsItBeforeStoring) {
  orv::test::RegisteredVm r;
  // The invoker is a plain function pointer, so the lambda cannot capture and counts in a static.
  // The reset keeps the count right if the test is repeated in one process.
  static int runs;
  runs = 0;
  // Its declared initial value: were the constructor left for a later read,
  // it would overwrite what the setter stored.
  r.vm.Type(orv::ty::Localization)->staticConstructor->invoker = [](bk::BkVm&, const bk::Value*, int32_t,
                                                                    bk::Value* result) {
    ++runs;
    rt::StaticSlot<orv::st::Localization_KeyCount>() = 12;
    *result = {};
  };
  bk::RtField* f = r.vm.Field(orv::st::Localization_KeyCount::field);
  f->setter(r.vm, bk::Value::Int32(5));
  EXPECT_EQ(runs, 1);
  // The read finds the flag set, so it must neither run the constructor again nor bring back the
  // 12.
  EXPECT_EQ(f->getter(r.vm).AsInt32(), 5);
  EXPECT_EQ(runs, 1);
}

// Runs the same constructor twice, raising the first time and returning normally the second, and
// follows the flag through both.
TEST(StaticConstructor, ARaiseLeavesTheFlagClearSoTheNextAccessAsksAgain) {
  orv::test::RegisteredVm r;
  static int runs;
  runs = 0;
  r.vm.Type(orv::ty::Localization)->staticConstructor->invoker = [](bk::BkVm& vm, const bk::Value*, int32_t,
                                                                    bk::Value*) {
    // Only the first run raises. The second falls through to a normal return, which is what may
    // set the flag.
    if (++runs == 1) vm.Throw("System.InvalidOperationException", "not yet");
  };
  // Uses the typed access of the bodies and not the field's getter; the constructor's exception
  // must pass through it to the caller.
  EXPECT_THROW(rt::Static<orv::st::Localization_KeyCount>(r.vm), bk::BkThrow);
  EXPECT_EQ(rt::StaticCtorDone[orv::ty::Localization], 0);
  rt::Static<orv::st::Localization_KeyCount>(r.vm);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(rt::StaticCtorDone[orv::ty::Localization], 1);
  rt::Static<orv::st::Localization_KeyCount>(r.vm);
  EXPECT_EQ(runs, 2) << "once completed, never again";
}

namespace st = orv::st;

// The one static held as a whole Value sits among the pointer slots where it
// is declared, and the collector is told of it there.
static_assert(st::DataAssetRegistry_options::field < st::NetworkManager_RecentDespawns_Grace::field &&
                  st::NetworkManager_RecentDespawns_Grace::field < st::GameScriptRegistry_TypeInfos::field,
              "the roots test needs a pointer static declared on each side of the Value static");

// Fills three pointer statics and the Value static, then compares the reported list as a whole, so
// order, count and identity are checked together.
TEST(StaticRoots, LiveObjectsInStorageOrderWithTheValueStaticAtItsPlace) {
  orv::test::RegisteredVm r;
  bk::ObjectHeader* first = r.vm.NewStringUtf8("first");
  bk::ObjectHeader* before = r.vm.NewStringUtf8("before");
  bk::ObjectHeader* held = r.vm.NewStringUtf8("held");
  bk::ObjectHeader* after = r.vm.NewStringUtf8("after");
  // The object's address as a number, to show that the tag decides what is a root and not the
  // bits.
  const uint64_t heldBits = reinterpret_cast<uintptr_t>(held);
  int32_t local = 0;
  struct Case {
    const char* why;
    bk::Value grace;
    std::vector<bk::ObjectHeader*> expected;
  } cases[] = {
      {"an object in the Value is reported between its neighbours", bk::Value::Object(held),
       {first, before, held, after}},
      {"a null Value is no root", bk::Value::Null(), {first, before, after}},
      {"an int64 with an object's bits is no root", bk::Value::Int64(static_cast<int64_t>(heldBits)),
       {first, before, after}},
      {"a managed pointer is no root", bk::Value::Pointer(&local, bk::pointee::kInt32), {first, before, after}},
      {"tag 4 with a null payload is no root", Bits(bk::kTagObject, 0), {first, before, after}},
  };
  for (const auto& c : cases) {
    // Every other static is null after registration and must stay unreported.
    rt::StaticSlot<st::BuildStamp_Commit>() = first;
    // All four statics are written again in each round, so nothing of the previous case remains.
    rt::StaticSlot<st::DataAssetRegistry_options>() = before;
    rt::StaticSlot<st::NetworkManager_RecentDespawns_Grace>() = c.grace;
    rt::StaticSlot<st::GameScriptRegistry_TypeInfos>() = after;
    std::vector<bk::ObjectHeader*> roots;
    rt::ReportStaticRoots(roots);
    EXPECT_EQ(roots, c.expected) << c.why;
  }
}

// Tests the root table as a whole, where the test before it looks at four statics only.
TEST(StaticRoots, EveryReferenceStaticOnceInAddressOrder) {
  orv::test::RegisteredVm r;
  // The table must have one entry for each pointer static and each static held as a Value; a
  // static missing here would let the collector free an object still in use.
  EXPECT_EQ(rt::kStaticRoots.size(), static_cast<size_t>(orv::kStaticObjects + orv::kStaticValues));
  // A distinct object in every reference slot, walked by address: the
  // callback hands back each exactly once, in that order.
  std::vector<std::pair<const void*, bk::ObjectHeader*>> slots;
  // An entry names its slot by a member pointer, either in object or in value. A null object means
  // that the slot is a whole Value.
  for (const rt::StaticRoot& root : rt::kStaticRoots) {
    // A new string for each slot although the text is the same: the comparison goes by address, so
    // a swapped or repeated slot shows.
    bk::ObjectHeader* o = r.vm.NewStringUtf8("x");
    if (root.object != nullptr) {
      rt::g_statics.*root.object = o;
      slots.emplace_back(&(rt::g_statics.*root.object), o);
    } else {
      rt::g_statics.*root.value = bk::Value::Object(o);
      slots.emplace_back(&(rt::g_statics.*root.value), o);
    }
  }
  // Sorts by the address of the slot, not of the object. std::less is used because it gives a
  // total order for pointers even where the plain operator promises none.
  std::sort(slots.begin(), slots.end(), [](const auto& a, const auto& b) { return std::less<>()(a.first, b.first); });
  std::vector<bk::ObjectHeader*> stored;
  for (const auto& slot : slots) stored.push_back(slot.second);
  std::vector<bk::ObjectHeader*> roots;
  rt::ReportStaticRoots(roots);
  // Equality holds only if the callback reports the slots in the order they lie in memory, without
  // gaps or repeats.
  EXPECT_EQ(roots, stored);
}
