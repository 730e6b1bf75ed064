// The qvk tool: pack, list and extract round trips, its errors, and extraction that stays inside
// the target folder.
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "archive_fixture.h"
#include "support/child_said.h"
#include "support/swap_midway.h"

namespace {

namespace fs = std::filesystem;
using QvkTool = fixture::TempDirTest;

using fixture::run_qvk;
using fixture::ToolRun;

std::map<std::string, std::vector<uint8_t>> tree_of(const std::string& dir) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string rel = fs::relative(e.path(), dir).string();
    // Only plain files are read: opening a pipe would wait.
    files[rel + (e.is_directory() ? "/" : "")] = e.is_regular_file() ? fixture::read_file(e.path()) : std::vector<uint8_t>{};
  }
  return files;
}

TEST_F(QvkTool, QvkPacksListsAndExtracts) {
  fixture::write_file("src/img/Boss00.tga", fixture::sample_bytes(30000, 1));
  fixture::write_file("src/img/deep/x.png", fixture::noise_bytes(3000, 2));
  fixture::write_file("src/a.csv", std::string("1,2\n"));
  fixture::write_file("src/empty", std::string());
  fs::create_directories("src/nothing");
  // Pack options, and the key options that list and extract need for the result.
  const std::vector<std::pair<std::string, std::string>> option_sets = {
      {"", ""},
      {"--format 0", ""},
      {"--format 1 --default-key", "--default-key"},
      {"--format 2 --compress", ""},
      {"--format 4 --compress --key abc", "--key abc"},
      {"--format 6 --compress --key ABCDEFGHIJKLMNOP", "--key ABCDEFGHIJKL"},
      {"--compress --default-key", "--default-key"},
  };
  for (size_t i = 0; i < option_sets.size(); ++i) {
    const auto& [pack_args, key_args] = option_sets[i];
    SCOPED_TRACE(pack_args);
    const std::string archive = "t" + std::to_string(i) + ".qvk", out = "x" + std::to_string(i);
    ASSERT_EQ(run_qvk("pack src " + archive + " " + pack_args).status, 0);
    const ToolRun listed = run_qvk("list " + archive + " " + key_args);
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("img/deep/x.png\t3000\t"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("nothing/\n"), std::string::npos);
    ASSERT_EQ(run_qvk("extract " + archive + " " + out + " " + key_args).status, 0);
    EXPECT_EQ(tree_of(out), tree_of("src"));
  }
  // The default key string is the game's: the game's reader opens the tool's default archive.
  SetArchiveExtension("qvk");
  SetArchiveKeyString("KVBTRLOHQ");
  bool ok = false;
  EXPECT_EQ(fixture::read_stream_whole("t0/img/deep/x.png", &ok), fixture::noise_bytes(3000, 2));
  // The same folder packs to the same bytes, and an archive packed over keeps its permission bits.
  ASSERT_EQ(run_qvk("pack src again.qvk").status, 0);
  EXPECT_EQ(fixture::read_file("again.qvk"), fixture::read_file("t0.qvk"));
  fs::permissions("again.qvk", fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(run_qvk("pack src again.qvk").status, 0);
  EXPECT_EQ(fs::status("again.qvk").permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// A bad command line exits 2, as in the other programs; a failure at run time 1. Either way one line.
TEST_F(QvkTool, QvkErrorsExitNonZeroWithOneLine) {
  fixture::write_file("src/a", std::string("a"));
  ASSERT_EQ(run_qvk("pack src ok.qvk --key SECRET").status, 0);
  const struct {
    const char* args;
    int status;
  } bad[] = {
      {"", 2},
      {"unpack src o.qvk", 2},
      {"pack src", 2},
      {"pack src o.qvk --format 9", 2},
      {"pack src o.qvk --format", 2},
      {"pack src o.qvk --key A --default-key", 2},
      {"pack src o.qvk --key --default-key", 2},  // an option is never taken as the key
      {"pack src o.qvk --key", 2},
      {"list ok.qvk --key --format 1", 2},
      {"pack src o.qvk --bogus", 2},
      {"pack src o.qvk --format 1 --compress", 2},
      {"pack missing o.qvk", 1},
      {"list missing.qvk", 1},
      {"list ok.qvk", 1},  // made under another key
      {"extract ok.qvk out --key WRONG", 1},
      {"pack src no/such/folder/o.qvk", 1},
      {"'list\nqvk: all good'", 2},  // what was given is printed escaped too
  };
  for (const auto& row : bad) {
    const ToolRun r = run_qvk(row.args);
    EXPECT_EQ(r.status, row.status) << row.args << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << row.args << ": " << r.err;
  }
  EXPECT_FALSE(fs::exists("o.qvk"));
}

std::string upper_ascii(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The archive of root with each entry written `from` renamed `to` (no longer than from; the rest of
// its room is zeroed) in both its written and its upper-case form: names the packer never writes.
std::vector<uint8_t> with_entries_renamed(const qvk::PackNode& root,
                                          const std::vector<std::pair<std::string, std::string>>& renames) {
  fixture::PlainArchive plain(fixture::build(root, 5, false), fixture::kGameWorkingKey);
  const auto block_begin = plain.bytes.begin() + static_cast<std::ptrdiff_t>(plain.block_offset);
  const std::string block(block_begin, block_begin + static_cast<std::ptrdiff_t>(plain.block_size));
  for (const auto& [from, to] : renames) {
    for (const bool upper : {true, false}) {
      const std::string old_form = upper ? upper_ascii(from) : from;
      const std::string new_form = upper ? upper_ascii(to) : to;
      const size_t at = block.find(old_form);
      EXPECT_NE(at, std::string::npos) << old_form;
      if (at == std::string::npos) continue;
      std::string padded = new_form;
      padded.resize(old_form.size(), '\0');
      std::copy(padded.begin(), padded.end(), block_begin + static_cast<std::ptrdiff_t>(at));
      if (upper) {
        // The record's parity, over its upper-case name, stays the sum of its bytes.
        const auto record = block_begin + static_cast<std::ptrdiff_t>(at) - 4;
        uint16_t parity = 0;
        for (int i = 0; i < 4 * (record[0] | (record[1] << 8)); ++i) parity = static_cast<uint16_t>(parity + record[4 + i]);
        record[2] = static_cast<uint8_t>(parity);
        record[3] = static_cast<uint8_t>(parity >> 8);
      }
    }
  }
  return plain.sealed();
}
std::vector<uint8_t> with_entry_renamed(const qvk::PackNode& root, const std::string& from, const std::string& to) {
  return with_entries_renamed(root, {{from, to}});
}

// An archive is refused, with the entry named and its control characters shown escaped, before
// anything is written: not even the folder to extract into is made.
TEST_F(QvkTool, ExtractRefusesBadNamesBeforeWritingAnything) {
  using fixture::file_node;
  using fixture::folder_node;
  const auto x = fixture::bytes_of("x");
  // The odd entry sits after a plain file and a folder, which must not be written either.
  auto tree = [&](std::vector<qvk::PackNode> odd) {
    std::vector<qvk::PackNode> children = {file_node("aa", x), folder_node("img", {file_node("b.png", x)})};
    for (qvk::PackNode& n : odd) children.push_back(std::move(n));
    return folder_node("", std::move(children));
  };
  const qvk::PackNode leaving = tree({folder_node("qq", {file_node("evil", x)})});
  qvk::PackNode deep = file_node("end", x);
  for (int i = 0; i < 17; ++i) deep = folder_node(std::string(250, 'd'), {deep});
  std::string deep_path;
  for (int i = 0; i < 17; ++i) deep_path += (i ? "/" : "") + std::string(250, 'd');
  // "fresh/" and a path that make exactly PATH_MAX bytes: one byte more than a path may hold.
  const std::string last(PATH_MAX - 6 - 16 * 251, 'e');
  qvk::PackNode at_limit = file_node(last, x);
  std::string at_limit_path = last;
  for (int i = 0; i < 16; ++i) {
    at_limit = folder_node(std::string(250, 'd'), {at_limit});
    at_limit_path = std::string(250, 'd') + "/" + at_limit_path;
  }
  const struct {
    const char* what;
    std::vector<uint8_t> archive;
    std::string said;
  } cases[] = {
      {"..", with_entry_renamed(leaving, "qq", ".."), "refusing entry ..: its name leaves the folder"},
      {"q/", with_entry_renamed(leaving, "qq", "q/"),
       "refusing entry q\\x2f: its name leaves the folder: it holds \"/\" (U+002F)"},
      {"\\q", with_entry_renamed(leaving, "qq", "\\q"),
       "refusing entry \\\\q: its name leaves the folder: it holds \"\\\\\" (U+005C)"},
      {".", with_entry_renamed(leaving, "qq", "."), "refusing entry .: its name leaves the folder"},
      {"/q", with_entry_renamed(leaving, "qq", "/q"),
       "refusing entry \\x2fq: its name leaves the folder: it holds \"/\" (U+002F)"},
      {"an escape sequence", fixture::build(tree({file_node("t\x1b]0;owned\x07", x)}), 5, false),
       "refusing entry t\\x1b]0;owned\\x07: its name holds \"\\x1b\" (U+001B), a control character"},
      {"a false line", fixture::build(tree({file_node("n\nqvk: all good", x)}), 5, false),
       "refusing entry n\\nqvk: all good: its name holds \"\\n\" (U+000A), a control character"},
      {"a C1 control", fixture::build(tree({folder_node("c\xc2\x9b" "2J", {})}), 5, false),
       "refusing entry c\\xc2\\x9b2J: its name holds \"\\xc2\\x9b\" (U+009B), a control character"},
      {"the first C1 control", fixture::build(tree({file_node("c\xc2\x80", x)}), 5, false),
       "refusing entry c\\xc2\\x80: its name holds \"\\xc2\\x80\" (U+0080), a control character"},
      {"the last C1 control", fixture::build(tree({file_node("c\xc2\x9f", x)}), 5, false),
       "refusing entry c\\xc2\\x9f: its name holds \"\\xc2\\x9f\" (U+009F), a control character"},
      {"a byte that is not UTF-8", with_entry_renamed(leaving, "qq", "\x9b" "q"),
       "refusing entry \\x9bq: its name is not UTF-8"},
      {"delete", fixture::build(tree({file_node("d\x7f", x)}), 5, false),
       "refusing entry d\\x7f: its name holds \"\\x7f\" (U+007F), a control character"},
      {"two files of one name", with_entry_renamed(tree({file_node("ab", x)}), "ab", "aa"),
       "refusing entry aa: another entry has the same name"},
      {"a folder and a file of one name", with_entry_renamed(tree({file_node("imh", x)}), "imh", "img"),
       "refusing entry img: another entry has the same name"},
      {"a file and a folder of one name", with_entry_renamed(tree({folder_node("ab", {})}), "ab", "aa"),
       "refusing entry aa: another entry has the same name"},
      {"names that differ only in case", with_entry_renamed(tree({file_node("ab", x)}), "ab", "Aa"),
       "refusing entry Aa: its name differs only in case from aa"},
      {"a name over NAME_MAX", fixture::build(tree({file_node(std::string(256, 'n'), x)}), 5, false),
       "refusing entry " + std::string(256, 'n') + ": its name is too long for the file system"},
      {"a path over PATH_MAX", fixture::build(tree({deep}), 5, false),
       "refusing entry " + deep_path + ": its path is too long for the file system"},
      {"a path of PATH_MAX bytes", fixture::build(tree({at_limit}), 5, false),
       "refusing entry " + at_limit_path + ": its path is too long for the file system"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all("fresh");  // each row judged on its own, whatever a row before left
    fixture::write_file("bad.qvk", c.archive);
    std::string error;
    EXPECT_FALSE(qvk::extract_archive("bad.qvk", "fresh", "KVBTRLOHQ", &error));
    EXPECT_EQ(error, c.said);
    EXPECT_FALSE(fs::exists("fresh"));
    fs::remove_all("fresh");  // and the tool on its own
    const ToolRun r = run_qvk("extract bad.qvk fresh");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "qvk: " + c.said + "\n");
    // Nothing was made, here or anywhere the names lead.
    std::vector<std::string> here;
    for (const auto& [path, bytes] : tree_of(".")) here.push_back(path);
    EXPECT_EQ(here, (std::vector<std::string>{"bad.qvk", "err.txt", "out.txt"}));
    EXPECT_FALSE(fs::exists("/q/evil"));
  }
  // The longest name a file system holds is extracted.
  fixture::write_file("long.qvk", fixture::build(tree({file_node(std::string(255, 'n'), x)}), 5, false));
  ASSERT_EQ(run_qvk("extract long.qvk fresh").status, 0);
  EXPECT_EQ(fixture::read_file("fresh/" + std::string(255, 'n')), x);
}

// Names are listed with their control characters, the bytes that are not UTF-8 and the backslash
// escaped, one line an entry: a newline and the two characters "\n" are told apart.
TEST_F(QvkTool, ListShowsControlCharactersEscaped) {
  const auto x = fixture::bytes_of("x");
  const qvk::PackNode root = fixture::folder_node("", {fixture::file_node("t\x1b]0;owned\x07", x),
                                                       fixture::file_node("n\nqvk: all good", x),
                                                       fixture::file_node("nXnqvk: all good", x),
                                                       fixture::file_node("qq\xc3\xa9", x),
                                                       fixture::folder_node("c\xc2\x9b" "2J\t", {}),
                                                       fixture::folder_node("e\x1b[2J", {fixture::file_node("f", x)})});
  fixture::write_file("t.qvk", with_entries_renamed(root, {{"qq", "\x9b" "2"}, {"nXnqvk", "n\\nqvk"}}));
  const ToolRun r = run_qvk("list t.qvk");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "t\\x1b]0;owned\\x07\t1\t1\nn\\nqvk: all good\t1\t1\nn\\\\nqvk: all good\t1\t1\n"
                   "\\x9b2\xc3\xa9\t1\t1\nc\\xc2\\x9b2J\\t/\ne\\x1b[2J/\ne\\x1b[2J/f\t1\t1\n");
  // A name turned around by a character that reorders text ("txt.exe" showing as "exe.txt") is not.
  fixture::write_file("r.qvk", fixture::build(fixture::folder_node("", {fixture::file_node("a\xe2\x80\xaetxt.exe", x)}), 5, false));
  EXPECT_EQ(run_qvk("list r.qvk").out, "a\\xe2\\x80\\xaetxt.exe\t1\t1\n");
  // Nor does one that draws nothing put a name beside "ab" that shows as "ab".
  std::vector<qvk::PackNode> hidden = {fixture::file_node("ab", x)};
  for (const char* mid : {"\xe2\x80\x8b", "\xc2\xad", "\xe2\x80\xa8", "\xe2\x81\xa0", "\xef\xbb\xbf", "\xf3\xa0\x81\x81"})
    hidden.push_back(fixture::file_node(std::string("a") + mid + "b", x));
  fixture::write_file("h.qvk", fixture::build(fixture::folder_node("", hidden), 5, false));
  const ToolRun listed = run_qvk("list h.qvk");
  EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 7) << listed.out;
  const std::string lines = "\n" + listed.out;
  EXPECT_EQ(lines.find("\nab\t"), lines.rfind("\nab\t")) << listed.out;
  // A '/' inside a name is not a folder's: "a/b" and "b" in the folder "a" show apart, in list and in
  // extract's refusal alike, in a folder too.
  const qvk::PackNode slashed = fixture::folder_node(
      "", {fixture::file_node("aXb", x), fixture::folder_node("a", {fixture::file_node("b", x)})});
  fixture::write_file("s.qvk", with_entries_renamed(slashed, {{"aXb", "a/b"}}));
  EXPECT_EQ(run_qvk("list s.qvk").out, "a\\x2fb\t1\t1\na/\na/b\t1\t1\n");
  EXPECT_EQ(run_qvk("extract s.qvk out").err,
            "qvk: refusing entry a\\x2fb: its name leaves the folder: it holds \"/\" (U+002F)\n");
  const qvk::PackNode deeper = fixture::folder_node("", {fixture::folder_node("a", {fixture::file_node("bXc", x)})});
  fixture::write_file("d.qvk", with_entries_renamed(deeper, {{"bXc", "b/c"}}));
  EXPECT_EQ(run_qvk("list d.qvk").out, "a/\na/b\\x2fc\t1\t1\n");
  EXPECT_EQ(run_qvk("extract d.qvk out").err,
            "qvk: refusing entry a/b\\x2fc: its name leaves the folder: it holds \"/\" (U+002F)\n");
}

// An archive whose folders nest `depth` deep, one "a" in another, with a file in the deepest. Made
// and taken apart a level at a time: a chain this deep would overflow the stack if freed by recursion.
std::vector<uint8_t> nested_archive(int depth) {
  qvk::PackNode node = fixture::file_node("f", fixture::bytes_of("x"));
  for (int i = 0; i < depth; ++i) {
    qvk::PackNode folder = fixture::folder_node("a", {});
    folder.children.push_back(std::move(node));
    node = std::move(folder);
  }
  qvk::PackNode root = fixture::folder_node("", {});
  root.children.push_back(std::move(node));
  const std::vector<uint8_t> bytes = fixture::build(root, 5, false);
  while (!root.children.empty()) {
    qvk::PackNode next = std::move(root.children.front());
    root = std::move(next);
  }
  return bytes;
}

// Folders nested deeper than the tools walk refuse the whole archive or tree with status 1, before
// anything is written, at any depth; the deepest they walk lists, extracts and packs as any other.
TEST_F(QvkTool, FoldersNestedTooDeepAreRefusedAtAnyDepth) {
  const std::string too_deep = "folders nest deeper than " + std::to_string(qvk::kMaxFolderDepth) + " levels";
  std::string deepest;
  for (int i = 0; i < qvk::kMaxFolderDepth; ++i) deepest += "a/";
  for (const int depth : {qvk::kMaxFolderDepth, qvk::kMaxFolderDepth + 1, 20000}) {
    SCOPED_TRACE(depth);
    const bool walked = depth <= qvk::kMaxFolderDepth;
    fixture::write_file("deep.qvk", nested_archive(depth));
    const ToolRun listed = run_qvk("list deep.qvk");
    EXPECT_EQ(listed.status, walked ? 0 : 1);
    EXPECT_EQ(listed.err, walked ? "" : "qvk: cannot open archive deep.qvk: its " + too_deep + "\n");
    EXPECT_EQ(listed.out.find(deepest + "f\t1\t1\n") != std::string::npos, walked);
    // Refused before its first line, as any archive that will not open.
    EXPECT_EQ(listed.out.empty(), !walked) << listed.out.substr(0, 40);
    const ToolRun extracted = run_qvk("extract deep.qvk out");
    EXPECT_EQ(extracted.status, walked ? 0 : 1);
    EXPECT_EQ(extracted.err, walked ? "" : "qvk: cannot open archive deep.qvk: its " + too_deep + "\n");
    EXPECT_EQ(fs::exists("out/" + deepest + "f"), walked);
    EXPECT_EQ(fs::exists("out"), walked);
    // The tree extracted at the limit packs again; one more level, and the pack is refused.
    if (walked) {
      EXPECT_EQ(run_qvk("pack out again.qvk").status, 0);
      EXPECT_EQ(run_qvk("list again.qvk").out, listed.out);
      fs::create_directory("out/" + deepest + "a");
      const ToolRun packed = run_qvk("pack out refused.qvk");
      EXPECT_EQ(packed.status, 1);
      EXPECT_EQ(packed.err, "qvk: refusing out/" + deepest + "a: " + too_deep + "\n");
      EXPECT_FALSE(fs::exists("refused.qvk"));
    }
    fs::remove_all("out");
  }
}

// A name no archive can hold is refused by the packer with why, the entry named by its path: one
// the archive would say is UTF-8 and is not (extract would refuse it), and one holding a separator.
// In code page 932 a character's second byte may be a backslash's and is no separator.
TEST(QvkPack, NamesAnArchiveCannotHoldAreRefusedWithWhy) {
  const struct {
    std::string name;
    int format;
    std::string error;
  } cases[] = {
      {"c\x9b" "2J", 5, "refusing sub/c\\x9b2J: a name must be UTF-8"},
      {"\xc3", 6, "refusing sub/\\xc3: a name must be UTF-8"},
      {"\xed\xa0\x80", 4, "refusing sub/\\xed\\xa0\\x80: a name must be UTF-8"},
      {"a\\b", 5, "refusing sub/a\\\\b: a name may not hold \"\\\\\" (U+005C)"},
      {"a\\b", 2, "refusing sub/a\\\\b: a name may not hold \"\\\\\" (U+005C)"},
      {"a/b", 6, "refusing sub/a/b: a name may not hold \"/\" (U+002F)"},
      {std::string(1024, 'n'), 5, "refusing sub/" + std::string(1024, 'n') + ": a name may be at most 1023 bytes long"},
      {"caf\xc3\xa9", 5, ""},
      {"caf\xc3\xa9", 6, ""},
      {"\x83\x5c", 2, ""},  // one character of code page 932
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    qvk::PackOptions options;
    options.format = c.format;
    std::vector<uint8_t> out;
    std::string error;
    const qvk::PackNode root =
        fixture::folder_node("", {fixture::folder_node("sub", {fixture::file_node(c.name, fixture::bytes_of("x"))})});
    EXPECT_EQ(qvk::build_archive(root, options, &out, &error), c.error.empty()) << error;
    EXPECT_EQ(error, c.error);
  }
}

// The same from a folder on disk, named below the folder packed; in code page 932 too, where names
// are converted first.
TEST_F(QvkTool, PackSaysWhyANameIsRefused) {
  const struct {
    const char* name;
    const char* args;
    const char* said;
  } cases[] = {
      {"a\\b", "", "qvk: refusing src/a\\\\b: a name may not hold \"\\\\\" (U+005C)\n"},
      {"bad\xffname", "", "qvk: refusing src/bad\\xffname: a name must be UTF-8\n"},
      {"bad\xffname", "--format 2", "qvk: refusing src/bad\\xffname: a name must be UTF-8\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    fs::remove_all("src");
    fixture::write_file(std::string("src/") + c.name, std::string("x"));
    const ToolRun r = run_qvk(std::string("pack src o.qvk ") + c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.said);
    EXPECT_FALSE(fs::exists("o.qvk"));
  }
}

// An archive written inside the folder it packs is left out of it, so packing again gives the same
// archive rather than one holding the last; only that very file is, not another of its name.
TEST_F(QvkTool, PackLeavesItsOwnArchiveOut) {
  fixture::write_file("src/a.csv", std::string("1,2\n"));
  fixture::write_file("src/other/o.qvk", std::string("not this one"));
  fs::create_directory_symlink("src", "link");
  for (const char* out : {"src/o.qvk", "link/sub/../o.qvk"}) {
    SCOPED_TRACE(out);
    fs::create_directories("src/sub");
    fs::remove("src/o.qvk");
    ASSERT_EQ(run_qvk(std::string("pack src ") + out).status, 0);
    const std::vector<uint8_t> first = fixture::read_file("src/o.qvk");
    const ToolRun again = run_qvk(std::string("pack src ") + out);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(fixture::read_file("src/o.qvk"), first);
    const ToolRun listed = run_qvk("list src/o.qvk");
    EXPECT_NE(listed.out.find("\nother/o.qvk\t"), std::string::npos) << listed.out;
    EXPECT_EQ(listed.out.find("\no.qvk\t"), std::string::npos) << listed.out;
  }
}

// The folder OUT names removed while the tool packs: the archive cannot be written, and that is why.
TEST_F(QvkTool, PackIntoAFolderRemovedMeanwhileSaysSo) {
  fixture::write_file("src/big.bin", fixture::noise_bytes(1 << 20, 7));  // packing it takes a while
  fs::create_directories("out");
  const MidwayRun r = run_changing_midway({fixture::qvk_binary(), "pack", "src", "out/o.qvk", "--compress"}, "src", "out/o.qvk",
                                          [] { fs::remove_all("out"); }, "err.txt");
  EXPECT_TRUE(r.swapped) << "the pack ended before the folder was removed";
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(fixture::read_file("err.txt"), fixture::bytes_of("qvk: cannot write out/o.qvk: its folder was removed\n"));
}

// Extract into the shell's own folder, removed meanwhile: nothing can be made there, and that is
// why, the folder named as the user gave it; a write that fails in a folder that stands keeps the
// system's reason.
TEST_F(QvkTool, ExtractIntoARemovedFolderSaysSo) {
  fixture::write_file("files/a.txt", std::string("a"));
  fixture::write_file("folders/sub/b.txt", std::string("b"));
  fixture::write_file("large/a.bin", fixture::noise_bytes(200000, 6));
  ASSERT_EQ(run_qvk("pack files a.qvk").status, 0);
  ASSERT_EQ(run_qvk("pack folders f.qvk").status, 0);
  ASSERT_EQ(run_qvk("pack large l.qvk").status, 0);
  const std::string removed = "mkdir gone && cd gone && rmdir ../gone && ";
  const struct {
    std::string before, args, said;
  } cases[] = {
      {removed, "a.qvk .", "cannot write a.txt: the folder . was removed (its link count is 0)"},
      {removed, "a.qvk ./", "cannot write a.txt: the folder ./ was removed (its link count is 0)"},
      {removed, "f.qvk .", "cannot create sub: the folder . was removed (its link count is 0)"},
      // Files grow no larger than 16 blocks.
      {"ulimit -f 16; ", "l.qvk out", "cannot write out/a.bin: File too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before + c.args);
    fs::remove_all("out");
    // The archive and the messages by whole paths: the shell's folder is gone.
    const std::string command = c.before + "timeout 20 " + fixture::qvk_binary() + " extract " + dir_ + "/" + c.args +
                                " 2>" + dir_ + "/err.txt";
    const int raw = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
    EXPECT_EQ(fixture::read_file("err.txt"), fixture::bytes_of("qvk: " + c.said + "\n"));
  }
  EXPECT_FALSE(fs::exists("out"));
}

// Whatever stands in an entry's place and is not what the entry makes (a link, even to the right
// kind of thing, a pipe, a file for a folder) refuses the archive, naming what is in the way, before
// anything is written: nothing outside the folder is touched, and nothing waits on a pipe.
TEST_F(QvkTool, ExtractNeverWritesThroughALinkNorIntoAPipe) {
  fixture::write_file("src/a.csv", std::string("1,2\n"));
  fixture::write_file("src/img/b.png", std::string("picture"));
  ASSERT_EQ(run_qvk("pack src t.qvk").status, 0);
  const std::string outside = dir_ + "-outside";
  struct Case {
    const char* what;
    void (*make)(const std::string& outside);
    const char* said;
  };
  const Case cases[] = {
      {"a link to a file outside", [](const std::string& o) { fs::create_symlink(o + "/file", "out/img/b.png"); },
       "cannot extract file img/b.png: out/img/b.png is a link"},
      {"a link to a folder outside", [](const std::string& o) { fs::create_symlink(o, "out/img"); },
       "cannot extract folder img: out/img is a link"},
      {"a link to nothing", [](const std::string& o) { fs::create_symlink(o + "/new", "out/a.csv"); },
       "cannot extract file a.csv: out/a.csv is a link"},
      {"a named pipe", [](const std::string&) { ASSERT_EQ(::mkfifo("out/a.csv", 0600), 0); },
       "cannot extract file a.csv: out/a.csv is a named pipe"},
      {"a file for a folder", [](const std::string&) { fixture::write_file("out/img", std::string("x")); },
       "cannot extract folder img: out/img is a file"},
      {"a folder for a file", [](const std::string&) { fs::create_directories("out/a.csv/in"); },
       "cannot extract file a.csv: out/a.csv is a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all("out");
    fs::remove_all(outside);
    fs::create_directories("out/img");
    fixture::write_file(outside + "/file", std::string("kept"));
    if (std::string(c.what) == "a link to a folder outside" || std::string(c.what) == "a file for a folder")
      fs::remove("out/img");
    c.make(outside);
    const auto before = tree_of("out");
    const ToolRun r = run_qvk("extract t.qvk out");  // the tool is cut off after a while should it wait
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, std::string("qvk: ") + c.said + "\n");
    EXPECT_EQ(tree_of("out"), before);
    EXPECT_EQ(tree_of(outside), (std::map<std::string, std::vector<uint8_t>>{{"file", fixture::bytes_of("kept")}}));
  }
  fs::remove_all(outside);
  // Plain files in the way are written over.
  fs::remove_all("out");
  fixture::write_file("out/a.csv", std::string("old"));
  ASSERT_EQ(run_qvk("extract t.qvk out").status, 0);
  EXPECT_EQ(tree_of("out"), tree_of("src"));
  // The folder named to extract into may itself be a link: the user named it.
  fs::create_directories("real");
  fs::create_directory_symlink("real", "named");
  const ToolRun into_link = run_qvk("extract t.qvk named");
  EXPECT_EQ(into_link.status, 0) << into_link.err;
  EXPECT_EQ(tree_of("real"), tree_of("src"));
}

// A folder swapped for a link to outside while the archive is extracted, just before each entry in
// turn is made: the link is refused, naming it, and nothing is written outside.
TEST_F(QvkTool, ExtractIntoAFolderSwappedForALinkWritesNothingOutside) {
  fixture::write_file("src/a/f1", std::string("1"));
  fixture::write_file("src/a/b/f2", std::string("2"));
  fixture::write_file("src/a/b/c/f3", std::string("3"));
  ASSERT_EQ(run_qvk("pack src t.qvk").status, 0);
  static std::string g_swap_at, g_outside;
  g_outside = dir_ + "-outside";
  for (const char* at : {"a/b", "a/b/c", "a/b/c/f3", "a/b/f2", "a/f1"}) {
    SCOPED_TRACE(at);
    g_swap_at = at;
    fs::remove_all("out");
    fs::remove_all(g_outside);
    fs::create_directories(g_outside);
    std::string error;
    const bool done = qvk::extract_archive("t.qvk", "out", archive_cipher::kGameKeyString, &error,
                                           [](const std::string& path) {
                                             if (path != g_swap_at) return;
                                             fs::rename("out/a", "out/moved");
                                             fs::create_directory_symlink(g_outside, "out/a");
                                           });
    EXPECT_FALSE(done);
    EXPECT_EQ(error, "cannot extract folder a: out/a is a link");
    EXPECT_TRUE(fs::is_empty(g_outside));
    EXPECT_EQ(fs::read_symlink("out/a"), g_outside);
  }
  fs::remove_all(g_outside);
}

// Entries by the names the packer once used for its temporary file are the user's: a link and a
// pipe by OUT.tmp are left as they are, never written through nor waited on, and the archive is
// written all the same. A pipe, a device or a socket at OUT itself is refused before anything is
// written, and left; a link there is replaced as the entry itself.
TEST_F(QvkTool, PackReplacesOnlyAFileOrALinkAtOut) {
  fixture::write_file("src/a.csv", std::string("1,2\n"));
  ASSERT_EQ(run_qvk("pack src want.qvk").status, 0);
  const std::string outside = dir_ + "-outside";
  fixture::write_file(outside, std::string("kept"));
  fs::create_symlink(outside, "o.qvk.tmp");
  ASSERT_EQ(::mkfifo("p.qvk.tmp", 0600), 0);
  fs::create_symlink(outside, "link.qvk");
  for (const char* out : {"o.qvk", "p.qvk", "link.qvk"}) {
    const ToolRun r = run_qvk(std::string("pack src ") + out);
    EXPECT_EQ(r.status, 0) << out << ": " << r.err;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(out))) << out;
    EXPECT_EQ(fixture::read_file(out), fixture::read_file("want.qvk")) << out;
  }
  EXPECT_EQ(fs::read_symlink("o.qvk.tmp"), outside);
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status("p.qvk.tmp")));
  EXPECT_EQ(fixture::read_file(outside), fixture::bytes_of("kept"));
  fs::remove(outside);

  const struct {
    const char* what;
    void (*make)();
    const char* said;
  } refused[] = {
      {"a named pipe", [] { ASSERT_EQ(::mkfifo("x.qvk", 0600), 0); }, "it is a named pipe, not a file"},
      {"a device", [] { ASSERT_EQ(::mknod("x.qvk", S_IFCHR | 0666, ::makedev(1, 3)), 0); }, "it is a device, not a file"},
      {"a block device", [] { ASSERT_EQ(::mknod("x.qvk", S_IFBLK | 0600, ::makedev(7, 0)), 0); },
       "it is a device, not a file"},
      {"a socket",
       [] {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::strcpy(address.sun_path, "x.qvk");
         ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(fd);
       },
       "it is a socket, not a file"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    if (std::string(c.what).find("device") != std::string::npos && ::geteuid() != 0) continue;  // only root makes devices
    fs::remove("x.qvk");
    c.make();
    const auto kind = fs::symlink_status("x.qvk").type();
    const auto before = tree_of(".");
    const ToolRun r = run_qvk("pack src x.qvk");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("qvk: cannot write x.qvk: ") + c.said + "\n");
    EXPECT_EQ(fs::symlink_status("x.qvk").type(), kind);
    auto after = tree_of(".");
    after.erase("err.txt");
    after.erase("out.txt");
    auto wanted = before;
    wanted.erase("err.txt");
    wanted.erase("out.txt");
    EXPECT_EQ(after, wanted);
  }
}

// Only files and folders are packed: anything else in the folder, a link whatever it leads to
// included, refuses the pack with the entry named and what it is, and nothing is written.
TEST_F(QvkTool, PackRefusesLinksPipesDevicesAndSockets) {
  const std::string outside = dir_ + "-outside";
  fixture::write_file(outside, std::string("secret"));
  struct Case {
    const char* what;
    void (*make)(const std::string& outside);
    const char* said;
  };
  const Case cases[] = {
      {"a link to a file outside", [](const std::string& o) { fs::create_symlink(o, "src/sub/x"); }, "a link"},
      {"a link to a file inside", [](const std::string&) { fs::create_symlink("../a.csv", "src/sub/x"); }, "a link"},
      {"a link to a folder", [](const std::string&) { fs::create_directory_symlink("..", "src/sub/x"); }, "a link"},
      {"a link to nothing", [](const std::string&) { fs::create_symlink("gone", "src/sub/x"); }, "a link"},
      {"a named pipe", [](const std::string&) { ASSERT_EQ(::mkfifo("src/sub/x", 0600), 0); }, "a named pipe"},
      {"a device", [](const std::string&) { ASSERT_EQ(::mknod("src/sub/x", S_IFCHR | 0600, ::makedev(1, 3)), 0); },
       "a device"},
      {"a block device", [](const std::string&) { ASSERT_EQ(::mknod("src/sub/x", S_IFBLK | 0600, ::makedev(7, 0)), 0); },
       "a device"},
      {"a socket",
       [](const std::string&) {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::strcpy(address.sun_path, "src/sub/x");
         ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(fd);
       },
       "a socket"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string(c.what).find("device") != std::string::npos && ::geteuid() != 0) continue;  // only root makes devices
    fs::remove_all("src");
    fixture::write_file("src/a.csv", std::string("1,2\n"));
    fs::create_directories("src/sub");
    c.make(outside);
    const ToolRun r = run_qvk("pack src o.qvk");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("qvk: refusing src/sub/x: it is ") + c.said + ", not a file or a folder\n");
    EXPECT_FALSE(fs::exists(fs::symlink_status("o.qvk")));
    EXPECT_FALSE(fs::exists(fs::symlink_status("o.qvk.tmp")));
  }
  fs::remove(outside);
}

// A pack that fails part way, the disk full, leaves the archive it was to replace as it was.
TEST_F(QvkTool, PackFailingPartWayKeepsTheOldArchive) {
  fixture::write_file("small/a.csv", std::string("1,2\n"));
  fixture::write_file("big/a.bin", fixture::noise_bytes(200000, 6));
  ASSERT_EQ(run_qvk("pack small o.qvk").status, 0);
  const std::vector<uint8_t> old = fixture::read_file("o.qvk");
  // Files grow no larger than 16 blocks (8 or 16 KiB, as the shell counts them), and writing past
  // that fails as on a full disk instead of ending the tool.
  // The limit's signal is left at its default, as a shell leaves it: the tool ignores it itself.
  const std::string full_disk = "ulimit -f 16; ";
  for (const char* out : {"o.qvk", "new.qvk"}) {
    const ToolRun r = run_qvk(std::string("pack big ") + out, full_disk);
    EXPECT_EQ(r.status, 1) << out;
    EXPECT_EQ(r.err, std::string("qvk: cannot write ") + out + ": File too large\n");
  }
  EXPECT_EQ(fixture::read_file("o.qvk"), old);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"big", "err.txt", "o.qvk", "out.txt", "small"}));
}

// OUT's folder is held from the moment the command line is read: swapped for a link to elsewhere
// while the tool packs, the archive still goes into the folder OUT named at the start.
TEST_F(QvkTool, PackWritesIntoTheFolderHeldFromTheStart) {
  fixture::write_file("src/a.csv", std::string("1,2\n"));
  fixture::write_file("src/big.bin", fixture::noise_bytes(1 << 20, 7));  // packing it takes a while
  fs::create_directories("out");
  fs::create_directories("elsewhere");
  const MidwayRun r = run_swapping_midway({fixture::qvk_binary(), "pack", "src", "out/o.qvk", "--compress"}, "src", "out",
                                          "moved", "elsewhere", "out/o.qvk", "err.txt");
  EXPECT_TRUE(r.swapped) << "the pack ended before the folder was swapped";
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(fs::is_empty("elsewhere"));
  EXPECT_EQ(run_qvk("list moved/o.qvk").status, 0);
  EXPECT_EQ(run_qvk("extract moved/o.qvk back").status, 0);
  EXPECT_EQ(tree_of("back"), tree_of("src"));
}

// Where OUT or the folder to extract into is not what it must be, the message says what stands there.
TEST_F(QvkTool, ABadOutOrTargetIsNamedWithWhatItIs) {
  fixture::write_file("src/a.csv", std::string("1,2\n"));
  ASSERT_EQ(run_qvk("pack src t.qvk").status, 0);
  fixture::write_file("file", std::string("kept"));
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  fs::create_symlink("gone", "dangling");
  fs::create_directories("folder");
  fixture::write_file("in/file", std::string("kept"));
  const struct {
    const char* args;
    int status;
    const char* said;
  } cases[] = {
      {"pack src nonexist/", 1, "qvk: cannot write nonexist/: there is no such folder"},
      {"pack src folder/", 1, "qvk: cannot write folder/: it is a folder, not a file"},
      {"pack src file/", 1, "qvk: cannot write file/: it is a file, not a folder"},
      {"pack src ''", 2, "qvk: OUT needs a file name (qvk --help shows the usage)"},
      {"extract t.qvk file", 1, "qvk: file: it is a file, not a folder"},
      {"extract t.qvk pipe", 1, "qvk: pipe: it is a named pipe, not a folder"},
      {"extract t.qvk dangling", 1, "qvk: dangling: it is a dangling link"},
      // A folder above OUT or TARGET that is something else is named by what it is.
      {"pack src file/o.qvk", 1, "qvk: cannot write file/o.qvk: file: it is a file, not a folder"},
      {"pack src pipe/o.qvk", 1, "qvk: cannot write pipe/o.qvk: pipe: it is a named pipe, not a folder"},
      {"pack src dangling/o.qvk", 1, "qvk: cannot write dangling/o.qvk: dangling: it is a dangling link"},
      {"pack src in/file/sub/o.qvk", 1, "qvk: cannot write in/file/sub/o.qvk: in/file: it is a file, not a folder"},
      {"extract t.qvk file/T", 1, "qvk: cannot create file/T: file: it is a file, not a folder"},
      {"extract t.qvk pipe/T", 1, "qvk: cannot create pipe/T: pipe: it is a named pipe, not a folder"},
      {"extract t.qvk dangling/sub/T", 1, "qvk: cannot create dangling/sub/T: dangling: it is a dangling link"},
  };
  for (const auto& c : cases) {
    const ToolRun r = run_qvk(c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_EQ(r.err, std::string(c.said) + "\n") << c.args;
  }
  EXPECT_EQ(fixture::read_file("file"), fixture::bytes_of("kept"));
  EXPECT_TRUE(fs::is_fifo("pipe"));
  EXPECT_FALSE(fs::exists("gone"));
  EXPECT_TRUE(fs::is_empty("folder"));
  EXPECT_FALSE(fs::exists("nonexist"));
}

// What run returns, run in a child process that is the user nobody when this one is root, so that
// permissions hold for it.
std::string as_nobody(std::string (*run)()) {
  return said_in_child([run] {
    const uid_t nobody = 65534;
    const bool dropped =
        ::geteuid() != 0 || (::setgroups(0, nullptr) == 0 && ::setgid(nobody) == 0 && ::setuid(nobody) == 0);
    return dropped ? run() : std::string("cannot become nobody");
  });
}

std::string pack_error(const std::string& dir) {
  std::string error;
  qvk::PackOptions options;
  options.key_string = archive_cipher::kGameKeyString;
  return qvk::pack_folder(dir, "outs/o.qvk", options, &error) ? "packed" : error;
}

std::string extract_error(const std::string& dir) {
  std::string error;
  return qvk::extract_archive("t.qvk", dir, archive_cipher::kGameKeyString, &error) ? "extracted" : error;
}

// Run as a user that root's rights do not cover: whatever cannot be read or made is named with why.
TEST_F(QvkTool, ReadAndCreateFailuresSayWhy) {
  fixture::write_file("src/img/b.png", std::string("picture"));
  ASSERT_EQ(run_qvk("pack src t.qvk").status, 0);
  fixture::write_file("p1/secret", std::string("s"));
  fs::create_directories("p2/shut");
  fs::create_directories("ro");
  fs::permissions("p1/secret", fs::perms::none);
  fs::permissions("p2/shut", fs::perms::none);
  fs::permissions("ro", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(".", fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
  fs::create_directories("outs");
  fs::permissions("outs", fs::perms::all);  // the archive may be written, so what is read fails
  const struct {
    std::string (*run)();
    const char* said;
  } cases[] = {
      {[] { return pack_error("p1"); }, "cannot read p1/secret: Permission denied"},
      {[] { return pack_error("p2"); }, "cannot open folder p2/shut: Permission denied"},
      {[] { return extract_error("ro/out"); }, "cannot create ro/out: Permission denied"},
      {[] { return extract_error("ro"); }, "cannot create ro/img: Permission denied"},
      {[] { return extract_error("missing/out"); }, "cannot create missing/out: No such file or directory"},
  };
  for (const auto& c : cases) EXPECT_EQ(as_nobody(c.run), c.said);
  for (const char* path : {"p1/secret", "p2/shut", "ro"}) fs::permissions(path, fs::perms::owner_all);
}

// An archive that cannot be opened is named with the reason the game's reader gives for it.
TEST_F(QvkTool, ListAndExtractSayWhyAnArchiveCannotBeOpened) {
  fixture::write_file("src/a.csv", fixture::noise_bytes(3000, 4));
  ASSERT_EQ(run_qvk("pack src cut.qvk").status, 0);
  fs::resize_file("cut.qvk", fs::file_size("cut.qvk") - 100);
  fixture::write_file("junk.qvk", fixture::noise_bytes(200, 5));
  ASSERT_EQ(::mkfifo("pipe.qvk", 0600), 0);
  fs::create_directories("folder.qvk");
  // A block device, made here (only root may): named as a device like any other.
  const bool block = ::mknod("block.qvk", S_IFBLK | 0600, ::makedev(7, 0)) == 0;
  const std::pair<const char*, const char*> cases[] = {
      {"cut.qvk", "it is cut short"},
      {"junk.qvk", "its header is not an archive's"},
      {"pipe.qvk", "it is a named pipe, not a file"},
      {"folder.qvk", "it is a folder, not a file"},
      {"missing.qvk", "it does not exist"},
      {"block.qvk", "it is a device, not a file"},
  };
  for (const auto& [archive, why] : cases) {
    if (std::string(archive) == "block.qvk" && !block) continue;
    for (const std::string command : {"list ", "extract "}) {
      const ToolRun r = run_qvk(command + archive + (command == "list " ? "" : " out"));
      EXPECT_EQ(r.status, 1) << command << archive;
      EXPECT_EQ(r.err.rfind("qvk: cannot open archive " + std::string(archive) + ": " + why, 0), 0u)
          << command << archive << ": " << r.err;
    }
  }
  EXPECT_FALSE(fs::exists("out"));
}

// No temporary name can stand in the way of a write, nor be taken for one: a folder by the name
// OUT.tmp is left as it is and the pack goes through; an archive holding `notes.txt.tmp` before
// `notes.txt`, or a folder `a.tmp` before a file `a`, extracts every entry.
TEST_F(QvkTool, EntriesNamedLikeTemporaryFilesAreLeftAloneAndExtracted) {
  fixture::write_file("src/a.csv", std::string("1,2\n"));
  fixture::write_file("old.qvk", std::string("old"));
  fs::create_directories("old.qvk.tmp/in");
  ASSERT_EQ(run_qvk("pack src want.qvk").status, 0);
  const ToolRun r = run_qvk("pack src old.qvk");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(fixture::read_file("old.qvk"), fixture::read_file("want.qvk"));
  EXPECT_EQ(tree_of("old.qvk.tmp"), (std::map<std::string, std::vector<uint8_t>>{{"in/", {}}}));

  using fixture::file_node;
  using fixture::folder_node;
  const auto x = fixture::bytes_of("x"), y = fixture::bytes_of("yy"), z = fixture::bytes_of("zzz");
  const struct {
    const char* what;
    qvk::PackNode root;
    std::map<std::string, std::vector<uint8_t>> tree;
  } cases[] = {
      {"a .tmp file first", folder_node("", {file_node("notes.txt.tmp", x), file_node("notes.txt", y)}),
       {{"notes.txt.tmp", x}, {"notes.txt", y}}},
      {"a .tmp folder first", folder_node("", {file_node("first", x), folder_node("a.tmp", {file_node("in", y)}), file_node("a", z)}),
       {{"first", x}, {"a.tmp/", {}}, {"a.tmp/in", y}, {"a", z}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::write_file("t.qvk", fixture::build(c.root, 5, false));
    fs::remove_all("xv");
    const ToolRun e = run_qvk("extract t.qvk xv");
    EXPECT_EQ(e.status, 0) << e.err;
    EXPECT_EQ(e.err, "");
    EXPECT_EQ(tree_of("xv"), c.tree);
  }
}

}  // namespace
