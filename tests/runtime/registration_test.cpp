// Binding the bodies to the VM: only the assembly they were generated from
// is bound, every row lands in its record, and the statics start clean.
#include <gtest/gtest.h>

#include <functional>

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
  int32_t victim = static_cast<int32_t>(a.methods.size()) - 1;
  while (a.methods[victim].name == ".cctor") --victim;
  a.methods.erase(a.methods.begin() + victim);
  for (auto& t : a.types)
    if (t.staticConstructor > victim) --t.staticConstructor;
}

void NoStaticConstructorWork(bk::BkVm&, const bk::Value*, int32_t, bk::Value* result) { *result = {}; }

// Statics whose owners' static constructors have no body yet get one that
// stores nothing, so the accessors can be exercised on their own.
void QuietStaticConstructors(bk::BkVm& vm) {
  for (int32_t t = 0; t < orv::kTypeCount; ++t) {
    bk::RtMethod* cctor = vm.Type(t)->staticConstructor;
    if (cctor != nullptr && cctor->invoker == nullptr) cctor->invoker = &NoStaticConstructorWork;
  }
}

}  // namespace

TEST(Registration, OwnAssemblyBindsEveryRowAndNothingElse) {
  orv::test::RegisteredVm r;
  bk::BkVm& vm = r.vm;
  EXPECT_EQ(vm.nativeRefused, 0);
  EXPECT_EQ(rt::CurrentVm, &vm);
  EXPECT_EQ(vm.methods.size(), 1211u);
  std::vector<bool> hasRow(vm.methods.size());
  for (const rt::NativeMethodEntry* e = orv::NativeMethodTable; e->methodIndex >= 0; ++e) {
    hasRow[e->methodIndex] = true;
    bk::RtMethod* m = vm.Method(e->methodIndex);
    EXPECT_EQ(m->invoker, e->invoker);
    EXPECT_EQ(m->body, e->body);
    EXPECT_EQ(m->signatureHash, e->signatureHash);
  }
  for (size_t i = 0; i < vm.methods.size(); ++i) {
    if (hasRow[i]) continue;
    EXPECT_EQ(vm.methods[i]->invoker, nullptr) << vm.methods[i]->name;
    EXPECT_EQ(vm.methods[i]->body, nullptr) << vm.methods[i]->name;
  }
  // The tables hold the VM's own records.
  EXPECT_EQ(rt::TypeTable[orv::kTypeCount - 1], vm.Type(orv::kTypeCount - 1));
  EXPECT_EQ(rt::MethodTable[1210], vm.Method(1210));
  EXPECT_EQ(rt::ExternalTable[0], vm.External(bk::kExternalBit));
  EXPECT_EQ(rt::LiteralTable[0], vm.Literal(0));
  EXPECT_EQ(rt::FieldTable[orv::kFieldCount - 1], vm.Field(orv::kFieldCount - 1));
  ASSERT_EQ(vm.staticRootsCallbacks.size(), 1u);
  EXPECT_EQ(vm.staticRootsCallbacks[0], &rt::ReportStaticRoots);
}

namespace {

void BodyA(bk::BkVm&) {}
void BodyB(bk::BkVm&, bk::ObjectHeader*) {}

}  // namespace

TEST(Registration, TableWalkStopsAtTheTerminatorOrTheRowLimit) {
  orv::test::RegisteredVm r;
  // A method the program's own table leaves without a body.
  int32_t unbound = 9;
  while (r.vm.Method(unbound)->body != nullptr) ++unbound;
  const rt::NativeMethodEntry table[] = {
      rt::Row<&BodyA, rt::kStatic>(3),
      rt::Row<&BodyB, rt::kInstance>(8),
      {-1, nullptr, nullptr, 0},
      rt::Row<&BodyA, rt::kStatic>(unbound),  // beyond the terminator: never bound
  };
  rt::RegisterNativeBodiesFrom(r.vm, table, 4);
  EXPECT_EQ(r.vm.Method(3)->body, reinterpret_cast<void*>(&BodyA));
  EXPECT_EQ(r.vm.Method(8)->signatureHash, (rt::SignatureHash<&BodyB, rt::kInstance>()));
  EXPECT_EQ(r.vm.Method(unbound)->body, nullptr);

  bk::BkVm second;
  std::string error;
  ASSERT_TRUE(second.LoadAssembly(orv::test::AssemblyPath(), &error));
  rt::RegisterNativeBodiesFrom(second, table, 1);
  EXPECT_EQ(second.Method(3)->body, reinterpret_cast<void*>(&BodyA));
  EXPECT_EQ(second.Method(8)->body, nullptr) << "the row limit ends the walk";
}

TEST(Registration, AnyOtherAssemblyIsRefusedAndNothingChanges) {
  struct Case {
    const char* why;
    std::string bytes;
  } cases[] = {
      {"one literal changed", Modified([](fmt::AssemblyImage& a) { a.literals[0] += "!"; })},
      {"one method fewer", Modified(&DropOneMethod)},
      {"one method more", Modified([](fmt::AssemblyImage& a) { a.methods.push_back({0, "Extra", 0, 0}); })},
  };
  orv::test::RegisteredVm registered;  // the tables and statics as a good registration left them
  for (const auto& c : cases) {
    rt::g_statics.words32[0] = 0x5EED;
    rt::g_statics.objects[0] = reinterpret_cast<bk::ObjectHeader*>(&registered);
    rt::StaticCtorDone[0] = 1;
    bk::RtType* typeBefore = rt::TypeTable[0];

    bk::BkVm vm;
    std::string error;
    ASSERT_TRUE(vm.LoadAssemblyBytes(c.bytes, &error)) << c.why << ": " << error;
    rt::RegisterNativeBodies(vm);
    EXPECT_EQ(vm.nativeRefused, 1) << c.why;
    EXPECT_EQ(vm.nativeInstalled, 0) << c.why;
    EXPECT_EQ(rt::CurrentVm, &registered.vm) << c.why;
    EXPECT_EQ(rt::g_statics.words32[0], 0x5EED) << c.why;
    EXPECT_EQ(rt::g_statics.objects[0], reinterpret_cast<bk::ObjectHeader*>(&registered)) << c.why;
    EXPECT_EQ(rt::StaticCtorDone[0], 1) << c.why;
    EXPECT_EQ(rt::TypeTable[0], typeBefore) << c.why;
    EXPECT_TRUE(vm.staticRootsCallbacks.empty()) << c.why;
    for (bk::RtMethod* m : vm.methods) ASSERT_EQ(m->invoker, nullptr) << c.why;
    for (int32_t f = 0; f < vm.FieldCount(); ++f) ASSERT_EQ(vm.Field(f)->getter, nullptr) << c.why;
  }
}

TEST(Registration, RegistrationClearsStaticsAndFlags) {
  orv::test::RegisteredVm first;
  rt::g_statics.words64[0] = 99;
  rt::StaticCtorDone[1] = 1;
  orv::test::RegisteredVm second;
  EXPECT_EQ(rt::g_statics.words64[0], 0);
  EXPECT_EQ(rt::StaticCtorDone[1], 0);
  EXPECT_EQ(rt::CurrentVm, &second.vm);
}

TEST(StaticAccessors, TwentyThreeInstalledInOrder) {
  orv::test::RegisteredVm r;
  int installed = 0;
  for (const rt::StaticAccessorEntry* a = rt::kStaticAccessorTable; a->field >= 0; ++a, ++installed) {
    bk::RtField* f = r.vm.Field(a->field);
    EXPECT_EQ(f->getter, a->getter);
    EXPECT_EQ(f->setter, a->setter);
    EXPECT_NE(f->flags & bk::kFieldStatic, 0u) << f->name;
  }
  EXPECT_EQ(installed, 23);
  EXPECT_EQ(orv::kStaticAccessors, 23);
  EXPECT_STREQ(r.vm.Field(rt::kStaticAccessorTable[7].field)->name, "Tables");
  EXPECT_STREQ(r.vm.Field(rt::kStaticAccessorTable[21].field)->name, "cache");
}

namespace {

struct Conversion {
  const char* why;
  bk::Value in;
  bk::Value out;  // what the getter then returns
};

bk::Value Bits(uint8_t tag, uint64_t payload, uint8_t sub = 0) {
  bk::Value v;
  v.tag = tag;
  v.sub = sub;
  v.payload = payload;
  return v;
}

void ExpectSame(const bk::Value& got, const bk::Value& want, const char* why) {
  EXPECT_EQ(got.tag, want.tag) << why;
  EXPECT_EQ(got.sub, want.sub) << why;
  EXPECT_EQ(got.payload, want.payload) << why;
  EXPECT_EQ(got.extra, 0u) << why;
}

template <typename S>
void CheckConversions(bk::BkVm& vm, std::initializer_list<Conversion> cases) {
  bk::RtField* f = vm.Field(S::field);
  ASSERT_NE(f->setter, nullptr);
  for (const auto& c : cases) {
    f->setter(vm, c.in);
    ExpectSame(f->getter(vm), c.out, c.why);
  }
}

}  // namespace

TEST(StaticAccessors, ConvertByTheArgumentsTag) {
  orv::test::RegisteredVm r;
  bk::BkVm& vm = r.vm;
  QuietStaticConstructors(vm);
  bk::ObjectHeader* o = vm.NewStringUtf8("table");
  const uint64_t bits = reinterpret_cast<uintptr_t>(o);
  int32_t slot = 0;
  bk::Value pointer = bk::Value::Pointer(&slot, bk::pointee::kInt32);
  const uint64_t pointerBits = reinterpret_cast<uintptr_t>(&slot);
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
  for (const auto& c : int64Rows) {
    i64->setter(vm, c.in);
    ExpectSame(i64->getter(vm), bk::Value::Int64(c.expect), c.why);
  }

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
  CheckConversions<orv::st::Localization_PseudolocalizationExpansionRatio>(
      vm, {
              {"int32 converts", bk::Value::Int32(3), bk::Value::Float32(3.0f)},
              {"int64 converts then rounds", bk::Value::Int64((int64_t{1} << 24) + 1), bk::Value::Float32(16777216.0f)},
              {"float64 rounds to float32", bk::Value::Float64(1.0 / 3.0), bk::Value::Float32(third)},
              {"an object gives 0.0", bk::Value::Object(o), bk::Value::Float32(0.0f)},
              {"a pointer gives 0.0", pointer, bk::Value::Float32(0.0f)},
          });
  CheckConversions<orv::st::Localization_Tables>(
      vm, {
              {"an object is stored", bk::Value::Object(o), Bits(bk::kTagObject, bits)},
              {"an int stores null", bk::Value::Int32(5), bk::Value::Null()},
              {"a pointer stores null", pointer, bk::Value::Null()},
              {"null reads back as tag 0, not tag 4", bk::Value::Null(), bk::Value::Null()},
          });
}

namespace {

int32_t g_flagWhileRunning = -1;
int32_t g_seenKeyCount = -1;

void SelfReadingStaticConstructor(bk::BkVm& vm, const bk::Value*, int32_t, bk::Value* result) {
  // Reading its own statics, as a static constructor does while it fills them.
  bk::Value v = vm.Field(orv::st::Localization_KeyCount::field)->getter(vm);
  g_seenKeyCount = v.AsInt32();
  rt::StaticSlot<orv::st::Localization_KeyCount>() = 12;
  g_flagWhileRunning = rt::StaticCtorDone[orv::ty::Localization];
  *result = {};
}

}  // namespace

TEST(StaticConstructor, FlagStaysClearUntilTheConstructorFinishes) {
  orv::test::RegisteredVm r;
  QuietStaticConstructors(r.vm);
  r.vm.Type(orv::ty::Localization)->staticConstructor->invoker = &SelfReadingStaticConstructor;
  EXPECT_EQ(rt::StaticCtorDone[orv::ty::Localization], 0);
  bk::Value v = r.vm.Field(orv::st::Localization_KeyCount::field)->getter(r.vm);
  EXPECT_EQ(g_seenKeyCount, 0) << "read before it was set";
  EXPECT_EQ(g_flagWhileRunning, 0);
  EXPECT_EQ(rt::StaticCtorDone[orv::ty::Localization], 1);
  EXPECT_EQ(v.AsInt32(), 12);
}

TEST(StaticConstructor, ARaiseLeavesTheFlagClearSoTheNextAccessAsksAgain) {
  orv::test::RegisteredVm r;
  static int runs;
  runs = 0;
  r.vm.Type(orv::ty::Localization)->staticConstructor->invoker = [](bk::BkVm& vm, const bk::Value*, int32_t,
                                                                    bk::Value*) {
    if (++runs == 1) vm.Throw("System.InvalidOperationException", "not yet");
  };
  EXPECT_THROW(rt::Static<orv::st::Localization_KeyCount>(r.vm), bk::BkThrow);
  EXPECT_EQ(rt::StaticCtorDone[orv::ty::Localization], 0);
  rt::Static<orv::st::Localization_KeyCount>(r.vm);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(rt::StaticCtorDone[orv::ty::Localization], 1);
  rt::Static<orv::st::Localization_KeyCount>(r.vm);
  EXPECT_EQ(runs, 2) << "once completed, never again";
}

TEST(StaticRoots, OnlyLiveObjectsAreReported) {
  orv::test::RegisteredVm r;
  ASSERT_GE(orv::kStaticObjects, 2);
  ASSERT_GE(orv::kStaticValues, 1);
  bk::ObjectHeader* a = r.vm.NewStringUtf8("a");
  bk::ObjectHeader* b = r.vm.NewStringUtf8("b");
  bk::ObjectHeader* c = r.vm.NewStringUtf8("c");
  rt::g_statics.objects[orv::kStaticObjects - 1] = b;
  rt::g_statics.objects[0] = a;
  std::vector<bk::ObjectHeader*> roots;
  rt::ReportStaticRoots(roots);
  EXPECT_EQ(roots, (std::vector<bk::ObjectHeader*>{a, b})) << "in storage order, nulls left out";

  rt::g_statics.values[0] = bk::Value::Int64(static_cast<int64_t>(reinterpret_cast<uintptr_t>(c)));
  roots.clear();
  rt::ReportStaticRoots(roots);
  EXPECT_EQ(roots.size(), 2u) << "a value static that holds no object is not a root";
  rt::g_statics.values[0] = bk::Value::Object(c);
  roots.clear();
  rt::ReportStaticRoots(roots);
  EXPECT_EQ(roots.back(), c);
}
