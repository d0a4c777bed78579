/*
 * Finds scene objects and their transforms by a fresh engine call each time and raises on a null
 * result, so callers use the returned value untested.
 */
#include "presentation/scene_view.hpp"

#include <string>

#include "brennik/bkscript/api_services.hpp"

namespace orv::presentation {

bk::StringObject* NumberText(bk::BkVm& vm, int32_t n) {
  std::u16string text;
  rt::AppendInt32Text(text, n);
  return rt::FinishInterpolation(vm, text);
}

bk::Value FindObject(bk::BkVm& vm, scr::GameDirector* self, bk::StringObject* name) {
  const bk::Value scene = api::Behaviour_get_Scene(vm, api::Self{self});
  bk::Value object = api::Scene_Find(vm, scene, bk::Value::Object(name));
  // Tested through NullObjectAsNull rather than on the raw tag, so a handle which that call maps
  // to null raises too.
  if (bk::NullObjectAsNull(object).tag == bk::kTagNull) rt::ThrowNullReference(vm);
  return object;
}

bk::Value TransformOf(bk::BkVm& vm, const bk::Value& object) {
  bk::Value transform = api::GameObject_get_Transform(vm, object);
  if (bk::NullObjectAsNull(transform).tag == bk::kTagNull) rt::ThrowNullReference(vm);
  return transform;
}

// A float keeps 24 significant bits: from 131072 seconds on, neighbouring readings lie 1/64 second
// apart.
float RunClock(bk::BkVm& vm) { return static_cast<float>(api::Time_get_RealtimeSinceStart(vm)); }

}  // namespace orv::presentation
