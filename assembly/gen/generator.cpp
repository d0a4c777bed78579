// Reads the script assembly definition and writes, from that one source:
// the assembly file the VM loads, the index constants, the C++ layout of every
// script class, the declarations of the native bodies, the native method
// table, the static storage and the assembly hash.
//
// usage: generator <out-dir> <assembly-file> <def-file>...
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "brennik/bkscript/assembly_format.hpp"
#include "brennik/bkscript/object.hpp"

namespace fmt = brennik::bkscript::format;
namespace bk = brennik::bkscript;

namespace {

[[noreturn]] void Die(const std::string& where, const std::string& what) {
  std::cerr << where << ": error: " << what << "\n";
  std::exit(1);
}

struct FieldDef {
  std::string name;
  std::string kind;  // field kind word
  bool isStatic = false;
  bool accessor = false;
  bool hasConstant = false;
  int64_t constant = 0;
  std::string where;
  // computed
  int offset = 0, size = 0, align = 1;
};

struct Param {
  std::string kind;
  std::string name;
};

struct MethodDef {
  std::string name;  // assembly name (".ctor" and ".cctor" for constructors)
  uint32_t flags = 0;
  bool hasShape = false;
  std::string result;
  std::vector<Param> params;
  bool body = false;
  std::string symbol;  // C++ name of the body
  std::string where;
  int order = 0;  // position in the whole definition: the method's index follows it
};

struct TypeDef {
  std::string name;  // script short name
  std::string nameSpace;
  std::string cpp;   // C++ identifier
  std::string parent;  // script type name, external type id, or empty
  uint32_t flags = 0;
  int vectorWidth = 0;
  std::vector<FieldDef> fields;
  std::vector<MethodDef> methods;
  std::string where;
  // computed
  int index = 0;
  int dataStart = 0, dataEnd = 0, dataSize = 0, align = 1;
  bool laidOut = false;
};

struct ExternalDef {
  std::string id;
  std::string name;
  uint32_t kind = fmt::kExternalMember;
  int params = 0;
  int receiver = 0;
};

struct LiteralDef {
  std::string role;
  std::string text;
};

// One family of scene-object names: a fixed text, or a fixed text, a decimal
// number from `first` to `last` and an optional second fixed text.
struct FamilyDef {
  std::string where;
  int prefixLiteral = -1;
  int suffixLiteral = -1;  // -1: none
  bool numbered = false;
  int first = 0, last = 0;
  bool active = true;
  bool canvas = false;
  std::string control;  // "", "label", "button" or "lineedit"
  int rect[4] = {0, 0, 0, 0};
  int step[2] = {0, 0};  // how far each next number's rectangle moves
  // A mesh renderer whose nodes are named by the literal meshRole followed
  // by each number of meshFirst..meshLast; empty role: no mesh.
  std::string meshRole;
  int meshFirst = 0, meshLast = 0;
  // The family whose objects this family's lie inside, declared earlier:
  // one object that holds them all, or a numbered family over the same
  // range whose object n holds object n. -1: none.
  int parent = -1;
};

// A class with a reflection set: its captured fields (every instance field
// of a value kind or a text, its own in declaration order, then its script
// parents'), each keyed by a literal holding the field's own name.
struct CapturedFieldDef {
  std::string field;
  std::string kind;
  int keyLiteral = 0;
};

struct ReflectedDef {
  std::string type;  // C++ name
  std::string where;
  std::vector<CapturedFieldDef> captured;
};

// A script the scene file attaches, by the literal holding its qualified
// name, to an object the scene's factory makes.
struct AttachDef {
  std::string where;
  std::string object;
  std::string scriptRole;
};

struct Definition {
  std::vector<AttachDef> attachments;
  std::vector<TypeDef> types;
  std::vector<ReflectedDef> reflected;
  std::vector<ExternalDef> externals;
  std::vector<LiteralDef> literals;
  std::vector<FamilyDef> families;
  std::map<std::string, int> typeByName;  // short, full and C++ names
  std::map<std::string, int> externalById;
  int methodsSeen = 0;
};

std::string Sanitize(const std::string& s) {
  std::string out;
  for (char c : s) out += (std::isalnum(static_cast<unsigned char>(c)) != 0) ? c : '_';
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out;
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> w;
  std::istringstream in(line);
  std::string s;
  while (in >> s) w.push_back(s);
  return w;
}

// A double-quoted text with \" \\ \n \t \uXXXX escapes, as UTF-8.
std::string Unquote(const std::string& s, const std::string& where) {
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') Die(where, "expected a quoted text");
  std::string out;
  for (size_t i = 1; i + 1 < s.size(); ++i) {
    char c = s[i];
    if (c != '\\') {
      out += c;
      continue;
    }
    char e = s[++i];
    if (e == 'n') out += '\n';
    else if (e == 't') out += '\t';
    else if (e == '"' || e == '\\') out += e;
    else if (e == 'u') {
      unsigned cp = std::stoul(s.substr(i + 1, 4), nullptr, 16);
      i += 4;
      if (cp < 0x80) out += static_cast<char>(cp);
      else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
      } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
      }
    } else Die(where, "bad escape in text");
  }
  return out;
}

std::string CppQuote(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c < 0x20 || c >= 0x80) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else out += static_cast<char>(c);
  }
  return out + "\"";
}

// Words of a line where a quoted text is one word, quotes kept.
std::vector<std::string> QuotedWords(const std::string& line, const std::string& where) {
  std::vector<std::string> w;
  size_t i = 0;
  while (i < line.size()) {
    if (std::isspace(static_cast<unsigned char>(line[i])) != 0) {
      ++i;
      continue;
    }
    size_t start = i;
    if (line[i] == '"') {
      for (++i; i < line.size() && line[i] != '"'; ++i)
        if (line[i] == '\\') ++i;
      if (i >= line.size()) Die(where, "unterminated text");
      ++i;
    } else {
      while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])) == 0) ++i;
    }
    w.push_back(line.substr(start, i - start));
  }
  return w;
}

int WholeNumber(const std::string& s, const std::string& where) {
  if (s.empty() || s.size() > 9 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    Die(where, "'" + s + "' is not a whole number");
  return std::stoi(s);
}

// family Role "text" [first..last [SuffixRole "text"]] [inactive] [canvas]
//        [control label|button|lineedit x y width height [step dx dy]]
//        [mesh NodeRole first..last] [parent ParentRole]
// Each role is declared as a literal of that text.
void ParseFamily(const std::string& body, const std::string& where, Definition* def) {
  auto w = QuotedWords(body, where);
  size_t k = 1;
  auto literal = [&]() {
    if (k + 1 >= w.size() || w[k + 1].front() != '"') Die(where, "a family names a role and its quoted text");
    def->literals.push_back({w[k], Unquote(w[k + 1], where)});
    if (def->literals.back().text.empty()) Die(where, "a family's text is not empty");
    k += 2;
    return static_cast<int>(def->literals.size()) - 1;
  };
  FamilyDef f;
  f.where = where;
  f.prefixLiteral = literal();
  if (k < w.size() && w[k].find("..") != std::string::npos) {
    size_t dots = w[k].find("..");
    f.numbered = true;
    f.first = WholeNumber(w[k].substr(0, dots), where);
    f.last = WholeNumber(w[k].substr(dots + 2), where);
    if (f.last < f.first) Die(where, "a range runs upwards");
    ++k;
    if (k + 1 < w.size() && w[k + 1].front() == '"') f.suffixLiteral = literal();
  }
  for (; k < w.size(); ++k) {
    if (w[k] == "inactive") {
      f.active = false;
    } else if (w[k] == "canvas") {
      f.canvas = true;
    } else if (w[k] == "control") {
      if (k + 5 >= w.size()) Die(where, "control needs a kind and a rectangle x y width height");
      f.control = w[++k];
      if (f.control != "label" && f.control != "button" && f.control != "lineedit")
        Die(where, "a control is a label, a button or a lineedit");
      for (int& r : f.rect) r = WholeNumber(w[++k], where);
      if (k + 3 < w.size() && w[k + 1] == "step") {
        k += 1;
        for (int& st : f.step) st = WholeNumber(w[++k], where);
      }
    } else if (w[k] == "mesh") {
      if (k + 2 >= w.size() || w[k + 2].find("..") == std::string::npos)
        Die(where, "mesh needs the role of its node text and a range first..last");
      f.meshRole = w[++k];
      const std::string& range = w[++k];
      const size_t dots = range.find("..");
      f.meshFirst = WholeNumber(range.substr(0, dots), where);
      f.meshLast = WholeNumber(range.substr(dots + 2), where);
      if (f.meshLast < f.meshFirst) Die(where, "a range runs upwards");
    } else if (w[k] == "parent") {
      if (k + 1 >= w.size()) Die(where, "parent needs the role of the family it lies inside");
      const std::string& role = w[++k];
      for (size_t e = 0; e < def->families.size(); ++e)
        if (def->literals[def->families[e].prefixLiteral].role == role) f.parent = static_cast<int>(e);
      if (f.parent < 0) Die(where, "parent names no earlier family '" + role + "'");
    } else {
      Die(where, "unexpected '" + w[k] + "' in family line");
    }
  }
  if (f.parent >= 0) {
    const FamilyDef& p = def->families[f.parent];
    if (p.numbered && (!f.numbered || p.first != f.first || p.last != f.last))
      Die(where, "inside a numbered family, a family numbers the same range");
  }
  if (f.canvas && !f.control.empty()) Die(where, "an object is a canvas or a control, not both");
  if (!f.meshRole.empty() && (f.canvas || !f.control.empty()))
    Die(where, "a mesh is neither a canvas nor a control");
  def->families.push_back(std::move(f));
}

// "void(i32 seconds, obj:GameState s)" -> result and parameters.
void ParseShape(const std::string& text, MethodDef* m, const std::string& where) {
  size_t open = text.find('('), close = text.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) Die(where, "bad method shape");
  m->result = Sanitize(text.substr(0, open)) == "" ? "" : text.substr(0, open);
  m->result.erase(std::remove(m->result.begin(), m->result.end(), ' '), m->result.end());
  std::string inner = text.substr(open + 1, close - open - 1);
  std::istringstream in(inner);
  std::string part;
  while (std::getline(in, part, ',')) {
    auto w = Words(part);
    if (w.empty()) continue;
    if (w.size() > 2) Die(where, "bad parameter '" + part + "'");
    m->params.push_back({w[0], w.size() == 2 ? w[1] : ""});
  }
  m->hasShape = true;
}

bool IsCapturedKind(const std::string& k) {
  static const std::set<std::string> kinds = {"i32", "u32", "i64", "u64", "f32", "f64", "bool", "vec3", "str",
                                              "obj:DataAsset"};
  return kinds.count(k) != 0 || k.rfind("enum:", 0) == 0;
}

// reflect Class: the class's fields (and its script parents') are all read,
// so the line comes after every file that adds fields to them.
void ParseReflect(const std::string& name, const std::string& where, Definition* def) {
  auto find = [&](const std::string& n) -> const TypeDef* {
    for (const TypeDef& t : def->types)
      if (t.name == n || t.cpp == n) return &t;
    return nullptr;
  };
  const TypeDef* type = find(name);
  if (type == nullptr) Die(where, "reflect of unknown class '" + name + "'");
  ReflectedDef r;
  r.type = type->cpp;
  r.where = where;
  std::set<std::string> keys;
  for (const TypeDef* t = type; t != nullptr; t = t->parent.empty() ? nullptr : find(t->parent)) {
    for (const FieldDef& f : t->fields) {
      if (f.isStatic || !IsCapturedKind(f.kind)) continue;
      if (!keys.insert(f.name).second) Die(where, "two captured fields named '" + f.name + "'");
      def->literals.push_back({type->cpp + "Key_" + f.name, f.name});
      r.captured.push_back({f.name, f.kind, static_cast<int>(def->literals.size()) - 1});
    }
  }
  for (const ReflectedDef& other : def->reflected)
    if (other.type == r.type) Die(where, "class '" + name + "' reflected twice");
  def->reflected.push_back(std::move(r));
}

void ParseFile(const std::string& path, Definition* def) {
  std::ifstream in(path);
  if (!in) Die(path, "cannot open");
  std::string line, nameSpace;
  int lineNo = 0;
  // Types are appended while a file is read, so the current one is named by index.
  int current = -1;
  auto cur = [&]() -> TypeDef& { return def->types[static_cast<size_t>(current)]; };
  while (std::getline(in, line)) {
    ++lineNo;
    std::string where = path + ":" + std::to_string(lineNo);
    size_t hash = line.find('#');
    // A '#' inside a quoted text is part of the text.
    if (hash != std::string::npos && line.find('"') != std::string::npos && line.find('"') < hash) hash = std::string::npos;
    std::string body = line.substr(0, hash);
    auto w = Words(body);
    if (w.empty()) continue;
    const std::string& head = w[0];
    if (head == "namespace") {
      if (w.size() != 2) Die(where, "namespace takes one name");
      nameSpace = w[1];
    } else if (head == "class" || head == "struct" || head == "enum") {
      if (current >= 0) Die(where, "missing 'end' before a new type");
      if (w.size() < 2) Die(where, "a type needs a name");
      TypeDef t;
      t.name = w[1];
      t.nameSpace = nameSpace;
      t.cpp = Sanitize(w[1]);
      t.where = where;
      if (head == "struct") t.flags |= bk::kTypeValueType;
      if (head == "enum") t.flags |= bk::kTypeValueType | bk::kTypeEnum;
      for (size_t i = 2; i < w.size(); ++i) {
        if (w[i] == ":" && i + 1 < w.size()) t.parent = w[++i];
        else if (w[i] == "as" && i + 1 < w.size()) t.cpp = w[++i];
        else if (w[i] == "abstract") t.flags |= bk::kTypeAbstract;
        else if (w[i] == "flags") t.flags |= bk::kTypeFlagsAttribute;
        else if (w[i] == "delegate") t.flags |= bk::kTypeDelegate;
        else if (w[i] == "vector" && i + 1 < w.size()) t.vectorWidth = std::stoi(w[++i]);
        else Die(where, "unknown word '" + w[i] + "' in type line");
      }
      def->types.push_back(std::move(t));
      current = static_cast<int>(def->types.size()) - 1;
    } else if (head == "extend") {
      if (current >= 0) Die(where, "missing 'end' before 'extend'");
      if (w.size() != 2) Die(where, "extend takes one type name");
      for (size_t i = 0; i < def->types.size(); ++i)
        if (def->types[i].name == w[1] || def->types[i].cpp == w[1]) current = static_cast<int>(i);
      if (current < 0) Die(where, "extend of unknown type '" + w[1] + "'");
    } else if (head == "end") {
      if (current < 0) Die(where, "'end' without a type");
      current = -1;
    } else if (head == "field" || head == "static" || head == "const") {
      if (current < 0) Die(where, "a field outside a type");
      if (w.size() < 3) Die(where, "a field needs a kind and a name");
      FieldDef f;
      f.kind = w[1];
      f.name = w[2];
      f.where = where;
      f.isStatic = head != "field";
      for (size_t i = 3; i < w.size(); ++i) {
        if (w[i] == "accessor") f.accessor = true;
        else if (w[i] == "=" && i + 1 < w.size()) {
          f.hasConstant = true;
          f.constant = std::stoll(w[++i], nullptr, 0);
        } else Die(where, "unknown word '" + w[i] + "' in field line");
      }
      if (head == "const" && !f.hasConstant) Die(where, "a constant needs '= value'");
      cur().fields.push_back(std::move(f));
    } else if (head == "method") {
      if (current < 0) Die(where, "a method outside a type");
      MethodDef m;
      m.where = where;
      size_t i = 1;
      for (; i < w.size(); ++i) {
        if (w[i] == "static") m.flags |= bk::kMethodStatic;
        else if (w[i] == "abstract") m.flags |= bk::kMethodAbstract | bk::kMethodVirtual;
        else if (w[i] == "virtual") m.flags |= bk::kMethodVirtual;
        else if (w[i] == "runtime") m.flags |= bk::kMethodRuntime;
        else break;
      }
      if (i == w.size()) Die(where, "a method needs a name");
      std::string name = w[i++];
      if (name == "ctor") {
        m.flags |= bk::kMethodConstructor;
        m.name = ".ctor";
      } else if (name == "cctor") {
        m.flags |= bk::kMethodStaticConstructor | bk::kMethodStatic;
        m.name = ".cctor";
      } else {
        m.name = name;
      }
      m.symbol = cur().cpp + "_" + Sanitize(name);
      // The rest: [: shape] [body] [as Symbol]
      std::string shape;
      bool inShape = false;
      for (; i < w.size(); ++i) {
        if (w[i] == "body") {
          m.body = true;
          inShape = false;
        } else if (w[i] == "as" && i + 1 < w.size()) {
          m.symbol = w[++i];
          inShape = false;
        } else if (w[i] == ":" && shape.empty()) {
          inShape = true;
        } else if (inShape) {
          shape += (shape.empty() ? "" : " ") + w[i];
        } else {
          Die(where, "unexpected '" + w[i] + "' in method line");
        }
      }
      if (!shape.empty()) ParseShape(shape, &m, where);
      if (m.body && !m.hasShape) Die(where, "a method with a body needs its shape");
      if (m.body && (m.flags & (bk::kMethodRuntime | bk::kMethodAbstract)) != 0)
        Die(where, "an abstract or runtime method has no native body");
      m.order = def->methodsSeen++;
      cur().methods.push_back(std::move(m));
    } else if (head == "external") {
      if (w.size() < 4) Die(where, "external needs a kind, an id and a name");
      ExternalDef x;
      x.kind = w[1] == "type" ? fmt::kExternalType : fmt::kExternalMember;
      if (w[1] != "type" && w[1] != "member") Die(where, "external kind is 'type' or 'member'");
      x.id = w[2];
      size_t q = body.find('"');
      size_t qe = body.rfind('"');
      if (q == std::string::npos || qe == q) Die(where, "external name must be quoted");
      x.name = Unquote(body.substr(q, qe - q + 1), where);
      auto tail = Words(body.substr(qe + 1));
      for (size_t k = 0; k < tail.size(); ++k) {
        if (tail[k] == "params" && k + 1 < tail.size()) x.params = std::stoi(tail[++k]);
        else if (tail[k] == "receiver") x.receiver = 1;
        else Die(where, "unknown word '" + tail[k] + "' in external line");
      }
      if (def->externalById.count(x.id) != 0) Die(where, "external id '" + x.id + "' declared twice");
      def->externalById[x.id] = static_cast<int>(def->externals.size());
      def->externals.push_back(std::move(x));
    } else if (head == "literal") {
      if (w.size() < 3) Die(where, "literal needs a role and a text");
      size_t q = body.find('"');
      size_t qe = body.rfind('"');
      if (q == std::string::npos || qe == q) Die(where, "literal text must be quoted");
      def->literals.push_back({w[1], Unquote(body.substr(q, qe - q + 1), where)});
    } else if (head == "family") {
      ParseFamily(body, where, def);
    } else if (head == "reflect") {
      if (current >= 0) Die(where, "'reflect' inside a type");
      if (w.size() != 2) Die(where, "reflect takes one class name");
      ParseReflect(w[1], where, def);
    } else if (head == "attach") {
      // attach "object name" script Role
      auto w = QuotedWords(body, where);
      if (w.size() != 4 || w[1].front() != '"' || w[2] != "script")
        Die(where, "attach names an object in quotes, then 'script' and the literal of a qualified name");
      def->attachments.push_back({where, Unquote(w[1], where), w[3]});
    } else {
      Die(where, "unknown line '" + head + "'");
    }
  }
  if (current >= 0) Die(path, "type '" + cur().name + "' lacks its 'end'");
}

struct KindInfo {
  int size, align;
  std::string cpp;  // layout member type
};

std::optional<KindInfo> ScalarKind(const std::string& k) {
  static const std::map<std::string, KindInfo> kinds = {
      {"i8", {1, 1, "int8_t"}},       {"u8", {1, 1, "uint8_t"}},       {"i16", {2, 2, "int16_t"}},
      {"u16", {2, 2, "uint16_t"}},    {"i32", {4, 4, "int32_t"}},      {"u32", {4, 4, "uint32_t"}},
      {"bool", {4, 4, "int32_t"}},    {"i64", {8, 8, "int64_t"}},      {"u64", {8, 8, "uint64_t"}},
      {"f32", {4, 4, "float"}},       {"f64", {8, 8, "double"}},       {"obj", {8, 8, "bk::ObjectHeader*"}},
      {"str", {8, 8, "bk::StringObject*"}}, {"arr", {8, 8, "bk::ArrayObject*"}},
      {"dlg", {8, 8, "bk::DelegateObject*"}}, {"vec2", {8, 4, "brennik::Vec2"}},
      {"vec3", {12, 4, "brennik::Vec3"}}, {"quat", {16, 4, "brennik::Quat"}},
      {"color", {16, 4, "brennik::Color"}}, {"value", {24, 8, "bk::Value"}},
  };
  auto it = kinds.find(k);
  if (it == kinds.end()) return std::nullopt;
  return it->second;
}

int FindType(const Definition& d, const std::string& name) {
  auto it = d.typeByName.find(name);
  return it == d.typeByName.end() ? -1 : it->second;
}

void LayOut(Definition& d, TypeDef& t, std::set<int>& busy);

KindInfo FieldKind(Definition& d, const std::string& k, const std::string& where, std::set<int>& busy) {
  if (auto s = ScalarKind(k)) return *s;
  if (k.rfind("obj:", 0) == 0) {
    int t = FindType(d, k.substr(4));
    if (t < 0) Die(where, "unknown type in '" + k + "'");
    // Elaborated, so that a field may carry its type's name (GameState::WorldMap).
    return {8, 8, "struct " + d.types[t].cpp + "*"};
  }
  if (k.rfind("struct:", 0) == 0 || k.rfind("enum:", 0) == 0) {
    int t = FindType(d, k.substr(k.find(':') + 1));
    if (t < 0 || (d.types[t].flags & bk::kTypeValueType) == 0) Die(where, "'" + k + "' is not a value type");
    LayOut(d, d.types[t], busy);
    return {d.types[t].dataSize, d.types[t].align, d.types[t].cpp};
  }
  Die(where, "unknown field kind '" + k + "'");
}

int AlignUp(int v, int a) { return (v + a - 1) / a * a; }

// Instance data follows the header (16 bytes); a class's own fields start
// where its parent's fields end, before the parent's size is rounded up.
void LayOut(Definition& d, TypeDef& t, std::set<int>& busy) {
  if (t.laidOut) return;
  if (busy.count(t.index) != 0) Die(t.where, "type '" + t.name + "' contains itself");
  busy.insert(t.index);
  bool value = (t.flags & bk::kTypeValueType) != 0;
  int start = value ? 0 : 16;
  int align = value ? 1 : 8;
  int parent = t.parent.empty() ? -1 : FindType(d, t.parent);
  if (parent >= 0) {
    LayOut(d, d.types[parent], busy);
    start = d.types[parent].dataEnd;
    align = std::max(align, d.types[parent].align);
  }
  int off = start;
  for (auto& f : t.fields) {
    if (f.isStatic) continue;
    KindInfo k = FieldKind(d, f.kind, f.where, busy);
    f.size = k.size;
    f.align = k.align;
    off = AlignUp(off, k.align);
    f.offset = off - (value ? 0 : 16);
    off += k.size;
    align = std::max(align, k.align);
  }
  if ((t.flags & bk::kTypeEnum) != 0 && off == 0) off = 4, align = 4;  // an enum's value
  t.dataStart = start;
  t.dataEnd = off;
  t.align = align;
  t.dataSize = AlignUp(off, align) - (value ? 0 : 16);
  if (value && t.dataSize == 0 && (t.flags & bk::kTypeEnum) == 0) t.dataSize = 1;  // C++ gives an empty struct one byte
  t.laidOut = true;
  busy.erase(t.index);
}

// ---- body shapes ----

std::string ParamCpp(const Definition& d, const std::string& k, const std::string& where) {
  static const std::map<std::string, std::string> simple = {
      {"void", "void"},
      {"i32", "int32_t"},
      {"bool", "int32_t"},
      {"i64", "int64_t"},
      {"f32", "rt::Float32"},
      {"f64", "double"},
      {"obj", "bk::ObjectHeader*"},
      {"str", "bk::StringObject*"},
      {"arr", "bk::ArrayObject*"},
      {"dlg", "bk::DelegateObject*"},
      {"value", "bk::Value"},
      {"vec2", "brennik::Vec2"},
      {"vec3", "brennik::Vec3"},
      {"quat", "brennik::Quat"},
      {"color", "brennik::Color"},
      {"&i32", "int32_t*"},
      {"&i64", "int64_t*"},
      {"&f32", "float*"},
      {"&f64", "double*"},
      {"&vec3", "brennik::Vec3*"},
      {"&bool", "uint8_t*"},
      {"&str", "bk::StringObject**"},
      {"&obj", "bk::ObjectHeader**"},
  };
  auto it = simple.find(k);
  if (it != simple.end()) return it->second;
  auto typeCpp = [&](const std::string& name) {
    int t = FindType(d, name);
    if (t < 0) Die(where, "unknown type '" + name + "'");
    return "scr::" + d.types[t].cpp;
  };
  if (k.rfind("obj:", 0) == 0) return typeCpp(k.substr(4)) + "*";
  if (k.rfind("struct:", 0) == 0) return typeCpp(k.substr(7));
  if (k.rfind("ref:", 0) == 0) {
    std::string inner = k.substr(4);
    if (inner == "vec2" || inner == "vec3" || inner == "quat") return "rt::Ref<" + ParamCpp(d, inner, where) + ">";
    return "rt::Ref<" + typeCpp(inner) + ">";
  }
  Die(where, "unknown parameter kind '" + k + "'");
}

std::string Declaration(const Definition& d, const TypeDef& t, const MethodDef& m) {
  std::string s = ParamCpp(d, m.result.empty() ? "void" : m.result, m.where) + " " + m.symbol + "(bk::BkVm& vm";
  if ((m.flags & bk::kMethodStatic) == 0) {
    // A member of a value type gets the address of its value.
    bool value = (t.flags & bk::kTypeValueType) != 0;
    s += std::string(", ") + (value ? "rt::Ref<scr::" + t.cpp + ">" : "scr::" + t.cpp + "*") + " self";
  }
  for (const auto& p : m.params) s += ", " + ParamCpp(d, p.kind, m.where) + (p.name.empty() ? "" : " " + p.name);
  return s + ")";
}

// ---- output ----

void WriteIfChanged(const std::string& path, const std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (in) {
    std::ostringstream old;
    old << in.rdbuf();
    if (old.str() == text) return;
  }
  std::ofstream out(path, std::ios::binary);
  if (!out) Die(path, "cannot write");
  out << text;
}

const char* kBanner = "// Generated from the script assembly definition; do not edit.\n";

}  // namespace

// Every name of a family, in order.
std::vector<std::string> NamesOf(const Definition& d, const FamilyDef& f) {
  const std::string& prefix = d.literals[f.prefixLiteral].text;
  if (!f.numbered) return {prefix};
  std::vector<std::string> names;
  std::string suffix = f.suffixLiteral < 0 ? "" : d.literals[f.suffixLiteral].text;
  for (int n = f.first; n <= f.last; ++n) names.push_back(prefix + std::to_string(n) + suffix);
  return names;
}

// The text of a family's mesh nodes: the literal its mesh word names, from
// whichever definition file declares it.
const std::string& NodeTextOf(const Definition& d, const FamilyDef& f) {
  for (const LiteralDef& l : d.literals)
    if (l.role == f.meshRole) return l.text;
  Die(f.where, "mesh names no literal '" + f.meshRole + "'");
}

std::string JsonQuote(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else out += static_cast<char>(c);
  }
  return out + "\"";
}

// scene_names.hpp, and the main scene's file when a path is given: one
// object per name, in family order. Two families that make the same name
// stop the build.
void WriteNameFamilies(const Definition& d, const std::string& outDir, const std::string& scenePath) {
  std::map<std::string, const FamilyDef*> owner;
  for (const FamilyDef& f : d.families)
    for (const std::string& n : NamesOf(d, f)) {
      auto [it, fresh] = owner.emplace(n, &f);
      if (!fresh) Die(f.where, "the name '" + n + "' is made by the family at " + it->second->where + " too");
    }
  std::ostringstream o;
  o << kBanner << "#pragma once\n\n#include <cstdint>\n\nnamespace orv::scene {\n\n";
  o << "enum class ControlKind : uint8_t { kNone, kLabel, kButton, kLineEdit };\n\n";
  o << "// A family of scene-object names: the text of literal `prefix`, then, when\n"
       "// numbered, a decimal number from `first` to `last` and the text of literal\n"
       "// `suffix` (-1: none). Its objects start with the active flag `active`.\n";
  o << "struct NameFamily {\n  int32_t prefix;\n  bool numbered;\n  int32_t first;\n  int32_t last;\n"
       "  int32_t suffix;\n  bool active;\n  bool canvas;\n  ControlKind control;\n"
       "  // The control's rectangle in viewport pixels (origin top left, y down);\n"
       "  // each next number's moves by (stepX, stepY).\n"
       "  int32_t x, y, width, height, stepX, stepY;\n"
       "  // The family its objects lie inside (-1: none): its one object, or,\n"
       "  // when numbered, its object of the same number.\n"
       "  int32_t parent;\n};\n\n";
  o << "inline constexpr int32_t kNameFamilyCount = " << d.families.size() << ";\n";
  o << "inline constexpr NameFamily kNameFamilies[kNameFamilyCount > 0 ? kNameFamilyCount : 1] = {\n";
  for (const FamilyDef& f : d.families) {
    const char* kind = f.control == "label"    ? "kLabel"
                       : f.control == "button" ? "kButton"
                       : f.control == "lineedit" ? "kLineEdit"
                                                 : "kNone";
    o << "    {" << f.prefixLiteral << ", " << (f.numbered ? "true" : "false") << ", " << f.first << ", " << f.last
      << ", " << f.suffixLiteral << ", " << (f.active ? "true" : "false") << ", " << (f.canvas ? "true" : "false")
      << ", ControlKind::" << kind << ", " << f.rect[0] << ", " << f.rect[1] << ", " << f.rect[2] << ", "
      << f.rect[3] << ", " << f.step[0] << ", " << f.step[1] << ", " << f.parent << "},  // " << CppQuote(d.literals[f.prefixLiteral].text) << "\n";
  }
  o << "};\n\n}  // namespace orv::scene\n";
  WriteIfChanged(outDir + "/scene_names.hpp", o.str());
  if (scenePath.empty()) return;

  std::ostringstream s;
  s << "{\n  \"format\": \"bkscene\",\n  \"version\": 1,\n  \"name\": \"Main\",\n  \"factory\": \"MainScene\",\n"
       "  \"objects\": [";
  bool firstObject = true;
  for (const FamilyDef& f : d.families) {
    int i = 0;
    for (const std::string& n : NamesOf(d, f)) {
      s << (firstObject ? "\n" : ",\n") << "    { \"name\": " << JsonQuote(n);
      firstObject = false;
      if (f.parent >= 0) {
        const FamilyDef& p = d.families[f.parent];
        s << ", \"parent\": " << JsonQuote(NamesOf(d, p)[p.numbered ? i : 0]);
      }
      if (!f.active) s << ", \"active\": false";
      if (f.canvas) s << ", \"components\": [ { \"type\": \"Canvas\", \"sortOrder\": 0 } ]";
      if (!f.meshRole.empty()) {
        const std::string& node = NodeTextOf(d, f);
        s << ", \"components\": [ { \"type\": \"MeshRenderer\", \"nodes\": [";
        for (int n = f.meshFirst; n <= f.meshLast; ++n)
          s << (n == f.meshFirst ? " " : ", ") << JsonQuote(node + std::to_string(n));
        s << " ] } ]";
      }
      if (!f.control.empty())
        s << ", \"components\": [ { \"type\": \"Control\", \"kind\": \"" << f.control << "\", \"rect\": ["
          << f.rect[0] + i * f.step[0] << ", " << f.rect[1] + i * f.step[1] << ", " << f.rect[2] << ", " << f.rect[3]
          << "] } ]";
      s << " }";
      ++i;
    }
  }
  s << "\n  ]";
  if (!d.attachments.empty()) {
    s << ",\n  \"attach\": [";
    bool firstAttach = true;
    for (const AttachDef& a : d.attachments) {
      const LiteralDef* script = nullptr;
      for (const LiteralDef& l : d.literals)
        if (l.role == a.scriptRole) script = &l;
      if (script == nullptr) Die(a.where, "no literal '" + a.scriptRole + "' names the script");
      if (owner.count(a.object) != 0) Die(a.where, "'" + a.object + "' is a family's object, not the factory's");
      s << (firstAttach ? "\n" : ",\n") << "    { \"object\": " << JsonQuote(a.object) << ", \"scripts\": [ "
        << JsonQuote(script->text) << " ] }";
      firstAttach = false;
    }
    s << "\n  ]";
  }
  s << "\n}\n";
  WriteIfChanged(scenePath, s.str());
}

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: generator <out-dir> <assembly-file> <def-file>...\n";
    return 2;
  }
  std::string outDir = argv[1], assemblyPath = argv[2];
  int firstDef = 3;
  std::string scenePath;
  if (std::string_view(argv[3]) == "--scene" && argc > 5) {
    scenePath = argv[4];
    firstDef = 5;
  }
  Definition d;
  for (int i = firstDef; i < argc; ++i) ParseFile(argv[i], &d);
  WriteNameFamilies(d, outDir, scenePath);

  // Index the types by every name they go by.
  for (size_t i = 0; i < d.types.size(); ++i) {
    TypeDef& t = d.types[i];
    t.index = static_cast<int>(i);
    std::string full = t.nameSpace.empty() ? t.name : t.nameSpace + "." + t.name;
    for (const std::string& key : {t.name, full, t.cpp}) {
      auto [it, fresh] = d.typeByName.emplace(key, t.index);
      if (!fresh && it->second != t.index && key == full) Die(t.where, "type '" + full + "' declared twice");
      if (!fresh && it->second != t.index) it->second = -2;  // ambiguous short name
    }
  }
  for (auto& [k, v] : d.typeByName)
    if (v == -2) v = -1;
  std::set<std::string> cppNames;
  for (auto& t : d.types)
    if (!cppNames.insert(t.cpp).second) Die(t.where, "C++ name '" + t.cpp + "' used twice; give one with 'as'");
  std::set<int> busy;
  for (auto& t : d.types) LayOut(d, t, busy);

  // The assembly image.
  fmt::AssemblyImage image;
  auto tokenOf = [&](const std::string& name, const std::string& where) -> int32_t {
    if (name.empty()) return fmt::kNoToken;
    int t = FindType(d, name);
    if (t >= 0) return t;
    auto x = d.externalById.find(name);
    if (x != d.externalById.end() && d.externals[x->second].kind == fmt::kExternalType)
      return x->second | bk::kExternalBit;
    Die(where, "unknown type '" + name + "'");
  };
  struct MethodRef {
    const TypeDef* type;
    const MethodDef* method;
    int index;
  };
  std::vector<MethodRef> allMethods;
  struct FieldRef {
    const TypeDef* type;
    const FieldDef* field;
    int index;
  };
  std::vector<FieldRef> allFields;
  for (const auto& t : d.types)
    for (const auto& m : t.methods) allMethods.push_back({&t, &m, 0});
  std::sort(allMethods.begin(), allMethods.end(),
            [](const MethodRef& a, const MethodRef& b) { return a.method->order < b.method->order; });
  for (auto& mr : allMethods) {
    mr.index = static_cast<int>(image.methods.size());
    image.methods.push_back({mr.type->index, mr.method->name, mr.method->flags, static_cast<int32_t>(mr.method->params.size())});
  }
  for (const auto& t : d.types) {
    fmt::TypeRecord r;
    r.name = t.name;
    r.nameSpace = t.nameSpace;
    r.parentToken = tokenOf(t.parent, t.where);
    r.flags = t.flags;
    r.dataSize = t.dataSize;
    r.dataAlign = t.align;
    r.vectorWidth = t.vectorWidth;
    for (const auto& mr : allMethods)
      if (mr.type == &t && mr.method->name == ".cctor") r.staticConstructor = mr.index;
    image.types.push_back(r);
    for (const auto& f : t.fields) {
      allFields.push_back({&t, &f, static_cast<int>(image.fields.size())});
      fmt::FieldRecord fr;
      fr.owner = t.index;
      fr.name = f.name;
      fr.flags = (f.isStatic ? bk::kFieldStatic : 0u) | (f.hasConstant ? bk::kFieldConstant : 0u);
      fr.kind = f.kind;
      fr.offset = f.offset;
      fr.size = f.size;
      fr.constant = f.constant;
      std::string typeName = f.kind.find(':') != std::string::npos ? f.kind.substr(f.kind.find(':') + 1) : "";
      fr.typeToken = typeName.empty() ? fmt::kNoToken : tokenOf(typeName, f.where);
      image.fields.push_back(fr);
    }
  }
  for (const auto& x : d.externals) image.externals.push_back({x.name, x.kind, 0, x.params, x.receiver});
  for (const auto& l : d.literals) image.literals.push_back(l.text);
  std::string file = fmt::WriteAssembly(image);
  uint64_t hash = fmt::AssemblyHash(file);
  WriteIfChanged(assemblyPath, file);

  // ids.hpp
  {
    std::ostringstream o;
    o << kBanner << "#pragma once\n\n#include <cstdint>\n\nnamespace orv {\n\n";
    o << "inline constexpr int32_t kTypeCount = " << image.types.size() << ";\n";
    o << "inline constexpr int32_t kFieldCount = " << image.fields.size() << ";\n";
    o << "inline constexpr int32_t kMethodCount = " << image.methods.size() << ";\n";
    o << "inline constexpr int32_t kExternalCount = " << image.externals.size() << ";\n";
    o << "inline constexpr int32_t kLiteralCount = " << image.literals.size() << ";\n\n";
    o << "namespace ty {\n";
    for (const auto& t : d.types) o << "inline constexpr int32_t " << t.cpp << " = " << t.index << ";\n";
    o << "}  // namespace ty\n\nnamespace meth {\n";
    std::set<std::string> seen;
    for (const auto& mr : allMethods) {
      if (!seen.insert(mr.method->symbol).second) Die(mr.method->where, "method symbol '" + mr.method->symbol + "' used twice; give one with 'as'");
      o << "inline constexpr int32_t " << mr.method->symbol << " = " << mr.index << ";\n";
    }
    o << "}  // namespace meth\n\nnamespace fld {\n";
    for (const auto& fr : allFields)
      o << "inline constexpr int32_t " << fr.type->cpp << "_" << fr.field->name << " = " << fr.index << ";\n";
    o << "}  // namespace fld\n\nnamespace ext {\n";
    for (size_t i = 0; i < d.externals.size(); ++i)
      o << "inline constexpr int32_t " << d.externals[i].id << " = " << i << " | 0x40000000;\n";
    o << "}  // namespace ext\n\nnamespace lit {\n";
    std::set<std::string> roles;
    for (size_t i = 0; i < d.literals.size(); ++i) {
      if (!roles.insert(d.literals[i].role).second) Die("literals", "role '" + d.literals[i].role + "' used twice");
      o << "inline constexpr int32_t " << d.literals[i].role << " = " << i << ";  // " << CppQuote(d.literals[i].text)
        << "\n";
    }
    o << "}  // namespace lit\n\n}  // namespace orv\n";
    WriteIfChanged(outDir + "/ids.hpp", o.str());
  }

  // layouts.hpp: classes derive from their parents, as laid out above.
  {
    std::ostringstream o;
    o << kBanner << "#pragma once\n\n#include <cstddef>\n#include <cstdint>\n\n"
      << "#include \"brennik/bkscript/object.hpp\"\n#include \"brennik/math.hpp\"\n\n"
      << "namespace orv::scr {\n\nnamespace bk = brennik::bkscript;\n\n";
    for (const auto& t : d.types) o << "struct " << t.cpp << ";\n";
    o << "\n";
    std::vector<bool> done(d.types.size());
    std::function<void(const TypeDef&)> emit = [&](const TypeDef& t) {
      if (done[t.index]) return;
      done[t.index] = true;
      int parent = t.parent.empty() ? -1 : FindType(d, t.parent);
      if (parent >= 0) emit(d.types[parent]);
      for (const auto& f : t.fields) {
        if (f.isStatic) continue;
        if (f.kind.rfind("struct:", 0) == 0 || f.kind.rfind("enum:", 0) == 0)
          emit(d.types[FindType(d, f.kind.substr(f.kind.find(':') + 1))]);
      }
      bool value = (t.flags & bk::kTypeValueType) != 0;
      o << "struct " << t.cpp;
      if (!value) o << " : " << (parent >= 0 ? d.types[parent].cpp : "bk::ObjectHeader");
      o << " {\n";
      o << "  static constexpr int32_t kTypeIndex = " << t.index << ";\n";
      o << "  static constexpr bool kIsValueType = " << (value ? "true" : "false") << ";\n";
      if ((t.flags & bk::kTypeEnum) != 0) o << "  int32_t value;\n";
      std::set<int> busy2;
      for (const auto& f : t.fields) {
        if (f.isStatic) continue;
        o << "  " << FieldKind(d, f.kind, f.where, busy2).cpp << " " << f.name << ";\n";
      }
      o << "};\n";
      int base = value ? 0 : 16;
      o << "static_assert(sizeof(" << t.cpp << ") == " << base + t.dataSize << ");\n";
      for (const auto& f : t.fields)
        if (!f.isStatic)
          o << "static_assert(offsetof(" << t.cpp << ", " << f.name << ") == " << base + f.offset << ");\n";
      o << "\n";
    };
    o << "#pragma GCC diagnostic push\n#pragma GCC diagnostic ignored \"-Winvalid-offsetof\"\n";
    for (const auto& t : d.types) emit(t);
    o << "#pragma GCC diagnostic pop\n\n}  // namespace orv::scr\n";
    WriteIfChanged(outDir + "/layouts.hpp", o.str());
  }

  // bodies.hpp and native_table.cpp
  {
    std::ostringstream h, c;
    h << kBanner << "#pragma once\n\n#include \"assembly/layouts.hpp\"\n#include \"brennik/bkscript/vm.hpp\"\n"
      << "#include \"runtime/body_types.hpp\"\n\nnamespace orv::bodies {\n\nnamespace bk = brennik::bkscript;\n\n";
    c << kBanner << "#include \"assembly/bodies.hpp\"\n#include \"assembly/ids.hpp\"\n#include \"runtime/invoker.hpp\"\n"
      << "#include \"runtime/registration.hpp\"\n\nnamespace orv {\n\n";
    int rows = 0;
    std::ostringstream table;
    for (const auto& mr : allMethods) {
      if (!mr.method->body) continue;
      h << Declaration(d, *mr.type, *mr.method) << ";\n";
      bool self = (mr.method->flags & bk::kMethodStatic) == 0;
      table << "    rt::Row<&bodies::" << mr.method->symbol << ", " << (self ? "rt::kInstance" : "rt::kStatic")
            << ">(meth::" << mr.method->symbol << "),\n";
      ++rows;
    }
    // constexpr: the compiler builds the table, and no code runs for it at start-up.
    c << "constexpr rt::NativeMethodEntry NativeMethodTable[" << rows + 1 << "] = {\n"
      << table.str() << "    {-1, nullptr, nullptr, 0},\n};\n\n"
      << "constexpr int32_t kNativeMethodRows = " << rows << ";\n\n"
      << "static_assert(rt::RowsAscendingAndInRange(NativeMethodTable, kNativeMethodRows, kMethodCount),\n"
      << "              \"the native method table must ascend and stay inside the method list\");\n\n"
      << "}  // namespace orv\n";
    h << "\n}  // namespace orv::bodies\n";
    WriteIfChanged(outDir + "/bodies.hpp", h.str());
    WriteIfChanged(outDir + "/native_table.cpp", c.str());
  }

  // statics.hpp and statics.cpp: one slot per static. The 32-bit slots come
  // first, then the 64-bit slots, then the reference statics in declaration
  // order, where a static held as a whole Value takes its place among the
  // pointer slots: that order is the order in which the roots are reported.
  {
    struct StaticSlotDef {
      std::string id, type, kind;
      int owner, field;
      bool accessor;
    };
    // Every static in definition order; each group lists its members by position there.
    std::vector<StaticSlotDef> statics;
    std::vector<size_t> words32, words64, references;
    int nObj = 0, nVal = 0;
    for (const auto& fr : allFields) {
      const FieldDef& f = *fr.field;
      if (!f.isStatic || f.hasConstant) continue;
      StaticSlotDef s{fr.type->cpp + "_" + f.name, "", f.kind, fr.type->index, fr.index, f.accessor};
      std::vector<size_t>* group = nullptr;
      if (f.kind == "f64") {
        s.type = "double";
        group = &words64;
      } else if (f.kind == "i64" || f.kind == "u64") {
        s.type = "int64_t";
        group = &words64;
      } else if (f.kind == "f32") {
        s.type = "float";
        group = &words32;
      } else if (f.kind == "value") {
        s.type = "bk::Value";
        group = &references;
        ++nVal;
      } else if (auto k = ScalarKind(f.kind); k && k->size <= 4 && f.kind != "vec2") {
        s.type = "int32_t";
        group = &words32;
      } else if (f.kind == "obj" || f.kind == "str" || f.kind == "arr" || f.kind == "dlg" || f.kind.rfind("obj:", 0) == 0) {
        s.type = "bk::ObjectHeader*";
        group = &references;
        ++nObj;
      } else {
        Die(f.where, "a static of kind '" + f.kind + "' has no storage");
      }
      group->push_back(statics.size());
      statics.push_back(std::move(s));
    }
    std::ostringstream block, roots, desc, acc;
    int accessors = 0;
    auto member = [&](const StaticSlotDef& s) { block << "  " << s.type << " " << s.id << ";\n"; };
    block << "  // 32-bit slots: int32, bool and float32 statics.\n";
    for (size_t i : words32) member(statics[i]);
    block << "  // 64-bit slots.\n";
    for (size_t i : words64) member(statics[i]);
    block << "  // Reference statics: pointer slots and whole Values, in declaration order.\n";
    for (size_t i : references) {
      const StaticSlotDef& s = statics[i];
      member(s);
      bool value = s.type == "bk::Value";
      roots << "    {" << (value ? "nullptr" : "&StaticStorageBlock::" + s.id) << ", "
            << (value ? "&StaticStorageBlock::" + s.id : "nullptr") << "},\n";
    }
    // Descriptors and accessors follow the definition, whatever group holds the slot.
    for (const auto& s : statics) {
      desc << "struct " << s.id << " {\n  using type = " << s.type
           << ";\n  static constexpr type rt::StaticStorageBlock::*slot = &rt::StaticStorageBlock::" << s.id
           << ";\n  static constexpr int32_t owner = " << s.owner << ";\n  static constexpr int32_t field = "
           << s.field << ";\n  static constexpr const char* kind = " << CppQuote(s.kind) << ";\n};\n";
      if (s.accessor) {
        acc << "    rt::AccessorRow<st::" << s.id << ">(),\n";
        ++accessors;
      }
    }
    std::ostringstream o;
    o << kBanner << "#pragma once\n\n#include <array>\n#include <cstdint>\n\n#include \"runtime/static_storage.hpp\"\n\n"
      << "namespace orv {\n\nnamespace bk = brennik::bkscript;\n\n"
      << "inline constexpr int32_t kStatics32 = " << words32.size() << ";\ninline constexpr int32_t kStatics64 = "
      << words64.size() << ";\ninline constexpr int32_t kStaticObjects = " << nObj
      << ";\ninline constexpr int32_t kStaticValues = " << nVal
      << ";\ninline constexpr int32_t kStaticAccessors = " << accessors << ";\n\nnamespace rt {\n\n"
      << "// Every static of every script type; zeroed at registration.\n"
      << "struct StaticStorageBlock {\n" << block.str() << "};\n\nextern StaticStorageBlock g_statics;\n\n"
      << "// The reference statics in storage order, as the collector is told of them.\n"
      << "inline constexpr std::array<StaticRoot, " << references.size() << "> kStaticRoots = {{\n" << roots.str()
      << "}};\n\n}  // namespace rt\n\nnamespace st {\n\n" << desc.str() << "\n}  // namespace st\n\n}  // namespace orv\n";
    WriteIfChanged(outDir + "/statics.hpp", o.str());
    std::ostringstream s;
    s << kBanner << "#include \"assembly/statics.hpp\"\n#include \"runtime/static_accessors.hpp\"\n\nnamespace orv::rt {\n\n"
      << "constinit StaticStorageBlock g_statics{};\n\n"
      << "constinit const StaticAccessorEntry kStaticAccessorTable[" << accessors + 1 << "] = {\n"
      << acc.str() << "    {-1, nullptr, nullptr},\n};\n\n}  // namespace orv::rt\n";
    WriteIfChanged(outDir + "/statics.cpp", s.str());
  }

  // The hash built into the program.
  {
    std::ostringstream o;
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%016llXull", static_cast<unsigned long long>(hash));
    o << kBanner << "#pragma once\n\n#include <cstdint>\n\nnamespace orv {\n\ninline constexpr uint64_t kAssemblyHash = "
      << buf << ";\n\n}  // namespace orv\n";
    WriteIfChanged(outDir + "/assembly_hash.hpp", o.str());
  }

  // reflection_sets.hpp: per reflected class an X-macro over its captured
  // fields, X(Class, Field, kind, key literal), in capture order. A field's
  // accessor FieldRef_<Field> of <Class>Reflection, when declared with a
  // shape, must address the field's own width.
  {
    static const std::map<std::string, std::string> refShape = {
        {"i32", "&i32"}, {"u32", "&i32"}, {"i64", "&i64"}, {"u64", "&i64"}, {"f32", "&f32"},
        {"f64", "&f64"}, {"bool", "&bool"}, {"vec3", "&vec3"}, {"str", "&str"}, {"obj:DataAsset", "&obj"}};
    std::ostringstream o;
    o << kBanner << "#pragma once\n\n#include \"assembly/ids.hpp\"\n";
    for (const ReflectedDef& r : d.reflected) {
      int owner = FindType(d, r.type + "Reflection");
      o << "\n#define ORV_CAPTURED_FIELDS_" << r.type << "(X)";
      std::ostringstream accessed;  // the rows whose field has a declared accessor
      for (const CapturedFieldDef& c : r.captured) {
        std::string kind = c.kind.rfind("enum:", 0) == 0 ? "enum" : c.kind == "obj:DataAsset" ? "asset" : c.kind;
        std::string row = " \\\n  X(" + r.type + ", " + c.field + ", " + kind + ", lit::" + d.literals[c.keyLiteral].role + ")";
        if (owner >= 0) {
          for (const MethodDef& m : d.types[owner].methods) {
            if (m.name != "FieldRef_" + c.field || !m.hasShape) continue;
            auto want = refShape.find(c.kind);
            if (want == refShape.end() || m.result != want->second)
              Die(m.where, "the accessor of '" + c.field + "' addresses a field of kind " + c.kind);
            accessed << row;
          }
        }
        o << row;
      }
      o << "\n\n#define ORV_ACCESSED_FIELDS_" << r.type << "(X)" << accessed.str() << "\n";
    }
    WriteIfChanged(outDir + "/reflection_sets.hpp", o.str());
  }
  return 0;
}
