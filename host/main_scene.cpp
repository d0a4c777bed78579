#include "host/component_pool.hpp"
#include "host/host.hpp"

namespace orv::host {

using brennik::Quat;

void BuildMainScene(brennik::Scene& scene) {
  // Each object is named and placed before its component exists.
  brennik::GameObject& camera = scene.AddGameObject();
  camera.SetName("Main Camera");
  camera.transform.position = {0, 8, 10};
  camera.transform.rotation = Quat::FromEulerDegrees({-38.66f, 0, 0});  // looks at the origin
  auto* lens = AddPooledComponent<brennik::CameraComponent3D>(camera);
  lens->isMain = true;
  // The game opens on the base map, which is seen from above without
  // perspective; only the region view's switch turns perspective on.
  lens->projection = brennik::Projection::kOrthographic;

  brennik::GameObject& sun = scene.AddGameObject();
  sun.SetName("Sun");
  sun.transform.rotation = Quat::FromEulerDegrees({-50, -30, 0});
  auto* light = AddPooledComponent<brennik::LightComponent>(sun);
  light->kind = brennik::kLightDirectional;
  light->castsShadows = true;

  brennik::GameObject& ground = scene.AddGameObject();
  ground.SetName("Ground");
  auto* mesh = AddPooledComponent<brennik::MeshRendererComponent>(ground);
  mesh->shape = brennik::kMeshBox;
  mesh->size = {30, 1, 30};

  brennik::GameObject& player = scene.AddGameObject();
  player.SetName("Player");
  player.transform.position = {0, 0.5f, 0};
  AddPooledComponent<brennik::MeshRendererComponent>(player);
  player.AddScript("Orvandel.Scripts.PlayerController", "", "");
}

}  // namespace orv::host
