// The test game server for one test case: started over a tokens file and
// the program's assembly, its port handed to the client through the
// server-port environment value for the life of the case, then stopped.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "brennik/application.hpp"
#include "brennik/child_process.hpp"
#include "support/test_vm.hpp"

namespace orv::test {

class TestGameServer {
 public:
  // `portVariable` is the environment value's name (a literal of the assembly).
  TestGameServer(const std::string& tokensFile, std::string portVariable)
      : portVariable_(std::move(portVariable)), saved_(brennik::ProcessEnvironmentValue(portVariable_)) {
    process_ = brennik::StartChildProcess(ORV_GAME_SERVER, {"--tokens", tokensFile, "--assembly", AssemblyPath()});
    if (process_ == nullptr) return;
    // Loading the assembly comes first; a sanitizer build takes its time.
    if (std::optional<std::string> line = process_->ReadLine(kWaitMs)) port_ = static_cast<uint16_t>(std::stoi(*line));
    if (port_ != 0) brennik::SetProcessEnvironmentValue(portVariable_, std::to_string(port_));
  }
  ~TestGameServer() {
    if (process_ != nullptr) process_->Stop();
    brennik::SetProcessEnvironmentValue(portVariable_, saved_);
  }
  TestGameServer(const TestGameServer&) = delete;
  TestGameServer& operator=(const TestGameServer&) = delete;

  // 0 when it did not start.
  uint16_t port() const { return port_; }
  // A control line (game_server.cpp lists them); true once the server says it holds.
  bool Control(const std::string& word) { return Ask(word).has_value(); }
  // The lines a control line wrote before its acknowledgement; nullopt without one.
  std::optional<std::vector<std::string>> Ask(const std::string& word) {
    if (process_ == nullptr || !process_->WriteLine(word)) return std::nullopt;
    std::vector<std::string> lines;
    while (std::optional<std::string> line = process_->ReadLine(kWaitMs)) {
      if (*line == "ok " + word) return lines;
      lines.push_back(*line);
    }
    return std::nullopt;
  }
  // The requests the server has read so far; -1 when it does not say.
  long long RequestsRead() {
    auto lines = Ask("requests");
    if (!lines || lines->empty() || lines->back().rfind("requests ", 0) != 0) return -1;
    return std::stoll(lines->back().substr(9));
  }

 private:
  // Bounds a wait for the server's answer, so a broken server fails the
  // case instead of hanging it; never a measure of speed.
  static constexpr int kWaitMs = 60000;
  std::string portVariable_;
  std::optional<std::string> saved_;
  std::unique_ptr<brennik::ChildProcess> process_;
  uint16_t port_ = 0;
};

// Frames of a client until `done` holds, at most `most` of them; the short
// pause after each lets the server's answers arrive between frames. False
// when they ran out, so a broken exchange fails the case instead of hanging it.
inline bool FramesUntil(const std::function<void()>& frame, const std::function<bool()>& done, int most,
                        std::chrono::milliseconds pause = std::chrono::milliseconds(2)) {
  for (int i = 0; i < most; ++i) {
    frame();
    if (done()) return true;
    std::this_thread::sleep_for(pause);
  }
  return false;
}

}  // namespace orv::test
