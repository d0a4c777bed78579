// The assembly file: what is written reads back the same, and a damaged
// file is rejected rather than loaded half.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "brennik/bkscript/assembly_format.hpp"
#include "brennik/bkscript/vm.hpp"
#include "support/test_vm.hpp"

namespace fmt = brennik::bkscript::format;

namespace {

fmt::AssemblyImage SmallImage() {
  fmt::AssemblyImage image;
  image.types.push_back({"Base", "Game", fmt::kNoToken, 0, 8, 8, 0, -1});
  image.types.push_back({"Derived", "Game", 0, 0, 16, 8, 0, 1});
  image.fields.push_back({1, "Count", 0, "i32", 8, 4, 0, fmt::kNoToken});
  image.methods.push_back({0, ".ctor", 2, 0});
  image.methods.push_back({1, ".cctor", 5, 0});
  image.externals.push_back({"System.Exception", fmt::kExternalType, 0, 0, 0});
  image.literals.push_back("tab\there, newline\nthere, back\\slash, ünïcode");
  return image;
}

}  // namespace

TEST(AssemblyFormat, WrittenFileReadsBackUnchanged) {
  std::string text = fmt::WriteAssembly(SmallImage());
  fmt::AssemblyImage back;
  std::string error;
  ASSERT_TRUE(fmt::ParseAssembly(text, &back, &error)) << error;
  EXPECT_EQ(fmt::WriteAssembly(back), text);
  EXPECT_EQ(back.literals[0], SmallImage().literals[0]);
  EXPECT_EQ(back.types[1].parentToken, 0);
  EXPECT_EQ(back.types[1].staticConstructor, 1);
}

TEST(AssemblyFormat, DamagedFilesAreRejected) {
  std::string good = fmt::WriteAssembly(SmallImage());
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = good;
    size_t at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return t.replace(at, from.size(), to);
  };
  struct Case {
    const char* why;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"another version", replaced("bkasm\t1", "bkasm\t2")},
      {"cut short", good.substr(0, good.size() / 2)},
      {"no end line", replaced("end\n", "")},
      {"counts disagree", replaced("counts\t2\t1\t2", "counts\t2\t1\t3")},
      {"parent outside the types", replaced("T\tDerived\tGame\t0", "T\tDerived\tGame\t7")},
      {"method owner outside the types", replaced("M\t1\t.cctor", "M\t9\t.cctor")},
      {"not a number", replaced("F\t1\tCount\t0\ti32\t8", "F\t1\tCount\t0\ti32\tx")},
      {"unknown record", replaced("end\n", "Q\t1\nend\n")},
      {"bad escape", replaced("back\\\\slash", "back\\qslash")},
  };
  for (const auto& c : cases) {
    fmt::AssemblyImage image;
    std::string error;
    EXPECT_FALSE(fmt::ParseAssembly(c.text, &image, &error)) << c.why;
    EXPECT_FALSE(error.empty()) << c.why;
  }
}

TEST(AssemblyFormat, HashSeesEveryByte) {
  std::string text = fmt::WriteAssembly(SmallImage());
  uint64_t h = fmt::AssemblyHash(text);
  EXPECT_EQ(h, fmt::AssemblyHash(std::string(text)));
  for (size_t i = 0; i < text.size(); i += 7) {
    std::string changed = text;
    changed[i] ^= 1;
    EXPECT_NE(fmt::AssemblyHash(changed), h) << "byte " << i;
  }
  EXPECT_NE(fmt::AssemblyHash(text + "\n"), h);
}

// Every index and token a record holds is followed by the loader before any
// hash is compared: a record that names something outside the file, or a
// chain that never ends, is refused with the line of the record at fault.
TEST(AssemblyFormat, ARecordThatNamesNothingOrLoopsIsRefusedWithItsLine) {
  // Lines: 1 magic, 2 counts, 3 and 4 the types, 5 the field, 6 and 7 the
  // methods, 8 the external, 9 the literal.
  fmt::AssemblyImage base = SmallImage();
  struct Case {
    const char* why;
    std::function<void(fmt::AssemblyImage&)> damage;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"a parent token of -2 is neither none nor a type",
       [](fmt::AssemblyImage& a) { a.types[1].parentToken = -2; }, "line 4: the type's parent token"},
      {"a parent token of -9", [](fmt::AssemblyImage& a) { a.types[0].parentToken = -9; },
       "line 3: the type's parent token"},
      {"the external bit on a negative index",
       [](fmt::AssemblyImage& a) { a.types[1].parentToken = static_cast<int32_t>(0xC0000000u); },
       "line 4: the type's parent token"},
      {"an external index past the externals",
       [](fmt::AssemblyImage& a) { a.types[1].parentToken = 0x40000001; }, "line 4: the type's parent token"},
      {"an external that is a member, not a type",
       [](fmt::AssemblyImage& a) {
         a.externals[0].kind = fmt::kExternalMember;
         a.types[1].parentToken = 0x40000000;
       },
       "line 4: the type's parent token"},
      {"a type that is its own parent", [](fmt::AssemblyImage& a) { a.types[0].parentToken = 0; },
       "line 3: the type's parents form a cycle"},
      {"two types each the other's parent", [](fmt::AssemblyImage& a) { a.types[0].parentToken = 1; },
       "line 3: the type's parents form a cycle"},
      {"a static constructor index below -1", [](fmt::AssemblyImage& a) { a.types[0].staticConstructor = -5; },
       "line 3: the type's static constructor"},
      {"a negative data size", [](fmt::AssemblyImage& a) { a.types[0].dataSize = -8; }, "line 3: the type's data size"},
      {"an alignment of 3", [](fmt::AssemblyImage& a) { a.types[0].dataAlign = 3; }, "line 3: the type's alignment"},
      {"a vector width of 200", [](fmt::AssemblyImage& a) { a.types[0].vectorWidth = 200; },
       "line 3: the type's vector width"},
      {"an instance field past the end of its owner's data", [](fmt::AssemblyImage& a) { a.fields[0].offset = 14; },
       "line 5: the field lies outside"},
      {"an instance field at a negative offset", [](fmt::AssemblyImage& a) { a.fields[0].offset = -4; },
       "line 5: the field lies outside"},
      // Inside the data by its own size, but the collector reads a whole
      // pointer or tagged value there: past the end of the object.
      {"a reference field smaller than a pointer, at the end of the data",
       [](fmt::AssemblyImage& a) {
         a.fields[0].kind = "obj";
         a.fields[0].offset = 12;
       },
       "line 5: the field is narrower than the reference"},
      {"a value field smaller than a tagged value",
       [](fmt::AssemblyImage& a) {
         a.fields[0].kind = "value";
         a.fields[0].offset = 8;
         a.fields[0].size = 8;
       },
       "line 5: the field is narrower than the reference"},
      {"an inline struct field of its own type, filling its data",
       [](fmt::AssemblyImage& a) {
         a.fields[0].kind = "struct:Derived";
         a.fields[0].typeToken = 1;
         a.fields[0].offset = 0;
         a.fields[0].size = 16;
       },
       "line 5: the inline struct field holds its own type"},
      {"an inline struct field too small for its type's data",
       [](fmt::AssemblyImage& a) {
         a.fields[0].kind = "struct:Base";
         a.fields[0].typeToken = 0;
         a.types[0].dataSize = 6;
       },
       "line 5: the inline struct field is smaller"},
      {"a method parameter count below zero", [](fmt::AssemblyImage& a) { a.methods[1].paramCount = -1; },
       "line 7: the method's parameter count"},
      {"an external of an unknown kind", [](fmt::AssemblyImage& a) { a.externals[0].kind = 7; },
       "line 8: the external is neither"},
      {"an external parameter count below zero", [](fmt::AssemblyImage& a) { a.externals[0].paramCount = -3; },
       "line 8: the external's slot kind"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    fmt::AssemblyImage damaged = base;
    c.damage(damaged);
    fmt::AssemblyImage image;
    std::string error;
    EXPECT_FALSE(fmt::ParseAssembly(fmt::WriteAssembly(damaged), &image, &error));
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
  }
}

TEST(AssemblyFormat, CountsComeSecondAndBoundTheRecords) {
  std::string good = fmt::WriteAssembly(SmallImage());
  struct Case {
    const char* why;
    std::string text;
    std::string error;
  };
  size_t countsEnd = good.find('\n', good.find("counts")) + 1;
  std::string countsLine = good.substr(good.find("counts"), countsEnd - good.find("counts"));
  std::string withoutCounts = good;
  withoutCounts.erase(good.find("counts"), countsLine.size());
  const std::vector<Case> cases = {
      {"no counts line", withoutCounts, "line 2: the record counts must follow"},
      {"counts after the records", withoutCounts.substr(0, withoutCounts.size() - 4) + countsLine + "end\n",
       "line 2: the record counts must follow"},
      {"a count no file could hold", std::string("bkasm\t1\ncounts\t99999999999\t0\t0\t0\t0\nend\n"),
       "line 2: bad counts"},
      {"more types than announced", std::string("bkasm\t1\ncounts\t0\t0\t0\t0\t0\nT\tA\tB\t-1\t0\t0\t8\t0\t-1\nend\n"),
       "line 3: more records than the counts announce"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    fmt::AssemblyImage image;
    std::string error;
    EXPECT_FALSE(fmt::ParseAssembly(c.text, &image, &error));
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
  }
}

// The VM builds its records from the file before the registrar compares any
// hash, so the program's own assembly with one bad parent must be refused
// there, not followed.
TEST(AssemblyFormat, TheVmRefusesTheProgramsAssemblyWithANegativeParent) {
  std::string bytes = orv::test::ReadAssemblyFile();
  size_t type = bytes.find("\nT\t");
  ASSERT_NE(type, std::string::npos);
  // The fourth column of the first type line is its parent token.
  size_t column = type + 1;
  for (int i = 0; i < 3; ++i) column = bytes.find('\t', column) + 1;
  size_t end = bytes.find('\t', column);
  for (const char* parent : {"-2", "-9", "-2147483648"}) {
    SCOPED_TRACE(parent);
    std::string damaged = bytes;
    damaged.replace(column, end - column, parent);
    brennik::bkscript::BkVm vm;
    std::string error;
    EXPECT_FALSE(vm.LoadAssemblyBytes(damaged, &error));
    EXPECT_EQ(error, "line 3: the type's parent token names no type of the assembly");
    EXPECT_EQ(vm.TypeCount(), 0) << "nothing of the file was kept";
  }
}

// The collector traces an inline struct's fields inside the field that holds
// it: a struct larger than its field would be traced past its holder's end.
TEST(AssemblyFormat, TheVmRefusesAnInlineStructLargerThanItsField) {
  fmt::AssemblyImage image;
  image.types.push_back({"Holder", "T", fmt::kNoToken, 0, 8, 8, 0, -1});
  image.types.push_back({"Big", "T", fmt::kNoToken, brennik::bkscript::kTypeValueType, 64, 8, 0, -1});
  image.fields.push_back({0, "inner", 0, "struct:Big", 0, 8, 0, 1});
  image.fields.push_back({1, "far", 0, "obj", 56, 8, 0, fmt::kNoToken});
  brennik::bkscript::BkVm vm;
  std::string error;
  EXPECT_FALSE(vm.LoadAssemblyBytes(fmt::WriteAssembly(image), &error));
  EXPECT_EQ(error, "line 5: the inline struct field is smaller than the data of its type");
}

// The collector reads a whole reference or tagged value at a traced field's
// offset: a narrower field at the end of its owner would be read past it.
TEST(AssemblyFormat, TheVmRefusesAReferenceFieldNarrowerThanAReference) {
  struct Case {
    const char* kind;
    int32_t size;  // as wide as the owner's data left after the field
  };
  for (const Case c : {Case{"obj", 4}, Case{"str", 1}, Case{"obj:Holder", 7}, Case{"value", 8}}) {
    SCOPED_TRACE(c.kind);
    fmt::AssemblyImage image;
    image.types.push_back({"Holder", "T", fmt::kNoToken, 0, 8 + c.size, 8, 0, -1});
    image.fields.push_back({0, "tail", 0, c.kind, 8, c.size, 0, fmt::kNoToken});
    std::string error;
    EXPECT_FALSE(brennik::bkscript::BkVm().LoadAssemblyBytes(fmt::WriteAssembly(image), &error));
    EXPECT_EQ(error, "line 4: the field is narrower than the reference it holds");
    // As wide as what is read there, it loads.
    const int32_t whole = std::string(c.kind) == "value" ? static_cast<int32_t>(sizeof(brennik::bkscript::Value)) : 8;
    image.types[0].dataSize = 8 + whole;
    image.fields[0].size = whole;
    EXPECT_TRUE(brennik::bkscript::BkVm().LoadAssemblyBytes(fmt::WriteAssembly(image), &error)) << error;
  }
}

// The collector traces a parent's fields inside every object of a derived
// type: a type smaller than its parent would be traced past its end.
TEST(AssemblyFormat, TheVmRefusesATypeSmallerThanItsParent) {
  fmt::AssemblyImage image;
  image.types.push_back({"Small", "T", 1, 0, 8, 8, 0, -1});
  image.types.push_back({"Big", "T", fmt::kNoToken, 0, 64, 8, 0, -1});
  image.fields.push_back({1, "far", 0, "obj", 56, 8, 0, fmt::kNoToken});
  brennik::bkscript::BkVm vm;
  std::string error;
  EXPECT_FALSE(vm.LoadAssemblyBytes(fmt::WriteAssembly(image), &error));
  EXPECT_EQ(error, "line 3: the type's data is smaller than its parent's");
  // The same sizes the other way round load.
  image.types[0].dataSize = 64;
  EXPECT_TRUE(brennik::bkscript::BkVm().LoadAssemblyBytes(fmt::WriteAssembly(image), &error)) << error;
}
