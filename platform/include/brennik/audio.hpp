// The stand-in audio: no sound is made, but every call is kept in an audio
// log, and the state a mixer would hold (the music playing, its fade, the
// bus volumes) can be read back.
//
// A clip loads only from a path in the configured set of loadable paths;
// each loadable path gets one handle, the same on every load. Handle 0 means
// "not loaded" and plays nothing.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace brennik {

inline constexpr int32_t kBusMusic = 0;
inline constexpr int32_t kBusEffects = 1;

struct AudioCall {
  enum class Kind : uint8_t { kLoadClip, kPlayMusic, kPlayEffect, kSetBusVolume };
  Kind kind;
  int32_t clip = 0;     // the handle given or returned
  std::string path{};   // kLoadClip: the path asked for
  float value = 0;      // fade seconds, effect volume or bus volume as received
  int32_t bus = 0;      // kSetBusVolume
  bool loop = false;    // kPlayEffect
  bool played = false;  // kPlayMusic, kPlayEffect: a loaded clip was played
  // One line for logs and transcripts, e.g. "PlayMusic clip=2 fade=2.5 played".
  std::string ToString() const;
};

class Audio {
 public:
  explicit Audio(std::set<std::string> loadablePaths = {}) : loadable_(std::move(loadablePaths)) {}

  void SetLoadablePaths(std::set<std::string> paths) { loadable_ = std::move(paths); }

  int32_t LoadClip(const std::string& path);
  // Starts the clip as the music, fading over `fadeSeconds` (negative: 0).
  void PlayMusic(int32_t clip, float fadeSeconds);
  // One effect at `volume`, limited to 0 to 1.
  void PlayEffect(int32_t clip, float volume, bool loop);
  // The volume of bus 0 (music) or 1 (effects), limited to 0 to 1; another
  // bus is logged and changes nothing.
  void SetBusVolume(int32_t bus, float volume);

  int32_t musicClip() const { return musicClip_; }
  float musicFadeSeconds() const { return musicFade_; }
  float busVolume(int32_t bus) const;
  // The path a handle was loaded from, empty for none.
  std::string PathOf(int32_t clip) const;

  const std::vector<AudioCall>& log() const { return log_; }
  void ClearLog() { log_.clear(); }

 private:
  bool Loaded(int32_t clip) const { return clip > 0 && static_cast<size_t>(clip) <= paths_.size(); }

  std::set<std::string> loadable_;
  std::map<std::string, int32_t> handles_;
  std::vector<std::string> paths_;  // handle n is paths_[n - 1]
  int32_t musicClip_ = 0;
  float musicFade_ = 0;
  float busVolumes_[2] = {1.0f, 1.0f};
  std::vector<AudioCall> log_;
};

}  // namespace brennik
