// A fresh folder under the test temporary folder, removed with its contents
// at the end of the test.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <random>
#include <string>

namespace orv::test {

class TempFolder {
 public:
  TempFolder() {
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The random number keeps parallel test processes apart and the counter keeps folders within
    // one process apart, so two in the same test end in, say, "-0" and "-1".
    std::string name = std::string("orv-") + (info ? info->name() : "test") + "-" + std::to_string(std::random_device{}()) + "-" +
                       std::to_string(counter++);
    path_ = std::filesystem::path(::testing::TempDir()) / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing; an exception leaving this
    // destructor would end the whole test program.
    std::filesystem::remove_all(path_, ec);
  }
  // The folder, ending with a separator.
  std::string path() const { return (path_ / "").string(); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// A file that cannot be opened gives an empty string, the same as an empty file; Exists tells the
// two apart.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces earlier contents, and binary mode keeps line endings as given.
inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline bool Exists(const std::string& path) { return std::filesystem::exists(path); }

}  // namespace orv::test
