// Playing on the base map as a player meets it: presses on buttons by name,
// clicks on world points through the main camera, and the wall clock moving
// on. Each run reads the labels by their literal names, the objects shown,
// the log and the save file, and restarts over its folder to see the same
// game again.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/base_map_fixture.hpp"

namespace orv::test {
namespace {

// A fresh game: the first frame starts it, the second settles it.
class BaseMap : public PlayedGame {
 protected:
  // The save file left behind loads back to the same game: a restart at
  // the same second, on the overview, shows every label and object as the
  // run did, and writes the same save again.
  void ExpectARestartShowsTheSameGame() {
    Do("click " + L(lit::OverviewButtonName) + "\nframe 0.1");
    const Seen before = Look();
    const std::string saved = R().SaveFile();
    ASSERT_FALSE(saved.empty());
    Begin();
    Do("click " + L(lit::OverviewButtonName) + "\nframe 0.1");
    const Seen after = Look();
    for (const auto& [name, text] : before.labels) {
      if (name == L(lit::ToastLabelName)) continue;  // a toast is of the moment, not of the game
      if (!before.active.at(name)) continue;  // a hidden label keeps whatever it last showed
      // Written only while a facility is viewed: it keeps the last one's text.
      if (name == L(lit::DemolitionLabelName)) continue;
      EXPECT_EQ(after.labels.at(name), text) << name;
    }
    EXPECT_EQ(after.active, before.active);
    EXPECT_EQ(R().SaveFile(), saved);
  }

  // The player places the home by clicking its world point on the sites
  // screen and confirming; the cursor is the footprint centred on the click.
  void PlaceHome() {
    Do("click " + L(lit::SitesButtonName) + "\nframe 0.1\n"
       "press 0 world 10 0 10\nframe 0.1\nrelease 0 world 10 0 10\nframe 0.1\n"
       "click " + L(lit::PrimaryButtonName) + "\nframe 0.1");
  }
  void ClickWorld(float x, float z) {
    const std::string at = " world " + std::to_string(x) + " 0 " + std::to_string(z);
    Do("press 0" + at + "\nframe 0.1\nrelease 0" + at + "\nframe 0.1");
  }
};

TEST_F(BaseMap, AFreshStartShowsTheStartingStockTheIdleHintAndNoHome) {
  EXPECT_EQ(Label(lit::StockLabelName), "60");
  EXPECT_EQ(Label(lit::IncomeLabelName), L(lit::IncomeRunningText));
  EXPECT_EQ(Label(lit::ToastLabelName), L(lit::MouseHintText));
  EXPECT_EQ(Label(lit::PlacementStateLabelName), L(lit::NoHomeStateText));
  EXPECT_FALSE(Shows(lit::HomeModelName));
  EXPECT_FALSE(Shows(lit::HomeGhostName));
  EXPECT_NE(R().SaveFile(), "") << "the fresh game is saved at once";
  ExpectARestartShowsTheSameGame();
}

TEST_F(BaseMap, TheHomeGoesWhereThePlayerClicksAndIsBuiltAsTheClockMovesOn) {
  PlaceHome();
  EXPECT_EQ(Label(lit::ToastLabelName), L(lit::HomePlacedText));
  EXPECT_EQ(Label(lit::StockLabelName), "30") << "the home's price is paid at once";
  EXPECT_EQ(Label(lit::PlacementStateLabelName), L(lit::HomePlacedStateText));
  EXPECT_TRUE(Shows(lit::HomeGhostName)) << "under construction the ghost stands";
  EXPECT_FALSE(Shows(lit::HomeModelName));
  ExpectARestartShowsTheSameGame();
  Wait(10);
  EXPECT_EQ(Label(lit::ToastLabelName), L(lit::HomeFinishedText));
  EXPECT_TRUE(Shows(lit::HomeModelName));
  EXPECT_FALSE(Shows(lit::HomeGhostName));
  ExpectARestartShowsTheSameGame();
}

// The sign-in panel is hidden by its root control alone, and the table
// rows' labels by their rows: the controls inside them must not take the
// pointer, or a click at the centre of the view never reaches the map.
TEST_F(BaseMap, AClickWhereTheHiddenSignInPanelLiesMovesTheCursor) {
  Press(lit::SitesButtonName);
  const std::string position = R().Label(L(lit::PanelValueName) + "2");
  ClickWorld(0, 0);  // the camera looks at the origin: the centre of the view
  EXPECT_NE(R().Label(L(lit::PanelValueName) + "2"), position);
}

// The home built, the first site is claimed from its button; its worker is
// then busy, so the producers confirmed after it wait in the build queue,
// and the queue gives an entry back on a second confirm.
class BaseMapWithHome : public BaseMap {
 protected:
  void SetUp() override {
    BaseMap::SetUp();
    PlaceHome();
    Wait(10);
  }
  void ClaimFirstSite() {
    Do("click " + L(lit::SiteButtonName) + "1\nframe 0.1");
    Press(lit::PrimaryButtonName);
  }
};

TEST_F(BaseMapWithHome, ASiteIsClaimedFromItsButtonAndFinishesLater) {
  ClaimFirstSite();
  EXPECT_EQ(Label(lit::ToastLabelName), L(lit::SiteClaimedText) + L(lit::SiteName1));
  EXPECT_EQ(Label(lit::StockLabelName), "25");
  ExpectARestartShowsTheSameGame();
  Wait(10);
  EXPECT_EQ(Label(lit::ToastLabelName), L(lit::SiteName1) + L(lit::SiteJobFinishedText));
  EXPECT_TRUE(R().Active(L(lit::ClaimedSiteText) + "1"));
  ExpectARestartShowsTheSameGame();
}

TEST_F(BaseMapWithHome, ProducersConfirmedWhileEveryWorkerIsBusyWaitInTheQueueAndOneIsCancelled) {
  ClaimFirstSite();
  Press(lit::Kind6ButtonName);
  EXPECT_EQ(Label(lit::ToastLabelName), L(lit::PlacementBlockedHintText));
  EXPECT_TRUE(Shows(lit::Kind6GhostName));
  Press(lit::PrimaryButtonName);
  EXPECT_EQ(Label(lit::ToastLabelName), L(lit::QueuedText));
  EXPECT_FALSE(Shows(lit::Kind6GhostName));
  Press(lit::Kind7ButtonName);
  // Clear of the facility buttons, which take the pointer where they stand.
  ClickWorld(-3, 22);
  EXPECT_EQ(Label(lit::PanelStateName), L(lit::PlacementQueuedText)) << "a free spot, while every worker is busy";
  Press(lit::PrimaryButtonName);
  EXPECT_EQ(Label(lit::ToastLabelName), L(lit::QueuedText));
  ExpectARestartShowsTheSameGame();
  Press(lit::BuildQueueButtonName);
  Do("click " + L(lit::RowButtonName) + "1\nframe 0.1");
  Press(lit::PrimaryButtonName);
  EXPECT_EQ(Label(lit::ToastLabelName), L(lit::DequeuedText));
  ExpectARestartShowsTheSameGame();
}

// The home built and its worker free again, a producer is placed at once,
// built, and demolished from its screen; the refund comes with the toast
// that the demolition is over.
TEST_F(BaseMapWithHome, ABuiltProducerIsDemolishedAndItsRefundIsToasted) {
  Press(lit::Kind6ButtonName);
  ClickWorld(-3, 22);
  Press(lit::PrimaryButtonName);
  EXPECT_TRUE(Shows(lit::Kind6GhostName)) << "placed, under construction";
  Wait(20);
  EXPECT_TRUE(Shows(lit::Kind6ModelName));
  ExpectARestartShowsTheSameGame();
  Press(lit::Kind6ButtonName);
  Press(lit::DemolishButtonName);
  Press(lit::PrimaryButtonName);
  EXPECT_NE(R().SaveFile().find("\"DemolitionWord\": "), std::string::npos);
  EXPECT_EQ(R().SaveFile().find("\"DemolitionWord\": 0,"), std::string::npos) << "the demolition runs, and is saved";
  ExpectARestartShowsTheSameGame();
  Wait(60);
  EXPECT_EQ(Label(lit::ToastLabelName).rfind(L(lit::DemolitionDoneText), 0), 0u) << Label(lit::ToastLabelName);
  EXPECT_GT(Label(lit::ToastLabelName).size(), L(lit::DemolitionDoneText).size()) << "the refund follows";
  EXPECT_FALSE(Shows(lit::Kind6ModelName));
  ExpectARestartShowsTheSameGame();
}

// The producers built one after the other, the main facility is placed and
// built; a research option then starts at one press and is cancelled at the
// second of two.
TEST_F(BaseMapWithHome, AnOptionStartsAtOnePressAndIsCancelledAtTheSecondOfTwo) {
  ClaimFirstSite();
  Wait(20);
  Press(lit::Kind6ButtonName);
  ClickWorld(-3, 22);
  Press(lit::PrimaryButtonName);
  Wait(600);
  Press(lit::Kind7ButtonName);
  ClickWorld(6, 22);
  Press(lit::PrimaryButtonName);
  Wait(600);
  Press(lit::MainFacilityButtonName);
  EXPECT_EQ(Label(lit::PanelStateName), L(lit::PlacementAllowedText)) << "its first cell is free";
  Press(lit::PrimaryButtonName);
  Wait(600);
  ASSERT_TRUE(Shows(lit::MainFacilityModelName)) << Label(lit::PanelStateName) << " / " << Label(lit::ToastLabelName);
  Press(lit::MainFacilityButtonName);
  Press(lit::PrimaryButtonName);
  EXPECT_EQ(Label(lit::ToastLabelName), L(lit::OptionStartedText) + L(lit::Option1Name));
  ExpectARestartShowsTheSameGame();
  Press(lit::MainFacilityButtonName);
  Press(lit::PrimaryButtonName);
  EXPECT_NE(Label(lit::ToastLabelName), L(lit::OptionCancelledText)) << "the first press only arms";
  Press(lit::PrimaryButtonName);
  EXPECT_EQ(Label(lit::ToastLabelName), L(lit::OptionCancelledText));
  ExpectARestartShowsTheSameGame();
}

// With the kind-8 facility built and every research done, a worker is hired
// by two presses on its screen: the first only arms.
TEST_F(BaseMapWithHome, AWorkerIsHiredByTwoPresses) {
  ClaimFirstSite();
  Wait(20);
  Press(lit::Kind6ButtonName);
  ClickWorld(-3, 22);
  Press(lit::PrimaryButtonName);
  Wait(600);
  Press(lit::Kind7ButtonName);
  ClickWorld(6, 22);
  Press(lit::PrimaryButtonName);
  Wait(600);
  Press(lit::MainFacilityButtonName);
  Press(lit::PrimaryButtonName);
  Wait(600);
  Press(lit::Kind8ButtonName);
  Press(lit::PrimaryButtonName);
  Wait(600);
  ASSERT_TRUE(Shows(lit::Kind8ModelName)) << Label(lit::PanelStateName) << " / " << Label(lit::ToastLabelName);
  // The third row turns into the fourth option once the third is done.
  const struct { int row; int32_t option; } research[] = {
      {0, lit::Option1Name}, {1, lit::Option2Name}, {2, lit::Option3Name}, {2, lit::Option4Name}};
  for (const auto& r : research) {
    Press(lit::MainFacilityButtonName);
    Do("click " + L(lit::RowButtonName) + std::to_string(r.row) + "\nframe 0.1");
    Press(lit::PrimaryButtonName);
    EXPECT_EQ(Label(lit::ToastLabelName), L(lit::OptionStartedText) + L(r.option));
    Wait(36000);
  }
  Press(lit::Kind8ButtonName);
  Press(lit::PrimaryButtonName);
  EXPECT_EQ(Label(lit::ToastLabelName).find(L(lit::HiredLeadingText)), std::string::npos) << "the first press only arms";
  Press(lit::PrimaryButtonName);
  EXPECT_EQ(Label(lit::ToastLabelName), L(lit::HiredLeadingText) + "2" + L(lit::HiredTrailingText));
  ExpectARestartShowsTheSameGame();
}

}  // namespace
}  // namespace orv::test
