/*
 * Runs a program as a child process and talks to it in lines of text over two pipes.
 * StartChildProcess makes the pipes, joins them to the child's standard input and output, and
 * hands the two remaining ends to a PosixChild, which owns them and the process id. WriteLine
 * fills one pipe, ReadLine gathers bytes from the other in buffer_ until a newline completes a
 * line, and Stop, which the destructor also runs, ends the child and closes both.
 */
#include "brennik/child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace brennik {

namespace {

class PosixChild : public ChildProcess {
 public:
  PosixChild(pid_t pid, int in, int out) : pid_(pid), in_(in), out_(out) {}
  ~PosixChild() override { Stop(); }

  bool WriteLine(const std::string& line) override {
    if (in_ < 0) return false;
    std::string text = line + "\n";
    size_t sent = 0;
    while (sent < text.size()) {
      ssize_t n = write(in_, text.data() + sent, text.size() - sent);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }

  std::optional<std::string> ReadLine(int waitMs) override {
    for (;;) {
      // The buffer comes before the pipe, since one read can bring several lines: "a\nb\n" yields
      // "a" now and "b" on the next call without another poll.
      size_t end = buffer_.find('\n');
      if (end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      if (out_ < 0) return std::nullopt;
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, waitMs) <= 0) return std::nullopt;
      char chunk[512];
      ssize_t n = read(out_, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }

  int Stop() override {
    // pid_ is -1 once the child has been waited for, so a second Stop, such as the destructor's,
    // returns the saved status instead of signalling an id the system may have given to another
    // process.
    if (pid_ <= 0) return status_;
    if (in_ >= 0) close(in_);
    in_ = -1;
    kill(pid_, SIGTERM);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    if (out_ >= 0) close(out_);
    out_ = -1;
    status_ = status;
    return status_;
  }

 private:
  pid_t pid_;
  int in_;
  int out_;
  int status_ = 0;
  std::string buffer_;
};

}  // namespace

std::unique_ptr<ChildProcess> StartChildProcess(const std::string& program, const std::vector<std::string>& args) {
  int in[2], out[2];
  if (pipe(in) != 0) return nullptr;
  if (pipe(out) != 0) {
    close(in[0]);
    close(in[1]);
    return nullptr;
  }
  // The starter's ends stay out of the child.
  fcntl(in[1], F_SETFD, FD_CLOEXEC);
  fcntl(out[0], F_SETFD, FD_CLOEXEC);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings of `all`, which must stay unchanged until posix_spawn returns.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  if (failed != 0) {
    close(in[1]);
    close(out[0]);
    return nullptr;
  }
  // A write to a child that has gone must fail, not end the starter.
  signal(SIGPIPE, SIG_IGN);
  return std::make_unique<PosixChild>(pid, in[1], out[0]);
}

}  // namespace brennik
