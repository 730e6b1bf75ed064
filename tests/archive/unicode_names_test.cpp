// The name rule's tables against Unicode's own data files, where the machine has them (Debian's
// unicode-data package, /usr/share/unicode) of the version the tables are: the committed tables are
// what the generator writes from them, and every sequence of Unicode's emoji test file is a name
// kept whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "archive/unicode_name_tables.h"
#include "archive_fixture.h"
#include "support/text_files.h"

namespace {

namespace fs = std::filesystem;
using fixture::utf8_of;
using UnicodeNames = fixture::TempDirTest;

const std::string kData = "/usr/share/unicode";

// The Unicode version of the files installed, as the first line of their DerivedCoreProperties.txt
// names it ("# DerivedCoreProperties-15.0.0.txt"), or "" where none is named.
std::string installed_version() {
  const std::string text = fixture::read_text(kData + "/DerivedCoreProperties.txt");
  const std::string line = text.substr(0, text.find('\n'));
  const size_t dash = line.rfind('-'), end = line.rfind(".txt");
  return dash == std::string::npos || end == std::string::npos || end < dash ? "" : line.substr(dash + 1, end - dash - 1);
}

// Why a test of the tables skips where the files installed are not of the version the tables are
// (what another version says is no fault of these tables), or "" where they are.
std::string another_version() {
  const std::string installed = installed_version();
  if (installed == unicode_names::kUnicodeVersion) return "";
  return kData + " holds Unicode " + (installed.empty() ? "of no version named" : installed) + ", the tables Unicode " +
         unicode_names::kUnicodeVersion + "; to write the tables from it: python3 tools/unicode/make_name_tables.py --data " +
         kData;
}

// The generator, run on the data files installed, writes the committed source byte for byte; its
// first line names the generator and the version, which the tables report.
TEST_F(UnicodeNames, TheCommittedTablesAreWhatTheGeneratorWrites) {
  for (const char* file : {"UnicodeData.txt", "DerivedCoreProperties.txt", "PropList.txt", "Scripts.txt",
                           "ScriptExtensions.txt", "PropertyValueAliases.txt", "ArabicShaping.txt",
                           "StandardizedVariants.txt", "emoji/emoji-data.txt", "emoji/emoji-variation-sequences.txt",
                           "emoji/emoji-sequences.txt"}) {
    if (!fs::exists(kData + "/" + file)) GTEST_SKIP() << kData << "/" << file << " is not installed";
  }
  if (const std::string why = another_version(); !why.empty()) GTEST_SKIP() << why;
  const std::string source = std::string(QM_SOURCE_DIR);
  const std::string command = "python3 '" + source + "/tools/unicode/make_name_tables.py' --data " + kData +
                              " --out generated.cpp 2> said.txt";
  ASSERT_EQ(std::system(command.c_str()), 0) << fixture::read_text("said.txt");
  const std::string generated = fixture::read_text("generated.cpp"), committed = fixture::read_text(source + "/archive/unicode_name_tables.cpp");
  EXPECT_TRUE(generated == committed) << "archive/unicode_name_tables.cpp differs from what "
                                         "tools/unicode/make_name_tables.py writes from "
                                      << kData;
  EXPECT_EQ(committed.substr(0, committed.find('\n')),
            "// Written by tools/unicode/make_name_tables.py from the Unicode " +
                std::string(unicode_names::kUnicodeVersion) + " data files; do not edit.");
}

// Every line of emoji-test.txt (fully qualified, minimally qualified, unqualified and the
// components) is a name printable_name shows as it is and check_entry_name keeps; packed in formats
// 4 to 6, each is listed as written and extracted byte for byte.
TEST_F(UnicodeNames, EverySequenceOfTheEmojiTestIsKeptWhole) {
  const std::string test_file = kData + "/emoji/emoji-test.txt";
  if (!fs::exists(test_file) || !fs::exists(kData + "/DerivedCoreProperties.txt"))
    GTEST_SKIP() << test_file << " is not installed";
  if (const std::string why = another_version(); !why.empty()) GTEST_SKIP() << why;
  std::vector<std::string> names;
  std::istringstream lines(fixture::read_text(test_file));
  for (std::string line; std::getline(lines, line);) {
    const size_t semicolon = line.find(';');
    if (line.empty() || line[0] == '#' || semicolon == std::string::npos) continue;
    std::istringstream points(line.substr(0, semicolon));
    std::string name;
    for (std::string point; points >> point;) name += utf8_of(static_cast<char32_t>(std::stoul(point, nullptr, 16)));
    names.push_back(name);
  }
  ASSERT_GE(names.size(), 4000u);
  for (const std::string& name : names) {
    EXPECT_EQ(printable_name(name), name);
    EXPECT_EQ(check_entry_name(name).fault, NameFault::kNone) << printable_name(name);
  }
  // Each file holds its own name.
  for (const std::string& name : names) fixture::write_file("src/" + name, name);
  for (const int format : {4, 5, 6}) {
    SCOPED_TRACE("format " + std::to_string(format));
    const std::string archive = "e" + std::to_string(format) + ".qvk", out = "out" + std::to_string(format);
    qvk::PackOptions options;
    options.format = format;
    std::string error;
    ASSERT_TRUE(qvk::pack_folder("src", archive, options, &error)) << error;
    std::vector<qvk::ListedEntry> listed;
    ASSERT_TRUE(qvk::list_archive(archive, nullptr, &listed, &error)) << error;
    ASSERT_EQ(listed.size(), names.size());
    for (const qvk::ListedEntry& entry : listed) EXPECT_EQ(entry.shown, entry.path);
    ASSERT_TRUE(qvk::extract_archive(archive, out, nullptr, &error)) << error;
    size_t back = 0;
    for (const auto& e : fs::directory_iterator(out)) {
      const std::string name = e.path().filename().string();
      EXPECT_EQ(fixture::read_text(e.path().string()), name);
      ++back;
    }
    EXPECT_EQ(back, names.size());
  }
}

}  // namespace
