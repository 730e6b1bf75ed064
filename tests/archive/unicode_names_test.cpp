// The name rule's tables against Unicode's own data files, where the machine has them (Debian's
// unicode-data package, /usr/share/unicode) of the version the tables are: the committed tables are
// what the generator writes from them, and every sequence of Unicode's emoji test file is a name
// kept whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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

// The data files the generator reads, below the data folder.
const char* const kGeneratorReads[] = {"UnicodeData.txt", "DerivedCoreProperties.txt", "PropList.txt",
                                       "Scripts.txt", "ScriptExtensions.txt", "PropertyValueAliases.txt",
                                       "ArabicShaping.txt", "StandardizedVariants.txt", "HangulSyllableType.txt",
                                       "emoji/emoji-data.txt", "emoji/emoji-variation-sequences.txt",
                                       "emoji/emoji-sequences.txt"};

// Why a test of the generator skips where a file it reads is not installed, or "".
std::string a_file_missing() {
  for (const char* file : kGeneratorReads)
    if (!fs::exists(kData + "/" + file)) return kData + "/" + file + " is not installed";
  return "";
}

// The generator, run on the data files installed, writes the committed source byte for byte; its
// first line names the generator and the version, which the tables report.
TEST_F(UnicodeNames, TheCommittedTablesAreWhatTheGeneratorWrites) {
  if (const std::string why = a_file_missing(); !why.empty()) GTEST_SKIP() << why;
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

// A row of a table the generator writes: its first and last code point and its value's words (none
// for a table of ranges alone).
struct TableRow {
  char32_t first = 0, last = 0;
  std::vector<uint64_t> words;
};

// The rows of the table called name in a source the generator wrote.
std::vector<TableRow> table_rows(const std::string& source, const std::string& name) {
  const size_t start = source.find(" " + name + "[] = {\n");
  if (start == std::string::npos) return {};
  const size_t end = source.find("\n};", start);
  std::vector<TableRow> rows;
  // Each row is "{0xF, 0xL}", "{0xF, 0xL, 0xV}" or "{0xF, 0xL, {0xV, 0xW}}".
  for (size_t at = source.find("{0x", start); at < end; at = source.find("{0x", at)) {
    const size_t close = source.find("},", at);
    std::string row = source.substr(at, close - at);
    std::replace(row.begin(), row.end(), '{', ' ');
    std::replace(row.begin(), row.end(), ',', ' ');
    std::istringstream numbers(row);
    std::vector<uint64_t> values;
    for (std::string number; numbers >> number;) values.push_back(std::stoull(number, nullptr, 16));
    TableRow r;
    r.first = static_cast<char32_t>(values.at(0));
    r.last = static_cast<char32_t>(values.at(1));
    r.words.assign(values.begin() + 2, values.end());
    rows.push_back(r);
    at = close;
  }
  return rows;
}

// The words of the row of rows that holds c; none where no row does.
std::vector<uint64_t> value_at(const std::vector<TableRow>& rows, char32_t c) {
  for (const TableRow& r : rows)
    if (r.first <= c && c <= r.last) return r.words;
  return {};
}

// Unicode adds scripts with a virama most years, past the 64 one word holds: on a copy of the data
// files with two more (a letter and a virama each, where Unicode 15.0 has none), the generator
// writes the tables, each new script a set of its own holding its letter and virama, and the
// scripts past the 64th still there.
TEST_F(UnicodeNames, TheGeneratorTakesScriptsPastOneWord) {
  if (const std::string why = a_file_missing(); !why.empty()) GTEST_SKIP() << why;
  fs::create_directories("data/emoji");
  for (const char* file : kGeneratorReads) fs::copy_file(kData + "/" + file, std::string("data/") + file);
  const struct {
    char32_t letter, virama;
    const char *name, *script;
  } added[] = {{0x11380, 0x113CE, "TULU-TIGALARI", "Tulu_Tigalari"}, {0x16100, 0x1612F, "GURUNG KHEMA", "Gurung_Khema"}};
  std::ofstream unicode_data("data/UnicodeData.txt", std::ios::app), scripts("data/Scripts.txt", std::ios::app);
  for (const auto& a : added) {
    char lines[256];
    std::snprintf(lines, sizeof lines, "%04X;%s LETTER A;Lo;0;L;;;;;N;;;;;\n%04X;%s SIGN VIRAMA;Mn;9;NSM;;;;;N;;;;;\n",
                  static_cast<unsigned>(a.letter), a.name, static_cast<unsigned>(a.virama), a.name);
    unicode_data << lines;
    std::snprintf(lines, sizeof lines, "%04X ; %s\n%04X ; %s\n", static_cast<unsigned>(a.letter), a.script,
                  static_cast<unsigned>(a.virama), a.script);
    scripts << lines;
  }
  unicode_data.close();
  scripts.close();
  const std::string command = "python3 '" + std::string(QM_SOURCE_DIR) +
                              "/tools/unicode/make_name_tables.py' --data data --out generated.cpp 2> said.txt";
  ASSERT_EQ(std::system(command.c_str()), 0) << fixture::read_text("said.txt");
  const std::string generated = fixture::read_text("generated.cpp");
  EXPECT_NE(generated.find("Gurung Khema,"), std::string::npos);
  EXPECT_NE(generated.find("Tulu Tigalari,"), std::string::npos);
  const std::vector<TableRow> letters = table_rows(generated, "kJoinedLetters"),
                              viramas = table_rows(generated, "kViramas");
  ASSERT_FALSE(letters.empty());
  const size_t words = letters.front().words.size();
  EXPECT_GE(words, 2u);
  EXPECT_NE(generated.find("constexpr size_t kScriptWords = " + std::to_string(words) + ";"), std::string::npos);
  std::vector<uint64_t> sets[2];
  for (size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(added[k].script);
    sets[k] = value_at(letters, added[k].letter);
    ASSERT_EQ(sets[k].size(), words);
    EXPECT_EQ(value_at(letters, added[k].virama), sets[k]);
    int bits = 0;
    for (const uint64_t w : sets[k]) bits += __builtin_popcountll(w);
    EXPECT_EQ(bits, 1);
    EXPECT_TRUE(std::any_of(viramas.begin(), viramas.end(),
                            [&](const TableRow& r) { return r.first <= added[k].virama && added[k].virama <= r.last; }));
  }
  EXPECT_NE(sets[0], sets[1]);
  // Every row has its words, and a script past the 64th has letters.
  EXPECT_TRUE(std::all_of(letters.begin(), letters.end(), [&](const TableRow& r) { return r.words.size() == words; }));
  EXPECT_TRUE(std::any_of(letters.begin(), letters.end(), [](const TableRow& r) { return r.words.back() != 0; }));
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
