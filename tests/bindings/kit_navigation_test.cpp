// The gameplay kit and the navigation agents: every member forwards to its
// own engine function, with the VM exactly where that function takes one.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "assembly/layouts.hpp"
#include "assembly/statics.hpp"
#include "bindings/body_cases.hpp"
#include "brennik/engine.hpp"
#include "runtime/statics.hpp"

namespace orv {

namespace bk = brennik::bkscript;
namespace api = brennik::bkscript::api;
using api::CallArg;
using bk::Value;

namespace test {

namespace {

// A case on a new object of `type`: the receiver goes first among the
// arguments and first among what the engine sees.
BodyCase On(CaseWorld& w, int32_t type, BodyCase k) {
  // Each row gets a receiver of its own, so no two rows share an object's state. The receiver
  // takes two forms: a tagged Value for the invoker and api::Self for what the engine logs. Static
  // bodies and the boxed MoveResult have no such pair, and their rows are written without On.
  bk::ObjectHeader* o = w.New(type);
  // Both inserts shift the row's own entries by one. A row written with {Float64(0.1)} and
  // {nearTenth} becomes {object, Float64(0.1)} and {Self, nearTenth}, so the row itself lists only
  // the parameters after the receiver.
  k.args.insert(k.args.begin(), Value::Object(o));
  k.expected.insert(k.expected.begin(), api::Self{o});
  return k;
}

// Arguments whose bits are all distinct, so that a swap or a narrowing shows.
struct KitValues {
  // Set by each builder on every call, because an object belongs to the VM of the CaseWorld at
  // hand, while the numbers below are the same for all.
  Value obj;
  // The rows pass the double 0.1 and expect this float32, about 0.10000000149, in the engine's
  // arguments. Being const, it also rules out assigning a whole KitValues, so a builder updates
  // obj by itself.
  const float nearTenth = 0.1f;
  brennik::Vec2 v2{0.5f, -1.25f};
  // Nine different numbers across the three vectors, so neither a swap of two vectors nor one of
  // two components goes unseen. The fractions and minus signs show a detour through integers or a
  // lost sign.
  brennik::Vec3 a{1, 2, 3}, b{-4, 5.5f, 6}, c{7, -8, 9.25f};
  // It shares no component with a, b or c, so a body that returned one of its arguments instead of
  // the engine's answer would fail.
  brennik::Vec3 back{11, 12, -13};  // a vector the engine hands back
};

}  // namespace

// Builds the rows for the kit classes. ForwardingBodies plays them for arguments, results and
// frames, and the first KitAndNavigation test plays them again to see whether the VM was passed,
// each with its own CaseWorld.
std::vector<BodyCase> KitCases(CaseWorld& w) {
  // Value::Vector is given the address of a vector's first float. Static storage keeps those
  // addresses good after the builder has returned its rows; the floats of a local KitValues would
  // be gone by then.
  static KitValues values;
  KitValues& k = values;
  // The struct outlives the fixture, so obj has to be made again here. Left from an earlier test
  // it would point to an object of that test's VM.
  k.obj = Value::Object(w.New(ty::Behaviour));
  const Value& obj = k.obj;
  const float nearTenth = k.nearTenth;
  const brennik::Vec2& v2 = k.v2;
  const brennik::Vec3 &a = k.a, &b = k.b;
  // The two vectors differ and the last field is not zero, so a copy that stops early or swaps its
  // parts does not equal the original.
  api::MoveResult move{{1, 2, 3}, {-1, 0.5f, 0}, 1};
  // The receiver of MoveResult.ToString is a boxed value. The engine must see the struct itself,
  // compared as CallArg::Opaque(move), where a class instance would appear as api::Self.
  Value moveSelf = Value::Object(w.Holding(ty::MoveResult, move));
  // One row per body: each hands its own engine function what the row says;
  // a row's text names the body, or the rule it shows when there is one.
  return {
      On(w, ty::AIBehaviourController, {"AIBehaviourController.Start", meth::AIBehaviourController_Start, {},
                     "AIBehaviourController_Start", {}, {}, {}}),
      On(w, ty::AIBehaviourController, {"a detected target is wrapped", meth::AIBehaviourController_OnTargetDetected, {obj},
                     "AIBehaviourController_OnTargetDetected", {obj}, {}, {}}),
      On(w, ty::AIBehaviourController, {"a null target passes as tag 0", meth::AIBehaviourController_OnTargetDetected,
                     {Value::Null()}, "AIBehaviourController_OnTargetDetected", {Value::Null()}, {}, {}}),
      On(w, ty::AIBehaviourController, {"AIBehaviourController.OnTargetLost", meth::AIBehaviourController_OnTargetLost, {},
                     "AIBehaviourController_OnTargetLost", {}, {}, {}}),
      On(w, ty::AIBehaviourController, {"AIBehaviourController.Update", meth::AIBehaviourController_Update, {Value::Float64(0.1)},
                     "AIBehaviourController_Update", {nearTenth}, {}, {}}),
      On(w, ty::ChasePursueAIBehaviourController, {"a float argument arrives as the script's 32-bit value", meth::ChasePursueAIBehaviourController_UpdateBehavior, {Value::Float64(0.1)},
                     "ChasePursueAIBehaviourController_UpdateBehavior", {nearTenth}, {}, {}}),
      On(w, ty::ChasePursueAIBehaviourController, {"ChasePursueAIBehaviourController.ctor", meth::ChasePursueAIBehaviourController_ctor, {},
                     "ChasePursueAIBehaviourController_ctor", {}, {}, {}}),
      On(w, ty::CompositeStateMachineAIBehaviourController, {"CompositeStateMachineAIBehaviourController.Start", meth::CompositeStateMachineAIBehaviourController_Start, {},
                     "CompositeStateMachineAIBehaviourController_Start", {}, {}, {}}),
      On(w, ty::CompositeStateMachineAIBehaviourController, {"CompositeStateMachineAIBehaviourController.UpdateBehavior", meth::CompositeStateMachineAIBehaviourController_UpdateBehavior, {Value::Float64(0.1)},
                     "CompositeStateMachineAIBehaviourController_UpdateBehavior", {nearTenth}, {}, {}}),
      On(w, ty::CompositeStateMachineAIBehaviourController, {"CompositeStateMachineAIBehaviourController.PerformAttack", meth::CompositeStateMachineAIBehaviourController_PerformAttack, {Value::Null()},
                     "CompositeStateMachineAIBehaviourController_PerformAttack", {Value::Null()}, {}, {}}),
      On(w, ty::CompositeStateMachineAIBehaviourController, {"CompositeStateMachineAIBehaviourController.ctor", meth::CompositeStateMachineAIBehaviourController_ctor, {},
                     "CompositeStateMachineAIBehaviourController_ctor", {}, {}, {}}),
      On(w, ty::GuardSentryAIBehaviourController, {"GuardSentryAIBehaviourController.UpdateBehavior", meth::GuardSentryAIBehaviourController_UpdateBehavior, {Value::Float64(0.1)},
                     "GuardSentryAIBehaviourController_UpdateBehavior", {nearTenth}, {}, {}}),
      On(w, ty::GuardSentryAIBehaviourController, {"GuardSentryAIBehaviourController.OnAlert", meth::GuardSentryAIBehaviourController_OnAlert, {},
                     "GuardSentryAIBehaviourController_OnAlert", {}, {}, {}}),
      On(w, ty::GuardSentryAIBehaviourController, {"GuardSentryAIBehaviourController.ctor", meth::GuardSentryAIBehaviourController_ctor, {},
                     "GuardSentryAIBehaviourController_ctor", {}, {}, {}}),
      On(w, ty::PatrolAIBehaviourController, {"PatrolAIBehaviourController.UpdateBehavior", meth::PatrolAIBehaviourController_UpdateBehavior, {Value::Float64(0.1)},
                     "PatrolAIBehaviourController_UpdateBehavior", {nearTenth}, {}, {}}),
      On(w, ty::PatrolAIBehaviourController, {"PatrolAIBehaviourController.ctor", meth::PatrolAIBehaviourController_ctor, {},
                     "PatrolAIBehaviourController_ctor", {}, {}, {}}),
      On(w, ty::CharacterController2D, {"CharacterController2D.ctor", meth::CharacterController2D_ctor, {},
                     "CharacterController2D_ctor", {}, {}, {}}),
      On(w, ty::CharacterController2D, {"CharacterController2D.set_DesiredMoveDirection", meth::CharacterController2D_set_DesiredMoveDirection, {Value::Vector(&v2.x, 2)},
                     "CharacterController2D_set_DesiredMoveDirection", {v2}, {}, {}}),
      On(w, ty::CharacterController2D, {"the base's CanMove: two vectors in order, the bool result as 1", meth::CharacterController2D_CanMove, {Value::Vector(&a.x, 3), Value::Vector(&b.x, 3)},
                     "CharacterController2D_CanMove", {a, b}, CallArg(true), Value::Int32(1)}),
      On(w, ty::CharacterController2D, {"CharacterController2D.OnInteract", meth::CharacterController2D_OnInteract, {Value::Null()},
                     "CharacterController2D_OnInteract", {Value::Null()}, {}, {}}),
      On(w, ty::CharacterController2D, {"CharacterController2D.FixedUpdate", meth::CharacterController2D_FixedUpdate, {Value::Float64(0.1)},
                     "CharacterController2D_FixedUpdate", {nearTenth}, {}, {}}),
      On(w, ty::CharacterController2D, {"CharacterController2D.Update: its function takes no VM", meth::CharacterController2D_Update, {Value::Float64(0.1)},
                     "CharacterController2D_Update", {nearTenth}, {}, {}}),
      On(w, ty::FreeTopDownCharacterController, {"FreeTopDownCharacterController.ResolveMovement", meth::FreeTopDownCharacterController_ResolveMovement, {Value::Float64(0.1)},
                     "FreeTopDownCharacterController_ResolveMovement", {nearTenth}, {}, {}}),
      On(w, ty::FreeTopDownCharacterController, {"FreeTopDownCharacterController.ctor", meth::FreeTopDownCharacterController_ctor, {},
                     "FreeTopDownCharacterController_ctor", {}, {}, {}}),
      On(w, ty::GridSnappedTopDownCharacterController, {"the override's CanMove takes the VM where the base's does not", meth::GridSnappedTopDownCharacterController_CanMove, {Value::Vector(&a.x, 3), Value::Vector(&b.x, 3)},
                     "GridSnappedTopDownCharacterController_CanMove", {a, b}, CallArg(true), Value::Int32(1)}),
      On(w, ty::GridSnappedTopDownCharacterController, {"GridSnappedTopDownCharacterController.ResolveMovement", meth::GridSnappedTopDownCharacterController_ResolveMovement, {Value::Float64(0.1)},
                     "GridSnappedTopDownCharacterController_ResolveMovement", {nearTenth}, {}, {}}),
      On(w, ty::GridSnappedTopDownCharacterController, {"GridSnappedTopDownCharacterController.ctor", meth::GridSnappedTopDownCharacterController_ctor, {},
                     "GridSnappedTopDownCharacterController_ctor", {}, {}, {}}),
      On(w, ty::Platformer2DCharacterController, {"Platformer2DCharacterController.ResolveMovement", meth::Platformer2DCharacterController_ResolveMovement, {Value::Float64(0.1)},
                     "Platformer2DCharacterController_ResolveMovement", {nearTenth}, {}, {}}),
      On(w, ty::Platformer2DCharacterController, {"Platformer2DCharacterController.ctor", meth::Platformer2DCharacterController_ctor, {},
                     "Platformer2DCharacterController_ctor", {}, {}, {}}),
      On(w, ty::TwinStickCharacterController, {"TwinStickCharacterController.ResolveMovement", meth::TwinStickCharacterController_ResolveMovement, {Value::Float64(0.1)},
                     "TwinStickCharacterController_ResolveMovement", {nearTenth}, {}, {}}),
      On(w, ty::TwinStickCharacterController, {"TwinStickCharacterController.ctor", meth::TwinStickCharacterController_ctor, {},
                     "TwinStickCharacterController_ctor", {}, {}, {}}),
      On(w, ty::DetachedCameraController, {"DetachedCameraController.Start", meth::DetachedCameraController_Start, {},
                     "DetachedCameraController_Start", {}, {}, {}}),
      On(w, ty::DetachedCameraController, {"DetachedCameraController.Update", meth::DetachedCameraController_Update, {Value::Float64(0.1)},
                     "DetachedCameraController_Update", {nearTenth}, {}, {}}),
      On(w, ty::DetachedCameraController, {"DetachedCameraController.ctor", meth::DetachedCameraController_ctor, {},
                     "DetachedCameraController_ctor", {}, {}, {}}),
      On(w, ty::DialogueRunner, {"DialogueRunner.Update", meth::DialogueRunner_Update, {Value::Float64(0.1)},
                     "DialogueRunner_Update", {nearTenth}, {}, {}}),
      On(w, ty::DialogueRunner, {"DialogueRunner.ctor", meth::DialogueRunner_ctor, {},
                     "DialogueRunner_ctor", {}, {}, {}}),
      On(w, ty::DialogueDatabase, {"DialogueDatabase.ctor", meth::DialogueDatabase_ctor, {},
                     "DialogueDatabase_ctor", {}, {}, {}}),
      On(w, ty::DialogueNode, {"DialogueNode.ctor", meth::DialogueNode_ctor, {},
                     "DialogueNode_ctor", {}, {}, {}}),
      On(w, ty::DialogueChoice, {"DialogueChoice.ctor", meth::DialogueChoice_ctor, {},
                     "DialogueChoice_ctor", {}, {}, {}}),
      On(w, ty::Projectile, {"Projectile.Update", meth::Projectile_Update, {Value::Float64(0.1)},
                     "Projectile_Update", {nearTenth}, {}, {}}),
      On(w, ty::Projectile, {"Projectile.FixedUpdate", meth::Projectile_FixedUpdate, {Value::Float64(0.1)},
                     "Projectile_FixedUpdate", {nearTenth}, {}, {}}),
      On(w, ty::Projectile, {"Projectile.OnTriggerEnter(null) reaches the engine as tag 0", meth::Projectile_OnTriggerEnter, {Value::Null()},
                     "Projectile_OnTriggerEnter", {Value::Null()}, {}, {}}),
      On(w, ty::Projectile, {"Projectile.ctor", meth::Projectile_ctor, {},
                     "Projectile_ctor", {}, {}, {}}),
      On(w, ty::StatusEffectController, {"StatusEffectController.Update", meth::StatusEffectController_Update, {Value::Float64(0.1)},
                     "StatusEffectController_Update", {nearTenth}, {}, {}}),
      On(w, ty::StatusEffectController, {"StatusEffectController.ctor", meth::StatusEffectController_ctor, {},
                     "StatusEffectController_ctor", {}, {}, {}}),
      On(w, ty::TextLocalizer, {"TextLocalizer.Awake", meth::TextLocalizer_Awake, {},
                     "TextLocalizer_Awake", {}, {}, {}}),
      On(w, ty::TextLocalizer, {"TextLocalizer.OnDestroy", meth::TextLocalizer_OnDestroy, {},
                     "TextLocalizer_OnDestroy", {}, {}, {}}),
      On(w, ty::TextLocalizer, {"TextLocalizer.ctor", meth::TextLocalizer_ctor, {},
                     "TextLocalizer_ctor", {}, {}, {}}),
      On(w, ty::TextLocalizer, {"TextLocalizer.Apply", meth::TextLocalizer_Apply, {},
                     "TextLocalizer_Apply", {}, {}, {}}),
      On(w, ty::WaveSpawner, {"WaveSpawner.Start", meth::WaveSpawner_Start, {},
                     "WaveSpawner_Start", {}, {}, {}}),
      On(w, ty::WaveSpawner, {"WaveSpawner.Update", meth::WaveSpawner_Update, {Value::Float64(0.1)},
                     "WaveSpawner_Update", {nearTenth}, {}, {}}),
      On(w, ty::WaveSpawner, {"WaveSpawner.ctor", meth::WaveSpawner_ctor, {},
                     "WaveSpawner_ctor", {}, {}, {}}),
      {"MoveResult.ToString, the value copied whole; a text that is no object gives null", meth::MoveResult_ToString, {moveSelf}, "MoveResult_ToString", {CallArg::Opaque(move)}, CallArg(kNotObject), Value::Null()},
  };
}

// Builds the rows for both navigation agents and the path result. NavAgent3D has no row for
// Update, which runs through NavAgent's body; ANavAgent3DUpdatesThroughTheBaseBody checks that.
std::vector<BodyCase> NavigationCases(CaseWorld& w) {
  // A static of its own, with the same purpose as in KitCases: the addresses handed to
  // Value::Vector stay good, and building one list leaves the object held by the other's values
  // alone.
  static KitValues values;
  KitValues& k = values;
  k.obj = Value::Object(w.New(ty::Behaviour));
  const Value& obj = k.obj;
  const float nearTenth = k.nearTenth;
  const brennik::Vec3 &a = k.a, &b = k.b, &c = k.c, &back = k.back;
  // The three fields are all non-zero, so a field left out of the copy shows as a zero or as stray
  // bytes.
  api::NavPathQuery query{25.5f, 0x0F, 1};
  // One boxed query serves the rows of both agents. Each expects the struct as a whole through
  // CallArg::Opaque(query), placed after two vectors, so the order of the three parameters is
  // checked as well.
  Value querySelf = Value::Object(w.Holding(ty::NavPathQuery, query));
  // Rows with a result set the engine's answer and the Value made from it. The unsigned 0xFFFFFFFE
  // must come back as Int32(-2), which has the same 32 bits; a double stays a Float64, a float
  // becomes a Float32 and a vector a Value::Vector of three. The script float 0.1 narrows to
  // nearTenth, and Int32(-5) becomes true. The static constructor of NavPathResult takes no
  // receiver and reaches NavPathResult_Empty.
  return {
      On(w, ty::NavAgent, {"NavAgent.get_AgentPosition", meth::NavAgent_get_AgentPosition, {},
                     "NavAgent_get_AgentPosition", {}, CallArg(back), Value::Vector(&back.x, 3)}),
      On(w, ty::NavAgent, {"the engine's unsigned id comes back bit for bit", meth::NavAgent_get_MapIterationId, {},
                     "NavAgent_get_MapIterationId", {}, CallArg(uint32_t{0xFFFFFFFEu}), Value::Int32(-2)}),
      On(w, ty::NavAgent, {"QueryPath copies its query struct whole", meth::NavAgent_QueryPath, {Value::Vector(&a.x, 3), Value::Vector(&b.x, 3), querySelf},
                     "NavAgent_QueryPath", {a, b, CallArg::Opaque(query)}, CallArg(obj), obj}),
      On(w, ty::NavAgent, {"the engine's double comes back unchanged", meth::NavAgent_get_Now, {},
                     "NavAgent_get_Now", {}, CallArg(2.5), Value::Float64(2.5)}),
      On(w, ty::NavAgent, {"NavAgent.Distance", meth::NavAgent_Distance, {Value::Vector(&a.x, 3), Value::Vector(&b.x, 3)},
                     "NavAgent_Distance", {a, b}, CallArg(nearTenth), Value::Float32(nearTenth)}),
      On(w, ty::NavAgent, {"ClosestPointOnSegment(a, b, c) passes a, b, c in order and returns the engine's vector", meth::NavAgent_ClosestPointOnSegment, {Value::Vector(&a.x, 3), Value::Vector(&b.x, 3), Value::Vector(&c.x, 3)},
                     "NavAgent_ClosestPointOnSegment", {a, b, c}, CallArg(back), Value::Vector(&back.x, 3)}),
      On(w, ty::NavAgent, {"NavAgent.DrawLine", meth::NavAgent_DrawLine, {Value::Vector(&a.x, 3), Value::Vector(&b.x, 3), Value::Vector(&c.x, 3)},
                     "NavAgent_DrawLine", {a, b, c}, {}, {}}),
      On(w, ty::NavAgent, {"DrawRadius narrows its float between two vectors", meth::NavAgent_DrawRadius, {Value::Vector(&a.x, 3), Value::Float64(0.1), Value::Vector(&b.x, 3)},
                     "NavAgent_DrawRadius", {a, nearTenth, b}, {}, {}}),
      On(w, ty::NavAgent, {"NavAgent.OnEnable", meth::NavAgent_OnEnable, {},
                     "NavAgent_OnEnable", {}, {}, {}}),
      On(w, ty::NavAgent, {"NavAgent.OnDisable", meth::NavAgent_OnDisable, {},
                     "NavAgent_OnDisable", {}, {}, {}}),
      On(w, ty::NavAgent, {"NavAgent.OnDestroy", meth::NavAgent_OnDestroy, {},
                     "NavAgent_OnDestroy", {}, {}, {}}),
      On(w, ty::NavAgent, {"NavAgent.Update", meth::NavAgent_Update, {Value::Float64(0.1)},
                     "NavAgent_Update", {nearTenth}, {}, {}}),
      On(w, ty::NavAgent, {"NavAgent.ctor", meth::NavAgent_ctor, {},
                     "NavAgent_ctor", {}, {}, {}}),
      On(w, ty::NavAgent3D, {"NavAgent3D.get_AgentPosition", meth::NavAgent3D_get_AgentPosition, {},
                     "NavAgent3D_get_AgentPosition", {}, CallArg(back), Value::Vector(&back.x, 3)}),
      On(w, ty::NavAgent3D, {"NavAgent3D.get_MapIterationId", meth::NavAgent3D_get_MapIterationId, {},
                     "NavAgent3D_get_MapIterationId", {}, CallArg(uint32_t{0xFFFFFFFEu}), Value::Int32(-2)}),
      On(w, ty::NavAgent3D, {"NavAgent3D.OnEnable", meth::NavAgent3D_OnEnable, {},
                     "NavAgent3D_OnEnable", {}, {}, {}}),
      On(w, ty::NavAgent3D, {"NavAgent3D.QueryPath", meth::NavAgent3D_QueryPath, {Value::Vector(&a.x, 3), Value::Vector(&b.x, 3), querySelf},
                     "NavAgent3D_QueryPath", {a, b, CallArg::Opaque(query)}, CallArg(obj), obj}),
      On(w, ty::NavAgent3D, {"NavAgent3D.Distance", meth::NavAgent3D_Distance, {Value::Vector(&a.x, 3), Value::Vector(&b.x, 3)},
                     "NavAgent3D_Distance", {a, b}, CallArg(nearTenth), Value::Float32(nearTenth)}),
      On(w, ty::NavAgent3D, {"NavAgent3D.ClosestPointOnSegment", meth::NavAgent3D_ClosestPointOnSegment, {Value::Vector(&a.x, 3), Value::Vector(&b.x, 3), Value::Vector(&c.x, 3)},
                     "NavAgent3D_ClosestPointOnSegment", {a, b, c}, CallArg(back), Value::Vector(&back.x, 3)}),
      On(w, ty::NavAgent3D, {"NavAgent3D.DrawLine", meth::NavAgent3D_DrawLine, {Value::Vector(&a.x, 3), Value::Vector(&b.x, 3), Value::Vector(&c.x, 3)},
                     "NavAgent3D_DrawLine", {a, b, c}, {}, {}}),
      On(w, ty::NavAgent3D, {"NavAgent3D.DrawRadius", meth::NavAgent3D_DrawRadius, {Value::Vector(&a.x, 3), Value::Float64(0.1), Value::Vector(&b.x, 3)},
                     "NavAgent3D_DrawRadius", {a, nearTenth, b}, {}, {}}),
      On(w, ty::NavAgent3D, {"NavAgent3D.ctor", meth::NavAgent3D_ctor, {},
                     "NavAgent3D_ctor", {}, {}, {}}),
      On(w, ty::NavPathResult, {"three objects in order, the float narrowed, a non-zero bool as true", meth::NavPathResult_ctor, {obj, obj, obj, Value::Float64(0.1), Value::Int32(-5)},
                     "NavPathResult_ctor", {obj, obj, obj, nearTenth, true}, {}, {}}),
      {"the empty path result is stored from the engine", meth::NavPathResult_cctor, {}, "NavPathResult_Empty", {}, {},
       {}},
  };
}

}  // namespace test

namespace {

class KitAndNavigation : public ::testing::Test, public test::CaseWorld {};

// The engine functions of these Parts that take no VM; every other one does.
const std::set<std::string> kWithoutVm = {
    "AIBehaviourController_OnTargetDetected",
    "AIBehaviourController_OnTargetLost",
    "CompositeStateMachineAIBehaviourController_PerformAttack",
    "GuardSentryAIBehaviourController_OnAlert",
    "CharacterController2D_CanMove",
    "CharacterController2D_OnInteract",
    "CharacterController2D_Update",
    "NavAgent_Distance",
    "NavAgent_ClosestPointOnSegment",
    "NavAgent_DrawLine",
    "NavAgent_DrawRadius",
    "NavAgent3D_ClosestPointOnSegment",
    "NavAgent3D_DrawLine",
    "NavAgent3D_DrawRadius",
};

// Compares the log's record of whether a VM was passed with kWithoutVm. The set is checked in both
// directions: the loop catches a function that takes the VM against the list, and the comparison
// at the end catches a listed function that no row reaches.
TEST_F(KitAndNavigation, EachBodyHandsTheVmExactlyWhereItsFunctionTakesOne) {
  std::vector<test::BodyCase> cases = test::KitCases(*this);
  std::vector<test::BodyCase> nav = test::NavigationCases(*this);
  cases.insert(cases.end(), nav.begin(), nav.end());
  std::set<std::string> seenWithout;
  for (const test::BodyCase& k : cases) {
    SCOPED_TRACE(k.why);
    calls.log.Reset(true);
    Value result;
    // Nothing is programmed as the engine's answer, and the result is dropped: conversions are
    // compared by ForwardingBodies, which plays these same rows.
    rt::MethodTable[k.method]->invoker(host.vm(), k.args.data(), static_cast<int32_t>(k.args.size()), &result);
    // Guards the access to the first entry. A body that reached no engine function ends the whole
    // test here, not just its row.
    ASSERT_FALSE(calls.log.calls().empty());
    // The lookup makes a std::string of the name, so a row without a function could not be used
    // here; all rows of the two builders name one.
    bool without = kWithoutVm.count(k.function) != 0;
    EXPECT_EQ(calls.log.calls()[0].withVm, !without);
    if (without) seenWithout.insert(k.function);
  }
  // Names enter seenWithout only if they are in kWithoutVm, so the sets can differ in one way: a
  // listed name without a row, whether misspelt or outdated.
  EXPECT_EQ(seenWithout, kWithoutVm) << "every function without a VM has its body among the cases";
}

TEST_F(KitAndNavigation, EachDistanceReturnsTheEnginesFloatWidenedExactly) {
  // 16777217 is 2^24 + 1, which a float32 cannot hold, so the literal is already 16777216. A third
  // of that rounds to 5592405.5, at a spacing of 0.5, with the lowest mantissa bit set. A result
  // that lost even that one bit would differ.
  const float distance = 16777217.0f / 3.0f;  // a float32 with every mantissa bit in use
  for (int32_t method : {meth::NavAgent_Distance, meth::NavAgent3D_Distance}) {
    bool agent3D = method == meth::NavAgent3D_Distance;
    SCOPED_TRACE(agent3D ? "NavAgent3D" : "NavAgent");
    calls.log.Reset(true);
    calls.log.ProgramResult(agent3D ? "NavAgent3D_Distance" : "NavAgent_Distance", CallArg(distance));
    // The points lie 5 apart, while the engine's answer is 5592405.5. A body that worked out the
    // distance itself would therefore be caught.
    brennik::Vec3 from{0, 0, 0}, to{3, 4, 0};
    Value args[3] = {Value::Object(New(agent3D ? ty::NavAgent3D : ty::NavAgent)), Value::Vector(&from.x, 3),
                     Value::Vector(&to.x, 3)};
    Value result;
    rt::MethodTable[method]->invoker(host.vm(), args, 3, &result);
    // Widening a float32 to a double is exact, so plain equality holds and no tolerance is needed.
    EXPECT_EQ(result.AsDouble(), static_cast<double>(distance));
    ASSERT_EQ(calls.log.calls().size(), 1u);
    EXPECT_EQ(calls.log.calls()[0].withVm, agent3D) << "only the 3D agent's Distance takes the VM";
  }
}

// The engine finds a NavAgent3D's per-frame Update in its base class.
TEST_F(KitAndNavigation, ANavAgent3DUpdatesThroughTheBaseBody) {
  // The agent sits on a game object in a scene, so the hook is reached through the engine's own
  // frame, with no direct call to a body in this test.
  brennik::GameObject& holder = host.engine->sceneManager().CreateScene("Test").AddGameObject();
  bk::ObjectHeader* agent = New(ty::NavAgent3D);
  // The mask asks for the per-frame update. OnEnable is still expected below, so it does not
  // depend on being asked for here.
  host.engine->AttachScript(holder, agent, brennik::kHookMaskUpdate);
  // Emptied after attaching, so what is counted below was logged during RunFrame, the OnEnable
  // included.
  calls.log.Reset(true);
  // The step is the double 0.1; the hook must see 0.1f, so the same narrowing applies here as
  // through an invoker.
  host.engine->RunFrame(0.1);
  auto updates = calls.log.CallsOf("NavAgent_Update");
  ASSERT_EQ(updates.size(), 1u);
  // The function is the base's, but the receiver is the NavAgent3D object itself.
  EXPECT_EQ(updates[0].args, (std::vector<CallArg>{api::Self{agent}, 0.1f}));
  EXPECT_EQ(calls.log.CallsOf("NavAgent3D_OnEnable").size(), 1u) << "its own OnEnable, not the base's";
  // An override replaces the base's body and does not also run it.
  EXPECT_TRUE(calls.log.CallsOf("NavAgent_OnEnable").empty());
}

// The connectable-method invokers set a character controller's move
// direction through the base's body, whatever the controller's class.
TEST_F(KitAndNavigation, EveryCharacterControllerSetsItsMoveDirectionThroughTheBaseBody) {
  const brennik::Vec2 direction{-0.75f, 0.5f};
  // The base class itself is not in the list, since KitCases has a row for it.
  for (int32_t type : {ty::FreeTopDownCharacterController, ty::GridSnappedTopDownCharacterController,
                       ty::Platformer2DCharacterController, ty::TwinStickCharacterController}) {
    SCOPED_TRACE(rt::TypeTable[type]->fullName);
    calls.log.Reset(true);
    // static_cast checks nothing at run time. It holds here because the listed types derive from
    // CharacterController2D, and a type added to the list must do so too.
    auto* controller = static_cast<scr::CharacterController2D*>(New(type));
    // Calls the typed body, not the invoker, as a native caller would: the Vec2 goes in as it is,
    // without tagging or conversion.
    bodies::CharacterController2D_set_DesiredMoveDirection(host.vm(), controller, direction);
    ASSERT_EQ(calls.log.calls().size(), 1u);
    EXPECT_EQ(calls.log.calls()[0].function, "CharacterController2D_set_DesiredMoveDirection");
    EXPECT_EQ(calls.log.calls()[0].args, (std::vector<CallArg>{api::Self{controller}, direction}));
  }
}

// Runs the static constructor of NavPathResult with two answers from the engine and looks at the
// static slot, not at the returned Value, since a static constructor hands its outcome on through
// statics.
TEST_F(KitAndNavigation, TheEmptyPathResultIsTheEnginesObjectOrNull) {
  bk::ObjectHeader* empty = New(ty::NavPathResult);
  struct Case {
    const char* why;
    Value engine;
    bk::ObjectHeader* stored;
  } cases[] = {
      {"an object is stored", Value::Object(empty), empty},
      {"a number leaves the static null", Value::Int64(1), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The slot starts out with an unrelated object. A body that skipped the store for a number
    // would leave that object behind and fail the second case, where a slot that began as null
    // would hide it.
    rt::StaticSlot<st::NavPathResult_Empty>() = New(ty::Behaviour);
    calls.log.ProgramResult("NavPathResult_Empty", CallArg(c.engine));
    Value result;
    // A static constructor has no receiver and no parameters, so a null array with a count of 0 is
    // enough.
    rt::MethodTable[meth::NavPathResult_cctor]->invoker(host.vm(), nullptr, 0, &result);
    // Compared by address: the slot must hold the engine's very object, not a copy or another
    // NavPathResult.
    EXPECT_EQ(rt::StaticSlot<st::NavPathResult_Empty>(), c.stored);
  }
}

}  // namespace
}  // namespace orv
