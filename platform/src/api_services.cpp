/*
 * Connects script calls for saved data, paths, command line arguments, audio and time to the
 * current engine services. Each function logs its call and, apart from the one that opens an
 * address, asks for the services anew, since they may be absent. Without them, getters answer with
 * a fallback and setters do nothing, so scripts run without a host. Save keys are checked before
 * the store is looked up, so a bad key raises the same exception either way.
 */
#include "brennik/bkscript/api_services.hpp"

#include <cstring>
#include <string>

#include "brennik/bkscript/array.hpp"
#include "brennik/bkscript/engine_calls.hpp"
#include "brennik/bkscript/value_conversions.hpp"
#include "brennik/bkscript/vm.hpp"
#include "brennik/services.hpp"

namespace brennik::bkscript::api {

namespace {

EngineCallLog& Calls() { return EngineCallLog::Instance(); }

// A value that is not a string object is reported with the same exception as a null key. An empty
// string passes, as only the object's kind is tested.
std::string KeyOf(BkVm& vm, const Value& key) {
  ObjectHeader* k = ValueToObject(NullObjectAsNull(key));
  if (k == nullptr || k->kind != kKindString)
    vm.Throw("System.ArgumentNullException", "Value cannot be null. (Parameter 'key')");
  return vm.StringOf(key);
}

SaveStore* Store() {
  EngineServices* s = EngineServices::Current();
  return s == nullptr ? nullptr : &s->store();
}

// The token of the base library's string type in the loaded assembly, 0 when
// the assembly names none.
int32_t StringTypeToken(BkVm& vm) {
  for (int32_t i = 0; i < vm.ExternalCount(); ++i) {
    // External entries are addressed by their index with kExternalBit set, so the plain loop
    // counter would not name one. Empty slots are skipped.
    RtExternal* e = vm.External(i | kExternalBit);
    if (e != nullptr && std::string_view(e->name) == "System.String") return e->token;
  }
  return 0;
}

}  // namespace

int32_t SaveData_GetInt(BkVm& vm, Value key, int32_t fallback) {
  Calls().Enter(vm, "SaveData_GetInt", {key, fallback});
  std::string k = KeyOf(vm, key);
  SaveStore* store = Store();
  return ResultOr("SaveData_GetInt", store == nullptr ? fallback : store->GetInt(k, fallback));
}

Value SaveData_GetString(BkVm& vm, Value key, Value fallback) {
  Calls().Enter(vm, "SaveData_GetString", {key, fallback});
  std::string k = KeyOf(vm, key);
  SaveStore* store = Store();
  std::optional<std::string> text = store == nullptr ? std::nullopt : store->GetString(k);
  // An absent key returns the caller's own fallback value, which may be null, without making a new
  // string. A stored empty text counts as present, because the optional is tested and not its
  // content.
  return ResultOr("SaveData_GetString", text ? Value::Object(vm.NewStringUtf8(*text)) : fallback);
}

void SaveData_SetInt(BkVm& vm, Value key, int32_t value) {
  Calls().Enter(vm, "SaveData_SetInt", {key, value});
  std::string k = KeyOf(vm, key);
  if (SaveStore* store = Store()) store->SetInt(k, value);
}

void SaveData_SetString(BkVm& vm, Value key, Value text) {
  Calls().Enter(vm, "SaveData_SetString", {key, text});
  std::string k = KeyOf(vm, key);
  if (SaveStore* store = Store()) store->SetString(k, vm.StringOf(text));
}

bool SaveData_Save(BkVm& vm, Value path) {
  Calls().Enter(vm, "SaveData_Save", {path});
  SaveStore* store = Store();
  std::string p = vm.StringOf(path);
  // The tests run from left to right, so Save is tried only with a store and a non-empty path. The
  // script gets false for each kind of failure.
  bool ok = store != nullptr && !p.empty() && store->Save(p);
  return ResultOr("SaveData_Save", ok);
}

Value Application_get_PersistentDataPath(BkVm& vm) {
  Calls().Enter(vm, "Application_get_PersistentDataPath", {});
  EngineServices* s = EngineServices::Current();
  // Without services the current directory is used, passed through WithTrailingSeparator so that
  // scripts can append a file name directly.
  std::string path = s == nullptr ? WithTrailingSeparator(".") : s->application().PersistentDataPath();
  return ResultOr("Application_get_PersistentDataPath", Value::Object(vm.NewStringUtf8(path)));
}

Value Application_get_CommandLineArgs(BkVm& vm) {
  Calls().Enter(vm, "Application_get_CommandLineArgs", {});
  EngineServices* s = EngineServices::Current();
  // Static so that the reference below has a lasting empty list to name when there are no
  // services; the script then gets an array of length 0, not null.
  static const std::vector<std::string> kNone;
  const std::vector<std::string>& args = s == nullptr ? kNone : s->application().CommandLineArgs();
  ArrayObject* array = vm.NewArray(kSlotObject, StringTypeToken(vm), static_cast<int32_t>(args.size()));
  Value result = Value::Object(array);
  // A new object array holds its references packed; it is young, so the
  // stores need no write barrier.
  ArrayStorage& storage = array->storage;
  // The array has exactly one slot for each argument. In packed storage the object's address is
  // copied to i times the element size, so with 8-byte elements argument 2 lands at byte 16;
  // otherwise a tagged Value is stored.
  for (size_t i = 0; i < args.size(); ++i) {
    ObjectHeader* text = vm.NewStringUtf8(args[i]);
    if (storage.isTyped)
      std::memcpy(storage.typedBytes.data() + i * storage.elementSize, &text, sizeof text);
    else
      storage.values[i] = Value::Object(text);
  }
  return ResultOr("Application_get_CommandLineArgs", result);
}

int32_t Audio_LoadClip(BkVm& vm, Value path) {
  Calls().Enter(vm, "Audio_LoadClip", {path});
  EngineServices* s = EngineServices::Current();
  // The path is converted only when services exist; without them the clip number is 0.
  int32_t clip = s == nullptr ? 0 : s->audio().LoadClip(vm.StringOf(path));
  return ResultOr("Audio_LoadClip", clip);
}

void Audio_PlayMusic(BkVm& vm, int32_t clip, float fadeSeconds) {
  Calls().Enter(vm, "Audio_PlayMusic", {clip, fadeSeconds});
  if (EngineServices* s = EngineServices::Current()) s->audio().PlayMusic(clip, fadeSeconds);
}

void Audio_PlaySFX(BkVm& vm, int32_t clip, float volume, bool loop, float delaySeconds, float pan) {
  Calls().Enter(vm, "Audio_PlaySFX", {clip, volume, loop, delaySeconds, pan});
  if (EngineServices* s = EngineServices::Current()) s->audio().PlayEffect(clip, volume, loop);
}

void Audio_SetBusVolume(BkVm& vm, int32_t bus, float volume) {
  Calls().Enter(vm, "Audio_SetBusVolume", {bus, volume});
  if (EngineServices* s = EngineServices::Current()) s->audio().SetBusVolume(bus, volume);
}

double Time_get_RealtimeSinceStart(BkVm& vm) {
  Calls().Enter(vm, "Time_get_RealtimeSinceStart", {});
  EngineServices* s = EngineServices::Current();
  return ResultOr("Time_get_RealtimeSinceStart", s == nullptr ? 0.0 : s->application().RealtimeSinceStart());
}

// Asks no service: the call goes through Recorded, with false as the result handed to it.
bool OS_OpenUrl(BkVm& vm, Value address) { return Recorded(vm, "OS_OpenUrl", {address}, false); }

}  // namespace brennik::bkscript::api
