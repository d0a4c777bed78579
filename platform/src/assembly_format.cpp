#include "brennik/bkscript/assembly_format.hpp"

#include <charconv>
#include <sstream>
#include <string_view>

#include "brennik/bkscript/collector.hpp"
#include "brennik/bkscript/object.hpp"
#include "brennik/bkscript/value.hpp"

namespace brennik::bkscript {

// Defined beside the file's checks, which refuse a traced field narrower
// than what the collector reads there.
uint8_t FieldTraceOf(std::string_view kind) {
  if (kind == "obj" || kind == "str" || kind == "arr" || kind == "dlg" || kind.substr(0, 4) == "obj:") return kTraceReference;
  if (kind == "value") return kTraceValue;
  if (kind.substr(0, 7) == "struct:") return kTraceStruct;
  return kTraceNone;
}

}  // namespace brennik::bkscript

namespace brennik::bkscript::format {
namespace {

constexpr std::string_view kMagic = "bkasm\t1";
// Record indices are 32-bit; a count beyond this is damage, not a program.
constexpr size_t kMaxRecords = 1u << 24;
// No script type's instance data comes near this.
constexpr int32_t kMaxDataSize = 1 << 20;

std::string Escape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

bool Unescape(std::string_view s, std::string* out) {
  out->clear();
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c != '\\') {
      *out += c;
      continue;
    }
    if (++i == s.size()) return false;
    switch (s[i]) {
      case '\\': *out += '\\'; break;
      case 't': *out += '\t'; break;
      case 'n': *out += '\n'; break;
      case 'r': *out += '\r'; break;
      default: return false;
    }
  }
  return true;
}

std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> cols;
  size_t start = 0;
  for (;;) {
    size_t tab = line.find('\t', start);
    cols.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  return cols;
}

template <typename T>
bool Number(std::string_view s, T* out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

std::string WriteAssembly(const AssemblyImage& image) {
  std::ostringstream o;
  o << kMagic << '\n';
  o << "counts\t" << image.types.size() << '\t' << image.fields.size() << '\t' << image.methods.size() << '\t'
    << image.externals.size() << '\t' << image.literals.size() << '\n';
  for (const auto& t : image.types)
    o << "T\t" << Escape(t.name) << '\t' << Escape(t.nameSpace) << '\t' << t.parentToken << '\t' << t.flags << '\t'
      << t.dataSize << '\t' << t.dataAlign << '\t' << t.vectorWidth << '\t' << t.staticConstructor << '\n';
  for (const auto& f : image.fields)
    o << "F\t" << f.owner << '\t' << Escape(f.name) << '\t' << f.flags << '\t' << Escape(f.kind) << '\t' << f.offset
      << '\t' << f.size << '\t' << f.constant << '\t' << f.typeToken << '\n';
  for (const auto& m : image.methods)
    o << "M\t" << m.owner << '\t' << Escape(m.name) << '\t' << m.flags << '\t' << m.paramCount << '\n';
  for (const auto& x : image.externals)
    o << "X\t" << Escape(x.name) << '\t' << x.kind << '\t' << x.slotKind << '\t' << x.paramCount << '\t'
      << x.hasReceiver << '\n';
  for (const auto& l : image.literals) o << "L\t" << Escape(l) << '\n';
  o << "end\n";
  return o.str();
}

namespace {

// Where each record was read, so that a refusal can name its line.
struct RecordLines {
  std::vector<size_t> types, fields, methods, externals;
};

// The tokens and indices of the records must name records of the file: the
// loader indexes with them before anything else is checked.
class Checker {
 public:
  Checker(const AssemblyImage& image, const RecordLines& lines, std::string* error)
      : image_(image), lines_(lines), error_(error) {}

  bool Run() {
    for (size_t i = 0; i < image_.types.size(); ++i)
      if (!CheckType(i)) return false;
    for (size_t i = 0; i < image_.fields.size(); ++i)
      if (!CheckField(i)) return false;
    for (size_t i = 0; i < image_.methods.size(); ++i) {
      const MethodRecord& m = image_.methods[i];
      if (!IsTypeIndex(m.owner)) return Fail(lines_.methods[i], "the method's owner is not a type of the assembly");
      if (m.paramCount < 0 || m.paramCount > kMaxParameters)
        return Fail(lines_.methods[i], "the method's parameter count is out of range");
    }
    for (size_t i = 0; i < image_.externals.size(); ++i) {
      const ExternalRecord& x = image_.externals[i];
      if (x.kind != kExternalType && x.kind != kExternalMember)
        return Fail(lines_.externals[i], "the external is neither a type nor a member");
      if (x.slotKind < 0 || x.slotKind > kMaxSlotKind || x.paramCount < 0 || x.paramCount > kMaxParameters ||
          (x.hasReceiver != 0 && x.hasReceiver != 1))
        return Fail(lines_.externals[i], "the external's slot kind, parameter count or receiver flag is out of range");
    }
    return CheckParentsEndInARoot() && CheckTypesHoldTheirParents() && CheckStructsDoNotContainThemselves();
  }

 private:
  bool Fail(size_t line, const std::string& what) {
    *error_ = "line " + std::to_string(line) + ": " + what;
    return false;
  }
  bool IsTypeIndex(int32_t i) const { return i >= 0 && static_cast<size_t>(i) < image_.types.size(); }
  bool IsMethodIndex(int32_t i) const { return i >= 0 && static_cast<size_t>(i) < image_.methods.size(); }
  // A script type by its index, or a base-library type by its external's
  // index with the external bit; every other negative value is no token.
  bool IsTypeToken(int32_t token) const {
    if (token == kNoToken) return true;
    if (token < 0) return false;
    if ((token & kExternalBit) == 0) return IsTypeIndex(token);
    size_t x = static_cast<size_t>(token & ~kExternalBit);
    return x < image_.externals.size() && image_.externals[x].kind == kExternalType;
  }

  bool CheckType(size_t i) {
    const TypeRecord& t = image_.types[i];
    size_t line = lines_.types[i];
    if (!IsTypeToken(t.parentToken)) return Fail(line, "the type's parent token names no type of the assembly");
    if (t.staticConstructor != -1 && !IsMethodIndex(t.staticConstructor))
      return Fail(line, "the type's static constructor is not a method of the assembly");
    if (t.dataSize < 0 || t.dataSize > kMaxDataSize) return Fail(line, "the type's data size is out of range");
    if (t.dataAlign != 1 && t.dataAlign != 2 && t.dataAlign != 4 && t.dataAlign != 8 && t.dataAlign != 16)
      return Fail(line, "the type's alignment is not 1, 2, 4, 8 or 16");
    if (t.vectorWidth != 0 && (t.vectorWidth < 2 || t.vectorWidth > 4))
      return Fail(line, "the type's vector width is not 0, 2, 3 or 4");
    return true;
  }

  bool CheckField(size_t i) {
    const FieldRecord& f = image_.fields[i];
    size_t line = lines_.fields[i];
    if (!IsTypeIndex(f.owner)) return Fail(line, "the field's owner is not a type of the assembly");
    // A field's type token is not followed by the loader: the VM resolves it
    // with a bounds check wherever it is used.
    if ((f.flags & kFieldStatic) != 0) return true;
    // The collector reads an instance field at its offset in every object of
    // its owner, and an inline struct's own fields inside that field.
    int64_t end = int64_t{f.offset} + f.size;
    if (f.offset < 0 || f.size < 0 || end > image_.types[static_cast<size_t>(f.owner)].dataSize)
      return Fail(line, "the field lies outside the data of its owner");
    // ... and there it reads a whole reference or a whole tagged value.
    const uint8_t trace = FieldTraceOf(f.kind);
    if ((trace == kTraceReference && f.size < static_cast<int64_t>(sizeof(ObjectHeader*))) ||
        (trace == kTraceValue && f.size < static_cast<int64_t>(sizeof(Value))))
      return Fail(line, "the field is narrower than the reference it holds");
    if (IsInlineStruct(f) && f.size < image_.types[static_cast<size_t>(f.typeToken)].dataSize)
      return Fail(line, "the inline struct field is smaller than the data of its type");
    return true;
  }

  // An instance field holding a script struct's data in place.
  bool IsInlineStruct(const FieldRecord& f) const {
    return (f.flags & kFieldStatic) == 0 && f.kind.rfind("struct:", 0) == 0 && (f.typeToken & kExternalBit) == 0 &&
           IsTypeIndex(f.typeToken);
  }

  // The script type a type derives from, or -1 when its parent is none or a
  // base-library type.
  int64_t ScriptParent(size_t t) const {
    int32_t parent = image_.types[t].parentToken;
    return parent < 0 || (parent & kExternalBit) != 0 ? -1 : parent;
  }

  // Every chain of parents among the script types reaches a type without a
  // script parent; a cycle would make every walk up the chain endless.
  bool CheckParentsEndInARoot() {
    enum : uint8_t { kUnseen, kOnThisWalk, kEndsInARoot };
    std::vector<uint8_t> state(image_.types.size(), kUnseen);
    for (size_t start = 0; start < image_.types.size(); ++start) {
      // Up from `start` until a root or a type already known to reach one;
      // meeting a type of this same walk again is a cycle.
      for (int64_t t = static_cast<int64_t>(start); t >= 0 && state[static_cast<size_t>(t)] != kEndsInARoot;
           t = ScriptParent(static_cast<size_t>(t))) {
        if (state[static_cast<size_t>(t)] == kOnThisWalk)
          return Fail(lines_.types[static_cast<size_t>(t)], "the type's parents form a cycle");
        state[static_cast<size_t>(t)] = kOnThisWalk;
      }
      for (int64_t t = static_cast<int64_t>(start); t >= 0 && state[static_cast<size_t>(t)] == kOnThisWalk;
           t = ScriptParent(static_cast<size_t>(t)))
        state[static_cast<size_t>(t)] = kEndsInARoot;
    }
    return true;
  }

  // The collector reads a script parent's fields at their own offsets in
  // every object of the derived type, so each type's data holds its parent's.
  bool CheckTypesHoldTheirParents() {
    for (size_t t = 0; t < image_.types.size(); ++t) {
      const int64_t parent = ScriptParent(t);
      if (parent >= 0 && image_.types[static_cast<size_t>(parent)].dataSize > image_.types[t].dataSize)
        return Fail(lines_.types[t], "the type's data is smaller than its parent's");
    }
    return true;
  }

  // An inline struct field holds its type's data whole: no struct may hold
  // itself, directly or through others (the collector flattens the nesting).
  bool CheckStructsDoNotContainThemselves() {
    std::vector<std::vector<std::pair<size_t, size_t>>> inner(image_.types.size());  // (type, field)
    for (size_t i = 0; i < image_.fields.size(); ++i) {
      const FieldRecord& f = image_.fields[i];
      if (!IsInlineStruct(f)) continue;
      inner[static_cast<size_t>(f.owner)].push_back({static_cast<size_t>(f.typeToken), i});
    }
    std::vector<uint8_t> state(image_.types.size(), 0);
    std::vector<std::pair<size_t, size_t>> stack;  // (type, next inner field to visit)
    for (size_t root = 0; root < image_.types.size(); ++root) {
      if (state[root] != 0) continue;
      stack.push_back({root, 0});
      state[root] = 1;
      while (!stack.empty()) {
        auto& [type, next] = stack.back();
        if (next == inner[type].size()) {
          state[type] = 2;
          stack.pop_back();
          continue;
        }
        auto [held, field] = inner[type][next++];
        if (state[held] == 1) return Fail(lines_.fields[field], "the inline struct field holds its own type");
        if (state[held] == 0) {
          state[held] = 1;
          stack.push_back({held, 0});
        }
      }
    }
    return true;
  }

  static constexpr int32_t kMaxParameters = 255;
  static constexpr int32_t kMaxSlotKind = 255;

  const AssemblyImage& image_;
  const RecordLines& lines_;
  std::string* error_;
};

}  // namespace

bool ParseAssembly(std::string_view text, AssemblyImage* image, std::string* error) {
  *image = AssemblyImage{};
  auto fail = [&](size_t lineNo, const char* what) {
    *error = "line " + std::to_string(lineNo) + ": " + what;
    return false;
  };
  RecordLines lines;
  size_t lineNo = 0;
  size_t pos = 0;
  bool sawEnd = false;
  bool sawCounts = false;
  size_t expected[5] = {0, 0, 0, 0, 0};
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) return fail(lineNo + 1, "unterminated line");
    std::string_view line = text.substr(pos, nl - pos);
    pos = nl + 1;
    ++lineNo;
    if (sawEnd) return fail(lineNo, "data after end");
    if (lineNo == 1) {
      if (line != kMagic) return fail(lineNo, "not a script assembly of version 1");
      continue;
    }
    auto c = SplitTabs(line);
    std::string s1, s2;
    if (lineNo == 2) {
      if (c[0] != "counts" || c.size() != 6) return fail(lineNo, "the record counts must follow the first line");
      for (int i = 0; i < 5; ++i)
        if (!Number(c[i + 1], &expected[i]) || expected[i] > kMaxRecords) return fail(lineNo, "bad counts");
      sawCounts = true;
    } else if (c[0] == "T" && c.size() == 9) {
      TypeRecord t;
      if (!Unescape(c[1], &t.name) || !Unescape(c[2], &t.nameSpace) || !Number(c[3], &t.parentToken) ||
          !Number(c[4], &t.flags) || !Number(c[5], &t.dataSize) || !Number(c[6], &t.dataAlign) ||
          !Number(c[7], &t.vectorWidth) || !Number(c[8], &t.staticConstructor))
        return fail(lineNo, "bad type record");
      image->types.push_back(std::move(t));
      lines.types.push_back(lineNo);
    } else if (c[0] == "F" && c.size() == 9) {
      FieldRecord f;
      if (!Number(c[1], &f.owner) || !Unescape(c[2], &f.name) || !Number(c[3], &f.flags) || !Unescape(c[4], &f.kind) ||
          !Number(c[5], &f.offset) || !Number(c[6], &f.size) || !Number(c[7], &f.constant) ||
          !Number(c[8], &f.typeToken))
        return fail(lineNo, "bad field record");
      image->fields.push_back(std::move(f));
      lines.fields.push_back(lineNo);
    } else if (c[0] == "M" && c.size() == 5) {
      MethodRecord m;
      if (!Number(c[1], &m.owner) || !Unescape(c[2], &m.name) || !Number(c[3], &m.flags) ||
          !Number(c[4], &m.paramCount))
        return fail(lineNo, "bad method record");
      image->methods.push_back(std::move(m));
      lines.methods.push_back(lineNo);
    } else if (c[0] == "X" && c.size() == 6) {
      ExternalRecord x;
      if (!Unescape(c[1], &x.name) || !Number(c[2], &x.kind) || !Number(c[3], &x.slotKind) ||
          !Number(c[4], &x.paramCount) || !Number(c[5], &x.hasReceiver))
        return fail(lineNo, "bad external record");
      image->externals.push_back(std::move(x));
      lines.externals.push_back(lineNo);
    } else if (c[0] == "L" && c.size() == 2) {
      if (!Unescape(c[1], &s1)) return fail(lineNo, "bad literal");
      image->literals.push_back(std::move(s1));
    } else if (c[0] == "end" && c.size() == 1) {
      sawEnd = true;
    } else {
      return fail(lineNo, "unknown record");
    }
    size_t got[5] = {image->types.size(), image->fields.size(), image->methods.size(), image->externals.size(),
                     image->literals.size()};
    for (int i = 0; i < 5; ++i)
      if (got[i] > expected[i]) return fail(lineNo, "more records than the counts announce");
  }
  if (!sawCounts) return fail(lineNo + 1, "no record counts");
  if (!sawEnd) return fail(lineNo + 1, "missing end");
  size_t got[5] = {image->types.size(), image->fields.size(), image->methods.size(), image->externals.size(),
                   image->literals.size()};
  for (int i = 0; i < 5; ++i)
    if (got[i] != expected[i]) return fail(lineNo, "record counts disagree with the header");
  return Checker(*image, lines, error).Run();
}

}  // namespace brennik::bkscript::format
