// The facility views and the large-building views over the generated main
// scene: every facility in every stage of its life, then the rules of each
// view that are tried in turn.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "presentation/facility_view_scene.hpp"

namespace orv::test {
namespace {

// Table-driven check: Facilities() describes each facility as data plus two callbacks, and the
// single test below runs every entry through every Stage. A new facility needs only a new entry,
// as long as its view follows the same model, ghost and panel rules.
class FacilityViews : public FacilityViewTest {
 protected:
  // One facility as the views see it: where its objects are, how a test
  // puts it on a tile with work left, and the view that draws it.
  struct Facility {
    // The entries in Facilities() fill this struct by position, so the field order matters. kind
    // and screen share a type, as do model and ghost, so swapping either pair would still compile
    // and only show up as failed expectations.
    const char* name;
    int32_t kind, screen;
    std::string model, ghost;
    Spot spot;
    // Takes the game state as a parameter because Fresh() replaces it before every case; a state
    // captured when the list was built would be stale. Work of 0 means built, anything above that
    // under construction.
    std::function<void(scr::GameState*, int32_t tile, int32_t work)> place;
    std::function<void()> view;
    std::string allowedStatus;  // PanelStatus while placing on an allowed spot
    std::string builtStatus;    // PanelStatus of the fresh built facility ("" : another panel takes over)
  };

  // Kinds 14 to 18 map to object[0] to object[4]. Only 14 and 15 pass a count label of their own;
  // kind 16, for example, picks object[2] and the empty text. A kind outside that range would
  // index past the array.
  void LargeView(int32_t kind) {
    const int32_t object[5] = {lit::Large14ObjectName, lit::Large15ObjectName, lit::Large16ObjectName,
                               lit::Large17ObjectName, lit::Large18ObjectName};
    const int32_t count = kind == 14 ? lit::Large14CountLabel : kind == 15 ? lit::Large15CountLabel : lit::EmptyText;
    bodies::GameDirector_RefreshLargeBuildingView(vm, d, kind, rt::Literal(object[kind - 14]), rt::Literal(count));
  }

  // Builds the entry for one of the kinds 14 to 18. They share screen 12, so the test also has to
  // set SelectedLargeKind, and the ghost's name is the model's name plus a common suffix.
  Facility Large(int32_t kind, int32_t objectName, int32_t nameLiteral, std::string built) {
    Facility f;
    f.name = "large building";
    f.kind = kind;
    f.screen = 12;
    f.model = Lit(objectName);
    f.ghost = Lit(objectName) + Lit(lit::LargeGhostSuffix);
    f.spot = kLargeSpots[kind - 14];
    f.place = [kind, this](scr::GameState* s, int32_t tile, int32_t work) {
      scr::LargeBuilding* b = bodies::GameState_LargeBuildingOfKind(vm, s, kind);
      b->Tile = tile;
      b->BuildWorkLeft = work;
    };
    f.view = [kind, this] { LargeView(kind); };
    // Kind 18 expects the kind-17 requirement even on an allowed spot, because each case starts
    // from a fresh state in which no kind-17 building has been placed.
    f.allowedStatus = kind == 18 ? Lit(lit::NeedsKind17PanelText) : Lit(lit::LargeBuildLead) + Lit(nameLiteral);
    f.builtStatus = std::move(built);
    return f;
  }

  // The expected built statuses hold only for the state Fresh() leaves plus the one placed
  // facility. Stock, selections or other buildings added there would change texts such as the "2"
  // and "100" shortages. The lambdas capture the fixture, so the list must not outlive it.
  std::vector<Facility> Facilities() {
    std::vector<Facility> all;
    all.push_back({"kind-6 producer", 6, 4, Lit(lit::Kind6ModelName), Lit(lit::Kind6GhostName), kKind6Spot,
                   [](scr::GameState* s, int32_t t, int32_t w) {
                     s->Kind6Producer->Tile = t, s->Kind6Producer->BuildWorkLeft = w;
                   },
                   [this] { bodies::GameDirector_RefreshKind6ProducerView(vm, d); }, Lit(lit::Kind6BuildText),
                   Lit(lit::ProducerRunningAction)});
    all.push_back({"kind-7 producer", 7, 5, Lit(lit::Kind7ModelName), Lit(lit::Kind7GhostName), kKind7Spot,
                   [](scr::GameState* s, int32_t t, int32_t w) {
                     s->Kind7Producer->Tile = t, s->Kind7Producer->BuildWorkLeft = w;
                   },
                   [this] { bodies::GameDirector_RefreshKind7ProducerView(vm, d); }, Lit(lit::Kind7BuildText),
                   Lit(lit::Kind7RunningAction)});
    all.push_back({"kind-13 producer (its allowed text is the kind-6 build text)", 13, 11, Lit(lit::Kind13ModelName),
                   Lit(lit::Kind13GhostName), kKind13Spot,
                   [](scr::GameState* s, int32_t t, int32_t w) {
                     s->Kind13Producer->Tile = t, s->Kind13Producer->BuildWorkLeft = w;
                   },
                   [this] { bodies::GameDirector_RefreshKind13ProducerView(vm, d); }, Lit(lit::Kind6BuildText),
                   Lit(lit::ProducerRunningAction)});
    all.push_back({"kind-8 facility (hiring locked, no main facility)", 8, 6, Lit(lit::Kind8ModelName),
                   Lit(lit::Kind8GhostName), kKind8Spot,
                   [](scr::GameState* s, int32_t t, int32_t w) {
                     s->Kind8Facility->Tile = t, s->Kind8Facility->BuildWorkLeft = w;
                   },
                   [this] { bodies::GameDirector_RefreshKind8FacilityView(vm, d); }, Lit(lit::Kind8BuildText),
                   Lit(lit::MainFacilityBuildText)});
    all.push_back(
        {"main facility (option 1 selected, no kind-7 stock)", 10, 8, Lit(lit::MainFacilityModelName),
         Lit(lit::MainFacilityGhostName), kMainSpot,
         [](scr::GameState* s, int32_t t, int32_t w) { s->MainFacility->Tile = t, s->MainFacility->BuildWorkLeft = w; },
         [this] { bodies::GameDirector_RefreshMainFacilityView(vm, d); }, Lit(lit::MainFacilityBuildText),
         Lit(lit::NeedPrefixText) + "2" + Lit(lit::UnitKind7Text)});
    all.push_back(Large(14, lit::Large14ObjectName, lit::LargeBuilding14Name, Lit(lit::LargeRunningAction)));
    all.push_back(Large(15, lit::Large15ObjectName, lit::LargeBuilding15Name, Lit(lit::LargeRunningAction)));
    all.push_back(Large(16, lit::Large16ObjectName, lit::LargeBuilding16Name,
                        Lit(lit::NeedPrefixText) + "100" + Lit(lit::UnitMainText)));
    // The empty status marks the one entry whose built stage is checked through Panels() instead
    // of the status label.
    all.push_back(Large(17, lit::Large17ObjectName, lit::LargeBuilding17Name, ""));
    all.push_back(Large(18, lit::Large18ObjectName, lit::LargeBuilding18Name, Lit(lit::Kind18AtCapAction)));
    return all;
  }
};

// The order matters: the test treats every stage from kUnderConstruction onwards as placed on a
// tile, so a new stage must go on the correct side of it.
enum class Stage { kUnplaced, kPlacingAllowed, kPlacingRefused, kUnderConstruction, kBuilt, kDemolishing };

TEST_F(FacilityViews, EveryFacilityInEveryStageShowsItsModelGhostAndPanel) {
  struct Case {
    const char* why;
    Stage stage;
  };
  const std::vector<Case> stages = {
      {"not placed, another screen: nothing shown, no panel label written", Stage::kUnplaced},
      {"placing over an allowed spot: the ghost follows the cursor", Stage::kPlacingAllowed},
      {"placing over a refused spot: the ghost is hidden and not moved", Stage::kPlacingRefused},
      {"under construction: the ghost stands on the facility's tile", Stage::kUnderConstruction},
      {"built: the model stands on its tile", Stage::kBuilt},
      {"built and being demolished: model and ghost hidden", Stage::kDemolishing},
  };
  // A marker position set before each refresh, so that an object the view leaves alone can be told
  // from one it moves.
  const brennik::Vec3 away{-500.0f, -500.0f, -500.0f};
  for (const Facility& f : Facilities()) {
    for (const Case& c : stages) {
      // The kind is part of the trace because all five large buildings share one name.
      SCOPED_TRACE(std::string(f.name) + " " + std::to_string(f.kind) + ": " + c.why);
      // Has to come before the setup below, since it resets the screen mode, cursor and refusal as
      // well as replacing the state.
      scr::GameState* s = Fresh();
      const int32_t tile = Tile(f.spot);
      const int32_t cursor = Tile(kFreeSpot);
      const bool own = c.stage != Stage::kUnplaced;
      d->ScreenMode = own ? f.screen : 0;
      d->SelectedLargeKind = f.kind;
      // The stubbed check returns this literal whatever the tile, so the cursor stays on the same
      // spot as in the allowed case and only the answer differs.
      if (c.stage == Stage::kPlacingRefused) refusal = lit::TooCloseToHomeText;
      if (c.stage == Stage::kUnderConstruction) f.place(s, tile, 3);
      if (c.stage == Stage::kBuilt || c.stage == Stage::kDemolishing) f.place(s, tile, 0);
      if (c.stage == Stage::kDemolishing) s->DemolitionKind = f.kind;
      // Positions, labels and recorded tiles are all reset right before the view runs, so whatever
      // is found afterwards comes from this one refresh and not from the previous case.
      MoveTo(f.model, away);
      MoveTo(f.ghost, away);
      Untouch();
      placementTiles.clear();

      f.view();

      const bool placing = c.stage == Stage::kPlacingAllowed || c.stage == Stage::kPlacingRefused;
      const bool placed = c.stage >= Stage::kUnderConstruction;
      const bool modelShown = c.stage == Stage::kBuilt;
      const bool ghostShown = c.stage == Stage::kPlacingAllowed || c.stage == Stage::kUnderConstruction;
      EXPECT_EQ(Shown(f.model), modelShown);
      // Under construction and during demolition the model is hidden but still expected on the
      // facility's tile; only the unplaced and placing stages leave it at the marker.
      EXPECT_TRUE(Near(At(f.model), placed ? World(tile) : away)) << "a placed model is moved, shown or not";
      EXPECT_EQ(Shown(f.ghost), ghostShown);
      // Allowed placing expects the cursor's position and construction the facility's tile. In the
      // other four stages the ghost is hidden and must not have moved from the marker.
      EXPECT_TRUE(Near(At(f.ghost), !ghostShown ? away : placing ? World(cursor) : World(tile)));
      EXPECT_EQ(placementTiles, placing ? std::vector<int32_t>{cursor} : std::vector<int32_t>{})
          << "the placement check is asked only while placing, for the cursor tile";

      switch (c.stage) {
        // Untouch() filled every panel label with a marker text, so a count of 0 means the view
        // wrote none of them.
        case Stage::kUnplaced: EXPECT_EQ(Written(), 0); break;
        case Stage::kPlacingAllowed:
          EXPECT_EQ(Label(lit::PanelStateName), Lit(lit::PlacementAllowedText));
          EXPECT_EQ(Label(lit::PanelStatusName), f.allowedStatus);
          break;
        case Stage::kPlacingRefused:
          EXPECT_EQ(Label(lit::PanelStateName), Lit(lit::TooCloseToHomeText));
          // Kind 18 shows the same requirement as on an allowed spot, so for it the refusal
          // appears only in the state label.
          EXPECT_EQ(Label(lit::PanelStatusName),
                    f.kind == 18 ? Lit(lit::NeedsKind17PanelText) : Lit(lit::PlacementRefusedStatusText));
          break;
        case Stage::kUnderConstruction:
          // The argument 3 is the panel row; the "3" in the text is the work left that was passed
          // to place() above.
          EXPECT_EQ(Value(3), "3" + Lit(lit::WorkSuffixText));
          EXPECT_EQ(Label(lit::PanelStatusName), Lit(lit::NoActionText));
          break;
        case Stage::kBuilt:
        // Demolition changes only what is visible in the scene: the panel is expected to read the
        // same as for a standing facility.
        case Stage::kDemolishing:
          if (f.builtStatus.empty()) {
            EXPECT_EQ(Panels(), std::vector<std::string>{"kind17"})
                << "a standing kind-17 building hands over its panel";
          } else {
            EXPECT_EQ(Label(lit::PanelStatusName), f.builtStatus);
          }
          break;
      }
    }
  }
}

}  // namespace
}  // namespace orv::test
