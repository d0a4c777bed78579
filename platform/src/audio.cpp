/*
 * Records audio requests and keeps the state they leave behind; nothing here reaches a sound
 * device. Clips load by path and become small integer handles, which the play calls then take.
 * Each request is appended to a log, refused ones included, so the log shows what was asked and
 * whether a clip played.
 */
#include "brennik/audio.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace brennik {

namespace {
// NaN becomes the lower limit, so a bad volume silences instead of blaring.
float Limit(float v, float lo, float hi) {
  // The negated comparison is what catches NaN, since v < lo would be false for it.
  if (!(v >= lo)) return lo;
  return v > hi ? hi : v;
}
}  // namespace

std::string AudioCall::ToString() const {
  // Nine significant digits let a float be read back exactly; the default six would not.
  std::ostringstream o;
  o.precision(9);
  switch (kind) {
    case Kind::kLoadClip: o << "LoadClip path=\"" << path << "\" clip=" << clip; break;
    case Kind::kPlayMusic: o << "PlayMusic clip=" << clip << " fade=" << value << (played ? " played" : " silent"); break;
    case Kind::kPlayEffect:
      o << "PlaySFX clip=" << clip << " volume=" << value << (loop ? " loop" : "") << (played ? " played" : " silent");
      break;
    case Kind::kSetBusVolume: o << "SetBusVolume bus=" << bus << " volume=" << value; break;
  }
  return o.str();
}

int32_t Audio::LoadClip(const std::string& path) {
  int32_t clip = 0;
  if (auto it = handles_.find(path); it != handles_.end()) {
    clip = it->second;
  } else if (loadable_.count(path) != 0) {
    // A handle is the path's position plus one, so the first clip is 1 and 0 can mean failure.
    paths_.push_back(path);
    clip = static_cast<int32_t>(paths_.size());
    handles_.emplace(path, clip);
  }
  AudioCall call{AudioCall::Kind::kLoadClip};
  call.clip = clip;
  call.path = path;
  log_.push_back(std::move(call));
  return clip;
}

void Audio::PlayMusic(int32_t clip, float fadeSeconds) {
  AudioCall call{AudioCall::Kind::kPlayMusic};
  call.clip = clip;
  call.value = fadeSeconds;
  call.played = Loaded(clip);
  // An unknown clip leaves the current music and its fade untouched.
  if (call.played) {
    musicClip_ = clip;
    musicFade_ = Limit(fadeSeconds, 0.0f, INFINITY);
  }
  log_.push_back(std::move(call));
}

void Audio::PlayEffect(int32_t clip, float volume, bool loop) {
  AudioCall call{AudioCall::Kind::kPlayEffect};
  call.clip = clip;
  call.value = Limit(volume, 0.0f, 1.0f);
  call.loop = loop;
  call.played = Loaded(clip);
  log_.push_back(std::move(call));
}

void Audio::SetBusVolume(int32_t bus, float volume) {
  AudioCall call{AudioCall::Kind::kSetBusVolume};
  call.bus = bus;
  call.value = Limit(volume, 0.0f, 1.0f);
  // Other bus numbers are logged but must not index the array.
  if (bus == kBusMusic || bus == kBusEffects) busVolumes_[bus] = call.value;
  log_.push_back(std::move(call));
}

float Audio::busVolume(int32_t bus) const {
  return bus == kBusMusic || bus == kBusEffects ? busVolumes_[bus] : 0.0f;
}

std::string Audio::PathOf(int32_t clip) const { return Loaded(clip) ? paths_[static_cast<size_t>(clip) - 1] : std::string(); }

}  // namespace brennik
