// The host: the program entry's helpers and the native callbacks the engine
// calls directly (the configuration callback, the HUD task, the main scene).
#pragma once

#include "brennik/engine.hpp"
#include "brennik/host.hpp"

namespace orv::host {

// The compiled script assembly, relative to the program's folder.
inline constexpr const char* kScriptAssemblyPath = "Scripts/Orvandel.Scripts.dll";

// The engine's options with the project's values over the engine defaults.
brennik::HostOptions BuildHostOptions(bool editorShell);

// The configuration callback: the HUD task (unless the engine suppresses it)
// and the "MainScene" factory.
void Configure(brennik::BrennikEngine& engine, void* user);

// The posted task: hands the canvas of the "HUD" object in the active scene
// the engine's user-interface root. Every miss returns silently.
void AttachHudCanvas(brennik::BrennikEngine& engine);

// The first component of `typeId` on the object. An id below 64 whose mask
// bit is clear finds nothing without a scan; a higher id is found by the
// scan alone.
brennik::Component* FindComponentOfType(brennik::GameObject& object, uint32_t typeId);

// The factory of the built-in scene "MainScene": camera, sun, ground, player.
void BuildMainScene(brennik::Scene& scene);

}  // namespace orv::host
