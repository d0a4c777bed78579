// The reflection sets of the navigation agents, the network identity, path
// mover and transform, the projectile and the wave spawner, each class one
// row of the table below (their field lists, with every registered class's,
// are checked in registered_classes_test.cpp): the default texts against
// freshly constructed components, the captured
// keys in order with a round trip into a fresh instance, partial bags, the
// three engine-kept properties and the connectable methods.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "assembly/layouts.hpp"
#include "assembly/statics.hpp"
#include "brennik/bkscript/api.hpp"
#include "brennik/bkscript/array.hpp"
#include "brennik/bkscript/state_bag.hpp"
#include "brennik/bkscript/value_conversions.hpp"
#include "runtime/arrays.hpp"
#include "runtime/statics.hpp"
#include "runtime/tables.hpp"
#include "support/engine_host.hpp"
#include "support/raised.hpp"

namespace orv::test {
namespace {

namespace api = brennik::bkscript::api;
using bk::Value;

// Runs one set of checks over seven component classes through a table whose rows hold function
// pointers to each class's factory, field list constructor and reflection bodies, plus the editor
// fields and captured keys expected of it. Tests walk the rows or pick one by name, fill a
// component with telling values, and pass it through text, a state bag or a method call. Stored
// fields are compared as raw bytes and engine-held properties as formatted text. A shared call log
// shows which engine functions ran and in what order, so it is reset just before the step being
// measured.
const std::string kNullReference = "System.NullReferenceException: Object reference not set to an instance of an object.";
// A null array raises a different message from a null object, which lets the connectable method
// test tell a null arguments array from a null target.
const std::string kArrayNull = "System.NullReferenceException: array access on null";
const std::string kNone = "no exception";

// The texts the field lists bind together. Fields of one group share one
// default text; the groups named after a value must read as that value.
enum class Default { kTarget, kAgentFloatA, kAgentFloatC, kAgentFloatD, kZero, kOne, kFalse, kTrue, kFirstMember };

// One editor field as the class's field list is expected to declare it. Rows must stand in the
// order in which the list's constructor creates its entries, because the default text test pairs
// them by index.
struct EditorField {
  const char* name;
  int32_t kind;
  const char* declaredBy;
  // Names a group rather than the text itself: the real text is read from the field list at run
  // time and must agree within the group.
  Default text;
};

// How a captured key is boxed, and where its value lives.
enum class Box { kInt32, kUInt32, kDouble, kFloat, kBool, kVec3, kEnumName };
// A kObject value lies in the instance data and has a field record, so its bytes can be compared.
// A kProperty value is kept by the engine and has no such record, so it is reached through its
// getter and setter.
enum class Source { kObject, kProperty };

// One entry that a capture writes. Its place in the list matters as much as its name, since the
// capture and restore tests both check the order.
struct CapturedKey {
  const char* name;
  Box box;
  // Defaults to a stored field, so only the few properties need to state their source.
  Source source = Source::kObject;
};

using Make = bk::ObjectHeader* (*)(bk::BkVm&, scr::KitRegistryLambdaHolder*);
using SetText = int32_t (*)(bk::BkVm&, bk::ObjectHeader*, bk::StringObject*, bk::StringObject*);
using FormatText = bk::StringObject* (*)(bk::BkVm&, bk::ObjectHeader*, bk::StringObject*);
using StateMember = void (*)(bk::BkVm&, bk::ObjectHeader*, scr::StateBag*);
using Invoke = int32_t (*)(bk::BkVm&, bk::ObjectHeader*, bk::StringObject*, bk::ArrayObject*);

// One class under test. The members from make to restore are filled in sequence by
// ORV_KIT_MEMBERS, so changing their order here means changing the macro too.
struct KitClass {
  const char* name;
  int32_t type;
  Make make;
  // Creates the field list entries when called, which is how the tests get to see the default
  // texts passed to the engine.
  void (*fieldListCctor)(bk::BkVm&);
  bk::ObjectHeader* (*fieldList)();
  // Answers 1 when the name matched a field and was set, and 0 when it matched none.
  SetText set;
  // Answers null for a name that is not an editor field of this class, a case that differs from an
  // empty text.
  FormatText format;
  StateMember capture;
  StateMember restore;
  Invoke invoke;  // null: no connectable methods
  std::vector<EditorField> fields;
  // In the order a capture writes them, with inherited keys after the class's own.
  std::vector<CapturedKey> keys;
};

constexpr int32_t kInt = 0, kFloat = 4, kBool = 6, kEnum = 8, kVec3 = 10;

// Shared by both agent classes. AgentFloatA and AgentFloatB are put in one group because their
// defaults must read alike, while AgentFloatC and AgentFloatD each have a group of their own.
const std::vector<EditorField> kAgentFields = {
    {"TargetPosition", kVec3, "NavAgent", Default::kTarget},
    {"AgentFloatA", kFloat, "NavAgent", Default::kAgentFloatA},
    {"AgentFloatB", kFloat, "NavAgent", Default::kAgentFloatA},
    {"AgentFloatC", kFloat, "NavAgent", Default::kAgentFloatC},
    {"AgentFloatD", kFloat, "NavAgent", Default::kAgentFloatD},
    {"AgentBoolC", kBool, "NavAgent", Default::kFalse},
    {"AgentEnumA", kEnum, "NavAgent", Default::kFirstMember},
    {"AgentBoolD", kBool, "NavAgent", Default::kFalse},
};

// TargetPosition stands fourth because the property is restored between AgentBoolB and
// AgentFloatA. Moving it would break the test that stops a restore at the property's setter.
const std::vector<CapturedKey> kAgentKeys = {
    {"AgentVec3A", Box::kVec3},   {"AgentBoolA", Box::kBool},    {"AgentBoolB", Box::kBool},
    {"TargetPosition", Box::kVec3, Source::kProperty},           {"AgentFloatA", Box::kFloat},
    {"AgentFloatB", Box::kFloat}, {"AgentFloatC", Box::kFloat},  {"AgentFloatD", Box::kFloat},
    {"AgentBoolC", Box::kBool},   {"AgentEnumA", Box::kEnumName}, {"AgentBoolD", Box::kBool},
    {"AgentIntA", Box::kInt32},   {"AgentUIntA", Box::kUInt32},  {"AgentBoolE", Box::kBool},
    {"AgentBoolF", Box::kBool},   {"AgentBoolG", Box::kBool},    {"AgentDoubleA", Box::kDouble},
    {"AgentUIntB", Box::kUInt32}, {"AgentUIntC", Box::kUInt32},
};

// Puts the subclass's own entries in front of the inherited ones, the order in which the 3D agent
// lists and captures them. Its two keys followed by the agent's 19 make 21.
template <typename T>
std::vector<T> Join(std::vector<T> a, const std::vector<T>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Expands to seven initialisers: factory, field list constructor, field list reader, text setter,
// formatter, capture and restore. The invoke pointer is left out because some classes have no
// connectable methods and give null there.
#define ORV_KIT_MEMBERS(Class)                                                                              \
  &bodies::KitRegistryLambdaHolder_Create##Class, &bodies::Class##FieldList_cctor,                          \
      [] { return rt::StaticSlot<st::Class##FieldList_Fields>(); }, &bodies::Class##Reflection_SetFieldFromText, \
      &bodies::Class##Reflection_FormatField, &bodies::Class##Reflection_CaptureState,                      \
      &bodies::Class##Reflection_RestoreState

// Built on the first call and kept for the whole run, so the references that tests hold to its
// rows stay valid.
const std::vector<KitClass>& Classes() {
  static const std::vector<KitClass> classes = {
      {"NavAgent", ty::NavAgent, ORV_KIT_MEMBERS(NavAgent), &bodies::NavAgentReflection_InvokeConnectable, kAgentFields,
       kAgentKeys},
      {"NavAgent3D", ty::NavAgent3D, ORV_KIT_MEMBERS(NavAgent3D), &bodies::NavAgent3DReflection_InvokeConnectable,
       Join<EditorField>({{"Agent3DFloatA", kFloat, "NavAgent3D", Default::kZero},
                          {"Agent3DFloatB", kFloat, "NavAgent3D", Default::kOne}},
                         kAgentFields),
       Join<CapturedKey>({{"Agent3DFloatA", Box::kFloat}, {"Agent3DFloatB", Box::kFloat}}, kAgentKeys)},
      {"NetworkIdentity", ty::NetworkIdentity, ORV_KIT_MEMBERS(NetworkIdentity), nullptr, {},
       {{"IdentityBoolA", Box::kBool}, {"IdentityBoolB", Box::kBool}}},
      {"NetworkPathMover", ty::NetworkPathMover, ORV_KIT_MEMBERS(NetworkPathMover),
       &bodies::NetworkPathMoverReflection_InvokeConnectable,
       {{"FaceDirection", kBool, "NetworkPathMover", Default::kTrue}},
       {{"MoverFloatA", Box::kFloat}, {"MoverDoubleA", Box::kDouble}, {"MoverIntA", Box::kInt32},
        {"MoverBoolA", Box::kBool}, {"MoverFloatB", Box::kFloat}, {"FaceDirection", Box::kBool, Source::kProperty}}},
      {"NetworkTransform", ty::NetworkTransform, ORV_KIT_MEMBERS(NetworkTransform), nullptr,
       {{"SuspendOwnerReports", kBool, "NetworkTransform", Default::kFalse}},
       {{"TransformVec3A", Box::kVec3},  {"TransformVec3B", Box::kVec3},   {"TransformFloatA", Box::kFloat},
        {"TransformFloatB", Box::kFloat}, {"TransformVec3C", Box::kVec3},  {"TransformIntA", Box::kInt32},
        {"TransformFloatC", Box::kFloat}, {"TransformDoubleA", Box::kDouble},
        {"SuspendOwnerReports", Box::kBool, Source::kProperty},
        {"TransformIntB", Box::kInt32},   {"TransformIntC", Box::kInt32},  {"TransformFloatD", Box::kFloat},
        {"TransformIntD", Box::kInt32},   {"TransformBoolA", Box::kBool},  {"TransformBoolB", Box::kBool},
        {"TransformFloatE", Box::kFloat}, {"TransformVec3D", Box::kVec3},  {"TransformIntE", Box::kInt32},
        {"TransformIntF", Box::kInt32},   {"TransformFloatF", Box::kFloat}}},
      {"Projectile", ty::Projectile, ORV_KIT_MEMBERS(Projectile), nullptr,
       {{"ProjectileVec3A", kVec3, "Projectile", Default::kTarget},
        {"ProjectileFloatA", kFloat, "Projectile", Default::kAgentFloatC},
        {"ProjectileBoolA", kBool, "Projectile", Default::kTrue}},
       {{"ProjectileVec3A", Box::kVec3}, {"ProjectileFloatA", Box::kFloat}, {"ProjectileBoolA", Box::kBool},
        {"ProjectileFloatB", Box::kFloat}}},
      {"WaveSpawner", ty::WaveSpawner, ORV_KIT_MEMBERS(WaveSpawner), nullptr, {},
       {{"SpawnerIntA", Box::kInt32}, {"SpawnerIntB", Box::kInt32}, {"SpawnerIntC", Box::kInt32},
        {"SpawnerBoolA", Box::kBool}, {"SpawnerBoolB", Box::kBool}}},
  };
  return classes;
}

// An unknown name fails the test but still yields the first row, so the caller gets a usable
// reference instead of a crash.
const KitClass& ClassNamed(const std::string& name) {
  for (const KitClass& c : Classes())
    if (name == c.name) return c;
  ADD_FAILURE() << name;
  return Classes()[0];
}

// A stored field of a component, found as the engine finds it: by name in
// its class or a base.
const bk::RtField* StoredField(const bk::ObjectHeader* o, const std::string& name) {
  // The walk starts at the object's actual class and goes up through its parents, so AgentFloatA
  // is found on a 3D agent although NavAgent declares it. A property ends the walk with null,
  // which tests use as proof that it is not stored in the object.
  for (const bk::RtType* t = o->type; t != nullptr; t = t->parent)
    for (int32_t i = 0; i < t->fieldCount; ++i)
      if ((t->fields[i]->flags & bk::kFieldStatic) == 0 && name == t->fields[i]->name) return t->fields[i];
  return nullptr;
}

class KitReflection : public ::testing::Test {
 protected:
  bk::BkVm& vm() { return host.vm(); }
  bk::StringObject* S(const char* text) { return vm().NewStringUtf8(text); }
  // A null reference becomes a visible marker, so that it cannot be mistaken for an empty string
  // in a comparison.
  std::string Text(bk::StringObject* s) { return s == nullptr ? "<null>" : vm().StringOf(Value::Object(s)); }
  std::string Text(const Value& v) { return bk::ValueToObject(v) == nullptr ? "<null>" : vm().StringOf(v); }
  scr::StateBag* Bag() { return static_cast<scr::StateBag*>(vm().NewInstance(rt::TypeTable[ty::StateBag])); }
  // Components come from the factory and not from a bare NewInstance, because the tests compare
  // against constructed default values. The factory's second argument, a lambda holder, is passed
  // as null.
  bk::ObjectHeader* Fresh(const KitClass& c) { return c.make(vm(), nullptr); }
  // When no such field exists the test fails here and the address falls back to the start of the
  // instance data, so no null record is read.
  unsigned char* At(bk::ObjectHeader* o, const std::string& name) {
    const bk::RtField* f = StoredField(o, name);
    EXPECT_NE(f, nullptr) << name;
    return static_cast<unsigned char*>(bk::InstanceData(o)) + (f ? f->offset : 0);
  }
  // An object array of boxed elements.
  bk::ArrayObject* Args(std::vector<Value> boxed) {
    // The elements are object references, so numbers and vectors must be boxed before they are
    // passed in.
    bk::ArrayObject* a = vm().NewArray(bk::kSlotObject, ext::SystemObject_Type, static_cast<int32_t>(boxed.size()));
    for (size_t i = 0; i < boxed.size(); ++i) rt::ArrayStoreElement(a->storage, static_cast<int32_t>(i), boxed[i]);
    return a;
  }
  // The keys a capture wrote, in order, each with the type of its value.
  std::vector<std::pair<std::string, std::string>> Written() {
    std::vector<std::pair<std::string, std::string>> out;
    // Reads what has been logged since the last reset, so a caller resets the log right before the
    // capture. Argument 0 is the bag itself, 1 the key and 2 the value.
    for (const api::EngineCall& call : calls.log.CallsOf("StateBag_Set")) {
      bk::ObjectHeader* v = bk::ValueToObject(call.args[2].As<Value>());
      // Strings are reported as "text", the same word BoxName gives for an enum, because an enum
      // is captured as its member's name and not as a number.
      out.emplace_back(vm().StringOf(call.args[1].As<Value>()),
                       v == nullptr ? "<null>" : v->kind == bk::kKindString ? "text" : v->type->fullName);
    }
    return out;
  }

  EngineHost host;
  RecordedCalls calls;
};

// Compares two sources of each default: the text the field list declares and the text a newly made
// component formats to. It then checks that the grouping in the table is exact, with one text
// inside a group and different texts between groups.
TEST_F(KitReflection, AFreshComponentFormatsToItsDefaultTextsWhichAreOneTextExactlyWhereTheyShareAValue) {
  std::map<Default, std::set<std::string>> texts;
  for (const KitClass& c : Classes()) {
    SCOPED_TRACE(c.name);
    // Reset for each class, so the entries counted below belong to this class's list alone.
    calls.log.Reset(true);
    c.fieldListCctor(vm());
    std::vector<api::EngineCall> infos = calls.log.CallsOf("ScriptFieldInfo_ctor");
    // Must hold before the loop, which uses the same index for the recorded entries and the table
    // rows.
    ASSERT_EQ(infos.size(), c.fields.size());
    bk::ObjectHeader* fresh = Fresh(c);
    for (size_t i = 0; i < c.fields.size(); ++i) {
      // The tenth argument of the entry's constructor is the default text.
      const std::string listed = Text(infos[i].args[9].As<Value>());
      EXPECT_EQ(Text(c.format(vm(), fresh, S(c.fields[i].name))), listed) << c.fields[i].name;
      // Groups collect texts across classes: ProjectileFloatA adds to the same set as AgentFloatC,
      // so the set stays at one element only if the two defaults read alike.
      texts[c.fields[i].text].insert(listed);
    }
  }
  for (const auto& [group, seen] : texts) EXPECT_EQ(seen.size(), 1u) << "one text per group " << int(group);
  // Stands in for a group that collected nothing, so that the checks below fail on a readable text
  // rather than read past an empty set.
  auto one = [&](Default d) { return texts[d].empty() ? std::string("<none>") : *texts[d].begin(); };
  // Fixed values read as the field parser writes them.
  EXPECT_EQ(one(Default::kZero), Text(api::ScriptFieldParse_FormatInt(vm(), Value::Int32(0))));
  EXPECT_EQ(one(Default::kOne), Text(api::ScriptFieldParse_FormatInt(vm(), Value::Int32(1))));
  EXPECT_EQ(one(Default::kFalse), Text(api::ScriptFieldParse_FormatBool(vm(), Value::Int32(0))));
  EXPECT_EQ(one(Default::kTrue), Text(api::ScriptFieldParse_FormatBool(vm(), Value::Int32(1))));
  EXPECT_EQ(one(Default::kFirstMember), "Simple");
  // The values the engine chose stand apart from one another and from the fixed ones.
  std::set<std::string> distinct;
  for (const auto& [group, seen] : texts) distinct.insert(one(group));
  // With one text per group established above, fewer distinct texts than groups means that two
  // groups share a value and should have been one.
  EXPECT_EQ(distinct.size(), texts.size()) << "two groups read alike";
}

// Every stored captured field gets a value no constructor gives, in a form
// a wrong width or kind would change; the properties get a non-default value
// through the engine.
void FillLive(bk::BkVm& vm, bk::ObjectHeader* o, const KitClass& c, int seed) {
  for (const CapturedKey& k : c.keys) {
    // Counted for properties too, so a key's value depends on its position: starting from 7, the
    // first key gets 8 and the second 9.
    ++seed;
    if (k.source == Source::kProperty) {
      // Negative zero and the smallest denormal would be lost by a numeric shortcut, and the third
      // component varies with the key's position.
      if (k.box == Box::kVec3) api::NavAgent_set_TargetPosition(vm, {o}, {-0.0f, 1e-45f, float(seed)});
      else if (std::string(k.name) == "FaceDirection") api::NetworkPathMover_set_FaceDirection(vm, {o}, false);
      else api::NetworkTransform_set_SuspendOwnerReports(vm, {o}, true);
      continue;
    }
    const bk::RtField* f = StoredField(o, k.name);
    // Returns from this function only; the calling test goes on with a partly filled object and is
    // reported as failed.
    ASSERT_NE(f, nullptr) << k.name;
    unsigned char* a = static_cast<unsigned char*>(bk::InstanceData(o)) + f->offset;
    switch (k.box) {
      // Odd counts give true and even ones false, so a bool may happen to equal its default.
      // Callers that look for changes must allow for that.
      case Box::kBool: { int32_t v = seed % 2 == 0 ? 0 : 1; std::memcpy(a, &v, 4); break; }
      // Must be a real member, since the capture stores its name. 1 is the value that "Predictive"
      // sets.
      case Box::kEnumName: { int32_t v = 1; std::memcpy(a, &v, 4); break; }
      // A double a few of its smallest steps above 1.0. Narrowing it to a float would round it to
      // exactly 1.0 and lose the difference.
      case Box::kDouble: { uint64_t v = 0x3FF0000000000001ull + uint64_t(seed); std::memcpy(a, &v, 8); break; }
      case Box::kVec3: {
        // The words are negative zero, the smallest denormal and a number that varies with the
        // key, so swapped components would show.
        const uint32_t bits[3] = {0x80000000u, 0x00000001u, 0x422B6DB8u ^ uint32_t(seed)};
        std::memcpy(a, bits, 12);
        break;
      }
      // Serves int32, uint32 and float alike. A count of 8 gives 0x80000801, which is negative as
      // an int32, above the int32 range as a uint32 and a denormal as a float, so a conversion
      // between these kinds would not keep the bits.
      default: { uint32_t v = 0x80000001u ^ (uint32_t(seed) << 8); std::memcpy(a, &v, 4); break; }
    }
  }
}

std::string BoxName(Box b) {
  switch (b) {
    case Box::kInt32: return "System.Int32";
    case Box::kUInt32: return "System.UInt32";
    case Box::kDouble: return "System.Double";
    case Box::kFloat: return "System.Single";
    case Box::kBool: return "System.Boolean";
    case Box::kVec3: return "Brennik.Vec3";
    case Box::kEnumName: return "text";
  }
  return "";
}

// Covers both halves of the bag's contract: what a capture writes, by name, box type and order,
// and that a restore brings the same bits back.
TEST_F(KitReflection, ACaptureWritesEveryKeyInOrderAndRestoresBitForBitIntoAFreshComponent) {
  for (const KitClass& c : Classes()) {
    SCOPED_TRACE(c.name);
    bk::ObjectHeader* live = Fresh(c);
    FillLive(vm(), live, c, 7);
    scr::StateBag* bag = Bag();
    // Placed after filling and creating the bag, so that the log holds the capture's own calls
    // when it is read.
    calls.log.Reset(true);
    c.capture(vm(), live, bag);
    std::vector<std::pair<std::string, std::string>> want;
    for (const CapturedKey& k : c.keys) want.emplace_back(k.name, BoxName(k.box));
    // One comparison covers names, box types, order and number of keys; an extra or repeated key
    // fails it as well.
    EXPECT_EQ(Written(), want);
    bk::ObjectHeader* fresh = Fresh(c);
    c.restore(vm(), fresh, bag);
    for (const CapturedKey& k : c.keys) {
      if (k.source == Source::kProperty) {
        // Read back through the same engine pair; a property is never a field of the object.
        EXPECT_EQ(StoredField(fresh, k.name), nullptr) << k.name;
        EXPECT_EQ(Text(c.format(vm(), fresh, S(k.name))), Text(c.format(vm(), live, S(k.name)))) << k.name;
        continue;
      }
      const bk::RtField* f = StoredField(live, k.name);
      ASSERT_NE(f, nullptr) << k.name;
      // Compared by the width in the type record, so a bool's whole four-byte slot counts. The
      // upper bytes agree because FillLive leaves them zero.
      EXPECT_EQ(std::memcmp(At(live, k.name), At(fresh, k.name), static_cast<size_t>(f->size)), 0) << k.name;
    }
  }
}

// The restore visits the keys in capture order: a property setter that
// raises shows which fields were already written when it ran.
TEST_F(KitReflection, ARestoreWritesThePropertyBetweenTheFieldsItIsDeclaredAmong) {
  struct Case {
    const char* owner;
    const char* setter;
  } cases[] = {{"NavAgent", "NavAgent_set_TargetPosition"},
               {"NavAgent3D", "NavAgent_set_TargetPosition"},
               {"NetworkPathMover", "NetworkPathMover_set_FaceDirection"},
               {"NetworkTransform", "NetworkTransform_set_SuspendOwnerReports"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owner);
    const KitClass& k = ClassNamed(c.owner);
    bk::ObjectHeader* live = Fresh(k);
    FillLive(vm(), live, k, 11);
    scr::StateBag* bag = Bag();
    k.capture(vm(), live, bag);
    bk::ObjectHeader* fresh = Fresh(k);
    bk::ObjectHeader* untouched = Fresh(k);
    // Makes the property's setter raise, which stops the restore at that point and leaves the
    // object as it stood just before it.
    calls.log.ProgramThrow(c.setter, "System.InvalidOperationException", "stop");
    EXPECT_EQ(Raised(vm(), [&] { k.restore(vm(), fresh, bag); }), "System.InvalidOperationException: stop");
    calls.log.Reset(true);
    bool beforeProperty = true;
    // For the plain agent, AgentVec3A, AgentBoolA and AgentBoolB must already be written and
    // AgentFloatA onwards must not. For the path mover the property comes last, so its five stored
    // fields have all been written.
    for (const CapturedKey& key : k.keys) {
      if (key.source == Source::kProperty) {
        beforeProperty = false;
        continue;
      }
      const size_t size = static_cast<size_t>(StoredField(fresh, key.name)->size);
      const bool written = std::memcmp(At(fresh, key.name), At(untouched, key.name), size) != 0;
      const bool differs = std::memcmp(At(live, key.name), At(untouched, key.name), size) != 0;
      // A field whose filled value equals its default, such as a bool filled with false, looks the
      // same whether written or not and is passed over.
      if (differs) EXPECT_EQ(written, beforeProperty) << key.name;
    }
  }
}

TEST_F(KitReflection, ADirectBoolIsStoredAsOneAndAnySetSlotFormatsAsTrue) {
  const std::pair<const char*, const char*> bools[] = {
      {"NavAgent", "AgentBoolC"}, {"NavAgent3D", "AgentBoolD"}, {"Projectile", "ProjectileBoolA"}};
  const std::string trueText = Text(api::ScriptFieldParse_FormatBool(vm(), Value::Int32(1)));
  for (const auto& [owner, field] : bools) {
    SCOPED_TRACE(field);
    const KitClass& k = ClassNamed(owner);
    bk::ObjectHeader* o = Fresh(k);
    // The low byte is 0 and higher bits are set. Storing only a low byte would leave 0x5500AA01,
    // so reading back exactly 1 proves that the whole slot was replaced.
    const uint32_t other = 0x5500AA00u;
    std::memcpy(At(o, field), &other, 4);
    EXPECT_EQ(k.set(vm(), o, S(field), S("true")), 1);
    uint32_t slot = 0;
    std::memcpy(&slot, At(o, field), 4);
    EXPECT_EQ(slot, 1u) << "the whole slot";
    // Two of these have a low byte of 0, so formatting must test the whole slot. This differs from
    // a director's capture, which looks at the low byte alone.
    for (uint32_t set : {2u, 0x100u, 0x80000000u}) {
      std::memcpy(At(o, field), &set, 4);
      EXPECT_EQ(Text(k.format(vm(), o, S(field))), trueText) << set;
    }
  }
}

TEST_F(KitReflection, TheEnumIsSetByNameAndCapturedAsTheMembersName) {
  const KitClass& agent = ClassNamed("NavAgent");
  bk::ObjectHeader* o = Fresh(agent);
  EXPECT_EQ(agent.set(vm(), o, S("AgentEnumA"), S("Predictive")), 1);
  int32_t stored = 0;
  std::memcpy(&stored, At(o, "AgentEnumA"), 4);
  // The raw slot is checked beside the text, which shows that the name was turned into the
  // member's number when it was stored.
  EXPECT_EQ(stored, 1);
  EXPECT_EQ(Text(agent.format(vm(), o, S("AgentEnumA"))), "Predictive");
  scr::StateBag* bag = Bag();
  agent.capture(vm(), o, bag);
  Value entry;
  ASSERT_TRUE(bk::StateBagFind(vm(), bag, "AgentEnumA", &entry));
  EXPECT_EQ(Text(entry), "Predictive") << "the member's name, not a number";
}

TEST_F(KitReflection, APartialBagChangesExactlyItsKeysAndMeetsANullTargetOnlyAtAKeyFound) {
  struct Case {
    const char* why;
    const char* restoredBy;  // the class whose members restore
    const char* object;      // the class of the object restored into
    std::vector<const char*> captured;  // keys copied from a filled capture into the bag
    std::vector<const char*> changed;   // stored fields (or properties) that must differ afterwards
  } cases[] = {
      {"the identity's second flag alone", "NetworkIdentity", "NetworkIdentity", {"IdentityBoolB"}, {"IdentityBoolB"}},
      {"the agent's members restore the inherited keys of a 3D agent's bag and leave its own two alone", "NavAgent",
       "NavAgent3D", {"Agent3DFloatA", "Agent3DFloatB", "AgentFloatA", "AgentUIntC"}, {"AgentFloatA", "AgentUIntC"}},
      {"the transform's property alone, through the engine setter", "NetworkTransform", "NetworkTransform",
       {"SuspendOwnerReports"}, {"SuspendOwnerReports"}},
      {"the spawner's third count and first flag", "WaveSpawner", "WaveSpawner", {"SpawnerIntC", "SpawnerBoolA"},
       {"SpawnerIntC", "SpawnerBoolA"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The members that restore and the class of the object may differ, which is how the second
    // case runs the base agent's restore on a 3D agent.
    const KitClass& members = ClassNamed(c.restoredBy);
    const KitClass& kind = ClassNamed(c.object);
    bk::ObjectHeader* live = Fresh(kind);
    // The start value matters for the bools expected to change: IdentityBoolB is second and gets
    // 5, SpawnerBoolA is fourth and gets 7. Both are odd, so both become true and differ from the
    // default.
    FillLive(vm(), live, kind, 3);
    scr::StateBag* full = Bag();
    kind.capture(vm(), live, full);
    scr::StateBag* bag = Bag();
    // Values are copied from a full capture, so each has the box type that the restore expects.
    for (const char* key : c.captured) {
      Value v;
      ASSERT_TRUE(bk::StateBagFind(vm(), full, key, &v)) << key;
      api::StateBag_Set(vm(), {bag}, Value::Object(S(key)), v);
    }
    bk::ObjectHeader* target = Fresh(kind);
    bk::ObjectHeader* untouched = Fresh(kind);
    members.restore(vm(), target, bag);
    for (const CapturedKey& k : kind.keys) {
      bool expectChange = false;
      // Compared as strings, since comparing the two character pointers would test addresses and
      // not names.
      for (const char* name : c.changed) expectChange |= std::string(name) == k.name;
      if (k.source == Source::kProperty) {
        EXPECT_EQ(Text(kind.format(vm(), target, S(k.name))) != Text(kind.format(vm(), untouched, S(k.name))),
                  expectChange)
            << k.name;
        continue;
      }
      const size_t size = static_cast<size_t>(StoredField(target, k.name)->size);
      EXPECT_EQ(std::memcmp(At(target, k.name), At(untouched, k.name), size) != 0, expectChange) << k.name;
      // A change alone is not enough; the field must now hold the live object's bits.
      if (expectChange) EXPECT_EQ(std::memcmp(At(target, k.name), At(live, k.name), size), 0) << k.name;
    }
    calls.log.Reset(true);
    // The target is needed only once a key has been found, so an empty bag and a null target pass
    // together while the filled bag in the next check raises.
    EXPECT_EQ(Raised(vm(), [&] { members.restore(vm(), nullptr, Bag()); }), kNone) << "nothing found, nothing raised";
    EXPECT_EQ(Raised(vm(), [&] { members.restore(vm(), nullptr, bag); }), kNullReference);
    EXPECT_TRUE(calls.log.CallsOf("NetworkTransform_set_SuspendOwnerReports").empty()) << "raised before the setter";
  }
}

TEST_F(KitReflection, APropertyIsReachedOnlyThroughTheEnginePairOneCallEach) {
  struct Case {
    const char* owner;
    const char* field;
    const char* text;
    const char* getter;
    const char* setter;
    // What the setter is expected to receive after the text has been parsed, in the form the call
    // log records.
    api::CallArg stored;
  } cases[] = {
      {"NavAgent", "TargetPosition", "(1, -2, 0.5)", "NavAgent_get_TargetPosition", "NavAgent_set_TargetPosition",
       brennik::Vec3{1, -2, 0.5f}},
      {"NavAgent3D", "TargetPosition", "(4, 5, 6)", "NavAgent_get_TargetPosition", "NavAgent_set_TargetPosition",
       brennik::Vec3{4, 5, 6}},
      {"NetworkPathMover", "FaceDirection", "false", "NetworkPathMover_get_FaceDirection",
       "NetworkPathMover_set_FaceDirection", false},
      {"NetworkTransform", "SuspendOwnerReports", "TRUE", "NetworkTransform_get_SuspendOwnerReports",
       "NetworkTransform_set_SuspendOwnerReports", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.owner) + "." + c.field);
    const KitClass& k = ClassNamed(c.owner);
    bk::ObjectHeader* o = Fresh(k);
    // Copied before the property is set, so that a later comparison can show the value went to the
    // engine and not into the object's own data.
    const std::vector<unsigned char> bytes(static_cast<unsigned char*>(bk::InstanceData(o)),
                                           static_cast<unsigned char*>(bk::InstanceData(o)) + o->type->dataSize);
    calls.log.Reset(true);
    EXPECT_EQ(k.set(vm(), o, S(c.field), S(c.text)), 1);
    std::vector<api::EngineCall> set = calls.log.CallsOf(c.setter);
    ASSERT_EQ(set.size(), 1u);
    // Exactly two arguments, the object and the parsed value. The "TRUE" row also shows that a
    // bool's text is read without regard to letter case.
    EXPECT_EQ(set[0].args, (std::vector<api::CallArg>{api::Self{o}, c.stored}));
    EXPECT_EQ(std::memcmp(bytes.data(), bk::InstanceData(o), bytes.size()), 0) << "nothing written in the object";
    calls.log.Reset(true);
    const std::string formatted = Text(k.format(vm(), o, S(c.field)));
    EXPECT_EQ(calls.log.CallsOf(c.getter).size(), 1u);
    EXPECT_EQ(Text(k.format(vm(), o, S(c.field))), formatted);
    // If the setter refused the text, null is passed on and reads as "<null>", so a failed parse
    // cannot pass for an equal text.
    EXPECT_EQ(Text(k.set(vm(), o, S(c.field), S(formatted.c_str())) ? k.format(vm(), o, S(c.field)) : nullptr),
              formatted)
        << "what the getter formats parses back to the same value";
    // A null target: the text is parsed first, the setter never runs.
    calls.log.Reset(true);
    EXPECT_EQ(Raised(vm(), [&] { k.set(vm(), nullptr, S(c.field), S(c.text)); }), kNullReference);
    EXPECT_TRUE(calls.log.CallsOf(c.setter).empty());
    // The target is still null, yet the malformed text raises a format exception and not a null
    // reference. That shows the parsing comes before the target is used.
    EXPECT_EQ(Raised(vm(), [&] { k.set(vm(), nullptr, S(c.field), S("(")); }),
              "System.FormatException: The input string was not in a correct format.");
  }
}

TEST_F(KitReflection, ClassesWithoutEditorFieldsMatchNoNameAndEveryClassRefusesAnUnrelatedTarget) {
  // A state bag is a valid object of a class outside the components' hierarchy, so a refusal
  // cannot be put down to null.
  bk::ObjectHeader* unrelated = vm().NewInstance(rt::TypeTable[ty::StateBag]);
  for (const KitClass& c : Classes()) {
    SCOPED_TRACE(c.name);
    if (c.fields.empty()) {
      for (const CapturedKey& k : c.keys) {
        // The identity and the spawner get here: their keys can be captured into a bag but are not
        // open to setting by text.
        EXPECT_EQ(c.set(vm(), Fresh(c), S(k.name), S("1")), 0) << "a captured field is not an editor field";
        EXPECT_EQ(c.set(vm(), nullptr, S(k.name), S("1")), 0);
        EXPECT_EQ(c.format(vm(), nullptr, S(k.name)), nullptr);
      }
    }
    auto cast = [&](const std::function<void()>& f) { return Raised(vm(), f).rfind("System.InvalidCastException", 0) == 0; };
    // The name matches no field, so raising shows that the class is checked before names are
    // compared. The empty bags below do the same for the restore.
    EXPECT_TRUE(cast([&] { c.set(vm(), unrelated, S("nothing"), S("1")); }));
    EXPECT_TRUE(cast([&] { c.format(vm(), unrelated, S("nothing")); }));
    EXPECT_TRUE(cast([&] { c.capture(vm(), unrelated, Bag()); }));
    EXPECT_TRUE(cast([&] { c.restore(vm(), unrelated, Bag()); }));
    if (c.invoke) EXPECT_TRUE(cast([&] { c.invoke(vm(), unrelated, S("nothing"), Args({})); }));
  }
  const KitClass& agent = ClassNamed("NavAgent");
  const KitClass& agent3D = ClassNamed("NavAgent3D");
  bk::ObjectHeader* plain = Fresh(agent);
  bk::ObjectHeader* derived = Fresh(agent3D);
  EXPECT_EQ(Text(agent.format(vm(), derived, S("AgentFloatC"))), Text(agent3D.format(vm(), derived, S("AgentFloatC"))))
      << "the base's members take a subclass object";
  EXPECT_EQ(agent.format(vm(), derived, S("Agent3DFloatA")), nullptr) << "not a field of the base's set";
  // The reverse direction is refused: a plain agent lacks the subclass's fields, so the 3D members
  // do not accept it even for an inherited field.
  EXPECT_EQ(Raised(vm(), [&] { agent3D.format(vm(), plain, S("AgentFloatA")); }).rfind("System.InvalidCastException", 0), 0u);
}

TEST_F(KitReflection, ANullBagIsMetAfterTheFirstReadAndANullTargetBeforeAny) {
  for (const KitClass& c : Classes()) {
    SCOPED_TRACE(c.name);
    bk::ObjectHeader* o = Fresh(c);
    calls.log.Reset(true);
    EXPECT_EQ(Raised(vm(), [&] { c.capture(vm(), o, nullptr); }), kNullReference);
    // Both null cases raise the same message, so the empty log is what shows that no key was
    // stored before the exception.
    EXPECT_TRUE(calls.log.CallsOf("StateBag_Set").empty());
    EXPECT_EQ(Raised(vm(), [&] { c.capture(vm(), nullptr, Bag()); }), kNullReference);
    EXPECT_TRUE(calls.log.CallsOf("StateBag_Set").empty());
  }
}

// The cases set out an order of checks: the name first, then the arguments array and its length,
// then the target. Too few arguments with a null target therefore answer 0, while enough arguments
// raise.
TEST_F(KitReflection, AConnectableMethodRunsOnlyWithEnoughArgumentsAndDropsItsResult) {
  // The temporary array lives until the end of this statement, which is long enough for the vector
  // to be built from it and boxed.
  const Value vector = Value::Object(vm().NewBox(Value::Vector(std::array<float, 3>{1, 2, 3}.data(), 3), ty::Vec3));
  const Value number = Value::Object(vm().NewBox(Value::Float64(2.5), ext::ReflectionDouble_Type));
  struct Case {
    const char* why;
    const char* owner;
    const char* method;
    int32_t args;  // -1: a null arguments reference
    bool nullTarget;
    int32_t result;
    std::string raised;
    const char* engine;  // the engine function that must run once, or null for none
  } cases[] = {
      {"no parameters, an empty array", "NavAgent", "GetNextPathPosition", 0, false, 1, kNone,
       "NavAgent_GetNextPathPosition"},
      {"no parameters, a null array", "NavAgent", "GetNextPathPosition", -1, false, 0, kArrayNull, nullptr},
      {"one vector, too few", "NavAgent", "ResolveVelocity", 0, false, 0, kNone, nullptr},
      {"one vector, enough", "NavAgent", "ResolveVelocity", 1, false, 1, kNone, "NavAgent_ResolveVelocity"},
      {"one vector, one too many", "NavAgent", "ResolveVelocity", 2, false, 1, kNone, "NavAgent_ResolveVelocity"},
      {"the subclass repeats its base's methods", "NavAgent3D", "ResolveVelocity", 1, false, 1, kNone,
       "NavAgent_ResolveVelocity"},
      {"another letter case", "NavAgent3D", "getNextPathPosition", 0, false, 0, kNone, nullptr},
      {"a null target, enough arguments", "NavAgent", "ResolveVelocity", 1, true, 0, kNullReference, nullptr},
      {"a null target, too few", "NavAgent", "ResolveVelocity", 0, true, 0, kNone, nullptr},
      {"a null target, a name neither bears", "NetworkPathMover", "Stop", 0, true, 0, kNone, nullptr},
      {"halt, an empty array", "NetworkPathMover", "Halt", 0, false, 1, kNone, "NetworkPathMover_Halt"},
      {"halt, a null array", "NetworkPathMover", "Halt", -1, false, 0, kArrayNull, nullptr},
      {"position at, too few", "NetworkPathMover", "PositionAt", 0, false, 0, kNone, nullptr},
      {"position at, a number", "NetworkPathMover", "PositionAt", 1, false, 1, kNone, "NetworkPathMover_PositionAt"},
      {"position at, a null target", "NetworkPathMover", "PositionAt", 1, true, 0, kNullReference, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const KitClass& k = ClassNamed(c.owner);
    bk::ObjectHeader* target = c.nullTarget ? nullptr : Fresh(k);
    // PositionAt takes a number and ResolveVelocity a vector. Methods without parameters are given
    // an empty or a null array, so the choice does not matter for them.
    const Value element = std::string(c.method) == "PositionAt" ? number : vector;
    bk::ArrayObject* args = c.args < 0 ? nullptr : Args(std::vector<Value>(static_cast<size_t>(c.args), element));
    calls.log.Reset(true);
    // Starts at 0 and keeps that value when the call raises, which is why the raising rows also
    // expect 0.
    int32_t result = 0;
    EXPECT_EQ(Raised(vm(), [&] { result = k.invoke(vm(), target, S(c.method), args); }), c.raised);
    EXPECT_EQ(result, c.result);
    // All four engine functions are looked at in each case, so a call to the wrong one is noticed
    // as well as an absent or repeated one.
    for (const char* fn : {"NavAgent_GetNextPathPosition", "NavAgent_ResolveVelocity", "NetworkPathMover_Halt",
                           "NetworkPathMover_PositionAt"}) {
      std::vector<api::EngineCall> ran = calls.log.CallsOf(fn);
      const bool expected = c.engine != nullptr && std::string(c.engine) == fn;
      ASSERT_EQ(ran.size(), expected ? 1u : 0u) << fn;
      if (!expected) continue;
      EXPECT_EQ(ran[0].args[0], api::CallArg(api::Self{target}));
      // Only functions with a parameter have a second argument. With two vectors passed, the first
      // is used and the surplus one is ignored.
      if (ran[0].args.size() > 1)
        EXPECT_EQ(ran[0].args[1], std::string(fn) == "NetworkPathMover_PositionAt" ? api::CallArg(2.5)
                                                                                    : api::CallArg(brennik::Vec3{1, 2, 3}));
    }
  }
}

TEST_F(KitReflection, TheSignalTablesListTheConnectableMethodsAndTheStubsAnswerNothing) {
  struct Case {
    void (*cctor)(bk::BkVm&);
    std::vector<std::pair<std::string, std::vector<std::string>>> methods;
  } cases[] = {
      {&bodies::NavAgentSignalTable_cctor, {{"GetNextPathPosition", {}}, {"ResolveVelocity", {"Vec3"}}}},
      {&bodies::NavAgent3DSignalTable_cctor, {{"GetNextPathPosition", {}}, {"ResolveVelocity", {"Vec3"}}}},
      {&bodies::NetworkPathMoverSignalTable_cctor, {{"Halt", {}}, {"PositionAt", {"Double"}}}},
  };
  for (const Case& c : cases) {
    calls.log.Reset(true);
    // Run by hand, because building the table is what creates the method entries read from the
    // log.
    c.cctor(vm());
    std::vector<std::pair<std::string, std::vector<std::string>>> listed;
    for (const api::EngineCall& m : calls.log.CallsOf("ScriptConnectableMethod_ctor")) {
      // The third argument holds the parameter types. It must be an array even for a method
      // without parameters, since its length is read next.
      auto* types = static_cast<bk::ArrayObject*>(bk::ValueToObject(m.args[2].As<Value>()));
      ASSERT_NE(types, nullptr) << "an empty array, never null";
      std::vector<std::string> names;
      for (uint64_t i = 0; i < types->storage.count; ++i)
        names.push_back(Text(rt::ArrayLoadElement(types->storage, static_cast<int32_t>(i))));
      listed.emplace_back(Text(m.args[1].As<Value>()), names);
    }
    // Pairs each name with its parameter types in order, so a swapped or extra entry fails too.
    // The 3D agent must repeat its base's two methods rather than rely on inheritance.
    EXPECT_EQ(listed, c.methods);
    EXPECT_EQ(calls.log.CallsOf("ScriptSignalTable_ctor").size(), 1u);
  }
  // Filled by the static constructor run in the loop above, so this check has to come after it.
  EXPECT_NE(rt::StaticSlot<st::NavAgentSignalTable_Table>(), nullptr);
  for (auto stub : {&bodies::NavAgentReflection_SignalTableStub1, &bodies::NavAgent3DReflection_SignalTableStub1,
                    &bodies::NetworkPathMoverReflection_SignalTableStub1})
    EXPECT_EQ(stub(vm(), nullptr), nullptr);
  bk::ObjectHeader* agent = Fresh(ClassNamed("NavAgent"));
  for (auto stub : {&bodies::NavAgentReflection_SignalTableStub2, &bodies::NavAgent3DReflection_SignalTableStub2,
                    &bodies::NetworkPathMoverReflection_SignalTableStub2}) {
    EXPECT_EQ(stub(vm(), nullptr, nullptr, nullptr), 0);
    // The agent is of the wrong class for the path mover's stub, and Halt is a method the path
    // mover does have, yet the answer stays 0. The stubs neither check the class nor look up the
    // name.
    EXPECT_EQ(stub(vm(), agent, S("Halt"), Args({})), 0);
  }
}

}  // namespace
}  // namespace orv::test
