// Names through qvk: a name comes back from an archive as it was packed, or pack refuses it naming
// the character at fault as the user wrote it and by its code point; the characters that draw
// nothing but belong to one beside them (joiners, variation selectors, a flag's tags) are kept where
// they belong, and refused elsewhere like every other character that draws nothing.
#include <algorithm>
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
  // Each path a line of its own, as written: nothing kept is escaped.
  const std::string lines = "\n" + listed.out;
  for (const std::string& file : files) EXPECT_NE(lines.find("\n" + file + "\t"), std::string::npos) << listed.out;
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
      // A mark quoted alone stands on a dotted circle, not on the quote mark.
      {{"a⃣.txt"}, "--format 3",
       "refusing src/a⃣.txt: format 3 keeps names in code page 932, which has no \"◌⃣\" (U+20E3)"},
      {{"cafe\xcc\x81.txt"}, "--format 3",
       "refusing src/cafe\xcc\x81.txt: format 3 keeps names in code page 932, which has no \"◌\xcc\x81\" (U+0301)"},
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

// A character as a refusal names it: escaped and quoted, then its code point, written out here.
std::string named(const std::string& bytes, const std::string& point) {
  return "\"" + escaped(bytes) + "\" (" + point + ")";
}

const std::string kZwnj = "\xe2\x80\x8c", kZwj = "\xe2\x80\x8d", kZwsp = "\xe2\x80\x8b", kVs1 = "\xef\xb8\x80",
                  kVs15 = "\xef\xb8\x8e", kVs16 = "\xef\xb8\x8f", kVs17 = "\xf3\xa0\x84\x80",
                  kVs256 = "\xf3\xa0\x87\xaf";
// The black flag, the tags "gbeng" (England's) and the cancel tag that closes them.
const std::string kBlackFlag = "\xf0\x9f\x8f\xb4", kTagG = "\xf3\xa0\x81\xa7",
                  kGbeng = kTagG + "\xf3\xa0\x81\xa2\xf3\xa0\x81\xa5\xf3\xa0\x81\xae" + kTagG,
                  kCancelTag = "\xf3\xa0\x81\xbf", kLanguageTag = "\xf3\xa0\x80\x81";
// Mongolian: the letters A (U+1820), NA (U+1828) and Ali Gali A (U+1887, the last with a sequence
// with FVS3); the digit zero; the baluda marks (U+1885, U+1886); the free variation selectors FVS1,
// FVS3 and FVS4; the vowel separator.
const std::string kMongolianA = "\xe1\xa0\xa0", kMongolianNa = "\xe1\xa0\xa8", kMongolianAliGaliA = "\xe1\xa2\x87",
                  kMongolianZero = "\xe1\xa0\x90", kBaluda = "\xe1\xa2\x85", kFvs1 = "\xe1\xa0\x8b",
                  kFvs3 = "\xe1\xa0\x8d", kFvs4 = "\xe1\xa0\x8f", kVowelSeparator = "\xe1\xa0\x8e", kThreeBaluda = "\xe1\xa2\x86";

// Mongolian "ᠬᠠᠭ" (its last letter GA) and SA: letters whose form before the vowel separator a
// selector picks.
const std::string kMongolianGaWord = "\xe1\xa0\xac\xe1\xa0\xa0\xe1\xa0\xad", kMongolianSa = "\xe1\xa0\xb0",
                  kFvs2 = "\xe1\xa0\x8c";

// Devanagari ka and virama; Bengali ra, virama and ya; Malayalam "അവന്" (its last letter with a
// virama); Mongolian "ᠬᠠᠷ".
const std::string kKa = "\xe0\xa4\x95", kVirama = "\xe0\xa5\x8d", kRa = "\xe0\xa6\xb0", kBengaliVirama = "\xe0\xa7\x8d",
                  kYa = "\xe0\xa6\xaf", kMalayalam = "\xe0\xb4\x85\xe0\xb4\xb5\xe0\xb4\xa8\xe0\xb5\x8d",
                  kMongolianWord = "\xe1\xa0\xac\xe1\xa0\xa0\xe1\xa0\xb7";

// What belongs to the characters beside it is part of the name, packed in UTF-8 (format 6 and the
// default format), listed as written and extracted byte for byte: a variation selector where
// Unicode lists it, at a name's end or before the '/' of its path too; an ideographic selector
// after an ideograph; a joiner after a virama, at a name's end too and so in a folder's name, or
// between two letters of a script whose letters it shapes; a zero-width joiner after a letter it
// joins, or between two emoji; a Mongolian free variation selector where Unicode lists it, the vowel
// separator between two letters; the tags of a flag Unicode lists. So is a sign over the digits
// after it (the end of a verse), which draws.
TEST_F(EntryNames, CharactersThatBelongToTheirNeighboursAreKept) {
  const std::vector<std::string> names = {
      "❤" + kVs16 + " notes.txt",  // an emoji drawn in colour
      "ok❤" + kVs16,  // ... at the name's end
      "photo©" + kVs16,  // a symbol drawn as an emoji
      "☺" + kVs15,  // an emoji drawn as text, alone in its name
      "⚠" + kVs16 + "/a.txt",  // a folder's name ending in a selector
      "w/⚠" + kVs16,  // a whole name
      "≩" + kVs1 + ".txt",  // a standardized variant
      "1" + kVs16 + "\xe2\x83\xa3.txt",  // a keycap: a digit, its selector, the enclosing keycap
      "👍🏽 ok",  // a skin tone, which draws
      "سورة ۝٢٥٥.txt",  // the end of a verse around its number
      "می" + kZwnj + "خواهم.txt",  // a Persian word's letters held apart
      "خانه" + kZwnj + "ها",
      "ب" + kZwj + ".txt",  // beh's initial form
      "ශ්" + kZwj + "රී",  // Sinhala's touching letters
      kRa + kZwj + kBengaliVirama + kYa + ".txt",  // Bengali's ra with a ya
      kMalayalam + kZwj,  // a chillu, at the name's end
      kKa + kVirama + kZwj + "/" + kKa + kVirama + kZwnj + ".txt",  // half forms: a folder's name, a file's
      "👨" + kZwj + "👩" + kZwj + "👧.png",  // a family drawn as one
      "🏳" + kVs16 + kZwj + "🌈.png",  // a flag: a selector, then a joiner
      "葛" + kVs17 + ".txt",  // an ideograph's variant
      "c/葛" + kVs256,  // the other end of the range, in a folder
      kBlackFlag + kGbeng + kCancelTag + ".png",  // England's flag
      "s/" + kBlackFlag + kGbeng + kCancelTag,  // ... a whole name
      kMongolianNa + kFvs1 + kMongolianA,  // a Mongolian letter's form picked
      "m/" + kMongolianAliGaliA + kFvs3,  // the last letter listed with FVS3, at the end
      kMongolianWord + kVowelSeparator + kMongolianA,  // the vowel separator before a final a
      kMongolianGaWord + kFvs1 + kVowelSeparator + kMongolianA + ".txt",  // ... after a letter's form picked
      kMongolianSa + kFvs1 + kVowelSeparator + kMongolianA,
      "m/" + kMongolianSa + kFvs2 + kVowelSeparator + kMongolianA,
  };
  for (const char* args : {"--format 6", ""}) {
    SCOPED_TRACE(args);
    expect_round_trip_or_refusal(names, args, "");
  }
}

// Anywhere else such a character is refused, as is every other character that draws nothing (the
// bidi controls, the zero-width space): by pack with the name as written, the character escaped and
// named by its code point, and where it may stand; by extract and list from an archive written
// without pack's checks.
TEST_F(EntryNames, InvisibleCharactersElsewhereAreRefused) {
  const std::string joiner = "only after a virama, or between two letters or marks of one script whose letters it "
                             "shapes (Arabic, Mongolian, an Indic script, ...)",
                    zwj = joiner + ", beside a letter it joins by its joining type, or between two emoji",
                    listed = "only right after a character Unicode gives a variation sequence with it",
                    ideograph = "only right after an ideograph", separator = "only between two Mongolian letters",
                    tags = "only in a flag's tags Unicode lists: after U+1F3F4, the region's tags, then U+E007F";
  const std::string tag_x = "\xf3\xa0\x81\xb8", tag_tilde = "\xf3\xa0\x81\xbe", tag_space = "\xf3\xa0\x80\xa0";
  const struct {
    std::string name;
    std::string shown;      // as every message and the listing show it
    std::string character;  // the character refused, as named
    std::string place;      // where a name may hold it; "" where no name may
  } cases[] = {
      // Each shows as its plain neighbour would: a.txt, readme.txt, read.txt (an accent on r), a
      // black flag, a grinning face, a Mongolian a, aب.txt.
      {"a" + kVs15 + ".txt", "a" + escaped(kVs15) + ".txt", named(kVs15, "U+FE0E"), listed},
      {"a" + kVs16 + ".txt", "a" + escaped(kVs16) + ".txt", named(kVs16, "U+FE0F"), listed},
      {"read" + kZwnj + "me.txt", "read" + escaped(kZwnj) + "me.txt", named(kZwnj, "U+200C"), joiner},
      {"read" + kZwj + "me.txt", "read" + escaped(kZwj) + "me.txt", named(kZwj, "U+200D"), zwj},
      {"r\xcc\x81" + kVs16 + "ead.txt", "r\xcc\x81" + escaped(kVs16) + "ead.txt", named(kVs16, "U+FE0F"), listed},
      {kBlackFlag + tag_x + tag_x + kCancelTag, kBlackFlag + escaped(tag_x + tag_x + kCancelTag),
       named(tag_x, "U+E0078"), tags},
      {"😀" + kVs16 + ".png", "😀" + escaped(kVs16) + ".png", named(kVs16, "U+FE0F"), listed},
      {kMongolianA + kFvs3, kMongolianA + escaped(kFvs3), named(kFvs3, "U+180D"), listed},
      {"a" + kZwnj + "ب.txt", "a" + escaped(kZwnj) + "ب.txt", named(kZwnj, "U+200C"), joiner},
      {kBlackFlag + tag_tilde + tag_space + tag_tilde + kCancelTag,
       kBlackFlag + escaped(tag_tilde + tag_space + tag_tilde + kCancelTag), named(tag_tilde, "U+E007E"), tags},
      // Joiners: at the start, doubled, beside a selector, at the end after no virama, between two
      // emoji after a selector that is itself out of place.
      {kZwj + "a.txt", escaped(kZwj) + "a.txt", named(kZwj, "U+200D"), zwj},
      {"ب" + kZwnj + kZwnj + "ب", "ب" + escaped(kZwnj + kZwnj) + "ب", named(kZwnj, "U+200C"), joiner},
      {"❤" + kZwj + kVs16 + "b", "❤" + escaped(kZwj + kVs16) + "b", named(kZwj, "U+200D"), zwj},
      {"ok❤" + kVs16 + kZwnj + "❤", "ok❤" + kVs16 + escaped(kZwnj) + "❤", named(kZwnj, "U+200C"), joiner},
      {"❤" + kVs16 + kZwj, "❤" + kVs16 + escaped(kZwj), named(kZwj, "U+200D"), zwj},
      {kKa + kZwj, kKa + escaped(kZwj), named(kZwj, "U+200D"), zwj},
      {"a" + kVs16 + kZwj + "🔥", "a" + escaped(kVs16 + kZwj) + "🔥", named(kVs16, "U+FE0F"), listed},
      // Variation selectors: at the name's start (after the folder's '/' in the path), after one
      // with no sequence with it, after another, after characters that draw nothing, kept or not.
      {kVs16 + "a.txt", escaped(kVs16) + "a.txt", named(kVs16, "U+FE0F"), listed},
      {"a" + kVs1, "a" + escaped(kVs1), named(kVs1, "U+FE00"), listed},
      {kVs17, escaped(kVs17), named(kVs17, "U+E0100"), ideograph},
      {"a" + kVs17, "a" + escaped(kVs17), named(kVs17, "U+E0100"), ideograph},
      {"❤" + kVs16 + kVs16 + "b", "❤" + kVs16 + escaped(kVs16) + "b", named(kVs16, "U+FE0F"), listed},
      {"❤" + kVs15 + kVs256, "❤" + kVs15 + escaped(kVs256), named(kVs256, "U+E01EF"), ideograph},
      {"a" + kZwsp + kVs16, "a" + escaped(kZwsp + kVs16), named(kZwsp, "U+200B"), ""},
      {kBlackFlag + kGbeng + kCancelTag + kVs16, kBlackFlag + kGbeng + kCancelTag + escaped(kVs16),
       named(kVs16, "U+FE0F"), listed},
      {kMongolianNa + kFvs1 + kVs16, kMongolianNa + kFvs1 + escaped(kVs16), named(kVs16, "U+FE0F"), listed},
      // Tags: a run not closed by the cancel tag, an empty one, after anything but the black flag,
      // a second run after the first; the language tag belongs to no run.
      {kBlackFlag + kGbeng + ".png", kBlackFlag + escaped(kGbeng) + ".png", named(kTagG, "U+E0067"), tags},
      {kBlackFlag + kCancelTag, kBlackFlag + escaped(kCancelTag), named(kCancelTag, "U+E007F"), tags},
      {"a" + kGbeng + kCancelTag, "a" + escaped(kGbeng + kCancelTag), named(kTagG, "U+E0067"), tags},
      {kGbeng + kCancelTag, escaped(kGbeng + kCancelTag), named(kTagG, "U+E0067"), tags},
      {kBlackFlag + kZwsp + kGbeng + kCancelTag, kBlackFlag + escaped(kZwsp + kGbeng + kCancelTag),
       named(kZwsp, "U+200B"), ""},
      {kBlackFlag + kGbeng + kCancelTag + kTagG + kCancelTag,
       kBlackFlag + kGbeng + kCancelTag + escaped(kTagG + kCancelTag), named(kTagG, "U+E0067"), tags},
      {kBlackFlag + kLanguageTag + kTagG + kCancelTag, kBlackFlag + escaped(kLanguageTag + kTagG + kCancelTag),
       named(kLanguageTag, "U+E0001"), ""},
      // Mongolian free variation selectors after a letter with no sequence with them (above), after
      // what is no letter (the marks U+1885 and U+1886 among them); the vowel separator where no
      // letter follows.
      {"a" + kFvs1 + "b", "a" + escaped(kFvs1) + "b", named(kFvs1, "U+180B"), listed},
      {kMongolianZero + kFvs4, kMongolianZero + escaped(kFvs4), named(kFvs4, "U+180F"), listed},
      {kMongolianA + kBaluda + kFvs1, kMongolianA + kBaluda + escaped(kFvs1), named(kFvs1, "U+180B"), listed},
      {kMongolianA + kThreeBaluda + kFvs1, kMongolianA + kThreeBaluda + escaped(kFvs1), named(kFvs1, "U+180B"),
       listed},
      {kFvs1 + kMongolianA, escaped(kFvs1) + kMongolianA, named(kFvs1, "U+180B"), listed},
      {kMongolianA + kVowelSeparator + "a", kMongolianA + escaped(kVowelSeparator) + "a",
       named(kVowelSeparator, "U+180E"), separator},
      {kMongolianWord + kVowelSeparator, kMongolianWord + escaped(kVowelSeparator), named(kVowelSeparator, "U+180E"),
       separator},
      {kMongolianSa + kFvs1 + kVowelSeparator, kMongolianSa + kFvs1 + escaped(kVowelSeparator),
       named(kVowelSeparator, "U+180E"), separator},
      {kMongolianSa + kFvs3 + kVowelSeparator + kMongolianA, kMongolianSa + escaped(kFvs3 + kVowelSeparator) + kMongolianA,
       named(kFvs3, "U+180D"), listed},
      // Characters that draw nothing and belong to no other, those reserved to draw nothing among
      // them.
      {"a\xe2\x80\x8e" "b", "a\\xe2\\x80\\x8eb", "\"\\xe2\\x80\\x8e\" (U+200E)", ""},
      {"a\xe2\x80\x8f" "b", "a\\xe2\\x80\\x8fb", "\"\\xe2\\x80\\x8f\" (U+200F)", ""},
      {"a\xe2\x80\xaa" "b", "a\\xe2\\x80\\xaab", "\"\\xe2\\x80\\xaa\" (U+202A)", ""},
      {"a\xe2\x80\xae" "b", "a\\xe2\\x80\\xaeb", "\"\\xe2\\x80\\xae\" (U+202E)", ""},
      {"a\xe2\x81\xa6" "b", "a\\xe2\\x81\\xa6b", "\"\\xe2\\x81\\xa6\" (U+2066)", ""},
      {"a\xe2\x81\xa9" "b", "a\\xe2\\x81\\xa9b", "\"\\xe2\\x81\\xa9\" (U+2069)", ""},
      {"a\xe2\x80\x8b" "b", "a\\xe2\\x80\\x8bb", "\"\\xe2\\x80\\x8b\" (U+200B)", ""},
      {"a\xe2\x81\xa5" "b", "a\\xe2\\x81\\xa5b", "\"\\xe2\\x81\\xa5\" (U+2065)", ""},
      {"a\xef\xbf\xb0" "b", "a\\xef\\xbf\\xb0b", "\"\\xef\\xbf\\xb0\" (U+FFF0)", ""},
      {"a\xef\xbf\xb8" "b", "a\\xef\\xbf\\xb8b", "\"\\xef\\xbf\\xb8\" (U+FFF8)", ""},
      {"a\xf3\xa0\x82\x80" "b", "a\\xf3\\xa0\\x82\\x80b", "\"\\xf3\\xa0\\x82\\x80\" (U+E0080)", ""},
      {"a\xf3\xa0\x83\xbf" "b", "a\\xf3\\xa0\\x83\\xbfb", "\"\\xf3\\xa0\\x83\\xbf\" (U+E00FF)", ""},
      {"a\xf3\xa0\x87\xb0" "b", "a\\xf3\\xa0\\x87\\xb0b", "\"\\xf3\\xa0\\x87\\xb0\" (U+E01F0)", ""},
      {"a\xf3\xa0\xbf\xbf" "b", "a\\xf3\\xa0\\xbf\\xbfb", "\"\\xf3\\xa0\\xbf\\xbf\" (U+E0FFF)", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    const std::string packing = c.place.empty() ? "a name may not hold " + c.character
                                                : "a name may hold " + c.character + " " + c.place;
    const std::string extracting =
        "its name holds " + c.character +
        (c.place.empty() ? ", a character that draws nothing" : ", which a name may hold " + c.place);
    // In a folder, so a character at the name's start stands after a '/' in every message.
    expect_round_trip_or_refusal({"d/" + c.name}, "--format 6", "refusing src/d/" + c.shown + ": " + packing);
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
    EXPECT_EQ(error, "refusing entry d/" + c.shown + ": " + extracting);
    EXPECT_FALSE(fs::exists("out"));
  }
  // The real tool says the same, the name's own escapes and all.
  fixture::write_file("crafted.qvk", fixture::build(fixture::folder_node("", {fixture::file_node(kFvs1 + "x", {})}),
                                                    6, false));
  const fixture::ToolRun extracted = run_qvk("extract crafted.qvk out");
  EXPECT_EQ(extracted.status, 1);
  EXPECT_EQ(extracted.err, "qvk: refusing entry " + escaped(kFvs1) + "x: its name holds " + named(kFvs1, "U+180B") +
                               ", which a name may hold " + listed + "\n");
  EXPECT_EQ(run_qvk("list crafted.qvk").out, escaped(kFvs1) + "x\t0\t0\n");
}

// An archive of code page 932 (formats 0 to 3, or 4 and 5 saying so) whose name is no text of that
// code page, written without pack's checks: its bytes are never read as UTF-8 (as "aÁ", or as
// U+200E), but listed byte by byte and refused by extract, which writes nothing.
TEST_F(EntryNames, ANameNotInItsCodePageIsShownByteByByteAndRefused) {
  const struct {
    std::string bytes, shown;
  } names[] = {
      {"a\xc3\x81", "a\\xc3\\x81"},        // a, a half-width katakana, a lead byte with nothing after it
      {"\xe2\x80\x8e", "\\xe2\\x80\\x8e"},  // a double-byte character, then a lead byte cut short
  };
  const std::string game_key = archive_cipher::kGameKeyString;
  for (const int format : {0, 3, 4, 5}) {
    for (const auto& name : names) {
      SCOPED_TRACE("format " + std::to_string(format) + " " + name.shown);
      // Three bytes of placeholder, then the name's own in the deciphered archive: its upper-case
      // form and their sum before it, then the name as written.
      fixture::PlainArchive plain(
          fixture::build(fixture::folder_node("", {fixture::folder_node("d", {fixture::file_node("qqq", {})}),
                                                   fixture::file_node("ok", {})}),
                         format, false),
          fixture::kGameWorkingKey);
      if (format >= 4) plain.set_u32(24, 932);
      ArchiveSearchKey key;
      ASSERT_EQ(make_archive_search_key(name.bytes.c_str(), 932, &key, nullptr), 0);
      for (const std::string placeholder : {"QQQ", "qqq"}) {
        const auto at = std::search(plain.bytes.begin(), plain.bytes.end(), placeholder.begin(), placeholder.end());
        ASSERT_NE(at, plain.bytes.end());
        if (placeholder == "QQQ") {
          std::copy(key.bytes.begin(), key.bytes.end(), at);
          plain.bytes[at - plain.bytes.begin() - 2] = static_cast<uint8_t>(key.parity);
          plain.bytes[at - plain.bytes.begin() - 1] = static_cast<uint8_t>(key.parity >> 8);
        } else {
          std::copy(name.bytes.begin(), name.bytes.end(), at);
        }
      }
      fixture::write_file("cp.qvk", plain.sealed());
      std::vector<qvk::ListedEntry> listed;
      std::string error;
      ASSERT_TRUE(qvk::list_archive("cp.qvk", game_key.c_str(), &listed, &error)) << error;
      ASSERT_EQ(listed.size(), 3u);
      EXPECT_EQ(listed[0].shown, "d");
      EXPECT_EQ(listed[1].shown, "d/" + name.shown);
      EXPECT_EQ(listed[2].shown, "ok");
      EXPECT_FALSE(qvk::extract_archive("cp.qvk", "out", game_key.c_str(), &error));
      EXPECT_EQ(error, "refusing entry d/" + name.shown + ": its name is not valid in code page 932");
      EXPECT_FALSE(fs::exists("out"));
    }
  }
  // The tool says the same.
  const fixture::ToolRun listed = run_qvk("list cp.qvk");
  EXPECT_EQ(listed.out, "d/\nd/\\xe2\\x80\\x8e\t0\t0\nok\t0\t0\n");
  const fixture::ToolRun extracted = run_qvk("extract cp.qvk out");
  EXPECT_EQ(extracted.status, 1);
  EXPECT_EQ(extracted.err, "qvk: refusing entry d/\\xe2\\x80\\x8e: its name is not valid in code page 932\n");
}

}  // namespace
