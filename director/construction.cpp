// The director's construction: the owned objects and the initial value of
// every field that does not start at zero, the scene behaviour base last.
#include "director/director.hpp"

namespace orv::bodies {

using namespace orv::director;

namespace {

template <typename T, typename Owner>
void Construct(bk::BkVm& vm, Owner* owner, T*& field, void (*ctor)(bk::BkVm&, T*)) {
  T* object = NewObject<T>(vm);
  ctor(vm, object);
  rt::StoreReference(owner, field, object);
}

// Entries stay null until Start finds the buttons; entries outside the used
// range stay null for the whole run.
void NewButtonArray(bk::BkVm& vm, scr::GameDirector* owner, bk::ArrayObject*& field, int32_t count) {
  rt::StoreReference(owner, field, vm.NewArray(bk::kSlotObject, ty::UiButton, count));
}

}  // namespace

// Fields not named start at 0, false or null, as the VM allocates them.
void GameDirector_ctor(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_ctor);
  Construct(vm, self, self->Avatar0, WorkerAvatar_ctor);
  Construct(vm, self, self->Avatar1, WorkerAvatar_ctor);
  Construct(vm, self, self->Avatar2, WorkerAvatar_ctor);
  Construct(vm, self, self->State, GameState_ctor);
  self->ScreenMode = 1;  // the overview
  self->CameraSize = 300.0f / 7.0f;
  self->LastSaveOk = 1;
  self->UiDirty = 1;
  self->CursorX = 4;
  self->CursorY = 2;
  Construct(vm, self, self->Login, LoginPanel_ctor);
  Construct(vm, self, self->Audio, AudioSettings_ctor);
  NewButtonArray(vm, self, self->SiteButtons, 5);
  // -1 is no seed, phase or tile: the first refresh lays the map out.
  self->SeenSeed = -1;
  self->SeenPhase = -1;
  self->SeenHomeTile = -1;
  self->SelectedLargeKind = 14;
  self->SelectedOption = 1;
  Construct(vm, self, self->Report, OfflineReport_ctor);
  self->HomeSpotIndex = 5;
  NewButtonArray(vm, self, self->RowButtons, 3);
  self->FleetChoice = 2;
  self->SelectedLocation = 2;
  NewButtonArray(vm, self, self->ChoiceButtons, 11);
  self->SpecialChoice = 1;
  self->UiSelfTestPassed = 1;
  self->ServerSlot = 1;
  self->PinchScale = 1.0f;
  Behaviour_ctor(vm, self);
}

void AudioSettings_ctor(bk::BkVm& vm, scr::AudioSettings* self) {
  rt::Frame frame(vm, meth::AudioSettings_ctor);
  rt::StoreReference(self, self->MusicTracks, vm.NewArray(bk::kSlotInt32, ext::DirectorUInt32_Type, 4));
  rt::StoreReference(self, self->LastWorkerStates, vm.NewArray(bk::kSlotInt32, ext::ModelInt32_Type, 3));
  self->LastActivity = -1;  // no activity seen yet
}

}  // namespace orv::bodies
