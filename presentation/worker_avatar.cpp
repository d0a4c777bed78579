// The flying worker avatars: one mirrors each worker of the game state. An
// avatar lifts off from its rest spot when its worker takes a job, flies an
// arc to the job's tile, circles there while the work counts down and flies
// home when the job ends. It only moves scene objects that already exist,
// found by name on every use, and never writes into the game state.
#include <cmath>
#include <string>

#include "assembly/bodies.hpp"
#include "assembly/ids.hpp"
#include "assembly/layouts.hpp"
#include "brennik/bkscript/api_scene.hpp"
#include "brennik/bkscript/api_services.hpp"
#include "runtime/arrays.hpp"
#include "runtime/checks.hpp"
#include "runtime/frame.hpp"
#include "runtime/math.hpp"
#include "runtime/strings.hpp"
#include "runtime/tables.hpp"

namespace orv::bodies {

namespace bk = brennik::bkscript;
namespace api = brennik::bkscript::api;
using brennik::Vec3;

namespace {

// Kinds that have no tile of their own: no marker, no job object, no parts.
bool IsUnplaced(int32_t job) { return job == 9 || job == 11 || job == 12 || job == 19; }
// Job 0 means idle and fails the test, so callers can pass the stored job without checking it
// first.
bool HasJobObject(int32_t job) { return job > 0 && job <= 18 && !IsUnplaced(job); }

template <typename T>
T* Checked(bk::BkVm& vm, T* p) {
  return rt::CheckNotNull(vm, p);
}

bk::StringObject* NumberText(bk::BkVm& vm, int32_t n) {
  std::u16string text;
  rt::AppendInt32Text(text, n);
  return rt::FinishInterpolation(vm, text);
}

// A name that finds nothing raises the null reference exception here, so callers use the result
// unchecked.
bk::Value Find(bk::BkVm& vm, const scr::WorkerAvatar* self, bk::StringObject* name) {
  bk::Value object = api::Scene_Find(vm, self->Scene, bk::Value::Object(name));
  if (object.tag == bk::kTagNull) rt::ThrowNullReference(vm);
  return object;
}
bk::Value Transform(bk::BkVm& vm, const bk::Value& object) {
  bk::Value transform = api::GameObject_get_Transform(vm, object);
  if (transform.tag == bk::kTagNull) rt::ThrowNullReference(vm);
  return transform;
}

// The avatar's own objects carry its prefix; the shared ones a number.
bk::Value Own(bk::BkVm& vm, const scr::WorkerAvatar* self, int32_t text) {
  return Find(vm, self, rt::ConcatStrings2(vm, self->NamePrefix, rt::Literal(text)));
}
bk::Value OwnNumbered(bk::BkVm& vm, const scr::WorkerAvatar* self, int32_t text, int32_t n) {
  return Find(vm, self, rt::ConcatStrings3(vm, self->NamePrefix, rt::Literal(text), NumberText(vm, n)));
}
bk::Value Shared(bk::BkVm& vm, const scr::WorkerAvatar* self, int32_t text, int32_t n) {
  return Find(vm, self, rt::ConcatStrings2(vm, rt::Literal(text), NumberText(vm, n)));
}

void Show(bk::BkVm& vm, const bk::Value& object, bool on) { api::GameObject_set_Active(vm, object, on); }
void Place(bk::BkVm& vm, const bk::Value& object, Vec3 at) { api::Transform_set_Position(vm, Transform(vm, object), at); }
void Turn(bk::BkVm& vm, const bk::Value& object, Vec3 forward) {
  api::Transform_set_Rotation(vm, Transform(vm, object), rt::QuatLookRotation(forward, Vec3{0.0f, 1.0f, 0.0f}));
}

Vec3 Add(Vec3 a, Vec3 b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }

Vec3 TileWorld(bk::BkVm& vm, int32_t tile) { return TileGrid_TileToWorld(vm, tile); }

// What one worker is doing: job 0 is idle, and length counts the same work units as the pending
// work it is compared with.
struct JobOfWorker {
  int32_t job = 0;
  bool demolishing = false;
  int32_t tile = 0;
  int32_t length = 0;
};

// The job, its tile and its length of work as the avatar shows them.
JobOfWorker JobOf(bk::BkVm& vm, const scr::WorkerAvatar* self, scr::GameState* state, int32_t previewTile) {
  JobOfWorker j;
  // Avatar 0 serves the main worker, for whom a running demolition outranks the next job; the kind
  // being demolished then stands in as the job.
  if (self->Index == 0) {
    j.demolishing = state->DemolitionWorkLeft > 0;
    j.job = j.demolishing ? state->DemolitionKind : GameState_NextMainWorkerJob(vm, state);
  } else {
    j.job = self->Index == 1 ? state->Worker1Job : state->Worker2Job;
  }
  scr::MainFacility* main = Checked(vm, state->MainFacility);
  const bool boost = main->Boost != 0;
  switch (j.job) {
    case 0: j.tile = previewTile; j.length = 0; break;
    case 1: j.tile = Checked(vm, state->Home)->Tile; j.length = 6; break;
    case 2: case 3: case 4: case 5:
      // The tile array is read at the job number less one: job 2 reads entry 1 with length 5, job
      // 5 reads entry 4 with length 8.
      j.tile = rt::ArrayLoadInt(vm, Checked(vm, state->WorldMap)->Tiles, j.job - 1);
      j.length = j.job + 3;
      break;
    case 6: j.tile = Checked(vm, state->Kind6Producer)->Tile; j.length = 8; break;
    case 7: j.tile = Checked(vm, state->Kind7Producer)->Tile; j.length = 10; break;
    case 8: j.tile = Checked(vm, state->Kind8Facility)->Tile; j.length = 12; break;
    case 9: j.tile = 0; j.length = GameState_LevelUpWork(vm, state); break;
    case 10: j.tile = main->Tile; j.length = 12; break;
    case 11: j.tile = main->Tile; j.length = MainFacility_LevelUpWork(vm, main); break;
    // Unplaced kinds are left out of the general boost cut below, so jobs 12 and 19 apply their
    // own here.
    case 12: j.tile = GameState_HomeAnchorTile(vm, state); j.length = boost ? 8 : 10; break;
    case 13: j.tile = Checked(vm, state->Kind13Producer)->Tile; j.length = 10; break;
    case 19: j.tile = GameState_HomeAnchorTile(vm, state); j.length = boost ? 18 : 20; break;
    default: {
      scr::LargeBuilding* building = Checked(vm, GameState_LargeBuildingOfKind(vm, state, j.job));
      j.tile = building->Tile;
      j.length = LargeBuilding_BuildWork(vm, building);
      break;
    }
  }
  // Demolition takes 8 units whatever the kind or boost, and only its tile comes from the switch.
  // Otherwise boost takes 2 units off a placed job: job 7 drops from 10 to 8.
  if (j.demolishing) {
    j.length = 8;
  } else if (j.job != 0 && !IsUnplaced(j.job) && boost) {
    j.length -= 2;
  }
  return j;
}

// Eases a share from 0 to 1 with no speed at either end: 0.25 gives about 0.16, and 0.5 stays 0.5.
float Smoothstep(float t) { return t * t * (3.0f - 2.0f * t); }

}  // namespace

// Every other field starts at zero; Init gives the scene, the index and the
// name prefix.
void WorkerAvatar_ctor(bk::BkVm& vm, scr::WorkerAvatar* self) {
  rt::Frame frame(vm, meth::WorkerAvatar_ctor);
  rt::StoreReference(self, self->NamePrefix, rt::Literal(lit::EmptyText));
  self->TravelHeight = 6.85f;
}

Vec3 WorkerAvatar_get_Target(bk::BkVm& vm, scr::WorkerAvatar* self) {
  rt::Frame frame(vm, meth::WorkerAvatar_get_Target);
  return self->Target;
}

// A target written here steers the flight and the circling until the next job change in
// SyncWithState replaces it.
void WorkerAvatar_set_Target(bk::BkVm& vm, scr::WorkerAvatar* self, Vec3 value) {
  rt::Frame frame(vm, meth::WorkerAvatar_set_Target);
  self->Target = value;
}

// Must run before the first sync, because every scene lookup uses the scene and the avatar's own
// object names are built from the prefix.
void WorkerAvatar_Init(bk::BkVm& vm, scr::WorkerAvatar* self, bk::Value scene, int32_t index) {
  rt::Frame frame(vm, meth::WorkerAvatar_Init);
  self->Scene = scene;
  self->Index = index;
  const int32_t prefix = index == 1 ? lit::AvatarPrefix1Text : index == 2 ? lit::AvatarPrefix2Text : lit::EmptyText;
  rt::StoreReference(self, self->NamePrefix, rt::Literal(prefix));
}

// Compares the state with the job, tile and demolition flag remembered from the last sync, and
// restarts the flight only when one of them changed. Repeated calls with an unchanged state
// therefore just refresh positions and carry the animation on.
void WorkerAvatar_SyncWithState(bk::BkVm& vm, scr::WorkerAvatar* self, scr::GameState* state, int32_t previewKind,
                                int32_t previewTile) {
  rt::Frame frame(vm, meth::WorkerAvatar_SyncWithState);
  Checked(vm, state);
  self->Active = self->Index < state->WorkerCount;
  const float index = static_cast<float>(self->Index);
  // Each index flies 0.85 higher than the one before, so the avatars keep separate levels: index 2
  // travels at 8.55, or at 9.85 on map tier 2.
  self->TravelHeight = Checked(vm, state->BaseCore)->MapTier == 2 ? 0.85f * index + 8.15f : 0.85f * index + 6.85f;
  if (!self->Active) return;

  // The two extra workers rest on either side of this facility. The spots are worked out on every
  // sync, so they follow the tile if it changes.
  const Vec3 station = TileWorld(vm, Checked(vm, state->Kind8Facility)->Tile);
  self->StationPoint = Add(station, Vec3{0.0f, 1.87f, 0.0f});
  if (self->Index == 0) {
    self->RestSpot = Vec3{static_cast<float>(GameState_HomeAnchorX(vm, state)), 1.35f,
                          static_cast<float>(GameState_HomeAnchorY(vm, state)) + 3.02f};
  } else {
    self->RestSpot = Vec3{self->Index == 1 ? station.x - 0.9f : station.x + 0.9f, station.y + 1.68f, station.z + 0.38f};
  }
  api::Transform_set_Scale(vm, Transform(vm, Own(vm, self, lit::AvatarBodyText)), Vec3{0.4f, 0.4f, 0.4f});

  const JobOfWorker j = JobOf(vm, self, state, previewTile);
  const int32_t workLeft = GameState_PendingWorkOfJob(vm, state, j.job);

  // The own marker: the facility being placed while idle, else the job's.
  const int32_t m = j.job == 0 ? previewKind : (j.demolishing || IsUnplaced(j.job)) ? 0 : j.job;
  // MarkerKind is the only record of which marker this avatar put up, so the old one must be
  // hidden before the field is overwritten.
  if (self->MarkerKind > 0 && self->MarkerKind != m) Show(vm, Shared(vm, self, lit::JobMarkerText, self->MarkerKind), false);
  self->MarkerKind = m;
  if (m > 0) {
    bk::Value marker = Shared(vm, self, lit::JobMarkerText, m);
    Place(vm, marker, Add(TileWorld(vm, j.tile), Vec3{0.0f, 0.025f, 0.0f}));
    // ShowWorkProgress hides the marker once all six parts stand; without this test the next sync
    // would bring it back. The job comparison matters because PartsShown still belongs to the
    // previous job until the change below is handled.
    Show(vm, marker, !(j.job != 0 && j.job == self->Job && self->PartsShown >= 6));
  }

  // Avatar 0 also looks after the markers of queued and previewed kinds. It skips those in use by
  // itself or the other workers, which would otherwise be hidden or moved here. A queued kind's
  // own tile wins over the preview tile.
  if (self->Index == 0) {
    scr::PlacedItemList* queue = Checked(vm, state->BuildQueue);
    for (int32_t v = 1; v <= 18; ++v) {
      if (IsUnplaced(v) || v == self->MarkerKind || v == state->Worker1Job || v == state->Worker2Job) continue;
      const int32_t i = PlacedItemList_IndexOfKind(vm, queue, v);
      bk::Value marker = Shared(vm, self, lit::JobMarkerText, v);
      Show(vm, marker, i >= 0 || v == previewKind);
      if (i >= 0) {
        const int32_t entry = rt::ArrayLoadInt(vm, queue->Entries, i);
        Place(vm, marker, TileWorld(vm, PlacedItemList_TileOf(vm, queue, entry)));
      } else if (v == previewKind) {
        Place(vm, marker, TileWorld(vm, previewTile));
      }
    }
  }

  const double now = api::Time_get_RealtimeSinceStart(vm);
  // A different tile counts only while there is a job: when idle the tile is just the preview's,
  // and moving it must not start a flight home.
  if (j.job != self->Job || j.demolishing != (self->Demolishing != 0) || (j.job > 0 && j.tile != self->Tile)) {
    if (HasJobObject(self->Job)) Show(vm, Shared(vm, self, lit::JobObjectText, self->Job), false);
    WorkerAvatar_SetWorkEffectShown(vm, self, false);
    if (j.job == 0) {
      // The way home begins wherever the avatar is now. A nonzero start time is what marks a
      // return flight as running.
      self->FlightStart = self->Position;
      self->ReturnStartedAt = now;
    } else {
      WorkerAvatar_SetStationMarkersShown(vm, self, false);
      // Job still holds the previous job here. An avatar already in the air, returning or
      // switching jobs, goes on from its position; one at rest starts from the rest spot.
      self->FlightStart = self->ReturnStartedAt > 0 || self->Job > 0 ? self->Position : self->RestSpot;
      // Only x and z are compared, so an avatar caught in its final descent also counts as
      // starting from rest and climbs again from its present height.
      self->FromRest = self->Active && self->Job == 0 && self->FlightStart.x == self->RestSpot.x &&
                       self->FlightStart.z == self->RestSpot.z;
      self->ReturnStartedAt = 0;
      // Job 9 has no tile, so its avatar works at a fixed point.
      self->Target = j.job == 9 ? Vec3{3.0f, 0.0f, -3.0f} : TileWorld(vm, j.tile);
      Show(vm, Own(vm, self, lit::AvatarBodyText), true);
      if (HasJobObject(j.job)) Place(vm, Shared(vm, self, lit::JobObjectText, j.job), self->Target);
      // No part count is ever -1, so the first progress call is sure to draw. The -1 for work seen
      // likewise makes the check below stamp the start time, as long as the pending work is not
      // itself -1.
      self->PartsShown = -1;
      self->WorkLeftSeen = -1;
    }
    self->Tile = j.tile;
    self->Job = j.job;
    self->Demolishing = j.demolishing;
    self->WorkLength = j.length;
  }
  // Repeated on every sync while idle, so a resting avatar moves along with its rest spot.
  if (self->Job == 0 && self->ReturnStartedAt == 0) WorkerAvatar_PlaceAtRest(vm, self);
  // Animate glides on from this moment towards the next work unit, so the stamp may change only
  // when the count does.
  if (self->Job > 0 && workLeft != self->WorkLeftSeen) {
    self->WorkChangedAt = now;
    self->WorkLeftSeen = workLeft;
  }
  WorkerAvatar_Animate(vm, self);
}

// Works from the fields stored by the last sync, not from the game state, so it can run between
// syncs. Returns true when the avatar switches between flying out and circling, or lands at home,
// and false otherwise.
int32_t WorkerAvatar_Animate(bk::BkVm& vm, scr::WorkerAvatar* self) {
  rt::Frame frame(vm, meth::WorkerAvatar_Animate);
  if (self->StationMarkersShown) {
    const float t = static_cast<float>(api::Time_get_RealtimeSinceStart(vm));
    // The two station markers swing up to 1.38 either way along z, in step with each other, one on
    // each side of the station.
    const float s = 1.38f * std::sin(1.6f * t);
    Place(vm, Find(vm, self, rt::Literal(lit::StationMarkerAText)), Add(self->StationPoint, Vec3{-2.34f, 0.31f, s}));
    Place(vm, Find(vm, self, rt::Literal(lit::StationMarkerBText)), Add(self->StationPoint, Vec3{2.34f, 0.31f, s}));
  }
  if (self->Job == 0 && self->ReturnStartedAt == 0) return false;
  const double now = api::Time_get_RealtimeSinceStart(vm);
  const float h = self->TravelHeight;

  if (self->Job > 0) {
    const float length = static_cast<float>(self->WorkLength);
    // Seconds since the last work change, held at 1 so that the avatar waits for a late count
    // instead of running ahead. With length 12, 10 left and half a second gone, v is 2 + 0.5 =
    // 2.5.
    const float e = static_cast<float>(std::min(1.0, now - self->WorkChangedAt));
    const float v = (length - static_cast<float>(self->WorkLeftSeen)) + e;
    // The first quarter of the work is spent flying out. For length 12 that is 3 units, so v = 2.5
    // is still in flight, at a share of about 0.83.
    const float u = 0.25f * length;
    const bool out = u > v;
    const bool flipped = out != (self->OutFlight != 0);
    self->OutFlight = out;
    if (out) {
      // Progress 0 of a demolition is the whole building, which has to stand while the worker is
      // still on its way.
      if (self->Demolishing) WorkerAvatar_ShowWorkProgress(vm, self, 0.0);
      // This is exactly where the circle below begins, on the left for index 1 and on the right
      // for the others, so the change to circling shows no jump.
      const Vec3 dest = Add(self->Target, Vec3{self->Index == 1 ? -2.3f : 2.3f, h - 0.5f, 0.0f});
      // A job of no length has no out-flight share: the flight is over.
      const float q = u != 0.0f ? v / u : 1.0f;
      if (self->FromRest) {
        // From rest, the first 34 percent is a straight climb to travel height; the arc then
        // starts at the point where the climb ended.
        if (q < 0.34f) {
          WorkerAvatar_FlyVertical(vm, self, q / 0.34f, self->FlightStart.y);
        } else {
          WorkerAvatar_FlyArc(vm, self, Vec3{self->RestSpot.x, h, self->RestSpot.z}, dest, (q - 0.34f) / 0.66f);
        }
      } else {
        WorkerAvatar_FlyArc(vm, self, self->FlightStart, dest, q);
      }
    } else {
      // Units worked since arrival. With length 12 and 6 left on a fresh count, d is 3 of 9 units,
      // so p is a third.
      const float d = v - u;
      // Nor a circling share: the work is done.
      const float share = length - u;
      const float p = share != 0.0f ? d / share : 1.0f;
      WorkerAvatar_ShowWorkProgress(vm, self, p);
      WorkerAvatar_SetWorkEffectShown(vm, self, true);
      // The whole job is one turn around the target. Index 1 starts half a turn on, to match its
      // arrival point.
      float a = 6.283185f * p;
      if (self->Index == 1) a += 3.141593f;
      const float ox = 2.3f * std::cos(a);
      const float oz = 2.3f * std::sin(a);
      const float y = (h - 0.5f) + 0.14f * std::sin(4.7f * d);
      self->Position = Add(self->Target, Vec3{ox, y, oz});
      bk::Value body = Own(vm, self, lit::AvatarBodyText);
      Place(vm, body, self->Position);
      // Facing against the offset keeps the avatar turned towards the centre of its circle.
      Turn(vm, body, Vec3{-ox, 0.0f, -oz});
      const float b = 0.18f * std::sin(23.0f * d);
      bk::Value beam = Own(vm, self, lit::AvatarBeamText);
      // The beam keeps to the body's x and z, and its height scale follows the body as it bobs,
      // while b makes its width flicker.
      Place(vm, beam, Add(self->Target, Vec3{ox, 0.61f, oz}));
      api::Transform_set_Scale(vm, Transform(vm, beam), Vec3{0.89f + b, y - 1.57f, 0.89f + b});
      // The effect runs on work units instead of clock time, so it stops when the count stalls.
      WorkerAvatar_AnimateWorkEffect(vm, self, d);
    }
    return flipped;
  }

  // The way home takes 1.25 seconds of real time, however long the job was.
  const float f = static_cast<float>((now - self->ReturnStartedAt) / 1.25);
  if (f >= 1.0f) {
    self->ReturnStartedAt = 0;
    WorkerAvatar_PlaceAtRest(vm, self);
    return true;
  }
  // An avatar whose worker is gone takes one arc straight to the rest spot; PlaceAtRest then hides
  // it on landing.
  if (!self->Active) {
    WorkerAvatar_FlyArc(vm, self, self->FlightStart, self->RestSpot, f);
    return false;
  }
  if (f < 0.66f) {
    WorkerAvatar_FlyArc(vm, self, self->FlightStart, Vec3{self->RestSpot.x, h, self->RestSpot.z}, f / 0.66f);
  } else {
    // The climb played backwards: the share falls from 1 at f = 0.66 through 0.5 at f = 0.83 to 0
    // on landing.
    WorkerAvatar_FlyVertical(vm, self, (1.0f - f) / 0.34f, self->RestSpot.y);
  }
  return false;
}

// Returns 0 for idle or inactive, 1 for flying out and 2 for working. A flight home also gives 0;
// IsReturning tells it apart from rest.
int32_t WorkerAvatar_GetActivityState(bk::BkVm& vm, scr::WorkerAvatar* self) {
  rt::Frame frame(vm, meth::WorkerAvatar_GetActivityState);
  if (!self->Active || self->Job == 0) return 0;
  return self->OutFlight ? 1 : 2;
}

// The job itself is not looked at, so the text means something only while GetActivityState is not
// 0. Flying out takes precedence over demolition.
bk::StringObject* WorkerAvatar_GetStatusText(bk::BkVm& vm, scr::WorkerAvatar* self) {
  rt::Frame frame(vm, meth::WorkerAvatar_GetStatusText);
  if (self->OutFlight) return rt::Literal(lit::AvatarFlightText);
  if (self->Demolishing) return rt::Literal(lit::AvatarDemolitionText);
  return rt::Literal(lit::AvatarWorkText);
}

int32_t WorkerAvatar_IsReturning(bk::BkVm& vm, scr::WorkerAvatar* self) {
  rt::Frame frame(vm, meth::WorkerAvatar_IsReturning);
  return self->ReturnStartedAt > 0;
}

// Hides the markers of every placed kind, including those put up by other avatars. With job and
// return time cleared, a job still in the state looks new to the next sync and starts from the
// rest spot.
void WorkerAvatar_Reset(bk::BkVm& vm, scr::WorkerAvatar* self) {
  rt::Frame frame(vm, meth::WorkerAvatar_Reset);
  for (int32_t k = 1; k <= 18; ++k) {
    if (HasJobObject(k)) Show(vm, Shared(vm, self, lit::JobMarkerText, k), false);
  }
  if (HasJobObject(self->Job)) Show(vm, Shared(vm, self, lit::JobObjectText, self->Job), false);
  WorkerAvatar_SetStationMarkersShown(vm, self, false);
  Show(vm, Own(vm, self, lit::AvatarBodyText), false);
  WorkerAvatar_SetWorkEffectShown(vm, self, false);
  self->MarkerKind = 0;
  self->Job = 0;
  self->ReturnStartedAt = 0;
}

void WorkerAvatar_PlaceAtRest(bk::BkVm& vm, scr::WorkerAvatar* self) {
  rt::Frame frame(vm, meth::WorkerAvatar_PlaceAtRest);
  // The station markers are out only while their avatar rests; a new job puts them away again.
  WorkerAvatar_SetStationMarkersShown(vm, self, self->Active != 0);
  bk::Value body = Own(vm, self, lit::AvatarBodyText);
  Show(vm, body, self->Active != 0);
  if (!self->Active) return;
  self->Position = self->RestSpot;
  Place(vm, body, self->Position);
  Turn(vm, body, Vec3{0.0f, 0.0f, 1.0f});
}

// The bump is zero at both ends and 1.45 at the middle, so the flight meets its end points. From
// height 6.85 to 6.35, halfway is 6.6 + 1.45 = 8.05.
void WorkerAvatar_FlyArc(bk::BkVm& vm, scr::WorkerAvatar* self, Vec3 from, Vec3 to, double time) {
  rt::Frame frame(vm, meth::WorkerAvatar_FlyArc);
  const float t = static_cast<float>(time);
  const float s = Smoothstep(t);
  const float bump = 1.45f * std::sin(3.14159f * t);
  self->Position = Vec3{from.x + s * (to.x - from.x), from.y + s * (to.y - from.y) + bump, from.z + s * (to.z - from.z)};
  bk::Value body = Own(vm, self, lit::AvatarBodyText);
  Place(vm, body, self->Position);
  const float dx = to.x - from.x;
  const float dz = to.z - from.z;
  // With under 0.1 of level distance there is no useful direction, so the avatar keeps its
  // heading.
  if (dx * dx + dz * dz > 0.01f) Turn(vm, body, Vec3{dx, 0.0f, dz});
}

// Time 0 is the given height and 1 the travel height, so a falling time brings the avatar down.
// From 1.35 to 6.85, the half share gives 4.1. Using the rest spot's exact x and z is what lets
// SyncWithState recognise a start from rest.
void WorkerAvatar_FlyVertical(bk::BkVm& vm, scr::WorkerAvatar* self, double time, double fromY) {
  rt::Frame frame(vm, meth::WorkerAvatar_FlyVertical);
  const float s = Smoothstep(static_cast<float>(time));
  const float y0 = static_cast<float>(fromY);
  self->Position = Vec3{self->RestSpot.x, y0 + (self->TravelHeight - y0) * s, self->RestSpot.z};
  bk::Value body = Own(vm, self, lit::AvatarBodyText);
  Place(vm, body, self->Position);
  Turn(vm, body, Vec3{0.0f, 0.0f, 1.0f});
}

void WorkerAvatar_ShowWorkProgress(bk::BkVm& vm, scr::WorkerAvatar* self, double p) {
  rt::Frame frame(vm, meth::WorkerAvatar_ShowWorkProgress);
  // Unplaced jobs have no object, and looking one up would raise.
  if (IsUnplaced(self->Job)) return;
  // 1 minus the truncation of -6p: the floor taken the way the script takes it.
  int32_t c = std::min(6, 1 - static_cast<int32_t>(static_cast<float>(-6.0 * p)));
  // Half the work gives 4 parts when building and 7 - 4 = 3 when demolishing. Progress can pass 1
  // in the last unit, and the cap of 6 above keeps both counts within 1 to 6.
  if (self->Demolishing) c = 7 - c;
  // Animate calls this on every working frame, so the scene is touched only when the count
  // changes.
  if (c == self->PartsShown) return;
  self->PartsShown = c;
  if (c == 6) Show(vm, Shared(vm, self, lit::JobMarkerText, self->Job), false);
  bk::Value object = Shared(vm, self, lit::JobObjectText, self->Job);
  Show(vm, object, true);
  bk::RtType* meshType = rt::TypeTable[ty::MeshRenderer];
  bk::Value renderer = api::GameObject_GetComponent(vm, object, api::TypeArg{meshType, ty::MeshRenderer});
  for (int32_t i = 0; i < 6; ++i) {
    bk::StringObject* node = rt::ConcatStrings2(vm, rt::Literal(lit::AvatarPartNodeText), NumberText(vm, i));
    // Parts count from 0, so a count of 4 leaves nodes 0 to 3 visible.
    api::MeshRenderer_SetNodeHidden(vm, renderer, bk::Value::Object(node), i >= c);
  }
}

void WorkerAvatar_SetWorkEffectShown(bk::BkVm& vm, scr::WorkerAvatar* self, int32_t on) {
  rt::Frame frame(vm, meth::WorkerAvatar_SetWorkEffectShown);
  // Animate asks for the effect on every circling frame; this check keeps that from switching
  // thirteen objects each time.
  if ((on != 0) == (self->EffectShown != 0)) return;
  self->EffectShown = on != 0;
  Show(vm, Own(vm, self, lit::AvatarBeamText), on != 0);
  for (int32_t i = 0; i < 12; ++i) Show(vm, OwnNumbered(vm, self, lit::AvatarEffectText, i), on != 0);
}

// Each piece's place and size follow from the time alone, with nothing remembered between frames.
void WorkerAvatar_AnimateWorkEffect(bk::BkVm& vm, scr::WorkerAvatar* self, double time) {
  rt::Frame frame(vm, meth::WorkerAvatar_AnimateWorkEffect);
  const float t = static_cast<float>(time);
  for (int32_t i = 0; i < 12; ++i) {
    const float fi = static_cast<float>(i);
    // Four speeds and a shifted start for each piece keep the twelve from moving in unison.
    const float x = (0.79f + 0.08f * static_cast<float>(i % 4)) * t + 0.37f * fi;
    const float phi = x - std::floor(x);
    // Rises from 0 to 1 at mid cycle and falls back to 0, driving both the height and the size.
    const float s = 4.0f * phi * (1.0f - phi);
    // The step is a twelfth of a turn, so the pieces ring the target evenly.
    const float angle = 0.523599f * fi + 0.22f;
    const float r = 2.93f + 1.51f * phi;
    // At both ends of a cycle the piece shrinks to 0.04, which hides its jump from the outer
    // radius of 4.44 back to 2.93.
    const float w = 0.04f + (0.83f + 0.19f * static_cast<float>(i % 3)) * s;
    bk::Value effect = OwnNumbered(vm, self, lit::AvatarEffectText, i);
    Place(vm, effect,
          Add(self->Target, Vec3{r * std::cos(angle), 0.34f + (0.61f + 0.17f * static_cast<float>(i % 3)) * s,
                                 r * std::sin(angle)}));
    api::Transform_set_Scale(vm, Transform(vm, effect), Vec3{w, 0.79f * w, w});
  }
}

void WorkerAvatar_SetStationMarkersShown(bk::BkVm& vm, scr::WorkerAvatar* self, int32_t on) {
  rt::Frame frame(vm, meth::WorkerAvatar_SetStationMarkersShown);
  // The station markers belong to avatar 1 alone. Calls from the others do nothing, so callers
  // need not check the index.
  if (self->Index != 1 || (on != 0) == (self->StationMarkersShown != 0)) return;
  self->StationMarkersShown = on != 0;
  Show(vm, Find(vm, self, rt::Literal(lit::StationMarkerAText)), on != 0);
  Show(vm, Find(vm, self, rt::Literal(lit::StationMarkerBText)), on != 0);
}

}  // namespace orv::bodies
