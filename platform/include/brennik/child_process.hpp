// A program started by the tests (the test servers): its standard input is
// a pipe the starter writes lines to, its standard output a pipe the starter
// reads lines from; standard error is the starter's own.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brennik {

class ChildProcess {
 public:
  virtual ~ChildProcess() = default;
  // One line to its standard input; false once it is gone.
  virtual bool WriteLine(const std::string& line) = 0;
  // The next line of its standard output, waiting at most `waitMs`
  // milliseconds; nullopt when none came or it closed its output.
  virtual std::optional<std::string> ReadLine(int waitMs) = 0;
  // Closes its input, asks it to end and waits for it; its exit status.
  virtual int Stop() = 0;
};

// Null when the program cannot be started.
std::unique_ptr<ChildProcess> StartChildProcess(const std::string& program, const std::vector<std::string>& args);

}  // namespace brennik
