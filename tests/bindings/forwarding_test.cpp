// Every body of Behaviour, NetworkBehaviour, the component wrappers and the
// engine's dispatch classes, called the way the VM calls it: through its
// invoker with tagged arguments. Each must make exactly one engine call with
// the converted arguments, return the converted result, and raise on a null
// receiver before the engine hears of it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <set>
#include <string_view>
#include <string>
#include <vector>

#include "assembly/ids.hpp"
#include "assembly/layouts.hpp"
#include "runtime/registration.hpp"
#include "runtime/tables.hpp"
#include "support/engine_host.hpp"
#include "support/test_vm.hpp"
#include "bindings/body_cases.hpp"

namespace orv {
namespace {

namespace bk = brennik::bkscript;
namespace api = brennik::bkscript::api;
using api::CallArg;
using bk::Value;

using test::BodyCase;
using test::CaseWorld;

// CaseWorld brings the VM host, the object factory and the engine call log. The case builders get
// this same fixture as their CaseWorld, which keeps the objects in the rows in the VM that runs
// the bodies.
class ForwardingBodies : public ::testing::Test, public CaseWorld {
 protected:
  // Enters a body by its index in the method table and returns what the invoker left in result.
  // Going around the VM's own Invoke keeps its receiver check out of the way, so a test sees the
  // invoker and body alone.
  Value Call(int32_t method, std::vector<Value> args) {
    Value result;
    // The invoker is called without a test for null, so the index must be that of a method with a
    // body.
    rt::MethodTable[method]->invoker(host.vm(), args.data(), static_cast<int32_t>(args.size()), &result);
    return result;
  }

  // A body called straight through its invoker with a null receiver and
  // null or zero arguments, as a faulty caller would (the VM's own invoke
  // refuses one): it raises before its engine function hears of it and
  // unlinks its frame.
  void ExpectNullReceiverRaises(const bk::RtMethod* m) {
    calls.log.Reset(true);
    // Slot 0 is the null receiver and the other fifteen stand in for the parameters, so one zeroed
    // array fits a signature of up to fifteen parameters.
    Value args[16] = {};
    Value result;
    try {
      m->invoker(host.vm(), args, 16, &result);
      ADD_FAILURE() << "no exception";
    } catch (const bk::BkThrow& thrown) {
      EXPECT_EQ(host.vm().ExceptionTypeName(thrown.exception), "System.NullReferenceException");
      EXPECT_EQ(host.vm().ExceptionMessage(thrown.exception), "Object reference not set to an instance of an object.");
    }
    // Checked after the catch, so a body that calls the engine first and raises afterwards fails
    // here even though its exception was right.
    EXPECT_TRUE(calls.log.calls().empty());
    // The test runs outside any script frame, so a balanced body leaves null here. A frame left
    // linked would still be there for the next method in the caller's loop.
    EXPECT_EQ(host.vm().currentFrame, nullptr) << "the frame is unlinked on the way out";
  }

  // Calls the six builders in turn and joins their rows. Objects are made anew on each call, and
  // the rows of a new builder reach these tests once it is named in this list.
  std::vector<BodyCase> AllCases() {
    std::vector<BodyCase> all;
    for (auto* part : {&test::CoreBindingCases, &test::ValueTypeAndLibraryCases, &test::NetworkingCases,
                       &test::KitCases, &test::NavigationCases, &test::ReflectionCases}) {
      std::vector<BodyCase> cases = (*part)(*this);
      all.insert(all.end(), cases.begin(), cases.end());
    }
    return all;
  }
};

// Puts each call on a line of its own for failure messages; an empty log gives an empty string.
// Streamed behind an assertion, it runs only when that assertion fails.
std::string Describe(const std::vector<api::EngineCall>& calls) {
  std::string s;
  for (const auto& c : calls) s += ::testing::PrintToString(c) + "\n";
  return s;
}

// A value whose bits are all distinct, so that a copy made field by field
// in the wrong order or width shows.
brennik::Mat4 DistinctMatrix() {
  brennik::Mat4 m;
  // The entries run from 0.25 in m[0] to 15.25 in m[15]. Each is exact in a float32, so an
  // untouched copy compares equal without a tolerance.
  for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(i) + 0.25f;
  return m;
}

}  // namespace

namespace test {

// Builds the rows for the script base classes, one component wrapper, the dispatcher, the engine
// object, the main thread and its context. A row holds, in order, the trace text, the method
// index, the tagged arguments, the engine function, the arguments it must see, the result it is
// told to return and the Value the body must give back.
std::vector<BodyCase> CoreBindingCases(CaseWorld& w) {
  bk::ObjectHeader* behaviour = w.New(ty::Behaviour);
  bk::ObjectHeader* networked = w.New(ty::NetworkBehaviour);
  bk::ObjectHeader* engineObject = w.New(ty::Engine);
  bk::ObjectHeader* context = w.New(ty::BrennikSynchronizationContext);
  bk::ObjectHeader* other = w.New(ty::Behaviour);
  api::Self b{behaviour}, n{networked}, e{engineObject}, c{context};
  Value obj = Value::Object(other);
  Value ret = Value::Object(other);      // an object result the engine hands back
  // The rows pass the double 0.1, while the engine must see the nearest float32, about
  // 0.10000000149. The two are different numbers, so a missing conversion does not compare equal.
  const float nearTenth = 0.1f;

  brennik::Mat4 matrix = DistinctMatrix();
  bk::ObjectHeader* matrixObject = w.New(ty::Mat4);
  // The fields of a boxed value begin at InstanceData. Writing them there gives the hook its
  // argument without running a script constructor, and needs an instance with room for the native
  // struct.
  std::memcpy(bk::InstanceData(matrixObject), &matrix, sizeof matrix);
  api::CollisionInfo collision;
  collision.other = kTopBit;
  collision.point[1] = 2.5f;
  collision.flags = -3;
  bk::ObjectHeader* collisionObject = w.New(ty::CollisionInfo);
  std::memcpy(bk::InstanceData(collisionObject), &collision, sizeof collision);

  // Three conversions run through these rows. Integers keep their bits: the scene number
  // 0x80000002 travels as Int32(-2147483646) and must arrive as 0x80000002u. A bool is a test
  // against zero, so Int32(-5) arrives as true. An object result that is no object becomes null:
  // kNotObject as the engine's result expects Value::Null(). Empty braces in the engine result's
  // place mean that none is programmed.
  return {
      {"the constructor hands the engine the new object", meth::Behaviour_ctor, {Value::Object(behaviour)},
       "Behaviour_ctor", {b}, {}, {}},
      {"a hook without argument", meth::Behaviour_Awake, {Value::Object(behaviour)}, "Behaviour_NoHook", {b}, {}, {}},
      {"Start", meth::Behaviour_Start, {Value::Object(behaviour)}, "Behaviour_NoHook", {b}, {}, {}},
      {"a float hook gets the float32 nearest 0.1", meth::Behaviour_Update, {Value::Object(behaviour), Value::Float64(0.1)},
       "Behaviour_NoHookFloat", {b, nearTenth}, {}, {}},
      {"FixedUpdate", meth::Behaviour_FixedUpdate, {Value::Object(behaviour), Value::Float64(0.02)},
       "Behaviour_NoHookFloat", {b, 0.02f}, {}, {}},
      {"LateUpdate, from an int argument", meth::Behaviour_LateUpdate, {Value::Object(behaviour), Value::Int32(3)},
       "Behaviour_NoHookFloat", {b, 3.0f}, {}, {}},
      {"OnEnable", meth::Behaviour_OnEnable, {Value::Object(behaviour)}, "Behaviour_NoHook", {b}, {}, {}},
      {"OnDisable", meth::Behaviour_OnDisable, {Value::Object(behaviour)}, "Behaviour_NoHook", {b}, {}, {}},
      {"a matrix is copied whole", meth::Behaviour_OnTransformChanged, {Value::Object(behaviour), Value::Object(matrixObject)},
       "Behaviour_NoHookMat4", {b, matrix}, {}, {}},
      {"an object hook wraps its object", meth::Behaviour_OnTriggerEnter, {Value::Object(behaviour), obj},
       "Behaviour_NoHookValue", {b, obj}, {}, {}},
      {"a null object argument is tag 0, not an exception", meth::Behaviour_OnTriggerExit,
       {Value::Object(behaviour), Value::Null()}, "Behaviour_NoHookValue", {b, Value::Null()}, {}, {}},
      {"a collision record is handed on as it came", meth::Behaviour_OnCollisionEnter,
       {Value::Object(behaviour), Value::Object(collisionObject)}, "Behaviour_NoHookCollision", {b, collision}, {}, {}},
      {"OnCollisionExit", meth::Behaviour_OnCollisionExit, {Value::Object(behaviour), Value::Object(collisionObject)},
       "Behaviour_NoHookCollision", {b, collision}, {}, {}},
      {"OnDestroy", meth::Behaviour_OnDestroy, {Value::Object(behaviour)}, "Behaviour_NoHook", {b}, {}, {}},
      {"OnBecameVisible", meth::Behaviour_OnBecameVisible, {Value::Object(behaviour)}, "Behaviour_NoHook", {b}, {}, {}},
      {"OnBecameInvisible", meth::Behaviour_OnBecameInvisible, {Value::Object(behaviour)}, "Behaviour_NoHook", {b}, {}, {}},
      {"any non-zero bool arrives as 1", meth::Behaviour_OnApplicationFocus, {Value::Object(behaviour), Value::Int32(-5)},
       "Behaviour_NoHookBool", {b, true}, {}, {}},
      {"a zero bool arrives as 0", meth::Behaviour_OnApplicationFocus, {Value::Object(behaviour), Value::Int32(0)},
       "Behaviour_NoHookBool", {b, false}, {}, {}},
      {"OnTimeScaleChanged", meth::Behaviour_OnTimeScaleChanged, {Value::Object(behaviour), Value::Float64(1.5)},
       "Behaviour_NoHookFloat", {b, 1.5f}, {}, {}},
      {"OnParentChanged", meth::Behaviour_OnParentChanged, {Value::Object(behaviour), obj}, "Behaviour_NoHookValue",
       {b, obj}, {}, {}},
      {"OnSceneMessage", meth::Behaviour_OnSceneMessage, {Value::Object(behaviour), obj}, "Behaviour_NoHookValue",
       {b, obj}, {}, {}},
      {"the warnings object comes back", meth::Behaviour_GetConfigurationWarnings, {Value::Object(behaviour)},
       "Behaviour_GetConfigurationWarnings", {b}, ret, ret},
      {"warnings that are no object give null", meth::Behaviour_GetConfigurationWarnings, {Value::Object(behaviour)},
       "Behaviour_GetConfigurationWarnings", {b}, kNotObject, Value::Null()},
      {"OnValidate", meth::Behaviour_OnValidate, {Value::Object(behaviour)}, "Behaviour_NoHook", {b}, {}, {}},
      {"OnDrawGizmos", meth::Behaviour_OnDrawGizmos, {Value::Object(behaviour)}, "Behaviour_NoHook", {b}, {}, {}},
      {"OnApplicationPause", meth::Behaviour_OnApplicationPause, {Value::Object(behaviour)}, "Behaviour_NoHook", {b}, {}, {}},
      {"OnApplicationQuit", meth::Behaviour_OnApplicationQuit, {Value::Object(behaviour)}, "Behaviour_NoHook", {b}, {}, {}},
      {"RefreshActiveState", meth::Behaviour_RefreshActiveState, {Value::Object(behaviour)},
       "Behaviour_RefreshActiveState", {b}, {}, {}},
      {"the networked constructor", meth::NetworkBehaviour_ctor, {Value::Object(networked)}, "NetworkBehaviour_ctor", {n},
       {}, {}},
      {"the networked OnEnable is its own, not a default", meth::NetworkBehaviour_OnEnable, {Value::Object(networked)},
       "NetworkBehaviour_OnEnable", {n}, {}, {}},
      {"the identity is wrapped", meth::NetworkBehaviour_RegisterRpcHandlers, {Value::Object(networked), obj},
       "NetworkBehaviour_RegisterRpcHandlers", {n, obj}, {}, {}},
      {"a component handle passes bit for bit, top bit included", meth::Transform_ctor,
       {Value::Object(behaviour), Value::Int64(static_cast<int64_t>(kTopBit))}, "Component_ctor", {b, kTopBit}, {}, {}},
      // Dispatcher
      {"the static constructor takes the VM only", meth::Dispatcher_cctor, {}, "Dispatcher_cctor", {}, {}, {}},
      {"OnUpdate narrows its time step", meth::Dispatcher_OnUpdate, {Value::Float64(0.1)}, "Dispatcher_OnUpdate",
       {nearTenth}, {}, {}},
      {"OnFixedUpdate", meth::Dispatcher_OnFixedUpdate, {Value::Float64(0.25)}, "Dispatcher_OnFixedUpdate", {0.25f}, {}, {}},
      {"OnLateUpdate", meth::Dispatcher_OnLateUpdate, {Value::Float64(0.5)}, "Dispatcher_OnLateUpdate", {0.5f}, {}, {}},
      {"an object id passes unchanged", meth::Dispatcher_DetachAllNative, {Value::Int64(static_cast<int64_t>(kTopBit))},
       "Dispatcher_DetachAllNative", {kTopBit}, {}, {}},
      {"OnGameObjectDestroyedNative", meth::Dispatcher_OnGameObjectDestroyedNative, {Value::Int64(42)},
       "Dispatcher_OnGameObjectDestroyedNative", {uint64_t{42}}, {}, {}},
      {"OnSceneChangedNative", meth::Dispatcher_OnSceneChangedNative, {}, "Dispatcher_OnSceneChangedNative", {}, {}, {}},
      {"a scene number passes unchanged, even above 2^31", meth::Dispatcher_OnSceneLoadedNative,
       {Value::Int32(static_cast<int32_t>(0x80000002u))}, "Dispatcher_OnSceneLoadedNative", {0x80000002u}, {}, {}},
      {"OnSceneUnloadedNative", meth::Dispatcher_OnSceneUnloadedNative, {Value::Int32(3)},
       "Dispatcher_OnSceneUnloadedNative", {3u}, {}, {}},
      {"OnObjectMovedNative", meth::Dispatcher_OnObjectMovedNative, {Value::Int64(9)}, "Dispatcher_OnObjectMovedNative",
       {uint64_t{9}}, {}, {}},
      {"OnQuittingNative", meth::Dispatcher_OnQuittingNative, {}, "Dispatcher_OnQuittingNative", {}, {}, {}},
      {"scene number first, then the narrowed step", meth::Dispatcher_OnSceneFixedUpdateNative,
       {Value::Int32(4), Value::Float64(0.1)}, "Dispatcher_OnSceneFixedUpdateNative", {4u, nearTenth}, {}, {}},
      {"OnSessionStopNative", meth::Dispatcher_OnSessionStopNative, {}, "Dispatcher_OnSessionStopNative", {}, {}, {}},
      {"captured fields come back", meth::Dispatcher_CaptureReloadFields, {}, "Dispatcher_CaptureReloadFields", {}, ret,
       ret},
      {"captured fields that are no object give null", meth::Dispatcher_CaptureReloadFields, {},
       "Dispatcher_CaptureReloadFields", {}, kNotObject, Value::Null()},
      {"three objects in order, a null one as tag 0, the engine's int returned", meth::Dispatcher_ReloadAttach,
       {Value::Int64(5), obj, Value::Null(), Value::Object(behaviour)}, "Dispatcher_ReloadAttach",
       {uint64_t{5}, obj, Value::Null(), Value::Object(behaviour)}, CallArg(int32_t{-77}), Value::Int32(-77)},
      // Engine, MainThread, BrennikSynchronizationContext
      {"Engine's static constructor", meth::Engine_cctor, {}, "Engine_cctor", {}, {}, {}},
      {"the engine object comes back", meth::Engine_get_Instance, {}, "Engine_get_Instance", {}, ret, ret},
      {"an engine object that is no object gives null", meth::Engine_get_Instance, {}, "Engine_get_Instance", {},
       kNotObject, Value::Null()},
      {"Engine's constructor", meth::Engine_ctor, {Value::Object(engineObject)}, "Engine_ctor", {e}, {}, {}},
      {"MainThread's static constructor", meth::MainThread_cctor, {}, "MainThread_cctor", {}, {}, {}},
      {"the installed context comes back", meth::MainThread_Install, {}, "MainThread_Install", {}, ret, ret},
      {"the context's constructor", meth::BrennikSynchronizationContext_ctor, {Value::Object(context)},
       "BrennikSynchronizationContext_ctor", {c}, {}, {}},
      {"Post hands on callback first, state second", meth::BrennikSynchronizationContext_Post,
       {Value::Object(context), Value::Null(), obj}, "BrennikSynchronizationContext_Post", {c, Value::Null(), obj}, {}, {}},
      {"Send hands on callback first, state second", meth::BrennikSynchronizationContext_Send,
       {Value::Object(context), Value::Null(), obj}, "BrennikSynchronizationContext_Send", {c, Value::Null(), obj}, {}, {}},
      {"the copy comes back", meth::BrennikSynchronizationContext_CreateCopy, {Value::Object(context)},
       "BrennikSynchronizationContext_CreateCopy", {c}, ret, ret},
  };
}

}  // namespace test

namespace {

TEST_F(ForwardingBodies, EachMakesOneEngineCallWithConvertedArgumentsAndResult) {
  for (const BodyCase& k : AllCases()) {
    SCOPED_TRACE(k.why);
    calls.log.Reset(true);
    if (k.engineResult) calls.log.ProgramResult(k.function, *k.engineResult);
    Value result = Call(k.method, k.args);
    const auto& made = calls.log.calls();
    if (k.function == nullptr) {
      EXPECT_TRUE(made.empty()) << Describe(made);
    } else {
      // Leaving the test on a wrong count protects the indexing below, at the price of the
      // remaining rows. A row with two further calls expects three entries: its own function at 0
      // and the others at 1 and 2.
      ASSERT_EQ(made.size(), 1u + k.further.size()) << Describe(made);
      EXPECT_EQ(made[0].function, k.function);
      EXPECT_EQ(made[0].args, k.expected) << Describe(made);
      for (size_t i = 0; i < k.further.size(); ++i) {
        EXPECT_EQ(made[i + 1].function, k.further[i].function);
        EXPECT_EQ(made[i + 1].args, k.further[i].args) << Describe(made);
      }
    }
    // All four fields are compared, since the payload alone does not tell which kind of value came
    // back.
    EXPECT_EQ(result.tag, k.result.tag);
    EXPECT_EQ(result.sub, k.result.sub);
    EXPECT_EQ(result.payload, k.result.payload);
    EXPECT_EQ(result.extra, k.result.extra);
    EXPECT_EQ(host.vm().currentFrame, nullptr) << "the frame is unlinked on return";
  }
}

uint64_t g_ticks = 0;
// Each reading is 10 after the one before, the first being 10, so time passes between any two
// readings without help from the real clock.
uint64_t Ticking() { return g_ticks += 10; }

// With profiling on, each call is charged to the method whose frame the body
// linked: a body that linked another member's record (a copied line naming
// the wrong method) charges that one instead. Leaves link no frame at all.
TEST_F(ForwardingBodies, EachLinksTheFrameOfItsOwnMethodOnly) {
  // The clock is in place before profiling starts, and the end of the test undoes both in reverse
  // order. The source is set by a free function, not on this fixture's VM, so a test that left it
  // installed would hand it to the tests after it.
  bk::SetTimeStampSource(&Ticking);
  host.vm().profiling = 1;
  for (const BodyCase& k : AllCases()) {
    SCOPED_TRACE(k.why);
    calls.log.Reset(false);
    if (k.engineResult) calls.log.ProgramResult(k.function, *k.engineResult);
    // Counters add up over the rows, so each row is judged by the difference from this snapshot of
    // every method, not by totals.
    std::vector<uint64_t> before;
    for (bk::RtMethod* m : host.vm().methods) before.push_back(m->calls);
    Call(k.method, k.args);
    for (size_t i = 0; i < before.size(); ++i) {
      uint64_t charged = host.vm().methods[i]->calls - before[i];
      // The position in the VM's method list is taken as the method index. With a row for method 7
      // that names an engine function, entry 7 must rise by 1 and all others by 0; a row without a
      // function must leave all counters alone.
      uint64_t expected = static_cast<int32_t>(i) == k.method && k.function != nullptr ? 1 : 0;
      EXPECT_EQ(charged, expected) << host.vm().methods[i]->owner->fullName << "::" << host.vm().methods[i]->name;
    }
  }
  host.vm().profiling = 0;
  bk::SetTimeStampSource(nullptr);
}

// The bodies of the engine library's classes, as the native method table
// binds them; the component wrapper constructors have a test of their own.
bool IsEngineLibraryBody(const bk::RtMethod* m) {
  return std::string_view(m->owner->fullName).rfind("Brennik.", 0) == 0;
}
// Takes the constructors of classes directly below Component. Comparing the whole name keeps the
// static constructor .cctor out, and Behaviour is excepted because its constructor has a row of
// its own in CoreBindingCases.
bool IsComponentWrapperConstructor(const bk::RtMethod* m) {
  return std::string_view(m->name) == ".ctor" && m->owner->parent == rt::TypeTable[ty::Component] &&
         m->owner != rt::TypeTable[ty::Behaviour];
}

// Checks both directions: a row must name a method that has a body, and a body of the engine
// library must have at least one row, so a binding added without a case is reported by name.
TEST_F(ForwardingBodies, EveryBindingBodyOfTheTableHasItsCases) {
  std::set<int32_t> covered;
  for (const BodyCase& k : AllCases()) {
    EXPECT_NE(rt::MethodTable[k.method]->invoker, nullptr) << k.why << ": a case for a method without a body";
    covered.insert(k.method);
  }
  int bodies = 0;
  // The table ends with a row whose index is negative. That row has to be recognised before
  // MethodTable is indexed with it.
  for (const rt::NativeMethodEntry* row = NativeMethodTable; row->methodIndex >= 0; ++row) {
    const bk::RtMethod* m = rt::MethodTable[row->methodIndex];
    if (!IsEngineLibraryBody(m) || IsComponentWrapperConstructor(m)) continue;
    ++bodies;
    EXPECT_TRUE(covered.count(row->methodIndex)) << "no case for " << m->owner->fullName << "::" << m->name;
  }
  // If the name filter stopped matching, the loop would pass without having looked at anything;
  // this catches that.
  EXPECT_GT(bodies, 0);
}

// The 52 wrapper constructors are found from the VM's own records, so a
// wrapper class added without its body, or a body handing on anything but
// the handle, shows here.
TEST_F(ForwardingBodies, EveryComponentWrapperConstructorHandsOnItsHandle) {
  bk::RtType* component = rt::TypeTable[ty::Component];
  int wrappers = 0;
  // Applies the same conditions as IsComponentWrapperConstructor, but to the VM's methods instead
  // of the native table, so a constructor with no row in that table is still met.
  for (bk::RtMethod* m : host.vm().methods) {
    if (std::string_view(m->name) != ".ctor" || m->owner->parent != component || m->owner == rt::TypeTable[ty::Behaviour])
      continue;
    SCOPED_TRACE(m->owner->fullName);
    ASSERT_NE(m->invoker, nullptr);
    ++wrappers;
    bk::ObjectHeader* self = host.vm().NewInstance(m->owner);
    // Zero must be handed on like the others, not treated as missing. The lone top bit would
    // become 0 if the handle were cut to 32 bits.
    for (uint64_t handle : {uint64_t{0}, uint64_t{0xFFFFFFFFFFFFFFFFull}, uint64_t{0x8000000000000000ull}}) {
      calls.log.Reset(true);
      // The tagged integer is signed, so all ones travels as Int64(-1) and must come out as the
      // same 64 bits, unsigned.
      Value args[2] = {Value::Object(self), Value::Int64(static_cast<int64_t>(handle))};
      Value result;
      m->invoker(host.vm(), args, 2, &result);
      ASSERT_EQ(calls.log.calls().size(), 1u);
      EXPECT_EQ(calls.log.calls()[0].function, "Component_ctor");
      EXPECT_EQ(calls.log.calls()[0].args, (std::vector<CallArg>{api::Self{self}, handle}));
    }
  }
  EXPECT_EQ(wrappers, 52);
}

// The instance bodies that check nothing: the members of value types (their
// invokers raise for a missing value), and the members of reference classes
// that call nothing: the two empty methods and the three field getters.
bool ChecksNothing(const bk::RtMethod* m) {
  // Both tests for null receivers pass over the methods listed here. A body that gains an engine
  // call or a receiver check has to leave the list, or neither test will look at it.
  static const int32_t kCallNothing[] = {
      meth::BrennikSynchronizationContext_OperationStarted, meth::BrennikSynchronizationContext_OperationCompleted,
      meth::DataAssetLoadException_get_AssetPath,          meth::DataAssetLoadException_get_LoadError,
      meth::MalformedMessageException_get_RawMessage,
  };
  for (int32_t i : kCallNothing)
    if (m->index == i) return true;
  return m->owner->IsValueType();
}

// Every instance body tests its receiver: the VM's own invoke refuses a
// null receiver, so this calls the invokers directly, as a faulty caller would.
TEST_F(ForwardingBodies, ANullReceiverRaisesWithoutAnyEngineCall) {
  std::vector<int32_t> instanceBodies;
  for (int32_t t : {ty::Behaviour, ty::NetworkBehaviour, ty::Engine, ty::BrennikSynchronizationContext})
    for (bk::RtMethod* m : host.vm().methods)
      if (m->owner == rt::TypeTable[t] && !m->IsStatic() && m->invoker != nullptr && !ChecksNothing(m))
        instanceBodies.push_back(m->index);
  instanceBodies.push_back(meth::Transform_ctor);
  // The sum is 35, the last 1 being Transform's constructor, which is added by hand. The context
  // counts four: constructor, Post, Send and CreateCopy, as its two empty methods are filtered
  // out.
  ASSERT_EQ(instanceBodies.size(), 26u + 3u + 1u + 4u + 1u) << "Behaviour 26, NetworkBehaviour 3, Engine 1, context 4";

  for (int32_t method : instanceBodies) {
    SCOPED_TRACE(rt::MethodTable[method]->name);
    ExpectNullReceiverRaises(rt::MethodTable[method]);
  }
}

// Derived from the table: every instance body of a reference class, given
// a null receiver, raises before its engine function hears of it.
TEST_F(ForwardingBodies, EveryInstanceBodyOfTheTableRaisesForANullReceiver) {
  int checked = 0;
  for (const rt::NativeMethodEntry* row = NativeMethodTable; row->methodIndex >= 0; ++row) {
    const bk::RtMethod* m = rt::MethodTable[row->methodIndex];
    // Unlike the walk over the cases, this one keeps the wrapper constructors, since they too must
    // refuse a null receiver.
    if (!IsEngineLibraryBody(m) || m->IsStatic() || ChecksNothing(m)) continue;
    SCOPED_TRACE(std::string(m->owner->fullName) + "::" + m->name);
    ++checked;
    ExpectNullReceiverRaises(m);
  }
  EXPECT_GT(checked, 0);
}

// The engine's own exception must come out of the body unchanged, neither swallowed nor replaced,
// and the frame must be unlinked by the unwinding just as by a return.
TEST_F(ForwardingBodies, WhatTheEngineRaisesPassesThroughAndUnlinksTheFrame) {
  calls.log.ProgramThrow("Dispatcher_OnUpdate", "System.InvalidOperationException", "engine says no");
  try {
    Call(meth::Dispatcher_OnUpdate, {Value::Float64(0.5)});
    ADD_FAILURE() << "no exception";
  } catch (const bk::BkThrow& thrown) {
    EXPECT_EQ(host.vm().ExceptionTypeName(thrown.exception), "System.InvalidOperationException");
    EXPECT_EQ(host.vm().ExceptionMessage(thrown.exception), "engine says no");
  }
  // The call is logged although it raised, and a count of one shows that the body reached the
  // engine and did not try again.
  EXPECT_EQ(calls.log.calls().size(), 1u);
  EXPECT_EQ(host.vm().currentFrame, nullptr);
}

}  // namespace
}  // namespace orv
