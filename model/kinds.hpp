// What each job kind names in a state: the one place where a kind number
// becomes the sub-object (or site, or job without a tile) that the rules of
// that kind read and change. The queries over kinds (its tile, whether it is
// built and idle, its pending work, its price) and the queue's start of a
// kind all visit the kind through ForKind, so they cannot disagree on which
// object a kind is.
#pragma once

#include "model/rules.hpp"

namespace orv::model {

// Kinds 2 to 5: the claim of site kind - 1.
struct SiteClaim {
  int32_t site;
};

// The jobs without a tile of their own, and numbers that name no kind.
struct BaseLevelUpJob {};
struct MainLevelUpJob {};
struct RateUpgradeJob {};
struct ExpansionJob {};
struct NoKind {};

// Calls `visit` with what the kind names: the facility's object as the state
// holds it (not checked: a visitor that reads it checks it, so that one that
// does not, such as a fixed price, never raises), a SiteClaim, or one of the
// job tags above.
template <typename Visitor>
[[gnu::always_inline]] inline decltype(auto) ForKind(scr::GameState* state, int32_t kind, Visitor&& visit) {
  switch (kind) {
    case kHome: return visit(state->Home);
    case 2:
    case 3:
    case 4:
    case 5: return visit(SiteClaim{kind - 1});
    case kKind6: return visit(state->Kind6Producer);
    case kKind7: return visit(state->Kind7Producer);
    case kKind8: return visit(state->Kind8Facility);
    case kBaseLevelUp: return visit(BaseLevelUpJob{});
    case kMain: return visit(state->MainFacility);
    case kMainLevelUp: return visit(MainLevelUpJob{});
    case kRateUpgrade: return visit(RateUpgradeJob{});
    case kKind13: return visit(state->Kind13Producer);
    case kExpansion: return visit(ExpansionJob{});
    default:
      if (IsLargeKind(kind)) return visit(LargeBuildingOfKind(state, kind));
      return visit(NoKind{});
  }
}

// A visitor made of one lambda per case.
template <typename... Cases>
struct Overloaded : Cases... {
  using Cases::operator()...;
};
template <typename... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

// The main-stock price of a facility's placement; the jobs paid from the
// producer stocks (kinds 8, 10, 11 and 19) cost nothing from it. The base
// level-up's price depends on the level.
constexpr int32_t MainPriceOf(const scr::HomeBase*) { return 30; }
constexpr int32_t MainPriceOf(const scr::Kind6Producer*) { return 50; }
constexpr int32_t MainPriceOf(const scr::Kind7Producer*) { return 60; }
constexpr int32_t MainPriceOf(const scr::Kind8Facility*) { return 0; }
constexpr int32_t MainPriceOf(const scr::MainFacility*) { return 0; }
constexpr int32_t MainPriceOf(const scr::Kind13Producer*) { return 70; }
constexpr int32_t MainPriceOf(SiteClaim claim) { return 5 * (claim.site + 1) + 15; }
constexpr int32_t MainPriceOf(MainLevelUpJob) { return 0; }
constexpr int32_t MainPriceOf(RateUpgradeJob) { return 50; }
constexpr int32_t MainPriceOf(ExpansionJob) { return 0; }
constexpr int32_t MainPriceOf(NoKind) { return 0; }

inline int32_t LargeBuildCost(const scr::LargeBuilding* building) {
  switch (building->Kind) {
    case 15: return 75;
    case 16: return 120;
    case 17: return 100;
    case 18: return 120;
    default: return 60;
  }
}

inline int32_t BaseLevelUpCost(const scr::GameState* state) { return Mul(40, state->BaseLevel); }

// The main facility's level-up is paid in kind-7 units.
inline int32_t MainLevelUpCost(const scr::MainFacility* main) { return Mul(2, main->Level); }

// GameState::BuildCost: what the queue's head must find in the main stock.
inline int32_t BuildCost(bk::BkVm& vm, scr::GameState* state, int32_t kind) {
  return ForKind(state, kind,
                 Overloaded{[&](scr::LargeBuilding* b) { return LargeBuildCost(Checked(vm, b)); },
                            [&](BaseLevelUpJob) { return BaseLevelUpCost(state); },
                            [](auto what) { return MainPriceOf(what); }});
}

}  // namespace orv::model
