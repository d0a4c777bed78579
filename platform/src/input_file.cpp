/*
 * Examines a path before opening it, then reads the file in chunks under a size cap. Unless the
 * result is kRead, bytes ends up empty and error holds the reason.
 */
#include "input_file.hpp"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace brennik {

InputFile ReadInputFile(const std::string& path, std::string* bytes, std::string* error) {
  bytes->clear();
  std::error_code ec;
  std::filesystem::file_status status = std::filesystem::status(path, ec);
  // Tested before ec, which may be set for a missing path too.
  if (status.type() == std::filesystem::file_type::not_found) {
    *error = path + " does not exist";
    return InputFile::kMissing;
  }
  if (ec) {
    *error = path + " cannot be examined: " + ec.message();
    return InputFile::kRefused;
  }
  if (!std::filesystem::is_regular_file(status)) {
    *error = path + " is not a regular file";
    return InputFile::kRefused;
  }
  uint64_t size = std::filesystem::file_size(path, ec);
  // A failed size query is let through, since the read loop enforces the limit itself.
  if (!ec && size > kMaxInputFileBytes) {
    *error = path + " is larger than " + std::to_string(kMaxInputFileBytes) + " bytes";
    return InputFile::kRefused;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path + " cannot be opened";
    return InputFile::kRefused;
  }
  // The file may have grown since its size was taken: read one byte past the
  // limit at most, to tell.
  constexpr size_t kChunk = size_t{1} << 16;
  char buffer[kChunk];
  while (in && bytes->size() <= kMaxInputFileBytes) {
    in.read(buffer, static_cast<std::streamsize>(kChunk));
    // The last read usually comes up short and sets the fail state, but gcount still counts its
    // bytes.
    bytes->append(buffer, static_cast<size_t>(in.gcount()));
  }
  if (bytes->size() > kMaxInputFileBytes) {
    bytes->clear();
    *error = path + " is larger than " + std::to_string(kMaxInputFileBytes) + " bytes";
    return InputFile::kRefused;
  }
  // Reaching the end also sets the fail state, so only bad marks a real read error.
  if (in.bad()) {
    bytes->clear();
    *error = path + " could not be read";
    return InputFile::kRefused;
  }
  return InputFile::kRead;
}

}  // namespace brennik
