// The stand-in audio: which clips load, what plays, the bus volumes, and the
// audio log that transcripts and tests read.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "brennik/audio.hpp"
#include "brennik/bkscript/api_services.hpp"
#include "brennik/services.hpp"
#include "support/engine_host.hpp"
#include "support/temp_folder.hpp"

namespace {

namespace api = brennik::bkscript::api;
namespace bk = brennik::bkscript;
using brennik::Audio;
using brennik::AudioCall;

// A failed load is logged like a good one, so the five LoadClip calls give five entries and index
// 3 is the missing file; the PathOf call adds none. Handle 0 stands for "not loaded", which is why
// real handles must be above zero.
TEST(Audio, OnlyLoadablePathsGiveHandlesAndAPathKeepsItsHandle) {
  Audio audio({"audio/click.ogg", "audio/music0.ogg"});
  int32_t click = audio.LoadClip("audio/click.ogg");
  int32_t music = audio.LoadClip("audio/music0.ogg");
  EXPECT_GT(click, 0);
  EXPECT_GT(music, 0);
  EXPECT_NE(click, music);
  EXPECT_EQ(audio.LoadClip("audio/click.ogg"), click) << "loading again gives the same clip";
  EXPECT_EQ(audio.LoadClip("audio/missing.ogg"), 0);
  EXPECT_EQ(audio.LoadClip("Audio/Click.ogg"), 0) << "paths are exact";
  EXPECT_EQ(audio.PathOf(music), "audio/music0.ogg");
  ASSERT_EQ(audio.log().size(), 5u);
  EXPECT_EQ(audio.log()[3].ToString(), "LoadClip path=\"audio/missing.ogg\" clip=0");
}

TEST(Audio, MusicAndEffectsPlayOnlyLoadedClipsAndEveryCallIsLogged) {
  Audio audio({"m0", "m1", "fx"});
  int32_t m0 = audio.LoadClip("m0");
  int32_t m1 = audio.LoadClip("m1");
  int32_t fx = audio.LoadClip("fx");
  // Drops the three load entries so that the expected lines start at the first PlayMusic. The
  // handles stay usable afterwards.
  audio.ClearLog();
  // Rows run in order on one Audio, so the two "after" fields describe what earlier rows left
  // behind. Rows three and four expect m1 with fade 0 because row two set them; reordering the
  // rows changes what they must expect.
  struct Step {
    const char* why;
    int32_t clip;
    float fade;
    int32_t musicAfter;
    float fadeAfter;
  };
  const std::vector<Step> steps = {
      {"the first track with a fade", m0, 2.5f, m0, 2.5f},
      {"a change of track takes its own fade", m1, 0.0f, m1, 0.0f},
      {"a clip that never loaded keeps the music", 0, 1.0f, m1, 0.0f},
      {"a handle never given out keeps the music", 99, 1.0f, m1, 0.0f},
      {"a negative fade starts at once", m0, -3.0f, m0, 0.0f},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.why);
    audio.PlayMusic(s.clip, s.fade);
    EXPECT_EQ(audio.musicClip(), s.musicAfter);
    EXPECT_EQ(audio.musicFadeSeconds(), s.fadeAfter);
  }
  audio.PlayEffect(fx, 0.75f, false);
  // An effect volume above one is cut before it is logged: 1.5 appears as volume=1. Music differs,
  // since a fade of -3 is logged as given while the stored fade becomes 0.
  audio.PlayEffect(fx, 1.5f, false);
  audio.PlayEffect(0, 0.5f, false);
  std::vector<std::string> lines;
  for (const AudioCall& c : audio.log()) lines.push_back(c.ToString());
  // One line per call, five music steps and then three effects, so a new step needs its line here
  // too. The numbers 1, 2 and 3 rely on handles being given out in load order.
  const std::vector<std::string> expected = {
      "PlayMusic clip=1 fade=2.5 played", "PlayMusic clip=2 fade=0 played",   "PlayMusic clip=0 fade=1 silent",
      "PlayMusic clip=99 fade=1 silent",  "PlayMusic clip=1 fade=-3 played",  "PlaySFX clip=3 volume=0.75 played",
      "PlaySFX clip=3 volume=1 played",   "PlaySFX clip=0 volume=0.5 silent",
  };
  EXPECT_EQ(lines, expected);
}

TEST(Audio, BusVolumesStayWithinZeroAndOne) {
  Audio audio;
  // Both buses are checked after each call, so a change that leaks into the other bus shows up.
  // Volumes carry over between rows and start at 1, which is why the first row already expects
  // effects at 1 before anything set them.
  struct Case {
    const char* why;
    int32_t bus;
    float volume;
    float music;
    float effects;
  };
  const std::vector<Case> cases = {
      {"music half", brennik::kBusMusic, 0.5f, 0.5f, 1.0f},
      {"effects silenced", brennik::kBusEffects, 0.0f, 0.5f, 0.0f},
      {"above one is one", brennik::kBusMusic, 4.0f, 1.0f, 0.0f},
      {"below zero is zero", brennik::kBusEffects, -0.25f, 1.0f, 0.0f},
      {"not a number silences", brennik::kBusMusic, std::nanf(""), 0.0f, 0.0f},
      {"another bus changes neither", 2, 0.75f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    audio.SetBusVolume(c.bus, c.volume);
    EXPECT_EQ(audio.busVolume(brennik::kBusMusic), c.music);
    EXPECT_EQ(audio.busVolume(brennik::kBusEffects), c.effects);
  }
  // The call for the unknown bus 2 changes no volume but still leaves an entry.
  EXPECT_EQ(audio.log().size(), cases.size());
}

TEST(Audio, EngineFunctionsReachTheServicesAudioAndTheCallLog) {
  orv::test::EngineHost host;
  orv::test::RecordedCalls calls;
  orv::test::TempFolder folder;
  brennik::ServicesOptions o;
  o.application.args = {"--data", folder.path()};
  o.loadableClips = {"audio/click.ogg"};
  brennik::EngineServices services(o);
  bk::BkVm& vm = host.vm();
  int32_t click = api::Audio_LoadClip(vm, bk::Value::Object(vm.NewStringUtf8("audio/click.ogg")));
  EXPECT_EQ(api::Audio_LoadClip(vm, bk::Value::Object(vm.NewStringUtf8("audio/none.ogg"))), 0);
  api::Audio_PlayMusic(vm, click, 1.0f);
  api::Audio_PlaySFX(vm, click, 0.25f, false, 0.0f, 0.0f);
  api::Audio_SetBusVolume(vm, brennik::kBusEffects, 0.5f);
  EXPECT_EQ(services.audio().musicClip(), click);
  EXPECT_EQ(services.audio().busVolume(brennik::kBusEffects), 0.5f);
  // Two loads, one of them failed, then music, effect and bus volume: five entries, with the
  // effect at index 3.
  ASSERT_EQ(services.audio().log().size(), 5u);
  EXPECT_EQ(services.audio().log()[3].ToString(), "PlaySFX clip=1 volume=0.25 played");
  auto sfx = calls.log.CallsOf("Audio_PlaySFX");
  ASSERT_EQ(sfx.size(), 1u);
  // The call log keeps the arguments as passed, including the flag and the two trailing zeros that
  // the audio log line leaves out.
  EXPECT_EQ(sfx[0].args, (std::vector<api::CallArg>{click, 0.25f, false, 0.0f, 0.0f}));
}

}  // namespace
