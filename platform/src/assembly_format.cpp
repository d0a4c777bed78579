#include "brennik/bkscript/assembly_format.hpp"

#include <charconv>
#include <sstream>

namespace brennik::bkscript::format {
namespace {

constexpr std::string_view kMagic = "bkasm\t1";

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

bool ParseAssembly(std::string_view text, AssemblyImage* image, std::string* error) {
  *image = AssemblyImage{};
  auto fail = [&](size_t lineNo, const char* what) {
    *error = "line " + std::to_string(lineNo) + ": " + what;
    return false;
  };
  size_t lineNo = 0;
  size_t pos = 0;
  bool sawEnd = false;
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
    if (c[0] == "counts" && c.size() == 6) {
      for (int i = 0; i < 5; ++i)
        if (!Number(c[i + 1], &expected[i])) return fail(lineNo, "bad counts");
    } else if (c[0] == "T" && c.size() == 9) {
      TypeRecord t;
      if (!Unescape(c[1], &t.name) || !Unescape(c[2], &t.nameSpace) || !Number(c[3], &t.parentToken) ||
          !Number(c[4], &t.flags) || !Number(c[5], &t.dataSize) || !Number(c[6], &t.dataAlign) ||
          !Number(c[7], &t.vectorWidth) || !Number(c[8], &t.staticConstructor))
        return fail(lineNo, "bad type record");
      image->types.push_back(std::move(t));
    } else if (c[0] == "F" && c.size() == 9) {
      FieldRecord f;
      if (!Number(c[1], &f.owner) || !Unescape(c[2], &f.name) || !Number(c[3], &f.flags) || !Unescape(c[4], &f.kind) ||
          !Number(c[5], &f.offset) || !Number(c[6], &f.size) || !Number(c[7], &f.constant) ||
          !Number(c[8], &f.typeToken))
        return fail(lineNo, "bad field record");
      image->fields.push_back(std::move(f));
    } else if (c[0] == "M" && c.size() == 5) {
      MethodRecord m;
      if (!Number(c[1], &m.owner) || !Unescape(c[2], &m.name) || !Number(c[3], &m.flags) ||
          !Number(c[4], &m.paramCount))
        return fail(lineNo, "bad method record");
      image->methods.push_back(std::move(m));
    } else if (c[0] == "X" && c.size() == 6) {
      ExternalRecord x;
      if (!Unescape(c[1], &x.name) || !Number(c[2], &x.kind) || !Number(c[3], &x.slotKind) ||
          !Number(c[4], &x.paramCount) || !Number(c[5], &x.hasReceiver))
        return fail(lineNo, "bad external record");
      image->externals.push_back(std::move(x));
    } else if (c[0] == "L" && c.size() == 2) {
      if (!Unescape(c[1], &s1)) return fail(lineNo, "bad literal");
      image->literals.push_back(std::move(s1));
    } else if (c[0] == "end" && c.size() == 1) {
      sawEnd = true;
    } else {
      return fail(lineNo, "unknown record");
    }
  }
  if (!sawEnd) return fail(lineNo, "missing end");
  size_t got[5] = {image->types.size(), image->fields.size(), image->methods.size(), image->externals.size(),
                   image->literals.size()};
  for (int i = 0; i < 5; ++i)
    if (got[i] != expected[i]) return fail(lineNo, "record counts disagree with the header");
  // References between records must stay inside the file.
  auto typeOk = [&](int32_t token) {
    return token == kNoToken || (token >= 0 && token < static_cast<int32_t>(image->types.size())) ||
           ((token & 0x40000000) != 0 && (token & ~0x40000000) < static_cast<int32_t>(image->externals.size()));
  };
  for (const auto& t : image->types)
    if (!typeOk(t.parentToken) || t.staticConstructor >= static_cast<int32_t>(image->methods.size()) ||
        t.dataSize < 0 || t.dataAlign <= 0)
      return fail(lineNo, "type record refers outside the assembly");
  for (const auto& f : image->fields)
    if (f.owner < 0 || f.owner >= static_cast<int32_t>(image->types.size()) || !typeOk(f.typeToken))
      return fail(lineNo, "field record refers outside the assembly");
  for (const auto& m : image->methods)
    if (m.owner < 0 || m.owner >= static_cast<int32_t>(image->types.size()))
      return fail(lineNo, "method record refers outside the assembly");
  return true;
}

}  // namespace brennik::bkscript::format
