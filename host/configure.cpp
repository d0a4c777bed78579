/*
 * Registers the main scene's factory at once but leaves the HUD canvas to a posted task, which
 * looks up the active scene only when it runs.
 */
#include "host/component_pool.hpp"
#include "host/host.hpp"

namespace orv::host {

void Configure(brennik::BrennikEngine& engine, void* /*user*/) {
  // The task holds the engine by reference, so the engine must outlive it.
  if (engine.hudSuppressed == 0) engine.PostToEngineThread([&engine] { AttachHudCanvas(engine); });
  engine.sceneManager().RegisterSceneFactory("MainScene", &BuildMainScene);
}

brennik::Component* FindComponentOfType(brennik::GameObject& object, uint32_t typeId) {
  // The bound comes first because shifting a 64-bit value by 64 or more is undefined.
  if (typeId < 64 && (object.componentMask & (uint64_t{1} << typeId)) == 0) return nullptr;
  for (const brennik::ComponentEntry& entry : object.components)
    if (entry.component->typeId == typeId) return entry.component;
  return nullptr;
}

void AttachHudCanvas(brennik::BrennikEngine& engine) {
  brennik::Scene* scene = engine.sceneManager().Active();
  if (scene == nullptr) return;
  brennik::GameObject* hud = scene->FindByName("HUD");
  if (hud == nullptr) return;
  brennik::Component* found = FindComponentOfType(*hud, ComponentTypeId<brennik::ui::next::Canvas>());
  if (found == nullptr) return;
  // The cast relies on the matching type id.
  static_cast<brennik::ui::next::Canvas*>(found)->root = &engine.uiRoot;
}

}  // namespace orv::host
