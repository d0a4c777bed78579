// The screens, buttons and toasts of a director in the main scene: what each
// opener leaves behind and what the redraw sees, a click reported once and
// heard once, a toast shown, replaced and ended by a screen change, and the
// two settings buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brennik/audio.hpp"
#include "brennik/save_store.hpp"
#include "brennik/services.hpp"
#include "director/director_fixture.hpp"
#include "director/director_scene.hpp"
#include "support/engine_host.hpp"
#include "support/raised.hpp"
#include "support/temp_folder.hpp"

namespace orv::test {
namespace {

using brennik::AudioCall;

// The volume expected of a click at effects level 3, the level the fixture starts with.
constexpr float kClickVolume = 0.42f;

// What the redraw saw when it was called.
struct Redraw {
  // Copied while the redraw is being called. Looking at the director after the opener returns
  // could not tell whether a field was cleared before the redraw or only after it.
  int32_t screen;
  float toastTimer;
  int32_t selectedSite;
  int32_t armedOption;
  int32_t hireArmed;
  bool uiDirty;
  bool kind17Shown;
};

// Runs a director in the loaded main scene and watches it from three sides: redraws are answered
// by a recorder, sounds are read from the engine's audio log, and camera placements are counted in
// the recorded calls.
class Screens : public DirectorTest {
 protected:
  Screens() {
    brennik::ServicesOptions o;
    o.application.args = {"--data", folder.path()};
    // The clip has to be listed under its full path, prefix, name and suffix, for the LoadClip
    // call below to find it by name.
    o.loadableClips = {Lit(lit::AudioClipPathPrefix) + Lit(lit::ClickClipName) + Lit(lit::AudioClipPathSuffix)};
    services = std::make_unique<brennik::EngineServices>(o);
    d = NewDirector();
    d->Audio->MusicLevel = 2;  // the levels a fresh start loads
    d->Audio->SfxLevel = 3;
    // Kept on the director so that Clicks can pick this clip out of everything in the audio log.
    d->Audio->ClickSound =
        static_cast<uint32_t>(bodies::AudioSettings_LoadClip(vm, d->Audio, rt::Literal(lit::ClickClipName)));
    scene = std::make_unique<DirectorScene>(vm, d);
  }

  // The check is here and not in the constructor because gtest's fatal assertions need a function
  // returning void. When it fails, the test body does not run.
  void SetUp() override { ASSERT_TRUE(scene->loaded()) << scene->loadError(); }

  // Leaves every field a screen change clears set, as on a busy screen.
  void Dirty() {
    // UiDirty goes the other way from the rest: it is cleared here, so a redraw that sees it set
    // proves the opener set it. Site 2 is chosen so that a screen keeping the choice can be told
    // from one forgetting it.
    d->ToastTimer = 2.5f;
    d->SelectedSite = 2;
    d->ArmedOption = 3;
    d->HireArmed = 1;
    d->UiDirty = 0;
    d->Kind17UpgradeShown = 1;
  }

  // Returns the volume of each click that really played, so one comparison checks both how often
  // and how loudly.
  std::vector<float> Clicks() {
    std::vector<float> v;
    for (const AudioCall& c : services->audio().log())
      if (c.kind == AudioCall::Kind::kPlayEffect && c.played && c.clip == static_cast<int32_t>(d->Audio->ClickSound))
        v.push_back(c.value);
    return v;
  }

  scr::UiButton* AddButton(const std::string& name) { return scene->AddButton(name); }
  std::string Toast() { return scene->Label(Lit(lit::ToastLabelName)); }

  TempFolder folder;
  std::unique_ptr<brennik::EngineServices> services;
  scr::GameDirector* d = nullptr;
  std::unique_ptr<DirectorScene> scene;
  std::vector<Redraw> redraws;
  // Takes the place of the real redraw and records the director at that moment. It is set up
  // before the constructor body creates the director, which is fine because d is read only when a
  // redraw comes.
  AnsweredRecord<meth::GameDirector_RefreshUi> refresh{[this](const bk::Value*, int32_t) {
    redraws.push_back({d->ScreenMode, d->ToastTimer, d->SelectedSite, d->ArmedOption, d->HireArmed, d->UiDirty != 0,
                       d->Kind17UpgradeShown != 0});
    return bk::Value::Null();
  }};
  // Every placement of the camera ends by writing the rig's orthographic
  // size, once per placement.
  RecordedCalls calls;
  // Position in the call log from which camera moves are counted. Moving the mark forgets earlier
  // placements without touching the log.
  size_t cameraMark = 0;
  void ForgetCameraMoves() { cameraMark = calls.log.calls().size(); }
  int32_t CameraMoves() const {
    int32_t n = 0;
    for (size_t i = cameraMark; i < calls.log.calls().size(); ++i)
      if (calls.log.calls()[i].function == "Camera3D_set_OrthographicSize") ++n;
    return n;
  }
  // Yaw, zoom and target moved and a drag tracked, as after some play.
  void MoveCamera() {
    // Each value differs from its starting one, so CameraStartedOver cannot be true just because
    // nothing had moved.
    d->CameraYaw = 90;
    d->CameraSize = 20;
    d->CameraTargetX = 7;
    d->CameraTargetZ = -5;
    d->OrbitPressed = 1;
  }
  bool CameraStartedOver() const {
    // Exact float comparison works because the expected size is the same constant expression. The
    // scene's camera is checked too, so resetting the director's fields alone is not enough.
    return d->CameraYaw == 0 && d->CameraSize == 300.0f / 7.0f && d->CameraTargetX == 0 && d->CameraTargetZ == 0 &&
           d->OrbitPressed == 0 && scene->camera().orthographicSize == 300.0f / 7.0f;
  }
};

TEST_F(Screens, EachOpenerSwitchesToItsScreenAndRedrawsWithTheOldScreensStateCleared) {
  struct Case {
    const char* why;
    std::function<void(scr::GameDirector*)> open;
    int32_t screen;
    // Dirty leaves site 2 chosen, so 2 means the opener kept the choice and 0 that it cleared it.
    int32_t siteAfter;  // the site choice the redraw sees
    std::function<void(scr::GameDirector*)> check;
  };
  const std::vector<Case> cases = {
      {"close goes back to the map", [&](auto* g) { bodies::GameDirector_CloseScreen(vm, g); }, 0, 0, nullptr},
      {"the overview", [&](auto* g) { bodies::GameDirector_OpenOverview(vm, g); }, 1, 0, nullptr},
      {"the sites screen keeps its site choice", [&](auto* g) { bodies::GameDirector_SetScreen(vm, g, 3); }, 3, 2,
       nullptr},
      {"any other screen forgets it", [&](auto* g) { bodies::GameDirector_SetScreen(vm, g, 4); }, 4, 0, nullptr},
      {"the report opens on its first page",
       [&](auto* g) {
         // Set to the second page first, so that the reset to 0 can be seen.
         g->ReportPage = 1;
         bodies::GameDirector_OpenOfflineReport(vm, g);
       },
       15, 0, [](auto* g) { EXPECT_EQ(g->ReportPage, 0); }},
      {"the queue opens with nothing selected and the press let go",
       [&](auto* g) {
         // An entry of kind 10 on tile 5. Like the held press below, it is set only so that the
         // opener has something to clear.
         g->SelectedQueueEntry = 10 * 8192 + 5;
         g->PrimaryHeld = 1;
         bodies::GameDirector_OpenBuildQueue(vm, g);
       },
       7, 0,
       [](auto* g) {
         EXPECT_EQ(g->SelectedQueueEntry, 0);
         EXPECT_EQ(g->PrimaryHeld, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // No case opens screen 9, so arriving at the expected screen is always a real switch.
    d->ScreenMode = 9;
    Dirty();
    redraws.clear();
    c.open(d);
    // Fatal, because the next line reads the first redraw and there may be none.
    ASSERT_EQ(redraws.size(), 1u) << "one redraw, after the switch";
    const Redraw& r = redraws[0];
    EXPECT_EQ(r.screen, c.screen);
    EXPECT_EQ(r.toastTimer, 0.0f) << "the toast of the screen left ends at once";
    EXPECT_EQ(r.selectedSite, c.siteAfter);
    EXPECT_EQ(r.armedOption, 0) << "an armed option is forgotten";
    EXPECT_EQ(r.hireArmed, 0) << "an armed hire is forgotten";
    EXPECT_TRUE(r.uiDirty);
    EXPECT_FALSE(r.kind17Shown);
    if (c.check) c.check(d);
  }
}

TEST_F(Screens, TheDemolitionScreenOpensOnTheFacilityAndKindZeroDoesNothing) {
  scr::GameState* s = d->State;
  BuildBase(s, true);
  const int32_t tile = bodies::GameState_TileOfKind(vm, s, 1);
  // Tile 0 means not placed. The camera checks below would mean nothing for a home that is not
  // there.
  ASSERT_NE(tile, 0);
  d->ScreenMode = 3;
  // Kind 0 is what a screen without a facility to demolish gives, so the call must leave the
  // screen, the redraws and the camera as they are.
  bodies::GameDirector_OpenDemolition(vm, d, 0);
  EXPECT_EQ(d->ScreenMode, 3);
  EXPECT_TRUE(redraws.empty());
  EXPECT_EQ(CameraMoves(), 0);

  bodies::GameDirector_OpenDemolition(vm, d, 1);
  EXPECT_EQ(d->ScreenMode, 17);
  EXPECT_EQ(d->DemolitionChoiceKind, 1);
  EXPECT_EQ(d->DemolitionChoiceTile, tile);
  // The camera aims 3 past the tile on both axes, an offset the other camera checks in this file
  // expect as well.
  EXPECT_EQ(d->CameraTargetX, static_cast<float>(bodies::TileGrid_TileX(vm, tile) + 3));
  EXPECT_EQ(d->CameraTargetZ, static_cast<float>(bodies::TileGrid_TileY(vm, tile) + 3));
  EXPECT_EQ(CameraMoves(), 1);
  EXPECT_EQ(redraws.size(), 1u);
}

TEST_F(Screens, AClickIsReportedAndHeardOnceAndWaitsForItsPoll) {
  scr::UiButton* button = AddButton("TestButton");
  brennik::UiControlComponent* control = scene->Control("TestButton");
  EXPECT_FALSE(bodies::GameDirector_ButtonClicked(vm, d, button)) << "no click yet";
  EXPECT_TRUE(Clicks().empty());

  // Sets the control's flag directly, in place of a real press.
  control->pressed = true;
  bodies::GameDirector_SetScreen(vm, d, 5);  // nobody polls it on the way
  EXPECT_TRUE(control->pressed) << "an unpolled click stays pending";
  EXPECT_TRUE(bodies::GameDirector_ButtonClicked(vm, d, button));
  EXPECT_FALSE(control->pressed) << "reading resets it";
  EXPECT_FALSE(bodies::GameDirector_ButtonClicked(vm, d, button)) << "the same click is not reported twice";
  // Three polls so far, of which one found a click, so one sound is expected.
  EXPECT_EQ(Clicks(), std::vector<float>{kClickVolume});

  d->Audio->SfxLevel = 0;
  control->pressed = true;
  EXPECT_TRUE(bodies::GameDirector_ButtonClicked(vm, d, button)) << "silent effects still report the click";
  EXPECT_EQ(Clicks().size(), 1u);
  // The raised text starts with the exception's type, and rfind with position 0 tests just that
  // start, so the message after it may vary.
  EXPECT_EQ(Raised(vm, [&] { bodies::GameDirector_ButtonClicked(vm, d, nullptr); }).rfind("System.NullReferenceException", 0),
            0u);
}

TEST_F(Screens, AToastShowsForFourSecondsIsReplacedByTheNextAndEndsWithTheScreen) {
  d->UiDirty = 0;
  bodies::GameDirector_ShowToast(vm, d, rt::Literal(lit::SaveFailedText));
  EXPECT_EQ(Toast(), Lit(lit::SaveFailedText));
  EXPECT_EQ(d->ToastTimer, 4.0f);
  EXPECT_EQ(d->UiDirty, 1);

  // Stands for three of the four seconds having passed, so a timer that merely ran on could not
  // read 4 again below.
  d->ToastTimer = 1.0f;
  bodies::GameDirector_ShowToast(vm, d, rt::Literal(lit::SettingsNotSavedText));
  EXPECT_EQ(Toast(), Lit(lit::SettingsNotSavedText)) << "the later toast replaces the earlier";
  EXPECT_EQ(d->ToastTimer, 4.0f) << "and gets its own four seconds";

  bodies::GameDirector_OpenOverview(vm, d);
  EXPECT_EQ(d->ToastTimer, 0.0f);
}

TEST_F(Screens, ALabelThatIsMissingOrNoLabelRaises) {
  struct Case {
    const char* why;
    std::string name;
    const char* raised;
  };
  // An object that exists and has a control, but of the wrong type, so that the cast fails and not
  // the lookup.
  AddButton("ButtonNotLabel");
  const std::vector<Case> cases = {
      {"no object of that name", "NoSuchLabel", "System.NullReferenceException"},
      {"an object without a control", Lit(lit::HudName), "System.NullReferenceException"},
      {"a button is no label", "ButtonNotLabel", "System.InvalidCastException"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string raised = Raised(vm, [&] {
      bodies::GameDirector_SetLabelText(vm, d, vm.NewStringUtf8(c.name.c_str()), rt::Literal(lit::PercentText));
    });
    EXPECT_EQ(raised.rfind(c.raised, 0), 0u) << raised;
  }
  // The same call with a real label goes through, so the failures above come from the names and
  // not from the call.
  bodies::GameDirector_SetLabelText(vm, d, rt::Literal(lit::PanelTitleName), rt::Literal(lit::PercentText));
  EXPECT_EQ(scene->Label(Lit(lit::PanelTitleName)), Lit(lit::PercentText));
}

TEST_F(Screens, TheSettingsButtonsCycleOneLevelRelabelAndWriteTheStore) {
  struct Case {
    const char* why;
    // The columns say which buttons carry a click. Both are polled in every case, but one level at
    // most moves.
    bool music, sound;
    int32_t musicLevel, sfxLevel;  // after, from 2 and 3
    bool written;
  };
  const std::vector<Case> cases = {
      {"nothing pressed changes nothing", false, false, 2, 3, false},
      {"the music button steps the music level down", true, false, 1, 3, true},
      {"the sound button steps the effects level down", false, true, 2, 2, true},
      {"both at once: only the music level moves", true, true, 1, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The file may exist from the case before. Removing it makes its presence afterwards proof
    // that this case wrote it.
    std::filesystem::remove(services->StoreFilePath());
    // The case's text is part of the name, so each case gets new controls and lookups do not find
    // those of an earlier case.
    d->MusicButton = AddButton(std::string("Music") + c.why);
    d->SoundButton = AddButton(std::string("Sound") + c.why);
    d->Audio->MusicLevel = 2;
    d->Audio->SfxLevel = 3;
    scene->Control(std::string("Music") + c.why)->pressed = c.music;
    scene->Control(std::string("Sound") + c.why)->pressed = c.sound;
    bodies::GameDirector_HandleSettingsButtons(vm, d);
    EXPECT_EQ(d->Audio->MusicLevel, c.musicLevel);
    EXPECT_EQ(d->Audio->SfxLevel, c.sfxLevel);
    // In the last case the sound click has no effect, yet it is used up too, so it cannot change
    // the level on a later call.
    EXPECT_FALSE(scene->Control(std::string("Music") + c.why)->pressed) << "both clicks are spent";
    EXPECT_FALSE(scene->Control(std::string("Sound") + c.why)->pressed);
    EXPECT_EQ(std::filesystem::exists(services->StoreFilePath()), c.written);
    if (c.written) {
      EXPECT_EQ(services->store().GetInt(Lit(lit::SaveKeyMusicLevel), -1), c.musicLevel);
      // A level step is 25 percent: the music level 1 is shown as 25 and level 2 as 50.
      EXPECT_EQ(scene->Label(Lit(lit::MusicVolumeLabel)),
                Lit(lit::MusicCaptionText) + std::to_string(c.musicLevel * 25) + Lit(lit::PercentText));
    }
  }
}

TEST_F(Screens, ASettingsWriteThatFailsShowsItsOwnToastAndLeavesTheSaveFlag) {
  d->MusicButton = AddButton("Music");
  d->SoundButton = AddButton("Sound");
  // Both the write and the toast happen inside the one call below, so the fault has to be in place
  // before it.
  services->store().SetWriteFault({0, false});
  scene->Control("Sound")->pressed = true;
  bodies::GameDirector_HandleSettingsButtons(vm, d);
  EXPECT_EQ(Toast(), Lit(lit::SettingsNotSavedText));
  EXPECT_EQ(d->ToastTimer, 4.0f);
  // The flag belongs to saves of the game; a failed settings write must not make the game look
  // unsaved.
  EXPECT_EQ(d->LastSaveOk, 1) << "the game's own save flag is not the settings'";
  EXPECT_EQ(d->Audio->SfxLevel, 2) << "the new level stays in effect";
}

TEST_F(Screens, TheFacilityOfAScreen) {
  struct Case {
    const char* why;
    int32_t screen, site, largeKind;
    int32_t kind;
  };
  // A site's kind is its number plus one, with the home as entry 0: site 4 gives 5, site 2 gives 3
  // and the home gives 1. The large kind is 14 in the other rows to show that it is ignored
  // outside screen 12.
  const std::vector<Case> cases = {
      {"large-building screen: the chosen kind", 12, 0, 16, 16},
      {"kind-13 producer", 11, 0, 14, 13},
      {"main facility", 8, 0, 14, 10},
      {"kind-8 facility", 6, 0, 14, 8},
      {"kind-7 producer", 5, 0, 14, 7},
      {"kind-6 producer", 4, 0, 14, 6},
      {"sites screen, the home entry", 3, 0, 14, 1},
      {"sites screen, site 4", 3, 4, 14, 5},
      {"any other screen follows the site choice", 9, 2, 14, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    d->ScreenMode = c.screen;
    d->SelectedSite = c.site;
    d->SelectedLargeKind = c.largeKind;
    EXPECT_EQ(bodies::GameDirector_ViewKindOf(vm, d), c.kind);
  }
}

TEST_F(Screens, OnlyAPlacedFacilityThatIsNotBeingWorkedOnCanBeDemolished) {
  scr::GameState* s = d->State;
  BuildBase(s, true);
  d->ScreenMode = 3;
  d->SelectedSite = 0;
  // The two preconditions for demolition, checked first: the home stands and no work is pending on
  // it. Without them the 1 expected below would not be explained.
  ASSERT_NE(bodies::GameState_TileOfKind(vm, s, 1), 0);
  ASSERT_EQ(bodies::GameState_PendingWorkOfJob(vm, s, 1), 0);
  EXPECT_EQ(bodies::GameDirector_ViewFacilityKind(vm, d), 1) << "the built home";
  d->ScreenMode = 9;
  EXPECT_EQ(bodies::GameDirector_ViewFacilityKind(vm, d), 0) << "a screen that shows no facility";
  d->ScreenMode = 4;
  // The expected value is worked out from the state, 0 while kind 6 has no tile and 6 once it has
  // one, so the check does not rely on what the base builder places.
  EXPECT_EQ(bodies::GameDirector_ViewFacilityKind(vm, d), bodies::GameState_TileOfKind(vm, s, 6) == 0 ? 0 : 6);
}

TEST_F(Screens, TheGoalHintShowsOnTheMapAndGoalsAlwaysAndElsewhereOnlyForEarlyGoals) {
  // The state at goal 1 (a fresh game), at goal 6 (base level 2, site 3
  // claimed, kinds 14, 15 and 17 built, the last at level 0) or past it at
  // goal 7 (the kind-17 building at level 1, the home not built).
  auto atGoal = [&](int32_t goal) {
    // A new state each time, so buildings set for a later goal do not carry over into a case with
    // an earlier one.
    scr::GameState* s = NewState();
    rt::StoreReference(d, d->State, s);
    if (goal >= 6) {
      s->BaseLevel = 2;
      // Level 0 is a claimed site; an unclaimed one holds -1.
      SetAt(s->WorldMap->SiteLevels, 3, 0);
      for (scr::LargeBuilding* b : {s->Kind14Building, s->Kind15Building, s->Kind17Building}) {
        // A nonzero tile with no build work left counts as a finished building. The tile itself
        // does not matter here.
        b->Tile = 1500;
        b->BuildWorkLeft = 0;
      }
      // This count alone separates the two late goals: level 0 leaves the director at goal 6 and
      // level 1 moves it to goal 7.
      s->Kind17Building->Count = goal >= 7 ? 1 : 0;
    }
    // Confirms that the hand-made state really gives the wanted goal before the hint is judged by
    // it.
    ASSERT_EQ(bodies::GameDirector_NextGoalCode(vm, d), goal);
  };
  struct Case {
    const char* why;
    int32_t screen, goal;
    bool shown;
  };
  const std::vector<Case> cases = {
      {"the map, whatever the goal", 0, 7, true},    {"the goals screen, whatever the goal", 14, 7, true},
      {"the overview at goal 6", 1, 6, true},        {"the overview past goal 6", 1, 7, false},
      {"the sites screen at goal 6", 3, 6, true},    {"the large-building screen past goal 6", 12, 7, false},
      {"another screen at an early goal", 9, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    atGoal(c.goal);
    d->ScreenMode = c.screen;
    EXPECT_EQ(bodies::GameDirector_ShowsGoalHint(vm, d) != 0, c.shown);
  }
}

TEST_F(Screens, PlacementModeIsAScreenWhoseFacilityIsNotPlacedYet) {
  struct Case {
    const char* why;
    // Picks the starting base. Base 1 has no kind-13 producer and no large buildings, so the same
    // base gives both placed and unplaced rows.
    int base;  // 0 fresh, 1 built (home, site 1, kinds 6, 7, 8, main), 2 everything
    int32_t screen, site, largeKind;
    bool placing;
  };
  const std::vector<Case> cases = {
      {"the home entry before the home is placed", 0, 3, 0, 14, true},
      {"the home entry once it is placed", 1, 3, 0, 14, false},
      {"a claimed site", 1, 3, 1, 14, false},
      {"an unclaimed site", 1, 3, 2, 14, true},
      {"the kind-6 producer unplaced", 0, 4, 0, 14, true},
      {"the kind-6 producer placed", 1, 4, 0, 14, false},
      {"the kind-13 producer unplaced beside a built base", 1, 11, 0, 14, true},
      {"the kind-8 facility placed", 1, 6, 0, 14, false},
      {"the main facility placed", 1, 8, 0, 14, false},
      {"a large building unplaced", 1, 12, 0, 16, true},
      {"a large building placed", 2, 12, 0, 16, false},
      {"a choice outside 15..18 stands for the kind-14 building, placed", 2, 12, 0, 3, false},
      {"a screen without a facility", 0, 9, 0, 14, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    scr::GameState* s = c.base == 2 ? FullBase() : NewState();
    if (c.base == 1) BuildBase(s, true);
    rt::StoreReference(d, d->State, s);
    d->ScreenMode = c.screen;
    d->SelectedSite = c.site;
    d->SelectedLargeKind = c.largeKind;
    EXPECT_EQ(bodies::GameDirector_IsPlacementMode(vm, d) != 0, c.placing);
    s->BaseCore->MapTier = 2;
    // A claim does place something but stays inside the inner map. With site 2 unclaimed on screen
    // 3, placement mode is on and the outer ring is still refused; for the home entry both are on.
    EXPECT_EQ(bodies::GameDirector_CanUseOuterRing(vm, d) != 0, c.placing && !(c.screen == 3 && c.site > 0))
        << "the outer ring, at map tier 2, serves placing but not a site";
    // Back to tier 1 to show that the map tier alone is enough to close the ring, even in rows
    // that are placing.
    s->BaseCore->MapTier = 1;
    EXPECT_FALSE(bodies::GameDirector_CanUseOuterRing(vm, d)) << "no outer ring before the expansion";
  }
}

TEST_F(Screens, TheRegionViewOpensOnTheDestinationOnlyWhileTheTravellerIsOnTheWayOut) {
  struct Case {
    const char* why;
    int32_t target, returning;
    bool onTarget;
  };
  // Location 4 is selected only with a target and Returning at 0. The other two rows fall back to
  // the state's date phase.
  const std::vector<Case> cases = {
      {"on the way out", 4, 0, true},
      {"coming back", 4, 1, false},
      {"no destination", 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    d->State->Expedition->Target = c.target;
    d->State->Expedition->Returning = c.returning;
    bodies::GameDirector_OpenRegionView(vm, d);
    EXPECT_EQ(d->ScreenMode, 2);
    EXPECT_EQ(d->SelectedLocation, c.onTarget ? c.target : bodies::GameState_DatePhase(vm, d->State));
  }
}

TEST_F(Screens, AQueueRowIsSelectedByOnePressAndDeselectedByTheNext) {
  struct Case {
    const char* why;
    int32_t kind, tile;
    // A function and not a value, because the tile is looked up in the state after the row has
    // been selected.
    std::function<int32_t()> looksAt;  // 0: the fixed spot (3, -3)
  };
  BuildBase(d->State, true);
  const int32_t free = Tile(kFreeSpot);
  // Kinds 19 and 11 carry the free tile in their entry, but the camera must ignore it and go to
  // the building being worked on. Only kind 13 uses the entry's own tile, and without a tile the
  // fixed spot is used.
  const std::vector<Case> cases = {
      {"an entry looks at its own tile", 13, free, [&] { return free; }},
      {"work on the home anchor looks at the anchor", 19, free,
       [&] { return bodies::GameState_HomeAnchorTile(vm, d->State); }},
      {"the main facility's level-up looks at the facility", 11, free, [&] { return d->State->MainFacility->Tile; }},
      {"an entry without a tile looks at the fixed spot", 13, 0, [] { return 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Kind and tile in one number: kind 13 gives 106496 plus the tile, and with tile 0 just
    // 106496, which is still a valid, nonzero entry.
    const int32_t entry = c.kind * 8192 + c.tile;
    SetAt(d->State->BuildQueue->Entries, 1, entry);
    d->SelectedQueueEntry = 0;
    // A target none of the rows expects, so the camera checks cannot pass on a value left by the
    // row before.
    d->CameraTargetX = d->CameraTargetZ = 99;
    d->PrimaryHeld = 1;
    redraws.clear();
    ForgetCameraMoves();
    bodies::GameDirector_SelectQueueEntry(vm, d, 1);
    EXPECT_EQ(d->SelectedQueueEntry, entry);
    EXPECT_EQ(d->PrimaryHeld, 0);
    const int32_t tile = c.looksAt();
    EXPECT_EQ(d->CameraTargetX, tile == 0 ? 3.0f : static_cast<float>(bodies::TileGrid_TileX(vm, tile) + 3));
    EXPECT_EQ(d->CameraTargetZ, tile == 0 ? -3.0f : static_cast<float>(bodies::TileGrid_TileY(vm, tile) + 3));
    EXPECT_EQ(CameraMoves(), 1);
    // The selection is compared with the entry in the row, so a second press on the same row finds
    // it selected and clears it.
    bodies::GameDirector_SelectQueueEntry(vm, d, 1);
    EXPECT_EQ(d->SelectedQueueEntry, 0) << "the same row again deselects";
    EXPECT_EQ(CameraMoves(), 1) << "a deselection leaves the camera";
    // One redraw for each press, although only the first one moved the camera.
    EXPECT_EQ(redraws.size(), 2u);
  }
}

TEST_F(Screens, TheSitesButtonCancelsPlacingElseOpensTheSitesOnTheHome) {
  // On a fresh map the kind-6 screen is placement mode, because the producer has no tile yet. The
  // sites button then only leaves that mode.
  d->ScreenMode = 4;  // the kind-6 producer's ghost on a fresh map
  bodies::GameDirector_OpenSites(vm, d);
  EXPECT_EQ(d->ScreenMode, 0) << "placing is cancelled";
  EXPECT_EQ(CameraMoves(), 0);

  // Cursor and camera are moved off their starting values so that the second press has something
  // to put back.
  d->CursorX = d->CursorY = 0;
  MoveCamera();
  bodies::GameDirector_OpenSites(vm, d);
  EXPECT_EQ(d->ScreenMode, 3);
  EXPECT_EQ(CameraMoves(), 1);
  EXPECT_TRUE(CameraStartedOver()) << "no home yet: the camera starts over";
  EXPECT_EQ(d->CursorX, 4);
  EXPECT_EQ(d->CursorY, 2);

  BuildBase(d->State, true);
  d->ScreenMode = 1;
  // A site chosen earlier must not survive: the button leads to the home entry, which is 0.
  d->SelectedSite = 2;
  ForgetCameraMoves();
  bodies::GameDirector_OpenSites(vm, d);
  EXPECT_EQ(d->ScreenMode, 3);
  EXPECT_EQ(d->SelectedSite, 0);
  EXPECT_EQ(d->CameraTargetX, static_cast<float>(kHomeSpot.x + 3));
  EXPECT_EQ(d->CameraTargetZ, static_cast<float>(kHomeSpot.y + 3));
  EXPECT_EQ(CameraMoves(), 1);
}

TEST_F(Screens, ASiteChoiceMovesTheCursorToTheSiteAndKeepsItOnTheSitesScreen) {
  d->PrimaryHeld = 1;
  bodies::GameDirector_SelectSite(vm, d, 3);
  EXPECT_EQ(d->ScreenMode, 3);
  EXPECT_EQ(d->SelectedSite, 3) << "opening the sites screen keeps the choice";
  EXPECT_EQ(d->PrimaryHeld, 0);
  // The tile is read from the map and not written as a constant, so the check holds wherever the
  // map has put site 3.
  const int32_t tile = At(d->State->WorldMap->Tiles, 3);
  EXPECT_EQ(d->CursorX, bodies::TileGrid_TileX(vm, tile));
  EXPECT_EQ(d->CursorY, bodies::TileGrid_TileY(vm, tile));
  EXPECT_EQ(d->CameraTargetX, static_cast<float>(d->CursorX + 3));
  EXPECT_EQ(CameraMoves(), 1);
}

TEST_F(Screens, AnUnplacedFacilityOpensOnItsDefaultCellOrItsFallback) {
  using Open = std::function<void(scr::GameDirector*)>;
  struct Case {
    const char* why;
    Open open;
    // Prepares the new state before the button is pressed; null leaves the map empty.
    std::function<void(scr::GameState*)> setup;
    int32_t screen;
    Spot cursor;
  };
  const Open kind6 = [&](auto* g) { bodies::GameDirector_OpenKind6Producer(vm, g); };
  const Open kind7 = [&](auto* g) { bodies::GameDirector_OpenKind7Producer(vm, g); };
  const Open main = [&](auto* g) { bodies::GameDirector_OpenMainFacility(vm, g); };
  const Open large14 = [&](auto* g) { bodies::GameDirector_OpenLargeBuilding(vm, g, 14); };
  const Open large16 = [&](auto* g) { bodies::GameDirector_OpenLargeBuilding(vm, g, 16); };
  // Near means at most 5 tiles on both axes. A home at (9, 7) is 5 and 5 away from kind 6's
  // default (4, 2), so the cursor goes to (-6, 6). A home at (10, 2) is 6 away on x, so the
  // default stays. Kind 8 instead asks whether its cell is free, which is why that row places the
  // home through HomeBase_Place and does not just write its tile.
  const std::vector<Case> cases = {
      {"kind 6, no home to be near", kind6, nullptr, 4, {4, 2}},
      {"kind 6 within 5 tiles of the home moves away", kind6, [&](auto* st) { st->Home->Tile = Tile({9, 7}); }, 4,
       {-6, 6}},
      {"kind 6 six tiles from the home stays", kind6, [&](auto* st) { st->Home->Tile = Tile({10, 2}); }, 4, {4, 2}},
      {"kind 7, nothing near", kind7, nullptr, 5, {-3, 6}},
      {"kind 7 near the home", kind7, [&](auto* st) { st->Home->Tile = Tile({2, 6}); }, 5, {6, -5}},
      {"kind 7 near the kind-6 producer", kind7, [&](auto* st) { st->Kind6Producer->Tile = Tile({-8, 1}); }, 5,
       {6, -5}},
      {"the main facility near the kind-8 facility", main,
       [&](auto* st) { st->Kind8Facility->Tile = Tile({2, -8}); }, 8, {6, 4}},
      {"kind 8 on a free cell", [&](auto* g) { bodies::GameDirector_OpenKind8Facility(vm, g); }, nullptr, 6, {6, -4}},
      {"kind 8 where the home stands", [&](auto* g) { bodies::GameDirector_OpenKind8Facility(vm, g); },
       [&](auto* st) { bodies::HomeBase_Place(vm, st->Home, st, Tile({6, -4})); }, 6, {3, 8}},
      {"large building 14 has no check", large14, [&](auto* st) { st->Home->Tile = Tile({-10, 6}); }, 12, {-10, 6}},
      {"large building 16", large16, nullptr, 12, {-10, -13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    rt::StoreReference(d, d->State, NewState());
    if (c.setup) c.setup(d->State);
    // A facility's own screen would make its button cancel the placing, so every case starts from
    // the overview.
    d->ScreenMode = 1;
    d->PrimaryHeld = 1;
    c.open(d);
    EXPECT_EQ(d->ScreenMode, c.screen);
    EXPECT_EQ(d->CursorX, c.cursor.x);
    EXPECT_EQ(d->CursorY, c.cursor.y);
    EXPECT_EQ(d->PrimaryHeld, 0);
  }
}

TEST_F(Screens, AFacilityButtonCancelsItsGhostLooksAtItsBuildingOrOpensItsQueueRow) {
  BuildBase(d->State, true);
  // The built base leaves kind 13 out, so the first press shows its ghost and the second finds
  // that ghost on screen.
  bodies::GameDirector_OpenKind13Producer(vm, d);
  ASSERT_EQ(d->ScreenMode, 11);
  bodies::GameDirector_OpenKind13Producer(vm, d);
  EXPECT_EQ(d->ScreenMode, 0) << "pressed again while its ghost is shown";

  // The same press on its own screen as above, but kind 6 is already placed, so there is nothing
  // to cancel and the camera goes to the building instead.
  d->ScreenMode = 4;
  ForgetCameraMoves();
  bodies::GameDirector_OpenKind6Producer(vm, d);
  EXPECT_EQ(d->ScreenMode, 4) << "a built facility stays on its screen";
  EXPECT_EQ(d->CameraTargetX, static_cast<float>(kKind6Spot.x + 3));
  EXPECT_EQ(d->CameraTargetZ, static_cast<float>(kKind6Spot.y + 3));
  EXPECT_EQ(CameraMoves(), 1);

  // All large buildings share screen 12, so the screen alone cannot mean cancel: the pressed kind
  // has to be the selected one too.
  d->ScreenMode = 12;
  d->SelectedLargeKind = 14;
  bodies::GameDirector_OpenLargeBuilding(vm, d, 15);
  EXPECT_EQ(d->ScreenMode, 12) << "another large building's button switches, it does not cancel";
  EXPECT_EQ(d->SelectedLargeKind, 15);

  // The entry goes into slot 2 with the slots before it left alone, so the button has to look past
  // the head of the queue to find kind 13.
  const int32_t entry = 13 * 8192 + Tile(kFreeSpot);
  SetAt(d->State->BuildQueue->Entries, 2, entry);
  bodies::GameDirector_OpenKind13Producer(vm, d);
  EXPECT_EQ(d->ScreenMode, 7);
  EXPECT_EQ(d->SelectedQueueEntry, entry);
}

TEST_F(Screens, TheMainFacilityButtonOpensTheLevelUpOrTheOptionToShow) {
  struct Case {
    const char* why;
    // Owned is a bit mask: 3 is bits 0 and 1, so options 1 and 2 are owned and option 3 is the
    // next to offer.
    int32_t levelUpLeft, running, owned;  // owned: bit 0 option 1, bit 1 option 2
    bool queued;                          // a kind-10 entry waits in the build queue
    int32_t screen, option;
  };
  BuildBase(d->State, true);
  scr::MainFacility* m = d->State->MainFacility;
  // The order is level-up, queue row, running option, first option not owned. The first two rows
  // set a lower choice together with the level-up, so they fail if the order changes.
  const std::vector<Case> cases = {
      {"a running level-up comes first", 5, 2, 0, false, 10, 1},
      {"a running level-up comes before the queue row too", 5, 0, 0, true, 10, 1},
      {"a queued main facility opens the queue", 0, 0, 0, true, 7, 1},
      {"the running option", 0, 2, 1, false, 8, 2},
      {"nothing owned: option 1", 0, 0, 0, false, 8, 1},
      {"1 owned: option 2", 0, 0, 1, false, 8, 2},
      {"1 and 2 owned: option 3", 0, 0, 3, false, 8, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    m->LevelUpWorkLeft = c.levelUpLeft;
    m->Option = c.running;
    m->OptionBits = c.owned;
    // The slot is written in every case, with 0 for no entry; otherwise the queued main facility
    // would stay for the rows that follow.
    SetAt(d->State->BuildQueue->Entries, 0, c.queued ? 10 * 8192 + Tile(kFreeSpot) : 0);
    // Option 1 stays selected when the level-up or the queue opens. In the first row option 2 is
    // running, so a 2 afterwards would show that the wrong branch ran.
    d->SelectedOption = 1;
    d->ScreenMode = 1;
    bodies::GameDirector_OpenMainFacility(vm, d);
    EXPECT_EQ(d->ScreenMode, c.screen);
    EXPECT_EQ(d->SelectedOption, c.option);
  }
}

TEST_F(Screens, AHomeSpotIsOfferedOnlyOnTheSitesHomeEntryBeforeTheHomeAndTheExpansion) {
  struct Case {
    const char* why;
    int32_t screen, site, homeTile, mapTier;
    bool offered;
  };
  // The first row meets all four conditions and each later row breaks just one, so a failure names
  // the condition that was missed. The home's tile 5 only has to be nonzero.
  const std::vector<Case> cases = {
      {"the home entry, no home, first tier", 3, 0, 0, 1, true},
      {"another screen", 4, 0, 0, 1, false},
      {"a site entry", 3, 1, 0, 1, false},
      {"the home placed", 3, 0, 5, 1, false},
      {"after the expansion", 3, 0, 0, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    d->ScreenMode = c.screen;
    d->SelectedSite = c.site;
    d->State->Home->Tile = c.homeTile;
    d->State->BaseCore->MapTier = c.mapTier;
    EXPECT_EQ(bodies::GameDirector_NeedsHomePlacement(vm, d) != 0, c.offered);
  }
}

}  // namespace
}  // namespace orv::test
