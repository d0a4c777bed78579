// The special close-up: while the close-up is on, the expedition in mode 4
// at activity 9 gets a board of its own instead of the location close-up.
// Six choices stand on the board in two columns; the player steps the
// selection among them and sends the chosen one to the server, which alone
// decides it. The board is seen from a fixed camera and has no camera input.
#include "brennik/bkscript/api_library.hpp"
#include "presentation/scene_view.hpp"

namespace orv::bodies {

namespace {

namespace api = brennik::bkscript::api;
namespace pv = orv::presentation;
using brennik::Quat;
using brennik::Vec3;

constexpr int32_t kChoices = 6;
constexpr int32_t kChoicesPerColumn = 3;
constexpr int32_t kGridColumns = 4;  // numbered from 0
constexpr int32_t kLocations = 10;
constexpr int32_t kEscapeKey = 0x400001;
constexpr int32_t kFirstSlotCode = 180;  // + the choice: the server slots 181..186

constexpr Vec3 kBoardCentre{400.0f, 0.0f, 1.0f};
constexpr float kBoardPitch = 0.94f;
constexpr float kBoardDistance = 31.0f;
constexpr float kChoiceHeight = 0.64f;
// Lying flat on the board: a quarter turn back about x.
constexpr Quat kChoiceTurn{-0.7071f, 0.0f, 0.0f, 0.7071f};
constexpr float kChosenScale = 3.5f;
constexpr float kOtherScale = 0.67f;
constexpr Vec3 kPointerSpot{394.55f, 1.1f, -4.55f};

constexpr int32_t kOverlays[] = {lit::LocationGlowText, lit::LocationPathText, lit::LocationBeaconText};
constexpr int32_t kDetails[] = {lit::LocationTreesText, lit::LocationRocksText, lit::LocationHutsText,
                                lit::LocationWaterText, lit::LocationTrailText};

// Choices 1..3 stand in the column 6 left of the centre, at z = 3k - 1;
// choices 4..6 in the column 6 right of it, at z = 2k - 4.
int32_t ColumnOffset(int32_t choice) { return choice <= kChoicesPerColumn ? -6 : 6; }
int32_t ChoiceDepth(int32_t choice) { return choice <= kChoicesPerColumn ? 3 * choice - 1 : 2 * choice - 4; }
Vec3 ChoiceSpot(int32_t choice) {
  return Vec3{kBoardCentre.x + static_cast<float>(ColumnOffset(choice)), kChoiceHeight,
              static_cast<float>(ChoiceDepth(choice))};
}

// The grid row the board shows for the expedition's target location.
int32_t GridRow(int32_t location) {
  switch (location) {
    case 1: case 6: return 1;
    case 2: case 9: return 2;
    case 3: case 10: return 3;
    default: return 0;
  }
}

bool Clicked(bk::BkVm& vm, scr::GameDirector* self, scr::UiButton* button) {
  return GameDirector_ButtonClicked(vm, self, button) != 0;
}

void Choose(bk::BkVm& vm, scr::GameDirector* self, int32_t choice) {
  self->SpecialChoice = choice;
  GameDirector_RefreshSpecialRegionPanel(vm, self);
}

void SetLabel(bk::BkVm& vm, scr::GameDirector* self, int32_t label, int32_t text) {
  pv::Set(vm, self, label, pv::Text(text));
}

}  // namespace

int32_t GameDirector_IsSpecialView(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_IsSpecialView);
  if (!self->CloseUpOn) return false;
  const scr::Expedition* expedition = pv::Checked(vm, pv::Checked(vm, self->State)->Expedition);
  return expedition->Mode == 4 && expedition->Activity == 9;
}

// The first button that was clicked acts; the buttons after it stay unread.
void GameDirector_HandleSpecialViewInput(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_HandleSpecialViewInput);
  if (Clicked(vm, self, self->CloseButton) || Clicked(vm, self, self->SecondaryButton) ||
      api::Input_KeyPressed(vm, kEscapeKey))
    return GameDirector_CloseScreen(vm, self);
  if (Clicked(vm, self, self->OverviewButton)) return GameDirector_OpenOverview(vm, self);
  if (Clicked(vm, self, self->PauseButton)) return GameDirector_TogglePause(vm, self);
  // Only the server takes a choice: the code is sent in either mode, and
  // without a connection the send refuses it with its toast. The follow-up
  // of the server's acceptance closes the screen.
  if (Clicked(vm, self, self->PrimaryButton)) return GameDirector_SendActionCode(vm, self, kFirstSlotCode + self->SpecialChoice);
  if (Clicked(vm, self, self->RotateButton)) return Choose(vm, self, self->SpecialChoice % kChoices + 1);
  if (Clicked(vm, self, self->ResetCameraButton) || Clicked(vm, self, self->RegionButton)) return Choose(vm, self, 1);
  for (int32_t k = 1; k <= kChoices; ++k) {
    if (Clicked(vm, self, static_cast<scr::UiButton*>(rt::ArrayLoadObject(vm, self->ChoiceButtons, k))))
      return Choose(vm, self, k);
  }
}

void GameDirector_RefreshSpecialRegionPanel(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_RefreshSpecialRegionPanel);
  const int32_t c = self->SpecialChoice;
  const scr::Expedition* e = pv::Checked(vm, pv::Checked(vm, self->State)->Expedition);
  const int32_t target = e->Target;

  self->OrbitTarget = kBoardCentre;
  self->OrbitPitch = kBoardPitch;
  self->OrbitYaw = 0.0f;
  self->OrbitDistance = kBoardDistance;
  GameDirector_ApplyOrbitCamera(vm, self);

  for (int32_t name : {lit::RegionPlateName, lit::RegionBillboardName, lit::SelectionRingName, lit::SpecialLampName})
    pv::Show(vm, pv::FindObject(vm, self, name), false);

  const int32_t row = GridRow(target);
  for (int32_t j = 0; j < kGridColumns; ++j) {
    bk::StringObject* cell = rt::ConcatStrings4(vm, pv::Text(lit::SpecialGridText), pv::NumberText(vm, row),
                                                pv::Text(lit::GroundJoinerText), pv::NumberText(vm, j));
    pv::Show(vm, pv::FindObject(vm, self, cell), true);
  }

  for (int32_t k = 1; k <= kLocations; ++k) {
    pv::Show(vm, pv::FindNumbered(vm, self, lit::LocationModelText, k), false);
    for (int32_t overlay : kOverlays) pv::Show(vm, pv::FindNumbered(vm, self, overlay, k), false);
    for (int32_t detail : kDetails) pv::Show(vm, pv::FindNumbered(vm, self, detail, k), k <= kChoices);
    if (k > kChoices) continue;
    const bool chosen = k == c;
    const bool first = k <= kChoicesPerColumn;
    pv::SetRow(vm, self, lit::LocationButtonLabelText, k,
               rt::ConcatStrings3(vm, pv::Text(chosen ? lit::SelectionMarkText : lit::EmptyText),
                                  pv::Text(first ? lit::SpecialChoiceAText : lit::SpecialChoiceBText),
                                  pv::NumberText(vm, first ? k : k - kChoicesPerColumn)));
    const bk::Value choice = pv::FindNumbered(vm, self, lit::SpecialChoiceText, k);
    pv::Show(vm, choice, true);
    pv::Place(vm, choice, ChoiceSpot(k));
    pv::Turn(vm, choice, kChoiceTurn);
    const float size = chosen ? kChosenScale : kOtherScale;
    pv::Scale(vm, choice, Vec3{size, size, size});
    if (chosen) pv::Place(vm, pv::FindObject(vm, self, lit::SpecialChoiceMarkerName), ChoiceSpot(k));
  }

  pv::Show(vm, pv::FindObject(vm, self, lit::SpecialChoiceMarkerName), true);
  pv::Show(vm, pv::FindObject(vm, self, lit::SpecialBoardName), true);
  const bk::Value pointer = pv::FindObject(vm, self, lit::SpecialPointerName);
  pv::Show(vm, pointer, true);
  pv::Place(vm, pointer, kPointerSpot);

  SetLabel(vm, self, lit::RegionTitleLabelName, lit::SpecialHeadingText);
  SetLabel(vm, self, lit::RegionHeadingLabelName, lit::SpecialSubheadingText);
  pv::Set(vm, self, lit::PanelTitleName, rt::ConcatStrings2(vm, pv::Text(lit::SpecialPickPrefix), pv::NumberText(vm, e->Pick)));
  pv::Set(vm, self, lit::PanelSubtitleName, GameDirector_LocationName(vm, target));
  SetLabel(vm, self, lit::PanelStateName, lit::SpecialStateText);
  pv::SetRow(vm, self, lit::PanelCaptionName, 1, pv::Text(lit::SpecialColumnCaption));
  pv::SetRow(vm, self, lit::PanelValueName, 1, pv::NumberText(vm, ColumnOffset(c)));
  pv::SetRow(vm, self, lit::PanelCaptionName, 2, pv::Text(lit::SpecialRowCaption));
  pv::SetRow(vm, self, lit::PanelValueName, 2, pv::NumberText(vm, ChoiceDepth(c)));
  pv::SetRow(vm, self, lit::PanelCaptionName, 3, pv::Text(lit::SpecialDetailCaption));
  pv::SetRow(vm, self, lit::PanelValueName, 3, pv::Text(lit::SpecialDetailText));
  SetLabel(vm, self, lit::PanelStatusName, lit::SpecialConfirmCaption);
  SetLabel(vm, self, lit::PanelHintName, lit::CloseText);
  SetLabel(vm, self, lit::RegionCaptionALabelName, lit::SpecialCaptionAText);
  SetLabel(vm, self, lit::FollowLabelName, lit::SpecialFollowText);
  SetLabel(vm, self, lit::RegionCaptionBLabelName, lit::SpecialCaptionBText);
  // Written directly: the notice stays for as long as the board does, but
  // for a toast within its time, such as the refusal of a choice sent.
  if (!pv::ToastShowing(self)) SetLabel(vm, self, lit::ToastLabelName, lit::SpecialNotice);
}

}  // namespace orv::bodies
