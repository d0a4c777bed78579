// What the director's view builders share: scene objects found by name in
// the director's scene on every use, shown, hidden and moved; labels written
// through the director; texts joined from fixed texts and decimal numbers.
// Frameless helpers: every script method that uses them links its own frame.
#pragma once

#include <cstdint>
#include <string>

#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "assembly/layouts.hpp"
#include "brennik/bkscript/api_scene.hpp"
#include "presentation/scene_view.hpp"
#include "runtime/arrays.hpp"
#include "runtime/calls.hpp"
#include "runtime/checks.hpp"
#include "runtime/frame.hpp"
#include "runtime/math.hpp"
#include "runtime/strings.hpp"
#include "runtime/tables.hpp"

namespace orv::presentation {

namespace bk = brennik::bkscript;
namespace api = brennik::bkscript::api;
using brennik::Vec3;

// Checked, Text, TileWorld and the label writers come from scene_view.hpp.

inline bk::StringObject* Number(bk::BkVm& vm, int32_t n) {
  std::u16string text;
  rt::AppendInt32Text(text, n);
  return rt::FinishInterpolation(vm, text);
}

using Piece = const bk::ObjectHeader*;
inline bk::StringObject* Join(bk::BkVm& vm, Piece a, Piece b) { return rt::ConcatStrings2(vm, a, b); }
inline bk::StringObject* Join(bk::BkVm& vm, Piece a, Piece b, Piece c) { return rt::ConcatStrings3(vm, a, b, c); }
inline bk::StringObject* Join(bk::BkVm& vm, Piece a, Piece b, Piece c, Piece d) {
  return rt::ConcatStrings4(vm, a, b, c, d);
}
inline bk::StringObject* Join(bk::BkVm& vm, Piece a, Piece b, Piece c, Piece d, Piece e) {
  return rt::ConcatStrings2(vm, rt::ConcatStrings4(vm, a, b, c, d), e);
}

// Arithmetic on values that may come from a save wraps to 32 bits.
inline int32_t Wrapped(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// An error text allows the action when it is missing or empty.
inline bool IsEmpty(const bk::StringObject* s) { return s == nullptr || s->length == 0; }

// The scene objects of one director: found anew on every use; a missing
// object or transform raises the null-reference exception.
class SceneOf {
 public:
  SceneOf(bk::BkVm& vm, scr::GameDirector* director)
      : vm_(vm), scene_(api::Behaviour_get_Scene(vm, api::Self{director})) {}

  bk::Value Find(bk::StringObject* name) const {
    bk::Value object = api::Scene_Find(vm_, scene_, bk::Value::Object(name));
    if (bk::NullObjectAsNull(object).tag == bk::kTagNull) rt::ThrowNullReference(vm_);
    return object;
  }
  bk::Value Find(int32_t literal) const { return Find(Text(literal)); }

  void Show(const bk::Value& object, bool on) const { api::GameObject_set_Active(vm_, object, on); }
  void Place(const bk::Value& object, Vec3 at) const {
    bk::Value transform = api::GameObject_get_Transform(vm_, object);
    if (bk::NullObjectAsNull(transform).tag == bk::kTagNull) rt::ThrowNullReference(vm_);
    api::Transform_set_Position(vm_, transform, at);
  }

 private:
  bk::BkVm& vm_;
  bk::Value scene_;
};

inline void SetLabel(bk::BkVm& vm, scr::GameDirector* self, bk::StringObject* name, bk::StringObject* value) {
  bodies::GameDirector_SetLabelText(vm, self, name, value);
}
inline void SetLabel(bk::BkVm& vm, scr::GameDirector* self, int32_t nameLiteral, bk::StringObject* value) {
  Set(vm, self, nameLiteral, value);
}

// The shared info panel: the four single labels and the numbered rows.
struct Panel {
  bk::BkVm& vm;
  scr::GameDirector* self;

  void Title(bk::StringObject* t) const { SetLabel(vm, self, lit::PanelTitleName, t); }
  void Subtitle(bk::StringObject* t) const { SetLabel(vm, self, lit::PanelSubtitleName, t); }
  void State(bk::StringObject* t) const { SetLabel(vm, self, lit::PanelStateName, t); }
  void Status(bk::StringObject* t) const { SetLabel(vm, self, lit::PanelStatusName, t); }
  void Caption(int32_t row, bk::StringObject* t) const { Row(lit::PanelCaptionName, row, t); }
  void Value(int32_t row, bk::StringObject* t) const { Row(lit::PanelValueName, row, t); }

 private:
  void Row(int32_t family, int32_t row, bk::StringObject* t) const {
    SetLabel(vm, self, rt::ConcatStrings2(vm, Text(family), Number(vm, row)), t);
  }
};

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
