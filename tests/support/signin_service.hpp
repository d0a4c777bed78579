// The test sign-in service (tests/servers/signin_service.cpp, its control
// lines described there) as a child process for one test case: started by
// the constructor, stopped by the destructor. The client finds it through
// the sign-in port's environment value, set to port() by the test.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/self_signed_certificate.hpp"

extern char** environ;

namespace orv::test {

class SigninService {
 public:
  // `issuedFile`: where the join tokens are appended; empty for none.
  // `tls`: the service speaks HTTPS only, with that certificate and key.
  explicit SigninService(const std::string& issuedFile = {}, const CertificateFiles* tls = nullptr) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string program = ORV_SIGNIN_SERVICE;
    std::vector<std::string> args = {program};
    if (!issuedFile.empty()) args.insert(args.end(), {"--issued", issuedFile});
    if (tls != nullptr) args.insert(args.end(), {"--tls", tls->certificate, tls->key});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const bool spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    control_ = fdopen(in[1], "w");
    replies_ = fdopen(out[0], "r");
    if (!spawned) {
      pid_ = -1;
      return;
    }
    const std::string first = ReadLine();
    port_ = first.empty() ? 0 : std::stoi(first);
  }
  ~SigninService() {
    if (control_ != nullptr) {
      std::fputs("quit\n", control_);
      std::fclose(control_);
    }
    if (replies_ != nullptr) std::fclose(replies_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  SigninService(const SigninService&) = delete;
  SigninService& operator=(const SigninService&) = delete;

  int port() const { return port_; }
  // Sends one control line; true when the service answered "ok".
  bool Control(const std::string& line) {
    std::fputs((line + "\n").c_str(), control_);
    std::fflush(control_);
    return ReadLine() == "ok";
  }
  // Every request so far, oldest first.
  std::vector<nlohmann::json> Records() {
    std::fputs("records\n", control_);
    std::fflush(control_);
    std::vector<nlohmann::json> records;
    for (std::string line = ReadLine(); !line.empty() && line != "end"; line = ReadLine())
      records.push_back(nlohmann::json::parse(line));
    return records;
  }

 private:
  std::string ReadLine() {
    std::string line;
    for (int c = std::fgetc(replies_); c != EOF && c != '\n'; c = std::fgetc(replies_))
      line.push_back(static_cast<char>(c));
    return line;
  }

  pid_t pid_ = -1;
  int port_ = 0;
  FILE* control_ = nullptr;
  FILE* replies_ = nullptr;
};

}  // namespace orv::test
