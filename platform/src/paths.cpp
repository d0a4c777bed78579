/*
 * Resolves relative content paths against the folder of the running executable, so content is
 * found whatever directory the program was started from; the current directory serves only when
 * the executable cannot be located.
 */
#include "brennik/paths.hpp"

#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace brennik {

std::string ProgramDirectory() {
  std::error_code ec;
#if defined(_WIN32)
  wchar_t buffer[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  // A result equal to MAX_PATH means the name was cut short, so it is refused like a failure.
  if (n > 0 && n < MAX_PATH) return std::filesystem::path(buffer, buffer + n).parent_path().string();
#else
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) return exe.parent_path().string();
#endif
  return std::filesystem::current_path(ec).string();
}

std::string ResolveContentPath(const std::string& path) {
  std::filesystem::path p(path);
  if (p.is_absolute()) return path;
  return (std::filesystem::path(ProgramDirectory()) / p).string();
}

}  // namespace brennik
