// What the confirm handlers share: the calls into the action routing, which
// they reach through its method records, the redraw, and the one test of a
// rule's answer (the empty text allows).
#pragma once

#include "director/director.hpp"
#include "model/model.hpp"
#include "runtime/calls.hpp"

namespace orv::director {

inline bk::Value Obj(const void* o) { return bk::Value::Object(o); }

// Codes are made from director and model fields that a save or the server
// may have set to anything; the sum wraps as the VM's does.
inline int32_t CodePlus(int32_t base, int32_t n) { return model::Add(base, n); }

inline bool GivesReason(const bk::StringObject* reason) { return reason != nullptr && reason->length > 0; }

inline int32_t CursorTile(bk::BkVm& vm, const scr::GameDirector* self) {
  return bodies::TileGrid_ToTile(vm, self->CursorX, self->CursorY);
}

inline void Redraw(bk::BkVm& vm, scr::GameDirector* self) {
  bk::Value arg = Obj(self);
  rt::CallThroughRecord(vm, meth::GameDirector_RefreshUi, &arg, 1);
}

inline void SaveAndRedraw(bk::BkVm& vm, scr::GameDirector* self) {
  bodies::GameDirector_SaveGame(vm, self);
  Redraw(vm, self);
}

// The code with the cursor tile or 0, as the code table says.
inline void SendCode(bk::BkVm& vm, scr::GameDirector* self, int32_t code) {
  bk::Value args[2] = {Obj(self), bk::Value::Int32(code)};
  rt::CallThroughRecord(vm, meth::GameDirector_SendActionCode, args, 2);
}

// The code with an argument of the caller's own.
inline void SendWith(bk::BkVm& vm, scr::GameDirector* self, int32_t code, int32_t argument) {
  bk::Value args[3] = {Obj(self), bk::Value::Int32(code), bk::Value::Int32(argument)};
  rt::CallThroughRecord(vm, meth::GameDirector_SendAction, args, 3);
}

inline bk::StringObject* PlacementError(bk::BkVm& vm, scr::GameDirector* self, int32_t tile) {
  bk::Value args[2] = {Obj(self), bk::Value::Int32(tile)};
  return static_cast<bk::StringObject*>(
      bk::ValueToObject(rt::CallThroughRecord(vm, meth::GameDirector_PlacementErrorText, args, 2)));
}

inline int32_t CallForInt(bk::BkVm& vm, int32_t method, scr::GameDirector* self) {
  return bk::ValueToInt32(rt::CallOnRecord(vm, method, self));
}

inline int32_t CallForInt(bk::BkVm& vm, int32_t method, scr::GameDirector* self, int32_t value) {
  bk::Value args[2] = {Obj(self), bk::Value::Int32(value)};
  return bk::ValueToInt32(rt::CallThroughRecord(vm, method, args, 2));
}

}  // namespace orv::director
