/*
 * Builds the options that the program entry completes with the script assembly path and the
 * configure callback before it starts the engine. A first group of values is fixed in code; the
 * rest go through the project settings, each with a fallback given here. Every looked-up key is
 * spelled like the field it fills.
 */
#include "brennik/project_settings.hpp"
#include "host/host.hpp"

namespace orv::host {

namespace ps = brennik::projectsettings;

brennik::HostOptions BuildHostOptions(bool editorShell) {
  brennik::HostOptions o;
  o.editorShell = editorShell;
  o.applicationName = "Orvandel";
  o.organizationName = "";
  o.scriptRuntime = "bkscript";
  o.sceneList = {"Scenes/Main.bkscene"};

  // Each resolution with no platform, profile or feature qualifier.
  const ps::Qualifiers none{""};
  // These capture the qualifiers by reference, which is sound because they are called only within
  // this function.
  auto i = [&](const char* key, int32_t fallback) { return ps::ResolveInt(key, fallback, none, none, none, 0); };
  auto b = [&](const char* key, bool fallback) { return ps::ResolveBool(key, fallback, none, none, none, 0); };
  auto f = [&](const char* key, float fallback) { return ps::ResolveFloat(key, fallback, none, none, none, 0); };

  o.windowWidth = i("windowWidth", 1280);
  o.windowHeight = i("windowHeight", 720);
  o.windowResizable = b("windowResizable", false);
  o.startFullscreenMode = i("startFullscreenMode", 0);
  o.colorSpace = i("colorSpace", 0);
  o.renderWidth = i("renderWidth", 0);
  o.renderHeight = i("renderHeight", 0);
  o.scalingMode = i("scalingMode", 2);
  // The fallback reference size keeps the fallback window's shape: 1280 / 960 and 720 / 540 are
  // both 4/3.
  o.uiReferenceWidth = i("uiReferenceWidth", 960);
  o.uiReferenceHeight = i("uiReferenceHeight", 540);
  o.uiScaleMode = i("uiScaleMode", 1);
  o.uiScreenMatchMode = f("uiScreenMatchMode", 0.5f);
  o.contentScaleMode = i("contentScaleMode", 0);
  o.contentScaleAspect = i("contentScaleAspect", 1);
  o.contentScaleStretch = i("contentScaleStretch", 0);
  o.contentScaleFactor = f("contentScaleFactor", 1.0f);
  o.contentScaleWidth = i("contentScaleWidth", 0);
  o.contentScaleHeight = i("contentScaleHeight", 0);
  o.contentScaleFollowDisplay = b("contentScaleFollowDisplay", true);
  o.pixelsPerUnit = f("pixelsPerUnit", 0.0f);
  o.fixedUpdateHz = i("fixedUpdateHz", 60);
  o.physicsJitterFix = f("physicsJitterFix", 0.5f);
  o.networkTickRate = i("networkTickRate", 20);
  // The fallback repeats the only entry of sceneList, so moving that scene means changing both.
  o.startupScene = ps::ResolveString("startupScene", "Scenes/Main.bkscene", none, none, none, 0);
  return o;
}

}  // namespace orv::host
