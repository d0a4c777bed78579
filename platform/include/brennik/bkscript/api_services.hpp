// The engine functions behind the save store, the application, the audio
// and the run clock. Each records its call in the engine-call log (engine_calls.hpp) and
// then serves it from the current EngineServices (services.hpp); without
// services a getter gives its default and a save fails.
#pragma once

#include <cstdint>

#include "brennik/bkscript/api_types.hpp"

namespace brennik::bkscript::api {

// ---- SaveData ----
// The stored value of `key`, or `fallback` when the key holds none. A null
// key raises the argument-null exception.
int32_t SaveData_GetInt(BkVm& vm, Value key, int32_t fallback);
Value SaveData_GetString(BkVm& vm, Value key, Value fallback);
void SaveData_SetInt(BkVm& vm, Value key, int32_t value);
// A null text is stored as the empty text.
void SaveData_SetString(BkVm& vm, Value key, Value text);
// Writes the whole store to `path`; true on success.
bool SaveData_Save(BkVm& vm, Value path);

// ---- Application ----
Value Application_get_PersistentDataPath(BkVm& vm);
// The arguments after the program name, as an array of texts.
Value Application_get_CommandLineArgs(BkVm& vm);

// ---- Audio ----
// The clip's handle, 0 when the path is not loadable.
int32_t Audio_LoadClip(BkVm& vm, Value path);
void Audio_PlayMusic(BkVm& vm, int32_t clip, float fadeSeconds);
// The last two are the start delay in seconds and the stereo pan; the
// stand-in records them and plays every effect at once, centred.
void Audio_PlaySFX(BkVm& vm, int32_t clip, float volume, bool loop, float delaySeconds, float pan);
// Bus 0 music, 1 effects; volume 0 to 1.
void Audio_SetBusVolume(BkVm& vm, int32_t bus, float volume);

// ---- Time ----
double Time_get_RealtimeSinceStart(BkVm& vm);

// Asks the system to open the address in its web browser. The stand-in runs
// headless and opens nothing: it records the call and answers false (or
// the programmed result).
bool OS_OpenUrl(BkVm& vm, Value address);

}  // namespace brennik::bkscript::api
