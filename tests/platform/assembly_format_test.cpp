// The assembly file: what is written reads back the same, and a damaged
// file is rejected rather than loaded half.
#include <gtest/gtest.h>

#include "brennik/bkscript/assembly_format.hpp"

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
