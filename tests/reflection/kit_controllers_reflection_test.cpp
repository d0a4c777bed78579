// The reflection sets of the character and camera controllers, the AI
// behaviour controllers, the dialogue runner, the status-effect controller
// and the text localizer, each checked from one row of a table (their field
// lists, with every registered class's, are checked in
// registered_classes_test.cpp): the default texts against a freshly
// constructed object, its keys in order with a round trip into a fresh
// instance, a partial bag, and every connectable method with too few
// arguments, enough of them and a null target. The data-asset and text cases follow the table.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "assembly/layouts.hpp"
#include "assembly/statics.hpp"
#include "brennik/bkscript/api.hpp"
#include "brennik/bkscript/api_kit_components.hpp"
#include "brennik/bkscript/array.hpp"
#include "brennik/bkscript/state_bag.hpp"
#include "brennik/bkscript/value_conversions.hpp"
#include "runtime/arrays.hpp"
#include "runtime/calls.hpp"
#include "runtime/statics.hpp"
#include "runtime/tables.hpp"
#include "support/engine_host.hpp"
#include "support/raised.hpp"
#include "support/test_vm.hpp"

namespace orv::test {
namespace {

using bk::Value;
namespace api = brennik::bkscript::api;

// The texts are compared whole. This one and the next share an exception type, so only the message
// tells a null target from a null argument array.
const std::string kNullReference = "System.NullReferenceException: Object reference not set to an instance of an object.";
const std::string kArrayNull = "System.NullReferenceException: array access on null";
const std::string kNone = "no exception";
const std::string kNotObjects = "System.InvalidCastException: the arguments are not an object array";

using Build = void (*)(bk::BkVm&);
using Held = bk::ObjectHeader* (*)();
using SetText = int32_t (*)(bk::BkVm&, bk::ObjectHeader*, bk::StringObject*, bk::StringObject*);
using Format = bk::StringObject* (*)(bk::BkVm&, bk::ObjectHeader*, bk::StringObject*);
using State = void (*)(bk::BkVm&, bk::ObjectHeader*, scr::StateBag*);
using FirstStub = bk::ObjectHeader* (*)(bk::BkVm&, bk::ObjectHeader*);
using Invoke = int32_t (*)(bk::BkVm&, bk::ObjectHeader*, bk::StringObject*, bk::ArrayObject*);

// A kind of 1 goes with UInt, 4 with Float and 7 with String in the rows below. The set-and-format
// test picks the text it writes by this number, so a row with another kind would be given the
// Float text.
struct EditorRow {
  const char* name;
  int32_t kind;
  const char* typeName;
  const char* declaring;
};

// A captured key and what the bag holds for it: a box's type, or "text".
struct KeyRow {
  // The rows stand in the order in which the class writes its keys, because the capture test
  // compares them by position. The key also has to be the field's name, since the fixture looks
  // the field up with it.
  const char* key;
  const char* bagValue;
};

// A connectable method, its parameter-type texts and the function it reaches.
struct MethodRow {
  // The name is matched with its exact letter case. The parameter texts serve twice: they are
  // compared with the signal table's own texts, and they choose the argument values that the
  // invoke test passes.
  const char* name;
  std::vector<std::string> params;
  const char* reaches;
};

// One table row for a class with its reflection set. Rows are aggregates filled by position, so
// the order of these members has to stay in step with the macros below. The five members from
// signalTable to invoke are null together for a class without connectable methods, and the tests
// check signalTable or invoke for null before they use the others.
struct KitClass {
  const char* name;
  int32_t type;
  int32_t ctor;
  Build fieldList;
  Held fields;
  SetText set;
  Format format;
  State capture;
  State restore;
  Build signalTable;
  Held table;
  FirstStub firstStub;
  Invoke secondStub;
  Invoke invoke;
  std::vector<EditorRow> editor;
  std::vector<KeyRow> keys;
  std::vector<MethodRow> methods;
};

// Fills the first nine members of KitClass, from name to restore, by pasting the class name into
// each identifier. The static slot is wrapped in a lambda without captures, which converts to a
// plain function pointer and reads the slot at the time of the call instead of when the table is
// built.
#define KIT_MEMBERS(C)                                                                                   \
  #C, ty::C, meth::C##_ctor, bodies::C##FieldList_cctor,                                                 \
      []() -> bk::ObjectHeader* { return rt::StaticSlot<st::C##FieldList_Fields>(); },                  \
      bodies::C##Reflection_SetFieldFromText, bodies::C##Reflection_FormatField,                        \
      bodies::C##Reflection_CaptureState, bodies::C##Reflection_RestoreState
// Fills the remaining five function members, signalTable to invoke, in declaration order. The
// table slot is again read on call, so a test sees what the initializer it has just run put there.
#define KIT_SIGNALS(C)                                                                                  \
  bodies::C##SignalTable_cctor, []() -> bk::ObjectHeader* { return rt::StaticSlot<st::C##SignalTable_Table>(); }, \
      bodies::C##Reflection_SignalTableStub1, bodies::C##Reflection_SignalTableStub2,                   \
      bodies::C##Reflection_InvokeConnectable
// Stands in the place of KIT_SIGNALS and has to supply the same number of values, or the field,
// key and method lists after it would shift to the wrong members.
#define KIT_NO_SIGNALS nullptr, nullptr, nullptr, nullptr, nullptr

constexpr const char* kBase = "CharacterController2D";
// The setting is declared on the base class, so the four character controllers repeat this row as
// the last of their editor fields, and its key comes last in their captures too.
const EditorRow kControllerSetting = {"ControllerSetting", 4, "Float", kBase};
// Also inherited: the four character controllers list it after their own methods and reach the
// same base-class function.
const MethodRow kMoveDirection = {"SetDesiredMoveDirection", {"Vec2"}, "CharacterController2D_set_DesiredMoveDirection"};

EditorRow Float(const char* name, const char* declaring) { return {name, 4, "Float", declaring}; }

// The table is built on the first call and shared by the tests afterwards, so references into it
// stay valid for the whole run. A new class needs its row here and, if it has editor fields, a new
// total in the default-text test.
const std::vector<KitClass>& Classes() {
  static const std::vector<KitClass> classes = {
      {KIT_MEMBERS(DetachedCameraController), KIT_SIGNALS(DetachedCameraController),
       {Float("CameraSettingA", "DetachedCameraController"), Float("CameraSettingB", "DetachedCameraController"),
        Float("CameraSettingC", "DetachedCameraController"), Float("CameraSettingD", "DetachedCameraController"),
        Float("CameraSettingE", "DetachedCameraController")},
       {{"CameraSettingA", "System.Single"}, {"CameraSettingB", "System.Single"}, {"CameraSettingC", "System.Single"},
        {"CameraSettingD", "System.Single"}, {"CameraSettingE", "System.Single"}},
       {{"Activate", {}, "DetachedCameraController_Activate"}}},
      {KIT_MEMBERS(FreeTopDownCharacterController), KIT_SIGNALS(FreeTopDownCharacterController),
       {{"SharedUIntSetting", 1, "UInt", "FreeTopDownCharacterController"}, kControllerSetting},
       {{"SharedUIntSetting", "System.UInt32"}, {"ControllerSetting", "System.Single"}},
       {kMoveDirection}},
      {KIT_MEMBERS(GridSnappedTopDownCharacterController), KIT_SIGNALS(GridSnappedTopDownCharacterController),
       {Float("GridSetting", "GridSnappedTopDownCharacterController"), kControllerSetting},
       {{"GridSetting", "System.Single"}, {"GridVectorA", "Brennik.Vec3"}, {"GridVectorB", "Brennik.Vec3"},
        {"GridValue", "System.Single"}, {"ControllerSetting", "System.Single"}},
       {kMoveDirection}},
      {KIT_MEMBERS(Platformer2DCharacterController), KIT_SIGNALS(Platformer2DCharacterController),
       {Float("PlatformerSettingA", "Platformer2DCharacterController"),
        Float("PlatformerSettingB", "Platformer2DCharacterController"),
        Float("PlatformerSettingC", "Platformer2DCharacterController"),
        Float("PlatformerSettingD", "Platformer2DCharacterController"),
        Float("PlatformerSettingE", "Platformer2DCharacterController"),
        Float("PlatformerSettingF", "Platformer2DCharacterController"),
        Float("PlatformerSettingG", "Platformer2DCharacterController"),
        {"SharedUIntSetting", 1, "UInt", "Platformer2DCharacterController"}, kControllerSetting},
       {{"PlatformerSettingA", "System.Single"}, {"PlatformerSettingB", "System.Single"},
        {"PlatformerSettingC", "System.Single"}, {"PlatformerSettingD", "System.Single"},
        {"PlatformerSettingE", "System.Single"}, {"PlatformerSettingF", "System.Single"},
        {"PlatformerSettingG", "System.Single"}, {"SharedUIntSetting", "System.UInt32"},
        {"PlatformerStateA", "System.Single"}, {"PlatformerStateB", "System.Single"},
        {"PlatformerStateC", "System.Single"}, {"PlatformerFlag", "System.Boolean"},
        {"ControllerSetting", "System.Single"}},
       {{"RequestJump", {}, "Platformer2DCharacterController_RequestJump"},
        {"EndJumpEarly", {}, "Platformer2DCharacterController_EndJumpEarly"},
        kMoveDirection}},
      {KIT_MEMBERS(TwinStickCharacterController), KIT_SIGNALS(TwinStickCharacterController),
       {kControllerSetting},
       {{"ControllerSetting", "System.Single"}},
       {{"SetDesiredAimDirection", {"Vec2"}, "TwinStickCharacterController_SetDesiredAimDirection"}, kMoveDirection}},
      {KIT_MEMBERS(ChasePursueAIBehaviourController), KIT_NO_SIGNALS,
       {Float("SharedSetting", "ChasePursueAIBehaviourController"),
        Float("ChaseSettingA", "ChasePursueAIBehaviourController"),
        Float("ChaseSettingB", "ChasePursueAIBehaviourController")},
       {{"SharedSetting", "System.Single"}, {"ChaseSettingA", "System.Single"}, {"ChaseSettingB", "System.Single"},
        {"ChaseFlag", "System.Boolean"}},
       {}},
      {KIT_MEMBERS(CompositeStateMachineAIBehaviourController), KIT_NO_SIGNALS,
       {Float("SharedSetting", "CompositeStateMachineAIBehaviourController"),
        Float("MachineSettingA", "CompositeStateMachineAIBehaviourController"),
        Float("MachineSettingB", "CompositeStateMachineAIBehaviourController"),
        Float("MachineSettingC", "CompositeStateMachineAIBehaviourController"),
        Float("MachineSettingD", "CompositeStateMachineAIBehaviourController"),
        Float("MachineSettingE", "CompositeStateMachineAIBehaviourController")},
       {{"SharedSetting", "System.Single"}, {"MachineSettingA", "System.Single"}, {"MachineSettingB", "System.Single"},
        {"MachineSettingC", "System.Single"}, {"MachineSettingD", "System.Single"}, {"MachineSettingE", "System.Single"},
        {"SharedState", "System.Int32"}},
       {}},
      {KIT_MEMBERS(GuardSentryAIBehaviourController), KIT_NO_SIGNALS,
       {Float("SharedSetting", "GuardSentryAIBehaviourController"),
        Float("SentrySettingA", "GuardSentryAIBehaviourController")},
       {{"SharedSetting", "System.Single"}, {"SentrySettingA", "System.Single"}, {"SentryFlag", "System.Boolean"}},
       {}},
      {KIT_MEMBERS(PatrolAIBehaviourController), KIT_NO_SIGNALS,
       {Float("SharedSetting", "PatrolAIBehaviourController"), Float("PatrolSettingA", "PatrolAIBehaviourController")},
       {{"SharedSetting", "System.Single"}, {"PatrolSettingA", "System.Single"}, {"SharedState", "System.Int32"}},
       {}},
      {KIT_MEMBERS(DialogueRunner), KIT_SIGNALS(DialogueRunner),
       {Float("RunnerSetting", "DialogueRunner")},
       {{"RunnerSetting", "System.Single"}, {"RunnerAsset", "text"}, {"RunnerState", "System.Single"}},
       {{"Advance", {}, "DialogueRunner_Advance"}, {"ChooseOption", {"Int"}, "DialogueRunner_ChooseOption"}}},
      {KIT_MEMBERS(StatusEffectController), KIT_SIGNALS(StatusEffectController),
       {},
       {},
       {{"HasEffect", {"String"}, "StatusEffectController_HasEffect"},
        {"Remove", {"String"}, "StatusEffectController_Remove"}}},
      {KIT_MEMBERS(TextLocalizer), KIT_SIGNALS(TextLocalizer),
       {{"LocalizerTextA", 7, "String", "TextLocalizer"}, {"LocalizerTextB", 7, "String", "TextLocalizer"}},
       {{"LocalizerTextA", "text"}, {"LocalizerTextB", "text"}, {"LocalizerState", "text"}},
       {{"Apply", {}, "TextLocalizer_Apply"}, {"TextFor", {"String"}, "TextLocalizer_TextFor"}}},
  };
  return classes;
}

class KitControllerReflection : public ::testing::Test {
 protected:
  // The test framework makes a new fixture for each test, so each starts with its own machine. The
  // member has to be declared before vm, which is a reference into it.
  RegisteredVm registered;
  bk::BkVm& vm = registered.vm;

  bk::StringObject* S(const std::string& text) { return vm.NewStringUtf8(text); }
  // Null reads as a visible marker and not as an empty string, so a comparison can tell a missing
  // text from an empty one.
  std::string Text(const Value& v) {
    bk::ObjectHeader* o = bk::ValueToObject(bk::NullObjectAsNull(v));
    return o == nullptr ? "<null>" : vm.StringOf(v);
  }
  std::string Text(bk::StringObject* s) { return s == nullptr ? "<null>" : vm.StringOf(Value::Object(s)); }
  // This helper runs no script constructor, unlike Construct.
  scr::StateBag* Bag() { return static_cast<scr::StateBag*>(vm.NewInstance(rt::TypeTable[ty::StateBag])); }

  // A new component as the engine makes one: allocated, then its script constructor.
  bk::ObjectHeader* Construct(const KitClass& c) {
    bk::ObjectHeader* o = vm.NewInstance(rt::TypeTable[c.type]);
    Value self = Value::Object(o);
    rt::CallThroughRecord(vm, c.ctor, &self, 1);
    return o;
  }

  // A field of the object's class or of a kit base, by name.
  const bk::RtField* FieldOf(bk::ObjectHeader* o, const std::string& name) {
    // The walk goes from the object's own class up through its parents, so a class's own field
    // wins over a base field of the same name. ControllerSetting, for example, is found one or
    // more steps up, on the shared controller base. Static fields are passed over because they
    // have no place in the instance data.
    for (const bk::RtType* t = o->type; t != nullptr; t = t->parent)
      for (int32_t i = 0; i < t->fieldCount; ++i)
        if ((t->fields[i]->flags & bk::kFieldStatic) == 0 && name == t->fields[i]->name) return t->fields[i];
    ADD_FAILURE() << "no field " << name;
    return nullptr;
  }
  // The name has to belong to an instance field of the object's class or of a base, since the
  // result of the look-up is used at once. The address points into the object and is good for that
  // object only.
  unsigned char* At(bk::ObjectHeader* o, const std::string& name) {
    return static_cast<unsigned char*>(bk::InstanceData(o)) + FieldOf(o, name)->offset;
  }
  // References are read and written as raw bytes in the slot. The tests can thus plant or inspect
  // a value without going through the set, format, capture or restore functions they are checking.
  bk::ObjectHeader* RefAt(bk::ObjectHeader* o, const std::string& name) {
    bk::ObjectHeader* r = nullptr;
    std::memcpy(&r, At(o, name), sizeof r);
    return r;
  }
  void PutRef(bk::ObjectHeader* o, const std::string& name, bk::ObjectHeader* r) { std::memcpy(At(o, name), &r, sizeof r); }

  // The asset is made by the same parse that a restore uses, so the text it formats to is the name
  // given here.
  bk::ObjectHeader* Asset(const char* name) {
    bk::RtType* t = rt::TypeTable[ty::DataAsset];
    return bk::ValueToObject(api::ScriptFieldParse_DataAsset(vm, {t, t->token}, Value::Object(S(name))));
  }

  // Gives every captured field a value of its own that no constructor
  // gives: texts and assets new objects, a bool slot 1, numbers a pattern
  // that differs per key.
  void FillCaptured(const KitClass& c, bk::ObjectHeader* o) {
    // Read as floats, the patterns are ordinary finite numbers: the first key gets 0x41210000,
    // which is 10.0625, and the second 0x41320000, which is 11.125. The counter moves on for text
    // and bool keys as well, so a value depends on the key's position in the list.
    uint32_t n = 0x41100000u;
    for (const KeyRow& k : c.keys) {
      n += 0x00110000u;
      const std::string type = k.bagValue;
      if (type == "text") {
        // RunnerAsset is the one key whose field holds an asset while the bag holds a text, so it
        // needs an object of the asset class and not a string.
        PutRef(o, k.key, std::string(k.key) == "RunnerAsset" ? Asset("Greeting") : S(std::string("live ") + k.key));
      } else if (type == "System.Boolean") {
        // The bool's whole four-byte slot is written, so the upper bytes are known to be zero when
        // slots are compared later.
        const int32_t one = 1;
        std::memcpy(At(o, k.key), &one, 4);
      } else {
        // The count of words comes from the field's size, so a 12-byte vector gets three. Each
        // word adds its index to the pattern, which makes swapped components show. The index is
        // far smaller than the step between keys, so the values of two keys cannot meet.
        const int32_t words = FieldOf(o, k.key)->size / 4;
        for (int32_t w = 0; w < words; ++w) {
          const uint32_t bits = n + static_cast<uint32_t>(w);
          std::memcpy(At(o, k.key) + 4 * w, &bits, 4);
        }
      }
    }
  }

  // The fields' contents, texts and assets by what they read as.
  std::map<std::string, std::string> Captured(const KitClass& c, bk::ObjectHeader* o) {
    // Two objects can be compared through this map even when a restore has made new strings or
    // assets, because references are turned into texts and not kept as addresses.
    std::map<std::string, std::string> out;
    for (const KeyRow& k : c.keys) {
      if (std::string(k.bagValue) == "text") {
        bk::ObjectHeader* r = RefAt(o, k.key);
        // The prefix keeps an asset apart from a plain string of the same text, so a restore that
        // left the bag's string in the asset field would be noticed.
        if (r != nullptr && r->kind != bk::kKindString)
          out[k.key] = "asset " + Text(api::ScriptFieldParse_FormatDataAsset(vm, Value::Object(r)));
        else
          out[k.key] = r == nullptr ? "<null>" : vm.StringOf(Value::Object(r));
      } else {
        const unsigned char* a = At(o, k.key);
        // The bytes are kept as they are, with an explicit length so that zero bytes do not end
        // the string. Numbers are therefore compared bit for bit, without any tolerance.
        out[k.key] = std::string(reinterpret_cast<const char*>(a), static_cast<size_t>(FieldOf(o, k.key)->size));
      }
    }
    return out;
  }

  // Elements are stored in object slots, so numbers have to be boxed first, as Argument does. An
  // empty list gives an array of length zero, which the invoke test needs to keep apart from a
  // null array.
  bk::ArrayObject* Array(const std::vector<Value>& elements) {
    bk::ArrayObject* a = vm.NewArray(bk::kSlotObject, ext::SystemObject_Type, static_cast<int32_t>(elements.size()));
    for (size_t i = 0; i < elements.size(); ++i) rt::ArrayStoreElement(a->storage, static_cast<int32_t>(i), elements[i]);
    return a;
  }
  // An array of int32 slots: the argument readers take object arrays only.
  bk::ArrayObject* IntArray(size_t n) { return vm.NewArray(bk::kSlotInt32, ext::ReflectionInt32_Type, static_cast<int32_t>(n)); }
  // An argument for a parameter-type text, of a value that shows when passed on.
  Value Argument(const std::string& param) {
    // The invoke test compares these same values with what the reached function was given, so the
    // two places have to change together. A parameter text that is neither Vec2 nor Int falls
    // through to the string at the end.
    if (param == "Vec2") {
      const float v[2] = {1.5f, -2.0f};
      return Value::Object(vm.NewBox(Value::Vector(v, 2), ty::Vec2));
    }
    if (param == "Int") return Value::Object(vm.NewBox(Value::Int32(7), ext::ReflectionInt32_Type));
    return Value::Object(S("Poisoned"));
  }
};

// Running a class's field-list initializer under a recorder yields one ScriptFieldInfo_ctor call
// per editor field, from which the test takes the name and the default text. The text is then
// compared with what the format function says of a newly constructed object, so a constructor
// default and its recorded text cannot drift apart.
TEST_F(KitControllerReflection, DefaultTextsAreWhatFreshObjectsFormatAndShareOnlyWhereBound) {
  std::map<std::string, std::string> defaults;  // "Class.Field" -> default text
  for (const KitClass& c : Classes()) {
    // A recorder per class keeps the calls of one field list from being counted again for the next
    // class.
    RecordedCalls calls;
    c.fieldList(vm);
    bk::ObjectHeader* fresh = Construct(c);
    for (const bk::api::EngineCall& info : calls.log.CallsOf("ScriptFieldInfo_ctor")) {
      const std::string name = vm.StringOf(info.args[1].As<Value>());
      const std::string text = Text(info.args[9].As<Value>());
      // The class name is part of the key because field names repeat: SharedSetting occurs in four
      // classes, and without the prefix those entries would overwrite each other.
      defaults[std::string(c.name) + "." + name] = text;
      EXPECT_EQ(Text(c.format(vm, fresh, S(name))), text) << c.name << "." << name;
    }
  }
  // The editor rows of the table add up to this number: 5, 2, 2, 9 and 1 for the camera and
  // character controllers, 3, 6, 2 and 2 for the AI ones, 1 for the runner, none for status
  // effects and 2 for the localizer.
  ASSERT_EQ(defaults.size(), 35u);
  // Each group lists fields whose defaults have to be equal. A field left out of the groups has to
  // have a text found nowhere else, so a changed default may mean moving a field in or out of a
  // group.
  const std::vector<std::vector<std::string>> same = {
      {"DetachedCameraController.CameraSettingA", "ChasePursueAIBehaviourController.SharedSetting",
       "CompositeStateMachineAIBehaviourController.SharedSetting"},
      {"DetachedCameraController.CameraSettingB", "Platformer2DCharacterController.PlatformerSettingC",
       "Platformer2DCharacterController.PlatformerSettingD", "Platformer2DCharacterController.PlatformerSettingF"},
      {"DetachedCameraController.CameraSettingD", "Platformer2DCharacterController.PlatformerSettingE"},
      {"FreeTopDownCharacterController.SharedUIntSetting", "Platformer2DCharacterController.SharedUIntSetting"},
      {"FreeTopDownCharacterController.ControllerSetting", "GridSnappedTopDownCharacterController.ControllerSetting",
       "Platformer2DCharacterController.ControllerSetting", "TwinStickCharacterController.ControllerSetting",
       "PatrolAIBehaviourController.SharedSetting"},
      {"Platformer2DCharacterController.PlatformerSettingA", "CompositeStateMachineAIBehaviourController.MachineSettingA"},
      {"ChasePursueAIBehaviourController.ChaseSettingB", "PatrolAIBehaviourController.PatrolSettingA"},
      {"TextLocalizer.LocalizerTextA", "TextLocalizer.LocalizerTextB"},
  };
  // The map is what proves that texts differ: emplace fails when a text already has an owner. The
  // eight groups hold 22 fields, the other 13 stand alone, and so the 35 fields have to give 21
  // different texts.
  std::map<std::string, std::string> owner;  // text -> the first group or field that has it
  std::set<std::string> grouped;
  for (const std::vector<std::string>& group : same) {
    for (const std::string& f : group) {
      ASSERT_TRUE(defaults.count(f)) << f;
      EXPECT_EQ(defaults[f], defaults[group[0]]) << f << " shares the text of " << group[0];
      grouped.insert(f);
    }
    EXPECT_TRUE(owner.emplace(defaults[group[0]], group[0]).second) << group[0] << " and " << owner[defaults[group[0]]];
  }
  // Grouped fields are skipped, as their text was entered once for the group and would count as a
  // repeat here.
  for (const auto& [field, text] : defaults) {
    if (grouped.count(field)) continue;
    EXPECT_TRUE(owner.emplace(text, field).second) << field << " repeats the text of " << owner[text];
  }
  // The checks above only compare texts with each other and with fresh objects. These two literals
  // tie the result to fixed values.
  EXPECT_EQ(defaults["CompositeStateMachineAIBehaviourController.MachineSettingE"], "1");
  EXPECT_EQ(defaults["TextLocalizer.LocalizerTextA"], "");
}

// The live object is filled with values no constructor gives, so a key that the capture or the
// restore leaves out shows up as a difference in the last comparison. A class without keys has to
// record no write at all.
TEST_F(KitControllerReflection, CaptureWritesEveryKeyInOrderAndAFreshInstanceGetsItAllBack) {
  for (const KitClass& c : Classes()) {
    bk::ObjectHeader* live = Construct(c);
    FillCaptured(c, live);
    scr::StateBag* bag = Bag();
    // The calls are copied out and the recorder ends with this block, so what the constructor and
    // the restore do afterwards is not recorded.
    std::vector<bk::api::EngineCall> sets;
    {
      RecordedCalls calls;
      c.capture(vm, live, bag);
      sets = calls.log.CallsOf("StateBag_Set");
    }
    ASSERT_EQ(sets.size(), c.keys.size()) << c.name;
    for (size_t i = 0; i < sets.size(); ++i) {
      EXPECT_EQ(vm.StringOf(sets[i].args[1].As<Value>()), c.keys[i].key) << c.name << " key " << i;
      // No entry may be null here because FillCaptured has put an object into each text or asset
      // field.
      bk::ObjectHeader* entry = bk::ValueToObject(sets[i].args[2].As<Value>());
      ASSERT_NE(entry, nullptr) << c.name << "." << c.keys[i].key;
      // A string counts as text, and anything else is named by the type of its box. The runner's
      // asset has to arrive as a string too, which shows that the capture writes the asset's text
      // and not the asset object.
      const std::string got = entry->kind == bk::kKindString ? "text" : entry->type->fullName;
      EXPECT_EQ(got, c.keys[i].bagValue) << c.name << "." << c.keys[i].key;
    }
    bk::ObjectHeader* fresh = Construct(c);
    c.restore(vm, fresh, bag);
    EXPECT_EQ(Captured(c, fresh), Captured(c, live)) << c.name;
  }
}

TEST_F(KitControllerReflection, ABagWithOneKeyChangesThatFieldAlone) {
  for (const KitClass& c : Classes()) {
    // Without keys there is no middle one, and the index below would lie outside the list.
    if (c.keys.empty()) continue;
    // The middle key: for the grid controller its second private vector.
    const KeyRow& only = c.keys[c.keys.size() / 2];
    // The entry is taken from a real capture and not built by hand, so it has the form in which
    // the class itself writes that key.
    bk::ObjectHeader* live = Construct(c);
    FillCaptured(c, live);
    scr::StateBag* full = Bag();
    c.capture(vm, live, full);
    Value entry;
    ASSERT_TRUE(bk::StateBagFind(vm, full, only.key, &entry)) << c.name;
    scr::StateBag* one = Bag();
    api::StateBag_Set(vm, {one}, Value::Object(S(only.key)), entry);
    bk::ObjectHeader* fresh = Construct(c);
    // The expectation is read before the restore: the fresh object's own contents with one key
    // replaced. A missing key therefore has to leave the constructor's value in place and may not
    // reset it to zero or null.
    std::map<std::string, std::string> want = Captured(c, fresh);
    want[only.key] = Captured(c, live)[only.key];
    c.restore(vm, fresh, one);
    EXPECT_EQ(Captured(c, fresh), want) << c.name << " with " << only.key;
  }
}

// The cases together fix the order in which a matched invoke works: it reads the argument array,
// checks the count, converts the arguments, and only then looks at the target. A result of 1 means
// the method was called and 0 means it was not.
TEST_F(KitControllerReflection, EveryConnectableMethodWantsItsArgumentsAndATarget) {
  for (const KitClass& c : Classes()) {
    if (c.invoke == nullptr) continue;
    bk::ObjectHeader* target = Construct(c);
    for (const MethodRow& m : c.methods) {
      std::vector<Value> enough;
      for (const std::string& p : m.params) enough.push_back(Argument(p));
      // For a method without parameters nothing can be dropped, so this list equals the full one
      // and the expectations below depend on whether params is empty. ChooseOption with an empty
      // array answers 0 and calls nothing, while Advance with the same array is called and answers
      // 1.
      std::vector<Value> tooFew = enough;
      if (!tooFew.empty()) tooFew.pop_back();
      std::vector<Value> extra = enough;
      extra.push_back(Argument("Int"));
      // Two rows show the order best. With a null target and too few arguments the count fails
      // first, so nothing is raised and the answer is 0. With a null target and an int array of
      // sufficient length, the complaint is about the array and not the target. A null array
      // raises even for methods that take no arguments, so its length is read for them as well.
      struct Case {
        const char* why;
        bk::ObjectHeader* target;
        bk::ArrayObject* args;
        std::string raised;
        int32_t result;
        size_t calls;
      } cases[] = {
          {"enough arguments", target, Array(enough), kNone, 1, 1},
          {"one more than needed: the extra one is ignored", target, Array(extra), kNone, 1, 1},
          {"too few arguments (none needed: the empty array is enough)", target, Array(tooFew), kNone,
           m.params.empty() ? 1 : 0, m.params.empty() ? 1u : 0u},
          {"a null target with enough arguments", nullptr, Array(enough), kNullReference, 0, 0},
          {"a null target with too few arguments", nullptr, Array(tooFew), m.params.empty() ? kNullReference : kNone,
           0, 0},
          {"a null argument array", target, nullptr, kArrayNull, 0, 0},
          {"a null target with an array the reader refuses: the reader's error first", nullptr,
           m.params.empty() ? Array({}) : IntArray(m.params.size()),
           m.params.empty() ? kNullReference : kNotObjects, 0, 0},
      };
      for (const Case& k : cases) {
        RecordedCalls calls;
        // The start value is neither of the two valid answers, so a call that returned nothing
        // could not pass for one. The result is compared only when no exception is expected.
        int32_t result = -1;
        EXPECT_EQ(Raised(vm, [&] { result = c.invoke(vm, k.target, S(m.name), k.args); }), k.raised)
            << c.name << "." << m.name << ": " << k.why;
        if (k.raised == kNone) EXPECT_EQ(result, k.result) << c.name << "." << m.name << ": " << k.why;
        // The count is checked for the raising cases too, which proves that the function was not
        // reached before the error. It has to be an assertion because the first record is read
        // below.
        std::vector<bk::api::EngineCall> reached = calls.log.CallsOf(m.reaches);
        ASSERT_EQ(reached.size(), k.calls) << c.name << "." << m.name << ": " << k.why;
        if (reached.empty()) continue;
        EXPECT_EQ(reached[0].args[0].As<bk::api::Self>().object, target) << c.name << "." << m.name;
        if (m.params.empty()) continue;
        // The first recorded argument is the object, so the parameters start at index 1. The
        // methods in the table take one parameter at most, which is why looking at the first is
        // enough.
        const std::string p = m.params[0];
        const bk::api::CallArg& given = reached[0].args[1];
        if (p == "Vec2") {
          EXPECT_EQ(given.As<brennik::Vec2>().x, 1.5f) << c.name << "." << m.name;
          EXPECT_EQ(given.As<brennik::Vec2>().y, -2.0f) << c.name << "." << m.name;
        } else if (p == "Int") {
          EXPECT_EQ(given.As<int32_t>(), 7) << c.name << "." << m.name;
        } else {
          EXPECT_EQ(Text(given.As<Value>()), "Poisoned") << c.name << "." << m.name;
        }
      }
      // Another letter case names nothing, whatever the target.
      std::string lower = m.name;
      // The shift works because the method names start with a capital from A to Z: Advance becomes
      // advance. Target and array are both null here, so a name that did match would raise instead
      // of answering 0.
      lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
      EXPECT_EQ(c.invoke(vm, nullptr, S(lower), nullptr), 0) << c.name << "." << lower;
    }
    EXPECT_EQ(c.invoke(vm, nullptr, nullptr, nullptr), 0) << c.name << ": a null name matches nothing";
    // The first stub answers null. The second is given a real method name, a valid target and an
    // empty array and still answers 0, so calls have to go through invoke. Index 0 is in range
    // because each class with a signal table lists at least one method.
    EXPECT_EQ(c.firstStub(vm, nullptr), nullptr) << c.name;
    EXPECT_EQ(c.secondStub(vm, target, S(c.methods[0].name), Array({})), 0) << c.name;
  }
}

// The initializer is run under a recorder and each ScriptConnectableMethod_ctor call is matched
// with the row at the same position, so a reordered table fails as well as an incomplete one.
TEST_F(KitControllerReflection, EachSignalTableListsItsMethodsInOrderWithTheirParameterTexts) {
  for (const KitClass& c : Classes()) {
    if (c.signalTable == nullptr) continue;
    RecordedCalls calls;
    c.signalTable(vm);
    // The static slot is read after the initializer has run, which shows that the finished table
    // was stored and not only built.
    ASSERT_NE(c.table(), nullptr) << c.name;
    std::vector<bk::api::EngineCall> records = calls.log.CallsOf("ScriptConnectableMethod_ctor");
    ASSERT_EQ(records.size(), c.methods.size()) << c.name;
    for (size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(vm.StringOf(records[i].args[1].As<Value>()), c.methods[i].name) << c.name << " method " << i;
      // The texts are read back from the recorded array one by one, so their number and order both
      // have to agree with the row.
      auto* params = static_cast<bk::ArrayObject*>(bk::ValueToObject(records[i].args[2].As<Value>()));
      ASSERT_NE(params, nullptr) << c.name << "." << c.methods[i].name << ": an empty array, never null";
      std::vector<std::string> texts;
      for (uint64_t p = 0; p < params->storage.count; ++p)
        texts.push_back(vm.StringOf(rt::ArrayLoadElement(params->storage, static_cast<int32_t>(p))));
      EXPECT_EQ(texts, c.methods[i].params) << c.name << "." << c.methods[i].name;
    }
  }
}

// The target check asks for the set's own class: a sibling with a field or
// a method of the same name is refused; a private field's name is no editor
// field; a name an editor field of another class has matches nothing here.
TEST_F(KitControllerReflection, TargetsOfASiblingClassAreRefusedAndPrivateNamesAreNoFields) {
  const std::vector<KitClass>& all = Classes();
  auto byName = [&](const std::string& n) -> const KitClass& {
    // The names passed in have to be spelled as in the table, since a name that is not found
    // yields the first row.
    for (const KitClass& c : all)
      if (n == c.name) return c;
    return all[0];
  };
  // Only the start of the text is compared: searching backwards from position 0 finds the prefix
  // there or nowhere. The rest of the message is left open.
  auto cast = [&](const std::function<void()>& f) { return Raised(vm, f).rfind("System.InvalidCastException", 0) == 0; };
  // The first pair shares ControllerSetting and the move direction through its base, the second
  // has a SharedSetting in each class. A check by name alone would therefore let these targets
  // through.
  struct Refused {
    const char* set;
    const char* target;
  } refused[] = {{"FreeTopDownCharacterController", "TwinStickCharacterController"},
                 {"ChasePursueAIBehaviourController", "PatrolAIBehaviourController"}};
  for (const Refused& r : refused) {
    const KitClass& set = byName(r.set);
    bk::ObjectHeader* other = Construct(byName(r.target));
    // The same names are used for both sets, although the top-down controller has no SharedSetting
    // and the chase controller no ControllerSetting. A cast error even then shows that the
    // target's class is checked before the name is looked up. The invoke line below does the same
    // with a name that matches nothing and a null array.
    EXPECT_TRUE(cast([&] { set.set(vm, other, S("SharedSetting"), S("1")); })) << r.set;
    EXPECT_TRUE(cast([&] { set.format(vm, other, S("ControllerSetting")); })) << r.set;
    EXPECT_TRUE(cast([&] { set.capture(vm, other, Bag()); })) << r.set;
    EXPECT_TRUE(cast([&] { set.restore(vm, other, Bag()); })) << r.set;
    if (set.invoke != nullptr) EXPECT_TRUE(cast([&] { set.invoke(vm, other, S("Nothing"), nullptr); })) << r.set;
  }
  for (const KitClass& c : all) {
    bk::ObjectHeader* o = Construct(c);
    std::set<std::string> editor;
    // What remains of the keys after removing these names are the private fields, such as
    // GridVectorA or PlatformerFlag. They travel through capture and restore but have to be
    // unknown to set and format.
    for (const EditorRow& e : c.editor) editor.insert(e.name);
    for (const KeyRow& k : c.keys) {
      if (editor.count(k.key)) continue;
      EXPECT_EQ(c.set(vm, o, S(k.key), S("1")), 0) << c.name << "." << k.key;
      EXPECT_EQ(c.format(vm, o, S(k.key)), nullptr) << c.name << "." << k.key;
    }
  }
  // The inherited setting is set by the Float parse on each controller; the
  // uint setting only where the class declares it.
  for (const char* n : {"FreeTopDownCharacterController", "GridSnappedTopDownCharacterController",
                        "Platformer2DCharacterController", "TwinStickCharacterController"}) {
    const KitClass& c = byName(n);
    bk::ObjectHeader* o = Construct(c);
    // The value 2.75 has an exact binary form, so the float can be compared for equality and
    // formats back to the same digits.
    EXPECT_EQ(c.set(vm, o, S("ControllerSetting"), S("2.75")), 1) << n;
    float f = 0;
    std::memcpy(&f, At(o, "ControllerSetting"), 4);
    EXPECT_EQ(f, 2.75f) << n;
    EXPECT_EQ(Text(c.format(vm, o, S("ControllerSetting"))), "2.75") << n;
    const bool declares = std::string(n) == "FreeTopDownCharacterController" ||
                          std::string(n) == "Platformer2DCharacterController";
    // The number lies above the largest signed 32-bit value, 2147483647, and below the unsigned
    // limit, 4294967295, so only an unsigned parse can take it. A class that does not declare the
    // field has to answer 0 quietly, without an exception.
    EXPECT_EQ(Raised(vm, [&] { EXPECT_EQ(c.set(vm, o, S("SharedUIntSetting"), S("4000000000")), declares ? 1 : 0); }),
              kNone)
        << n;
    if (declares) EXPECT_EQ(Text(c.format(vm, o, S("SharedUIntSetting"))), "4000000000") << n;
  }
}

// Each editor field takes a text through its kind's parse into its own
// slot, which formats back to the text: the four AI controllers' shared
// setting lands in each class's own field.
TEST_F(KitControllerReflection, EveryEditorFieldIsSetByItsKindsParseAndFormatsBack) {
  for (const KitClass& c : Classes()) {
    for (const EditorRow& e : c.editor) {
      // Each field gets an object of its own, so a value set for an earlier field cannot hide a
      // write to the wrong slot.
      bk::ObjectHeader* o = Construct(c);
      // The texts are already in the form the formatter gives, so the round trip can be compared
      // literally. The float is negative and the uint is beyond the signed range, which catches a
      // parse of the wrong kind.
      const std::string text = e.kind == 1 ? "4000000000" : e.kind == 7 ? "Hello" : "-2.75";
      std::map<std::string, std::string> want = Captured(c, o);
      EXPECT_EQ(c.set(vm, o, S(e.name), S(text)), 1) << c.name << "." << e.name;
      EXPECT_EQ(Text(c.format(vm, o, S(e.name))), text) << c.name << "." << e.name;
      std::map<std::string, std::string> got = Captured(c, o);
      // The names of the editor fields are also capture keys, so both maps have an entry for the
      // field. It has to differ from the constructor's value. After it is removed from both maps,
      // the rest has to be identical.
      EXPECT_NE(got[e.name], want[e.name]) << c.name << "." << e.name;
      got.erase(e.name);
      want.erase(e.name);
      EXPECT_EQ(got, want) << c.name << "." << e.name << ": no other field changes";
    }
  }
}

TEST_F(KitControllerReflection, TheAimDirectionIsTheTwinSticksAlone) {
  for (const KitClass& c : Classes()) {
    if (c.invoke == nullptr || std::string(c.name) == "TwinStickCharacterController") continue;
    RecordedCalls calls;
    // The target is of the right class and the argument is valid, so an answer of 0 can only come
    // from the name not being known to that class.
    EXPECT_EQ(c.invoke(vm, Construct(c), S("SetDesiredAimDirection"), Array({Argument("Vec2")})), 0) << c.name;
    EXPECT_TRUE(calls.log.CallsOf("TwinStickCharacterController_SetDesiredAimDirection").empty()) << c.name;
  }
}

// A private bool travels through its slot's low byte alone.
TEST_F(KitControllerReflection, APrivateFlagIsCapturedAndRestoredThroughItsLowByte) {
  // These are the three keys that the table lists as System.Boolean.
  struct Case {
    const char* cls;
    const char* flag;
  } cases[] = {{"Platformer2DCharacterController", "PlatformerFlag"},
               {"ChasePursueAIBehaviourController", "ChaseFlag"},
               {"GuardSentryAIBehaviourController", "SentryFlag"}};
  for (const Case& k : cases) {
    const KitClass* c = nullptr;
    for (const KitClass& x : Classes())
      if (std::string(x.name) == k.cls) c = &x;
    ASSERT_NE(c, nullptr);
    bk::ObjectHeader* live = Construct(*c);
    // The slot as a whole is not zero, so a capture that read all four bytes would write true and
    // fail the check below.
    const uint32_t liveSlot = 0x00000100u;  // low byte 0: captured as false
    std::memcpy(At(live, k.flag), &liveSlot, 4);
    scr::StateBag* bag = Bag();
    c->capture(vm, live, bag);
    Value entry;
    ASSERT_TRUE(bk::StateBagFind(vm, bag, k.flag, &entry));
    EXPECT_EQ(bk::ValueToInt64(static_cast<bk::BoxObject*>(bk::ValueToObject(entry))->value), 0) << k.flag;
    bk::ObjectHeader* fresh = Construct(*c);
    // The upper bytes carry a pattern that has to survive. Restoring false turns 0xABCDEF01 into
    // 0xABCDEF00, while a write of the full slot would leave 0.
    const uint32_t freshSlot = 0xABCDEF01u;
    std::memcpy(At(fresh, k.flag), &freshSlot, 4);
    c->restore(vm, fresh, bag);
    uint32_t slot = 0;
    std::memcpy(&slot, At(fresh, k.flag), 4);
    EXPECT_EQ(slot, 0xABCDEF00u) << k.flag << ": only the low byte is written";
  }
}

// Deriving from the other fixture brings its machine and helpers along; the tests here build bags
// by hand to reach cases a capture does not produce.
class KitAssetAndText : public KitControllerReflection {
 protected:
  const KitClass& Find(const char* name) {
    for (const KitClass& c : Classes())
      if (std::string(c.name) == name) return c;
    return Classes()[0];
  }
  // The value goes into the bag as given, so a test can store a null under a key, which is not the
  // same as leaving the key out.
  void Put(scr::StateBag* bag, const char* key, const Value& v) { api::StateBag_Set(vm, {bag}, Value::Object(S(key)), v); }
  // Inside this fixture the name hides the row helper of the same name. The float is boxed as
  // System.Single, the type that the captures write for numbers.
  Value Float(float f) { return Value::Object(vm.NewBox(Value::Float32(f), ext::ReflectionSingle_Type)); }
};

TEST_F(KitAssetAndText, TheRunnersAssetTravelsAsItsTextAndAnEmptyTextLeavesItAlone) {
  const KitClass& runner = Find("DialogueRunner");
  // A runner without an asset still writes the key, with the empty text.
  bk::ObjectHeader* none = Construct(runner);
  ASSERT_EQ(RefAt(none, "RunnerAsset"), nullptr);
  scr::StateBag* bag = Bag();
  runner.capture(vm, none, bag);
  Value entry;
  ASSERT_TRUE(bk::StateBagFind(vm, bag, "RunnerAsset", &entry));
  EXPECT_EQ(Text(entry), "");

  // Having a key with a null text and having no key at all are separate cases, which is why a flag
  // stands beside the text. Each case uses its own state value, so the later key is seen to be
  // restored whatever happened to the asset.
  struct Case {
    const char* why;
    bool hasText;
    Value text;
    bool keepsAsset;
    float state;
  } cases[] = {
      {"the empty text: the asset stays, the state after it still comes back", true, Value::Object(S("")), true, 3.5f},
      {"a null text counts as no asset either", true, Value::Null(), true, 4.5f},
      {"a text that names an asset: a new asset of that name", true, Value::Object(S("Farewell")), false, 5.5f},
      {"no key at all", false, Value::Null(), true, 6.5f},
  };
  for (const Case& k : cases) {
    bk::ObjectHeader* fresh = Construct(runner);
    // The field starts with a known asset. Comparing addresses afterwards tells an asset that was
    // left alone from a new one that merely has the same name.
    bk::ObjectHeader* kept = Asset("Kept");
    PutRef(fresh, "RunnerAsset", kept);
    scr::StateBag* b = Bag();
    if (k.hasText) Put(b, "RunnerAsset", k.text);
    Put(b, "RunnerState", Float(k.state));
    runner.restore(vm, fresh, b);
    bk::ObjectHeader* now = RefAt(fresh, "RunnerAsset");
    if (k.keepsAsset) {
      EXPECT_EQ(now, kept) << k.why;
    } else {
      ASSERT_NE(now, nullptr) << k.why;
      // The bag's string must not end up in the field itself: the restored object has to be of the
      // asset class and format to the name that was in the bag.
      EXPECT_EQ(now->type, rt::TypeTable[ty::DataAsset]) << k.why;
      EXPECT_EQ(Text(api::ScriptFieldParse_FormatDataAsset(vm, Value::Object(now))), "Farewell") << k.why;
    }
    float state = 0;
    std::memcpy(&state, At(fresh, "RunnerState"), 4);
    EXPECT_EQ(state, k.state) << k.why;
  }

  // A null target passes an empty text by, and meets the accessor before a
  // text that names an asset is parsed.
  scr::StateBag* empty = Bag();
  // Each of these two bags holds this single key, so no other field's restore can be what meets
  // the null target.
  Put(empty, "RunnerAsset", Value::Object(S("")));
  EXPECT_EQ(Raised(vm, [&] { runner.restore(vm, nullptr, empty); }), kNone);
  scr::StateBag* named = Bag();
  Put(named, "RunnerAsset", Value::Object(S("Farewell")));
  // The recorder starts just before the call, so the empty list below speaks for this restore
  // alone: the null target raised before the text was parsed.
  RecordedCalls calls;
  EXPECT_EQ(Raised(vm, [&] { runner.restore(vm, nullptr, named); }), kNullReference);
  EXPECT_TRUE(calls.log.CallsOf("ScriptFieldParse_DataAsset").empty());
}

TEST_F(KitAssetAndText, TheLocalizersTextsComeBackAsFoundNullIncluded) {
  const KitClass& localizer = Find("TextLocalizer");
  bk::ObjectHeader* live = Construct(localizer);
  // The null is planted directly because a constructed localizer does not start with one. The
  // capture has to write the key with a null value, not skip it.
  PutRef(live, "LocalizerTextA", nullptr);
  PutRef(live, "LocalizerState", S("state"));
  scr::StateBag* bag = Bag();
  localizer.capture(vm, live, bag);
  bk::ObjectHeader* fresh = Construct(localizer);
  // Without this check the null found after the restore would prove nothing, as the field might
  // have been null from the start.
  ASSERT_NE(RefAt(fresh, "LocalizerTextA"), nullptr) << "a new localizer starts with the empty text";
  localizer.restore(vm, fresh, bag);
  EXPECT_EQ(RefAt(fresh, "LocalizerTextA"), nullptr) << "the key is found with null, and null is stored";
  EXPECT_EQ(Text(Value::Object(RefAt(fresh, "LocalizerState"))), "state");

  // Setting a text field stores the given text itself, null included.
  bk::StringObject* given = S("Hello");
  EXPECT_EQ(localizer.set(vm, fresh, S("LocalizerTextB"), given), 1);
  // Addresses are compared, not contents, so a copy of the string would fail.
  EXPECT_EQ(RefAt(fresh, "LocalizerTextB"), given);
  EXPECT_EQ(localizer.set(vm, fresh, S("LocalizerTextB"), nullptr), 1);
  EXPECT_EQ(RefAt(fresh, "LocalizerTextB"), nullptr);
  EXPECT_EQ(localizer.format(vm, fresh, S("LocalizerTextB")), nullptr) << "a null text formats as none";

  // Every look-up of the localizer is a text look-up: a null bag is refused.
  EXPECT_EQ(Raised(vm, [&] { localizer.restore(vm, fresh, nullptr); }), kNullReference);
}

TEST_F(KitAssetAndText, TheStatusEffectControllerCarriesNothingAndRefusesOnlyOtherClasses) {
  const KitClass& effects = Find("StatusEffectController");
  EXPECT_EQ(Raised(vm, [&] {
              // With no keys to carry, neither the object nor the bag is used, so null for both
              // goes through without an error.
              effects.capture(vm, nullptr, nullptr);
              effects.restore(vm, nullptr, nullptr);
            }),
            kNone);
  bk::ObjectHeader* other = Construct(Find("TextLocalizer"));
  // The class check stands even though there is nothing to capture: a non-null object of another
  // class is refused.
  EXPECT_EQ(Raised(vm, [&] { effects.capture(vm, other, nullptr); }).rfind("System.InvalidCastException", 0), 0u);
  // What the query answers is dropped either way.
  for (bool present : {true, false}) {
    RecordedCalls calls;
    // The recorder is told what the method should answer. The invoke returns 1 for true and for
    // false alike, because its result says only that the method was found and called.
    calls.log.ProgramResult("StatusEffectController_HasEffect", present);
    EXPECT_EQ(effects.invoke(vm, Construct(effects), S("HasEffect"), Array({Value::Object(S("Burning"))})), 1);
  }
  RecordedCalls calls;
  // The same holds for a method that returns an object: the translated text is not handed back,
  // and the caller sees 1.
  calls.log.ProgramResult("TextLocalizer_TextFor", Value::Object(S("translated")));
  const KitClass& localizer = Find("TextLocalizer");
  EXPECT_EQ(localizer.invoke(vm, Construct(localizer), S("TextFor"), Array({Value::Object(S("Key"))})), 1);
}

}  // namespace
}  // namespace orv::test
