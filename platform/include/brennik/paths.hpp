#pragma once

#include <string>

namespace brennik {

// The folder of the running program, or the working folder when unknown.
std::string ProgramDirectory();
// `path` when absolute, else joined to the program's folder.
std::string ResolveContentPath(const std::string& path);

}  // namespace brennik
