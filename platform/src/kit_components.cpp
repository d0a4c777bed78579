// The kit components' initial settings and the data asset's text form.
#include "brennik/bkscript/api_kit_components.hpp"

#include <cstring>
#include <string_view>

#include "brennik/bkscript/engine_calls.hpp"
#include "brennik/bkscript/value_conversions.hpp"
#include "brennik/bkscript/vm.hpp"

namespace brennik::bkscript::api {

namespace {

// One setting a kit class's constructor gives: a float, an unsigned count,
// a vector, a set flag, or a text that starts empty. Several values recur on
// purpose: a setting that plays the same part in two components starts
// alike in both, and then formats to one default text; every other value
// stands alone, so that its default text does too.
struct Initial {
  const char* owner;  // the declaring class's short name
  const char* field;
  // The form decides how InitialValues reads a row: kFloat takes value as it is, kUInt converts
  // value to an unsigned integer, kVector takes vector, and kSet and kEmptyText use neither.
  enum Form { kFloat, kUInt, kVector, kSet, kEmptyText } form;
  float value = 0;
  // Follows value in the positional initializers, so a kVector row has to give a 0 for value
  // before it can give its vector.
  Vec3 vector{};
};

// A constant here ties together rows of different classes, so changing one changes each setting
// that uses it. For example, kStoppingDistance gives 3.5 to two fields of both agents, to
// ChaseSettingB and to PatrolSettingA. kUIntCount is a float like the others and becomes an
// integer only when it is written.
constexpr float kStoppingDistance = 3.5f, kTravelSpeed = 20, kTurnRate = 0.25f, kWatchDistance = 8, kHalfStep = 0.5f,
                kEaseStep = 0.4f, kMoveSpeed = 5, kAttackReach = 12, kUIntCount = 3;

// The navigation agent's fields as each class that is or derives from it
// declares them.
#define ORV_AGENT_INITIALS(Class)                                         \
  {Class, "AgentFloatA", Initial::kFloat, kStoppingDistance},             \
      {Class, "AgentFloatB", Initial::kFloat, kStoppingDistance},         \
      {Class, "AgentFloatC", Initial::kFloat, kTravelSpeed},              \
      {Class, "AgentFloatD", Initial::kFloat, kTurnRate}

// Rows are matched by the declaring class's short name and the field's name, both compared as text
// when an object is initialised. Renaming a class or field on the script side without changing its
// row makes the row match nothing, and the field then keeps the value it had.
constexpr Initial kInitials[] = {
    ORV_AGENT_INITIALS("NavAgent"),
    ORV_AGENT_INITIALS("NavAgent3D"),
    {"NavAgent3D", "Agent3DFloatA", Initial::kFloat, 0},
    {"NavAgent3D", "Agent3DFloatB", Initial::kFloat, 1},
    {"Projectile", "ProjectileVec3A", Initial::kVector, 0, kKitInitialTargetPosition},
    {"Projectile", "ProjectileFloatA", Initial::kFloat, kTravelSpeed},
    {"Projectile", "ProjectileBoolA", Initial::kSet},
    {"CharacterController2D", "ControllerSetting", Initial::kFloat, kMoveSpeed},
    {"FreeTopDownCharacterController", "SharedUIntSetting", Initial::kUInt, kUIntCount},
    {"GridSnappedTopDownCharacterController", "GridSetting", Initial::kFloat, 1.5f},
    {"Platformer2DCharacterController", "PlatformerSettingA", Initial::kFloat, kAttackReach},
    {"Platformer2DCharacterController", "PlatformerSettingB", Initial::kFloat, 30},
    {"Platformer2DCharacterController", "PlatformerSettingC", Initial::kFloat, kHalfStep},
    {"Platformer2DCharacterController", "PlatformerSettingD", Initial::kFloat, kHalfStep},
    {"Platformer2DCharacterController", "PlatformerSettingE", Initial::kFloat, kEaseStep},
    {"Platformer2DCharacterController", "PlatformerSettingF", Initial::kFloat, kHalfStep},
    {"Platformer2DCharacterController", "PlatformerSettingG", Initial::kFloat, 0.75f},
    {"Platformer2DCharacterController", "SharedUIntSetting", Initial::kUInt, kUIntCount},
    {"DetachedCameraController", "CameraSettingA", Initial::kFloat, kWatchDistance},
    {"DetachedCameraController", "CameraSettingB", Initial::kFloat, kHalfStep},
    {"DetachedCameraController", "CameraSettingC", Initial::kFloat, 60},
    {"DetachedCameraController", "CameraSettingD", Initial::kFloat, kEaseStep},
    {"DetachedCameraController", "CameraSettingE", Initial::kFloat, 100},
    {"ChasePursueAIBehaviourController", "SharedSetting", Initial::kFloat, kWatchDistance},
    {"ChasePursueAIBehaviourController", "ChaseSettingA", Initial::kFloat, 15},
    {"ChasePursueAIBehaviourController", "ChaseSettingB", Initial::kFloat, kStoppingDistance},
    {"CompositeStateMachineAIBehaviourController", "SharedSetting", Initial::kFloat, kWatchDistance},
    {"CompositeStateMachineAIBehaviourController", "MachineSettingA", Initial::kFloat, kAttackReach},
    {"CompositeStateMachineAIBehaviourController", "MachineSettingB", Initial::kFloat, 6},
    {"CompositeStateMachineAIBehaviourController", "MachineSettingC", Initial::kFloat, 10},
    {"CompositeStateMachineAIBehaviourController", "MachineSettingD", Initial::kFloat, kTurnRate},
    {"CompositeStateMachineAIBehaviourController", "MachineSettingE", Initial::kFloat, 1},
    {"GuardSentryAIBehaviourController", "SharedSetting", Initial::kFloat, 25},
    {"GuardSentryAIBehaviourController", "SentrySettingA", Initial::kFloat, 90},
    {"PatrolAIBehaviourController", "SharedSetting", Initial::kFloat, kMoveSpeed},
    {"PatrolAIBehaviourController", "PatrolSettingA", Initial::kFloat, kStoppingDistance},
    {"DialogueRunner", "RunnerSetting", Initial::kFloat, 40},
    {"TextLocalizer", "LocalizerTextA", Initial::kEmptyText},
    {"TextLocalizer", "LocalizerTextB", Initial::kEmptyText},
};
#undef ORV_AGENT_INITIALS

// Looks only through the type's own field list; callers climb the parent chain themselves. Static
// fields are passed over because their offset is not one into an instance. Returns null when no
// instance field has that name.
const RtField* InstanceField(const RtType* type, std::string_view name) {
  for (int32_t i = 0; i < type->fieldCount; ++i) {
    const RtField* f = type->fields[i];
    if ((f->flags & kFieldStatic) == 0 && name == f->name) return f;
  }
  return nullptr;
}

// Copies raw bytes to the field's offset within the instance data. It knows nothing of references,
// so a caller that stores an object must deal with the collector first, as the kEmptyText case
// does.
void Put(ObjectHeader* o, const RtField* f, const void* bytes, size_t size) {
  // A field narrower than the value is left untouched, since the copy would run into whatever lies
  // after it. A wider field gets only its first size bytes written.
  if (static_cast<size_t>(f->size) < size) return;
  std::memcpy(static_cast<unsigned char*>(InstanceData(o)) + f->offset, bytes, size);
}

}  // namespace

// Climbs from the object's own type to the root and applies at each level the rows owned by that
// level. A class derived from a listed one therefore still gets the inherited settings, though no
// row names it. A null object is ignored.
void KitComponent_SetInitialValues(BkVm& vm, Self self) {
  ObjectHeader* o = self.object;
  if (o == nullptr) return;
  for (const RtType* type = o->type; type != nullptr; type = type->parent) {
    for (const Initial& init : kInitials) {
      if (std::string_view(init.owner) != type->name) continue;
      const RtField* f = InstanceField(type, init.field);
      // A row whose field this type does not declare is skipped, and the remaining rows still
      // apply.
      if (f == nullptr) continue;
      switch (init.form) {
        case Initial::kFloat: Put(o, f, &init.value, sizeof init.value); break;
        case Initial::kUInt: {
          // The field holds an integer, so the number is converted before its bytes are copied:
          // 3.0f becomes the integer 3, whereas the float's own bytes would read as a huge count.
          const uint32_t count = static_cast<uint32_t>(init.value);
          Put(o, f, &count, sizeof count);
          break;
        }
        case Initial::kVector: Put(o, f, &init.vector, sizeof init.vector); break;
        case Initial::kSet: {
          const int32_t one = 1;
          Put(o, f, &one, sizeof one);
          break;
        }
        case Initial::kEmptyText: {
          // The string is allocated before the owner's collector flags are read, so the test below
          // sees them as they stand at the moment of the store.
          ObjectHeader* empty = vm.NewStringUtf8("");
          // The write barrier of a generational collector: an old object about to point at a new
          // string has to be remembered, or a collection of the young objects alone could miss the
          // reference. An object already remembered is not added again.
          if (o->oldGeneration != 0 && o->remembered == 0) GcRememberSlow(o);
          Put(o, f, &empty, sizeof empty);
          break;
        }
      }
    }
  }
}

// Gives the asset's name as its text. A null asset and an asset whose name is null both give an
// empty string, while an object whose type has no AssetName field gives null.
Value ScriptFieldParse_FormatDataAsset(BkVm& vm, Value asset) {
  EngineCallLog::Instance().Enter(vm, "ScriptFieldParse_FormatDataAsset", {asset});
  ObjectHeader* o = ValueToObject(NullObjectAsNull(asset));
  if (o == nullptr) return Value::Object(vm.NewStringUtf8(""));
  const RtField* name = nullptr;
  // Starts at the most derived type and stops at the first match, so a derived class's own
  // AssetName wins over an inherited one.
  for (const RtType* t = o->type; t != nullptr && name == nullptr; t = t->parent) name = InstanceField(t, "AssetName");
  if (name == nullptr) return Value::Null();
  ObjectHeader* text = nullptr;
  // The field holds a reference, so what is copied out is the pointer to the string object, not
  // its characters.
  std::memcpy(&text, static_cast<unsigned char*>(InstanceData(o)) + name->offset, sizeof text);
  return text != nullptr ? Value::Object(text) : Value::Object(vm.NewStringUtf8(""));
}

// The reverse of ScriptFieldParse_FormatDataAsset: makes a new instance of the given type and sets
// only its name. Empty text gives null, so a null asset formatted to an empty string comes back as
// null, and so does an asset that had no name.
Value ScriptFieldParse_DataAsset(BkVm& vm, TypeArg type, Value text) {
  EngineCallLog::Instance().Enter(vm, "ScriptFieldParse_DataAsset", {text});
  ObjectHeader* t = ValueToObject(NullObjectAsNull(text));
  // The kind is tested before the cast, because length can be read only from an object that really
  // is a string.
  if (t == nullptr || t->kind != kKindString || static_cast<StringObject*>(t)->length == 0) return Value::Null();
  if (type.type == nullptr) return Value::Null();
  const RtField* name = nullptr;
  for (const RtType* k = type.type; k != nullptr && name == nullptr; k = k->parent) name = InstanceField(k, "AssetName");
  // The field is looked up before anything is allocated, so a type that cannot hold a name costs
  // no instance.
  if (name == nullptr) return Value::Null();
  ObjectHeader* asset = vm.NewInstance(type.type);
  std::memcpy(static_cast<unsigned char*>(InstanceData(asset)) + name->offset, &t, sizeof t);
  return Value::Object(asset);
}

}  // namespace brennik::bkscript::api
