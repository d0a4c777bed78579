// An engine over a VM that loaded the program's own assembly, quiet, with
// its log lines kept for inspection; and the engine-call log recording for
// the life of a test.
#pragma once

#include <memory>

#include "brennik/bkscript/engine_calls.hpp"
#include "brennik/engine.hpp"
#include "support/test_vm.hpp"

namespace orv::test {

inline brennik::EngineSwitches QuietSwitches() {
  brennik::EngineSwitches s;
  s.quiet = true;
  return s;
}

struct EngineHost {
  explicit EngineHost(const brennik::EngineSwitches& switches = QuietSwitches(),
                      const brennik::HostOptions& options = brennik::HostOptions())
      : engine(std::make_unique<brennik::BrennikEngine>(registered.vm, options, switches)) {}
  brennik::bkscript::BkVm& vm() { return registered.vm; }

  RegisteredVm registered;
  std::unique_ptr<brennik::BrennikEngine> engine;
};

// Starts recording with nothing programmed; stops and forgets at the end.
struct RecordedCalls {
  RecordedCalls() { log.Reset(true); }
  ~RecordedCalls() { log.Reset(false); }
  brennik::bkscript::api::EngineCallLog& log = brennik::bkscript::api::EngineCallLog::Instance();
};

}  // namespace orv::test
