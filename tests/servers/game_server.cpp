// The test game server: the server side of the wire (brennik/net_wire.hpp)
// and of the game's messages, over an authoritative GameState of the game's
// own model, so that everything it sends is what the model can hold.
//
//   orv_test_game_server --tokens FILE --assembly FILE
//
// It listens on the loopback address at a port the system chooses and writes
// that port as its first line on standard output. FILE holds one line
// "ACCOUNT_ID TOKEN" per token the test sign-in service issued; it is read
// again at each join, and a join is accepted only with a token issued for
// its account. The accepted client gets its id and the spawn of its player
// object (the player blueprint), then it polls and acts with action requests.
//
// Each request is answered by the four state messages: the expedition, the
// slot and the calendar states, then the state snapshot, whose result and
// whose expedition state's acknowledged stamp answer the request. A request
// with a stamp the server answered before is answered with the remembered
// result and is not applied again. Only the owner of the player object may
// act on it; a request on another object is dropped. Applied through the
// model's operations: 1 level-up, 2 pause, 3 resume, 4 the home at the tile
// of the argument, 21 the kind-6 producer queued at that tile; a refusal of
// the model answers -1, and every other code -2 (refused by the server).
//
// Control lines on standard input, one word each:
//   drop     close every connection at once, without a close frame
//   silent   read requests but answer none (joins still answered)
//   speak    answer again
//   refuse   refuse every join from now on
//   accept   accept joins again (with an issued token)
//   requests write the line "requests N": the requests read so far, answered or not
//   quit     end the program
// Each control line is acknowledged by the line "ok WORD" on standard output
// once it has taken effect, so a test knows when it holds.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "assembly/layouts.hpp"
#include "brennik/bkscript/vm.hpp"
#include "brennik/net_wire.hpp"
#include "brennik/network.hpp"
#include "runtime/arrays.hpp"
#include "runtime/tables.hpp"

namespace {

namespace bk = brennik::bkscript;
namespace net = brennik::net;
namespace bodies = orv::bodies;
namespace scr = orv::scr;
namespace rt = orv::rt;
namespace ty = orv::ty;
namespace lit = orv::lit;

// The game's messages (their ids and field orders are the game's protocol).
constexpr uint32_t kActionRequest = 0x6E123E38u;
constexpr uint32_t kCalendarState = 0x7666A0B6u;
constexpr uint32_t kExpeditionState = 0x0479B88Au;
constexpr uint32_t kStateSnapshot = 0x900D4DE7u;
constexpr uint32_t kSlotState = 0xE0D18374u;

constexpr int32_t kAccepted = 1;
constexpr int32_t kRefusedByModel = -1;
constexpr int32_t kRefusedByServer = -2;

std::string TextOf(const bk::StringObject* s) {
  std::string out;
  for (int32_t i = 0; s != nullptr && i < s->length; ++i) out += static_cast<char>(s->units[i]);
  return out;
}

// Whether the sign-in service issued this token for this account.
bool Issued(const std::string& file, int64_t account, const std::string& token) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    int64_t a = 0;
    std::string t;
    if (words >> a >> t && a == account && t == token) return true;
  }
  return false;
}

// One account's game: its state and the answers given by stamp.
struct Game {
  scr::GameState* state = nullptr;
  uint64_t stamp = 1;  // the stamp of the current state; 0 would mean none to the client
  uint64_t ackStamp = 0;
  int32_t lastResult = 0;
  std::map<uint64_t, int32_t> answers;
};

struct Connection {
  std::unique_ptr<brennik::Transport> transport;
  uint64_t clientId = 0;
  int64_t account = 0;
  uint64_t playerObject = 0;  // 0 until joined
};

class Server {
 public:
  Server(bk::BkVm& vm, std::string tokens) : vm_(vm), tokens_(std::move(tokens)) {}

  void Run(brennik::LoopbackListener& listener) {
    std::thread control([this] { ReadControl(); });
    control.detach();  // it ends with the program
    while (!quit_) {
      if (auto t = listener.Accept(5)) connections_.push_back({std::move(t)});
      TakeControls();
      for (Connection& c : connections_) Serve(c);
      std::erase_if(connections_, [](const Connection& c) { return c.transport == nullptr; });
    }
  }

 private:
  void ReadControl() {
    std::string line;
    while (std::getline(std::cin, line)) {
      std::lock_guard<std::mutex> lock(controlMutex_);
      controls_.push_back(line);
    }
    std::lock_guard<std::mutex> lock(controlMutex_);
    controls_.push_back("quit");
  }

  void TakeControls() {
    std::vector<std::string> lines;
    {
      std::lock_guard<std::mutex> lock(controlMutex_);
      lines.swap(controls_);
    }
    for (const std::string& word : lines) {
      if (word == "drop") {
        for (Connection& c : connections_) c.transport.reset();
      } else if (word == "silent") {
        silent_ = true;
      } else if (word == "speak") {
        silent_ = false;
      } else if (word == "refuse") {
        refuseJoins_ = true;
      } else if (word == "accept") {
        refuseJoins_ = false;
      } else if (word == "requests") {
        std::printf("requests %llu\n", static_cast<unsigned long long>(requests_));
      } else if (word == "quit") {
        quit_ = true;
      } else {
        std::printf("unknown %s\n", word.c_str());
        std::fflush(stdout);
        continue;
      }
      std::printf("ok %s\n", word.c_str());
      std::fflush(stdout);
    }
  }

  void Serve(Connection& c) {
    std::vector<uint8_t> bytes;
    while (c.transport != nullptr && c.transport->Receive(&bytes)) {
      std::string error;
      std::optional<net::Frame> frame = net::DecodeFrame(bytes, &error);
      if (!frame) {
        std::fprintf(stderr, "game server: malformed frame dropped: %s\n", error.c_str());
        continue;
      }
      if (auto* join = std::get_if<net::Join>(&*frame)) {
        Join(c, *join);
      } else if (auto* rpc = std::get_if<net::Rpc>(&*frame)) {
        Request(c, *rpc);
      } else if (std::holds_alternative<net::Close>(*frame)) {
        c.transport.reset();
      } else {
        std::fprintf(stderr, "game server: %s is not sent to a server; dropped\n", net::Describe(*frame).c_str());
      }
    }
    if (c.transport != nullptr && c.transport->Ended()) c.transport.reset();
  }

  void Join(Connection& c, const net::Join& join) {
    if (c.playerObject != 0) return;
    if (refuseJoins_ || !Issued(tokens_, join.accountId, join.token)) {
      std::fprintf(stderr, "game server: join of account %lld refused\n", static_cast<long long>(join.accountId));
      c.transport->Send(net::EncodeFrame(net::JoinRefused{}));
      c.transport.reset();
      return;
    }
    c.clientId = nextClient_++;
    c.account = join.accountId;
    c.playerObject = nextObject_++;
    GameOf(c.account);
    c.transport->Send(net::EncodeFrame(net::JoinAccepted{c.clientId}));
    c.transport->Send(
        net::EncodeFrame(net::Spawn{c.playerObject, c.clientId, TextOf(rt::Literal(lit::PlayerBlueprintName))}));
  }

  Game& GameOf(int64_t account) {
    Game& g = games_[account];
    if (g.state == nullptr) {
      g.state = static_cast<scr::GameState*>(vm_.NewInstance(rt::TypeTable[ty::GameState]));
      bodies::GameState_ctor(vm_, g.state);
    }
    return g;
  }

  void Request(Connection& c, const net::Rpc& rpc) {
    if (c.playerObject == 0 || rpc.objectId != c.playerObject) {
      std::fprintf(stderr, "game server: a request on an object this client does not own; dropped\n");
      return;
    }
    if (rpc.messageId != kActionRequest) {
      std::fprintf(stderr, "game server: message 0x%08X has no handler; dropped\n", rpc.messageId);
      return;
    }
    net::PayloadReader r(rpc.payload);
    uint64_t stamp = 0;
    int32_t code = 0, argument = 0, slot = 0;
    if (!r.UInt64(&stamp) || !r.Int32(&code) || !r.Int32(&argument) || !r.Int32(&slot)) {
      std::fprintf(stderr, "game server: a request shorter than its fields; dropped\n");
      return;
    }
    ++requests_;
    Game& g = GameOf(c.account);
    if (code != 0) {
      auto known = g.answers.find(stamp);
      int32_t result = known != g.answers.end() ? known->second : Apply(g, code, argument);
      if (known == g.answers.end()) {
        g.answers[stamp] = result;
        if (result == kAccepted) ++g.stamp;
      }
      g.ackStamp = stamp;
      g.lastResult = result;
    }
    if (!silent_) SendState(c, g);
  }

  int32_t Apply(Game& g, int32_t code, int32_t argument) {
    scr::GameState* s = g.state;
    switch (code) {
      case 1: return bodies::GameState_StartLevelUp(vm_, s) != 0 ? kAccepted : kRefusedByModel;
      case 2:
      case 3: {
        int32_t paused = code == 2 ? 1 : 0;
        if (s->MainPaused == paused) return kRefusedByModel;
        s->MainPaused = paused;
        return kAccepted;
      }
      case 4: return bodies::HomeBase_Place(vm_, s->Home, s, argument) != 0 ? kAccepted : kRefusedByModel;
      case 21:
        return bodies::PlacedItemList_Enqueue(vm_, s->BuildQueue, s, 6, argument) != 0 ? kAccepted : kRefusedByModel;
      default: return kRefusedByServer;
    }
  }

  // Words are packed in wrapping 32-bit arithmetic, as the client unpacks them.
  static int32_t Word(std::initializer_list<std::pair<int32_t, uint32_t>> parts) {
    uint32_t v = 0;
    for (auto [value, scale] : parts) v += static_cast<uint32_t>(value) * scale;
    return static_cast<int32_t>(v);
  }
  int32_t At(bk::ArrayObject* a, int32_t i) { return rt::ArrayLoadInt(vm_, a, i); }

  void Send(Connection& c, uint32_t message, const net::PayloadWriter& w) {
    c.transport->Send(net::EncodeFrame(net::Rpc{c.playerObject, message, w.bytes()}));
  }

  void SendState(Connection& c, Game& g) {
    scr::GameState* s = g.state;
    scr::Expedition* trip = s->Expedition;
    scr::WorldMap* map = s->WorldMap;
    net::PayloadWriter e;
    e.Int32(bodies::Expedition_PackActivity(vm_, trip));
    e.Int32(trip->UnlockedMask);
    e.Int32(trip->DoneMask);
    e.Int32(s->OneTimeUnlock);
    e.Int32(0);  // the expedition stage: the model keeps none apart from the trip
    e.Int32(s->HomeStage);
    e.Int32(trip->LocationJobTimer);
    e.Int32(bodies::Expedition_PackLocationStates(vm_, trip));
    e.Int32(0);  // the bound target: none while the traveller is home
    e.UInt64(g.ackStamp);
    e.Int32(0);  // the bound target's time
    Send(c, kExpeditionState, e);

    net::PayloadWriter slot;
    slot.Int32(trip->ServerSlot);
    slot.Int32(trip->SlotCount);
    slot.Int32(trip->Mode);
    slot.Int32(trip->Cargo);
    for (int32_t i = 1; i <= 10; ++i) slot.Int32(At(trip->LocationValues, i));
    Send(c, kSlotState, slot);

    net::PayloadWriter calendar;
    calendar.Int32(s->DateCode);
    calendar.Int32(s->DayCountdown);
    for (int32_t i = 1; i <= 10; ++i) calendar.Int32(At(s->CalendarValues, i));
    Send(c, kCalendarState, calendar);

    scr::Kind6Producer* k6 = s->Kind6Producer;
    scr::Kind7Producer* k7 = s->Kind7Producer;
    scr::MainFacility* main = s->MainFacility;
    net::PayloadWriter w;
    w.UInt64(g.stamp);
    w.Int32(Word({{s->MainStock, 1}, {bodies::LargeBuilding_Pack(vm_, s->Kind17Building), 1024}}));
    w.Int32(Word({{s->BaseLevel, 1}, {bodies::LargeBuilding_Pack(vm_, s->Kind14Building), 8}}));
    w.Int32(Word({{s->LevelUpWorkLeft, 1}, {bodies::GameState_PackDemolition(vm_, s), 64}}));
    w.Bool(s->MainPaused != 0);
    w.Int32(g.lastResult);
    w.Int32(Word({{s->Home->Tile, 1}, {s->BaseTile, 8192}}));
    w.Int32(Word({{s->Home->BuildWorkLeft, 1}, {bodies::LargeBuilding_Pack(vm_, s->Kind18Building), 8}}));
    w.Int32(Word({{map->Seed, 1}, {bodies::Expedition_PackTask(vm_, trip), 131072}}));
    for (int32_t i = 1; i <= 4; ++i) w.Int32(At(map->SiteLevels, i));
    w.Int32(Word({{map->Worker0Site, 1}, {bodies::LargeBuilding_Pack(vm_, s->Kind15Building), 8}}));
    w.Int32(Word({{map->Worker0SiteWorkLeft, 1},
                  {s->Worker1Job, 16},
                  {map->Worker1SiteWorkLeft, 512},
                  {s->Worker2Job, 8192},
                  {map->Worker2SiteWorkLeft, 262144},
                  {s->WorkerCount - 1, 4194304}}));
    w.Int32(k6->Tile);
    w.Int32(k6->BuildWorkLeft);
    w.Bool(k6->Paused != 0);
    w.Int32(k6->Stock);
    w.Int32(Word({{k6->StepCounter % 2, 1}, {bodies::BaseCore_Pack(vm_, s->BaseCore), 2}}));
    w.Int32(Word({{k7->Tile, 1}, {bodies::Fleet_Pack(vm_, s->Fleet), 8192}}));
    w.Int32(k7->BuildWorkLeft);
    w.Bool(k7->Paused != 0);
    w.Int32(k7->Stock);
    w.Int32(Word({{k7->StepCounter % 4, 1}, {bodies::Kind13Producer_Pack(vm_, s->Kind13Producer), 4}}));
    w.Int32(Word({{s->Kind8Facility->Tile, 1}, {bodies::LargeBuilding_Pack(vm_, s->Kind16Building), 8192}}));
    w.Int32(Word({{s->Kind8Facility->BuildWorkLeft, 1},
                  {s->Kind15First, 16},
                  {s->UpkeepMinute, 32},
                  {s->UpkeepPayments, 2048},
                  {s->Automation->Phase, 8192},
                  {s->StorageTier, 32768},
                  {bodies::BaseCore_MapTierWord(vm_, s->BaseCore), 131072}}));
    for (int32_t i = 0; i < 3; ++i) w.Int32(At(s->BuildQueue->Entries, i));
    w.Int32(Word({{main->Tile, 1}, {main->Level - 1, 8192}, {main->LevelUpWorkLeft, 65536}}));
    w.Int32(bodies::MainFacility_Pack(vm_, main));
    Send(c, kStateSnapshot, w);
  }

  bk::BkVm& vm_;
  std::string tokens_;
  std::vector<Connection> connections_;
  std::map<int64_t, Game> games_;
  uint64_t nextClient_ = 1;
  uint64_t nextObject_ = 1000;
  bool silent_ = false;
  bool refuseJoins_ = false;
  bool quit_ = false;
  uint64_t requests_ = 0;
  std::mutex controlMutex_;
  std::vector<std::string> controls_;
};

}  // namespace

int main(int argc, char** argv) {
  std::string tokens, assembly;
  for (int i = 1; i + 1 < argc; ++i) {
    std::string a = argv[i];
    if (a == "--tokens") tokens = argv[++i];
    else if (a == "--assembly") assembly = argv[++i];
  }
  if (tokens.empty() || assembly.empty()) {
    std::fprintf(stderr, "usage: orv_test_game_server --tokens FILE --assembly FILE\n");
    return 2;
  }
  bk::BkVm vm;
  std::string error;
  if (!vm.LoadAssembly(assembly, &error)) {
    std::fprintf(stderr, "game server: %s\n", error.c_str());
    return 2;
  }
  vm.RunRegistrars();
  if (vm.nativeInstalled == 0) {
    std::fprintf(stderr, "game server: the assembly is not the one the bodies were made from\n");
    return 2;
  }
  std::unique_ptr<brennik::LoopbackListener> listener = brennik::ListenOnLoopback();
  if (listener == nullptr) {
    std::fprintf(stderr, "game server: no loopback port\n");
    return 3;
  }
  std::printf("%u\n", static_cast<unsigned>(listener->port()));
  std::fflush(stdout);
  Server(vm, tokens).Run(*listener);
  return 0;
}
