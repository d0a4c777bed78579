// The audio settings heard through the stand-in's audio log: the levels and
// their bus volumes, the clips loaded at start-up, the music that follows
// the view code over a fake clock of frame times, the event sounds and the
// volume labels.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "brennik/audio.hpp"
#include "brennik/services.hpp"
#include "director/director_fixture.hpp"
#include "director/director_scene.hpp"
#include "support/engine_host.hpp"
#include "support/raised.hpp"
#include "support/temp_folder.hpp"

namespace orv::test {
namespace {

namespace api = brennik::bkscript::api;
using brennik::AudioCall;

// The thirteen clips in the order in which start-up loads them.
const int32_t kClipNames[13] = {
    lit::ClickClipName,     lit::FlightClipName,    lit::WorkClipName,      lit::WorkEndClipName, lit::Activity1ClipName,
    lit::Activity3ClipName, lit::Activity5ClipName, lit::Activity2ClipName, lit::Activity9ClipName, lit::Music0ClipName,
    lit::Music1ClipName,    lit::Music2ClipName,    lit::Music3ClipName,
};

// The event and click sounds by role, to name them in the tables.
enum class Sfx { kClick, kFlight, kWork, kWorkEnd, kActivity1, kActivity3, kActivity5, kActivity2, kActivity9 };

// A sound given by role, not by clip handle, so a table row can be written before the audio object
// that holds the handles exists; Lines turns it into a log line later.
struct Heard {
  Sfx sound;
  float volume;
};

// Runs the script bodies of the audio settings against real engine services and compares what the
// mixer logs. Expected lines are built as AudioCall records and put through the same ToString as
// the logged ones, so a change in the log's format alone breaks no test.
class AudioTest : public DirectorTest {
 protected:
  // The members are already built when this body runs, so the folder and the line list that
  // StartServices uses exist by then. A test that needs other clips or saved levels calls
  // StartServices again.
  AudioTest() { StartServices(AllClips()); }

  static std::string ClipPath(int32_t name) {
    return Lit(lit::AudioClipPathPrefix) + Lit(name) + Lit(lit::AudioClipPathSuffix);
  }

  static std::set<std::string> AllClips() {
    std::set<std::string> paths;
    for (int32_t name : kClipNames) paths.insert(ClipPath(name));
    return paths;
  }

  // Services over a fresh data folder whose store holds `ints`, loading
  // exactly `loadable`; every log line is kept.
  void StartServices(std::set<std::string> loadable, const std::map<std::string, int32_t>& ints = {}) {
    // The old services go first, so two sets are never alive at once on the same data folder. Any
    // reference taken from the old mixer or store ends here, which is why Mixer() fetches it
    // afresh on each call.
    services.reset();
    brennik::ServicesOptions o;
    o.application.args = {"--data", folder.path()};
    o.loadableClips = std::move(loadable);
    // The callback holds this fixture, so logLines must outlive the services. Lines from a restart
    // are added to those already there; a test that wants only later ones clears the list itself.
    o.log = [this](const std::string& line) { logLines.push_back(line); };
    services = std::make_unique<brennik::EngineServices>(o);
    // The values go in before any audio object is started, because AudioSettings_Init is what
    // reads the saved levels.
    for (const auto& [key, value] : ints) services->store().SetInt(key, value);
  }

  brennik::Audio& Mixer() { return services->audio(); }

  // NewInstance only makes the object; the script constructor is a separate body and has to be run
  // by hand. The levels, clips and buses are still not set up until AudioSettings_Init.
  scr::AudioSettings* NewAudio() {
    auto* audio = static_cast<scr::AudioSettings*>(vm.NewInstance(rt::TypeTable[ty::AudioSettings]));
    bodies::AudioSettings_ctor(vm, audio);
    return audio;
  }
  // Started as the game starts it, with the start-up calls taken off the log.
  scr::AudioSettings* StartedAudio() {
    // Clearing the log drops the start-up lines but not the state they left: with all clips
    // loaded, track 0 is playing, FadeLeft is 1.4 and the levels are the saved or default ones.
    // Tests of music changes therefore set FadeLeft themselves.
    scr::AudioSettings* audio = NewAudio();
    bodies::AudioSettings_Init(vm, audio);
    Mixer().ClearLog();
    return audio;
  }

  // Leaves the log as it is, so later calls add to the same lines; TakeAudioLines empties it, for
  // checks made frame by frame.
  std::vector<std::string> AudioLines() {
    std::vector<std::string> lines;
    for (const AudioCall& c : Mixer().log()) lines.push_back(c.ToString());
    return lines;
  }
  std::vector<std::string> TakeAudioLines() {
    std::vector<std::string> lines = AudioLines();
    Mixer().ClearLog();
    return lines;
  }

  // Reads the handle from the object's own field at the time of the call. The field is 0 when that
  // clip failed to load.
  static uint32_t ClipOf(const scr::AudioSettings* a, Sfx s) {
    switch (s) {
      case Sfx::kClick: return a->ClickSound;
      case Sfx::kFlight: return a->FlightSound;
      case Sfx::kWork: return a->WorkSound;
      case Sfx::kWorkEnd: return a->WorkEndSound;
      case Sfx::kActivity1: return a->ActivitySound1;
      case Sfx::kActivity3: return a->ActivitySound3;
      case Sfx::kActivity5: return a->ActivitySound5;
      case Sfx::kActivity2: return a->ActivitySound2;
      case Sfx::kActivity9: return a->ActivitySound9;
    }
    // Reached only by a value outside the enumerators, since the switch has a case for each of
    // them.
    return 0;
  }
  // How the mixer logs each sound heard, in order.
  static std::vector<std::string> Lines(const scr::AudioSettings* a, const std::vector<Heard>& heard) {
    std::vector<std::string> lines;
    for (const Heard& h : heard) {
      AudioCall c{AudioCall::Kind::kPlayEffect};
      c.clip = static_cast<int32_t>(ClipOf(a, h.sound));
      c.value = h.volume;
      c.played = true;
      lines.push_back(c.ToString());
    }
    return lines;
  }
  // The clip is a mixer handle, not a music code; pass a code through Track first. The fade is 1.4
  // for the track begun at start-up and 2.6 for a later change.
  static std::string Music(int32_t clip, float fade) {
    AudioCall c{AudioCall::Kind::kPlayMusic};
    c.clip = clip;
    c.value = fade;
    c.played = true;
    return c.ToString();
  }
  // Bus 0 carries the music level and bus 1 the effects level, each as a quarter per step: level 3
  // gives 0.75.
  static std::string Bus(int32_t bus, float volume) {
    AudioCall c{AudioCall::Kind::kSetBusVolume};
    c.bus = bus;
    c.value = volume;
    return c.ToString();
  }

  // The handle of the track for a music code from 0 to 3, or 0 when that track did not load.
  int32_t Track(scr::AudioSettings* a, int32_t code) { return At(a->MusicTracks, code); }
  // The fallback of -99 lies outside the levels 0 to 4, so a key that was never written cannot
  // pass for a saved level.
  int32_t StoredInt(int32_t keyLiteral) { return services->store().GetInt(Lit(keyLiteral), -99); }

  // Order matters: members are destroyed last to first, so the services end while the folder they
  // write to and the lines their callback appends to still exist.
  TempFolder folder;
  std::vector<std::string> logLines;
  std::unique_ptr<brennik::EngineServices> services;
};

// ---- start-up ----

TEST_F(AudioTest, StartUpSetsTheBusesLoadsTheClipsInOrderAndStartsTheFirstTrackBeforeTheOthers) {
  // NewAudio rather than StartedAudio, because the start-up calls are the very thing checked and
  // StartedAudio would clear them.
  scr::AudioSettings* a = NewAudio();
  bodies::AudioSettings_Init(vm, a);
  // The default levels are 2 for music and 3 for effects: 2 * 0.25 = 0.5 and 3 * 0.25 = 0.75.
  std::vector<std::string> expected = {Bus(0, 0.5f), Bus(1, 0.75f)};
  for (int32_t i = 0; i < 13; ++i) {
    AudioCall load{AudioCall::Kind::kLoadClip};
    load.path = ClipPath(kClipNames[i]);
    load.clip = i + 1;  // every path loads, each its own handle, in order
    expected.push_back(load.ToString());
    // Music0 is at index 9 and so has handle 10. Its play line must come right after its own load
    // and before the load of Music1, so the music does not wait for the remaining tracks.
    if (kClipNames[i] == lit::Music0ClipName) expected.push_back(Music(i + 1, 1.4f));
  }
  EXPECT_EQ(AudioLines(), expected);
  // Listed in the order of the first nine entries of kClipNames, so sounds[i] should hold handle i
  // + 1. A swap of two fields in the body shows up as two wrong handles.
  const uint32_t sounds[9] = {a->ClickSound,     a->FlightSound,    a->WorkSound,      a->WorkEndSound,  a->ActivitySound1,
                              a->ActivitySound3, a->ActivitySound5, a->ActivitySound2, a->ActivitySound9};
  for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(sounds[i], i + 1) << "sound clip " << i << " is kept in its own field";
  // The nine sounds took handles 1 to 9, which leaves 10 to 13 for codes 0 to 3.
  for (int32_t code = 0; code < 4; ++code) EXPECT_EQ(Track(a, code), 10 + code);
  // The hold starts at the length of the first track's fade, so no other track can start until
  // that fade is over.
  EXPECT_EQ(a->FadeLeft, 1.4f);
  EXPECT_EQ(a->PlayingCode, 0);
  EXPECT_TRUE(logLines.empty()) << "nothing failed to load";
}

TEST_F(AudioTest, SavedLevelsLoadWhenInRangeAndFallBackToTheirDefaultsOtherwise) {
  struct Case {
    const char* why;
    std::map<std::string, int32_t> saved;
    int32_t music, sfx;
  };
  // Valid levels are 0 to 4. Values just outside, -1 and 5, are tried as well as 7, and a rejected
  // level becomes its default instead of being clamped: a music level of 7 gives 2, not 4.
  const std::vector<Case> cases = {
      {"nothing saved: the defaults", {}, 2, 3},
      {"both ends of the range are kept", {{"MusicLevel", 0}, {"SfxLevel", 4}}, 0, 4},
      {"above the range", {{"MusicLevel", 7}, {"SfxLevel", 5}}, 2, 3},
      {"below the range", {{"MusicLevel", -1}, {"SfxLevel", -1}}, 2, 3},
      {"each level on its own key", {{"SfxLevel", 1}}, 2, 1},
  };
  // The table spells the keys out, so it is worth something only while the script's literals are
  // the same texts. The test stops here if they differ.
  ASSERT_EQ(Lit(lit::SaveKeyMusicLevel), "MusicLevel");
  ASSERT_EQ(Lit(lit::SaveKeySfxLevel), "SfxLevel");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    StartServices(AllClips(), c.saved);
    scr::AudioSettings* a = NewAudio();
    bodies::AudioSettings_Init(vm, a);
    EXPECT_EQ(a->MusicLevel, c.music);
    EXPECT_EQ(a->SfxLevel, c.sfx);
    // Quarter steps are exact in a float, so plain equality is enough.
    EXPECT_EQ(Mixer().busVolume(0), c.music * 0.25f);
    EXPECT_EQ(Mixer().busVolume(1), c.sfx * 0.25f);
  }
}

TEST_F(AudioTest, AClipThatFailsToLoadIsLoggedOnceByNameAndNeverPlays) {
  std::set<std::string> loadable = AllClips();
  // One sound and the first track are taken away, to cover both a clip kept in a field of its own
  // and one kept in MusicTracks.
  loadable.erase(ClipPath(lit::WorkClipName));
  loadable.erase(ClipPath(lit::Music0ClipName));
  StartServices(loadable);
  scr::AudioSettings* a = NewAudio();
  bodies::AudioSettings_Init(vm, a);
  // Load order decides the order of the lines: Work is third and Music0 tenth. The line names the
  // bare clip, without the path's prefix and suffix.
  EXPECT_EQ(logLines, (std::vector<std::string>{Lit(lit::ClipNotLoadedText) + Lit(lit::WorkClipName),
                                                Lit(lit::ClipNotLoadedText) + Lit(lit::Music0ClipName)}));
  EXPECT_EQ(a->WorkSound, 0u);
  EXPECT_EQ(Track(a, 0), 0);
  EXPECT_NE(Track(a, 1), 0) << "the tracks after a failed one still load";
  // rfind with position 0 matches only at the start of the line. No music at all may start here:
  // the tracks that do load must not take the place of the missing first one.
  for (const std::string& line : AudioLines()) EXPECT_EQ(line.rfind("PlayMusic", 0), std::string::npos) << line;
  EXPECT_EQ(a->FadeLeft, 1.4f) << "the start-up hold runs without a first track too";

  Mixer().ClearLog();
  // The first update only records the state. The second moves one worker from 0 to 2, which would
  // play the work sound if it had a clip.
  bodies::AudioSettings_PlayEventSounds(vm, a, 0, 0, 0, 0, 0);
  bodies::AudioSettings_PlayEventSounds(vm, a, 0, 0, 2, 0, 0);
  EXPECT_TRUE(AudioLines().empty()) << "a work start with no work clip is silent";
  logLines.clear();
  bodies::AudioSettings_PlayEventSounds(vm, a, 0, 0, 0, 0, 0);
  EXPECT_TRUE(logLines.empty()) << "a failed clip is not logged again when it is due";
}

// ---- levels ----

TEST_F(AudioTest, LevelTextsAreOffOrAQuarterStepInPercent) {
  // No AudioSettings_Init is needed, as the level is passed in and not read from the object.
  scr::AudioSettings* a = NewAudio();
  const std::string percent = Lit(lit::PercentText);
  const std::vector<std::pair<int32_t, std::string>> cases = {
      {0, Lit(lit::VolumeOffText)}, {1, "25" + percent}, {2, "50" + percent}, {3, "75" + percent}, {4, "100" + percent}};
  for (const auto& [level, text] : cases) EXPECT_EQ(TextOf(bodies::AudioSettings_LevelText(vm, a, level)), text) << level;
}

TEST_F(AudioTest, CyclingStepsALevelDownAndWrapsSetsBothBusesSavesBothKeysThenClicks) {
  struct Case {
    const char* why;
    bool music;
    int32_t musicBefore, sfxBefore;
    int32_t musicAfter, sfxAfter;
    bool click;
  };
  // A step is level - 1, and 0 wraps to 4. The click comes after the change and is judged by the
  // new effects level: 1 to 0 is silent, 0 to 4 clicks, and turning the music off does not affect
  // it.
  const std::vector<Case> cases = {
      {"music at 0 wraps to full", true, 0, 3, 4, 3, true},
      {"music down to off still clicks", true, 1, 3, 0, 3, true},
      {"effects down a step", false, 2, 3, 2, 2, true},
      {"effects just turned off: no click", false, 2, 1, 2, 0, false},
      {"effects from off to full: the click is heard", false, 2, 0, 2, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    StartServices(AllClips());
    scr::AudioSettings* a = StartedAudio();
    a->MusicLevel = c.musicBefore;
    a->SfxLevel = c.sfxBefore;
    // The last argument picks the level: 1 for music, 0 for effects.
    bodies::AudioSettings_CycleLevel(vm, a, c.music ? 1 : 0);
    EXPECT_EQ(a->MusicLevel, c.musicAfter);
    EXPECT_EQ(a->SfxLevel, c.sfxAfter);
    // Both buses are set although only one level has changed, so the unchanged one is expected
    // too. Taking music from 0 to 4 with effects at 3 gives 1.0 on bus 0, then 0.75 on bus 1.
    std::vector<std::string> expected = {Bus(0, c.musicAfter * 0.25f), Bus(1, c.sfxAfter * 0.25f)};
    if (c.click) expected.push_back(Lines(a, {{Sfx::kClick, 0.42f}})[0]);
    EXPECT_EQ(AudioLines(), expected);
    EXPECT_EQ(StoredInt(lit::SaveKeyMusicLevel), c.musicAfter);
    EXPECT_EQ(StoredInt(lit::SaveKeySfxLevel), c.sfxAfter);
  }
}

TEST_F(AudioTest, CyclingWritesTheMusicKeyThenTheEffectsKey) {
  scr::AudioSettings* a = StartedAudio();
  // Recording begins after start-up, so the log holds only what the cycling calls.
  RecordedCalls calls;
  bodies::AudioSettings_CycleLevel(vm, a, 0);
  std::vector<std::pair<std::string, int32_t>> written;
  for (const auto& call : calls.log.CallsOf("SaveData_SetInt"))
    written.emplace_back(vm.StringOf(call.args[0].As<bk::Value>()), call.args[1].As<int32_t>());
  // Effects go from 3 to 2 while music stays at its default 2. Both values are therefore 2, and
  // only the keys show the order.
  EXPECT_EQ(written, (std::vector<std::pair<std::string, int32_t>>{{Lit(lit::SaveKeyMusicLevel), 2},
                                                                   {Lit(lit::SaveKeySfxLevel), 2}}));
}

TEST_F(AudioTest, SavedLevelsComeBackAtTheNextStart) {
  scr::AudioSettings* a = StartedAudio();
  // Music goes from 2 to 1, then effects from 3 to 2. The second object is started on the same
  // services, so it can learn these levels only from the store.
  bodies::AudioSettings_CycleLevel(vm, a, 1);
  bodies::AudioSettings_CycleLevel(vm, a, 0);
  scr::AudioSettings* next = NewAudio();
  bodies::AudioSettings_Init(vm, next);
  EXPECT_EQ(next->MusicLevel, 1);
  EXPECT_EQ(next->SfxLevel, 2);
}

TEST_F(AudioTest, AnEffectPlaysOnlyWithEffectsOnAndALoadedClipWithTheFixedTrailingArguments) {
  RecordedCalls calls;
  scr::AudioSettings* a = StartedAudio();
  // The field is unsigned, while the handle is passed and recorded as an int32, so it is converted
  // once for both uses.
  const int32_t click = static_cast<int32_t>(a->ClickSound);
  bodies::AudioSettings_PlaySfx(vm, a, 0, 0.5f);
  a->SfxLevel = 0;
  bodies::AudioSettings_PlaySfx(vm, a, click, 0.5f);
  bodies::AudioSettings_PlayClick(vm, a);
  EXPECT_TRUE(calls.log.CallsOf("Audio_PlaySFX").empty()) << "clip 0, or effects off";
  // Level 1 is the lowest that is on. The call below still carries the full 0.42, because the
  // level acts through the bus volume and not through the volume of each effect.
  a->SfxLevel = 1;
  bodies::AudioSettings_PlayClick(vm, a);
  auto sfx = calls.log.CallsOf("Audio_PlaySFX");
  ASSERT_EQ(sfx.size(), 1u);
  EXPECT_EQ(sfx[0].args, (std::vector<api::CallArg>{click, 0.42f, false, 0.0f, 0.0f}));
}

// ---- music ----

// One frame of the fake clock: the view's music code and the frame time.
struct Frame {
  int32_t code;
  float dt;
};

TEST_F(AudioTest, MusicFollowsACodeHeldLongEnoughAndHoldsAfterEachStart) {
  struct Case {
    const char* why;
    float fadeLeft;  // the hold at the first frame
    int32_t playing;
    std::vector<Frame> frames;
    // The frame (0-based) on which each track change starts, with its code.
    std::vector<std::pair<size_t, int32_t>> starts;
  };
  // A change needs two things at once: the code asked for without a break for 0.35, and the hold
  // run down. The current frame's time counts towards both. In the row with a second change, track
  // 1 starts on frame 0 and sets the hold to 2.6; five frames of 0.5 leave 0.1, so track 2 starts
  // on frame 6. Apart from 0.35 and 0.34, the frame times are exact in binary, so their sums carry
  // no rounding.
  const std::vector<Case> cases = {
      {"a code asked for long enough starts its track", 0, 0, {{1, 0.25f}, {1, 0.125f}}, {{1, 1}}},
      {"exactly the delay is enough", 0, 0, {{2, 0.35f}}, {{0, 2}}},
      {"just under the delay is not", 0, 0, {{2, 0.34f}, {2, 0.0f}}, {}},
      {"a short change and back does not restart the music", 0, 0, {{1, 0.25f}, {0, 0.25f}, {0, 0.25f}}, {}},
      {"coming back to the playing code forgets the time asked",
       0, 0, {{1, 0.25f}, {0, 0.125f}, {1, 0.25f}, {1, 0.125f}}, {{3, 1}}},
      {"another code starts its own delay", 0, 0, {{1, 0.25f}, {2, 0.25f}, {2, 0.125f}}, {{2, 2}}},
      {"the start-up hold delays the first change", 1.4f, 0,
       {{1, 0.5f}, {1, 0.5f}, {1, 0.25f}, {1, 0.25f}}, {{3, 1}}},
      {"a second change waits for the hold of the first",
       0, 0, {{1, 0.5f}, {2, 0.5f}, {2, 0.5f}, {2, 0.5f}, {2, 0.5f}, {2, 0.5f}, {2, 0.5f}}, {{0, 1}, {6, 2}}},
      {"the hold runs down while the playing code is asked for",
       2.6f, 1, {{1, 1.0f}, {1, 1.0f}, {1, 1.0f}, {3, 0.25f}, {3, 0.125f}}, {{4, 3}}},
      {"the hold does not keep a code from being asked for", 2.6f, 0, {{1, 2.5f}, {1, 0.125f}}, {{1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    scr::AudioSettings* a = StartedAudio();
    // Replaces the state left by start-up with the row's own. RequestedCode is set to the playing
    // code so that no change is pending when the first frame runs.
    a->FadeLeft = c.fadeLeft;
    a->PlayingCode = c.playing;
    a->RequestedCode = c.playing;
    std::vector<std::string> expected, heard;
    for (size_t f = 0; f < c.frames.size(); ++f) {
      // Each line is prefixed with its frame number, so a track that starts one frame early or
      // late fails even though the music line itself is right. The handle comes from this object's
      // tracks, since each case starts another object on the same services.
      for (const auto& [frame, code] : c.starts)
        if (frame == f) expected.push_back(std::to_string(f) + " " + Music(Track(a, code), 2.6f));
      bodies::AudioSettings_UpdateMusic(vm, a, c.frames[f].code, c.frames[f].dt);
      for (const std::string& line : TakeAudioLines()) heard.push_back(std::to_string(f) + " " + line);
    }
    EXPECT_EQ(heard, expected);
    // Rows that expect no change are judged by the empty log alone.
    if (!c.starts.empty()) {
      EXPECT_EQ(a->PlayingCode, c.starts.back().second);
      EXPECT_EQ(Mixer().musicClip(), Track(a, c.starts.back().second));
    }
  }
}

TEST_F(AudioTest, ACodeWithoutATrackKeepsTheMusicAndWaitsForever) {
  std::set<std::string> loadable = AllClips();
  loadable.erase(ClipPath(lit::Music3ClipName));
  StartServices(loadable);
  scr::AudioSettings* a = StartedAudio();
  a->FadeLeft = 0;
  // Forty frames of 0.25 make 10, far beyond the 0.35 delay, so time is not what keeps the track
  // from starting.
  for (int32_t f = 0; f < 40; ++f) bodies::AudioSettings_UpdateMusic(vm, a, 3, 0.25f);
  EXPECT_TRUE(AudioLines().empty());
  EXPECT_EQ(a->PlayingCode, 0);
  // The request stays pending while PlayingCode keeps naming the track that is really heard.
  EXPECT_EQ(a->RequestedCode, 3);
  EXPECT_EQ(Mixer().musicClip(), Track(a, 0)) << "the first track plays on";
  // The long wait for code 3 does not count for code 1, which needs its own delay: 0.25 is too
  // short, and 0.25 + 0.125 = 0.375 is enough. The failed request has started no hold either, or
  // this change would be late.
  bodies::AudioSettings_UpdateMusic(vm, a, 1, 0.25f);
  bodies::AudioSettings_UpdateMusic(vm, a, 1, 0.125f);
  EXPECT_EQ(AudioLines(), (std::vector<std::string>{Music(Track(a, 1), 2.6f)})) << "a code with a track still changes";
}

// ---- event sounds ----

// One frame's arguments of the event-sound update.
struct Seen {
  bool regionViewOn;
  int32_t activity;
  int32_t s0, s1, s2;
};

TEST_F(AudioTest, EventSoundsFollowChangesOfTheActivityAndOfTheAvatars) {
  struct Case {
    const char* why;
    std::vector<Seen> frames;     // the first only sets what the sounds compare with
    std::vector<Heard> lastFrame;  // what the last frame plays, in order
    int32_t sfxLevel = 3;
  };
  // Sounds come from changes between two updates, at most one of each kind, in the order activity,
  // work end, work start, flight. In the row with one of each, activity 7 to 8 gives the first;
  // the first worker going from 2 to 1 gives both a work end and a flight; the second going from 0
  // to 2 gives the work start; the third going from 1 to 0 gives nothing.
  const std::vector<Case> cases = {
      {"to 1", {{false, 0, 0, 0, 0}, {false, 1, 0, 0, 0}}, {{Sfx::kActivity1, 0.79f}}},
      {"to 3", {{false, 2, 0, 0, 0}, {false, 3, 0, 0, 0}}, {{Sfx::kActivity3, 0.73f}}},
      {"to 11", {{false, 3, 0, 0, 0}, {false, 11, 0, 0, 0}}, {{Sfx::kActivity3, 0.73f}}},
      {"to 5", {{false, 4, 0, 0, 0}, {false, 5, 0, 0, 0}}, {{Sfx::kActivity5, 0.62f}}},
      {"to 6", {{false, 5, 0, 0, 0}, {false, 6, 0, 0, 0}}, {{Sfx::kActivity5, 0.62f}}},
      {"to 8", {{false, 7, 0, 0, 0}, {false, 8, 0, 0, 0}}, {{Sfx::kActivity5, 0.62f}}},
      {"to 9", {{false, 8, 0, 0, 0}, {false, 9, 0, 0, 0}}, {{Sfx::kActivity9, 0.68f}}},
      {"to 10", {{false, 9, 0, 0, 0}, {false, 10, 0, 0, 0}}, {{Sfx::kActivity9, 0.68f}}},
      {"8 to 0 is the leaving sound", {{false, 8, 0, 0, 0}, {false, 0, 0, 0, 0}}, {{Sfx::kActivity9, 0.68f}}},
      {"2 to 0 is silent", {{false, 2, 0, 0, 0}, {false, 0, 0, 0, 0}}, {}},
      {"to 2", {{false, 1, 0, 0, 0}, {false, 2, 0, 0, 0}}, {{Sfx::kActivity2, 0.65f}}},
      {"to 4", {{false, 3, 0, 0, 0}, {false, 4, 0, 0, 0}}, {{Sfx::kActivity2, 0.65f}}},
      {"to 7 is silent", {{false, 6, 0, 0, 0}, {false, 7, 0, 0, 0}}, {}},
      {"no change, no sound", {{false, 3, 0, 0, 0}, {false, 3, 0, 0, 0}}, {}},
      {"the first update records and plays nothing", {{false, 0, 0, 0, 0}}, {}},
      {"the first update records the avatars too", {{false, 3, 2, 1, 2}, {false, 3, 2, 1, 2}}, {}},
      {"a flight out", {{false, 2, 0, 0, 0}, {false, 2, 0, 1, 0}}, {{Sfx::kFlight, 0.59f}}},
      {"arriving at work", {{false, 2, 1, 0, 0}, {false, 2, 2, 0, 0}}, {{Sfx::kWork, 0.67f}}},
      {"work ends", {{false, 2, 0, 0, 2}, {false, 2, 0, 0, 0}}, {{Sfx::kWorkEnd, 0.65f}}},
      {"a flight called off is silent", {{false, 2, 1, 0, 0}, {false, 2, 0, 0, 0}}, {}},
      {"two avatars start working: one work sound", {{false, 2, 1, 1, 0}, {false, 2, 2, 2, 0}}, {{Sfx::kWork, 0.67f}}},
      {"over the region only a stop is heard",
       {{true, 2, 2, 1, 0}, {true, 2, 0, 2, 1}}, {{Sfx::kWorkEnd, 0.65f}}},
      {"one of each in a frame, in their order",
       {{false, 7, 2, 0, 1}, {false, 8, 1, 2, 0}},
       {{Sfx::kActivity5, 0.62f}, {Sfx::kWorkEnd, 0.65f}, {Sfx::kWork, 0.67f}, {Sfx::kFlight, 0.59f}}},
      {"effects off: nothing", {{false, 7, 2, 0, 1}, {false, 8, 1, 2, 0}}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    scr::AudioSettings* a = StartedAudio();
    // Set on the object after start-up, so the bus keeps its volume and only the check of the
    // level in the body can silence the sounds.
    a->SfxLevel = c.sfxLevel;
    for (size_t f = 0; f < c.frames.size(); ++f) {
      const Seen& s = c.frames[f];
      bodies::AudioSettings_PlayEventSounds(vm, a, s.regionViewOn ? 1 : 0, s.activity, s.s0, s.s1, s.s2);
      // Frames before the last must be silent, which also checks that a first update plays
      // nothing. The last frame's lines stay in the log for the comparison after the loop.
      if (f + 1 < c.frames.size()) { EXPECT_TRUE(TakeAudioLines().empty()) << "frame " << f; }
    }
    EXPECT_EQ(AudioLines(), Lines(a, c.lastFrame));
    const Seen& last = c.frames.back();
    // The state is recorded in the silent rows too, with effects off or over the region, so a
    // change missed there is not played late by a following update.
    EXPECT_EQ(a->LastActivity, last.activity);
    EXPECT_EQ((std::vector<int32_t>{At(a->LastWorkerStates, 0), At(a->LastWorkerStates, 1), At(a->LastWorkerStates, 2)}),
              (std::vector<int32_t>{last.s0, last.s1, last.s2}));
  }
}

TEST_F(AudioTest, AfterAResetTheNextUpdateOnlyRecordsAndTheMusicPlaysOn) {
  scr::AudioSettings* a = StartedAudio();
  bodies::AudioSettings_PlayEventSounds(vm, a, 0, 2, 0, 0, 0);
  a->FadeLeft = 0;
  // With the hold at 0, one frame of 0.5 passes the delay and starts track 1. This gives the reset
  // a music state other than the start-up one to preserve.
  bodies::AudioSettings_UpdateMusic(vm, a, 1, 0.5f);
  Mixer().ClearLog();
  const int32_t music = Mixer().musicClip();
  bodies::AudioSettings_ResetSoundState(vm, a);
  // -1 is no activity code; it marks that nothing has been recorded, so the next update only
  // records.
  EXPECT_EQ(a->LastActivity, -1);
  // Without the reset this would be heard as activity 2 to 8, a worker starting work and another
  // flying out.
  bodies::AudioSettings_PlayEventSounds(vm, a, 0, 8, 2, 1, 0);
  EXPECT_TRUE(AudioLines().empty()) << "the changes across the reset are not heard";
  bodies::AudioSettings_PlayEventSounds(vm, a, 0, 8, 2, 1, 0);
  EXPECT_TRUE(AudioLines().empty()) << "the avatars' states were recorded by the first update";
  // Activity 8 to 0 gives the leaving sound and the first worker going from 2 to 0 the work end.
  // The second worker stays at 1 and adds nothing, which shows that comparing has resumed.
  bodies::AudioSettings_PlayEventSounds(vm, a, 0, 0, 0, 1, 0);
  EXPECT_EQ(AudioLines(), Lines(a, {{Sfx::kActivity9, 0.68f}, {Sfx::kWorkEnd, 0.65f}}));
  EXPECT_EQ(Mixer().musicClip(), music);
  EXPECT_EQ(a->PlayingCode, 1);
}

// ---- the view's music code ----

TEST_F(AudioTest, TheMusicCodeIsTheFirstRuleThatApplies) {
  // The defaults describe a locked location selected in the region with no earlier rule applying,
  // which gives code 3. A case changes only the fields it is about.
  struct View {
    int32_t screen = 2;
    bool region = true;
    bool inspect = false;
    int32_t activity = 2;
    bool closeUp = false;
    bool chart = false;
    int32_t chartNode = 0;
    int32_t location = 6;
    bool unlocked = false;
  };
  struct Case {
    const char* why;
    View view;
    int32_t code;
  };
  // Starts from a fresh View for each row, so no change leaks into the next one.
  auto v = [](auto&& set) {
    View view;
    set(view);
    return view;
  };
  const int32_t year = 7;  // the date's year, which a chart node may equal
  // The rows follow the order of the rules. Those that say one rule beats another set the
  // conditions of both, with different codes, so swapping the two rules fails: inspecting during
  // activity 3 must give 2, where travelling alone gives 1.
  const std::vector<Case> cases = {
      {"the fleet screen, even off the region", v([](View& w) { w.screen = 18; w.region = false; }), 2},
      {"the fleet screen over the region's other rules", v([](View& w) { w.screen = 18; w.activity = 3; }), 2},
      {"the base map", v([](View& w) { w.screen = 0; w.region = false; w.activity = 5; }), 0},
      {"the close-up screen, even in the region", v([](View& w) { w.screen = 19; w.inspect = true; }), 0},
      {"inspecting a location beats the activity", v([](View& w) { w.inspect = true; w.activity = 3; }), 2},
      {"staying", v([](View& w) { w.activity = 5; w.closeUp = true; }), 2},
      {"at the location", v([](View& w) { w.activity = 10; }), 2},
      {"travelling beats the chart", v([](View& w) { w.activity = 3; w.chart = true; }), 1},
      {"travelling on the chart", v([](View& w) { w.activity = 11; }), 1},
      {"the close-up view beats the chart", v([](View& w) { w.closeUp = true; w.chart = true; }), 1},
      {"the chart on today's node", v([](View& w) { w.chart = true; w.chartNode = year; }), 1},
      {"the chart on another node, even for an unlocked location",
       v([](View& w) { w.chart = true; w.chartNode = year + 1; w.unlocked = true; }), 3},
      {"an unlocked location", v([](View& w) { w.unlocked = true; }), 1},
      {"a locked location", v([](View& w) {}), 3},
      {"no location selected", v([](View& w) { w.location = 0; }), 1},
      {"past the last location", v([](View& w) { w.location = 11; }), 1},
      {"the last location, locked", v([](View& w) { w.location = 10; }), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    scr::GameDirector* d = NewDirector();
    scr::Expedition* e = d->State->Expedition;
    // The year is the part above the last four digits: 7 * 10000 + 101 = 70101. A chart node of 7
    // is therefore today's, and 8 is another.
    d->State->DateCode = year * 10000 + 101;
    e->HomeLocation = 1;
    e->TaskBits = 0;
    // Location n has bit n - 1, so location 6 gives 1 << 5 = 32. The range check keeps location 0
    // from shifting by -1, which is undefined, and gives no bit to numbers past 10.
    e->UnlockedMask = c.view.unlocked && c.view.location >= 1 && c.view.location <= 10 ? 1 << (c.view.location - 1) : 0;
    e->Activity = c.view.activity;
    d->ScreenMode = c.view.screen;
    d->RegionViewOn = c.view.region;
    d->LocationInspect = c.view.inspect;
    d->CloseUpOn = c.view.closeUp;
    d->ChartOpen = c.view.chart;
    d->ChartNode = c.view.chartNode;
    d->SelectedLocation = c.view.location;
    EXPECT_EQ(bodies::GameDirector_MusicStateCode(vm, d), c.code);
  }
}

// ---- the volume labels ----

TEST_F(AudioTest, VolumeLabelsShowTheMusicThenTheSoundLevelAfterTheirCaptions) {
  struct Case {
    const char* why;
    int32_t music, sfx;
    std::string musicText, soundText;
  };
  const std::string percent = Lit(lit::PercentText);
  const std::vector<Case> cases = {
      {"the defaults", 2, 3, "50" + percent, "75" + percent},
      {"full and off", 4, 0, "100" + percent, Lit(lit::VolumeOffText)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    scr::GameDirector* d = NewDirector();
    DirectorScene scene(vm, d);
    // The labels are read from this scene, so the test stops if it did not load, with the reason
    // in the message.
    ASSERT_TRUE(scene.loaded()) << scene.loadError();
    d->Audio->MusicLevel = c.music;
    d->Audio->SfxLevel = c.sfx;
    // Made after the scene is loaded, so the lookups counted below are those of the refresh alone.
    RecordedCalls calls;
    // An exception from the script is turned into text and ends the test here, before label texts
    // from a half-finished refresh are compared.
    ASSERT_EQ(Raised(vm, [&] { bodies::GameDirector_RefreshVolumeLabels(vm, d); }), "no exception");
    EXPECT_EQ(scene.Label(Lit(lit::MusicVolumeLabel)), Lit(lit::MusicCaptionText) + c.musicText);
    EXPECT_EQ(scene.Label(Lit(lit::SoundVolumeLabel)), Lit(lit::SoundCaptionText) + c.soundText);
    // The labels are looked up in the order they are written.
    std::vector<std::string> found;
    // The name looked up is the second argument, a tagged string value that the VM turns into
    // text. Exactly two lookups are expected, one for each label.
    for (const brennik::bkscript::api::EngineCall& call : calls.log.CallsOf("Scene_Find"))
      found.push_back(vm.StringOf(call.args[1].As<bk::Value>()));
    EXPECT_EQ(found, (std::vector<std::string>{Lit(lit::MusicVolumeLabel), Lit(lit::SoundVolumeLabel)}));
  }
}

}  // namespace
}  // namespace orv::test
