// The networking bodies: the replicated variables' type arguments, the
// networked components, the grace value's struct assignment, and the
// engine's in-memory message writer and reader.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "assembly/ids.hpp"
#include "assembly/layouts.hpp"
#include "assembly/statics.hpp"
#include "bindings/body_cases.hpp"
#include "runtime/statics.hpp"

namespace orv {

namespace bk = brennik::bkscript;
namespace api = brennik::bkscript::api;
using api::CallArg;
using bk::Value;

namespace test {

// Builds a table in which each row pairs a script method and its arguments with the engine call
// its body should make: the call's name, its expected arguments, the result the engine is set to
// give and the value the script should get back. Rows for the four variable instantiations come
// first, then the hand-written ones. The rows refer to objects made through w, so they are only
// meaningful while those objects exist.
std::vector<BodyCase> NetworkingCases(CaseWorld& w) {
  // One plain object serves as message, text result and exception argument, since these rows only
  // need the same object to arrive at the other side.
  bk::ObjectHeader* other = w.New(ty::Behaviour);
  Value obj = Value::Object(other);
  // A base-library type has no record, so the pointer is null and the external token alone
  // identifies it. A script type carries both its record and its index, and the two must name the
  // same type.
  const api::TypeArg stringArg{nullptr, ext::SystemString_Type};
  const api::TypeArg vec3Arg{rt::TypeTable[ty::Vec3], ty::Vec3};
  const api::TypeArg quatArg{rt::TypeTable[ty::Quat], ty::Quat};
  const api::TypeArg intArg{nullptr, ext::NetInt32_Type};

  std::vector<BodyCase> cases;
  struct Instantiation {
    int32_t type;
    api::TypeArg arg;
    int32_t first;  // the index of its first member; the six follow in order
  } instantiations[] = {
      {ty::NetworkVariable_String, stringArg, meth::NetworkVariable_String_get_FieldIndex},
      {ty::NetworkVariable_Vec3, vec3Arg, meth::NetworkVariable_Vec3_get_FieldIndex},
      {ty::NetworkVariable_Quat, quatArg, meth::NetworkVariable_Quat_get_FieldIndex},
      {ty::NetworkVariable_Int32, intArg, meth::NetworkVariable_Int32_get_FieldIndex},
  };
  // The rows reach a method by adding 0 to 5 to n.first, so they depend on the members keeping
  // this order in the method indices: FieldIndex, Reliable, IsDirty, ClearDirty, WriteValue,
  // ReadValue. Inserting or moving a member would pair a row with the wrong engine call.
  for (const Instantiation& n : instantiations) {
    bk::ObjectHeader* v = w.New(n.type);
    Value self = Value::Object(v);
    api::Self s{v};
    // Every expected call starts with the type argument and then self, although the script passes
    // self alone. Booleans come back to the script as Int32 1 or 0, and the negative FieldIndex
    // would show a lost sign.
    std::vector<BodyCase> six = {
        {"FieldIndex comes back unchanged", n.first, {self}, "NetworkVariable_get_FieldIndex", {n.arg, s},
         CallArg(int32_t{-2}), Value::Int32(-2)},
        {"Reliable", n.first + 1, {self}, "NetworkVariable_get_Reliable", {n.arg, s}, CallArg(true), Value::Int32(1)},
        {"IsDirty", n.first + 2, {self}, "NetworkVariable_get_IsDirty", {n.arg, s}, CallArg(false), Value::Int32(0)},
        {"ClearDirty", n.first + 3, {self}, "NetworkVariable_ClearDirty", {n.arg, s}, {}, {}},
        {"WriteValue wraps the message", n.first + 4, {self, obj}, "NetworkVariable_WriteValue", {n.arg, s, obj}, {}, {}},
        {"ReadValue of null passes tag 0", n.first + 5, {self, Value::Null()}, "NetworkVariable_ReadValue",
         {n.arg, s, Value::Null()}, {}, {}},
    };
    cases.insert(cases.end(), six.begin(), six.end());
  }

  bk::ObjectHeader* transform = w.New(ty::NetworkTransform);
  bk::ObjectHeader* mover = w.New(ty::NetworkPathMover);
  bk::ObjectHeader* identity = w.New(ty::NetworkIdentity);
  bk::ObjectHeader* reader = w.New(ty::NetMessageReader);
  bk::ObjectHeader* writer = w.New(ty::NetMessageWriter);
  bk::ObjectHeader* malformed = w.New(ty::MalformedMessageException);
  Value t = Value::Object(transform), m = Value::Object(mover);
  // The same two objects again, in the form the engine call receives as self; t and m are the form
  // the script passes.
  api::Self ts{transform}, ms{mover};
  // Value::Vector is given the address of x and a count, so the three or four floats must lie next
  // to each other in the struct.
  brennik::Vec3 position{1.5f, -2, 3};
  brennik::Quat rotation{0, 0.5f, 0, 1};
  scr::NetworkStats stats{};
  // Both the highest and the lowest bit are set, so a trip through a signed or floating-point
  // number would show: a double has 53 significant bits and would drop the final 1.
  stats.BytesSent = 0x8000000000000001ull;
  stats.PacketsReceived = -4;
  stats.PacketLoss = 0.25f;
  api::NetworkStatsMirror mirror;
  // The expected mirror is made from the raw bytes of the script struct, so the two layouts must
  // agree field for field and the mirror must not be the larger one.
  std::memcpy(static_cast<void*>(&mirror), &stats, sizeof mirror);
  Value statsSelf = Value::Object(w.Holding(ty::NetworkStats, stats));

  // Steps arrive as doubles and are expected as floats, so 0.1 must equal 0.1f after narrowing.
  // The two ToString rows make the same call and differ only in the engine's answer: an object is
  // handed back as it is, while kNotObject becomes null.
  std::vector<BodyCase> rest = {
      {"NetworkTransform's static constructor", meth::NetworkTransform_cctor, {}, "NetworkTransform_cctor", {}, {}, {}},
      {"NetworkTransform's constructor", meth::NetworkTransform_ctor, {t}, "NetworkTransform_ctor", {ts}, {}, {}},
      {"Start", meth::NetworkTransform_Start, {t}, "NetworkTransform_Start", {ts}, {}, {}},
      {"OnDestroy", meth::NetworkTransform_OnDestroy, {t}, "NetworkTransform_OnDestroy", {ts}, {}, {}},
      {"Update narrows its step", meth::NetworkTransform_Update, {t, Value::Float64(0.1)}, "NetworkTransform_Update",
       {ts, 0.1f}, {}, {}},
      {"FixedUpdate", meth::NetworkTransform_FixedUpdate, {t, Value::Float64(0.02)}, "NetworkTransform_FixedUpdate",
       {ts, 0.02f}, {}, {}},
      {"the identity is wrapped", meth::NetworkTransform_RegisterRpcHandlers, {t, Value::Object(identity)},
       "NetworkTransform_RegisterRpcHandlers", {ts, Value::Object(identity)}, {}, {}},
      {"a teleport count passes unchanged", meth::NetworkTransform_OnTeleportCountChanged, {t, Value::Int32(-1)},
       "NetworkTransform_OnTeleportCountChanged", {ts, int32_t{-1}}, {}, {}},
      {"a position is copied", meth::NetworkTransform_OnPositionChanged, {t, Value::Vector(&position.x, 3)},
       "NetworkTransform_OnPositionChanged", {ts, position}, {}, {}},
      {"a rotation is copied", meth::NetworkTransform_OnRotationChanged, {t, Value::Vector(&rotation.x, 4)},
       "NetworkTransform_OnRotationChanged", {ts, rotation}, {}, {}},
      {"the path mover's constructor", meth::NetworkPathMover_ctor, {m}, "NetworkPathMover_ctor", {ms}, {}, {}},
      {"its Start", meth::NetworkPathMover_Start, {m}, "NetworkPathMover_Start", {ms}, {}, {}},
      {"its Update", meth::NetworkPathMover_Update, {m, Value::Float64(0.5)}, "NetworkPathMover_Update", {ms, 0.5f}, {},
       {}},
      {"Apply(null) passes tag 0", meth::NetworkPathMover_Apply, {m, Value::Null()}, "NetworkPathMover_Apply",
       {ms, Value::Null()}, {}, {}},
      {"the identity's constructor", meth::NetworkIdentity_ctor, {Value::Object(identity)}, "NetworkIdentity_ctor",
       {api::Self{identity}}, {}, {}},
      {"the manager's static constructor", meth::NetworkManager_cctor, {}, "NetworkManager_cctor", {}, {}, {}},
      {"the grace initialiser asks the engine once", meth::NetworkManager_RecentDespawns_cctor, {},
       "NetworkManager_RecentDespawns_Grace", {}, {}, {}},
      {"the stats are copied field for field into the mirror", meth::NetworkStats_ToString, {statsSelf},
       "NetworkStats_ToString", {CallArg::Opaque(mirror)}, CallArg(obj), obj},
      {"stats text that is no object gives null", meth::NetworkStats_ToString, {statsSelf}, "NetworkStats_ToString",
       {CallArg::Opaque(mirror)}, CallArg(kNotObject), Value::Null()},
      {"the reader's static constructor", meth::NetMessageReader_cctor, {}, "NetMessageReader_cctor", {}, {}, {}},
      {"a reader of a message from a start", meth::NetMessageReader_ctor,
       {Value::Object(reader), Value::Object(writer), Value::Int32(4)}, "NetMessageReader_ctor",
       {api::Self{reader}, Value::Object(writer), int32_t{4}}, {}, {}},
      {"a writer", meth::NetMessageWriter_ctor, {Value::Object(writer)}, "NetMessageWriter_ctor", {api::Self{writer}}, {},
       {}},
      {"the exception wraps its message", meth::MalformedMessageException_ctor, {Value::Object(malformed), obj},
       "MalformedMessageException_ctor", {api::Self{malformed}, obj}, {}, {}},
  };
  cases.insert(cases.end(), rest.begin(), rest.end());
  return cases;
}

}  // namespace test

namespace {

class Networking : public ::testing::Test, public test::CaseWorld {
 protected:
  // Runs a body through its method table entry, as a script call would, and drops the result; the
  // tests look at the call log, a static or the message bytes instead. Taking args by value gives
  // the invoker an array of its own.
  void Call(int32_t method, std::vector<Value> args) {
    Value result;
    rt::MethodTable[method]->invoker(host.vm(), args.data(), static_cast<int32_t>(args.size()), &result);
  }
};

// Calls WriteValue on each instantiation with a null message and inspects only the first logged
// argument, the type argument.
TEST_F(Networking, TypeArgumentsNameBaseLibraryTypesByExternalTokenAndScriptTypesByRecord) {
  struct Case {
    const char* why;
    int32_t type;
    int32_t method;
    bool baseLibrary;
  } cases[] = {
      {"string: no record, the token has bit 30", ty::NetworkVariable_String, meth::NetworkVariable_String_WriteValue, true},
      {"Vec3: its record and its index", ty::NetworkVariable_Vec3, meth::NetworkVariable_Vec3_WriteValue, false},
      {"a further script type", ty::NetworkVariable_Quat, meth::NetworkVariable_Quat_WriteValue, false},
      {"a further base-library type", ty::NetworkVariable_Int32, meth::NetworkVariable_Int32_WriteValue, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Clears the calls of the previous case, without which the count of exactly one below would
    // fail from the second case on.
    calls.log.Reset(true);
    Call(c.method, {Value::Object(New(c.type)), Value::Null()});
    ASSERT_EQ(calls.log.calls().size(), 1u);
    auto arg = calls.log.calls()[0].args.at(0).As<api::TypeArg>();
    EXPECT_EQ(arg.type == nullptr, c.baseLibrary);
    // 0x40000000 is bit 30, which tells an external token from a plain index into the script
    // types.
    EXPECT_EQ((arg.token & 0x40000000) != 0, c.baseLibrary);
    if (c.baseLibrary) {
      // Looking the token up must lead to an entry that carries the same token, so the bit is not
      // merely set but resolves.
      bk::RtExternal* x = host.vm().External(arg.token);
      ASSERT_NE(x, nullptr);
      EXPECT_EQ(x->token, arg.token);
    } else {
      EXPECT_EQ(arg.type, host.vm().Type(arg.token));
    }
  }
}

// Tells an in-place update from a replacement by two signs: which object the static holds
// afterwards, and that object's first float. Held with 2 means the contents were copied into the
// old object; fresh with 2 means the reference was swapped.
TEST_F(Networking, TheGraceValueUpdatesAnEqualShapedStructInPlaceAndIsReplacedOtherwise) {
  Value& grace = rt::StaticSlot<st::NetworkManager_RecentDespawns_Grace>();
  auto tuple = [&](float first) {
    bk::ObjectHeader* o = New(ty::Aabb);  // an inline struct
    static_cast<float*>(bk::InstanceData(o))[0] = first;
    return o;
  };
  bk::ObjectHeader* held = tuple(1);
  bk::ObjectHeader* fresh = tuple(2);
  bk::ObjectHeader* plain = New(ty::Behaviour);
  struct Case {
    const char* why;
    Value before;
    Value engine;
    bk::ObjectHeader* heldAfter;  // the object the static holds afterwards
    float firstAfter;             // its first float
  } cases[] = {
      {"a zero static simply receives the value", Value::Null(), Value::Object(fresh), fresh, 2},
      {"an inline struct of the same kind is updated in place", Value::Object(held), Value::Object(fresh), held, 2},
      {"a plain object is replaced", Value::Object(plain), Value::Object(fresh), fresh, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The in-place case overwrites this float with 2, so it is set back to 1 to make sure a 2 seen
    // later was copied during that case.
    static_cast<float*>(bk::InstanceData(held))[0] = 1;
    grace = c.before;
    // The result has to be set before the call, because the initialiser asks the engine for it
    // while it runs.
    calls.log.ProgramResult("NetworkManager_RecentDespawns_Grace", CallArg(c.engine));
    Call(meth::NetworkManager_RecentDespawns_cctor, {});
    // The tag is asserted first because the next checks read the value as an object.
    ASSERT_EQ(grace.tag, bk::kTagObject);
    EXPECT_EQ(grace.AsObject(), c.heldAfter);
    EXPECT_EQ(static_cast<float*>(bk::InstanceData(grace.AsObject()))[0], c.firstAfter);
  }
  // A number from the engine replaces whatever the static held.
  grace = Value::Object(held);
  calls.log.ProgramResult("NetworkManager_RecentDespawns_Grace", CallArg(Value::Int32(5)));
  Call(meth::NetworkManager_RecentDespawns_cctor, {});
  EXPECT_EQ(grace.tag, bk::kTagInt32);
  EXPECT_EQ(grace.payload, 5u);
  // The slot is reached without going through the fixture, so null is put back to keep this test's
  // value from staying in it.
  grace = Value::Null();
}

// Writes through one object and reads back through another, in the same order and with the same
// widths, since each read starts where the last one stopped.
TEST_F(Networking, AMessageReadsBackWhatWasWrittenAndRefusesToReadPastItsEnd) {
  bk::BkVm& vm = host.vm();
  bk::ObjectHeader* writer = New(ty::NetMessageWriter);
  bk::ObjectHeader* reader = New(ty::NetMessageReader);
  Call(meth::NetMessageWriter_ctor, {Value::Object(writer)});
  api::NetMessageWriter_WriteUInt64(vm, api::Self{writer}, 0x8000000000000002ull);
  api::NetMessageWriter_WriteInt32(vm, api::Self{writer}, -7);
  api::NetMessageWriter_WriteInt32(vm, api::Self{writer}, 1);
  // 8 bytes for the UInt64 and 4 for each Int32 make 16.
  EXPECT_EQ(api::NetMessageBytes(writer).size(), 16u);

  Call(meth::NetMessageReader_ctor, {Value::Object(reader), Value::Object(writer), Value::Int32(0)});
  EXPECT_EQ(api::NetMessageReader_ReadUInt64(vm, api::Self{reader}), 0x8000000000000002ull);
  EXPECT_EQ(api::NetMessageReader_ReadInt32(vm, api::Self{reader}), -7);
  EXPECT_TRUE(api::NetMessageReader_ReadBool(vm, api::Self{reader})) << "the low byte of the 1";
  try {
    // The reads so far took 8 + 4 + 1 = 13 of the 16 bytes, and an Int32 needs 4, so this one must
    // throw.
    api::NetMessageReader_ReadInt32(vm, api::Self{reader});  // three bytes are left
    ADD_FAILURE() << "read past the end";
  } catch (const bk::BkThrow& thrown) {
    EXPECT_EQ(vm.ExceptionTypeName(thrown.exception), "Brennik.Networking.MalformedMessageException");
  }

  // A reader from a later start; a new writer at the same object starts empty.
  Call(meth::NetMessageReader_ctor, {Value::Object(reader), Value::Object(writer), Value::Int32(8)});
  // Start 8 skips the UInt64 and lands on the first Int32.
  EXPECT_EQ(api::NetMessageReader_ReadInt32(vm, api::Self{reader}), -7);
  Call(meth::NetMessageWriter_ctor, {Value::Object(writer)});
  EXPECT_TRUE(api::NetMessageBytes(writer).empty());
}

}  // namespace
}  // namespace orv
