// The audio settings: the two volume levels the player cycles and keeps in
// the save store, the thirteen clips loaded once at start-up, the music that
// follows the view with a delay and a hold, and the short sounds for changes
// of the traveller's activity and of the worker avatars.
//
// A clip handle is the engine's unsigned clip number; 0 is "not loaded" and
// is never played, so a clip that failed to load stays silent for the run.
#include "brennik/bkscript/api_services.hpp"
#include "director/director.hpp"
#include "runtime/calls.hpp"

namespace orv::bodies {

using namespace orv::director;
namespace api = brennik::bkscript::api;

namespace {

constexpr int32_t kLevelCount = 5;  // levels 0..4
constexpr int32_t kDefaultMusicLevel = 2;
constexpr int32_t kDefaultSfxLevel = 3;
constexpr int32_t kBusMusic = 0;
constexpr int32_t kBusEffects = 1;

constexpr float kFirstTrackFade = 1.4f;
constexpr float kTrackChangeFade = 2.6f;  // also the hold before the next change may start
constexpr float kRequestDelay = 0.35f;    // a code must be asked for this long before it plays

constexpr float kClickVolume = 0.42f;
constexpr float kActivity1Volume = 0.79f;
constexpr float kActivity3Volume = 0.73f;
constexpr float kActivity5Volume = 0.62f;
constexpr float kActivity9Volume = 0.68f;
constexpr float kActivity2Volume = 0.65f;
constexpr float kWorkEndVolume = 0.65f;
constexpr float kWorkVolume = 0.67f;
constexpr float kFlightVolume = 0.59f;

// Activity states of a worker avatar.
constexpr int32_t kFlyingOut = 1;
constexpr int32_t kWorking = 2;

// The level as a float, times a quarter in double precision, handed on as a float.
float LevelVolume(int32_t level) { return static_cast<float>(static_cast<double>(static_cast<float>(level)) * 0.25); }

bk::Value TextValue(bk::StringObject* text) { return bk::Value::Object(text); }

int32_t Track(bk::BkVm& vm, scr::AudioSettings* self, int32_t code) {
  return rt::ArrayLoadInt(vm, self->MusicTracks, code);
}

// The clip for a change of the activity to `activity` from `last`, and its
// volume; clip 0 for a change that has no sound.
struct ActivitySound {
  uint32_t clip;
  float volume;
};
ActivitySound ActivityChangeSound(const scr::AudioSettings* self, int32_t last, int32_t activity) {
  switch (activity) {
    case 1: return {self->ActivitySound1, kActivity1Volume};
    case 3:
    case 11: return {self->ActivitySound3, kActivity3Volume};
    case 5:
    case 6:
    case 8: return {self->ActivitySound5, kActivity5Volume};
    case 9:
    case 10: return {self->ActivitySound9, kActivity9Volume};
    case 0:
      if (last == 8) return {self->ActivitySound9, kActivity9Volume};
      return {0, 0};
    case 2:
    case 4: return {self->ActivitySound2, kActivity2Volume};
    default: return {0, 0};
  }
}

}  // namespace

void AudioSettings_Init(bk::BkVm& vm, scr::AudioSettings* self) {
  rt::Frame frame(vm, meth::AudioSettings_Init);
  self->MusicLevel = AudioSettings_LoadLevel(vm, self, Text(lit::SaveKeyMusicLevel), kDefaultMusicLevel);
  self->SfxLevel = AudioSettings_LoadLevel(vm, self, Text(lit::SaveKeySfxLevel), kDefaultSfxLevel);
  AudioSettings_ApplyVolumes(vm, self);
  auto load = [&](int32_t name) { return static_cast<uint32_t>(AudioSettings_LoadClip(vm, self, Text(name))); };
  self->ClickSound = load(lit::ClickClipName);
  self->FlightSound = load(lit::FlightClipName);
  self->WorkSound = load(lit::WorkClipName);
  self->WorkEndSound = load(lit::WorkEndClipName);
  self->ActivitySound1 = load(lit::Activity1ClipName);
  self->ActivitySound3 = load(lit::Activity3ClipName);
  self->ActivitySound5 = load(lit::Activity5ClipName);
  self->ActivitySound2 = load(lit::Activity2ClipName);
  self->ActivitySound9 = load(lit::Activity9ClipName);
  // The first track starts before the other three load; the hold runs even
  // when it failed, so no change starts in the first moments either way.
  rt::ArrayStoreInt(vm, self->MusicTracks, 0, static_cast<int32_t>(load(lit::Music0ClipName)));
  const int32_t first = Track(vm, self, 0);
  if (first != 0) api::Audio_PlayMusic(vm, first, kFirstTrackFade);
  self->FadeLeft = kFirstTrackFade;
  rt::ArrayStoreInt(vm, self->MusicTracks, 1, static_cast<int32_t>(load(lit::Music1ClipName)));
  rt::ArrayStoreInt(vm, self->MusicTracks, 2, static_cast<int32_t>(load(lit::Music2ClipName)));
  rt::ArrayStoreInt(vm, self->MusicTracks, 3, static_cast<int32_t>(load(lit::Music3ClipName)));
}

int32_t AudioSettings_LoadLevel(bk::BkVm& vm, scr::AudioSettings* self, bk::StringObject* key, int32_t fallback) {
  rt::Frame frame(vm, meth::AudioSettings_LoadLevel);
  const int32_t level = api::SaveData_GetInt(vm, TextValue(key), fallback);
  return level >= 0 && level < kLevelCount ? level : fallback;
}

int32_t AudioSettings_LoadClip(bk::BkVm& vm, scr::AudioSettings* self, bk::StringObject* name) {
  rt::Frame frame(vm, meth::AudioSettings_LoadClip);
  bk::StringObject* path = rt::ConcatStrings3(vm, Text(lit::AudioClipPathPrefix), name, Text(lit::AudioClipPathSuffix));
  const int32_t clip = api::Audio_LoadClip(vm, TextValue(path));
  if (clip == 0) {
    bk::Value line = TextValue(rt::ConcatStrings2(vm, Text(lit::ClipNotLoadedText), name));
    rt::CallExternal(vm, ext::BaseLib_LogLine, &line, 1);
  }
  return clip;
}

void AudioSettings_ApplyVolumes(bk::BkVm& vm, scr::AudioSettings* self) {
  rt::Frame frame(vm, meth::AudioSettings_ApplyVolumes);
  api::Audio_SetBusVolume(vm, kBusMusic, LevelVolume(self->MusicLevel));
  api::Audio_SetBusVolume(vm, kBusEffects, LevelVolume(self->SfxLevel));
}

// Steps down and wraps: 4, 3, 2, 1, 0, 4, ... The store is written to its
// file by the caller.
void AudioSettings_CycleLevel(bk::BkVm& vm, scr::AudioSettings* self, int32_t music) {
  rt::Frame frame(vm, meth::AudioSettings_CycleLevel);
  int32_t& level = music != 0 ? self->MusicLevel : self->SfxLevel;
  level = level == 0 ? kLevelCount - 1 : level - 1;
  AudioSettings_ApplyVolumes(vm, self);
  api::SaveData_SetInt(vm, TextValue(Text(lit::SaveKeyMusicLevel)), self->MusicLevel);
  api::SaveData_SetInt(vm, TextValue(Text(lit::SaveKeySfxLevel)), self->SfxLevel);
  // After the change, so that turning the effects off is silent.
  AudioSettings_PlayClick(vm, self);
}

bk::StringObject* AudioSettings_LevelText(bk::BkVm& vm, scr::AudioSettings* self, int32_t level) {
  rt::Frame frame(vm, meth::AudioSettings_LevelText);
  if (level == 0) return Text(lit::VolumeOffText);
  return rt::ConcatStrings2(vm, NumberText(vm, level * 25), Text(lit::PercentText));
}

void AudioSettings_PlaySfx(bk::BkVm& vm, scr::AudioSettings* self, int32_t clip, rt::Float32 volume) {
  rt::Frame frame(vm, meth::AudioSettings_PlaySfx);
  if (self->SfxLevel > 0 && clip != 0) api::Audio_PlaySFX(vm, clip, static_cast<float>(volume), false, 0.0f, 0.0f);
}

void AudioSettings_PlayClick(bk::BkVm& vm, scr::AudioSettings* self) {
  rt::Frame frame(vm, meth::AudioSettings_PlayClick);
  AudioSettings_PlaySfx(vm, self, static_cast<int32_t>(self->ClickSound), kClickVolume);
}

// A view must ask for its code for a while before its music starts, and
// after each start no other change begins until the fade has run out; a code
// that comes back to the playing one before then cancels the change. A code
// without a loaded track keeps being asked for and never plays.
void AudioSettings_UpdateMusic(bk::BkVm& vm, scr::AudioSettings* self, int32_t code, rt::Float32 dt) {
  rt::Frame frame(vm, meth::AudioSettings_UpdateMusic);
  const float seconds = static_cast<float>(dt);
  if (self->FadeLeft > 0) self->FadeLeft -= seconds;
  if (code != self->RequestedCode) {
    self->RequestedCode = code;
    self->RequestedTime = 0;
  }
  if (code == self->PlayingCode) return;
  self->RequestedTime += seconds;
  if (self->RequestedTime < kRequestDelay || self->FadeLeft > 0) return;
  const int32_t track = Track(vm, self, code);
  if (track == 0) return;
  self->PlayingCode = code;
  api::Audio_PlayMusic(vm, track, kTrackChangeFade);
  self->FadeLeft = kTrackChangeFade;
}

// One activity sound and at most one of each worker sound per frame, however
// many avatars changed. The first update after construction or a reset only
// records what it sees.
void AudioSettings_PlayEventSounds(bk::BkVm& vm, scr::AudioSettings* self, int32_t regionViewOn, int32_t activity,
                                   int32_t state0, int32_t state1, int32_t state2) {
  rt::Frame frame(vm, meth::AudioSettings_PlayEventSounds);
  const int32_t last = self->LastActivity;
  const bool seen = last >= 0;
  if (seen && last != activity) {
    const ActivitySound sound = ActivityChangeSound(self, last, activity);
    AudioSettings_PlaySfx(vm, self, static_cast<int32_t>(sound.clip), sound.volume);
  }
  bool flightStart = false, workStart = false, workStop = false;
  const int32_t states[3] = {state0, state1, state2};
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t old = rt::ArrayLoadInt(vm, self->LastWorkerStates, i);
    if (seen && states[i] != old) {
      flightStart = flightStart || states[i] == kFlyingOut;
      workStart = workStart || states[i] == kWorking;
      workStop = workStop || old == kWorking;
    }
    rt::ArrayStoreInt(vm, self->LastWorkerStates, i, states[i]);
  }
  if (workStop) AudioSettings_PlaySfx(vm, self, static_cast<int32_t>(self->WorkEndSound), kWorkEndVolume);
  // Over the region scene the avatars are out of sight: only a stop is heard.
  if (workStart && regionViewOn == 0) AudioSettings_PlaySfx(vm, self, static_cast<int32_t>(self->WorkSound), kWorkVolume);
  if (flightStart && regionViewOn == 0)
    AudioSettings_PlaySfx(vm, self, static_cast<int32_t>(self->FlightSound), kFlightVolume);
  self->LastActivity = activity;
}

// The music is left as it is.
void AudioSettings_ResetSoundState(bk::BkVm& vm, scr::AudioSettings* self) { self->LastActivity = -1; }

// ---- the director's side ----

// The first rule that applies decides.
int32_t GameDirector_MusicStateCode(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_MusicStateCode);
  if (self->ScreenMode == 18) return 2;
  if (self->RegionViewOn == 0 || self->ScreenMode == 19) return 0;
  if (self->LocationInspect != 0) return 2;
  scr::GameState* state = Checked(vm, self->State);
  scr::Expedition* expedition = Checked(vm, state->Expedition);
  const int32_t activity = expedition->Activity;
  if (activity == 5 || activity == 10) return 2;
  if (activity == 3 || activity == 11 || self->CloseUpOn != 0) return 1;
  if (self->ChartOpen != 0) return self->ChartNode == GameState_DateYear(vm, state) ? 1 : 3;
  const int32_t location = self->SelectedLocation;
  if (location < 1 || location > 10 || Expedition_IsLocationUnlocked(vm, expedition, location) != 0) return 1;
  return 3;
}

void GameDirector_RefreshVolumeLabels(bk::BkVm& vm, scr::GameDirector* self) {
  rt::Frame frame(vm, meth::GameDirector_RefreshVolumeLabels);
  scr::AudioSettings* audio = Checked(vm, self->Audio);
  auto setLabel = [&](int32_t label, int32_t caption, int32_t level) {
    bk::StringObject* value = rt::ConcatStrings2(vm, Text(caption), AudioSettings_LevelText(vm, audio, level));
    GameDirector_SetLabelText(vm, self, Text(label), value);
  };
  setLabel(lit::MusicVolumeLabel, lit::MusicCaptionText, audio->MusicLevel);
  setLabel(lit::SoundVolumeLabel, lit::SoundCaptionText, audio->SfxLevel);
}

}  // namespace orv::bodies
