// What every body of the director shares: the generated views of the
// assembly, the runtime checks, and the helpers its texts are built with.
#pragma once

#include <cstdint>

#include "assembly/bodies.hpp"
#include "brennik/bkscript/api_scene.hpp"
#include "assembly/ids.hpp"
#include "assembly/layouts.hpp"
#include "runtime/arrays.hpp"
#include "runtime/checks.hpp"
#include "runtime/frame.hpp"
#include "runtime/strings.hpp"
#include "runtime/tables.hpp"

namespace orv::director {

namespace bk = brennik::bkscript;

// A new script object of a script class, its fields zeroed; the caller runs
// its constructor.
template <typename T>
inline T* NewObject(bk::BkVm& vm) {
  return static_cast<T*>(vm.NewInstance(rt::TypeTable[T::kTypeIndex]));
}

// An object the director reads through: a missing one raises the script
// null-reference exception.
template <typename T>
inline T* Checked(bk::BkVm& vm, T* object) {
  return rt::CheckNotNull(vm, object);
}

// An engine handle the director reads through: a missing one raises the
// script null-reference exception.
inline bk::Value CheckedHandle(bk::BkVm& vm, const bk::Value& handle) {
  if (bk::NullObjectAsNull(handle).tag == 0) rt::ThrowNullReference(vm);
  return handle;
}

// A button of the scene as the director keeps it: a script wrapper that
// holds the handle of the control it stands for.
scr::UiButton* NewButton(bk::BkVm& vm, const bk::Value& control);
inline bk::Value ButtonHandle(bk::BkVm& vm, const scr::UiButton* button) { return Checked(vm, button)->Control; }

inline bk::StringObject* Text(int32_t literal) { return rt::Literal(literal); }

// A whole number as plain decimal text: a minus sign for negatives, no
// leading zeros.
bk::StringObject* NumberText(bk::BkVm& vm, int32_t n);

// The screens the director's code names by number.
inline constexpr int32_t kScreenMap = 0;
inline constexpr int32_t kScreenOverview = 1;
inline constexpr int32_t kScreenRegion = 2;
inline constexpr int32_t kScreenSites = 3;
inline constexpr int32_t kScreenKind6 = 4;
inline constexpr int32_t kScreenKind7 = 5;
inline constexpr int32_t kScreenKind8 = 6;
inline constexpr int32_t kScreenBuildQueue = 7;
inline constexpr int32_t kScreenMainFacility = 8;
inline constexpr int32_t kScreenKind13 = 11;
inline constexpr int32_t kScreenLargeBuilding = 12;
inline constexpr int32_t kScreenGoals = 14;
inline constexpr int32_t kScreenOfflineReport = 15;
inline constexpr int32_t kScreenDemolition = 17;
inline constexpr int32_t kScreenCloseUp = 19;

// The facility kind a screen shows: the large building chosen, the producer
// or facility of its own screen, else the home (1) or map site j (j + 1).
inline int32_t KindOfScreen(const scr::GameDirector* self) {
  switch (self->ScreenMode) {
    case kScreenLargeBuilding: return self->SelectedLargeKind;
    case kScreenKind13: return 13;
    case kScreenMainFacility: return 10;
    case kScreenKind8: return 8;
    case kScreenKind7: return 7;
    case kScreenKind6: return 6;
    default: return self->SelectedSite + 1;
  }
}

}  // namespace orv::director
