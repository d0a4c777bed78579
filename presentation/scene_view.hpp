// What the director's view builders and animators share: objects of the
// director's scene found by name on every use (nothing is cached, so a
// scene that changes under the director is seen at once), shown, hidden,
// moved, turned and scaled, and the texts their names are built from.
#pragma once

#include <cstdint>

#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "assembly/layouts.hpp"
#include "brennik/bkscript/api_scene.hpp"
#include "runtime/arrays.hpp"
#include "runtime/calls.hpp"
#include "runtime/checks.hpp"
#include "runtime/frame.hpp"
#include "runtime/strings.hpp"
#include "runtime/tables.hpp"

namespace orv::presentation {

namespace bk = brennik::bkscript;
namespace api = brennik::bkscript::api;
using brennik::Quat;
using brennik::Vec3;

template <typename T>
inline T* Checked(bk::BkVm& vm, T* object) {
  return rt::CheckNotNull(vm, object);
}

inline bk::StringObject* Text(int32_t literal) { return rt::Literal(literal); }

// Decimal, a minus sign for negatives, no leading zeros.
bk::StringObject* NumberText(bk::BkVm& vm, int32_t n);

// The literal's text followed by the decimal number.
inline bk::StringObject* NumberedName(bk::BkVm& vm, int32_t literal, int32_t n) {
  return rt::ConcatStrings2(vm, Text(literal), NumberText(vm, n));
}

// The object of that name in the director's scene; none raises the
// null-reference exception.
bk::Value FindObject(bk::BkVm& vm, scr::GameDirector* self, bk::StringObject* name);
inline bk::Value FindObject(bk::BkVm& vm, scr::GameDirector* self, int32_t literal) {
  return FindObject(vm, self, Text(literal));
}
inline bk::Value FindNumbered(bk::BkVm& vm, scr::GameDirector* self, int32_t literal, int32_t n) {
  return FindObject(vm, self, NumberedName(vm, literal, n));
}

// Writes a label of the director's scene: one named by a literal, or the
// row-th of a numbered family.
inline void Set(bk::BkVm& vm, scr::GameDirector* self, int32_t label, bk::StringObject* value) {
  bodies::GameDirector_SetLabelText(vm, self, Text(label), value);
}
inline void SetRow(bk::BkVm& vm, scr::GameDirector* self, int32_t family, int32_t row, bk::StringObject* value) {
  bodies::GameDirector_SetLabelText(vm, self, NumberedName(vm, family, row), value);
}

// The object's transform; an object without one raises the null-reference
// exception.
bk::Value TransformOf(bk::BkVm& vm, const bk::Value& object);

inline void Show(bk::BkVm& vm, const bk::Value& object, bool on) { api::GameObject_set_Active(vm, object, on); }
inline void Place(bk::BkVm& vm, const bk::Value& object, Vec3 at) {
  api::Transform_set_Position(vm, TransformOf(vm, object), at);
}
inline void Scale(bk::BkVm& vm, const bk::Value& object, Vec3 scale) {
  api::Transform_set_Scale(vm, TransformOf(vm, object), scale);
}
inline void Turn(bk::BkVm& vm, const bk::Value& object, Quat rotation) {
  api::Transform_set_Rotation(vm, TransformOf(vm, object), rotation);
}

inline Vec3 Add(Vec3 a, Vec3 b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }

// The centre of a tile's footprint on the ground, the director's one
// conversion from tiles to the world.
inline Vec3 TileWorld(bk::BkVm& vm, int32_t tile) { return bodies::TileGrid_TileToWorld(vm, tile); }

// The run clock as the animations read it: seconds since start, narrowed to
// single precision.
float RunClock(bk::BkVm& vm);

// The shared info panel: its four single labels and its three numbered rows.
struct Panel {
  bk::BkVm& vm;
  scr::GameDirector* self;

  void Title(bk::StringObject* t) const { Set(vm, self, lit::PanelTitleName, t); }
  void Subtitle(bk::StringObject* t) const { Set(vm, self, lit::PanelSubtitleName, t); }
  void State(bk::StringObject* t) const { Set(vm, self, lit::PanelStateName, t); }
  void Status(bk::StringObject* t) const { Set(vm, self, lit::PanelStatusName, t); }
  void Caption(int32_t row, bk::StringObject* t) const { SetRow(vm, self, lit::PanelCaptionName, row, t); }
  void Value(int32_t row, bk::StringObject* t) const { SetRow(vm, self, lit::PanelValueName, row, t); }
};

// A toast still within its time: the region and close-up panels leave the
// toast line to it, as the cursor view does, and write their own notice once
// it has run out.
inline bool ToastShowing(const scr::GameDirector* self) { return self->ToastTimer > 0 && self->UiDirty != 0; }

// An error text allows the action when it is missing or empty.
inline bool IsEmpty(const bk::StringObject* s) { return s == nullptr || s->length == 0; }

// The text that explains why the current screen's facility cannot be placed
// or queued at the tile; empty when it can.
inline bk::StringObject* PlacementErrorText(bk::BkVm& vm, scr::GameDirector* self, int32_t tile) {
  bk::Value args[2] = {bk::Value::Object(self), bk::Value::Int32(tile)};
  return static_cast<bk::StringObject*>(
      bk::ValueToObject(rt::CallThroughRecord(vm, meth::GameDirector_PlacementErrorText, args, 2)));
}

inline int32_t SiteLevel(bk::BkVm& vm, scr::GameState* state, int32_t site) {
  return rt::ArrayLoadInt(vm, Checked(vm, state->WorldMap)->SiteLevels, site);
}

}  // namespace orv::presentation
