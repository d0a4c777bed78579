// The small part of the script base library the stand-in VM provides:
// built-in types and the members an external record can name.
#pragma once

#include <string_view>

#include "brennik/bkscript/object.hpp"

namespace brennik::bkscript {

struct BuiltinTypeDef {
  const char* fullName;
  const char* parent;  // null for the root
  int32_t dataSize;
};

// In dependency order: every parent comes before its children.
extern const BuiltinTypeDef kBuiltinTypes[];
extern const int kBuiltinTypeCount;

// Exception objects carry their message as the first word of data.
struct ExceptionData {
  StringObject* message;
};

// Binds an external member name to its implementation, or null.
BaseLibraryFn FindBaseMember(std::string_view name, bool* isExceptionCtor);

}  // namespace brennik::bkscript
