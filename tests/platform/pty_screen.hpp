// The program run under a pseudo-terminal, and what its terminal shows.
//
// `PtyProgram` starts a program on a fresh pseudo-terminal of a given size
// and reads everything it writes. `TerminalScreen` plays that output onto a
// grid of characters the way an xterm would for the sequences a terminal
// library sends it (cursor moves, erases, inserts and deletes, scroll
// regions, repeats); attributes and modes are accepted and have no effect.
// Tests read the screen's rows, never the raw output, since the library
// writes only what changed, in whatever order it finds cheapest.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace orv::test {

class TerminalScreen {
 public:
  TerminalScreen(int columns, int rows)
      : columns_(columns), rows_(rows), bottom_(rows - 1), cells_(static_cast<size_t>(rows), std::string(static_cast<size_t>(columns), ' ')) {}

  void Feed(const std::string& bytes) {
    for (char c : bytes) Put(static_cast<unsigned char>(c));
  }
  const std::vector<std::string>& rows() const { return cells_; }
  bool Shows(const std::string& text) const {
    for (const std::string& row : cells_)
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  std::string Text() const {
    std::string all;
    for (const std::string& row : cells_) all += row + "\n";
    return all;
  }

 private:
  enum class State { kText, kEscape, kCsi, kCharset };

  void Put(unsigned char c) {
    switch (state_) {
      case State::kText: return Plain(c);
      case State::kEscape: return Escape(c);
      case State::kCharset: state_ = State::kText; return;
      case State::kCsi:
        if (c >= 0x40 && c <= 0x7e) {
          state_ = State::kText;
          return Csi(static_cast<char>(c));
        }
        csi_ += static_cast<char>(c);
        return;
    }
  }

  void Plain(unsigned char c) {
    if (c == 0x1b) {
      state_ = State::kEscape;
    } else if (c == '\r') {
      x_ = 0;
      wrapNext_ = false;
    } else if (c == '\n') {
      LineFeed();
    } else if (c == '\b') {
      x_ = std::max(x_ - 1, 0);
      wrapNext_ = false;
    } else if (c == '\t') {
      x_ = std::min((x_ / 8 + 1) * 8, columns_ - 1);
    } else if (c >= 0x20 && c < 0x7f) {
      Print(static_cast<char>(c));
    }
  }

  void Print(char c) {
    if (wrapNext_) {
      x_ = 0;
      LineFeed();
    }
    cells_[static_cast<size_t>(y_)][static_cast<size_t>(x_)] = c;
    last_ = c;
    if (x_ == columns_ - 1) wrapNext_ = true;
    else ++x_;
  }

  void Escape(unsigned char c) {
    state_ = State::kText;
    switch (c) {
      case '[': state_ = State::kCsi; csi_.clear(); break;
      case '(': case ')': case '*': case '+': state_ = State::kCharset; break;
      case '7': savedX_ = x_; savedY_ = y_; break;
      case '8': x_ = savedX_; y_ = savedY_; wrapNext_ = false; break;
      case 'D': LineFeed(); break;
      case 'E': x_ = 0; LineFeed(); break;
      case 'M': ReverseIndex(); break;
      default: break;  // keypad modes and the like
    }
  }

  // The n-th parameter of the sequence, `fallback` when absent or 0.
  int Param(size_t n, int fallback) const {
    std::vector<int> params;
    std::string s = csi_;
    if (!s.empty() && (s[0] == '?' || s[0] == '>' || s[0] == '<' || s[0] == '=')) s.erase(0, 1);
    size_t start = 0;
    while (start <= s.size()) {
      size_t end = s.find(';', start);
      if (end == std::string::npos) end = s.size();
      params.push_back(std::atoi(s.substr(start, end - start).c_str()));
      start = end + 1;
    }
    return n < params.size() && params[n] != 0 ? params[n] : fallback;
  }

  void Csi(char final) {
    if (!csi_.empty() && (csi_[0] == '?' || csi_[0] == '>')) return;  // private modes
    std::string& row = cells_[static_cast<size_t>(y_)];
    const size_t x = static_cast<size_t>(x_);
    const int n = Param(0, 1);
    wrapNext_ = false;
    switch (final) {
      case 'H': case 'f':
        y_ = std::clamp(Param(0, 1) - 1, 0, rows_ - 1);
        x_ = std::clamp(Param(1, 1) - 1, 0, columns_ - 1);
        break;
      case 'A': y_ = std::max(y_ - n, 0); break;
      case 'B': y_ = std::min(y_ + n, rows_ - 1); break;
      case 'C': x_ = std::min(x_ + n, columns_ - 1); break;
      case 'D': x_ = std::max(x_ - n, 0); break;
      case 'G': x_ = std::clamp(n - 1, 0, columns_ - 1); break;
      case 'd': y_ = std::clamp(n - 1, 0, rows_ - 1); break;
      case 'J': {
        int mode = Param(0, 0);
        for (int r = 0; r < rows_; ++r)
          if ((mode == 0 && r > y_) || (mode == 1 && r < y_) || mode == 2) Blank(r);
        if (mode == 0) row.replace(x, row.size() - x, row.size() - x, ' ');
        if (mode == 1) row.replace(0, x + 1, x + 1, ' ');
        break;
      }
      case 'K': {
        int mode = Param(0, 0);
        if (mode == 0) row.replace(x, row.size() - x, row.size() - x, ' ');
        if (mode == 1) row.replace(0, x + 1, x + 1, ' ');
        if (mode == 2) Blank(y_);
        break;
      }
      case 'X': row.replace(x, std::min<size_t>(static_cast<size_t>(n), row.size() - x), std::min<size_t>(static_cast<size_t>(n), row.size() - x), ' '); break;
      case '@': row.insert(x, static_cast<size_t>(n), ' '); row.resize(static_cast<size_t>(columns_)); break;
      case 'P': row.erase(x, std::min<size_t>(static_cast<size_t>(n), row.size() - x)); row.resize(static_cast<size_t>(columns_), ' '); break;
      case 'L': for (int i = 0; i < n; ++i) Shift(y_, bottom_, false); break;
      case 'M': for (int i = 0; i < n; ++i) Shift(y_, bottom_, true); break;
      case 'S': for (int i = 0; i < n; ++i) Shift(top_, bottom_, true); break;
      case 'T': for (int i = 0; i < n; ++i) Shift(top_, bottom_, false); break;
      case 'b': for (int i = 0; i < n; ++i) Print(last_); break;
      case 'r':
        top_ = std::clamp(Param(0, 1) - 1, 0, rows_ - 1);
        bottom_ = std::clamp(Param(1, rows_) - 1, top_, rows_ - 1);
        x_ = 0;
        y_ = 0;
        break;
      default: break;  // attributes, modes, window operations
    }
  }

  void Blank(int r) { cells_[static_cast<size_t>(r)].assign(static_cast<size_t>(columns_), ' '); }

  // Rows from..to move up one (`up`) or down one; the freed row is blank.
  void Shift(int from, int to, bool up) {
    if (from > to) return;
    auto first = cells_.begin() + from, last = cells_.begin() + to + 1;
    if (up) std::rotate(first, first + 1, last);
    else std::rotate(first, last - 1, last);
    Blank(up ? to : from);
  }

  void LineFeed() {
    wrapNext_ = false;
    if (y_ == bottom_) Shift(top_, bottom_, true);
    else y_ = std::min(y_ + 1, rows_ - 1);
  }
  void ReverseIndex() {
    if (y_ == top_) Shift(top_, bottom_, false);
    else y_ = std::max(y_ - 1, 0);
  }

  int columns_, rows_;
  int top_ = 0, bottom_;
  int x_ = 0, y_ = 0, savedX_ = 0, savedY_ = 0;
  bool wrapNext_ = false;
  char last_ = ' ';
  State state_ = State::kText;
  std::string csi_;
  std::vector<std::string> cells_;
};

class PtyProgram {
 public:
  // Starts `program` with `args` on a terminal of `columns` by `rows`,
  // with TERM set to `term`.
  PtyProgram(const std::string& program, const std::vector<std::string>& args, int columns, int rows,
             const char* term = "xterm")
      : screen_(columns, rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      setenv("TERM", term, 1);
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(program.c_str()));
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    if (master_ >= 0) fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~PtyProgram() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  bool started() const { return pid_ > 0 && master_ >= 0; }

  // Reads until the screen shows `text` or the program ends; a stuck
  // program fails the wait after `guardSeconds` instead of hanging the run.
  bool WaitFor(const std::string& text, double guardSeconds = 30) {
    return WaitUntil([&](const TerminalScreen& s) { return s.Shows(text); }, guardSeconds);
  }
  // The same for any condition on the screen.
  template <typename Condition>
  bool WaitUntil(Condition holds, double guardSeconds = 30) {
    auto until = std::chrono::steady_clock::now() +
                 std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(guardSeconds));
    while (!holds(screen_)) {
      if (!Read(until)) return holds(screen_);
    }
    return true;
  }

  void Send(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
      if (n > 0) done += static_cast<size_t>(n);
      else if (errno != EAGAIN && errno != EINTR) return;
    }
  }

  // Reads until the program ends and returns its exit code (-1: killed by a
  // signal, or still running past the guard).
  int WaitForExit(double guardSeconds = 30) {
    auto until = std::chrono::steady_clock::now() +
                 std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(guardSeconds));
    while (Read(until)) {
    }
    int status = 0;
    for (;;) {
      pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_) break;
      if (std::chrono::steady_clock::now() > until) return -1;
      usleep(10000);
    }
    ended_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  const TerminalScreen& screen() const { return screen_; }
  const std::string& output() const { return output_; }

 private:
  // One read of what is there; false once the program closed its side or
  // the guard passed.
  bool Read(std::chrono::steady_clock::time_point until) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 100))) <= 0) return true;
    char buffer[4096];
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) {
      std::string bytes(buffer, static_cast<size_t>(n));
      output_ += bytes;
      screen_.Feed(bytes);
      return true;
    }
    return n < 0 && (errno == EAGAIN || errno == EINTR);
  }

  TerminalScreen screen_;
  std::string output_;
  pid_t pid_ = -1;
  int master_ = -1;
  bool ended_ = false;
};

}  // namespace orv::test
