// The packed state words: each writer gives its number for a known state,
// each reader gives that state back, and the readers that guard the save
// data and the server's messages refuse the words no writer produces,
// leaving the state their rule names.
#include "model/model_fixture.hpp"

namespace orv::test {
namespace {

// Checks 32-bit words that hold parts of the game state against written-out numbers, so a changed
// layout fails even if writer and reader still agree with each other. A round trip sets fields on
// the shared state, packs them, unpacks the word into another new state and compares the two.
// Tests of bad words first fill the target with other values, so leftovers show. Refusals differ:
// the base core stays as it was, the fleet becomes empty, and a refused task can still deliver its
// separate bits. The activity tests use a derived fixture, because their limits also depend on
// mode, trip and task.
class PackedWords : public ModelTest {
 protected:
  // The initializer runs after the ModelTest base is constructed, and googletest builds a new
  // fixture for each test. Within one test the cases share this object, so a case has to set each
  // field it relies on or it inherits the previous case's value.
  scr::GameState* state = NewState();
};

// ---- base core ----

TEST_F(PackedWords, BaseCoreWordsRoundTrip) {
  // The surplus takes bits 0-5, the progress counts 64 each from bit 6, the upgrade flag is bit
  // 16, the pause flag bit 17, and the work left starts at bit 18. The second case adds up as 60 +
  // 999 * 64 + 131072 + 10 * 262144 = 2816508.
  struct Case {
    int32_t surplus, progress, upgraded, paused, work, word;
  } cases[] = {
      {60, 0, 0, 0, 0, 60},                // a new core
      {60, 999, 0, 1, 10, 2816508},        // every field at its largest
      {0, 1, 1, 0, 0, 64 + 65536},         // an upgrade that is done
      {17, 500, 0, 0, 3, 17 + 32000 + 786432},
  };
  for (const auto& c : cases) {
    scr::BaseCore* core = state->BaseCore;
    core->SurplusStore = c.surplus, core->CycleProgress = c.progress, core->RateUpgraded = c.upgraded;
    core->SitesPaused = c.paused, core->RateUpgradeWorkLeft = c.work;
    EXPECT_EQ(bodies::BaseCore_Pack(vm, core), c.word);
    // A new state as the target means that the reader has to fill in the fields itself. The
    // snapshots can match only while the fields that the word does not carry still have their
    // starting values on both sides.
    scr::BaseCore* read = NewState()->BaseCore;
    bodies::BaseCore_Unpack(vm, read, c.word);
    EXPECT_EQ(Snapshot(read), Snapshot(core)) << c.word;
  }
}

TEST_F(PackedWords, BaseCoreReaderRefusesImpossibleWordsAndChangesNothing) {
  // The fields have room for more than the rules allow: six bits hold up to 63 but the surplus
  // ends at 60, and ten bits hold up to 1023 but the progress ends at 999. The reader therefore
  // needs range checks, as masking alone would let these words through. The first word is 11 *
  // 262144, one above the largest work of 10.
  struct Case {
    int32_t word;
    const char* why;
  } cases[] = {
      {2883584, "rate-upgrade work 11"},
      {-1, "negative"},
      {61, "a surplus of 61"},
      {1000 * 64, "a progress of 1000"},
      {1023 * 64 + 60, "a progress of 1023"},
      {11 << 18 | 1 << 16, "work 11 even with the upgrade bit"},
  };
  scr::BaseCore* core = state->BaseCore;
  // Four nonzero values that none of the words below would produce together, so both a partial
  // write and a reset to zero would show in the snapshot.
  core->SurplusStore = 5, core->CycleProgress = 6, core->SitesPaused = 1, core->RateUpgradeWorkLeft = 7;
  const auto before = Snapshot(core);
  for (const auto& c : cases) {
    bodies::BaseCore_Unpack(vm, core, c.word);
    EXPECT_EQ(Snapshot(core), before) << c.why;
  }
  // This word is corrected, not refused: the upgrade bit wins and the 3 s of work beside it are
  // dropped. Packing the result would give 65536, so here reading and writing back does not return
  // the same word.
  bodies::BaseCore_Unpack(vm, core, 1 << 16 | 3 << 18);
  EXPECT_EQ(core->RateUpgraded, 1);
  EXPECT_EQ(core->RateUpgradeWorkLeft, 0) << "a finished upgrade has no work left";
}

TEST_F(PackedWords, MapTierWords) {
  scr::BaseCore* core = state->BaseCore;
  // The value 32 stands for tier 2 and leaves no room for work, so {2, 5} also gives 32. At tier 1
  // the word is simply the work left.
  struct Write {
    int32_t tier, work, word;
  } writes[] = {{2, 0, 32}, {2, 5, 32}, {1, 7, 7}, {1, 0, 0}};
  for (const auto& c : writes) {
    core->MapTier = c.tier, core->ExpansionWorkLeft = c.work;
    EXPECT_EQ(bodies::BaseCore_MapTierWord(vm, core), c.word) << c.tier << "/" << c.work;
  }
  // Only 32 gives tier 2, and only 1 to 20 count as work left. Other values, such as 21, 33 or -5,
  // fall back to tier 1 without work, so this reader does write a result for a bad word.
  struct Read {
    int32_t word, tier, work;
  } reads[] = {{32, 2, 0}, {7, 1, 7}, {1, 1, 1}, {20, 1, 20}, {21, 1, 0}, {0, 1, 0}, {-5, 1, 0}, {33, 1, 0}};
  for (const auto& c : reads) {
    // Starts from tier 2 with work, so the fallback to tier 1 and 0 has to be written by the
    // reader and cannot be left over.
    core->MapTier = 2, core->ExpansionWorkLeft = 9;
    bodies::BaseCore_RestoreMapTier(vm, core, c.word);
    EXPECT_EQ(core->MapTier, c.tier) << c.word;
    EXPECT_EQ(core->ExpansionWorkLeft, c.work) << c.word;
  }
}

// ---- producers and buildings ----

TEST_F(PackedWords, Kind13WordsKeepStocksUpTo511) {
  // The stock is split: its low eight bits sit at bit 17 and its ninth bit at bit 28, above the
  // step counter (bits 25-26) and the pause flag (bit 27). For a stock of 300 that is 44 * 131072
  // plus 268435456; with tile 100, step 1 and the pause flag the sum is 441974884. Reading only
  // the low part would turn 256 into 0.
  struct Case {
    int32_t tile, work, stock, step, paused, word;
  } cases[] = {
      {100, 0, 300, 1, 1, 441974884},
      {0, 0, 0, 0, 0, 0},
      {6400, 15, 255, 3, 0, 6400 + 15 * 8192 + 255 * (1 << 17) + 3 * (1 << 25)},
      {1, 0, 256, 0, 0, 1 + (1 << 28)},
      {8191, 0, 511, 0, 1, 8191 + 255 * (1 << 17) + (1 << 27) + (1 << 28)},
  };
  for (const auto& c : cases) {
    scr::Kind13Producer* p = state->Kind13Producer;
    p->Tile = c.tile, p->BuildWorkLeft = c.work, p->Stock = c.stock, p->StepCounter = c.step, p->Paused = c.paused;
    EXPECT_EQ(bodies::Kind13Producer_Pack(vm, p), c.word) << c.stock;
    scr::Kind13Producer* read = NewState()->Kind13Producer;
    bodies::Kind13Producer_Unpack(vm, read, c.word);
    EXPECT_EQ(Snapshot(read), Snapshot(p)) << c.word;
  }
}

TEST_F(PackedWords, LargeBuildingWordsByKind) {
  // Tile (from bit 0), work (from bit 13) and pause flag (bit 27) have the same places in these
  // kinds, but the bits between differ. Kind 18 has four bits of count at bit 17 and six of
  // progress at bit 21; kinds 14 and 17 have eight bits of count and two of progress at bit 25. So
  // 3 and 20 in kind 18 give 2081 + 3 * 131072 + 20 * 2097152 = 42338337.
  struct Case {
    int32_t kind, tile, work, count, progress, paused, word;
  } cases[] = {
      {18, 2081, 0, 3, 20, 0, 42338337},
      {14, 2081, 0, 3, 2, 0, 67504161},
      {17, 100, 12, 255, 3, 1, 100 + 12 * 8192 + 255 * (1 << 17) + 3 * (1 << 25) + (1 << 27)},
      {18, 6400, 15, 15, 63, 1, 6400 + 15 * 8192 + 15 * (1 << 17) + 63 * (1 << 21) + (1 << 27)},
  };
  for (const auto& c : cases) {
    scr::LargeBuilding* b = bodies::GameState_LargeBuildingOfKind(vm, state, c.kind);
    b->Tile = c.tile, b->BuildWorkLeft = c.work, b->Count = c.count, b->Progress = c.progress, b->Paused = c.paused;
    EXPECT_EQ(bodies::LargeBuilding_Pack(vm, b), c.word) << c.kind;
    // The reader gets a building of the same kind, because the word does not say which kind wrote
    // it.
    scr::LargeBuilding* read = bodies::GameState_LargeBuildingOfKind(vm, NewState(), c.kind);
    bodies::LargeBuilding_Unpack(vm, read, c.word);
    EXPECT_EQ(Snapshot(read), Snapshot(b)) << c.word;
  }

  scr::LargeBuilding* kind15 = state->Kind15Building;
  // Bit 27, the usual pause flag, is clear here. Testing that bit alone would read this building
  // as running.
  bodies::LargeBuilding_Unpack(vm, kind15, 5 | 1 << 28);
  EXPECT_EQ(kind15->Paused, 1) << "bit 28 or above reads as paused";
  EXPECT_EQ(kind15->Tile, 5);

  scr::LargeBuilding* kind18 = state->Kind18Building;
  // This is the kind-14 word from the table above, given to kind 18 on purpose. The progress of 2
  // at bit 25 lies four places above kind 18's progress field, which begins at bit 21, so it comes
  // out as 32.
  bodies::LargeBuilding_Unpack(vm, kind18, 67504161);
  EXPECT_EQ(kind18->Count, 3) << "the kind decides the layout: the count's low bits";
  EXPECT_EQ(kind18->Progress, 2 * 16) << "and the progress from bit 21";
}

// ---- main facility ----

TEST_F(PackedWords, MainFacilityWordsRoundTripApartFromTheTile) {
  // Work takes bits 0-3, a running option 1 to 3 bits 4-5, and the timer starts at bit 6.
  // Researched options 1 to 3 are bits 13-15, but the fourth is bit 18, because the boost has bit
  // 16 and a running option 4 has bit 17. The second case is 100 * 64 + 7 * 8192 + 65536 + 131072
  // = 260352; the third is 7 * 8192 + 65536 + 262144 = 385024.
  struct Case {
    int32_t work, option, timer, bits, boost, word;
    const char* why;
  } cases[] = {
      {0, 2, 50, 1, 0, 11424, "option 2 running, option 1 researched"},
      {0, 4, 100, 7, 1, 260352, "option 4 running with the boost"},
      {0, 0, 0, 15, 1, 385024, "all four researched with the boost"},
      {12, 0, 0, 0, 0, 12, "a build in progress"},
      {0, 3, 127, 3, 0, 48 + 127 * 64 + 3 * 8192, "the longest timer"},
  };
  for (const auto& c : cases) {
    scr::MainFacility* m = state->MainFacility;
    m->Tile = 2081, m->BuildWorkLeft = c.work, m->Option = c.option, m->OptionTimer = c.timer, m->OptionBits = c.bits, m->Boost = c.boost;
    EXPECT_EQ(bodies::MainFacility_Pack(vm, m), c.word) << c.why;
    scr::MainFacility* read = NewState()->MainFacility;
    // The tile is not in the word and has to be passed beside it. Without the same 2081 here the
    // snapshots would differ.
    bodies::MainFacility_Unpack(vm, read, 2081, c.word);
    EXPECT_EQ(Snapshot(read), Snapshot(m)) << c.why;
  }
  // A reserved combination reads as a facility that re-packs differently,
  // which is how the load tells it apart.
  scr::MainFacility* read = NewState()->MainFacility;
  // 131104 is 131072 for a running option 4 plus 2 * 16 for a running option 2, which cannot both
  // hold. The reader lets option 4 win and reports nothing, so a caller notices the clash only by
  // packing again and comparing.
  bodies::MainFacility_Unpack(vm, read, 1, 131104);
  EXPECT_EQ(read->Option, 4);
  EXPECT_NE(bodies::MainFacility_Pack(vm, read), 131104) << "bits 4-5 beside the option-4 bit";
}

TEST_F(PackedWords, ARestoredMainFacilityIsValidOnlyInAStateTheRulesReach) {
  // In OptionBits, option n has the value 2 to the power n - 1, so 4 means option 3 and 8 means
  // option 4. The row with bits 4 and the boost is valid, which shows that option 3 does not need
  // the first two. Timers are checked against the length of the option at the given level, so a
  // restored facility needs its level set before this check.
  struct Case {
    int32_t level, work, option, timer, bits, boost;
    bool pending, valid;
    const char* why;
  } cases[] = {
      {1, 12, 0, 0, 0, 0, false, true, "a build of 12 seconds left"},
      {1, 13, 0, 0, 0, 0, false, false, "no build is longer than 12"},
      {1, 5, 0, 0, 0, 0, true, false, "a build while a worker has work"},
      {1, 5, 0, 0, 1, 0, false, false, "options researched before the build ended"},
      {1, 0, 0, 0, 2, 0, false, false, "option 2 without option 1"},
      {1, 0, 0, 0, 1, 1, false, false, "the boost without option 3"},
      {1, 0, 0, 0, 4, 1, false, true, "the boost after option 3"},
      {1, 0, 0, 0, 8, 0, false, false, "option 4 without option 3"},
      {1, 0, 0, 5, 0, 0, false, false, "a timer without an option"},
      {1, 0, 2, 50, 1, 0, true, true, "option 2 running; other work does not matter"},
      {1, 0, 2, 0, 1, 0, false, false, "a running option without time"},
      {1, 0, 2, 90, 1, 0, false, true, "option 2 lasts 90 s at level 1"},
      {1, 0, 2, 91, 1, 0, false, false, "one second more than it lasts"},
      {5, 0, 1, 37, 0, 0, false, false, "option 1 lasts 36 s at level 5"},
      {1, 0, 2, 50, 0, 0, false, false, "option 2 is not available before option 1"},
      {1, 0, 1, 50, 1, 0, false, false, "option 1 is already researched"},
      {1, 0, 4, 100, 7, 1, false, true, "option 4 after options 1 to 3"},
  };
  for (const auto& c : cases) {
    scr::MainFacility* m = NewState()->MainFacility;
    m->Level = c.level, m->Tile = 2081, m->BuildWorkLeft = c.work, m->Option = c.option, m->OptionTimer = c.timer;
    m->OptionBits = c.bits, m->Boost = c.boost;
    // The last argument tells whether other work is pending in the game. It rules out a build in
    // progress but has no effect on a running option.
    EXPECT_EQ(bodies::MainFacility_IsValidRestored(vm, m, c.pending) != 0, c.valid) << c.why;
  }
}

// ---- fleet ----

TEST_F(PackedWords, FleetWordsRoundTrip) {
  // Except for 0, a word is 1 plus a sum of digits: the selected class, the class-2 count times 4,
  // the class-3 count times 20, the order type times 100 and the timer times 400. Three transports
  // with class 3 selected give 1 + 3 + 4 + 40 = 48. The unlocked flag has no digit of its own:
  // order type 1 means still locked, as in 3301 = 1 + 100 + 8 * 400.
  struct Case {
    int32_t unlocked, class2, class3, type, timer, selected, word;
    const char* why;
  } cases[] = {
      {0, 0, 0, 0, 0, 0, 0, "locked, no order"},
      {1, 1, 2, 0, 0, 3, 48, "three transports, class 3 selected"},
      {0, 0, 0, 1, 8, 0, 3301, "the unlock order running"},
      {1, 0, 0, 0, 0, 0, 1, "unlocked, no transports"},
      {1, 2, 1, 3, 16, 0, 1 + 8 + 20 + 300 + 6400, "a class-3 order just placed"},
      {1, 0, 4, 0, 0, 3, 1 + 3 + 80, "four class-3 transports"},
  };
  for (const auto& c : cases) {
    scr::Fleet* f = state->Fleet;
    f->Unlocked = c.unlocked, f->Class2Count = c.class2, f->Class3Count = c.class3, f->OrderType = c.type, f->OrderTimer = c.timer;
    f->SelectedClass = c.selected;
    EXPECT_EQ(bodies::Fleet_Pack(vm, f), c.word) << c.why;
    scr::Fleet* read = NewState()->Fleet;
    read->Unlocked = 1, read->Class2Count = 3;  // the reader starts from an empty fleet
    bodies::Fleet_Unpack(vm, read, c.word);
    EXPECT_EQ(Snapshot(read), Snapshot(f)) << c.why;
  }
}

TEST_F(PackedWords, FleetReaderRefusesImpossibleFleetsAndLeavesItEmpty) {
  // Nearly all of these words split into proper digits and fail on how the digits fit together,
  // such as transport limits, order lengths or a selection without its transport. The largest
  // digits give 1 + 3 + 16 + 80 + 300 + 6400 = 6800, so 6801 is the first word beyond the range.
  struct Case {
    int32_t word;
    const char* why;
  } cases[] = {
      {2, "class 1 selected"},
      {1 + 12 + 40, "five transports"},
      {1 + 2, "class 2 selected without a class-2 transport"},
      {1 + 3 + 4, "class 3 selected without a class-3 transport"},
      {1 + 400, "a timer without an order"},
      {1 + 4 + 200, "an order without a timer"},
      {1 + 4 + 200 + 4400, "a class-2 order of 11 s (it takes 10)"},
      {1 + 100 + 3600, "the unlock order of 9 s (it takes 8)"},
      {1 + 2 + 4 + 200 + 2000, "a selection while an order runs"},
      {1 + 16 + 200 + 2000, "an order with four transports already"},
      {1 + 4 + 100 + 2000, "the unlock order with a transport"},
      {6801, "beyond the largest word"},
      {-5, "negative"},
  };
  for (const auto& c : cases) {
    scr::Fleet* f = state->Fleet;
    // A plausible fleet is in place before each read. Unlike the base core, a refused fleet does
    // not keep its old contents, so keeping these values would fail the comparison with a new
    // state.
    f->Unlocked = 1, f->Class2Count = 1, f->SelectedClass = 2;
    bodies::Fleet_Unpack(vm, f, c.word);
    EXPECT_EQ(Snapshot(f), Snapshot(NewState()->Fleet)) << c.why;
  }
}

// Whatever the reader takes is a fleet the writer gives back word for word.
TEST_F(PackedWords, EveryFleetTheReaderTakesPacksToItsWord) {
  int32_t taken = 0;
  // Starts at 1 because word 0 is a proper locked fleet, which looks the same as a refusal. The
  // end value 6801 is one past the largest word.
  for (int32_t word = 1; word <= 6801; ++word) {
    scr::Fleet* f = state->Fleet;
    bodies::Fleet_Unpack(vm, f, word);
    // Both fields are needed here: while the unlock order runs the fleet is still locked, and a
    // test of Unlocked alone would skip valid words such as 3301.
    if (f->Unlocked == 0 && f->OrderType == 0) continue;  // refused
    ++taken;
    EXPECT_EQ(bodies::Fleet_Pack(vm, f), word);
  }
  // If the reader refused every word, the loop would compare nothing and pass, so at least one
  // must be taken.
  EXPECT_GT(taken, 0);
}

// ---- demolition ----

TEST_F(PackedWords, DemolitionWords) {
  // The kind takes the low five bits, the work left counts 32 each and the refund kind 512 each.
  // Kind 6 with 8 s left is 6 + 8 * 32 = 262, and its pending refund alone is 6 * 512 = 3072.
  struct Case {
    int32_t kind, work, refund, word;
    const char* why;
  } cases[] = {
      {6, 8, 0, 262, "kind 6 with 8 s left"},
      // The finish clears the demolished kind and leaves its refund pending.
      {0, 0, 6, 3072, "the refund of kind 6 pending"},
      {0, 0, 0, 0, "nothing"},
      {18, 1, 0, 50, "the last second of kind 18"},
      {31, 15, 19, 31 + 480 + 19 * 512, "every field at its largest"},
  };
  for (const auto& c : cases) {
    state->DemolitionKind = c.kind, state->DemolitionWorkLeft = c.work, state->RefundKind = c.refund;
    EXPECT_EQ(bodies::GameState_PackDemolition(vm, state), c.word) << c.why;
    scr::GameState* read = NewState();
    bodies::GameState_UnpackDemolition(vm, read, c.word);
    EXPECT_EQ(read->DemolitionKind, c.kind) << c.why;
    EXPECT_EQ(read->DemolitionWorkLeft, c.work) << c.why;
    EXPECT_EQ(read->RefundKind, c.refund) << c.why;
  }
}

// ---- the traveller's task ----

TEST_F(PackedWords, TaskWords) {
  // A word is kind + 8 * steps + 256 * bits. Kinds 1, 3, 4 and 5 own the bits 1, 2, 4 and 8. A
  // task is taken only if its own bit agrees with the steps left: clear above the kind's limit,
  // set at or below it. For kind 4 the limit is 9, so 10 steps need the bit clear and 9 steps need
  // it set. Bits of other kinds do not replace it.
  struct Case {
    int32_t word, kind, steps, bits;
    const char* why;
  } cases[] = {
      {121, 1, 15, 0, "kind 1 with 15 steps: its bit is not due yet"},
      {49, 0, 0, 0, "kind 1 with 6 steps would have its bit"},
      {256 + 49, 1, 6, 1, "so with the bit it is taken"},
      {512 + 49, 0, 0, 2, "the bits come back even when the task is refused"},
      {5 + 8 * 29, 5, 29, 0, "kind 5 at its whole length"},
      {5 + 8 * 13 + 256 * 8, 5, 13, 8, "kind 5 at its bit's limit"},
      {5 + 8 * 13, 0, 0, 0, "kind 5 at its limit without its bit"},
      {1 + 8 * 16, 0, 0, 0, "longer than a kind-1 task"},
      {1108, 0, 0, 4, "kind 4 with 10 steps: its bit is earned only at 9, so with the bit set it is refused"},
      {4 + 8 * 10, 4, 10, 0, "the same task without the bit is taken"},
      {4 + 8 * 9 + 256 * 4, 4, 9, 4, "at 9 steps kind 4's own bit must be set"},
      {4 + 8 * 9 + 256 * 8, 0, 0, 8, "another kind's bit does not stand for it"},
      {4 + 8 * 21, 4, 21, 0, "kind 4 at its whole length"},
      {4 + 8 * 22, 0, 0, 0, "longer than a kind-4 task"},
      {3 + 8 * 10 + 256 * 2, 3, 10, 2, "kind 3 at its bit's limit, with its bit"},
      {3 + 8 * 11 + 256 * 2, 0, 0, 2, "kind 3 above its bit's limit, with its bit"},
      {3 + 8 * 23, 3, 23, 0, "kind 3 at its whole length"},
      {2 + 8 * 5, 0, 0, 0, "kind 2 is no running task"},
      {1, 0, 0, 0, "a task without steps"},
      {15 * 256, 0, 0, 15, "all four bits, no task"},
      {4096, 0, 0, 0, "too large: nothing, not even the bits"},
      {-1, 0, 0, 0, "negative reads as too large"},
  };
  for (const auto& c : cases) {
    scr::Expedition* e = state->Expedition;
    e->TaskKind = 3, e->TaskStepsLeft = 20, e->TaskBits = 4;  // the reader clears what was there
    bodies::Expedition_UnpackTask(vm, e, c.word);
    EXPECT_EQ(e->TaskKind, c.kind) << c.why;
    EXPECT_EQ(e->TaskStepsLeft, c.steps) << c.why;
    EXPECT_EQ(e->TaskBits, c.bits) << c.why;
    // A refused task is cleared, so its word cannot be rebuilt: 512 + 49 keeps only the bits,
    // which is 512.
    if (c.kind != 0) {
      EXPECT_EQ(bodies::Expedition_PackTask(vm, e), c.word) << c.why;
    }
  }
}

// ---- the traveller's activity ----

class ActivityWords : public PackedWords {
 protected:
  // The activity reader after the save's other expedition words.
  struct Restored {
    int32_t activity, target, pick, timer, returning;
  };
  // Fills the fields with leftovers first, so that zeros after a refusal come from the reader.
  // DoneMask must be cleared whether or not the word is taken. Mode, trip and task are left alone;
  // a test sets those before calling this.
  Restored Read(int32_t word, int32_t home = 2) {
    scr::Expedition* e = state->Expedition;
    e->Activity = 7, e->Target = 9, e->Pick = 3, e->ActivityTimer = 5, e->Returning = 1, e->DoneMask = 6;
    bodies::Expedition_UnpackActivity(vm, e, word, 0, home);
    EXPECT_EQ(e->DoneMask, 0);
    return {e->Activity, e->Target, e->Pick, e->ActivityTimer, e->Returning};
  }
  // Builds a word independently of the code under test. Target and pick have four bits each, the
  // timer has the eleven bits from 12 to 22, and bit 23 marks the way back. The values are not
  // checked, so one too large for its field would spill into the next.
  static int32_t Word(int32_t activity, int32_t target, int32_t pick, int32_t timer, int32_t returning) {
    return activity + 16 * target + 256 * pick + 4096 * timer + (returning << 23);
  }
};

TEST_F(ActivityWords, WrittenFromAStateAndReadBack) {
  scr::Expedition* e = state->Expedition;
  e->Activity = 3, e->Target = 4, e->ActivityTimer = 100, e->Returning = 1;
  EXPECT_EQ(bodies::Expedition_PackActivity(vm, e), 8798275);
  const Restored r = Read(8798275);
  EXPECT_EQ(r.activity, 3);
  EXPECT_EQ(r.target, 4);
  EXPECT_EQ(r.timer, 100);
  EXPECT_EQ(r.returning, 1);
  // Read works on this same expedition, so this packs what the reader stored and not the values
  // set at the top of the test.
  EXPECT_EQ(bodies::Expedition_PackActivity(vm, e), 8798275);
}

TEST_F(ActivityWords, TheMaskAndTheHomeLocationComeWithTheWord) {
  scr::Expedition* e = state->Expedition;
  // The word is 0 here and gives no activity, yet mask and home are still stored. A mask outside 0
  // to 1023 becomes 0 as a whole and is not cut down to its low ten bits, as -1 shows.
  struct Case {
    int32_t mask, home, maskAfter;
  } cases[] = {{1023, 5, 1023}, {1024, 3, 0}, {-1, 2, 0}, {0, 7, 0}};
  for (const auto& c : cases) {
    bodies::Expedition_UnpackActivity(vm, e, 0, c.mask, c.home);
    EXPECT_EQ(e->UnlockedMask, c.maskAfter) << c.mask;
    EXPECT_EQ(e->HomeLocation, c.home) << c.mask;
  }
}

TEST_F(ActivityWords, UnboundActivitiesAreTakenWithinTheirLimits) {
  // Timed activities need a time from 1 up to their limit, the others need exactly 0. Journeys
  // start from Read's default home, location 2, and their limit depends on the mode: 200 s to
  // location 4 is too long on foot but fits the 213 s of mode 3. The word with bit 24 added is
  // otherwise valid, so only the extra bit can cause its refusal.
  struct Case {
    int32_t mode, word;
    bool taken;
    const char* why;
  } cases[] = {
      {0, Word(1, 2, 0, 40, 0), true, "departing, the whole 40 s left"},
      {0, Word(1, 2, 0, 41, 0), false, "one second more than a departure"},
      {0, Word(1, 2, 0, 0, 0), false, "a timed activity without time"},
      {0, Word(2, 2, 0, 0, 0), true, "arrived at home"},
      {0, Word(2, 2, 0, 1, 0), false, "an untimed activity with time"},
      {0, Word(3, 4, 0, 107, 1), true, "travelling to 4 on foot takes 107 s"},
      {0, Word(3, 4, 0, 108, 0), false, "not 108"},
      {3, Word(3, 4, 0, 200, 0), true, "in mode 3 it takes 213 s"},
      {0, Word(5, 6, 0, 20, 0), true, "location work, 20 s"},
      {0, Word(5, 6, 0, 21, 0), false, "not 21"},
      {0, Word(6, 6, 0, 30, 0), true, "second work, 30 s"},
      {0, Word(6, 6, 0, 31, 0), false, "not 31"},
      {0, Word(8, 3, 9, 90, 0), true, "picking the last of location 3's nine entries"},
      {0, Word(8, 3, 10, 90, 0), false, "location 3 has no tenth entry"},
      {0, Word(8, 3, 0, 90, 0), false, "picking without a pick"},
      {0, Word(8, 3, 1, 91, 0), false, "picking takes 90 s"},
      {0, Word(9, 8, 10, 0, 0), true, "picked the tenth entry of location 8"},
      {0, Word(4, 3, 1, 0, 0), false, "a pick outside picking"},
      {0, Word(10, 6, 0, 0, 0), true, "location work finished"},
      {0, Word(4, 4, 0, 0, 1), false, "returning while standing"},
      {0, Word(11, 4, 0, 10, 0), false, "a chart trip without a bound trip"},
      {0, Word(0, 4, 0, 0, 0), false, "activity 0 is no word"},
      {0, Word(12, 4, 0, 0, 0), false, "no activity 12"},
      {0, Word(4, 0, 0, 0, 0), false, "no target"},
      {0, Word(4, 11, 0, 0, 0), false, "no location 11"},
      {0, Word(4, 3, 0, 0, 0) + (1 << 24), false, "above 24 bits"},
      {0, 0, false, "the empty word"},
  };
  for (const auto& c : cases) {
    // Has to be set before the read, since the reader looks up the travel limit with the mode it
    // finds on the expedition.
    state->Expedition->Mode = c.mode;
    const Restored r = Read(c.word);
    if (c.taken) {
      // Rebuilding the word compares all five fields at once, and a mismatch in one of them
      // changes the number.
      EXPECT_EQ(Word(r.activity, r.target, r.pick, r.timer, r.returning), c.word) << c.why;
    } else {
      EXPECT_EQ(r.activity, 0) << c.why;
      EXPECT_EQ(r.target, 0) << c.why;
      EXPECT_EQ(r.pick, 0) << c.why;
      EXPECT_EQ(r.timer, 0) << c.why;
      EXPECT_EQ(r.returning, 0) << c.why;
    }
  }
}

TEST_F(ActivityWords, ABoundTripAllowsOnlyLocation4AndTheTripItself) {
  // A trip counts as bound only when its node exists and differs from the current node, so {5, 5}
  // and {51, 1} refuse even standing at location 4. The limit of activity 11 is the distance
  // between the two nodes, 273 s from node 1 to node 5, on the way out and back alike.
  struct Case {
    int32_t tripNode, chartNode, word;
    bool taken;
    const char* why;
  } cases[] = {
      {5, 1, Word(4, 4, 0, 0, 0), true, "standing at location 4"},
      {5, 1, Word(5, 4, 0, 20, 0), true, "working there"},
      {5, 1, Word(10, 4, 0, 0, 0), true, "work finished there"},
      {5, 1, Word(11, 4, 0, 273, 1), true, "on the way back: node 5 is 273 s from node 1"},
      {5, 1, Word(11, 4, 0, 274, 0), false, "one second more than the trip"},
      {5, 1, Word(11, 4, 0, 0, 0), false, "a trip without time"},
      {5, 1, Word(4, 3, 0, 0, 0), false, "anywhere but location 4"},
      {5, 1, Word(6, 4, 0, 30, 0), false, "the second work is not done there"},
      {5, 1, Word(9, 4, 1, 0, 0), false, "nor is an entry picked"},
      {5, 5, Word(4, 4, 0, 0, 0), false, "the trip's node is the current node"},
      {51, 1, Word(4, 4, 0, 0, 0), false, "no node 51"},
  };
  for (const auto& c : cases) {
    state->Expedition->TripNode = c.tripNode;
    state->Expedition->ChartNode = c.chartNode;
    const Restored r = Read(c.word);
    // Activity 0 is never accepted from a word, so a nonzero activity is enough to tell that the
    // word was taken.
    EXPECT_EQ(r.activity != 0, c.taken) << c.why;
    if (c.taken) {
      EXPECT_EQ(Word(r.activity, r.target, r.pick, r.timer, r.returning), c.word) << c.why;
    }
  }
}

// A journey's time limit is measured from the home location the word comes
// with, not from the one the traveller had before.
TEST_F(ActivityWords, TheTravelLimitIsMeasuredFromTheGivenHome) {
  scr::Expedition* e = state->Expedition;
  // Changes the expedition's home as a side effect, so the home must be set again before a read
  // that depends on it.
  const auto limitFrom = [&](int32_t home, int32_t target) {
    e->HomeLocation = home;
    return bodies::Expedition_TravelTime(vm, e, target);
  };
  struct Case {
    int32_t home, target;
    const char* why;
  } cases[] = {
      {5, 9, "home 5"},
      {9, 1, "home 9"},
      {1, 10, "home 1"},
  };
  for (const auto& c : cases) {
    const int32_t limit = limitFrom(c.home, c.target);
    // If two homes gave the same limit, a reader that measured from the wrong one would still
    // pass. These checks stop the test when a change to the travel times makes a case lose its
    // meaning.
    ASSERT_NE(limit, limitFrom(2, c.target)) << c.why << ": the case needs a limit that differs from home 2's";
    ASSERT_NE(limit, limitFrom(7, c.target)) << c.why << ": and from the home held before the read";
    for (int32_t timer : {limit, limit + 1}) {
      // Puts back a wrong home after the calls above. If the reader took the limit before storing
      // the new home, it would measure from 7.
      e->HomeLocation = 7;
      const Restored r = Read(Word(3, c.target, 0, timer, 0), c.home);
      EXPECT_EQ(e->HomeLocation, c.home) << c.why;
      EXPECT_EQ(r.timer, timer == limit ? limit : 0) << c.why << ", " << timer << " s left against " << limit;
    }
  }
}

TEST_F(ActivityWords, NothingIsTakenWhileATaskRuns) {
  // The same word is accepted in an earlier test, so the task alone causes the refusal. The reader
  // looks at the task already on the expedition, which means that the task has to be restored
  // before the activity.
  state->Expedition->TaskKind = 1;
  state->Expedition->TaskStepsLeft = 10;
  EXPECT_EQ(Read(8798275).activity, 0);
  EXPECT_EQ(state->Expedition->HomeLocation, 2) << "the home location still comes with it";
}

// ---- the locations' states ----

TEST_F(PackedWords, LocationStateWords) {
  // Each location is one base-3 digit with the states 0 to 2, and location i weighs 3 to the power
  // i - 1. States 2 and 1 for the first two give 2 + 3 = 5, and ten twos give 3^10 - 1 = 59048.
  // Index 0 belongs to no location and is not in the word.
  struct Case {
    int32_t states[11];
    int32_t word;
  } cases[] = {
      {{0, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0}, 5},
      {{0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, 59048},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 19683},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
  };
  for (const auto& c : cases) {
    scr::Expedition* e = state->Expedition;
    for (int32_t i = 1; i <= 10; ++i) SetAt(e->LocationStates, i, c.states[i]);
    EXPECT_EQ(bodies::Expedition_PackLocationStates(vm, e), c.word);
    scr::Expedition* read = NewState()->Expedition;
    bodies::Expedition_UnpackLocationStates(vm, read, c.word);
    // Starts at 0, unlike the loop that sets the states, to check that the reader leaves the
    // unused first element at zero.
    for (int32_t i = 0; i <= 10; ++i) EXPECT_EQ(At(read->LocationStates, i), c.states[i]) << c.word << " location " << i;
  }
  scr::Expedition* read = state->Expedition;
  // 59049 is 3^10, the weight of an eleventh digit. The reader drops it and keeps the 5, where
  // other readers here would refuse the whole word.
  bodies::Expedition_UnpackLocationStates(vm, read, 59049 + 5);
  EXPECT_EQ(bodies::Expedition_PackLocationStates(vm, read), 5) << "digits beyond the tenth are ignored";
}

}  // namespace
}  // namespace orv::test
