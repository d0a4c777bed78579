// The traveller played from the region view as a player meets it: from a
// fresh start the home is built and the fourth site claimed, then the
// region button switches the camera over, a location is picked by a click
// through the camera, the traveller walks out to it and back, and a chart
// trip is chosen, taken and brought home. What the player sees is read from
// the labels by their literals, the objects shown and where they stand, the
// camera and the save file; restarts after the saves show the same game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/base_map_fixture.hpp"

namespace orv::test {
namespace {

using brennik::Vec3;

// Year 1's places of the locations the run visits, and of the two chart
// nodes of its trip.
constexpr Vec3 kLocation1{297.3f, 0.42f, -1.92f};
constexpr Vec3 kLocation2{304.62f, 0.0f, -3.18f};  // the home location of the run's date
constexpr Vec3 kLocation4{309.54f, 0.48f, -1.92f};
constexpr Vec3 kNode1{290.0f, 0.0f, -6.0f};  // the current node in year 1
constexpr Vec3 kNode2{292.68f, 0.92f, -5.56f};
// The camera at the region's preset.
constexpr Vec3 kPresetEye{300.069f, 15.419f, 25.184f};
constexpr Vec3 kPresetDirection{-0.0426f, 0.5227f, 0.8515f};

Vec3 Plus(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Times(float k, Vec3 a) { return {k * a.x, k * a.y, k * a.z}; }
Vec3 Between(Vec3 from, Vec3 to, float share) { return Plus(from, Times(share, Plus(to, Times(-1, from)))); }

void ExpectNear(Vec3 seen, Vec3 expected, float tolerance, const std::string& what) {
  EXPECT_NEAR(seen.x, expected.x, tolerance) << what;
  EXPECT_NEAR(seen.y, expected.y, tolerance) << what;
  EXPECT_NEAR(seen.z, expected.z, tolerance) << what;
}

class Traveller : public PlayedGame {
 protected:
  using PlayedGame::Label;
  using PlayedGame::Press;
  using PlayedGame::Shows;
  scr::GameDirector* Director() { return static_cast<scr::GameDirector*>(R().Object("Main Camera")->scripts.at(0).object); }
  scr::Expedition* Expedition() { return Director()->State->Expedition; }
  void Press(int32_t family, int32_t k) { Do("click " + L(family, k) + "\nframe 0.1"); }
  // A press and release of the primary button at the pixel where the
  // camera shows the world point.
  void ClickWorld(Vec3 p) {
    const std::string at = " world " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z);
    Do("press 0" + at + "\nframe 0.1\nrelease 0" + at + "\nframe 0.1");
  }
  std::string Label(int32_t family, int32_t k) { return R().Label(L(family, k)); }
  bool Shows(int32_t family, int32_t k) { return R().Active(L(family, k)); }
  brennik::Transform At(int32_t name) { return R().Object(L(name))->transform; }
  brennik::Transform At(int32_t family, int32_t k) { return R().Object(L(family, k))->transform; }
  const brennik::GameObject& Rig() { return *R().Object("Main Camera"); }
  const brennik::CameraComponent3D& Camera() { return *Rig().Find<brennik::CameraComponent3D>(); }

  // The twelve route dots stand at 1/13 to 12/13 of the way and face the
  // camera.
  void ExpectRoute(Vec3 from, Vec3 to) {
    for (int32_t i = 0; i <= 11; ++i) {
      const std::string dot = "route dot " + std::to_string(i);
      ASSERT_TRUE(Shows(lit::RouteDotText, i)) << dot;
      ExpectNear(At(lit::RouteDotText, i).position, Between(from, to, (i + 1) / 13.0f), 1e-3f, dot);
      const brennik::Quat q = At(lit::RouteDotText, i).rotation, camera = Rig().transform.rotation;
      EXPECT_TRUE(q.x == camera.x && q.y == camera.y && q.z == camera.z && q.w == camera.w) << dot << " faces the camera";
    }
  }

  // The save just written loads back to the same game: on the overview a
  // restart at the same second shows what the run showed and saves the same
  // file. The toast is of the moment, and the region view's own labels keep
  // whatever the region last wrote, which a fresh start has not drawn.
  void ExpectARestartShowsTheSameGame() {
    Press(lit::OverviewButtonName);
    const Seen before = Look();
    const std::string saved = R().SaveFile();
    ASSERT_FALSE(saved.empty());
    Begin();
    Press(lit::OverviewButtonName);
    const Seen after = Look();
    // The demolition label is written only while a facility is viewed.
    std::vector<std::string> skipped = {L(lit::ToastLabelName),         L(lit::DemolitionLabelName),
                                        L(lit::RegionTitleLabelName),   L(lit::RegionHeadingLabelName),
                                        L(lit::RegionNoteLabelName),    L(lit::RegionCaptionALabelName),
                                        L(lit::RegionCaptionBLabelName)};
    for (int32_t k = 1; k <= 10; ++k) skipped.push_back(L(lit::LocationButtonLabelText, k));
    for (const auto& [name, text] : before.labels) {
      if (!before.active.at(name) || std::find(skipped.begin(), skipped.end(), name) != skipped.end()) continue;
      EXPECT_EQ(after.labels.at(name), text) << name;
    }
    EXPECT_EQ(after.active, before.active);
    EXPECT_EQ(R().SaveFile(), saved);
  }
  // An accepted command is saved at once.
  template <typename Command>
  void ExpectSaved(Command command) {
    const std::string before = R().SaveFile();
    command();
    EXPECT_NE(R().SaveFile(), before) << "the accepted command is saved";
  }

  // A built home and the fourth site claimed and finished.
  void BuildHomeAndClaimSiteFour() {
    Press(lit::SitesButtonName);
    ClickWorld({10, 0, 10});
    Press(lit::PrimaryButtonName);
    Wait(10);
    ASSERT_EQ(Label(lit::ToastLabelName), L(lit::HomeFinishedText));
    Press(lit::SiteButtonName, 4);
    Press(lit::PrimaryButtonName);
    ASSERT_EQ(Label(lit::ToastLabelName), L(lit::SiteClaimedText) + L(lit::SiteName4));
    Wait(8);
    ASSERT_EQ(Label(lit::ToastLabelName), L(lit::SiteName4) + L(lit::SiteJobFinishedText));
  }
};

TEST_F(Traveller, WalksOutToAPickedLocationArrivesTakesAChartTripAndComesBack) {
  BuildHomeAndClaimSiteFour();
  ExpectARestartShowsTheSameGame();
  Wait(30);  // the site's levels pay for the trips

  // ---- the region button: the perspective camera at the preset eye ----
  ASSERT_EQ(Camera().projection, brennik::Projection::kOrthographic) << "the base map is seen from above";
  Press(lit::RegionButtonName);
  EXPECT_EQ(Camera().projection, brennik::Projection::kPerspective);
  EXPECT_FLOAT_EQ(Camera().fieldOfViewDegrees, 40.0f);
  ExpectNear(Rig().transform.position, kPresetEye, 2e-3f, "the camera at the preset eye");
  EXPECT_EQ(Label(lit::RegionTitleLabelName), L(lit::Ordinal1Text));
  EXPECT_EQ(Label(lit::PanelSubtitleName), L(lit::Location2Name)) << "the region opens on the home location";
  EXPECT_EQ(Label(lit::PanelStatusName), L(lit::RegionDepartureCaption));
  ASSERT_TRUE(Shows(lit::SelectionRingName));
  ExpectNear(At(lit::SelectionRingName).position, Plus(kLocation2, Times(0.144f, kPresetDirection)), 1e-3f,
             "the ring just in front of the home location");
  EXPECT_FALSE(Shows(lit::BaseSceneryText, 1)) << "the base map's scenery is hidden";

  // ---- the departure: the follow-up looks at the home on the map ----
  ExpectSaved([&] { Press(lit::PrimaryButtonName); });
  EXPECT_EQ(Label(lit::FollowLabelName), L(lit::Activity1Text));
  EXPECT_EQ(Camera().projection, brennik::Projection::kOrthographic) << "the departure is watched at the home";
  ExpectARestartShowsTheSameGame();
  Wait(40);

  // ---- a location picked by a click through the camera ----
  Press(lit::RegionButtonName);
  ClickWorld(kLocation1);
  EXPECT_EQ(Director()->SelectedLocation, 1);
  EXPECT_EQ(Label(lit::PanelTitleName), L(lit::Ordinal1Text) + L(lit::RegionTitleJoiner, 1));
  EXPECT_EQ(Label(lit::PanelSubtitleName), L(lit::Location1Name));
  EXPECT_EQ(Label(lit::PanelStatusName), L(lit::RegionTravelCaption));
  EXPECT_EQ(Label(lit::LocationButtonLabelText, 1), L(lit::SelectionMarkText) + L(lit::Location1Name));
  ExpectNear(At(lit::SelectionRingName).position, Plus(kLocation1, Times(0.1008f, kPresetDirection)), 1e-3f,
             "the ring moves to the picked location");
  EXPECT_NEAR(At(lit::SelectionRingName).scale.x, 0.3696f, 1e-5f);
  Do("frame 0.1");  // the trip's preview is drawn by the next frame's animation
  const Vec3 raise{0, 1.12f, 0};
  ExpectRoute(Plus(kLocation2, raise), Plus(kLocation1, raise));

  // ---- the trip out: the traveller walks, then arrives ----
  ExpectSaved([&] { Press(lit::PrimaryButtonName); });
  EXPECT_EQ(Label(lit::ToastLabelName), L(lit::RegionTravellingHint));
  EXPECT_EQ(Label(lit::PanelStatusName), L(lit::RegionLookCaption));
  const int32_t travel = Expedition()->ActivityTimer;
  ASSERT_GT(travel, 2);
  EXPECT_EQ(Label(lit::PanelValueName, 3), std::to_string(travel) + L(lit::ActivityTimeSuffix));
  ExpectRoute(Plus(kLocation2, raise), Plus(kLocation1, raise));
  ExpectARestartShowsTheSameGame();
  Press(lit::RegionButtonName);
  Wait(travel / 2);
  const Vec3 halfway = At(lit::TaskCarrierName).position;
  EXPECT_TRUE(Shows(lit::TaskCarrierName)) << "on foot the task carrier is the traveller";
  EXPECT_NEAR(halfway.x, Between(kLocation2, kLocation1, 0.5f).x, 0.2f) << "half the time, half the way";
  Wait(travel - travel / 2);
  EXPECT_EQ(Label(lit::PanelStatusName), L(lit::RegionJobCaption)) << "the work of the reached location is offered";
  EXPECT_EQ(Label(lit::ToastLabelName), L(lit::RegionAwayPrefix) + L(lit::Location2Name) + L(lit::RegionAwaySuffix));
  const Vec3 circling = At(lit::TaskCarrierName).position;
  EXPECT_NEAR(std::hypot(circling.x - kLocation1.x, circling.z - kLocation1.z), 0.06f * 7 + 0.66f, 1e-3f)
      << "the traveller circles the reached location";
  EXPECT_NEAR(circling.y, kLocation1.y + 0.34f, 1e-4f);
  EXPECT_FALSE(Shows(lit::RouteDotText, 0)) << "no route while it stays";

  // ---- the way back home ----
  Press(lit::ChoiceButtonName, 2);
  EXPECT_EQ(Label(lit::PanelStatusName), L(lit::RegionReturnCaption));
  ExpectSaved([&] { Press(lit::PrimaryButtonName); });
  EXPECT_EQ(Label(lit::ToastLabelName), L(lit::RegionTravellingHint));
  Wait(travel);
  EXPECT_EQ(Label(lit::ToastLabelName), L(lit::RegionAtHomeHint));
  ExpectARestartShowsTheSameGame();
  Press(lit::RegionButtonName);

  // ---- the chart: opened, paged, a node chosen ----
  Press(lit::ChartButtonName);
  EXPECT_EQ(Label(lit::RegionTitleLabelName), L(lit::ChartHeadingText));
  EXPECT_EQ(Label(lit::RegionHeadingLabelName), L(lit::ChartPagePrefix, 1) + L(lit::ChartPageSuffix));
  EXPECT_EQ(Label(lit::PanelSubtitleName), L(lit::OrdinalPrefixText, 2)) << "year 1 opens on the next node";
  EXPECT_FLOAT_EQ(Director()->OrbitPitch, 1.04f);
  EXPECT_FLOAT_EQ(Director()->OrbitDistance, 29.0f);
  EXPECT_TRUE(Shows(lit::ChartNodeText, 50));
  EXPECT_FALSE(Shows(lit::RegionPlateName));
  Press(lit::RotateButtonName);
  EXPECT_EQ(Label(lit::RegionHeadingLabelName), L(lit::ChartPagePrefix, 2) + L(lit::ChartPageSuffix));
  EXPECT_EQ(Label(lit::LocationButtonLabelText, 3), L(lit::OrdinalPrefixText, 13));
  Press(lit::ChoiceButtonName, 3);
  EXPECT_EQ(Label(lit::PanelSubtitleName), L(lit::OrdinalPrefixText, 13));
  for (int i = 0; i < 4; ++i) Press(lit::RotateButtonName);
  EXPECT_EQ(Label(lit::RegionHeadingLabelName), L(lit::ChartPagePrefix, 1) + L(lit::ChartPageSuffix))
      << "the fifth page turns round to the first";
  EXPECT_EQ(Label(lit::LocationButtonLabelText, 1), L(lit::Ordinal1Text) + L(lit::ChartCurrentMark));
  Press(lit::ChoiceButtonName, 2);
  EXPECT_EQ(Label(lit::PanelSubtitleName), L(lit::OrdinalPrefixText, 2));
  EXPECT_EQ(Label(lit::LocationButtonLabelText, 2), L(lit::SelectionMarkText) + L(lit::OrdinalPrefixText, 2));
  EXPECT_EQ(Label(lit::ToastLabelName), L(lit::ChartReadyNotice));
  EXPECT_EQ(Label(lit::PanelStatusName), L(lit::ChartTravelCaption));
  ExpectNear(At(lit::SelectionRingName).position, kNode2, 1e-3f, "the ring on the chosen node");

  // ---- the chart trip: the route dots, the traveller on the line ----
  ExpectSaved([&] { Press(lit::PrimaryButtonName); });
  EXPECT_EQ(Label(lit::ToastLabelName), L(lit::ChartTravellingNotice));
  EXPECT_EQ(Label(lit::RegionNoteLabelName), L(lit::ChartFollowCaption));
  // The follow-up puts the camera back on the preset and tilts it as the
  // chart is seen; nothing after it takes the tilt away.
  EXPECT_FLOAT_EQ(Director()->OrbitPitch, 1.04f) << "the trip keeps the chart's tilt";
  EXPECT_FLOAT_EQ(Director()->OrbitDistance, 29.5f);
  ExpectRoute(kNode1, kNode2);
  const int32_t trip = Expedition()->ActivityTimer;
  ASSERT_GT(trip, 2);
  ExpectARestartShowsTheSameGame();
  Press(lit::RegionButtonName);
  EXPECT_EQ(Label(lit::PanelTitleName), L(lit::ChartTitleText)) << "a bound trip opens the chart by itself";
  Wait(trip / 2);
  const Vec3 onTheLine = Plus(Between(kNode1, kNode2, 0.5f), {0, 0.42f, 0});
  ExpectNear(At(lit::TaskCarrierName).position, onTheLine, 0.1f, "half the time, half the chart's line");

  // ---- the arrived face: location 4 close up ----
  Wait(trip - trip / 2);
  EXPECT_EQ(Label(lit::PanelTitleName), L(lit::ChartArrivalTitle));
  EXPECT_EQ(Label(lit::ToastLabelName), L(lit::ChartArrivalAtTargetNotice));
  EXPECT_EQ(Label(lit::RegionNoteLabelName), L(lit::ChartReturnCaption));
  EXPECT_TRUE(Shows(lit::LocationModelText, 4));
  EXPECT_FALSE(Shows(lit::ChartNodeText, 2)) << "the nodes give way to the arrival";
  EXPECT_FALSE(Shows(lit::RouteDotText, 0));
  EXPECT_FLOAT_EQ(Director()->OrbitPitch, 0.42f);
  EXPECT_FLOAT_EQ(Director()->OrbitDistance, 4.4f);
  ExpectNear(Director()->OrbitTarget, Plus(kLocation4, {0, 1.35f, 0}), 1e-4f, "the camera looks at location 4");
  ExpectNear(Rig().transform.position, Director()->OrbitEye, 1e-5f, "the camera stands at the orbit's eye");
  ExpectNear(At(lit::TaskCarrierName).position, Plus(kLocation4, {0, 1.4f, 0.92f}), 1e-4f,
             "the traveller hovers at location 4");
  ExpectARestartShowsTheSameGame();
  Press(lit::RegionButtonName);

  // ---- the way back over the chart ----
  ExpectSaved([&] { Press(lit::InspectButtonName); });
  EXPECT_EQ(Label(lit::PanelSubtitleName), L(lit::Ordinal1Text)) << "heading for the year's own node";
  EXPECT_EQ(Label(lit::ToastLabelName), L(lit::ChartTravellingNotice));
  EXPECT_FLOAT_EQ(Director()->OrbitPitch, 0.55f) << "leaving the arrival goes back to the preset";
  ExpectRoute(kNode1, kNode2);
  Wait(trip);
  EXPECT_EQ(Label(lit::ToastLabelName), L(lit::ChartReadyNotice)) << "home again, a new trip can start";
  EXPECT_EQ(Expedition()->TripNode, 0);
  EXPECT_EQ(Expedition()->Target, 2);
  ExpectARestartShowsTheSameGame();
}

}  // namespace
}  // namespace orv::test
