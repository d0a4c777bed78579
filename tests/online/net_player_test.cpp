// The networked player on its own: the messages of the game server decoded
// field by field with signed 32-bit division, each message applied whole or
// not at all, the offline report replaced rather than changed, the handlers
// registered under the protocol's ids, and the request's bytes.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "brennik/bkscript/api.hpp"
#include "brennik/net_wire.hpp"
#include "director/director_fixture.hpp"
#include "support/engine_host.hpp"
#include "support/raised.hpp"

namespace orv::test {
namespace {

namespace api = brennik::bkscript::api;
namespace net = brennik::net;
using Bytes = std::vector<uint8_t>;

// The only id in this file that the client sends under: the registration test expects it on the
// server handler, and the request test on both sends.
constexpr uint32_t kRequestId = 0x6E123E38u;
constexpr const char* kNoException = "no exception";

// Field n of a snapshot at index n (index 0 unused); 5, 18 and 23 are flags.
using SnapshotFields = std::array<int64_t, 33>;

// Builds a payload of one UInt64 and then 31 fields in number order, 28 of them Int32 and three
// Bool. The writer calls must follow that order, because a field is known by its place alone. The
// stamp goes through a cast, so a test can pass -1 to set all of its 64 bits.
Bytes SnapshotPayload(const SnapshotFields& f) {
  net::PayloadWriter w;
  w.UInt64(static_cast<uint64_t>(f[1]));
  for (int n = 2; n <= 32; ++n) {
    if (n == 5 || n == 18 || n == 23) w.Bool(f[n] != 0);
    else w.Int32(static_cast<int32_t>(f[n]));
  }
  return w.bytes();
}

// n Int32 fields valued first, first + 1, ...; `stampAt` (from 1) is a UInt64.
Bytes Counting(int n, int32_t first, int stampAt = 0, uint64_t stamp = 0) {
  net::PayloadWriter w;
  for (int i = 1; i <= n; ++i) {
    // The stamp uses up its place in the count, so a value still tells its field number.
    // Counting(11, 201, 10, s) writes 201 to 209, then s, then 211, and 210 never appears.
    if (i == stampAt) w.UInt64(stamp);
    else w.Int32(first + i - 1);
  }
  return w.bytes();
}

class NetPlayerTest : public DirectorTest {
 protected:
  // The instance is made first and the constructor body then run on it by hand, so a test starts
  // from the values that the first test below lists.
  scr::NetPlayer* NewPlayer() {
    auto* p = static_cast<scr::NetPlayer*>(vm.NewInstance(rt::TypeTable[ty::NetPlayer]));
    bodies::NetPlayer_ctor(vm, p);
    return p;
  }
  // Makes a new reader over the payload. The tests call this again for each message, even when the
  // bytes are the same, so a handler starts at the first field.
  bk::ObjectHeader* Reader(const Bytes& payload) {
    bk::ObjectHeader* r = vm.NewInstance(rt::TypeTable[ty::NetMessageReader]);
    api::StartNetMessageReader(r, payload);
    return r;
  }
  int32_t At(bk::ArrayObject* a, int32_t i) { return rt::ArrayLoadInt(vm, a, i); }
};

TEST_F(NetPlayerTest, ANewPlayerWaitsWithTheValuesOfNoMessage) {
  scr::NetPlayer* p = NewPlayer();
  EXPECT_EQ(p->DateCode, 10201);
  EXPECT_EQ(p->LocationJobTimer, -1);
  EXPECT_EQ(p->ServerSlot, 1);
  EXPECT_EQ(p->CurrentSlot, 1);
  EXPECT_EQ(p->SlotCount, 1);
  EXPECT_EQ(p->SnapshotCounter, 0);
  // The lengths follow two ways of indexing. LocationValues, SiteLevels and CalendarValues have
  // one element more than the messages fill, since theirs start at 1; BuildQueue and the report's
  // Deltas start at 0 and have exactly as many as arrive.
  EXPECT_EQ(rt::ArrayLength(vm, p->LocationValues), 11);
  EXPECT_EQ(rt::ArrayLength(vm, p->BuildQueue), 3);
  EXPECT_EQ(rt::ArrayLength(vm, p->SiteLevels), 5);
  EXPECT_EQ(rt::ArrayLength(vm, p->CalendarValues), 11);
  // An assertion that ends the test, because the next line reads through the pointer.
  ASSERT_NE(p->OfflineReport, nullptr);
  EXPECT_EQ(rt::ArrayLength(vm, p->OfflineReport->Deltas), 10);
}

// One word carries several small numbers, which come back out by remainder and division. For 5 *
// 1024 + 7 = 5127, 5127 % 1024 is 7 and 5127 / 1024 is 5. For -1 the same steps give -1 and 0,
// where a mask and a shift would give 1023 and -1.
TEST_F(NetPlayerTest, ASnapshotFieldUnpacksIntoItsPartsWithSignedDivision) {
  using F = int32_t scr::NetPlayer::*;
  struct Case {
    const char* why;
    int field;
    int64_t value;
    // The members to look at after the snapshot, with their values. Parts that are not listed go
    // unchecked, so a case that is about one part not spilling into others has to list those
    // others as 0.
    std::vector<std::pair<F, int32_t>> expect;
  };
  using P = scr::NetPlayer;
  // Two results are one more than the number packed. In field 15 the part above 4194304 is the
  // workers beyond the first, so 0 means one worker and 2 means three. In field 31, 5 * 65536 + 2
  // * 8192 + 300 = 344364 splits into tile 300, packed level 2 shown as 3, and work 5; -1 leaves
  // the remainder -1 and quotients of 0, hence level 1.
  const std::vector<Case> cases = {
      {"a negative word keeps the sign in its remainder, the quotient truncates to 0", 2, -1,
       {{&P::MainStock, -1}, {&P::Kind17Word, 0}}},
      {"stock and kind 17", 2, 5 * 1024 + 7, {{&P::MainStock, 7}, {&P::Kind17Word, 5}}},
      {"base level and kind 14", 3, 9 * 8 + 3, {{&P::BaseLevel, 3}, {&P::Kind14Word, 9}}},
      {"level-up work and the demolition", 4, 3 * 64 + 5, {{&P::LevelUpWork, 5}, {&P::DemolitionWord, 3}}},
      {"the paused flag", 5, 1, {{&P::Paused, 1}}},
      {"the result as it stands", 6, -2, {{&P::ActionResult, -2}}},
      {"home tile and base tile", 7, 4 * 8192 + 100, {{&P::HomeTile, 100}, {&P::BaseTile, 4}}},
      {"home work and kind 18", 8, 6 * 8 + 2, {{&P::HomeWork, 2}, {&P::Kind18Word, 6}}},
      {"site seed and task", 9, 3 * 131072 + 77, {{&P::SiteSeed, 77}, {&P::TaskWord, 3}}},
      {"worker 0's site and kind 15", 14, 11 * 8 + 5, {{&P::Worker0Site, 5}, {&P::Kind15Word, 11}}},
      {"no workers' word: one worker", 15, 0,
       {{&P::WorkerCount, 1}, {&P::Worker0SiteWork, 0}, {&P::Worker1Job, 0}, {&P::Worker2Job, 0}}},
      {"the top part alone: three workers, the others 0", 15, 4194304 * 2,
       {{&P::WorkerCount, 3},
        {&P::Worker0SiteWork, 0},
        {&P::Worker1Job, 0},
        {&P::Worker1Work, 0},
        {&P::Worker2Job, 0},
        {&P::Worker2Work, 0}}},
      {"each of the six workers' parts", 15, 3 + 16 * 7 + 512 * 9 + 8192 * 13 + 262144 * 5 + 4194304,
       {{&P::Worker0SiteWork, 3},
        {&P::Worker1Job, 7},
        {&P::Worker1Work, 9},
        {&P::Worker2Job, 13},
        {&P::Worker2Work, 5},
        {&P::WorkerCount, 2}}},
      {"kind-6 tile", 16, 4321, {{&P::Kind6Tile, 4321}}},
      {"kind-6 work", 17, 6, {{&P::Kind6Work, 6}}},
      {"kind-6 paused", 18, 1, {{&P::Kind6Paused, 1}}},
      {"kind-6 stock", 19, 250, {{&P::Kind6Stock, 250}}},
      {"kind-6 step and the base core", 20, 41 * 2 + 1, {{&P::Kind6Step, 1}, {&P::BaseCoreWord, 41}}},
      {"kind-7 tile and the fleet", 21, 3 * 8192 + 55, {{&P::Kind7Tile, 55}, {&P::FleetWord, 3}}},
      {"kind-7 work", 22, 4, {{&P::Kind7Work, 4}}},
      {"kind-7 paused", 23, 1, {{&P::Kind7Paused, 1}}},
      {"kind-7 stock", 24, 120, {{&P::Kind7Stock, 120}}},
      {"kind-7 step and kind 13", 25, 17 * 4 + 3, {{&P::Kind7Step, 3}, {&P::Kind13Word, 17}}},
      {"kind-8 tile and kind 16", 26, 8192 + 66, {{&P::Kind8Tile, 66}, {&P::Kind16Word, 1}}},
      {"each of the seven parts of field 27", 27, 9 + 16 + 32 * 45 + 2048 * 2 + 8192 * 3 + 32768 * 2 + 131072 * 20,
       {{&P::Kind8Work, 9},
        {&P::Kind14And15Turn, 1},
        {&P::UpkeepMinutes, 45},
        {&P::UpkeepPayments, 2},
        {&P::AutomationPhase, 3},
        {&P::StorageTier, 2},
        {&P::MapTierWord, 20}}},
      {"a negative main-facility word: tile -1, level 1, no work", 31, -1,
       {{&P::MainFacilityTile, -1}, {&P::MainFacilityLevel, 1}, {&P::MainFacilityLevelUpWork, 0}}},
      {"main facility tile, level and work", 31, 5 * 65536 + 2 * 8192 + 300,
       {{&P::MainFacilityTile, 300}, {&P::MainFacilityLevel, 3}, {&P::MainFacilityLevelUpWork, 5}}},
      {"the main facility's word as it stands", 32, 123456, {{&P::MainFacilityWord, 123456}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // A new player for each case, so that a value left by an earlier one cannot satisfy a check
    // and the counter below is exactly 1.
    scr::NetPlayer* p = NewPlayer();
    // The braces zero the other fields; without them the words around the tested one would be
    // indeterminate.
    SnapshotFields f{};
    f[c.field] = c.value;
    // An exception ends the test here and its text appears in the failure, rather than a row of
    // wrong fields.
    ASSERT_EQ(Raised(vm, [&] { bodies::NetPlayer_OnStateSnapshot(vm, p, Reader(SnapshotPayload(f))); }), kNoException);
    for (const auto& [field, value] : c.expect) EXPECT_EQ(p->*field, value);
    EXPECT_EQ(p->SnapshotCounter, 1);
  }
}

// Covers what the table above leaves out: the fields that go into arrays, and the stamp, which is
// kept as a signed 64-bit number with the same bits.
TEST_F(NetPlayerTest, ASnapshotFillsItsArraysAndItsStampBitForBit) {
  scr::NetPlayer* p = NewPlayer();
  SnapshotFields f{};
  f[1] = -1;  // the largest UInt64
  // Fields 10 to 13 become 110 to 113 and land in elements 1 to 4, which is why element i is
  // expected to be 109 + i.
  for (int n = 10; n <= 13; ++n) f[n] = 100 + n;
  // Large enough to show that the queue words are stored undivided: field 28 is 49180 and must
  // arrive as 49180, not as 6 and 28.
  for (int n = 28; n <= 30; ++n) f[n] = 8192 * 6 + n;
  bodies::NetPlayer_OnStateSnapshot(vm, p, Reader(SnapshotPayload(f)));
  EXPECT_EQ(p->StateStamp, -1);
  EXPECT_EQ(At(p->SiteLevels, 0), 0) << "element 0 is never written";
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(At(p->SiteLevels, i), 109 + i);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(At(p->BuildQueue, i), 8192 * 6 + 28 + i);
  // The same snapshot with the same stamp still counts, so the counter tells of arrivals and not
  // of changes.
  bodies::NetPlayer_OnStateSnapshot(vm, p, Reader(SnapshotPayload(f)));
  EXPECT_EQ(p->SnapshotCounter, 2) << "one count per snapshot";
}

// Each field a value of its own, so a swapped pair shows.
TEST_F(NetPlayerTest, TheOtherMessagesKeepEachFieldInItsPlace) {
  scr::NetPlayer* p = NewPlayer();
  // The stamp has its top bit set and a low part of 5, so a path through a signed 32-bit number or
  // a double would lose some of it.
  bodies::NetPlayer_OnExpeditionState(vm, p, Reader(Counting(11, 201, 10, 0x8000000000000005ull)));
  EXPECT_EQ(p->ActivityWord, 201);
  EXPECT_EQ(p->UnlockedLocations, 202);
  EXPECT_EQ(p->DoneMask, 203);
  EXPECT_EQ(p->OneTimeUnlock, 204);
  EXPECT_EQ(p->ExpeditionStage, 205);
  EXPECT_EQ(p->HomeStage, 206);
  EXPECT_EQ(p->LocationJobTimer, 207);
  EXPECT_EQ(p->LocationStatesWord, 208);
  EXPECT_EQ(p->BoundTarget, 209);
  EXPECT_EQ(p->AckStamp, static_cast<int64_t>(0x8000000000000005ull));
  // 211 rather than 210, since the stamp took the tenth place.
  EXPECT_EQ(p->BoundTargetTime, 211);

  bodies::NetPlayer_OnSlotState(vm, p, Reader(Counting(14, 301)));
  EXPECT_EQ(p->CurrentSlot, 301);
  EXPECT_EQ(p->SlotCount, 302);
  EXPECT_EQ(p->ExpeditionMode, 303);
  EXPECT_EQ(p->Cargo, 304);
  EXPECT_EQ(At(p->LocationValues, 0), 0);
  // Fields 5 to 14, valued 305 to 314, fill elements 1 to 10.
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(At(p->LocationValues, i), 304 + i);

  bodies::NetPlayer_OnCalendarState(vm, p, Reader(Counting(12, 401)));
  EXPECT_EQ(p->DateCode, 401);
  EXPECT_EQ(p->DayCountdown, 402);
  EXPECT_EQ(At(p->CalendarValues, 0), 0);
  // Only two single fields come before the array here, so element 1 holds the third field, 403.
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(At(p->CalendarValues, i), 402 + i);

  bodies::NetPlayer_OnOfflineReportUpdate(vm, p, Reader(Counting(18, 501)));
  scr::OfflineReport* r = p->OfflineReport;
  EXPECT_EQ(r->SecondsAway, 501);
  EXPECT_EQ(r->Kind17LevelDelta, 502);
  EXPECT_EQ(r->Kind18CountDelta, 503);
  EXPECT_EQ(r->UpkeepState, 504);
  EXPECT_EQ(r->IdleKindsMask, 505);
  EXPECT_EQ(r->BaseLevelDelta, 506);
  EXPECT_EQ(r->MainFacilityLevelDelta, 507);
  EXPECT_EQ(r->OptionFinished, 508);
  // This array starts at 0, unlike the two above: fields 9 to 18, valued 509 to 518, fill elements
  // 0 to 9.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(At(r->Deltas, i), 509 + i);
  EXPECT_EQ(p->SnapshotCounter, 0) << "only a snapshot counts";
}

// Code that still holds the earlier report must go on seeing its old numbers, so the handler has
// to build a new object with its own array instead of writing into the current one.
TEST_F(NetPlayerTest, ASecondReportReplacesTheFirstAndLeavesItAsItWas) {
  scr::NetPlayer* p = NewPlayer();
  bodies::NetPlayer_OnOfflineReportUpdate(vm, p, Reader(Counting(18, 10)));
  scr::OfflineReport* first = p->OfflineReport;
  bodies::NetPlayer_OnOfflineReportUpdate(vm, p, Reader(Counting(18, 900)));
  EXPECT_NE(p->OfflineReport, first);
  EXPECT_EQ(p->OfflineReport->SecondsAway, 900);
  EXPECT_EQ(first->SecondsAway, 10);
  // The last of the 18 fields, 10 + 17 = 27. It shows that the array inside the first report was
  // not shared with the second.
  EXPECT_EQ(At(first->Deltas, 9), 27);
}

// A message that ends early raises from the reader before anything is kept.
TEST_F(NetPlayerTest, AShortMessageChangesNothing) {
  using Handler = void (*)(bk::BkVm&, scr::NetPlayer*, bk::ObjectHeader*);
  struct Case {
    const char* why;
    Handler handler;
    Bytes whole;
  };
  const std::vector<Case> cases = {
      {"snapshot", &bodies::NetPlayer_OnStateSnapshot, SnapshotPayload([] {
         // Every field is 3, which differs from what a new player holds in the members checked
         // below, so a field stored too early would show.
         SnapshotFields f{};
         f.fill(3);
         return f;
       }())},
      {"expedition state", &bodies::NetPlayer_OnExpeditionState, Counting(11, 7, 10, 7)},
      {"slot state", &bodies::NetPlayer_OnSlotState, Counting(14, 7)},
      {"calendar state", &bodies::NetPlayer_OnCalendarState, Counting(12, 7)},
      {"offline report", &bodies::NetPlayer_OnOfflineReportUpdate, Counting(18, 7)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    scr::NetPlayer* p = NewPlayer();
    scr::OfflineReport* report = p->OfflineReport;
    // Only the last byte is missing, the hardest cut: all fields but the last can still be read,
    // so a handler that stored each one as it read it would leave changes behind.
    Bytes cut(c.whole.begin(), c.whole.end() - 1);
    // rfind with position 0 finds the text only at the very start, so 0 means that the exception
    // begins with the malformed-message text, whatever follows it.
    EXPECT_EQ(Raised(vm, [&] { c.handler(vm, p, Reader(cut)); }).rfind(api::kMalformedMessage, 0), 0u);
    // An untouched player supplies the starting stock, so the test does not depend on what number
    // the constructor chooses.
    scr::NetPlayer* fresh = NewPlayer();
    EXPECT_EQ(p->SnapshotCounter, 0);
    EXPECT_EQ(p->MainStock, fresh->MainStock);
    EXPECT_EQ(p->StateStamp, 0);
    EXPECT_EQ(p->ActivityWord, 0);
    EXPECT_EQ(p->CurrentSlot, 1);
    EXPECT_EQ(p->DateCode, 10201);
    EXPECT_EQ(At(p->LocationValues, 1), 0);
    EXPECT_EQ(At(p->CalendarValues, 1), 0);
    // The same pointer as before: a report that could not be read in full must not take the place
    // of the old one.
    EXPECT_EQ(p->OfflineReport, report);
    EXPECT_EQ(Raised(vm, [&] { c.handler(vm, p, nullptr); }),
              "System.NullReferenceException: Object reference not set to an instance of an object.");
  }
}

TEST_F(NetPlayerTest, TheHandlersAreRegisteredAfterTheBaseUnderTheProtocolsIds) {
  scr::NetPlayer* p = NewPlayer();
  // Made before the registration, since the test reads the engine calls back from its log.
  RecordedCalls calls;
  bodies::NetPlayer_RegisterRpcHandlers(vm, p, p);
  std::vector<std::string> order;
  std::vector<uint32_t> ids;
  for (const api::EngineCall& c : calls.log.calls()) {
    if (c.function == "NetworkBehaviour_RegisterRpcHandlers") order.push_back("base");
    if (c.function == "NetworkIdentity_RegisterServerRpcHandler") {
      order.push_back("server");
      ids.push_back(c.args[1].As<uint32_t>());
      EXPECT_EQ(c.args[4].As<uint8_t>(), 1) << "the flag is true";
    }
    if (c.function == "NetworkIdentity_RegisterClientRpcHandler") {
      order.push_back("client");
      ids.push_back(c.args[1].As<uint32_t>());
    }
  }
  // The base class registers first, then one handler for what the client sends and five for what
  // it receives. The comparison is exact, so an extra, missing or moved registration fails.
  EXPECT_EQ(order, (std::vector<std::string>{"base", "server", "client", "client", "client", "client", "client"}));
  // After the request come the calendar, expedition, snapshot, slot and offline report ids, in the
  // order of registration. An id that differs from the server's would leave its message without a
  // handler.
  EXPECT_EQ(ids, (std::vector<uint32_t>{kRequestId, 0x7666A0B6u, 0x0479B88Au, 0x900D4DE7u, 0xE0D18374u, 0xC945E546u}));
  EXPECT_EQ(Raised(vm, [&] { bodies::NetPlayer_RegisterRpcHandlers(vm, p, nullptr); }),
            "System.NullReferenceException: Object reference not set to an instance of an object.");
}

// What the request's writer writes, and what its local invoke does, for a
// send with the player's slot and one with a slot of its own.
TEST_F(NetPlayerTest, ARequestCarriesItsStampCodeArgumentAndSlot) {
  scr::NetPlayer* p = NewPlayer();
  // Not the 1 a new player starts with, so the slot in the first request can only have come from
  // this member.
  p->ServerSlot = 3;
  RecordedCalls calls;
  // This call names no slot and takes the player's, 3; the next one passes 2 and must not be given
  // the player's instead.
  bodies::NetPlayer_SendCommand(vm, p, 0, 0, 0);
  bodies::NetPlayer_SendActionRequest(vm, p, static_cast<int64_t>(0xF000000000000001ull), 21, 812, 2);
  const std::vector<api::EngineCall> sends = calls.log.CallsOf("NetworkManager_SendServerRpc");
  // Ends the test on any other count, because the loop below pairs each send with the expected
  // bytes at the same index.
  ASSERT_EQ(sends.size(), 2u);
  const std::vector<Bytes> expected = {
      [] {
        net::PayloadWriter w;
        w.UInt64(0);
        w.Int32(0);
        w.Int32(0);
        w.Int32(3);
        return w.bytes();
      }(),
      [] {
        net::PayloadWriter w;
        w.UInt64(0xF000000000000001ull);
        w.Int32(21);
        w.Int32(812);
        w.Int32(2);
        return w.bytes();
      }(),
  };
  for (size_t i = 0; i < sends.size(); ++i) {
    const api::EngineCall& c = sends[i];
    EXPECT_EQ(c.args[0].As<bk::Value>().AsObject(), p) << "the player sends";
    EXPECT_EQ(c.args[1].As<uint32_t>(), kRequestId);
    EXPECT_EQ(c.args[2].As<uint8_t>(), 1) << "reliable";
    // The recorded send holds the writing as a delegate, so the test runs it on a writer of its
    // own to get the bytes.
    bk::ObjectHeader* writer = vm.NewInstance(rt::TypeTable[ty::NetMessageWriter]);
    api::NetMessageWriter_ctor(vm, api::Self{writer});
    bk::Value arg = bk::Value::Object(writer);
    vm.InvokeDelegate(c.args[4].As<bk::Value>().AsObject(), &arg, 1);
    EXPECT_EQ(api::NetMessageBytes(writer), expected[i]);
    // Invoked locally, the request names the slot as if it had arrived.
    p->ServerSlot = 9;
    // The slot was fixed when the request was sent: although the player's is now 9, the first
    // delegate puts back 3 and the second sets 2.
    vm.InvokeDelegate(c.args[3].As<bk::Value>().AsObject(), nullptr, 0);
    EXPECT_EQ(p->ServerSlot, i == 0 ? 3 : 2);
    // Puts the starting slot back, so the second round begins from the same state as the first.
    p->ServerSlot = 3;
  }
  // The delegate is called with one argument that is null, which is not the same as calling it
  // with none.
  bk::Value none = bk::Value::Null();
  EXPECT_EQ(Raised(vm, [&] { vm.InvokeDelegate(sends[0].args[4].As<bk::Value>().AsObject(), &none, 1); }),
            "System.NullReferenceException: Object reference not set to an instance of an object.");
}

}  // namespace
}  // namespace orv::test
