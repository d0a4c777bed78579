// Files the engine reads whole: the script assembly, the project settings and
// scene files. Their paths come from settings and command lines, so a path
// may name a device, a pipe, a folder or something far too large.
#pragma once

#include <cstdint>
#include <string>

namespace brennik {

// The largest input file read; far above any real assembly, settings or scene.
inline constexpr uint64_t kMaxInputFileBytes = uint64_t{64} << 20;

enum class InputFile { kRead, kMissing, kRefused };

// Reads the file whole when it is a regular file of at most
// kMaxInputFileBytes; anything else is not opened at all (a pipe or a device
// could block the program or never end). kMissing when nothing is there,
// kRefused with the reason otherwise.
InputFile ReadInputFile(const std::string& path, std::string* bytes, std::string* error);

}  // namespace brennik
