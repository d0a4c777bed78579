// The self-tests of the self-test switch: the trip chart and waiting-time
// rules and the level-up, income, pause and expedition sequence on game
// states of their own, run once during start-up; then, one step a frame, a
// scripted run of button presses and camera moves on the live director.
// Each group of checks writes one pass or fail line to the log and nothing
// else; a failed check changes nothing but that line, and every time step,
// state change and camera call of its group is still made.
//
// The rules and camera operations are called through their method records:
// what is checked is the member the VM dispatches to, whichever body answers.
#include <cmath>
#include <initializer_list>

#include "brennik/bkscript/api_scene.hpp"
#include "director/director.hpp"
#include "runtime/calls.hpp"

namespace orv::bodies {

using namespace orv::director;
namespace api = brennik::bkscript::api;

namespace {

// The trip chart: every ordered pair of different nodes.
constexpr int32_t kChartNodes = 50;
constexpr int32_t kFarDistance = 120;  // above it a pair counts as far
constexpr int32_t kNearPairs = 398;
constexpr int32_t kFarPairs = 2052;
// The longest trip the distance rules give (node 1 to node 50).
constexpr int32_t kLongestTrip = 124;
constexpr int32_t kTransportMode = 3;
constexpr int32_t kTransportExtra = 6;  // a transport trip takes this much longer
constexpr int32_t kRoundTripCap = 500;
constexpr int32_t kRaisedRoundTripCap = 1000;  // from storage tier 1
constexpr int32_t kLongestTravel = 2047;

// The UI test's steps: a press, then its check three frames later.
constexpr int32_t kPressClose = 2;
constexpr int32_t kCheckMap = 5;
constexpr int32_t kCheckRegion = 8;
constexpr int32_t kCheckOverview = 11;
constexpr int32_t kCheckRotated = 14;
constexpr int32_t kLastStep = 17;
constexpr float kResetSize = 300.0f / 7.0f;

bk::Value Obj(const void* o) { return bk::Value::Object(o); }
bk::Value I32(int32_t v) { return bk::Value::Int32(v); }
bk::Value F32(float v) { return bk::Value::Float32(v); }

bk::Value Call(bk::BkVm& vm, int32_t method, std::initializer_list<bk::Value> args) {
  bk::Value packed[4];
  int32_t n = 0;
  for (const bk::Value& a : args) packed[n++] = a;
  return rt::CallThroughRecord(vm, method, packed, n);
}
int32_t CallInt(bk::BkVm& vm, int32_t method, std::initializer_list<bk::Value> args) {
  return bk::ValueToInt32(Call(vm, method, args));
}
bool CallFlag(bk::BkVm& vm, int32_t method, std::initializer_list<bk::Value> args) {
  return CallInt(vm, method, args) != 0;
}

void Log(bk::BkVm& vm, bk::StringObject* line) {
  bk::Value arg = Obj(line);
  rt::CallExternal(vm, ext::BaseLib_LogLine, &arg, 1);
}
void LogResult(bk::BkVm& vm, bool passed, int32_t passText, int32_t failText) {
  Log(vm, Text(passed ? passText : failText));
}

bk::StringObject* TextOf(bk::BkVm& vm, int32_t external, bk::Value v) {
  return static_cast<bk::StringObject*>(bk::ValueToObject(rt::CallExternal(vm, external, &v, 1)));
}

// A game state as a new game has it, apart from the player's.
scr::GameState* FreshState(bk::BkVm& vm) {
  scr::GameState* state = NewObject<scr::GameState>(vm);
  GameState_ctor(vm, state);
  return state;
}

int32_t Wait(bk::BkVm& vm, scr::GameState* g) {
  const int32_t kind6 = CallInt(vm, meth::GameState_NextWorkerKind6Cost, {Obj(g)});
  const int32_t kind7 = CallInt(vm, meth::GameState_NextWorkerKind7Cost, {Obj(g)});
  return CallInt(vm, meth::GameState_WaitTicksFor, {Obj(g), I32(kind6), I32(kind7)});
}

void Advance(bk::BkVm& vm, scr::GameState* g, int32_t seconds) {
  Call(vm, meth::GameState_AdvanceTime, {Obj(g), I32(seconds)});
}
bool StartLevelUp(bk::BkVm& vm, scr::GameState* g) { return CallFlag(vm, meth::GameState_StartLevelUp, {Obj(g)}); }

// The level-up sequence: the time steps are made whatever a check gives.
bool LevelUpSequence(bk::BkVm& vm) {
  scr::GameState* g = FreshState(vm);
  bool ok = StartLevelUp(vm, g) && g->MainStock == 20;
  ok = !StartLevelUp(vm, g) && ok;
  Advance(vm, g, 7);
  ok = ok && g->MainStock == 20 && g->LevelUpWorkLeft == 1;
  Advance(vm, g, 4);
  ok = ok && g->BaseLevel == 2 && g->LevelUpWorkLeft == 0 && g->MainStock == 32;
  ok = !StartLevelUp(vm, g) && ok;
  g->MainPaused = 1;
  Advance(vm, g, 100);
  ok = ok && g->MainStock == 32;
  g->MainPaused = 0;
  Advance(vm, g, 2592000);
  ok = ok && g->MainStock == 500;
  for (int32_t i = 0; i < 3; ++i) {
    ok = StartLevelUp(vm, g) && ok;
    Advance(vm, g, 1000);
  }
  ok = ok && g->BaseLevel == 5;
  ok = !StartLevelUp(vm, g) && ok;
  return ok;
}

// The traveller departs, arrives at the home location and travels on to
// location 10; a second expedition takes over that journey from its packed
// activity and sees it arrive.
bool ExpeditionSequence(bk::BkVm& vm) {
  scr::GameState* g2 = FreshState(vm);
  g2->DateCode = 10803;
  Checked(vm, g2->Home)->Tile = 1447;
  rt::ArrayStoreInt(vm, Checked(vm, g2->WorldMap)->SiteLevels, 4, 100);
  scr::Expedition* e = Checked(vm, g2->Expedition);
  const bool a1 = CallFlag(vm, meth::Expedition_ApplyAction, {Obj(e), Obj(g2), I32(131)});
  Advance(vm, g2, 500);
  const bool a2 = CallFlag(vm, meth::Expedition_ApplyAction, {Obj(e), Obj(g2), I32(150)});

  scr::Expedition* e3 = NewObject<scr::Expedition>(vm);
  Call(vm, meth::Expedition_Init, {Obj(e3)});
  Call(vm, meth::Expedition_UnpackTask, {Obj(e3), I32(633)});
  Call(vm, meth::Expedition_Advance, {Obj(e3), Obj(g2), I32(500)});
  const bool a3 = CallFlag(vm, meth::Expedition_HasTaskBit, {Obj(e3), I32(1)}) &&
                  CallFlag(vm, meth::Expedition_HasTaskBit, {Obj(e3), I32(3)});

  const int32_t word = e->Activity + 16 * e->Target + 256 * e->Pick + 4096 * e->ActivityTimer +
                       (e->Returning != 0 ? (1 << 23) : 0);
  const int32_t phase = CallInt(vm, meth::GameState_DatePhase, {Obj(g2)});
  Call(vm, meth::Expedition_UnpackActivity, {Obj(e3), I32(word), I32(e->UnlockedMask), I32(phase)});
  Call(vm, meth::Expedition_Advance, {Obj(e3), Obj(g2), I32(5000)});
  const bool a4 = e3->Activity == 4 && CallFlag(vm, meth::Expedition_IsLocationUnlocked, {Obj(e3), I32(10)}) &&
                  e3->Target == 10;
  return a1 && a2 && a3 && a4;
}

void Press(bk::BkVm& vm, scr::UiButton* button) { api::UiButton_Press(vm, ButtonHandle(vm, button)); }

void LogStep(bk::BkVm& vm, scr::GameDirector* self) {
  bk::StringObject* screen = TextOf(vm, ext::BaseLib_Int32ToText, I32(self->ScreenMode));
  bk::StringObject* yaw = TextOf(vm, ext::BaseLib_FloatToText, F32(self->CameraYaw));
  Log(vm, rt::ConcatStrings4(vm, Text(lit::SelfTestStepLeadText), screen, Text(lit::SelfTestStepYawText), yaw));
}

bool YawWithin(const scr::GameDirector* self, float low, float high) {
  return self->CameraYaw > low && self->CameraYaw < high;
}

// An orbit drag begun by hand, as the secondary button begins one.
void BeginDragByHand(scr::GameDirector* self, float x) {
  self->PrimaryHeld = 0;
  self->OrbitPressed = 1;
  self->OrbitDragging = 0;
  self->OrbitStartX = x;
  self->OrbitStartYaw = self->CameraYaw;
}

void OrbitDrag(bk::BkVm& vm, scr::GameDirector* self, float x, bool held) {
  Call(vm, meth::GameDirector_OrbitDrag, {Obj(self), F32(x), I32(held ? 1 : 0)});
}

void OrbitChecks(bk::BkVm& vm, scr::GameDirector* self) {
  BeginDragByHand(self, 100.0f);
  OrbitDrag(vm, self, 200.0f, true);
  if (!YawWithin(self, 119.9f, 120.1f)) self->UiSelfTestPassed = 0;
  OrbitDrag(vm, self, 0.0f, false);
  if (!YawWithin(self, 59.9f, 60.1f) || self->OrbitPressed) self->UiSelfTestPassed = 0;
  // Released below the drag threshold: a click, which turns the map.
  BeginDragByHand(self, 100.0f);
  OrbitDrag(vm, self, 101.0f, false);
  if (!YawWithin(self, 149.9f, 150.1f)) self->UiSelfTestPassed = 0;
}

void Zoom(bk::BkVm& vm, scr::GameDirector* self, float scroll, float pinch) {
  Call(vm, meth::GameDirector_Zoom, {Obj(self), F32(scroll), F32(pinch)});
}

// All eight zoom calls are made; the first failed comparison decides.
void ZoomChecks(bk::BkVm& vm, scr::GameDirector* self) {
  bool ok = std::fabs(30.0f / self->CameraSize - 0.7f) < 0.001f;
  for (int32_t i = 0; i < 5; ++i) Zoom(vm, self, 1.0f, 1.0f);
  ok = ok && std::fabs(self->CameraSize - 30.0f) < 0.05f;
  Zoom(vm, self, 0.0f, 2.0f);
  ok = ok && std::fabs(self->CameraSize - 15.0f) < 0.05f;
  Zoom(vm, self, -100.0f, 1.0f);
  ok = ok && self->CameraSize == 48.0f;
  Zoom(vm, self, 100.0f, 1.0f);
  ok = ok && self->CameraSize == 9.0f;
  LogResult(vm, ok, lit::SelfTestZoomPassText, lit::SelfTestZoomFailText);
}

}  // namespace

void GameDirector_RunRuleSelfTest(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_RunRuleSelfTest);
  scr::GameState* g = FreshState(vm);
  scr::Expedition* e = Checked(vm, g->Expedition);

  int32_t near = 0;
  int32_t far = 0;
  int32_t longest = 0;
  bool ok = true;
  const int32_t cap = g->StorageTier >= 1 ? kRaisedRoundTripCap : kRoundTripCap;
  for (int32_t a = 1; a <= kChartNodes; ++a) {
    for (int32_t b = 1; b <= kChartNodes; ++b) {
      if (a == b) continue;
      e->ChartNode = a;
      const int32_t d = CallInt(vm, meth::Expedition_DistanceB, {Obj(e), I32(b)});
      e->Mode = 0;
      const int32_t t = CallInt(vm, meth::Expedition_TripTime, {Obj(e), I32(b)});
      if (d > kFarDistance)
        ++far;
      else
        ++near;
      if (t > longest) longest = t;
      e->Mode = kTransportMode;
      const int32_t transport = CallInt(vm, meth::Expedition_TripTime, {Obj(e), I32(b)});
      const int32_t travel = CallInt(vm, meth::Expedition_TravelTimeB, {Obj(e), I32(b)});
      if (t <= 0 || transport != t + kTransportExtra || 2 * transport > cap || travel > kLongestTravel) ok = false;
    }
  }
  LogResult(vm, ok && near == kNearPairs && far == kFarPairs && longest == kLongestTrip, lit::SelfTestChartPassText,
            lit::SelfTestChartFailText);

  const int32_t w1 = Wait(vm, g);
  g->WorkerCount = 2;
  const int32_t w2 = Wait(vm, g);
  const int32_t w3 = CallInt(vm, meth::GameState_WaitTicksFor, {Obj(g), I32(80), I32(20)});
  Checked(vm, g->MainFacility)->OptionBits = 3;  // options 1 and 2 researched
  const int32_t w4 = Wait(vm, g);
  LogResult(vm, w1 == 126 && w2 == 630 && w3 == 200 && w4 == 421, lit::SelfTestWaitPassText, lit::SelfTestWaitFailText);
}

void GameDirector_RunSimulationSelfTest(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_RunSimulationSelfTest);
  GameDirector_RunRuleSelfTest(vm, self);
  LogResult(vm, LevelUpSequence(vm), lit::SelfTestLevelUpPassText, lit::SelfTestLevelUpFailText);
  LogResult(vm, ExpeditionSequence(vm), lit::SelfTestExpeditionPassText, lit::SelfTestExpeditionFailText);
  self->SelfTestStep = 1;
}

// A press is acted on by the next frame's button polling; each check comes
// three frames after the press before it.
void GameDirector_StepUiSelfTest(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_StepUiSelfTest);
  switch (self->SelfTestStep) {
    case kPressClose:
      Press(vm, self->CloseButton);
      break;
    case kCheckMap:
      LogStep(vm, self);
      self->UiSelfTestPassed = self->ScreenMode == kScreenMap;
      Press(vm, self->RegionButton);
      break;
    case kCheckRegion:
      LogStep(vm, self);
      if (self->ScreenMode != kScreenRegion || !self->RegionViewOn) self->UiSelfTestPassed = 0;
      Press(vm, self->OverviewButton);
      break;
    case kCheckOverview:
      LogStep(vm, self);
      if (self->ScreenMode != kScreenOverview) self->UiSelfTestPassed = 0;
      Press(vm, self->RotateButton);
      break;
    case kCheckRotated:
      LogStep(vm, self);
      if (self->CameraYaw != 90.0f) self->UiSelfTestPassed = 0;
      OrbitChecks(vm, self);
      ZoomChecks(vm, self);
      Press(vm, self->ResetCameraButton);
      break;
    case kLastStep:
      LogStep(vm, self);
      LogResult(vm, self->UiSelfTestPassed && self->CameraYaw == 0.0f && self->CameraSize == kResetSize,
                lit::SelfTestUiPassText, lit::SelfTestUiFailText);
      self->SelfTestStep = 0;
      return;
    default:
      break;
  }
  self->SelfTestStep += 1;
}

}  // namespace orv::bodies
