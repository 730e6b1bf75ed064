// Names through qvk: a name comes back from an archive as it was packed, or pack refuses it naming
// the character at fault as the user wrote it; joiners and variation selectors shape the characters
// beside them and are kept, every other character that draws nothing is refused.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "archive_fixture.h"

namespace {

namespace fs = std::filesystem;
using EntryNames = fixture::TempDirTest;
using fixture::run_qvk;

// Every file below dir, by its path below dir, with its bytes.
std::map<std::string, std::vector<uint8_t>> files_below(const std::string& dir) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) files[fs::relative(e.path(), dir).string()] = fixture::read_file(e.path());
  return files;
}

// Packs the files (paths below src, each holding its own path) with args, and expects the refusal
// said, or, when said is empty, that list shows every path as written and extract gives back every
// file byte for byte.
void expect_round_trip_or_refusal(const std::vector<std::string>& files, const std::string& args,
                                  const std::string& said) {
  fs::remove_all("src");
  fs::remove_all("out");
  fs::remove("o.qvk");
  for (const std::string& file : files) fixture::write_file("src/" + file, file);
  const fixture::ToolRun packed = run_qvk("pack src o.qvk " + args);
  EXPECT_EQ(packed.err, said.empty() ? "" : "qvk: " + said + "\n");
  EXPECT_EQ(packed.status, said.empty() ? 0 : 1);
  EXPECT_EQ(fs::exists("o.qvk"), said.empty());
  if (!said.empty()) return;
  const fixture::ToolRun listed = run_qvk("list o.qvk");
  EXPECT_EQ(listed.status, 0) << listed.err;
  for (const std::string& file : files) EXPECT_NE(listed.out.find(file + "\t"), std::string::npos) << listed.out;
  const fixture::ToolRun extracted = run_qvk("extract o.qvk out");
  EXPECT_EQ(extracted.status, 0) << extracted.err;
  EXPECT_EQ(files_below("out"), files_below("src"));
}

// Formats 0-3 keep names in code page 932. A name that would come back otherwise is refused before
// anything is written, naming the character, what it becomes and the format; two names that would
// become one are said to; and every name is quoted as it stands on disk, never in the code page.
TEST_F(EntryNames, PackRefusesANameTheCodePageWouldNotGiveBack) {
  const std::string cents = std::string(253, 'c') + "¢";  // 255 bytes; its form in the code page reads back as 256
  const struct {
    std::vector<std::string> files;
    const char* args;
    std::string said;  // "" when the files are packed and come back
  } cases[] = {
      {{"a〜b"}, "--format 3",
       "refusing src/a〜b: format 3 keeps names in code page 932, where \"〜\" (U+301C) comes back as \"～\" (U+FF5E)"},
      {{"d/x—y"}, "--format 3",
       "refusing src/d/x—y: format 3 keeps names in code page 932, where \"—\" (U+2014) comes back as \"―\" (U+2015)"},
      {{"p‖q"}, "--format 0",
       "refusing src/p‖q: format 0 keeps names in code page 932, where \"‖\" (U+2016) comes back as \"∥\" (U+2225)"},
      {{cents}, "--format 2",
       "refusing src/" + cents +
           ": format 2 keeps names in code page 932, where \"¢\" (U+00A2) comes back as \"￠\" (U+FFE0)"},
      {{"¥100.txt"}, "--format 3",
       "refusing src/¥100.txt: format 3 keeps names in code page 932, where \"¥\" (U+00A5) comes back as \"\\\\\" "
       "(U+005C)"},
      {{"€.txt"}, "--format 1", "refusing src/€.txt: format 1 keeps names in code page 932, which has no \"€\" (U+20AC)"},
      {{"a〜b", "a～b"}, "--format 3",
       "refusing src/a〜b: it and a～b become one name: format 3 keeps names in code page 932, where \"〜\" (U+301C) "
       "comes back as \"～\" (U+FF5E)"},
      {{"a〜B.txt", "a～b.TXT"}, "--format 3",
       "refusing src/a〜B.txt: it and a～b.TXT become one name: format 3 keeps names in code page 932, where \"〜\" "
       "(U+301C) comes back as \"～\" (U+FF5E)"},
      {{"s/テスト.TXT", "s/テスト.txt"}, "--format 2",
       "refusing src/s/テスト.txt: a name may not differ only in case from テスト.TXT"},
      // Characters the code page holds come back, a second byte that is a backslash's among them.
      {{"～", "―", "∥", "ｶﾀｶﾅ", "テスト/表ソ.txt", "￠"}, "--format 3", ""},
      {{"a〜b", "x—y", "¥100.txt", "€.txt", cents}, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.files.front() + " " + c.args);
    expect_round_trip_or_refusal(c.files, c.args, c.said);
  }
}

// The invisible characters of a name as printable_name writes them, byte by byte.
std::string escaped(const std::string& bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (const unsigned char b : bytes) out += std::string("\\x") + kHex[b >> 4] + kHex[b & 15];
  return out;
}

const std::string kZwnj = "\xe2\x80\x8c", kZwj = "\xe2\x80\x8d", kVs1 = "\xef\xb8\x80", kVs16 = "\xef\xb8\x8f",
                  kVs17 = "\xf3\xa0\x84\x80", kVs256 = "\xf3\xa0\x87\xaf";

// A joiner or a variation selector between two characters that draw is part of the name: packed in
// UTF-8 (format 6 and the default format), listed as written and extracted byte for byte.
TEST_F(EntryNames, JoinersAndSelectorsBetweenCharactersThatDrawAreKept) {
  const std::vector<std::string> names = {
      "❤" + kVs16 + " notes.txt",                        // an emoji drawn in colour
      "می" + kZwnj + "خواهم.txt",                        // a Persian word's letters held apart
      "👨" + kZwj + "👩" + kZwj + "👧.png",               // a family drawn as one
      "🏳" + kVs16 + kZwj + "🌈.png",                      // a flag: a selector, then a joiner
      "葛" + kVs17 + ".txt",                             // an ideograph's variant
      "a" + kVs1 + "b" + kVs256 + "c/d" + kZwj + "e",    // the ends of both selector ranges, in a folder
  };
  for (const char* args : {"--format 6", ""}) {
    SCOPED_TRACE(args);
    expect_round_trip_or_refusal(names, args, "");
  }
}

// Anywhere else such a character is refused, as is every other character that draws nothing (the
// bidi controls, the zero-width space): by pack with the name as written and the character escaped,
// and by extract and list from an archive written without pack's checks.
TEST_F(EntryNames, InvisibleCharactersElsewhereAreRefused) {
  const std::string stray = " only between two characters that draw";
  const std::string stray_entry = "its name holds a joiner or a variation selector that is not between two characters that draw";
  const std::string hidden_entry = "its name holds a character that draws nothing";
  const struct {
    std::string name;
    std::string shown;  // as every message and the listing show it
    std::string packing, extracting;
  } cases[] = {
      {kZwj + "a.txt", escaped(kZwj) + "a.txt", "a name may hold " + escaped(kZwj) + stray, stray_entry},
      {"a.txt" + kVs16, "a.txt" + escaped(kVs16), "a name may hold " + escaped(kVs16) + stray, stray_entry},
      {"a" + kZwnj + kZwnj + "b", "a" + escaped(kZwnj + kZwnj) + "b", "a name may hold " + escaped(kZwnj) + stray,
       stray_entry},
      {"a" + kVs16 + kVs16 + "b", "a" + escaped(kVs16 + kVs16) + "b", "a name may hold " + escaped(kVs16) + stray,
       stray_entry},
      {"a" + kZwj + kVs16 + "b", "a" + escaped(kZwj + kVs16) + "b", "a name may hold " + escaped(kZwj) + stray,
       stray_entry},
      {"a" + kVs16 + kZwnj + "b", "a" + escaped(kVs16 + kZwnj) + "b", "a name may hold " + escaped(kVs16) + stray,
       stray_entry},
      {"a" + kVs16 + kZwj, "a" + escaped(kVs16 + kZwj), "a name may hold " + escaped(kVs16) + stray, stray_entry},
      {"a" + kVs17, "a" + escaped(kVs17), "a name may hold " + escaped(kVs17) + stray, stray_entry},
      {"a\xe2\x80\x8e" "b", "a\\xe2\\x80\\x8eb", "a name may not hold \\xe2\\x80\\x8e", hidden_entry},
      {"a\xe2\x80\x8f" "b", "a\\xe2\\x80\\x8fb", "a name may not hold \\xe2\\x80\\x8f", hidden_entry},
      {"a\xe2\x80\xaa" "b", "a\\xe2\\x80\\xaab", "a name may not hold \\xe2\\x80\\xaa", hidden_entry},
      {"a\xe2\x80\xae" "b", "a\\xe2\\x80\\xaeb", "a name may not hold \\xe2\\x80\\xae", hidden_entry},
      {"a\xe2\x81\xa6" "b", "a\\xe2\\x81\\xa6b", "a name may not hold \\xe2\\x81\\xa6", hidden_entry},
      {"a\xe2\x81\xa9" "b", "a\\xe2\\x81\\xa9b", "a name may not hold \\xe2\\x81\\xa9", hidden_entry},
      {"a\xe2\x80\x8b" "b", "a\\xe2\\x80\\x8bb", "a name may not hold \\xe2\\x80\\x8b", hidden_entry},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    // In a folder, so a character at the name's start stands beside a '/' in every message.
    expect_round_trip_or_refusal({"d/" + c.name}, "--format 6", "refusing src/d/" + c.shown + ": " + c.packing);
    // The archive the same name makes, read in this process: one tool launch a case is enough.
    fixture::write_file("crafted.qvk",
                        fixture::build(fixture::folder_node("", {fixture::folder_node(
                                                                    "d", {fixture::file_node(c.name, {})})}),
                                       6, false));
    const std::string key = archive_cipher::kGameKeyString;
    std::vector<qvk::ListedEntry> listed;
    std::string error;
    ASSERT_TRUE(qvk::list_archive("crafted.qvk", key.c_str(), &listed, &error)) << error;
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[1].shown, "d/" + c.shown);
    EXPECT_FALSE(qvk::extract_archive("crafted.qvk", "out", key.c_str(), &error));
    EXPECT_EQ(error, "refusing entry d/" + c.shown + ": " + c.extracting);
    EXPECT_FALSE(fs::exists("out"));
  }
}

}  // namespace
