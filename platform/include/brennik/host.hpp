// The engine's host interface: the options a program starts the engine with,
// and the entry that runs it.
#pragma once

#include <string>

namespace brennik {

class BrennikEngine;

struct HostOptions {
  // The script assembly; a relative path is taken from the program's folder.
  std::string scriptAssemblyPath;
  void (*configure)(BrennikEngine& engine, void* user) = nullptr;
  void* configureUser = nullptr;
};

// Runs the engine and returns the program's exit code.
int Main(int argc, char** argv, const HostOptions& options);

// Exit codes of Main beyond 0.
inline constexpr int kExitAssemblyMissing = 2;
inline constexpr int kExitNativeRefused = 3;

}  // namespace brennik
