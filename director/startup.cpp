// Start-up: from a freshly constructed director to a running screen. The
// switches are read in two passes: the first decides how the game starts,
// the second (offline only) acts on the started game, so its screen switches
// land on top of the first screen and the later one wins.
//
// Every member of another part of the game but the camera is called through
// its method record, so a member whose body is still missing raises its
// missing-method exception here instead of being skipped.
#include "brennik/bkscript/api_scene.hpp"
#include "brennik/bkscript/api_services.hpp"
#include "director/director.hpp"
#include "runtime/calls.hpp"

namespace orv::bodies {

using namespace orv::director;
namespace api = brennik::bkscript::api;

namespace {

bk::Value TextValue(bk::StringObject* text) { return bk::Value::Object(text); }
bk::Value ObjectValue(const void* object) { return bk::Value::Object(object); }

bk::StringObject* TextOf(const bk::Value& v) { return static_cast<bk::StringObject*>(bk::ValueToObject(v)); }

// Ordinal equality of whole texts: a switch inside a longer argument is no switch.
bool SameText(bk::StringObject* argument, int32_t literal) { return rt::StringEquals(argument, Text(literal)); }

// The texts of the argument array, in order.
template <typename Each>
void ForEachArgument(bk::BkVm& vm, bk::ObjectHeader* arguments, Each each) {
  const int32_t count = rt::ArrayLength(vm, arguments);
  for (int32_t i = 0; i < count; ++i)
    each(static_cast<bk::StringObject*>(rt::ArrayLoadObject(vm, arguments, i)));
}

void Call(bk::BkVm& vm, int32_t method, std::initializer_list<bk::Value> args) {
  bk::Value packed[4];
  int32_t n = 0;
  for (const bk::Value& a : args) packed[n++] = a;
  rt::CallThroughRecord(vm, method, packed, n);
}

bk::StringObject* EnvironmentValue(bk::BkVm& vm, int32_t name) {
  bk::Value arg = TextValue(Text(name));
  return TextOf(rt::CallExternal(vm, ext::BaseLib_EnvironmentValue, &arg, 1));
}

bool IsEmptyText(bk::StringObject* text) { return text == nullptr || text->length == 0; }

void FindInto(bk::BkVm& vm, scr::GameDirector* self, scr::UiButton*& field, int32_t name) {
  rt::StoreReference(self, field, GameDirector_FindToggleButton(vm, self, Text(name)));
}

// Entries first..last of a button array, each named by the family's text and
// the decimal entry number.
void FindNumbered(bk::BkVm& vm, scr::GameDirector* self, bk::ObjectHeader* buttons, int32_t name, int32_t first,
                  int32_t last) {
  for (int32_t i = first; i <= last; ++i) {
    scr::UiButton* b = GameDirector_FindToggleButton(vm, self, rt::ConcatStrings2(vm, Text(name), NumberText(vm, i)));
    rt::ArrayStoreObject(vm, buttons, i, b);
  }
}

}  // namespace

void GameDirector_Start(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_Start);
  bk::ObjectHeader* arguments = Checked(vm, bk::ValueToObject(api::Application_get_CommandLineArgs(vm)));
  bool showLogin = false;
  bool autoFill = false;
  ForEachArgument(vm, arguments, [&](bk::StringObject* a) {
    if (SameText(a, lit::SwitchOnline)) self->Online = 1;
    if (SameText(a, lit::SwitchActOnce)) self->ActOnceOption = 1;
    if (SameText(a, lit::SwitchPauseOnce)) self->PauseOnceOption = 1;
    if (SameText(a, lit::SwitchShowLogin)) showLogin = true;
    if (SameText(a, lit::SwitchAutoFillLogin)) autoFill = true;
  });

  const bk::Value scene = api::Behaviour_get_Scene(vm, api::Self{self});
  scr::WorkerAvatar* avatars[3] = {self->Avatar0, self->Avatar1, self->Avatar2};
  for (int32_t i = 0; i < 3; ++i) WorkerAvatar_Init(vm, Checked(vm, avatars[i]), scene, i);
  Call(vm, meth::LoginPanel_Setup, {ObjectValue(self->Login), scene});

  FindInto(vm, self, self->MusicButton, lit::MusicButtonName);
  FindInto(vm, self, self->SoundButton, lit::SoundButtonName);
  Call(vm, meth::AudioSettings_Init, {ObjectValue(self->Audio)});
  Call(vm, meth::GameDirector_RefreshVolumeLabels, {ObjectValue(self)});

  bk::StringObject* token = EnvironmentValue(vm, lit::JoinTokenVariable);
  if (token == nullptr) token = Text(lit::EmptyText);
  // Asked for online play but not signed in: the player signs in offline.
  if (self->Online != 0 && IsEmptyText(token)) {
    self->Online = 0;
    showLogin = true;
  }
  if (self->Online == 0) Call(vm, meth::GameDirector_LoadGame, {ObjectValue(self)});

  api::GameObject_set_Active(vm, CheckedHandle(vm, api::Scene_Find(vm, scene, TextValue(Text(lit::HudName)))), true);
  FindInto(vm, self, self->ChartButton, lit::ChartButtonName);
  FindInto(vm, self, self->InspectButton, lit::InspectButtonName);
  FindInto(vm, self, self->CloseUpButton, lit::CloseUpButtonName);
  Call(vm, meth::GameDirector_SetLabelText,
       {ObjectValue(self), TextValue(Text(lit::SlotLabelName)), TextValue(Text(lit::SlotStartText))});
  FindInto(vm, self, self->CloseButton, lit::CloseButtonName);
  FindInto(vm, self, self->OverviewButton, lit::OverviewButtonName);
  FindInto(vm, self, self->RegionButton, lit::RegionButtonName);
  FindNumbered(vm, self, self->ChoiceButtons, lit::ChoiceButtonName, 1, 10);
  FindInto(vm, self, self->PrimaryButton, lit::PrimaryButtonName);
  FindInto(vm, self, self->PauseButton, lit::PauseButtonName);
  FindInto(vm, self, self->RotateButton, lit::RotateButtonName);
  FindInto(vm, self, self->ResetCameraButton, lit::ResetCameraButtonName);
  FindInto(vm, self, self->SitesButton, lit::SitesButtonName);
  FindInto(vm, self, self->AutomationButton, lit::AutomationButtonName);
  FindInto(vm, self, self->RateUpgradeButton, lit::RateUpgradeButtonName);
  FindInto(vm, self, self->SecondaryButton, lit::SecondaryButtonName);
  FindInto(vm, self, self->DemolishButton, lit::DemolishButtonName);
  FindInto(vm, self, self->BuildQueueButton, lit::BuildQueueButtonName);
  FindNumbered(vm, self, self->RowButtons, lit::RowButtonName, 0, 2);
  FindInto(vm, self, self->MainFacilityButton, lit::MainFacilityButtonName);
  FindInto(vm, self, self->Kind8Button, lit::Kind8ButtonName);
  FindInto(vm, self, self->Kind7Button, lit::Kind7ButtonName);
  FindInto(vm, self, self->Large15Button, lit::Large15ButtonName);
  FindInto(vm, self, self->Large16Button, lit::Large16ButtonName);
  FindInto(vm, self, self->Large17Button, lit::Large17ButtonName);
  FindInto(vm, self, self->Large18Button, lit::Large18ButtonName);
  FindInto(vm, self, self->Large14Button, lit::Large14ButtonName);
  FindInto(vm, self, self->Kind13Button, lit::Kind13ButtonName);
  FindInto(vm, self, self->Kind6Button, lit::Kind6ButtonName);
  FindNumbered(vm, self, self->SiteButtons, lit::SiteButtonName, 1, 4);

  // The region switch acts only on a change, and the director starts on the
  // base map: before a first visit to the region nothing would give the
  // base map its side of the switch, the orthographic camera and the region
  // labels' base texts. So the switch is thrown to the base side once here.
  self->RegionViewOn = true;
  Call(vm, meth::GameDirector_SetRegionView, {ObjectValue(self), bk::Value::Int32(0)});
  GameDirector_ResetCamera(vm, self);
  Call(vm, meth::GameDirector_RefreshUi, {ObjectValue(self)});

  if (self->Online != 0) {
    // Until the server's state arrives the local model holds no stock and
    // earns nothing.
    scr::GameState* state = Checked(vm, self->State);
    state->MainPaused = 1;
    state->MainStock = 0;
    Call(vm, meth::GameDirector_RefreshUi, {ObjectValue(self)});
    bk::StringObject* idText = EnvironmentValue(vm, lit::AccountIdVariable);
    if (idText == nullptr) idText = Text(lit::DefaultAccountIdText);
    bk::Value idArg = TextValue(idText);
    const int64_t id = bk::ValueToInt64(rt::CallExternal(vm, ext::BaseLib_ParseInt64, &idArg, 1));
    Call(vm, meth::GameDirector_JoinServer, {ObjectValue(self), TextValue(token), bk::Value::Int64(id)});
    return;
  }

  Call(vm, meth::GameDirector_SaveGame, {ObjectValue(self)});
  if (showLogin) Call(vm, meth::LoginPanel_Show, {ObjectValue(self->Login), TextValue(Text(lit::EmptyText))});
  if (autoFill) Call(vm, meth::LoginPanel_AutoFill, {ObjectValue(self->Login)});

  ForEachArgument(vm, arguments, [&](bk::StringObject* a) {
    if (SameText(a, lit::SwitchOpenGoals)) Call(vm, meth::GameDirector_SetScreen, {ObjectValue(self), bk::Value::Int32(14)});
    if (SameText(a, lit::SwitchOpenAutomation))
      Call(vm, meth::GameDirector_SetScreen, {ObjectValue(self), bk::Value::Int32(13)});
    if (SameText(a, lit::SwitchSelfTest)) Call(vm, meth::GameDirector_RunSimulationSelfTest, {ObjectValue(self)});
    if (SameText(a, lit::SwitchDevClient)) Call(vm, meth::GameDirector_StartDevClient, {ObjectValue(self)});
  });

  scr::GameState* state = Checked(vm, self->State);
  bk::Value level = bk::Value::Int32(state->BaseLevel);
  bk::Value stock = bk::Value::Int32(state->MainStock);
  bk::Value saved = bk::Value::Int32(self->LastSaveOk != 0 ? 1 : 0);
  bk::StringObject* parts[6] = {
      Text(lit::StartLogLevelText),
      TextOf(rt::CallExternal(vm, ext::BaseLib_Int32ToText, &level, 1)),
      Text(lit::StartLogStockText),
      TextOf(rt::CallExternal(vm, ext::BaseLib_Int32ToText, &stock, 1)),
      Text(lit::StartLogSavedText),
      TextOf(rt::CallExternal(vm, ext::BaseLib_BoolToText, &saved, 1)),
  };
  bk::ArrayObject* array = vm.NewArray(bk::kSlotObject, ext::SystemString_Type, 6);
  for (int32_t i = 0; i < 6; ++i) rt::ArrayStoreObject(vm, array, i, parts[i]);
  bk::Value arrayArg = bk::Value::Object(array);
  bk::Value line = rt::CallExternal(vm, ext::BaseLib_ConcatTexts, &arrayArg, 1);
  rt::CallExternal(vm, ext::BaseLib_LogLine, &line, 1);
}

// The control must be a button: anything else raises the invalid-cast
// exception when its toggle mode is set.
scr::UiButton* GameDirector_FindToggleButton(bk::BkVm& vm, scr::GameDirector* self, bk::StringObject* name) {
  rt::Frame frame(vm, meth::GameDirector_FindToggleButton);
  const bk::Value scene = api::Behaviour_get_Scene(vm, api::Self{self});
  bk::Value fullName = TextValue(rt::ConcatStrings2(vm, Text(lit::UiNamePrefix), name));
  const bk::Value object = CheckedHandle(vm, api::Scene_Find(vm, scene, fullName));
  const bk::Value control = CheckedHandle(vm, api::UiControl_Of(vm, object));
  api::UiButton_set_ToggleMode(vm, control, true);
  return NewButton(vm, control);
}

}  // namespace orv::bodies

namespace orv::director {

scr::UiButton* NewButton(bk::BkVm& vm, const bk::Value& control) {
  auto* button = NewObject<scr::UiButton>(vm);
  const auto id = static_cast<int64_t>(control.payload);
  bodies::UiButton_ctor(vm, button, id);
  button->Control = control;
  return button;
}

}  // namespace orv::director
