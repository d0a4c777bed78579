// The float value types, their collision record and the library classes:
// the typed equality computed without the engine, the static constructors
// that store what the engine hands out, and the forwarding members.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "assembly/ids.hpp"
#include "assembly/layouts.hpp"
#include "assembly/statics.hpp"
#include "bindings/body_cases.hpp"
#include "bindings/value_types.hpp"
#include "runtime/statics.hpp"

namespace orv {

namespace bk = brennik::bkscript;
namespace api = brennik::bkscript::api;
using api::CallArg;
using api::EngineCall;
using bk::Value;

namespace test {

// Builds the call table for the float value types and the library classes, with the columns used
// for the reflection methods: description, method, arguments, engine function, its expected
// arguments, its answer, the script's result and later engine calls. Typed equality rows name no
// engine function, while the object equality, hash and text rows expect the receiver's value
// copied into the engine's arguments.
std::vector<BodyCase> ValueTypeAndLibraryCases(CaseWorld& w) {
  bk::BkVm& vm = w.host.vm();
  bk::ObjectHeader* other = w.New(ty::Behaviour);
  Value obj = Value::Object(other);

  brennik::Vec2 v2{1.5f, -2.25f};
  brennik::Vec3 v3{1, 2, 3};
  // Differs from v3 in the last component alone, so a comparison that stopped after two components
  // would wrongly report them equal.
  brennik::Vec3 v3Other{1, 2, 4};
  brennik::Quat q{0.5f, -0.5f, 0.25f, 1};
  brennik::Color c{0.1f, 0.2f, 0.3f, 0.4f};
  brennik::Aabb box{-1, -2, -3, 4, 5, 6};
  brennik::Mat4 m;
  // Gives sixteen different values, from -3 at index 0 through 0 at index 2 to 19.5 at index 15.
  // All are exact in a float, and a row or column exchanged on the way to the engine would show.
  for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(i) * 1.5f - 3;
  api::CollisionInfo hit;
  // Three fields of the record get nonzero values, so an engine argument that was zeroed or copied
  // in part would not match hit.
  hit.other = kTopBit;
  hit.normal[2] = -1;
  hit.flags = 9;

  // Receivers in each form the address of a value can take.
  Value v2Self = Value::Vector(&v2.x, 2);                                      // an inline vector
  Value v3Self = Value::Object(vm.NewBox(Value::Vector(&v3.x, 3), ty::Vec3));  // a box holding one
  Value qSelf = Value::Vector(&q.x, 4);
  Value cSelf = Value::Vector(&c.r, 4);
  Value boxSelf = Value::Object(w.Holding(ty::Aabb, box));  // a struct object
  Value mSelf = Value::Object(w.Holding(ty::Mat4, m));
  Value hitSelf = Value::Object(w.Holding(ty::CollisionInfo, hit));

  auto inst = [&](int32_t type) { return w.New(type); };
  // Each constructor row has an instance of its own type, so the api::Self it expects identifies
  // exactly the object passed in that row.
  bk::ObjectHeader* bindingSet = inst(ty::InputActions_BindingSet);
  bk::ObjectHeader* actionBinding = inst(ty::InputActions_ActionBinding);
  bk::ObjectHeader* richBinding = inst(ty::InputActions_RichBinding);
  bk::ObjectHeader* axisBinding = inst(ty::InputActions_AxisBinding);
  bk::ObjectHeader* health = inst(ty::Health);
  bk::ObjectHeader* cooldown = inst(ty::Cooldown);
  bk::ObjectHeader* machine = inst(ty::StateMachine_Behaviour);
  bk::ObjectHeader* tweener = inst(ty::Tweener);
  bk::ObjectHeader* item = inst(ty::TreeItem);
  bk::ObjectHeader* stack = inst(ty::PostProcessStack);

  // Turns a list of names into engine calls without arguments, for the last column of a row. The
  // first getter of a static constructor stands in the function column, so Localization lists
  // eighteen here for its nineteen calls and InputActions four for its five.
  auto getters = [](std::initializer_list<const char*> names) {
    std::vector<EngineCall> calls;
    for (const char* n : names) calls.push_back({n, {}});
    return calls;
  };

  // A row reads like this: Vec2's hash passes v2Self, the engine must receive the floats of v2, it
  // answers -9, and the script must get Int32(-9). Where the answer is left empty, as for Vec3
  // against null, the script gets 0. Health is given the double 0.1 and the integer 3, and both
  // must arrive as floats, 0.1f and 3.0f.
  return {
      // typed equality: computed here, no engine call
      {"Vec2 equals itself, no engine call", meth::Vec2_Equals, {v2Self, Value::Vector(&v2.x, 2)}, nullptr, {}, {},
       Value::Int32(1)},
      {"Vec3 (1,2,3) against (1,2,4)", meth::Vec3_Equals, {v3Self, Value::Vector(&v3Other.x, 3)}, nullptr,
       {}, {}, Value::Int32(0)},
      {"Quat equals itself", meth::Quat_Equals, {qSelf, qSelf}, nullptr, {}, {}, Value::Int32(1)},
      {"Color against a box holding the same colour", meth::Color_Equals,
       {cSelf, Value::Object(vm.NewBox(cSelf, ty::Color))}, nullptr, {}, {}, Value::Int32(1)},
      {"Aabb against an equal struct object", meth::Aabb_Equals, {boxSelf, Value::Object(w.Holding(ty::Aabb, box))},
       nullptr, {}, {}, Value::Int32(1)},
      {"Mat4 against the zero matrix it is not", meth::Mat4_Equals, {mSelf, Value::Null()}, nullptr, {}, {},
       Value::Int32(0)},
      // the members the engine answers: the value copied, the object wrapped
      {"Vec2 Equals(object)", meth::Vec2_EqualsObj, {v2Self, obj}, "Vec2_EqualsObj", {v2, obj}, CallArg(true),
       Value::Int32(1)},
      {"Vec2 hash", meth::Vec2_GetHashCode, {v2Self}, "Vec2_GetHashCode", {v2}, CallArg(int32_t{-9}), Value::Int32(-9)},
      {"Vec2 text", meth::Vec2_ToString, {v2Self}, "Vec2_ToString", {v2}, CallArg(obj), obj},
      {"Vec3 Equals(null)", meth::Vec3_EqualsObj, {v3Self, Value::Null()}, "Vec3_EqualsObj", {v3, Value::Null()}, {},
       Value::Int32(0)},
      {"Vec3 hash", meth::Vec3_GetHashCode, {v3Self}, "Vec3_GetHashCode", {v3}, CallArg(int32_t{5}), Value::Int32(5)},
      {"Vec3 text that is no object gives null", meth::Vec3_ToString, {v3Self}, "Vec3_ToString", {v3},
       CallArg(kNotObject), Value::Null()},
      {"Quat Equals(object)", meth::Quat_EqualsObj, {qSelf, obj}, "Quat_EqualsObj", {q, obj}, CallArg(false),
       Value::Int32(0)},
      {"Quat hash", meth::Quat_GetHashCode, {qSelf}, "Quat_GetHashCode", {q}, CallArg(int32_t{1}), Value::Int32(1)},
      {"Quat text", meth::Quat_ToString, {qSelf}, "Quat_ToString", {q}, CallArg(obj), obj},
      {"Color Equals(object)", meth::Color_EqualsObj, {cSelf, obj}, "Color_EqualsObj", {c, obj}, CallArg(true),
       Value::Int32(1)},
      {"Color hash", meth::Color_GetHashCode, {cSelf}, "Color_GetHashCode", {c}, CallArg(int32_t{2}), Value::Int32(2)},
      {"Color text", meth::Color_ToString, {cSelf}, "Color_ToString", {c}, CallArg(obj), obj},
      {"Color's static constructor takes the VM only", meth::Color_cctor, {}, "Color_cctor", {}, {}, {}},
      {"Aabb Equals(object)", meth::Aabb_EqualsObj, {boxSelf, obj}, "Aabb_EqualsObj", {box, obj}, CallArg(true),
       Value::Int32(1)},
      {"Aabb hash", meth::Aabb_GetHashCode, {boxSelf}, "Aabb_GetHashCode", {box}, CallArg(int32_t{3}), Value::Int32(3)},
      {"Aabb text", meth::Aabb_ToString, {boxSelf}, "Aabb_ToString", {box}, CallArg(obj), obj},
      {"Mat4 Equals(object), all sixteen floats", meth::Mat4_EqualsObj, {mSelf, obj}, "Mat4_EqualsObj", {m, obj},
       CallArg(true), Value::Int32(1)},
      {"Mat4 hash", meth::Mat4_GetHashCode, {mSelf}, "Mat4_GetHashCode", {m}, CallArg(int32_t{4}), Value::Int32(4)},
      {"Mat4 text", meth::Mat4_ToString, {mSelf}, "Mat4_ToString", {m}, CallArg(obj), obj},
      {"a collision record's text: the record as it came", meth::CollisionInfo_ToString, {hitSelf},
       "CollisionInfo_ToString", {hit}, CallArg(obj), obj},
      // library classes
      {"Input's static constructor", meth::Input_cctor, {}, "Input_cctor", {}, {}, {}},
      {"InputActions' static constructor asks each getter once, in order", meth::InputActions_cctor, {},
       "InputActions_LegacyKeyNames", {}, {}, {},
       getters({"InputActions_Options", "InputActions_bindings", "InputActions_actionIds", "InputActions_axisIds"})},
      {"a binding set", meth::InputActions_BindingSet_ctor, {Value::Object(bindingSet)}, "InputActions_BindingSet_ctor",
       {api::Self{bindingSet}}, {}, {}},
      {"an action binding", meth::InputActions_ActionBinding_ctor, {Value::Object(actionBinding)},
       "InputActions_ActionBinding_ctor", {api::Self{actionBinding}}, {}, {}},
      {"a rich binding", meth::InputActions_RichBinding_ctor, {Value::Object(richBinding)},
       "InputActions_RichBinding_ctor", {api::Self{richBinding}}, {}, {}},
      {"an axis binding", meth::InputActions_AxisBinding_ctor, {Value::Object(axisBinding)},
       "InputActions_AxisBinding_ctor", {api::Self{axisBinding}}, {}, {}},
      {"Localization's static constructor asks its nineteen getters in field order", meth::Localization_cctor, {},
       "Localization_Tables", {}, {}, {},
       getters({"Localization_locale", "Localization_fallbackLocale", "Localization_pseudolocalizationEnabled",
                "Localization_LocaleChanged", "Localization_PseudolocalizationExpansionRatio",
                "Localization_PseudolocalizationPrefix", "Localization_PseudolocalizationSuffix",
                "Localization_AutoLoadPath", "Localization_autoLoadAttempted", "Localization_nativeTables",
                "Localization_nativeMissing", "Localization_nativeSynced", "Localization_KeyCount",
                "Localization_CommaDecimalDotGroupLanguages", "Localization_CommaDecimalSpaceGroupLanguages",
                "Localization_DotDecimalApostropheGroupLocales", "Localization_DotDecimalCommaGroupLocales",
                "Localization_CommaDecimalSpaceGroupLocales"})},
      {"Health narrows both floats", meth::Health_ctor, {Value::Object(health), Value::Float64(0.1), Value::Int32(3)},
       "Health_ctor", {api::Self{health}, 0.1f, 3.0f}, {}, {}},
      {"Cooldown's engine function takes no VM", meth::Cooldown_ctor, {Value::Object(cooldown)}, "Cooldown_ctor",
       {api::Self{cooldown}}, {}, {}},
      {"the state machine's type argument goes before the object", meth::StateMachine_Behaviour_ctor,
       {Value::Object(machine)}, "StateMachine_ctor",
       {api::TypeArg{rt::TypeTable[ty::Behaviour], ty::Behaviour}, api::Self{machine}}, {}, {}},
      {"Restart", meth::Tweener_Restart, {Value::Object(tweener)}, "Tweening_Tweener_Restart", {api::Self{tweener}}, {},
       {}},
      {"a tree item's handle bit for bit, its integer unchanged", meth::TreeItem_ctor,
       {Value::Object(item), Value::Int64(static_cast<int64_t>(kTopBit)), Value::Int32(-3)}, "TreeItem_ctor",
       {api::Self{item}, kTopBit, int32_t{-3}}, {}, {}},
      {"a post-processing stack's handle", meth::PostProcessStack_ctor,
       {Value::Object(stack), Value::Int64(static_cast<int64_t>(kTopBit))}, "PostProcessStack_ctor",
       {api::Self{stack}, kTopBit}, {}, {}},
  };
}

}  // namespace test

namespace {

// Gives the tests below a VM host and an engine call log through CaseWorld, plus a shortcut for
// calling a typed equality method.
class ValueTypes : public ::testing::Test, public test::CaseWorld {
 protected:
  // Calls the method's invoker directly instead of going through the VM's Invoke. The answer must
  // carry the Int32 tag, since a script bool travels as 0 or 1 in an Int32.
  int32_t Equals(int32_t method, Value self, Value other) {
    Value args[2] = {self, other};
    Value result;
    rt::MethodTable[method]->invoker(host.vm(), args, 2, &result);
    EXPECT_EQ(result.tag, bk::kTagInt32);
    return static_cast<int32_t>(result.payload);
  }
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Every float value type, with its operands built the way its invoker takes them.
struct FloatType {
  const char* name;
  // Method index of the typed equality, used to look up its invoker in the method table.
  int32_t equals;
  // Type index for making a struct object; the inline vector types do not need it to build their
  // operands.
  int32_t type;
  // Number of floats in the type. It fixes how much is copied into an operand and which index
  // counts as the last component.
  int count;
  bool vector;  // operands as inline vectors; else as struct objects
};
// The types with two to four floats travel as inline vectors. The box with six and the matrix with
// sixteen are passed as objects whose instance data holds the floats.
const FloatType kFloatTypes[] = {
    {"Vec2", meth::Vec2_Equals, ty::Vec2, 2, true},   {"Vec3", meth::Vec3_Equals, ty::Vec3, 3, true},
    {"Quat", meth::Quat_Equals, ty::Quat, 4, true},   {"Color", meth::Color_Equals, ty::Color, 4, true},
    {"Aabb", meth::Aabb_Equals, ty::Aabb, 6, false},  {"Mat4", meth::Mat4_Equals, ty::Mat4, 16, false},
};

TEST_F(ValueTypes, TypedEqualityFollowsIeeeForEveryFloatType) {
  struct Scenario {
    const char* why;
    // The value 99 stands for the type's last component, whose index depends on the type: 1 for
    // Vec2, 15 for Mat4. Checking both ends shows that the comparison covers the first and the
    // last float.
    int changed;  // the component of b that differs from a, or -1
    // Written into a and b at the changed position; they are unused when changed is -1. Two equal
    // NaNs must still compare unequal, and zeros of opposite sign must compare equal, so comparing
    // the bytes would give the wrong answer in both cases.
    float aValue, bValue;
    bool equal;
  } scenarios[] = {
      {"equal values", -1, 0, 0, true},
      {"-0 equals +0", 0, 0.0f, -0.0f, true},
      {"-0 equals +0 in the last component", 99, -0.0f, 0.0f, true},
      {"a NaN component is unequal even to itself", 0, kNaN, kNaN, false},
      {"a NaN in the last component", 99, kNaN, kNaN, false},
      {"the last component differs", 99, 1.0f, 2.0f, false},
  };
  for (const FloatType& t : kFloatTypes) {
    for (const Scenario& s : scenarios) {
      SCOPED_TRACE(std::string(t.name) + ": " + s.why);
      float a[16], b[16];
      // Both arrays start as 1 to 16, equal and without a zero or NaN, so that the one changed
      // position decides the result.
      for (int i = 0; i < 16; ++i) a[i] = b[i] = static_cast<float>(i + 1);
      if (s.changed >= 0) {
        // For Quat the marker 99 becomes index 3 and for Aabb index 5; 0 is used as it stands.
        int at = s.changed == 99 ? t.count - 1 : s.changed;
        a[at] = s.aValue;
        b[at] = s.bValue;
      }
      // Builds a fresh operand on each call. For the struct types a and b are therefore two
      // objects even when their floats agree, and equality cannot come from comparing references.
      auto operand = [&](const float* f) {
        if (t.vector) return Value::Vector(f, t.count);
        bk::ObjectHeader* o = New(t.type);
        std::memcpy(bk::InstanceData(o), f, sizeof(float) * static_cast<size_t>(t.count));
        return Value::Object(o);
      };
      EXPECT_EQ(Equals(t.equals, operand(a), operand(b)), s.equal ? 1 : 0);
      // The log is not reset between passes, so an engine call made by any earlier type or
      // scenario would fail this check as well.
      EXPECT_TRUE(calls.log.calls().empty()) << "the typed Equals asks the engine nothing";
    }
  }
}

// Checks the comparison helper itself: it returns the index of the first float that differs, and
// SameFloats turns a difference into 0.
TEST_F(ValueTypes, MatrixEqualityStopsAtTheFirstUnequalElement) {
  float a[16], b[16];
  for (int i = 0; i < 16; ++i) a[i] = b[i] = static_cast<float>(i);
  b[15] = 99;
  EXPECT_EQ(fwd::FirstUnequalComponent(a, b, 16), 15) << "the first fifteen compared equal";
  // Element 15 still differs, so an answer of 0 shows that the search runs from the front and
  // reports the first difference, not the last.
  b[0] = 99;
  EXPECT_EQ(fwd::FirstUnequalComponent(a, b, 16), 0) << "the first difference ends the comparison";
  brennik::Mat4 x, y;
  // The same arrays are now viewed as matrices, differing at elements 0 and 15.
  std::memcpy(x.m, a, sizeof a);
  std::memcpy(y.m, b, sizeof b);
  EXPECT_EQ(fwd::SameFloats(x, y), 0);
}

// Through the VM's own call: a second argument that is no vector and no
// box of one counts as (0, 0).
TEST_F(ValueTypes, Vec2ThroughTheVmComparesABadSecondArgumentAsZero) {
  bk::BkVm& vm = host.vm();
  const brennik::Vec2 zero{};
  // The rows with (0, 1) are the counterweight to those with (0, 0): without them an equality that
  // accepted every bad argument would pass. The string "1,1" must not be read as a vector, or it
  // would differ from (0, 0).
  struct Case {
    const char* why;
    brennik::Vec2 self;
    Value other;
    int32_t equal;
  } cases[] = {
      {"(0,0) against an int", {0, 0}, Value::Int32(5), 1},
      {"(0,1) against an int", {0, 1}, Value::Int32(5), 0},
      {"(0,0) against null", {0, 0}, Value::Null(), 1},
      {"(0,0) against a string", {0, 0}, Value::Object(vm.NewStringUtf8("1,1")), 1},
      {"(0,1) against a box of an int", {0, 1}, Value::Object(vm.NewBox(Value::Int32(1), 0)), 0},
      {"-0 against a box of (0,0)", {-0.0f, 0}, Value::Object(vm.NewBox(Value::Vector(&zero.x, 2), ty::Vec2)), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Value args[2] = {Value::Vector(&c.self.x, 2), c.other};
    // Goes through Invoke, the path a script call takes, so the handling of an unsuitable second
    // argument is tested together with the VM's own call.
    Value r = vm.Invoke(rt::MethodTable[meth::Vec2_Equals], args, 2);
    EXPECT_EQ(r.tag, bk::kTagInt32);
    // The whole 64-bit payload is compared, so bits left over above the Int32 would be noticed.
    EXPECT_EQ(r.payload, static_cast<uint64_t>(c.equal));
  }
}

// The VM hands a value type's member the address of its value; with no
// value to be found its invoker raises, before the body runs.
TEST_F(ValueTypes, AMemberCalledWithoutAValueRaisesTheNullReference) {
  // Three ways of having no value: null, a number, and a typed pointer to a Vec2 that points
  // nowhere. The second argument is null in each pass and is not what raises, as Vec3's object
  // equality with null is an ordinary call.
  for (Value missing : {Value::Null(), Value::Int32(3), Value::Pointer(nullptr, bk::pointee::kVec2)}) {
    SCOPED_TRACE(static_cast<int>(missing.tag));
    Value args[2] = {missing, Value::Null()};
    // Caught by hand because the type name of the thrown script exception is checked, beyond the
    // mere fact that something was thrown.
    try {
      host.vm().Invoke(rt::MethodTable[meth::Vec2_EqualsObj], args, 2);
      // Reached only if Invoke returns normally; it records the failure and lets the remaining
      // forms run.
      ADD_FAILURE() << "no exception";
    } catch (const bk::BkThrow& thrown) {
      EXPECT_EQ(host.vm().ExceptionTypeName(thrown.exception), "System.NullReferenceException");
    }
    // An empty log shows that the engine's equality was never asked.
    EXPECT_TRUE(calls.log.calls().empty());
    // Unwinding must also take the call's frame off the VM. A frame left behind would still be
    // current when the next form is tried.
    EXPECT_EQ(host.vm().currentFrame, nullptr);
  }
}

TEST_F(ValueTypes, LocalizationStoresNullForANonObjectAndOneForATrueBool) {
  bk::ObjectHeader* table = New(ty::Behaviour);
  rt::StaticSlot<st::Localization_Tables>() = table;  // a stale value the constructor must replace
  // A number where an object is expected must be stored as null, overwriting the stale reference
  // set above.
  calls.log.ProgramResult("Localization_Tables", CallArg(Value::Int32(7)));
  calls.log.ProgramResult("Localization_locale", CallArg(Value::Object(table)));
  // The bool answer true must be stored as the integer 1. autoLoadAttempted gets no programmed
  // answer and must end up as 0.
  calls.log.ProgramResult("Localization_pseudolocalizationEnabled", CallArg(true));
  calls.log.ProgramResult("Localization_PseudolocalizationExpansionRatio", CallArg(1.25f));
  calls.log.ProgramResult("Localization_KeyCount", CallArg(int32_t{-4}));
  // This is the last of the nineteen getters, so finding its answer in its own static shows that
  // the constructor ran through to the end.
  calls.log.ProgramResult("Localization_CommaDecimalSpaceGroupLocales", CallArg(Value::Object(table)));
  Value result;
  rt::MethodTable[meth::Localization_cctor]->invoker(host.vm(), nullptr, 0, &result);
  EXPECT_EQ(rt::StaticSlot<st::Localization_Tables>(), nullptr);
  EXPECT_EQ(rt::StaticSlot<st::Localization_locale>(), table);
  EXPECT_EQ(rt::StaticSlot<st::Localization_pseudolocalizationEnabled>(), 1);
  EXPECT_EQ(rt::StaticSlot<st::Localization_autoLoadAttempted>(), 0);
  EXPECT_EQ(rt::StaticSlot<st::Localization_PseudolocalizationExpansionRatio>(), 1.25f);
  // The number is stored as it came, negative sign included.
  EXPECT_EQ(rt::StaticSlot<st::Localization_KeyCount>(), -4);
  EXPECT_EQ(rt::StaticSlot<st::Localization_CommaDecimalSpaceGroupLocales>(), table)
      << "the five statics without an accessor are filled too";
}

// The first and the last getter answer with two different objects, so a shift by one slot or an
// exchange would be seen. Of the three between them, one answers with a number and two have no
// programmed answer, and all three must store null.
TEST_F(ValueTypes, InputActionsStoresEachGetterIntoItsOwnStatic) {
  bk::ObjectHeader* names = New(ty::Behaviour);
  bk::ObjectHeader* axes = New(ty::Behaviour);
  calls.log.ProgramResult("InputActions_LegacyKeyNames", CallArg(Value::Object(names)));
  calls.log.ProgramResult("InputActions_bindings", CallArg(Value::Int64(3)));
  calls.log.ProgramResult("InputActions_axisIds", CallArg(Value::Object(axes)));
  Value result;
  rt::MethodTable[meth::InputActions_cctor]->invoker(host.vm(), nullptr, 0, &result);
  EXPECT_EQ(rt::StaticSlot<st::InputActions_LegacyKeyNames>(), names);
  EXPECT_EQ(rt::StaticSlot<st::InputActions_Options>(), nullptr);
  EXPECT_EQ(rt::StaticSlot<st::InputActions_bindings>(), nullptr) << "a number is no object";
  EXPECT_EQ(rt::StaticSlot<st::InputActions_actionIds>(), nullptr);
  EXPECT_EQ(rt::StaticSlot<st::InputActions_axisIds>(), axes);
}

}  // namespace
}  // namespace orv
