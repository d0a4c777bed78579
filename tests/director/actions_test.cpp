// The player's commands of a director in the main scene: where the primary
// and the secondary command lead on each screen, the base level-up, the
// pause toggle, which codes carry the cursor's tile, the expedition codes
// offline and online, the follow-up of an accepted code, the toast for the
// server's answer, the placement check, and the two spot searches.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brennik/bkscript/api.hpp"
#include "brennik/net_wire.hpp"
#include "brennik/save_store.hpp"
#include "brennik/services.hpp"
#include "director/director_fixture.hpp"
#include "director/director_scene.hpp"
#include "support/engine_host.hpp"
#include "support/raised.hpp"
#include "support/sent_requests.hpp"
#include "support/temp_folder.hpp"

namespace orv::test {
namespace {

// Marks a row that expects no toast. Both tables that use it compare against it before they look
// up a literal, so it never reaches Lit.
constexpr int32_t kNoText = -1;

// Runs a director's commands in a loaded scene and turns what they do into one readable line. The
// redraw and most confirm members are replaced by answers that append their name to log, and sent
// requests are slipped in where they happened. A test prepares the state, calls the command
// through Run and compares Log with the expected text; d and scene are often renewed for each row.
class Actions : public DirectorTest {
 public:
  using ModelTest::SetAt;
  using ModelTest::Tile;
  using ModelTest::vm;
  // The store writes below the temporary folder, so tests do not share saves. The services exist
  // before the director and its scene are built, so both start with a store in place.
  Actions() {
    brennik::ServicesOptions o;
    o.application.args = {"--data", folder.path()};
    services = std::make_unique<brennik::EngineServices>(o);
    d = NewDirector();
    scene = std::make_unique<DirectorScene>(vm, d);
  }
  // The check sits here because a fatal assertion cannot be used in a constructor. A scene that
  // failed to load stops the test before its body.
  void SetUp() override { ASSERT_TRUE(scene->loaded()) << scene->loadError(); }

  // A member another step builds, answered by the test: the call goes to the
  // log under its name, followed by its whole-number arguments.
  template <int32_t Method>
  AnsweredRecord<Method> Logged(const char* name) {
    // The answer captures this and writes to members of the fixture, so the record must not
    // outlive it.
    return AnsweredRecord<Method>([this, name](const bk::Value* args, int32_t count) {
      std::string entry = name;
      // Starts at 1 because args[0] is the director itself. A member called with the number 4
      // would be logged as its name followed by " 4".
      for (int32_t i = 1; i < count; ++i) entry += " " + std::to_string(bk::ValueToInt64(args[i]));
      // The order matters: the hook and the unread requests come first, since what they report
      // happened before this member was called. With the entry pushed first, "send 2 0, redraw 1"
      // would come out reversed.
      if (beforeEntry) beforeEntry();
      ReadSends();
      log.push_back(entry);
      // The null answer stands for the result of a member that returns nothing.
      return bk::Value::Null();
    });
  }

  std::string Log() {
    // Picks up requests sent after the last answered call; without this a command that sends and
    // then does nothing more would look like one that did nothing.
    ReadSends();
    std::string out;
    for (const std::string& e : log) out += (out.empty() ? "" : ", ") + e;
    return out;
  }
  std::string Toast() { return scene->Label(Lit(lit::ToastLabelName)); }
  using ModelTest::Lit;
  const brennik::SaveStore& Store() { return services->store(); }
  int32_t Saved(const char* key) {
    auto it = Store().ints().find(key);
    // INT32_MIN says the key was never written, which keeps a missing save apart from a saved 0.
    return it == Store().ints().end() ? INT32_MIN : it->second;
  }
  void UseState(scr::GameState* s) { rt::StoreReference(d, d->State, s); }
  scr::GameState* State() { return d->State; }
  int32_t CursorTile() { return bodies::TileGrid_ToTile(vm, d->CursorX, d->CursorY); }
  void Cursor(Spot s) {
    d->CursorX = s.x;
    d->CursorY = s.y;
  }
  // The state at goal 6 (base level 2, site 3 claimed, kinds 14, 15 and 17
  // built, the last at level 0) or past it at goal 7 (the kind-17 building
  // at level 1, the home not built).
  void AtGoal(scr::GameState* s, int32_t goal) {
    s->BaseLevel = 2;
    SetAt(s->WorldMap->SiteLevels, 3, 0);
    // The three buildings share one tile and have no work left, so they count as built. The goal
    // then hangs on the kind-17 building's level, set below.
    for (scr::LargeBuilding* b : {s->Kind14Building, s->Kind15Building, s->Kind17Building}) {
      b->Tile = 1500;
      b->BuildWorkLeft = 0;
    }
    s->Kind17Building->Count = goal >= 7 ? 1 : 0;
    // Asks the director which goal comes next, so a state that does not produce the intended goal
    // is noticed here. It reads the state through d, so UseState(s) must come first. A failed
    // assertion leaves this helper but not the calling test.
    ASSERT_EQ(bodies::GameDirector_NextGoalCode(vm, d), goal);
  }
  // The kind and tile of a queue entry.
  std::string QueuedAt(scr::GameDirector* g, int32_t index) {
    // Reads the queue back through the list's own unpacking members. An entry for kind 6 on tile
    // 1500 would give "6 1500".
    scr::PlacedItemList* q = g->State->BuildQueue;
    const int32_t entry = At(q->Entries, index);
    return std::to_string(bodies::PlacedItemList_KindOf(vm, q, entry)) + " " +
           std::to_string(bodies::PlacedItemList_TileOf(vm, q, entry));
  }
  void Queue(scr::GameState* s, int32_t index, int32_t kind, Spot at) {
    // Writes the packed entry straight into the slot, past the checks made when the player queues
    // something. That lets a test set up queues the commands themselves might refuse.
    SetAt(s->BuildQueue->Entries, index, bodies::PlacedItemList_PackEntry(vm, s->BuildQueue, kind, Tile(at)));
  }
  // The work of the home being built keeps the only worker busy.
  void BusyWorker(scr::GameState* s) {
    // This also occupies kHomeSpot, which the row with the refused spot relies on when it puts the
    // cursor there.
    s->Home->Tile = Tile(kHomeSpot);
    s->Home->BuildWorkLeft = 5;
  }
  // With ready false the director is connected but has not had its first state from the server,
  // the situation in which the placement check answers with the waiting text.
  void Online(bool ready = true) { ConnectForRequests(vm, d, ready); }

  // Each request sent since the last look goes to the log as "send C A",
  // in its place before the next answered call.
  void ReadSends() {
    // Off for the test of the follow-up, which decodes the requests itself in order to show their
    // stamps.
    if (!readSends) return;
    for (const SentRequest& r : NewRequests(vm, sendsSeen)) log.push_back(SendEntry(r));
  }

  // Clears the log and skips the engine calls recorded so far, so requests from the set-up, such
  // as connecting, do not appear in the result. An exception is turned into text and reported with
  // what was logged before it. The assertion ends Run alone, so the caller's own checks still
  // follow.
  void Run(const std::function<void()>& f) {
    log.clear();
    sendsSeen = recorded.log.calls().size();
    const std::string raised = Raised(vm, f);
    ASSERT_EQ(raised, "no exception") << "after " << Log();
  }

  // The folder is declared before the services that write into it, so it is created first and
  // destroyed last.
  TempFolder folder;
  std::unique_ptr<brennik::EngineServices> services;
  RecordedCalls recorded;
  // How many of the recorded engine calls have already been searched for requests.
  size_t sendsSeen = 0;
  bool readSends = true;
  scr::GameDirector* d = nullptr;
  std::unique_ptr<DirectorScene> scene;
  std::vector<std::string> log;

  // Called before an answered member writes its entry, so that a test can
  // put what the real members did before it in its place.
  std::function<void()> beforeEntry;
  // Logs the screen at the moment of the redraw, not at the end of the command. A screen set too
  // late would therefore appear with its old number.
  AnsweredRecord<meth::GameDirector_RefreshUi> refresh{[this](const bk::Value*, int32_t) {
    if (beforeEntry) beforeEntry();
    ReadSends();
    log.push_back("redraw " + std::to_string(d->ScreenMode));
    return bk::Value::Null();
  }};
  // From here on a confirm is logged and not run, so a route ends at its name. The demolition's
  // and the fleet's confirms are not among them: those run for real, and their routes show the
  // redraw they cause.
  AnsweredRecord<meth::GameDirector_ConfirmSite> confirmSite = Logged<meth::GameDirector_ConfirmSite>("confirm site");
  AnsweredRecord<meth::GameDirector_ConfirmKind6Producer> confirm6 =
      Logged<meth::GameDirector_ConfirmKind6Producer>("confirm kind6");
  AnsweredRecord<meth::GameDirector_ConfirmKind7Producer> confirm7 =
      Logged<meth::GameDirector_ConfirmKind7Producer>("confirm kind7");
  AnsweredRecord<meth::GameDirector_ConfirmKind8Facility> confirm8 =
      Logged<meth::GameDirector_ConfirmKind8Facility>("confirm kind8");
  AnsweredRecord<meth::GameDirector_ConfirmQueueEntry> confirmQueue =
      Logged<meth::GameDirector_ConfirmQueueEntry>("confirm queue entry");
  AnsweredRecord<meth::GameDirector_ConfirmMainFacility> confirmMain =
      Logged<meth::GameDirector_ConfirmMainFacility>("confirm main");
  AnsweredRecord<meth::GameDirector_ConfirmJob> confirmJob = Logged<meth::GameDirector_ConfirmJob>("confirm job");
  AnsweredRecord<meth::GameDirector_ConfirmKind13Producer> confirm13 =
      Logged<meth::GameDirector_ConfirmKind13Producer>("confirm kind13");
  AnsweredRecord<meth::GameDirector_ConfirmLargeBuilding> confirmLarge =
      Logged<meth::GameDirector_ConfirmLargeBuilding>("confirm large");
  AnsweredRecord<meth::GameDirector_ConfirmGoal> confirmGoal = Logged<meth::GameDirector_ConfirmGoal>("confirm goal");
  AnsweredRecord<meth::GameDirector_ConfirmExpansion> confirmExpansion =
      Logged<meth::GameDirector_ConfirmExpansion>("confirm expansion");
};

// A command's state before it runs, and where it should lead.
struct Route {
  // Shown in the trace of a failure; it names the rule this row stands for.
  const char* why;
  // Changes the new director and state just before the command runs. It is called after the state
  // is attached, so helpers that read through the director work in it.
  std::function<void(Actions&, scr::GameDirector*, scr::GameState*)> given;
  std::string expected;  // the answered members called, in order; "redraw N" is a redraw on screen N
  // Looks at what the log cannot show, such as a choice or a report page; rows without it are
  // judged by the log alone.
  std::function<void(Actions&, scr::GameDirector*)> check = nullptr;
};

using PrimaryRoutes = Actions;

// Pairs a screen and a state with the branch the primary command should take. Several rows meet
// the conditions of two branches at once and so fix which of them comes first.
TEST_F(PrimaryRoutes, EachScreenAndStateLeadsToItsBranch) {
  // Four units of work left make the demolition of kind 6 a running one.
  auto demolishing = [](scr::GameState* s) {
    s->DemolitionKind = 6;
    s->DemolitionWorkLeft = 4;
  };
  // Reading a row: the command starts on screen 0 with the demolition of kind 6 running, the log
  // must be "redraw 17", and the check then finds kind 6 as the demolition choice, taken over from
  // the state.
  const std::vector<Route> routes = {
      // Nothing chosen to demolish: the demolition's confirm closes its screen.
      {"the demolition screen confirms while its demolition runs",
       [&](Actions&, auto* g, auto* s) {
         g->ScreenMode = 17;
         demolishing(s);
       },
       "redraw 0"},
      {"and without one", [](Actions&, auto* g, auto*) { g->ScreenMode = 17; }, "redraw 0"},
      {"a running demolition turns the map screen's command into its screen",
       [&](Actions&, auto* g, auto* s) {
         g->ScreenMode = 0;
         demolishing(s);
       },
       "redraw 17", [](Actions&, auto* g) { EXPECT_EQ(g->DemolitionChoiceKind, 6); }},
      {"and the fleet screen's, which comes later",
       [&](Actions&, auto* g, auto* s) {
         // With the demolition running, the fleet screen leads to 17; without one, the next fleet
         // row shows it confirming its own choice.
         g->ScreenMode = 18;
         demolishing(s);
       },
       "redraw 17"},
      {"the map screen opens the home panel", [](Actions&, auto* g, auto*) { g->ScreenMode = 0; }, "redraw 16"},
      {"the fleet screen confirms its choice: with an order running, the sites screen",
       [](Actions&, auto* g, auto* s) {
         // A timer above zero means an order is running. The confirm then has nothing to order and
         // goes to screen 3.
         g->ScreenMode = 18;
         s->Fleet->OrderTimer = 5;
       },
       "redraw 3"},
      {"a finished home on the sites screen leads to the fleet, to order a first transport",
       [](Actions& t, auto* g, auto* s) {
         // The home has a tile and no work left, which makes it finished. No transport of class 3
         // exists yet, so the choice offered is 2.
         g->ScreenMode = 3;
         s->Home->Tile = t.Tile(kHomeSpot);
       },
       "redraw 18", [](Actions&, auto* g) { EXPECT_EQ(g->FleetChoice, 2); }},
      {"or to change the class once a transport exists",
       [](Actions& t, auto* g, auto* s) {
         // The one difference from the row before is a single class-3 transport, and it changes
         // the offered choice from 2 to 0.
         g->ScreenMode = 3;
         s->Home->Tile = t.Tile(kHomeSpot);
         s->Fleet->Class3Count = 1;
       },
       "redraw 18", [](Actions&, auto* g) { EXPECT_EQ(g->FleetChoice, 0); }},
      {"a home still being built is the site confirm's",
       [](Actions& t, auto* g, auto* s) {
         // The home has its tile but five units of work left. It is placed already, so the busy
         // worker does not send it to the queue either.
         g->ScreenMode = 3;
         t.BusyWorker(s);
       },
       "confirm site"},
      {"so is a map site chosen beside a finished home",
       [](Actions& t, auto* g, auto* s) {
         // The finished home would lead to the fleet if no site were selected; choosing site 1
         // takes that precedence away.
         g->ScreenMode = 3;
         g->SelectedSite = 1;
         s->Home->Tile = t.Tile(kHomeSpot);
       },
       "confirm site"},
      {"the home panel confirms the expansion", [](Actions&, auto* g, auto*) { g->ScreenMode = 16; }, "confirm expansion"},
      {"the goals screen its goal", [](Actions&, auto* g, auto*) { g->ScreenMode = 14; }, "confirm goal"},
      {"the supply screen its job", [](Actions&, auto* g, auto*) { g->ScreenMode = 9; }, "confirm job"},
      {"the level-up screen its job", [](Actions&, auto* g, auto*) { g->ScreenMode = 10; }, "confirm job"},
      {"the queue screen its entry", [](Actions&, auto* g, auto*) { g->ScreenMode = 7; }, "confirm queue entry"},
      {"the kind-17 panel opens the kind-17 building", [](Actions&, auto* g, auto*) { g->ScreenMode = 13; },
       "redraw 12"},
      {"the report's first page turns to the second, even with the traveller out",
       [](Actions&, auto* g, auto* s) {
         // The page is still 0. Activity 3 would lead to the region view from the second page, so
         // this row shows that turning the page comes first.
         g->ScreenMode = 15;
         s->Expedition->Activity = 3;
       },
       "redraw 15", [](Actions&, auto* g) { EXPECT_EQ(g->ReportPage, 1); }},
      {"the second page leads to the kind-17 building when its upkeep is overdue",
       [](Actions&, auto* g, auto* s) {
         // Both conditions of the second page are set at once, and the overdue upkeep must win
         // over the travelling.
         g->ScreenMode = 15;
         g->ReportPage = 1;
         g->Report->UpkeepState = 2;
         s->Expedition->Activity = 3;
       },
       "redraw 12", [](Actions&, auto* g) { EXPECT_EQ(g->SelectedLargeKind, 17); }},
      {"else to the region view while the traveller is out",
       [](Actions&, auto* g, auto* s) {
         // An upkeep state of 1 is not overdue, so the traveller decides and the region view
         // opens.
         g->ScreenMode = 15;
         g->ReportPage = 1;
         g->Report->UpkeepState = 1;
         s->Expedition->Activity = 3;
       },
       "redraw 2"},
      {"else it turns back to the first page",
       [](Actions&, auto* g, auto*) {
         // Neither upkeep nor travel applies here, which leaves the turn back to page 0.
         g->ScreenMode = 15;
         g->ReportPage = 1;
       },
       "redraw 15", [](Actions&, auto* g) { EXPECT_EQ(g->ReportPage, 0); }},
      {"with a worker free, an unplaced facility is its screen's confirm's",
       [](Actions&, auto* g, auto*) { g->ScreenMode = 4; }, "confirm kind6"},
      {"every worker busy and the spot allowed: the facility is queued at the cursor",
       [](Actions& t, auto* g, auto* s) {
         // Screen 4 belongs to the kind-6 producer, which has no tile yet. With the worker busy,
         // the command packs kind 6 and the cursor's tile into queue slot 0 and opens the queue on
         // screen 7.
         g->ScreenMode = 4;
         t.BusyWorker(s);
         t.Cursor(kFreeSpot);
       },
       "redraw 7", [](Actions& t, auto* g) { EXPECT_EQ(t.QueuedAt(g, 0), "6 " + std::to_string(t.Tile(kFreeSpot))); }},
      {"every worker busy and the spot refused (the home being built there): nothing",
       [](Actions& t, auto* g, auto* s) {
         // The cursor stands on the spot where the home is being built. The refusal leaves the log
         // empty: no confirm is called and no redraw happens.
         g->ScreenMode = 4;
         t.BusyWorker(s);
         t.Cursor(kHomeSpot);
       },
       ""},
      {"a non-empty queue blocks as well; on the sites screen the home is kind 1",
       [](Actions& t, auto* g, auto* s) {
         // The worker is free in this row, so the entry already waiting is the sole reason for
         // queueing instead of confirming.
         g->ScreenMode = 3;
         t.Queue(s, 0, 6, kKind6Spot);
         t.Cursor(kFreeSpot);
       },
       // The free worker takes the queued kind-6 producer at once: the home
       // is the queue's head then.
       "redraw 7", [](Actions& t, auto* g) { EXPECT_EQ(t.QueuedAt(g, 0), "1 " + std::to_string(t.Tile(kFreeSpot))); }},
      {"a placed facility with every worker busy is its confirm's",
       [](Actions& t, auto* g, auto* s) {
         // The kind-7 producer has its tile, so there is nothing to queue, and its confirm is
         // called although no worker is free.
         g->ScreenMode = 5;
         s->Kind7Producer->Tile = t.Tile(kKind7Spot);
         t.BusyWorker(s);
       },
       "confirm kind7"},
      {"the kind-8 screen", [](Actions&, auto* g, auto*) { g->ScreenMode = 6; }, "confirm kind8"},
      {"the main facility screen", [](Actions&, auto* g, auto*) { g->ScreenMode = 8; }, "confirm main"},
      {"the kind-13 screen", [](Actions&, auto* g, auto*) { g->ScreenMode = 11; }, "confirm kind13"},
      {"the large-building screen", [](Actions&, auto* g, auto*) { g->ScreenMode = 12; }, "confirm large"},
      {"the region view opens the overview", [](Actions&, auto* g, auto*) { g->ScreenMode = 2; }, "redraw 1"},
      {"so does the close-up", [](Actions&, auto* g, auto*) { g->ScreenMode = 19; }, "redraw 1"},
  };
  for (const Route& r : routes) {
    SCOPED_TRACE(r.why);
    // A new director and scene for each row, since the command changes the screen, choices and
    // state that the next row would otherwise inherit.
    d = NewDirector();
    scene = std::make_unique<DirectorScene>(vm, d);
    scr::GameState* s = NewState();
    // Attached before the row's own changes, which are made partly through the director.
    UseState(s);
    r.given(*this, d, s);
    Run([&] { bodies::GameDirector_PrimaryAction(vm, d); });
    EXPECT_EQ(Log(), r.expected);
    if (r.check) r.check(*this, d);
  }
}


// ---- the base level-up, the overview's primary command ----

struct LevelUpCase {
  const char* why;
  // Runs after the screen has been set to the overview, so a row needs to name only what differs.
  std::function<void(Actions&, scr::GameDirector*, scr::GameState*)> given;
  std::string expected;
  // A literal's index, looked up when the toast line is compared.
  int32_t toast;  // the literal on the toast line afterwards; kNoText: the line is untouched
};

// On screen 1 the primary command raises the base level. The rows fix the order of its checks: the
// level limit comes first, then the busy workers, then whether the game is online, and last
// whether the level-up can start.
TEST_F(Actions, TheOverviewsCommandQueuesStartsOrRefusesTheBaseLevelUp) {
  const std::vector<LevelUpCase> cases = {
      {"every worker busy: the level-up waits in the queue at tile 0",
       [](Actions& t, auto*, auto* s) { t.BusyWorker(s); }, "redraw 7", lit::QueuedText},
      {"the queue's refusal is shown as it stands",
       [](Actions& t, auto*, auto* s) {
         // The queue already holds an entry of kind 9 on tile 0, the form the level-up takes when
         // it is queued. The second attempt is refused with the queue's own text and does not
         // redraw.
         t.BusyWorker(s);
         t.SetAt(s->BuildQueue->Entries, 0, bodies::PlacedItemList_PackEntry(t.vm, s->BuildQueue, 9, 0));
       },
       "", lit::QueueAlreadyQueuedText},
      {"level 4 still queues", [](Actions& t, auto*, auto* s) {
         t.BusyWorker(s);
         // Level 4 is the last level that can still be raised; the next rows show level 5 closing
         // the screen.
         s->BaseLevel = 4;
       },
       "redraw 7", lit::QueuedText},
      {"at level 5 the screen closes, even with every worker busy",
       [](Actions& t, auto*, auto* s) {
         // The busy worker would send the level-up to the queue, so the closed screen shows that
         // the limit is checked before the workers.
         t.BusyWorker(s);
         s->BaseLevel = 5;
       },
       "redraw 0", kNoText},
      {"and with a worker free", [](Actions&, auto*, auto* s) { s->BaseLevel = 5; }, "redraw 0", kNoText},
      {"and online", [](Actions& t, auto*, auto* s) {
         // At the limit nothing is sent: the log holds the redraw and no request.
         t.Online();
         s->BaseLevel = 5;
       },
       "redraw 0", kNoText},
      {"online with every worker busy the queue action decides: the level-up's queue code",
       [](Actions& t, auto*, auto* s) {
         // Sends code 24 instead of the level-up's direct code 1, because the busy worker turns it
         // into a queue request.
         t.Online();
         t.BusyWorker(s);
       },
       "send 24 0", kNoText},
      {"online the code is sent, with no argument",
       [](Actions& t, auto*, auto* s) {
         // Although the stock is sufficient, nothing is started locally: no redraw and no toast
         // appear until the server answers.
         t.Online();
         s->MainStock = 1000;
       },
       "send 1 0", kNoText},
      {"offline it starts, saves and redraws", [](Actions&, auto*, auto* s) { s->MainStock = 1000; }, "redraw 1",
       lit::LevelUpStartedText},
      {"a level-up already running: nothing, not even a toast",
       [](Actions&, auto*, auto* s) {
         // The stock would allow a level-up, so the seven units of work left are what stops it.
         s->MainStock = 1000;
         s->LevelUpWorkLeft = 7;
       },
       "", kNoText},
      {"short of stock while the income is paused",
       [](Actions&, auto*, auto* s) {
         // The refusal has two texts for the same empty stock; the paused income selects the one
         // that mentions the pause.
         s->MainStock = 0;
         s->MainPaused = 1;
       },
       "", lit::LevelUpPausedRefusedText},
      {"short of stock otherwise", [](Actions&, auto*, auto* s) { s->MainStock = 0; }, "", lit::LevelUpRefusedText},
  };
  for (const LevelUpCase& c : cases) {
    SCOPED_TRACE(c.why);
    d = NewDirector();
    scene = std::make_unique<DirectorScene>(vm, d);
    scr::GameState* s = NewState();
    UseState(s);
    d->ScreenMode = 1;
    c.given(*this, d, s);
    // Read after the row's preparation and before the command, so a row marked kNoText demands
    // that the command itself leaves the line as it was.
    const std::string before = Toast();
    Run([&] { bodies::GameDirector_PrimaryAction(vm, d); });
    EXPECT_EQ(Log(), c.expected);
    EXPECT_EQ(Toast(), c.toast == kNoText ? before : Lit(c.toast));
  }
}

TEST_F(Actions, AStartedLevelUpIsInTheSaveStore) {
  State()->MainStock = 1000;
  d->ScreenMode = 1;
  Run([&] { bodies::GameDirector_PrimaryAction(vm, d); });
  // Guards the comparisons below: if nothing had started, they would compare the store with
  // unchanged numbers and say nothing about the level-up.
  ASSERT_GT(State()->LevelUpWorkLeft, 0);
  // Both sides of the start must be saved, the work still to do and the stock after payment.
  EXPECT_EQ(Saved("LevelUpLeft"), State()->LevelUpWorkLeft);
  EXPECT_EQ(Saved("MainStock"), State()->MainStock);
}

TEST_F(Actions, ASaveThatFailsAfterTheLevelUpStartedHasTheLastWord) {
  State()->MainStock = 1000;
  d->ScreenMode = 1;
  // Makes the store's next writes fail. The level-up itself needs no write, so it can start before
  // the save goes wrong.
  services->store().SetWriteFault({0, false});
  Run([&] { bodies::GameDirector_PrimaryAction(vm, d); });
  // The fault is taken away again before the checks, so it does not affect anything saved later.
  services->store().SetWriteFault({});
  // The started level-up stays in the state even though it could not be saved.
  EXPECT_GT(State()->LevelUpWorkLeft, 0);
  EXPECT_EQ(Toast(), Lit(lit::SaveFailedText)) << "the toast comes first, then the save";
}

// ---- the secondary command ----

TEST_F(Actions, TheSecondaryCommandLeadsToItsBranch) {
  auto demolishing = [](scr::GameState* s) {
    s->DemolitionKind = 6;
    s->DemolitionWorkLeft = 4;
  };
  // A new state's fleet is locked, and while it is, the fleet screen's command leads to the sites.
  // Rows about the choice or an order need it unlocked.
  auto unlockedFleet = [](scr::GameState* s) { s->Fleet->Unlocked = 1; };
  // Each row starts from a state at goal 7 and changes that. Several combine two conditions to fix
  // their order: the fleet screen's rule, then closing the demolition screen, then a running
  // demolition, and after these the hints and the screens' own actions.
  const std::vector<Route> routes = {
      {"a locked fleet sends the fleet screen to the sites",
       [](Actions&, auto* g, auto*) { g->ScreenMode = 18; }, "redraw 3"},
      {"so does a running order",
       [&](Actions&, auto* g, auto* s) {
         // Unlocked, so the running order alone is what leads to the sites screen here.
         g->ScreenMode = 18;
         unlockedFleet(s);
         s->Fleet->OrderTimer = 5;
       },
       "redraw 3"},
      {"otherwise the fleet choice steps", [&](Actions&, auto* g, auto* s) {
         // With the fleet unlocked and no order running, the choice moves on and the screen stays
         // 18.
         g->ScreenMode = 18;
         unlockedFleet(s);
       },
       "redraw 18"},
      {"the fleet screen's own rule comes before a running demolition",
       [&](Actions&, auto* g, auto* s) {
         // The fleet is left locked while a demolition runs. The log must show screen 3, not the
         // demolition's 17.
         g->ScreenMode = 18;
         demolishing(s);
       },
       "redraw 3"},
      {"a running demolition comes before the home hint",
       [&](Actions&, auto* g, auto* s) {
         // The home is unplaced, so without the demolition this screen would give the spot hint
         // and redraw screen 3, as a later row shows.
         g->ScreenMode = 3;
         demolishing(s);
       },
       "redraw 17"},
      {"the demolition screen closes, even while its demolition runs",
       [&](Actions&, auto* g, auto* s) {
         // The rule for any other screen would redraw 17 and keep the player on this screen, so
         // closing has to be decided first.
         g->ScreenMode = 17;
         demolishing(s);
       },
       "redraw 0"},
      {"a running demolition takes any other screen to it",
       [&](Actions&, auto* g, auto* s) {
         g->ScreenMode = 15;
         demolishing(s);
       },
       "redraw 17"},
      {"the home awaiting placement gets the spot hint", [](Actions&, auto* g, auto*) { g->ScreenMode = 3; },
       "redraw 3"},
      {"a facility placed on the expanded map gets the outer-ring walk",
       [](Actions&, auto* g, auto* s) {
         // The producer has no tile and the map is expanded to tier 2. The walk takes its first
         // candidate, which moves the index from 0 to 1, and it updates the cursor without a
         // redraw of the whole screen.
         g->ScreenMode = 4;
         s->BaseCore->MapTier = 2;
       },
       "", [](Actions& t, auto* g) {
         EXPECT_EQ(g->CandidateIndex, 1);
         EXPECT_EQ(t.Toast(), t.Lit(lit::RingSpotFoundText));
       }},
      {"the report closes", [](Actions&, auto* g, auto*) { g->ScreenMode = 15; }, "redraw 0"},
      {"the goals screen opens a held report of time away",
       [](Actions&, auto* g, auto*) {
         // One second away is enough to count as a report; the next row, without it, returns to
         // the map.
         g->ScreenMode = 14;
         g->Report->SecondsAway = 1;
       },
       "redraw 15"},
      {"without time away the goal hint takes it back to the map", [](Actions&, auto* g, auto*) { g->ScreenMode = 14; },
       "redraw 0"},
      {"the map's goal hint opens the goals", [](Actions&, auto* g, auto*) { g->ScreenMode = 0; }, "redraw 14"},
      {"an early goal hints on the overview",
       [](Actions& t, auto* g, auto* s) {
         // Puts the state back from goal 7 to goal 6, the goal for which the overview still gives
         // the hint.
         g->ScreenMode = 1;
         t.AtGoal(s, 6);
       },
       "redraw 14"},
      {"a later one does not", [](Actions&, auto* g, auto*) { g->ScreenMode = 1; }, ""},
      {"the main facility turns to its level-up", [](Actions&, auto* g, auto*) { g->ScreenMode = 8; }, "redraw 10"},
      {"and back", [](Actions&, auto* g, auto*) { g->ScreenMode = 10; }, "redraw 8"},
      {"offline the supply screen pauses the sites, saves and redraws",
       [](Actions&, auto* g, auto*) { g->ScreenMode = 9; }, "redraw 9"},
      {"online it sends the pause of the running sites",
       [](Actions& t, auto* g, auto*) {
         // The sites are running in a new state, so the request is the pause, code 51. The local
         // flag is left to the server's answer.
         g->ScreenMode = 9;
         t.Online();
       },
       "send 51 0"},
      {"and the resume of paused ones",
       [](Actions& t, auto* g, auto* s) {
         g->ScreenMode = 9;
         // With the sites already paused the same command asks for the resume, code 52.
         s->BaseCore->SitesPaused = 1;
         t.Online();
       },
       "send 52 0"},
      {"a placed producer's screen has no secondary command",
       [](Actions& t, auto* g, auto* s) {
         // The producer has a tile, so there is no spot left to suggest, and the log stays empty.
         g->ScreenMode = 4;
         s->Kind6Producer->Tile = t.Tile(kKind6Spot);
       },
       ""},
  };
  for (const Route& r : routes) {
    SCOPED_TRACE(r.why);
    d = NewDirector();
    scene = std::make_unique<DirectorScene>(vm, d);
    scr::GameState* s = NewState();
    UseState(s);
    // Sets the common starting point. It needs the state attached above, because it asks the
    // director for the goal; a row that wants goal 6 sets it again afterwards.
    AtGoal(s, 7);
    r.given(*this, d, s);
    Run([&] { bodies::GameDirector_SecondaryAction(vm, d); });
    EXPECT_EQ(Log(), r.expected);
    if (r.check) r.check(*this, d);
  }
}

TEST_F(Actions, PausedSitesAreInTheSaveStore) {
  d->ScreenMode = 9;
  Run([&] { bodies::GameDirector_SecondaryAction(vm, d); });
  EXPECT_EQ(State()->BaseCore->SitesPaused, 1);
  // The pause flag is saved as part of the packed base core, so the whole word is compared. The
  // second half repeats this after the resume, to show that both directions are written.
  EXPECT_EQ(Saved("CoreWord"), bodies::BaseCore_Pack(vm, State()->BaseCore));
  Run([&] { bodies::GameDirector_SecondaryAction(vm, d); });
  EXPECT_EQ(State()->BaseCore->SitesPaused, 0);
  EXPECT_EQ(Saved("CoreWord"), bodies::BaseCore_Pack(vm, State()->BaseCore));
}

TEST_F(Actions, TheFleetChoiceCyclesThroughTheCommandPairOnlyOnline) {
  // A locked fleet would lead to the sites screen and the choice would not step at all.
  State()->Fleet->Unlocked = 1;
  d->ScreenMode = 18;
  // Returns the starting choice followed by the choice after each command, so three steps give
  // four numbers.
  auto cycle = [&](int32_t from, int32_t steps) {
    std::vector<int32_t> seen = {from};
    d->FleetChoice = from;
    for (int32_t i = 0; i < steps; ++i) {
      Run([&] { bodies::GameDirector_SecondaryAction(vm, d); });
      seen.push_back(d->FleetChoice);
    }
    return seen;
  };
  // Offline the cycle is 0, 2, 3 and back to 0; the values 1 and 4 are not part of it.
  EXPECT_EQ(cycle(0, 3), (std::vector<int32_t>{0, 2, 3, 0}));
  EXPECT_EQ(cycle(1, 1), (std::vector<int32_t>{1, 0})) << "a choice outside the cycle starts it again";
  EXPECT_EQ(cycle(4, 1), (std::vector<int32_t>{4, 0}));
  Online();
  // The connection adds the choice 4 between 3 and 0, which offline fell back to 0.
  EXPECT_EQ(cycle(0, 4), (std::vector<int32_t>{0, 2, 3, 4, 0}));
}

// ---- the pause toggle ----

TEST_F(Actions, ThePauseToggleFlipsOfflineSendsOnlineAndOpensTheOverview) {
  struct Case {
    const char* why;
    bool online;
    int32_t paused;
    bool demolition;
    std::string expected;
    // Offline the flag is flipped at once. In the online rows it equals the starting value,
    // because the change is the server's to make.
    int32_t pausedAfter;
  } cases[] = {
      {"offline the income stops", false, 0, false, "redraw 1", 1},
      {"and starts again", false, 1, false, "redraw 1", 0},
      {"online the running income's pause is sent", true, 0, false, "send 2 0, redraw 1", 0},
      {"and the paused income's resume", true, 1, false, "send 3 0, redraw 1", 1},
      {"nothing while a demolition runs", false, 0, true, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    d = NewDirector();
    scene = std::make_unique<DirectorScene>(vm, d);
    // Starts away from the overview, so "redraw 1" proves that the toggle opened it.
    d->ScreenMode = 4;
    if (c.online) Online();
    State()->MainPaused = c.paused;
    // A running demolition blocks the toggle altogether: no flip, no screen change and no redraw.
    if (c.demolition) State()->DemolitionWorkLeft = 3;
    Run([&] { bodies::GameDirector_TogglePause(vm, d); });
    EXPECT_EQ(Log(), c.expected);
    EXPECT_EQ(State()->MainPaused, c.pausedAfter);
  }
}

TEST_F(Actions, APausedIncomeIsInTheSaveStoreBeforeTheOverviewOpens) {
  std::vector<int32_t> savedAtRedraw;
  // Takes the place of the fixture's redraw for this test and notes what the store holds at that
  // moment, which a look at the store afterwards could not tell.
  AnsweredRecord<meth::GameDirector_RefreshUi> redraw{[&](const bk::Value*, int32_t) {
    savedAtRedraw.push_back(Saved("MainPaused"));
    return bk::Value::Null();
  }};
  Run([&] { bodies::GameDirector_TogglePause(vm, d); });
  // Exactly one redraw, and the pause is already saved when it happens.
  EXPECT_EQ(savedAtRedraw, std::vector<int32_t>{1});
}

// ---- the argument a code carries ----

TEST_F(Actions, OnlyThePlacementsCarryTheCursorsTile) {
  // The codes are picked around the edges of the placements: 8 and 9 carry the tile while 10 does
  // not, 15 does and 16 does not, 34 does while 33 and 35 do not.
  struct Case {
    int32_t code;
    bool carries;
    const char* why;
  } cases[] = {
      {3, false, "the income's resume"},
      {4, true, "the home"},
      {8, true, "the last site claim"},
      {9, true, "the kind-6 producer's placement"},
      {10, false, "its pause"},
      {11, false, "its resume"},
      {12, true, "the kind-7 producer's placement"},
      {13, false, "its pause"},
      {14, false, "its resume"},
      {15, true, "the kind-8 facility"},
      {16, false, "a queued construction carries its own tile"},
      {33, false, "a cancelled one too"},
      {34, true, "the main facility"},
      {35, false, "its queue entry"},
      {46, false, "the level-up's queue entry carries nothing"},
      {54, false, "a hire"},
      {55, true, "the kind-13 producer"},
      {56, false, "its queue entry"},
      {59, false, "its resume"},
      {60, true, "the first large building"},
      {61, false, "its queue entry"},
      {64, false, "its resume"},
      {65, true, "the second large building"},
      {70, true, "the third"},
      {75, true, "the fourth"},
      {78, false, "the kind-17 activation"},
      {80, true, "the fifth"},
      {81, false, "its queue entry"},
      {88, false, "the expansion's queue entry"},
      {91, false, "a demolition carries the facility's own tile"},
      {121, false, "a transport order"},
      {131, false, "an expedition code"},
  };
  Online();
  // The cursor stays on one spot for the whole table, so the argument of a request depends on its
  // code alone.
  Cursor(kFreeSpot);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // First the rule is asked directly, then a request is sent, so the rule and its use in sending
    // are both covered.
    EXPECT_EQ(bodies::GameDirector_CarriesCursorTile(vm, c.code) != 0, c.carries) << c.code;
    Run([&] { bodies::GameDirector_SendActionCode(vm, d, c.code); });
    // Code 9 must be sent with the tile of kFreeSpot, code 10 with 0.
    EXPECT_EQ(Log(), "send " + std::to_string(c.code) + " " + std::to_string(c.carries ? Tile(kFreeSpot) : 0));
  }
}

// ---- the expedition codes ----

TEST_F(Actions, AnAcceptedExpeditionCodeIsSavedFollowedUpAndRedrawn) {
  scr::GameState* s = NewState();
  // Gives the state the built base that the departure requires; the first refused row of the next
  // test shows the same code failing without it.
  BuildBase(s, false);
  UseState(s);
  d->ScreenMode = 1;
  std::vector<int32_t> savedAtRedraw;
  // Notes the saved activity at each redraw, next to the usual log entry, so the order of saving
  // and following up can be checked.
  AnsweredRecord<meth::GameDirector_RefreshUi> redraw{[&](const bk::Value*, int32_t) {
    log.push_back("redraw " + std::to_string(d->ScreenMode));
    savedAtRedraw.push_back(Saved("ActivityWord"));
    return bk::Value::Null();
  }};
  Run([&] { bodies::GameDirector_PerformAction(vm, d, 131); });
  ASSERT_EQ(s->Expedition->Activity, 1) << "the traveller departs";
  EXPECT_EQ(Log(), "redraw 0, redraw 0") << "the departure looks at the home on the map, then the redraw";
  EXPECT_FLOAT_EQ(d->CameraSize, 13.0f);
  // Packed after the command has finished. Both redraws must have seen this very word, so the
  // activity was saved before the first and did not change after that.
  const int32_t packed = bodies::Expedition_PackActivity(vm, s->Expedition);
  EXPECT_EQ(savedAtRedraw, (std::vector<int32_t>{packed, packed})) << "saved before the follow-up";
  EXPECT_EQ(Saved("ActivityWord"), bodies::Expedition_PackActivity(vm, s->Expedition));
}

TEST_F(Actions, ARefusedOrOnlineOnlyCodeOfflineChangesNothingAndWritesOnlyTheToastLine) {
  struct Case {
    int32_t code;
    const char* why;
  } cases[] = {
      {131, "the home is not built, so the traveller cannot leave"},
      {173, "leaving with cargo is not a local command"},
      {174, "the fleet screen's command pair is the server's"},
      {175, "its second code"},
      {181, "the first server slot"},
      {186, "the last server slot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    d = NewDirector();
    scene = std::make_unique<DirectorScene>(vm, d);
    // Cleared so that a redraw asked for by the command could be told from one left over from
    // setting up the scene.
    d->UiDirty = 0;
    // A copy of the state's numbers, compared after the command, so a change in a field that no
    // single check names is caught too.
    const std::vector<int64_t> before = Snapshot(State());
    Run([&] { bodies::GameDirector_PerformAction(vm, d, c.code); });
    EXPECT_EQ(Snapshot(State()), before);
    EXPECT_EQ(Toast(), Lit(lit::ExpeditionRefusedText));
    EXPECT_EQ(d->ToastTimer, 0.0f) << "no toast time";
    EXPECT_EQ(d->UiDirty, 0) << "no redraw asked for";
    EXPECT_EQ(Log(), "");
    // The store is shared by all rows, so a save made in any of them also fails the rows after it.
    EXPECT_TRUE(Store().ints().empty()) << "nothing saved";
  }
}

TEST_F(Actions, OnlineAnExpeditionCodeIsOnlySent) {
  scr::GameState* s = NewState();
  BuildBase(s, false);
  UseState(s);
  Online();
  // Taken after connecting, so what is compared is the effect of the command alone. The departure
  // that the same base allows offline must not happen here.
  const std::vector<int64_t> before = Snapshot(s);
  Run([&] { bodies::GameDirector_PerformAction(vm, d, 131); });
  EXPECT_EQ(Log(), "send 131 0");
  EXPECT_EQ(Snapshot(s), before);
}

// ---- the follow-up of an accepted code ----

TEST_F(Actions, TheFollowUpOfAnAcceptedCodeDependsOnCodeScreenAndActivity) {
  // Besides the answered redraws, the log has "camera" where the orbit camera
  // was applied (it places the region's backdrop) and "command S C A" where
  // the networked player sent a request of stamp S, code C and argument A.
  namespace api = brennik::bkscript::api;
  struct Case {
    const char* why;
    // The activity and target are written into the expedition before the call, because the
    // follow-up looks at the result of the code, not just at the code.
    int32_t code, screen, activity, target;
    std::string expected;
    std::function<void(Actions&, scr::GameDirector*)> check;
  };
  // The home row uses this as its target. The row for another location uses phase % 10 + 1, which
  // gives 4 for a phase of 3 and 1 for a phase of 10, and so always differs from the phase itself.
  const int32_t phase = bodies::GameState_DatePhase(vm, State());
  readSends = false;  // the requests are read here with their stamps
  // The camera stands where the orbit camera puts it from the fields left.
  auto cameraFromFields = [](Actions& t, scr::GameDirector* g) {
    // Keeps where the camera stands, applies the orbit camera once more and compares. A field
    // changed after the last application would move the camera now. The comparison can be exact,
    // as the same fields give the same numbers.
    const brennik::Transform placed = t.scene->rig().transform;
    bodies::GameDirector_ApplyOrbitCamera(t.vm, g);
    const brennik::Transform again = t.scene->rig().transform;
    EXPECT_TRUE(placed.position.x == again.position.x && placed.position.y == again.position.y &&
                placed.position.z == again.position.z);
    EXPECT_TRUE(placed.rotation.x == again.rotation.x && placed.rotation.y == again.rotation.y &&
                placed.rotation.z == again.rotation.z && placed.rotation.w == again.rotation.w);
  };
  // The number of "camera" entries shows how often the orbit camera was applied: twice for the
  // chart trip on its way, a third time when the travelling preset follows.
  const std::vector<Case> cases = {
      {"a chart trip on its way on the region view: the preset, then tilted", 205, 2, 11, 0, "camera, camera",
       [&](Actions& t, auto* g) {
         // The tilt is the chart's 1.04, while the distance is still the preset's, so the chart
         // changes the pitch after the preset was applied.
         EXPECT_FLOAT_EQ(g->OrbitPitch, 1.04f);
         EXPECT_FLOAT_EQ(g->OrbitDistance, 29.5f) << "the preset's";
         EXPECT_EQ(g->RegionZoomed, 0);
         cameraFromFields(t, g);
       }},
      {"a chart trip while travelling: tilted, then the travelling preset", 205, 2, 3, 0, "camera, camera, camera",
       [&](Actions& t, auto* g) {
         // The travelling preset comes last and replaces the chart's tilt, so the pitch ends at
         // 0.55 and not 1.04.
         EXPECT_FLOAT_EQ(g->OrbitPitch, 0.55f) << "the preset's pitch again";
         EXPECT_EQ(g->RegionZoomed, 0);
         cameraFromFields(t, g);
       }},
      {"a chart trip elsewhere does nothing", 205, 1, 3, 0, "", nullptr},
      {"code 200 is no chart trip", 200, 2, 0, 0, "", nullptr},
      {"a server slot closes the screen, takes the newest slot and polls", 183, 2, 0, 0, "redraw 0, command 0 0 0",
       [](Actions&, auto* g) {
         // The expedition has four slots in each row, and the newest of them is number 4.
         EXPECT_EQ(g->ServerSlot, 4);
         EXPECT_EQ(g->LocalPlayer->ServerSlot, 4) << "the player's requests carry the new slot too";
       }},
      {"the departure from home looks at the home", 131, 2, 1, phase, "redraw 0",
       [](Actions&, auto* g) { EXPECT_FLOAT_EQ(g->CameraSize, 13.0f); }},
      {"a departure for another location stays on the region view", 131, 2, 1, phase % 10 + 1, "", nullptr},
      {"travelling on the region view: the preset, zoomed out", 141, 2, 3, 0, "camera",
       [](Actions&, auto* g) {
         EXPECT_EQ(g->RegionZoomed, 0);
         EXPECT_FLOAT_EQ(g->OrbitDistance, 29.5f);
       }},
      {"leaving the close-up selects the target", 171, 2, 0, 6, "",
       [](Actions&, auto* g) { EXPECT_EQ(g->SelectedLocation, 6); }},
      {"but not while travelling", 171, 2, 3, 6, "camera",
       [](Actions&, auto* g) { EXPECT_EQ(g->SelectedLocation, 2); }},
      {"nothing off the region view", 171, 1, 0, 6, "", [](Actions&, auto* g) { EXPECT_EQ(g->SelectedLocation, 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    d = NewDirector();
    scene = std::make_unique<DirectorScene>(vm, d);
    auto* player = static_cast<scr::NetPlayer*>(vm.NewInstance(rt::TypeTable[ty::NetPlayer]));
    bodies::NetPlayer_ctor(vm, player);
    // The follow-up of a server slot sends a poll and hands the slot number to the player object,
    // so the director needs one.
    rt::StoreReference(d, d->LocalPlayer, player);
    d->ScreenMode = c.screen;
    // Starts zoomed in, so that a 0 afterwards shows the follow-up zoomed out.
    d->RegionZoomed = 1;
    State()->Expedition->Activity = c.activity;
    State()->Expedition->Target = c.target;
    State()->Expedition->SlotCount = 4;
    // A second recorder, made when the scene and the player are ready, so the camera moves and
    // requests of the set-up are not in it.
    RecordedCalls calls;
    size_t seen = 0;
    // Goes through the engine calls made since its last run and adds the ones of interest. Called
    // before a redraw is logged, it keeps them in their true order; seen makes sure no call is
    // read twice.
    beforeEntry = [&] {
      const std::vector<api::EngineCall>& all = calls.log.calls();
      for (; seen < all.size(); ++seen) {
        const api::EngineCall& e = all[seen];
        // Other transforms are positioned too, so the call counts as a camera application only
        // when its object is the region's backdrop.
        if (e.function == "Transform_set_Position" &&
            api::ObjectOf(e.args[0].As<bk::Value>(), api::HandleKind::kTransform) ==
                scene->Object(Lit(lit::RegionBackdropName))) {
          log.push_back("camera");
        } else if (e.function == "NetworkManager_SendServerRpc") {
          const SentRequest r = DecodeRequest(vm, e);
          log.push_back("command " + std::to_string(r.stamp) + " " + std::to_string(r.code) + " " +
                        std::to_string(r.argument));
        }
      }
    };
    Run([&] { bodies::GameDirector_AfterAction(vm, d, c.code); });
    // Called once more by hand for what happened after the last redraw, such as the poll behind
    // "redraw 0".
    beforeEntry();
    // The hook refers to calls and seen, which end with this pass, so it must not stay installed.
    beforeEntry = nullptr;
    EXPECT_EQ(Log(), c.expected);
    if (c.check) c.check(*this, d);
  }
}

// ---- the answer of the server ----

TEST_F(Actions, TheServersAnswerShowsTheTextOfTheFirstMatchingRow) {
  struct Case {
    // The server's result: 1 accepts and -2 is the server's own refusal, while the other values
    // tried, 0, 2 and 3, show the refusal text of the code's row.
    int32_t code, result;
    int32_t text;  // kNoText: no toast, the follow-up instead
    bool queue;    // the build queue opens first
    const char* why;
  } cases[] = {
      {16, -2, lit::ServerRefusedText, false, "the server's own refusal wins over every row, queue included"},
      {172, -2, lit::ServerRefusedText, false, "and over the unlock"},
      {172, 1, lit::UnlockDoneText, false, "the unlock before the expedition codes"},
      {172, 0, lit::UnlockRefusedText, false, "any other result refuses"},
      {131, 2, lit::ExpeditionRefusedText, false, "the first expedition code refused"},
      {250, 1, kNoText, false, "accepted: the follow-up, no toast"},
      {130, 1, lit::TransportClassChosenText, false, "the last fleet code"},
      {124, 1, lit::TransportClassChosenText, false, "the first class choice"},
      {123, 1, lit::TransportsOrderedText, false, "the last order"},
      {120, 1, lit::TransportsOrderedText, false, "the first fleet code"},
      {120, 0, lit::FleetRefusedText, false, "refused"},
      {119, 1, lit::ServerRangeDoneText, false, "the range of the server's own"},
      {110, 3, lit::ServerRangeRefusedText, false, "its first code refused"},
      {109, 1, lit::DemolitionStartedText, false, "the last demolition code"},
      {90, 0, lit::DemolitionRefusedText, false, "the first"},
      {89, 1, lit::ExpansionDoneText, true, "the expansion's queue cancel"},
      {88, 0, lit::ExpansionRefusedText, true, "its queue entry, refused, still opens the queue"},
      {87, 1, lit::ExpansionDoneText, false, "the expansion itself"},
      {86, 1, lit::StorageTier2Text, false, "tier 2"},
      {86, 0, lit::StorageTier2RefusedText, false, "tier 2 refused"},
      {85, 1, lit::StorageTier1Text, false, "tier 1"},
      {85, 0, lit::StorageTier1RefusedText, false, "tier 1 refused"},
      {84, 1, lit::LargeBuildingDoneText, false, "the last large-building code, a resume"},
      {81, 1, lit::LargeBuildingDoneText, true, "a queue entry"},
      {82, 0, lit::BuildingRefusedText, true, "a queue cancel, refused"},
      {80, 1, lit::LargeBuildingDoneText, false, "a placement"},
      {78, 1, lit::Kind17ActivatedText, false, "the activation inside the range"},
      {78, 0, lit::ActivationRefusedText, false, "refused"},
      {63, 1, lit::LargeBuildingDoneText, false, "a pause"},
      {61, 1, lit::LargeBuildingDoneText, true, "the first queue entry"},
      {60, 0, lit::BuildingRefusedText, false, "the first large-building code"},
      {59, 1, lit::Kind13DoneText, false, "the kind-13 resume"},
      {57, 1, lit::Kind13DoneText, true, "its queue cancel"},
      {56, 0, lit::ProducerRefusedText, true, "its queue entry refused"},
      {55, 1, lit::Kind13DoneText, false, "its placement"},
      {54, 1, lit::WorkerAddedText, false, "the third worker"},
      {53, 0, lit::WorkerRefusedText, false, "the second refused"},
      {52, 1, lit::SitesToggledText, false, "the sites resumed"},
      {51, 1, lit::SitesToggledText, false, "paused"},
      {50, 1, lit::DequeuedText, true, "the rate upgrade's queue cancel"},
      {49, 1, lit::QueuedText, true, "its queue entry"},
      {48, 1, lit::PlacementDoneText, false, "the rate upgrade"},
      {47, 1, lit::DequeuedText, true, "the level-up's queue cancel"},
      {46, 1, lit::QueuedText, true, "its queue entry"},
      {46, 0, lit::BuildingRefusedText, true, "refused"},
      {45, 1, lit::PlacementDoneText, false, "the main facility's level-up"},
      {44, 1, lit::OptionCancelledText, false, "option 4 cancelled"},
      {43, 1, lit::OptionStartAcceptedText, false, "option 4 started"},
      {40, 1, lit::OptionCancelledText, false, "option 1 cancelled"},
      {39, 1, lit::OptionStartAcceptedText, false, "option 3 started"},
      {37, 0, lit::OptionRefusedText, false, "refused"},
      {36, 1, lit::DequeuedText, true, "the main facility's queue cancel"},
      {35, 1, lit::QueuedText, true, "its queue entry"},
      {34, 1, lit::PlacementDoneText, false, "the main facility"},
      {34, 0, lit::PlacementRefusedText, false, "refused"},
      {33, 1, lit::DequeuedText, true, "the last queue cancel"},
      {25, 1, lit::DequeuedText, true, "the first"},
      {24, 1, lit::QueuedText, true, "the last queue entry"},
      {16, 0, lit::QueueRefusedText, true, "the first, refused"},
      {15, 1, lit::PlacementDoneText, false, "the kind-8 facility"},
      {14, 1, lit::Kind7ToggledText, false, "the kind-7 resume"},
      {13, 0, lit::Kind7RefusedText, false, "its pause refused"},
      {12, 0, lit::PlacementRefusedText, false, "its placement refused"},
      {11, 1, lit::Kind6ToggledText, false, "the kind-6 resume"},
      {10, 0, lit::ProducerRefusedText, false, "its pause refused: the producers' shared text"},
      {9, 1, lit::PlacementDoneText, false, "its placement"},
      {4, 0, lit::PlacementRefusedText, false, "the home refused"},
      {3, 1, lit::OverviewDoneText, false, "the resume of the income"},
      {1, 0, lit::OverviewRefusedText, false, "the level-up refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " / " + std::to_string(c.result) + ": " + c.why);
    d = NewDirector();
    scene = std::make_unique<DirectorScene>(vm, d);
    // The follow-up of a chart trip acts on the region view alone, so the row with code 250 needs
    // this screen to have a visible effect.
    d->ScreenMode = 2;
    const std::string before = Toast();
    Run([&] { bodies::GameDirector_ShowActionResult(vm, d, c.code, c.result); });
    EXPECT_EQ(Toast(), c.text == kNoText ? before : Lit(c.text));
    // Opening the queue happens before the toast is shown, so the toast must still have time left
    // at the end.
    if (c.text != kNoText) { EXPECT_GT(d->ToastTimer, 0.0f) << "shown as a toast, after the queue opened"; }
    // Queue codes redraw twice, both times on screen 7, so the queue is already open at the first.
    // The others redraw once and stay on screen 2.
    const std::string redrawn = c.queue ? "redraw 7, redraw 7" : "redraw 2";
    EXPECT_EQ(Log(), redrawn);
    // The follow-up of an accepted chart trip turns the region's camera to
    // the chart's tilt.
    if (c.text == kNoText) { EXPECT_FLOAT_EQ(d->OrbitPitch, 1.04f); }
    // The counterpart to the line above: a code answered with a toast must not run the chart's
    // follow-up as well.
    if (c.text != kNoText) { EXPECT_NE(d->OrbitPitch, 1.04f); }
  }
}

// ---- the placement check ----

TEST_F(Actions, ThePlacementCheckAsksTheModelsCheckOfTheScreensFacility) {
  struct Case {
    const char* why;
    // One field serves two purposes, depending on the screen; on the other screens it is not used.
    int32_t screen, choice;  // the site on screen 3, the large building on screen 12
    std::function<void(Actions&, scr::GameDirector*, scr::GameState*)> given;
    int32_t text;
  };
  // Puts a kind-8 construction into the first queue slot, which is enough to send a new placement
  // through the queue's check. On screen 6 the same kind is asked for, hence the answer that it is
  // already queued.
  auto blocked = [](Actions& t, auto*, scr::GameState* s) { t.Queue(s, 0, 8, kKind8Spot); };
  const std::vector<Case> cases = {
      {"online before the first state", 4, 0, [](Actions& t, auto*, auto*) { t.Online(false); },
       lit::WaitingForServerText},
      {"online while reconnecting", 4, 0,
       [](Actions& t, auto* g, auto*) {
         // Connected and ready, so the pending reconnection is the one reason for the waiting
         // text.
         t.Online();
         g->ReconnectPending = 1;
       },
       lit::WaitingForServerText},
      {"online with a request pending", 4, 0,
       [](Actions& t, auto* g, auto*) {
         // Any stamp other than 0 would do here; it stands for a request whose answer has not
         // arrived.
         t.Online();
         g->PendingStamp = 9;
       },
       lit::WaitingForServerText},
      {"online before the first state, with every worker busy", 4, 0,
       [](Actions& t, auto*, auto* s) {
         // The queued entry would lead to the queue's check, but the waiting text must win: the
         // connection is looked at first.
         t.Online(false);
         t.Queue(s, 0, 8, kKind8Spot);
       },
       lit::WaitingForServerText},
      {"online and ready: the facility's own check", 4, 0, [](Actions& t, auto*, auto*) { t.Online(); },
       lit::AlreadyPlacedText},
      {"blocked: the queue's check of the screen's kind", 6, 0, blocked, lit::QueueAlreadyQueuedText},
      {"blocked on screen 12: the large building chosen", 12, 18, blocked, lit::NeedsKind17Text},
      {"the kind-6 producer", 4, 0, nullptr, lit::AlreadyPlacedText},
      {"the kind-13 producer", 11, 0, nullptr, lit::NeedsSite2Text},
      {"the large building chosen", 12, 18, nullptr, lit::NeedsKind17Text},
      {"a choice outside 15..18 is the kind-14 building", 12, 13, nullptr, lit::NeedsSite3Text},
      {"the home on the sites screen", 3, 0, nullptr, lit::HomeAlreadyPlacedText},
      {"a claimed site", 3, 1, nullptr, lit::ClaimAlreadyClaimedText},
      {"the home on a screen without a facility", 1, 0, nullptr, lit::HomeAlreadyPlacedText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    d = NewDirector();
    scene = std::make_unique<DirectorScene>(vm, d);
    scr::GameState* s = NewState();
    // Builds the base with its facilities, which is why most rows get the answer that something is
    // already placed or still needs another part.
    BuildBase(s, false);
    UseState(s);
    d->ScreenMode = c.screen;
    if (c.screen == 3) d->SelectedSite = c.choice;
    if (c.screen == 12) d->SelectedLargeKind = c.choice;
    // Rows without a preparation hold nullptr, and calling an empty function would throw.
    if (c.given) c.given(*this, d, s);
    bk::StringObject* text = nullptr;
    // The tile is a free spot in every row, so the texts come from the facility asked about and
    // not from the ground below it.
    Run([&] { text = bodies::GameDirector_PlacementErrorText(vm, d, Tile(kFreeSpot)); });
    EXPECT_EQ(TextOf(text), Lit(c.text));
  }
}

TEST_F(Actions, ThePlacementCheckAllowsWithTheEmptyText) {
  // Neither the home nor anything else is built here, and the stock is sufficient, so nothing is
  // left to object to; the empty text means allowed.
  State()->MainStock = 1000;
  d->ScreenMode = 3;
  EXPECT_EQ(TextOf(bodies::GameDirector_PlacementErrorText(vm, d, Tile(kHomeSpot))), "");
}

// ---- the home-spot hint ----

TEST_F(Actions, FarFromYieldTheHomeHintStepsThroughTheSecondTiles) {
  std::vector<int32_t> tiles;
  for (int32_t i = 0; i < 5; ++i) {
    // Put back before each hint, so the changing result comes from the director's spot index and
    // not from where the last hint left the cursor.
    Cursor({4, 2});
    Run([&] { bodies::GameDirector_SuggestHomeSpot(vm, d); });
    EXPECT_EQ(Log(), "redraw 1");
    // The camera looks three cells past the cursor on both axes; the cursor's y becomes the
    // scene's z.
    EXPECT_EQ(d->CameraTargetX, static_cast<float>(d->CursorX + 3));
    EXPECT_EQ(d->CameraTargetZ, static_cast<float>(d->CursorY + 3));
    tiles.push_back(CursorTile());
  }
  scr::WorldMap* map = State()->WorldMap;
  // Five hints visit the map's tiles 5, 6, 7 and 8 and then 5 again, so the index wraps round
  // after the eighth.
  EXPECT_EQ(tiles, (std::vector<int32_t>{At(map->Tiles, 5), At(map->Tiles, 6), At(map->Tiles, 7), At(map->Tiles, 8),
                                         At(map->Tiles, 5)}));
  // After the second visit to tile 5 the index already names the next one.
  EXPECT_EQ(d->HomeSpotIndex, 6);
}

// The seed-1 map's second tile 7 lies at (16, 15) and is felt up to ring 5
// around it; from ring 6 on every cell along the four axes is usable.
constexpr Spot kSecondTile7{16, 15};

// The search goes outwards one ring at a time and tries east, west, north and south within a ring.
// The queued constructions close these cells one after the other, so the next in order has to be
// taken.
TEST_F(Actions, NearAYieldTheHomeHintTakesTheFirstUsableCellRingByRing) {
  struct Case {
    const char* why;
    std::vector<Spot> queued;  // constructions in the queue, each keeping cells within 5 free
    // For ring 6 around (16, 15) the four cells are (22, 15), (10, 15), (16, 21) and (16, 9). A
    // construction at (27, 15) is five cells from the first and closes it. In the last row (17,
    // 15) closes east of ring 6 but not (23, 15) in ring 7, and west of ring 6 still wins.
    Spot expected;
  } cases[] = {
      {"ring 6, to the east first", {}, {22, 15}},
      {"then west", {{27, 15}}, {10, 15}},
      {"then north", {{27, 15}, {5, 15}}, {16, 21}},
      {"then south", {{27, 15}, {5, 15}, {16, 26}}, {16, 9}},
      {"a whole ring before the next: west of ring 6 before east of ring 7", {{17, 15}}, {10, 15}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    d = NewDirector();
    scene = std::make_unique<DirectorScene>(vm, d);
    d->ScreenMode = 3;
    // The constructions get the kinds 6, 7 and 8 in turn, so no kind is queued twice.
    for (size_t i = 0; i < c.queued.size(); ++i) Queue(State(), static_cast<int32_t>(i), 6 + static_cast<int32_t>(i), c.queued[i]);
    Cursor(kSecondTile7);
    Run([&] { bodies::GameDirector_SuggestHomeSpot(vm, d); });
    EXPECT_EQ(d->CursorX, c.expected.x);
    EXPECT_EQ(d->CursorY, c.expected.y);
    EXPECT_EQ(d->CameraTargetX, static_cast<float>(c.expected.x + 3));
    EXPECT_EQ(d->CameraTargetZ, static_cast<float>(c.expected.y + 3));
    EXPECT_EQ(Log(), "redraw 3");
    // Five is the index a new director starts with; it would be 6 had the hint jumped to a second
    // tile.
    EXPECT_EQ(d->HomeSpotIndex, 5) << "the second-tile hint is not used";
  }
}

TEST_F(Actions, TheHomeHintChoosesBySidesOfTheYieldLimit) {
  // Five cells off a second tile on both axes the yield is 18 or 23 by the
  // tile's size; 20 itself does not occur on this map.
  struct Case {
    const char* why;
    Spot cursor;
    // True when the cursor must land on the map's tile 5, false when the search around the cursor
    // must be used.
    bool jumps;
  } cases[] = {
      {"18 from the normal-sized tile 7: the second-tile hint", {21, 20}, true},
      {"23 from the large tile 5: the ring search", {-17, 20}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    d = NewDirector();
    scene = std::make_unique<DirectorScene>(vm, d);
    Cursor(c.cursor);
    Run([&] { bodies::GameDirector_SuggestHomeSpot(vm, d); });
    // Compares two truths: the cursor stands on tile 5 exactly when the row expects the jump.
    EXPECT_EQ(CursorTile() == At(State()->WorldMap->Tiles, 5), c.jumps);
    // The index moves on only when its tile was used, so it tells the two hints apart even if the
    // cursors happened to agree.
    EXPECT_EQ(d->HomeSpotIndex, c.jumps ? 6 : 5);
  }
}

TEST_F(Actions, AHomeHintThatFindsNothingLeavesTheCursorAndSaysSo) {
  // The three queued constructions and the home keep every cell of the 16
  // rings around the second tile from being usable.
  Queue(State(), 0, 6, {24, 15});
  Queue(State(), 1, 7, {5, 15});
  Queue(State(), 2, 8, {16, 24});
  State()->Home->Tile = Tile({16, 5});
  Cursor(kSecondTile7);
  // Cursor positions are whole numbers and the camera adds 3, so a hint that moved the camera
  // could not leave 1.5 behind.
  d->CameraTargetX = 1.5f;
  Run([&] { bodies::GameDirector_SuggestHomeSpot(vm, d); });
  EXPECT_EQ(d->CursorX, kSecondTile7.x);
  EXPECT_EQ(d->CursorY, kSecondTile7.y);
  EXPECT_EQ(d->CameraTargetX, 1.5f);
  // No redraw either: apart from the toast, a search without a result shows nothing.
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(Toast(), Lit(lit::NoHomeSpotText));
}

// ---- the outer-ring walk ----

TEST_F(Actions, TheOuterRingWalkVisitsTheFourSidesInTurn) {
  // The candidate number splits into a side, number % 4, and a step, number / 4. The steps run
  // from -3 by 7 up to 25 and then from -31 to -10. So 16 is side 0 at step 4, -3 + 7 * 4 = 25,
  // and 35 is side 3 at step 8, -31 + 7 * 3 = -10.
  struct Case {
    int32_t start;
    Spot cell;
    const char* why;
  } cases[] = {
      {0, {33, -3}, "the near column, from -3"},
      {1, {-3, 33}, "the near row"},
      {2, {-39, -3}, "the far column"},
      {3, {-3, -39}, "the far row"},
      {4, {33, 4}, "the next step along"},
      {16, {33, 25}, "the last step up"},
      {20, {33, -31}, "then from -31"},
      {35, {-10, -39}, "the last candidate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    d = NewDirector();
    scene = std::make_unique<DirectorScene>(vm, d);
    // The outer ring can be built on only after the expansion to tier 2; at tier 1 the walk would
    // find nothing.
    State()->BaseCore->MapTier = 2;
    d->CandidateIndex = c.start;
    Run([&] { bodies::GameDirector_NextCandidateSpot(vm, d); });
    EXPECT_EQ(d->CursorX, c.cell.x);
    EXPECT_EQ(d->CursorY, c.cell.y);
    EXPECT_EQ(d->CameraTargetX, static_cast<float>(c.cell.x + 3));
    EXPECT_EQ(d->CameraTargetZ, static_cast<float>(c.cell.y + 3));
    // The index moves past the cell just shown, and after the last of the 36 candidates it starts
    // again at 0.
    EXPECT_EQ(d->CandidateIndex, (c.start + 1) % 36);
    EXPECT_EQ(Log(), "") << "no full redraw";
    EXPECT_EQ(Toast(), Lit(lit::RingSpotFoundText));
  }
}

TEST_F(Actions, TheOuterRingWalkSkipsUnusableCellsAndEndsWhereItBeganWhenAllAre) {
  State()->BaseCore->MapTier = 2;
  Queue(State(), 0, 6, {30, -3});  // keeps the first cell free
  Run([&] { bodies::GameDirector_NextCandidateSpot(vm, d); });
  EXPECT_EQ(d->CursorX, -3);
  EXPECT_EQ(d->CursorY, 33);
  // Candidate 0 at (33, -3) lies three cells from the queued construction and is skipped,
  // candidate 1 is taken, and the index is left at 2 for the next call.
  EXPECT_EQ(d->CandidateIndex, 2);

  // On the unexpanded map every outer cell lies outside the buildable area.
  State()->BaseCore->MapTier = 1;
  // A full round of 36 unusable candidates comes back to 7. A start other than 0 tells this apart
  // from an index that was reset.
  d->CandidateIndex = 7;
  // A cell that is not on the outer ring, so a cursor moved by the walk would be noticed.
  Cursor({1, 1});
  Run([&] { bodies::GameDirector_NextCandidateSpot(vm, d); });
  EXPECT_EQ(d->CandidateIndex, 7);
  EXPECT_EQ(d->CursorX, 1);
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(Toast(), Lit(lit::NoRingSpotText));
}

TEST_F(Actions, AdviceNamesTheFacilityOfEachGoal) {
  // Goal 0 shares kind 17 with the goals from 5 on; the goals 1 to 4 have a kind of their own
  // each.
  const int32_t expected[] = {17, 9, 4, 14, 15, 17, 17, 17};  // goals 0..7
  for (int32_t g = 0; g < 8; ++g) EXPECT_EQ(bodies::GameDirector_AdviceKind(vm, d, g), expected[g]) << g;
}

}  // namespace
}  // namespace orv::test
