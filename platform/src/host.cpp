/*
 * Takes the program from its command line to a running engine. Main parses the switches, loads the
 * script assembly into a VM and runs the registrars; a failure up to that point prints a reason on
 * stderr and returns an exit code. Only then does it build the engine and the services, let the
 * host's configure callback adjust the engine, and hand control to a script file, the terminal or
 * the engine's own loop. HostOptions supplies the defaults for whatever the host leaves unset.
 */
#include "brennik/host.hpp"

#include <cstdio>
#include <string>

#include "brennik/bkscript/vm.hpp"
#include "brennik/engine.hpp"
#include "brennik/scripted_run.hpp"
#include "brennik/services.hpp"
#include "brennik/terminal_play.hpp"
#include "brennik/paths.hpp"

namespace brennik {

// The engine's own defaults: a bare window, no scenes, no scripts.
HostOptions::HostOptions()
    : editorShell(true),
      applicationName("Brennik Application"),
      organizationName("Brennik"),
      scriptRuntime("none"),
      startupScene(""),
      windowWidth(800),
      windowHeight(600),
      windowResizable(true),
      startFullscreenMode(1),
      colorSpace(1),
      renderWidth(-1),
      renderHeight(-1),
      scalingMode(0),
      uiReferenceWidth(800),
      uiReferenceHeight(600),
      uiScaleMode(0),
      uiScreenMatchMode(0.0f),
      contentScaleMode(1),
      contentScaleAspect(0),
      contentScaleStretch(1),
      contentScaleFactor(2.0f),
      contentScaleWidth(-1),
      contentScaleHeight(-1),
      contentScaleFollowDisplay(false),
      pixelsPerUnit(100.0f),
      fixedUpdateHz(50),
      physicsJitterFix(0.0f),
      networkTickRate(30),
      configure(nullptr),
      configureUser(nullptr) {}

int Main(int argc, char** argv, const HostOptions& options) {
  EngineSwitches switches;
  std::string error;
  if (!ParseEngineSwitches(argc, argv, &switches, &error)) {
    std::fprintf(stderr, "brennik: %s\n", error.c_str());
    return kExitBadSwitch;
  }
  // The terminal belongs to the game's screen: log lines stay in the engine's log.
  if (switches.play) switches.quiet = true;
  bkscript::BkVm vm;
  std::string path = ResolveContentPath(options.scriptAssemblyPath);
  if (!vm.LoadAssembly(path, &error)) {
    std::fprintf(stderr, "brennik: cannot load the script assembly: %s\n", error.c_str());
    return kExitAssemblyMissing;
  }
  vm.RunRegistrars();
  size_t bound = 0;
  // Counted after the registrars have run, and used only in the report below; whether to go on
  // depends on nativeRefused and nativeInstalled.
  for (bkscript::RtMethod* m : vm.methods)
    if (m->invoker != nullptr) ++bound;
  // The registrar only raises the flag; saying why is the engine's part.
  if (vm.nativeRefused != 0) {
    std::fprintf(stderr,
                 "brennik: the script assembly %s (%zu methods) does not match the program's built-in hash; native "
                 "code refused\n",
                 path.c_str(), vm.methods.size());
    return kExitNativeRefused;
  }
  if (vm.nativeInstalled == 0) {
    std::fprintf(stderr, "brennik: no native code was installed for the script assembly %s\n", path.c_str());
    return kExitNativeRefused;
  }
  std::printf("brennik: loaded %d types, %zu methods, %d fields, %d externals, %d literals; bound %zu native bodies\n",
              vm.TypeCount(), vm.methods.size(), vm.FieldCount(), vm.ExternalCount(), vm.LiteralCount(), bound);
  // Stdout may be buffered when it is not a terminal; the flush puts the line out before the
  // engine starts.
  std::fflush(stdout);

  // Destruction runs in reverse, services, engine, then VM, so the engine is gone before the VM it
  // was given.
  BrennikEngine engine(vm, options, switches);
  // After the engine, so the store's start-up lines reach the engine's log.
  ServicesOptions servicesOptions;
  // Leaves out the program name. With argc at 0 both ends are equal and the list is empty.
  servicesOptions.application.args.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
  servicesOptions.application.organizationName = options.organizationName;
  servicesOptions.application.applicationName = options.applicationName;
  EngineServices services(servicesOptions);
  if (options.configure != nullptr) options.configure(engine, options.configureUser);
  // A script file wins over terminal play when both are asked for.
  if (!switches.scriptPath.empty()) return RunScriptFile(engine, services, switches.scriptPath, switches.transcriptPath);
  if (switches.play) return PlayInTerminal(engine, services);
  return engine.Run();
}

}  // namespace brennik
