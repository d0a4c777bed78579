// The engine's host interface: the options record a program starts the
// engine with, and the entry that runs it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brennik {

class BrennikEngine;

// The engine's start-up options. The constructor gives every member the
// engine's own default; a program overwrites what its project decides.
struct HostOptions {
  HostOptions();

  // Whether the engine runs inside its editor shell (the stand-in has none).
  bool editorShell;
  std::string applicationName;
  // The publisher's name, used for the per-user data folder.
  std::string organizationName;
  // The script runtime the engine starts ("bkscript" or "none").
  std::string scriptRuntime;
  // Scenes the build ships; paths relative to the program's folder.
  std::vector<std::string> sceneList;
  std::string startupScene;

  // Window and rendering.
  int32_t windowWidth;
  int32_t windowHeight;
  bool windowResizable;
  int32_t startFullscreenMode;
  int32_t colorSpace;
  int32_t renderWidth;
  int32_t renderHeight;
  int32_t scalingMode;
  // User-interface scaling.
  int32_t uiReferenceWidth;
  int32_t uiReferenceHeight;
  int32_t uiScaleMode;
  float uiScreenMatchMode;
  // Content scaling.
  int32_t contentScaleMode;
  int32_t contentScaleAspect;
  int32_t contentScaleStretch;
  float contentScaleFactor;
  int32_t contentScaleWidth;
  int32_t contentScaleHeight;
  bool contentScaleFollowDisplay;
  float pixelsPerUnit;
  // Simulation and networking rates.
  int32_t fixedUpdateHz;
  float physicsJitterFix;
  int32_t networkTickRate;

  // The compiled script assembly; a relative path is taken from the program's folder.
  std::string scriptAssemblyPath;
  // Called once the engine and its script VM are up, before the start-up scene is built.
  void (*configure)(BrennikEngine& engine, void* user);
  void* configureUser;
};

// Runs the engine and returns the program's exit code. Besides the program's
// own switches, the engine reads these from the command line (anywhere in it):
//   --frames N       run N frames, then quit (default 600)
//   --frame-time S   every frame advances the clock by S seconds (default 1/60)
//   --no-hud         suppress the start-up HUD task
//   --quiet          keep the engine's log lines off the console
//   --play           play in the terminal until its quit key (terminal_play.hpp)
int Main(int argc, char** argv, const HostOptions& options);

// Exit codes of Main beyond 0 (a clean run).
inline constexpr int kExitAssemblyMissing = 2;
inline constexpr int kExitNativeRefused = 3;
inline constexpr int kExitSceneMissing = 4;
inline constexpr int kExitBadSwitch = 5;

}  // namespace brennik
