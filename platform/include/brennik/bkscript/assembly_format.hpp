// The script assembly file: a versioned, line-based text of records, one kind
// per line tag, each kind indexed by its order in the file. The generator that
// writes it and the VM that loads it share this code and this hash.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brennik::bkscript::format {

inline constexpr int32_t kNoToken = -1;

struct TypeRecord {
  std::string name;
  std::string nameSpace;
  int32_t parentToken = kNoToken;
  uint32_t flags = 0;
  int32_t dataSize = 0;
  int32_t dataAlign = 1;
  int32_t vectorWidth = 0;
  int32_t staticConstructor = -1;  // method index
};

struct FieldRecord {
  int32_t owner = 0;
  std::string name;
  uint32_t flags = 0;
  std::string kind;
  int32_t offset = 0;
  int32_t size = 0;
  int64_t constant = 0;
  int32_t typeToken = kNoToken;
};

struct MethodRecord {
  int32_t owner = 0;
  std::string name;
  uint32_t flags = 0;
  int32_t paramCount = 0;
};

enum ExternalKind : uint32_t { kExternalType = 0, kExternalMember = 1 };

struct ExternalRecord {
  std::string name;
  uint32_t kind = kExternalMember;
  int32_t slotKind = 0;
  int32_t paramCount = 0;
  int32_t hasReceiver = 0;
};

struct AssemblyImage {
  std::vector<TypeRecord> types;
  std::vector<FieldRecord> fields;
  std::vector<MethodRecord> methods;
  std::vector<ExternalRecord> externals;
  std::vector<std::string> literals;  // UTF-8
};

std::string WriteAssembly(const AssemblyImage& image);
bool ParseAssembly(std::string_view text, AssemblyImage* image, std::string* error);

// 64-bit FNV-1a over the file's bytes.
constexpr uint64_t AssemblyHash(std::string_view bytes) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (char c : bytes) {
    h ^= static_cast<uint8_t>(c);
    h *= 0x100000001B3ull;
  }
  return h;
}

}  // namespace brennik::bkscript::format
