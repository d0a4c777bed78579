// The traveller's pure rules: the region's ten fixed locations, the trip
// chart's generated layout, distances, prices and times, and the task table.
// They read only the expedition's scalar fields, so the bodies, the actions
// and the packed-word readers share them without a frame of their own.
#pragma once

#include <cmath>
#include <cstdint>

#include "model/model.hpp"
#include "runtime/math.hpp"
#include "runtime/values.hpp"

namespace orv::model::expedition {

// ---- activities and modes ----

inline constexpr int32_t kAtBase = 0;
inline constexpr int32_t kDeparting = 1;
inline constexpr int32_t kAtHomeLocation = 2;
inline constexpr int32_t kTravelling = 3;
inline constexpr int32_t kAtLocation = 4;
inline constexpr int32_t kLocationWork = 5;
inline constexpr int32_t kSecondLocationWork = 6;
inline constexpr int32_t kChoosingEntry = 7;
inline constexpr int32_t kPickingEntry = 8;
inline constexpr int32_t kEntryPicked = 9;
inline constexpr int32_t kLocationWorkFinished = 10;
inline constexpr int32_t kOnChartTrip = 11;

inline constexpr int32_t kDepartSeconds = 40;
inline constexpr int32_t kLocationWorkSeconds = 20;
inline constexpr int32_t kSecondLocationWorkSeconds = 30;
inline constexpr int32_t kPickSeconds = 90;

inline constexpr int32_t kOnFoot = 0;
inline constexpr int32_t kSpecialMode = 4;

// Location 4 is where chart trips start and end; 4 and 7 hold no entries of
// their own to travel for.
inline constexpr int32_t kChartLocation = 4;
inline constexpr int32_t kLocationCount = 10;
inline constexpr int32_t kChartNodeCount = 50;

inline bool HasTransportMode(int32_t mode) { return mode == 2 || mode == 3; }

// ---- geometry ----

// Any number outside 1..9 is location 10.
inline brennik::Vec3 LocationPosition(int32_t a) {
  switch (a) {
    case 1: return {-45.0f, 7.0f, -32.0f};
    case 2: return {77.0f, 0.0f, -53.0f};
    case 3: return {61.0f, -2.0f, 105.0f};
    case 4: return {159.0f, 8.0f, -32.0f};
    case 5: return {-155.0f, 10.0f, -99.0f};
    case 6: return {13.0f, 3.0f, -133.0f};
    case 7: return {-86.0f, 3.0f, 54.0f};
    case 8: return {-38.0f, -3.0f, 103.0f};
    case 9: return {121.0f, 1.0f, 52.0f};
    default: return {-150.0f, 4.0f, 15.0f};
  }
}

// Five rows of ten nodes with a jitter, in 32-bit integer arithmetic
// (truncating, wrapping for node numbers no chart has) before the floats.
inline brennik::Vec3 LayoutPosition(int32_t a) {
  const int32_t m = Sub(a, 1);
  const int32_t x = Add(Mul(m % 10, 54), Mul(13, m) % 17);
  const int32_t y = Mul(23, m) % 43;
  const int32_t z = Add(Mul(11, m) % 29, Mul(m / 10, 70));
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

// The single-precision straight-line distance, rounded to the nearest whole
// number. Whole coordinates never put it exactly halfway; a distance beyond
// the 32-bit range (only from node numbers no chart has) saturates.
inline int32_t RoundedDistance(brennik::Vec3 from, brennik::Vec3 to) {
  const float length = rt::Vec3Length(rt::Vec3Subtract(to, from));
  return rt::TruncateToInt32(static_cast<double>(std::nearbyint(length)));
}

inline int32_t Distance(const scr::Expedition* e, int32_t a) {
  return RoundedDistance(LocationPosition(e->HomeLocation), LocationPosition(a));
}

inline int32_t DistanceB(const scr::Expedition* e, int32_t a) {
  return RoundedDistance(LayoutPosition(e->ChartNode), LayoutPosition(a));
}

// ---- prices and times ----

// A transport costs site-4 levels on top of the distance: 2 for class 2,
// 6 for class 3.
inline int32_t ModeExtra(int32_t mode) {
  if (mode == 2) return 2;
  return mode == 3 ? 6 : 0;
}

inline int32_t SpeedDivisor(int32_t mode) {
  if (mode == 2) return 36;
  return mode == 3 ? 24 : 48;
}

inline int32_t Capacity(int32_t mode) { return mode == 3 ? 150 : 50; }

inline int32_t TripCost(const scr::Expedition* e, int32_t a) { return Add(Add(Distance(e, a), 11) / 12, ModeExtra(e->Mode)); }

// A bound trip's return costs what its way out cost; otherwise short trips
// (up to 120) cost a level per 12, longer ones a level per 4 beyond 117.
inline int32_t TripTime(const scr::Expedition* e, int32_t a) {
  const bool bound = e->TripNode != 0 && a == e->TripNode;
  if (bound && e->TripPrice > 0) return e->TripPrice;
  const int32_t d = DistanceB(e, a);
  const int32_t base = d <= 120 || bound ? Add(d, 11) / 12 : Sub(d, 117) / 4 + 10;
  return Add(base, ModeExtra(e->Mode));
}

// Seconds for a distance: 60 per unit over the mode's divisor, rounded up.
inline int32_t SecondsFor(int32_t distance, int32_t mode) {
  const int32_t divisor = SpeedDivisor(mode);
  return Sub(Add(divisor, Mul(distance, 60)), 1) / divisor;
}

inline int32_t TravelTime(const scr::Expedition* e, int32_t a) { return SecondsFor(Distance(e, a), e->Mode); }
inline int32_t TravelTimeB(const scr::Expedition* e, int32_t a) { return SecondsFor(DistanceB(e, a), e->Mode); }

// The number of entries at a location; 4 and anything outside 1..10 have none.
inline int32_t LocationGroup(int32_t a) {
  switch (a) {
    case 1:
    case 7:
    case 9: return 6;
    case 2:
    case 5: return 7;
    case 3: return 9;
    case 6:
    case 10: return 8;
    case 8: return 10;
    default: return 0;
  }
}

// ---- tasks ----

// The bit a finished task of a kind leaves: 1, 2, 4, 8 for kinds 1, 3, 4, 5;
// any other kind that runs leaves 8.
inline int32_t TaskBitOf(int32_t k) {
  switch (k) {
    case 1: return 1;
    case 3: return 2;
    case 4: return 4;
    default: return 8;
  }
}

inline bool IsTaskKind(int32_t k) { return k == 1 || k == 3 || k == 4 || k == 5; }

// Kind 2 counts as always finished; kinds outside the table never.
inline bool HasTaskBit(const scr::Expedition* e, int32_t k) {
  if (k == 2) return true;
  return IsTaskKind(k) && (e->TaskBits & TaskBitOf(k)) != 0;
}

// Steps left at which a task's bit is earned, and its whole length.
inline int32_t TaskLimitA(int32_t k) {
  switch (k) {
    case 1: return 6;
    case 3: return 10;
    case 4: return 9;
    case 5: return 13;
    default: return 0;
  }
}

inline int32_t TaskLimitBase(int32_t k) {
  switch (k) {
    case 1: return 12;
    case 3: return 20;
    case 4: return 18;
    case 5: return 26;
    default: return 0;
  }
}

inline int32_t TaskLimitB(int32_t k) { return TaskLimitBase(k) + 3; }

// ---- masks ----

// Bit n - 1 of a mask; numbers that name no bit are never set.
inline bool HasBit(int32_t mask, int32_t n) { return n >= 1 && n <= 32 && (static_cast<uint32_t>(mask) >> (n - 1) & 1u) != 0; }
inline int32_t WithBit(int32_t mask, int32_t n) {
  return n >= 1 && n <= 32 ? static_cast<int32_t>(static_cast<uint32_t>(mask) | 1u << (n - 1)) : mask;
}

// The home location is always open; others by their bit, or (all but 2) by
// the finished task of the same number.
inline bool IsLocationUnlocked(const scr::Expedition* e, int32_t n) {
  return n == e->HomeLocation || HasBit(e->UnlockedMask, n) || (n != 2 && HasTaskBit(e, n));
}

}  // namespace orv::model::expedition
