// The conventions every body follows: frames that unlink on every exit and
// feed the profiler, checked division and casts, the write barrier, value
// semantics of inline structs, and catch and finally clauses.
#include <gtest/gtest.h>

#include <climits>

#include "assembly/ids.hpp"
#include "assembly/layouts.hpp"
#include "runtime/checks.hpp"
#include "runtime/exceptions.hpp"
#include "runtime/frame.hpp"
#include "runtime/structs.hpp"
#include "support/raised.hpp"
#include "support/test_vm.hpp"

namespace bk = brennik::bkscript;
namespace rt = orv::rt;

namespace {

using orv::test::Raised;

// The token of a base-library type the assembly refers to.
int32_t TokenOf(bk::BkVm& vm, std::string_view name) {
  // An external whose type field is null is skipped even when its name matches. The loop index
  // becomes a token by setting kExternalBit, the form External expects.
  for (int32_t i = 0; i < vm.ExternalCount(); ++i) {
    bk::RtExternal* e = vm.External(i | bk::kExternalBit);
    if (e->type != nullptr && name == e->name) return e->token;
  }
  // This failure is not fatal, so the caller goes on with token 0 and its own later checks may
  // fail as well.
  ADD_FAILURE() << "the assembly does not refer to " << name;
  return 0;
}

}  // namespace

TEST(Division, ZeroRaisesMinusOneNegatesOthersTruncate) {
  bk::BkVm vm;
  struct Case {
    // Quotients truncate toward zero and the remainder takes the sign of the dividend, so b *
    // quotient + remainder gives a back: -7 / 2 is -3 with remainder -1, and 7 / -2 is -3 with
    // remainder 1.
    int64_t a, b, quotient, remainder;
  } cases32[] = {
      {INT32_MIN, -1, INT32_MIN, 0},  // wraps instead of trapping
      {7, -1, -7, 0},
      {-7, 2, -3, -1},
      {7, -2, -3, 1},
      {-7, -2, 3, -1},
      {0, 5, 0, 0},
  };
  for (const auto& c : cases32) {
    auto a = static_cast<int32_t>(c.a), b = static_cast<int32_t>(c.b);
    EXPECT_EQ(rt::Divide<int32_t>(vm, a, b), c.quotient) << c.a << " / " << c.b;
    EXPECT_EQ(rt::Remainder<int32_t>(vm, a, b), c.remainder) << c.a << " % " << c.b;
  }
  // The positive counterpart of INT64_MIN does not fit in 64 bits, and a plain C++ division by -1
  // would be undefined there. The helpers must return the wrapped quotient and a remainder of 0
  // instead.
  EXPECT_EQ(rt::Divide<int64_t>(vm, INT64_MIN, -1), INT64_MIN);
  EXPECT_EQ(rt::Remainder<int64_t>(vm, INT64_MIN, -1), 0);
  EXPECT_EQ(rt::Divide<int64_t>(vm, -7, 2), -3);
  // The unary plus turns each lambda into a plain function pointer. Without it the four closures
  // have four different types and the braced list has no single element type to deduce.
  for (auto divide : {+[](bk::BkVm& v) { rt::Divide<int32_t>(v, 1, 0); }, +[](bk::BkVm& v) { rt::Remainder<int32_t>(v, 1, 0); },
                      +[](bk::BkVm& v) { rt::Divide<int64_t>(v, 1, 0); }, +[](bk::BkVm& v) { rt::Remainder<int64_t>(v, 1, 0); }})
    EXPECT_EQ(Raised(vm, [&] { divide(vm); }), "System.DivideByZeroException: Attempted to divide by zero.");
}

TEST(Casts, WalkTheParentLinks) {
  orv::test::RegisteredVm r;
  bk::BkVm& vm = r.vm;
  // The three types form a small tree: GameDirector and PlayerController both derive from
  // Behaviour, and GameDirector reaches Component through it.
  bk::ObjectHeader* director = vm.NewInstance(rt::TypeTable[orv::ty::GameDirector]);
  bk::ObjectHeader* behaviour = vm.NewInstance(rt::TypeTable[orv::ty::Behaviour]);
  bk::ObjectHeader* player = vm.NewInstance(rt::TypeTable[orv::ty::PlayerController]);
  EXPECT_EQ(rt::CastTo<orv::scr::GameDirector>(vm, director), director) << "its own type";
  EXPECT_EQ(rt::CastTo<orv::scr::Behaviour>(vm, director), director) << "a base type";
  EXPECT_EQ(rt::CastTo<orv::scr::Component>(vm, director), director) << "a base's base";
  EXPECT_EQ(rt::CastTo<orv::scr::GameDirector>(vm, nullptr), nullptr) << "null passes";
  // Searching backwards from position 0 can match only at the very start, so this checks the
  // exception's type name and leaves the message open.
  EXPECT_EQ(Raised(vm, [&] { rt::CastTo<orv::scr::GameDirector>(vm, behaviour); }).rfind("System.InvalidCastException", 0), 0u)
      << "a base is not its derived type";
  EXPECT_THROW(rt::CastTo<orv::scr::GameDirector>(vm, player), bk::BkThrow) << "a sibling";
  // As answers a mismatch with null where CastTo raises, which is why it takes no VM.
  EXPECT_EQ(rt::As<orv::scr::GameDirector>(player), nullptr);
  EXPECT_EQ(rt::As<orv::scr::Behaviour>(player), player);
}

TEST(WriteBarrier, RemembersOnlyOldObjectsNotYetRemembered) {
  bk::BkVm vm;
  struct Case {
    const char* why;
    uint8_t old, remembered;
    size_t slowCalls;
  } cases[] = {
      {"young object", 0, 0, 0},
      {"old, not yet remembered", 1, 0, 1},
      {"old and already remembered", 1, 1, 0},
  };
  for (const auto& c : cases) {
    bk::ObjectHeader* owner = vm.NewStringUtf8("owner");
    // Both flags are set by hand, so the test gets an old object without having to run a
    // collection.
    owner->oldGeneration = c.old;
    owner->remembered = c.remembered;
    // Earlier rows may have left entries behind, so each row measures the growth of the count and
    // not its total.
    size_t before = vm.RememberedCount();
    // The slot is a local variable, not a field of the owner: StoreReference takes the two
    // separately, and the flags it tests are the owner's.
    bk::ObjectHeader* slot = nullptr;
    rt::StoreReference(owner, slot, static_cast<bk::ObjectHeader*>(vm.NewStringUtf8("young")));
    EXPECT_EQ(vm.RememberedCount() - before, c.slowCalls) << c.why;
    EXPECT_NE(slot, nullptr) << c.why;
    // Both old rows must end with the flag set. In the second row the barrier sets it, which lets
    // later stores into the same owner skip the slow path.
    if (c.old) {
      EXPECT_EQ(owner->remembered, 1) << c.why;
    }
  }
  rt::WriteBarrier(nullptr);  // a store into nothing tests nothing
}

TEST(InlineStructs, AssignOverASameShapedValueKeepsTheOldObject) {
  orv::test::RegisteredVm r;
  bk::BkVm& vm = r.vm;
  std::string error;
  // A second VM loads a tiny assembly of two types whose rows differ only in the name, so the test
  // does not depend on the layouts of the registered one.
  bk::BkVm own;
  ASSERT_TRUE(own.LoadAssemblyBytes(
      "bkasm\t1\ncounts\t2\t0\t0\t0\t0\nT\tPair\tT\t-1\t1\t8\t4\t0\t-1\nT\tOther\tT\t-1\t1\t8\t4\t0\t-1\nend\n", &error));
  bk::ObjectHeader* old = own.NewInstance(own.Type(0));
  bk::ObjectHeader* fresh = own.NewInstance(own.Type(0));
  reinterpret_cast<int32_t*>(bk::InstanceData(fresh))[0] = 5;
  // The location starts out referring to old. Assigning fresh must copy its content, the 5, into
  // old and leave the reference alone, so other holders of old see the new value.
  bk::Value location = bk::Value::Object(old);
  rt::AssignValue(location, bk::Value::Object(fresh));
  EXPECT_EQ(location.AsObject(), old) << "updated in place";
  EXPECT_EQ(reinterpret_cast<int32_t*>(bk::InstanceData(old))[0], 5);

  // Type 1 has the same numbers in its row as type 0, so what counts as another shape is the type
  // itself and not the size.
  rt::AssignValue(location, bk::Value::Object(own.NewInstance(own.Type(1))));
  EXPECT_NE(location.AsObject(), old) << "another shape replaces the value";
  bk::Value plain = bk::Value::Int32(3);
  rt::AssignValue(plain, bk::Value::Int32(4));
  EXPECT_EQ(plain.AsInt32(), 4);

  // A struct has value semantics: the reader gets an object of its own, and changing it cannot
  // alter the stored one.
  bk::Value read = rt::CopyOnRead(own, bk::Value::Object(fresh));
  EXPECT_NE(read.AsObject(), fresh) << "reading copies";
  bk::ObjectHeader* s = own.NewStringUtf8("s");
  EXPECT_EQ(rt::CopyOnRead(own, bk::Value::Object(s)).AsObject(), s) << "a reference is not copied";
  (void)vm;
}

namespace {

// Three nested bodies, each linking its own frame; the innermost raises.
std::vector<bk::RtMethod*> g_chain;

void Innermost(bk::BkVm& vm) {
  rt::Frame frame(vm, 2);
  // Outer runs twice in the test below, so the record of an earlier run is dropped first. The walk
  // goes from the newest frame outwards, which gives the order 2, 1, 0.
  g_chain.clear();
  for (bk::FrameLink* f = vm.currentFrame; f != nullptr; f = f->previous) g_chain.push_back(f->method);
  rt::ThrowNullReference(vm);
}
void Middle(bk::BkVm& vm) {
  rt::Frame frame(vm, 1);
  Innermost(vm);
}
void Outer(bk::BkVm& vm) {
  rt::Frame frame(vm, 0);
  Middle(vm);
}

uint64_t g_clock = 0;
// The clock moves before it is read, so with g_clock at 100 the first reading is 110. Every
// reading costs exactly 10 ticks, which makes the charges below predictable.
uint64_t Ticking() { return g_clock += 10; }

// The frame is entered and left at once, so a profiled call spans two neighbouring readings and is
// charged 10 ticks.
void Leaf(bk::BkVm& vm) { rt::Frame frame(vm, 5); }
void Caller(bk::BkVm& vm) {
  rt::Frame frame(vm, 4);
  Leaf(vm);
  Leaf(vm);
}

}  // namespace

TEST(Frames, AnExceptionThreeDeepLeavesTheChainAsItWas) {
  orv::test::RegisteredVm r;
  bk::BkVm& vm = r.vm;
  bk::FrameLink* before = vm.currentFrame;
  EXPECT_THROW(Outer(vm), bk::BkThrow);
  // No body unlinks its frame explicitly. The frames' destructors must do it while the exception
  // unwinds through all three.
  EXPECT_EQ(vm.currentFrame, before);
  EXPECT_EQ(g_chain, (std::vector<bk::RtMethod*>{rt::MethodTable[2], rt::MethodTable[1], rt::MethodTable[0]}));

  // Caught inside a body: the chain is back at that body's frame.
  rt::Frame catching(vm, 3);
  bk::FrameLink* mine = vm.currentFrame;
  rt::TryCatch(vm, TokenOf(vm, "System.Exception"), [&] { Outer(vm); }, [&](bk::ObjectHeader*) {});
  EXPECT_EQ(vm.currentFrame, mine);
}

TEST(Frames, ProfilingChargesExactTicksToMethodAndCaller) {
  orv::test::RegisteredVm r;
  bk::BkVm& vm = r.vm;
  // The counters belong to the method objects in the table, so they are cleared to make the exact
  // totals below hold.
  for (int m : {4, 5}) {
    rt::MethodTable[m]->inclusiveTicks = rt::MethodTable[m]->calleeTicks = rt::MethodTable[m]->calls = 0;
  }
  // The source is swapped only while profiling is off, here and after the call, so no frame can
  // take its start from one clock and its end from another.
  bk::SetTimeStampSource(&Ticking);
  g_clock = 100;
  vm.profiling = 1;
  Caller(vm);  // reads: 110 enter, 120/130 first leaf, 140/150 second leaf, 160 leave
  vm.profiling = 0;
  bk::SetTimeStampSource(nullptr);
  EXPECT_EQ(rt::MethodTable[5]->calls, 2u);
  // The two leaves take 130 - 120 and 150 - 140, together 20. The caller's 160 - 110 = 50 includes
  // them, which leaves 30 ticks of its own.
  EXPECT_EQ(rt::MethodTable[5]->inclusiveTicks, 20u);
  EXPECT_EQ(rt::MethodTable[4]->calleeTicks, 20u);
  EXPECT_EQ(rt::MethodTable[4]->inclusiveTicks, 50u);
  EXPECT_EQ(rt::MethodTable[4]->calls, 1u);
  EXPECT_EQ(rt::MethodTable[4]->calleeTicks + rt::MethodTable[5]->calleeTicks, 20u) << "the outermost has no caller";
}

TEST(Frames, AFrameEnteredWithProfilingOffIsNotCharged) {
  orv::test::RegisteredVm r;
  bk::BkVm& vm = r.vm;
  rt::MethodTable[4]->inclusiveTicks = rt::MethodTable[4]->calls = 0;
  rt::MethodTable[5]->inclusiveTicks = rt::MethodTable[5]->calls = 0;
  bk::SetTimeStampSource(&Ticking);
  // The clock starts high so that an exit reading charged without a start would show up as more
  // than a million ticks.
  g_clock = 1000000;
  {
    rt::Frame frame(vm, 4);  // entered with profiling off
    // Profiling goes on while the outer frame is open, so that frame's exit sees it on although
    // its entry recorded no start.
    vm.profiling = 1;
    Leaf(vm);  // entered and left with it on: charged
  }
  vm.profiling = 0;
  bk::SetTimeStampSource(nullptr);
  EXPECT_EQ(rt::MethodTable[4]->calls, 0u);
  EXPECT_EQ(rt::MethodTable[4]->inclusiveTicks, 0u) << "no raw counter value";
  EXPECT_EQ(rt::MethodTable[5]->calls, 1u);
  EXPECT_EQ(rt::MethodTable[5]->inclusiveTicks, 10u);
}

TEST(Frames, AFrameEnteredWithProfilingOnIsChargedFromAnyCounterReading) {
  orv::test::RegisteredVm r;
  bk::BkVm& vm = r.vm;
  rt::MethodTable[5]->inclusiveTicks = rt::MethodTable[5]->calls = 0;
  bk::SetTimeStampSource(&Ticking);
  // Adding 10 to UINT64_MAX - 9 wraps the unsigned counter to exactly 0, so the start equals the
  // value a cleared field would have.
  g_clock = UINT64_MAX - 9;  // the entry reads 0, the exit 10
  vm.profiling = 1;
  Leaf(vm);
  vm.profiling = 0;
  bk::SetTimeStampSource(nullptr);
  EXPECT_EQ(rt::MethodTable[5]->calls, 1u) << "a start of 0 is a reading, not a missing start";
  EXPECT_EQ(rt::MethodTable[5]->inclusiveTicks, 10u);
}

TEST(ExceptionClauses, CatchMatchesByTypeAndFinallyRunsOnBothPaths) {
  orv::test::RegisteredVm r;
  bk::BkVm& vm = r.vm;
  const int32_t nullRef = TokenOf(vm, "System.NullReferenceException");
  const int32_t exception = TokenOf(vm, "System.Exception");

  int handled = 0;
  rt::TryCatch(vm, exception, [&] { rt::ThrowNullReference(vm); }, [&](bk::ObjectHeader*) { ++handled; });
  EXPECT_EQ(handled, 1) << "a base type catches";
  // The exception is caught by hand because its type has to be inspected. If the clause swallowed
  // it, control would reach the failure below.
  try {
    rt::TryCatch(vm, nullRef, [&] { rt::ThrowDivideByZero(vm); }, [&](bk::ObjectHeader*) { ++handled; });
    ADD_FAILURE();
  } catch (const bk::BkThrow& t) {
    EXPECT_EQ(vm.ExceptionTypeName(t.exception), "System.DivideByZeroException") << "passes on unchanged";
  }
  EXPECT_EQ(handled, 1);
  // A body that raises nothing supplies the result, here 4. The handler must return the same kind
  // of value but does not run.
  EXPECT_EQ(rt::TryCatch(vm, nullRef, [&] { return 4; }, [&](bk::ObjectHeader*) { return 5; }), 4);

  int finallies = 0;
  EXPECT_EQ(rt::TryFinally([&] { return 7; }, [&] { ++finallies; }), 7);
  // The finally clause runs while the exception is on its way out and must not stop it. Together
  // with the normal path above that makes two runs.
  EXPECT_THROW(rt::TryFinally([&] { rt::ThrowNullReference(vm); }, [&] { ++finallies; }), bk::BkThrow);
  EXPECT_EQ(finallies, 2);
}

TEST(NullChecks, RaiseTheNullReferenceException) {
  bk::BkVm vm;
  int x = 0;
  // The checked pointer comes back unchanged, so a call can stand inside an expression where the
  // pointer is used.
  EXPECT_EQ(rt::CheckNotNull(vm, &x), &x);
  EXPECT_EQ(Raised(vm, [&] { rt::CheckNotNull(vm, static_cast<int*>(nullptr)); }),
            "System.NullReferenceException: Object reference not set to an instance of an object.");
}
