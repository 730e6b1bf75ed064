// What qvk's refusals blame: the limit on open files rather than an entry, a target too long for
// its entries rather than the first of them, and pack refusing up front every name extract would.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "archive_fixture.h"
#include "support/child_said.h"

namespace {

namespace fs = std::filesystem;
using QvkRefusals = fixture::TempDirTest;

std::map<std::string, std::vector<uint8_t>> files_below(const std::string& dir) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    files[fs::relative(e.path(), dir).string()] = e.is_regular_file() ? fixture::read_file(e.path()) : std::vector<uint8_t>{};
  return files;
}

constexpr int kLimit = 64;

// What run says in a child process that may open only `free` more files: its limit is kLimit and
// every descriptor below it but `free` is taken. The child is a fork of this test, so what the
// process has loaded before (the code page converters) it has too.
std::string with_free_descriptors(int free, const std::function<std::string()>& run) {
  return said_in_child([&] {
    rlimit limit;
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = kLimit;
    std::vector<int> taken;
    if (::setrlimit(RLIMIT_NOFILE, &limit) == 0)
      for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken.push_back(fd);
    for (int i = 0; i < free && !taken.empty(); ++i) {
      ::close(taken.back());
      taken.pop_back();
    }
    return run();
  });
}

// With every count of free descriptors, each command either does its whole work or says that the
// limit stopped it, never blaming an entry, a folder or the archive; at any open, in a UTF-8 archive
// or one of code page 932, whose converter is loaded from files too.
TEST_F(QvkRefusals, TheLimitOnOpenFilesIsNamedWhereverAnOpenMeetsIt) {
  fixture::write_file("src/0", std::string("0"));  // first, in no folder: the write is the first open short
  fixture::write_file("src/top", std::string("t"));
  fixture::write_file("src/a/one", std::string("1"));
  fixture::write_file("src/a/b/c/two", std::string("22"));
  fixture::write_file("src/a/b/c/d/three", std::string("333"));
  fixture::write_file("src/\xe3\x81\x82/four", std::string("4444"));  // a name of code page 932 too
  // Made by the tool, so this process has loaded no code page converter: each child loads its own.
  ASSERT_EQ(fixture::run_qvk("pack src u.qvk").status, 0);
  ASSERT_EQ(fixture::run_qvk("pack src j.qvk --format 2").status, 0);
  ASSERT_EQ(fixture::run_qvk("pack src u.again.qvk").status, 0);
  ASSERT_EQ(fixture::run_qvk("pack src j.again.qvk --format 2").status, 0);
  ASSERT_EQ(fixture::run_qvk("list u.qvk").status, 0);
  const auto listing = fixture::read_file("out.txt");
  const std::string listed(listing.begin(), listing.end());
  const std::string key = archive_cipher::kGameKeyString;
  const struct {
    const char* command;
    const char* archive;  // listed or extracted; the archive pack makes again, byte for byte
    int format;
  } cases[] = {
      {"list", "u.qvk", 5}, {"list", "j.qvk", 2},       {"extract", "u.qvk", 5},
      {"extract", "j.qvk", 2}, {"pack", "u.again.qvk", 5}, {"pack", "j.again.qvk", 2},
  };
  for (const auto& c : cases) {
    const std::string command = c.command;
    SCOPED_TRACE(command + " " + c.archive);
    const std::string limit =
        "cannot " + command + ": too many open files (the descriptor limit, ulimit -n, is " + std::to_string(kLimit) + ")";
    int first_done = -1;
    for (int free = 0; free <= 24 && first_done < 0; ++free) {
      SCOPED_TRACE(free);
      const std::string made = command + std::to_string(c.format) + "-" + std::to_string(free);
      const std::string said = with_free_descriptors(free, [&]() -> std::string {
        std::string error;
        if (command == "list") {
          std::vector<qvk::ListedEntry> entries;
          if (!qvk::list_archive(c.archive, key.c_str(), &entries, &error)) return error;
          std::string shown;
          for (const qvk::ListedEntry& e : entries)
            shown += e.shown + (e.folder ? "/\n" : "\t" + std::to_string(e.size) + "\t" + std::to_string(e.size) + "\n");
          return "done\n" + shown;
        }
        if (command == "extract") return qvk::extract_archive(c.archive, made, key.c_str(), &error) ? "done\n" : error;
        qvk::PackOptions options;
        options.format = c.format;
        options.key_string = key;
        return qvk::pack_folder("src", made, options, &error) ? "done\n" : error;
      });
      if (said.rfind("done\n", 0) != 0) {
        EXPECT_EQ(said, limit);
        continue;
      }
      first_done = free;
      // Done whole: every name as it is, every file, the same archive.
      if (command == "list") {
        EXPECT_EQ(said, "done\n" + listed);
      } else if (command == "extract") {
        EXPECT_EQ(files_below(made), files_below("src"));
      } else {
        EXPECT_EQ(fixture::read_file(made), fixture::read_file(c.archive));
      }
    }
    EXPECT_GT(first_done, 0) << "never stopped by the limit";
  }
  // The tool says the same, with its own limit; each command of it meets the limit somewhere.
  const std::vector<std::string> commands[] = {{"extract", "u.qvk", "out"}, {"pack", "src", "o.qvk"}, {"list", "j.qvk"}};
  for (const std::vector<std::string>& command : commands) {
    bool stopped = false, done = false;
    for (int n = 4; n <= 24 && !done; ++n) {
      SCOPED_TRACE(command[0] + " under ulimit -n " + std::to_string(n));
      fs::remove_all("out");
      const fixture::ToolRun r = fixture::qvk_with_limit(command, n);
      done = r.status == 0;
      if (done) continue;
      stopped = true;
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, "qvk: cannot " + command[0] + ": too many open files (the descriptor limit, ulimit -n, is " +
                           std::to_string(n) + ")\n");
    }
    EXPECT_TRUE(stopped && done) << command[0];
  }
}

// The target and an entry's path below it share one path's room (PATH_MAX bytes with the end): when
// both together are too long, the longer of the two is named, the target once for the archive.
TEST_F(QvkRefusals, ATargetTooLongIsNamedRatherThanItsFirstEntry) {
  const auto x = fixture::bytes_of("x");
  // A path below the target of `size` bytes: folders of 250 bytes, then a file.
  auto path_of = [](size_t size) {
    std::string path;
    while (size - path.size() > 251) path += std::string(250, 'd') + "/";
    return path + std::string(size - path.size(), 'f');
  };
  auto archive_with = [&](const std::string& path) {
    std::vector<std::string> names;
    for (size_t start = 0; start <= path.size();) {
      const size_t slash = std::min(path.find('/', start), path.size());
      names.push_back(path.substr(start, slash - start));
      start = slash + 1;
    }
    qvk::PackNode node = fixture::file_node(names.back(), x);
    for (size_t i = names.size() - 1; i-- > 0;) node = fixture::folder_node(names[i], {node});
    return fixture::build(fixture::folder_node("", {fixture::file_node("a", x), node}), 5, false);
  };
  // A target of `size` bytes in the folder t, of folders of 250 bytes that are not there.
  auto target_of = [](size_t size) {
    std::string target = "t";
    while (size - target.size() > 251) target += "/" + std::string(250, 't');
    return target + "/" + std::string(size - target.size() - 1, 'u');
  };
  const size_t half = PATH_MAX / 2;  // target, '/', path: PATH_MAX bytes, one more than fit
  const struct {
    const char* what;
    std::string target, path, said;  // said: "" when it is extracted
  } cases[] = {
      {"a target longer than any path", target_of(4400), path_of(10),
       target_of(4400) + ": its path is too long for the file system"},
      {"a target that leaves room for no name", target_of(PATH_MAX - 2), path_of(10),
       target_of(PATH_MAX - 2) + ": its path is too long for the file system"},
      {"a target that leaves room for a name", target_of(PATH_MAX - 3), path_of(10),
       target_of(PATH_MAX - 3) + ": its path is too long for the file system with " + path_of(10) + " below it"},
      {"the longer target", target_of(half), path_of(half - 1),
       target_of(half) + ": its path is too long for the file system with " + path_of(half - 1) + " below it"},
      {"the path as long as the target", target_of(half), path_of(half),
       "refusing entry " + path_of(half) + ": its path is too long for the file system"},
      {"the longer path", target_of(5), path_of(PATH_MAX - 6),
       "refusing entry " + path_of(PATH_MAX - 6) + ": its path is too long for the file system"},
      {"one byte less", target_of(half), path_of(half - 2), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::write_file("a.qvk", archive_with(c.path));
    fs::create_directory("t");
    if (c.said.empty()) fs::create_directories(fs::path(c.target).parent_path());
    std::string error;
    EXPECT_EQ(qvk::extract_archive("a.qvk", c.target, archive_cipher::kGameKeyString, &error), c.said.empty());
    EXPECT_EQ(error, c.said);
    EXPECT_EQ(fs::is_empty("t"), !c.said.empty());  // refused before anything is made, even the target
    if (c.said.empty()) {
      EXPECT_EQ(fixture::read_file(c.target + "/" + c.path), x);
    }
    fs::remove_all("t");
  }
  const fixture::ToolRun r = fixture::run_qvk("extract a.qvk " + target_of(4400));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "qvk: " + target_of(4400) + ": its path is too long for the file system\n");
}

// Makes the folders of `path` one in another below the working folder, and a file at its end, one
// element at a time: the whole may be longer than one path may name.
void make_deep(const std::string& path) {
  const int back = ::open(".", O_RDONLY | O_DIRECTORY);
  size_t start = 0;
  for (size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1) {
    const std::string name = path.substr(start, slash - start);
    ASSERT_TRUE((::mkdir(name.c_str(), 0755) == 0 || errno == EEXIST) && ::chdir(name.c_str()) == 0) << name;
  }
  fixture::write_file(path.substr(start), std::string("x"));
  ASSERT_EQ(::fchdir(back), 0);
  ::close(back);
}

// Removes the folder at name below the working folder, however deep it goes, a level at a time.
void remove_deep(const std::string& name) {
  if (::chdir(name.c_str()) != 0) return;
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename().string());
  for (const std::string& n : names) {
    if (fs::is_directory(fs::symlink_status(n))) {
      remove_deep(n);
    } else {
      fs::remove(n);
    }
  }
  if (::chdir("..") == 0) ::rmdir(name.c_str());
}

// Every name and path extract would refuse, pack refuses before it writes anything, in its own words
// and naming the entry below the folder packed; the archive the same name would make is refused by
// extract too. What extract takes, pack packs.
TEST_F(QvkRefusals, PackRefusesWhatExtractWouldRefuse) {
  std::string longest = "d";  // a path below the folder of kLongestEntryPath bytes
  while (longest.size() + 251 < qvk::kLongestEntryPath) longest += "/" + std::string(250, 'd');
  longest += "/" + std::string(qvk::kLongestEntryPath - longest.size() - 1, 'f');
  const std::string too_long = longest + "g";
  const struct {
    std::vector<std::string> files;  // below src
    const char* args;
    std::string packing, extracting;  // what each says of the last name; "" when it is taken
  } cases[] = {
      {{"a\x1b]0;x\x07"}, "", "refusing src/a\\x1b]0;x\\x07: a name may not hold \"\\x1b\" (U+001B)",
       "refusing entry a\\x1b]0;x\\x07: its name holds \"\\x1b\" (U+001B), a control character"},
      {{"sub/n\nx"}, "", "refusing src/sub/n\\nx: a name may not hold \"\\n\" (U+000A)",
       "refusing entry sub/n\\nx: its name holds \"\\n\" (U+000A), a control character"},
      {{"d\x7f"}, "", "refusing src/d\\x7f: a name may not hold \"\\x7f\" (U+007F)",
       "refusing entry d\\x7f: its name holds \"\\x7f\" (U+007F), a control character"},
      {{"c\xc2\x9b" "2J"}, "", "refusing src/c\\xc2\\x9b2J: a name may not hold \"\\xc2\\x9b\" (U+009B)",
       "refusing entry c\\xc2\\x9b2J: its name holds \"\\xc2\\x9b\" (U+009B), a control character"},
      {{"a\xe2\x80\x8b" "b"}, "",
       "refusing src/a\\xe2\\x80\\x8bb: a name may not hold \"\\xe2\\x80\\x8b\" (U+200B)",
       "refusing entry a\\xe2\\x80\\x8bb: its name holds \"\\xe2\\x80\\x8b\" (U+200B), a character that draws nothing"},
      {{"r\xe2\x80\xaetxt.exe"}, "--format 2",
       "refusing src/r\\xe2\\x80\\xaetxt.exe: a name may not hold \"\\xe2\\x80\\xae\" (U+202E)",
       "refusing entry r\\xe2\\x80\\xaetxt.exe: its name holds \"\\xe2\\x80\\xae\" (U+202E), a character that draws "
       "nothing"},
      {{"bad\xff" "name"}, "", "refusing src/bad\\xffname: a name must be UTF-8",
       "refusing entry bad\\xffname: its name is not UTF-8"},
      {{"a\\b"}, "", "refusing src/a\\\\b: a name may not hold \"\\\\\" (U+005C)",
       "refusing entry a\\\\b: its name leaves the folder: it holds \"\\\\\" (U+005C)"},
      {{"sub/Aa", "sub/aa"}, "", "refusing src/sub/aa: a name may not differ only in case from Aa",
       "refusing entry sub/aa: its name differs only in case from sub/Aa"},
      {{"Aa", "aa"}, "--format 2", "refusing src/aa: a name may not differ only in case from Aa",
       "refusing entry aa: its name differs only in case from Aa"},
      {{too_long}, "", "refusing src/" + too_long + ": a path may be at most 4093 bytes long",
       "refusing entry " + too_long + ": its path is too long for the file system"},
      {{longest}, "", "", ""},
      {{"caf\xc3\xa9", std::string(255, 'n'), "a b", "sub/\xe3\x81\x82"}, "", "", ""},
      {{"sub/\xe3\x81\x82", "x y"}, "--format 2", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.packing);
    remove_deep("src");
    remove_deep("x");
    fs::remove("o.qvk");
    for (const std::string& file : c.files) make_deep("src/" + file);
    const fixture::ToolRun packed = fixture::run_qvk(std::string("pack src o.qvk ") + c.args);
    EXPECT_EQ(packed.status, c.packing.empty() ? 0 : 1);
    EXPECT_EQ(packed.err, c.packing.empty() ? "" : "qvk: " + c.packing + "\n");
    EXPECT_EQ(fs::exists("o.qvk"), c.packing.empty());
    // The archive the same names make, written without pack's checks, into the shortest target.
    qvk::PackNode root = fixture::folder_node("", {});
    for (const std::string& file : c.files) {
      qvk::PackNode* folder = &root;
      size_t start = 0;
      for (size_t slash; (slash = file.find('/', start)) != std::string::npos; start = slash + 1) {
        const std::string name = file.substr(start, slash - start);
        if (folder->children.empty() || folder->children.back().name != name)
          folder->children.push_back(fixture::folder_node(name, {}));
        folder = &folder->children.back();
      }
      folder->children.push_back(fixture::file_node(file.substr(start), fixture::bytes_of("x")));
    }
    // Names no archive holds (a backslash, bytes that are not UTF-8 said to be, two of one name)
    // the writer refuses too; the tool's own tests give extract such archives.
    qvk::PackOptions options;
    options.key_string = archive_cipher::kGameKeyString;
    std::vector<uint8_t> raw;
    std::string error;
    if (qvk::build_archive(root, options, &raw, &error)) {
      fixture::write_file("raw.qvk", raw);
      EXPECT_EQ(qvk::extract_archive("raw.qvk", "x", archive_cipher::kGameKeyString, &error), c.extracting.empty());
      EXPECT_EQ(error, c.extracting);
    } else {
      EXPECT_FALSE(c.extracting.empty()) << error;
    }
    if (c.packing.empty()) {  // and what pack made extracts as it was
      remove_deep("x");
      EXPECT_TRUE(qvk::extract_archive("o.qvk", "x", archive_cipher::kGameKeyString, &error)) << error;
      EXPECT_EQ(fixture::run_qvk("list o.qvk").status, 0);
    }
  }
  remove_deep("src");
  remove_deep("x");
}

// An OUT that names a folder is refused before anything is packed, the root folder too, however
// many slashes end it.
TEST_F(QvkRefusals, PackIntoTheRootFolderIsRefused) {
  fixture::write_file("src/a", std::string("a"));
  for (const char* out : {"/", "//", "///"}) {
    const fixture::ToolRun r = fixture::run_qvk(std::string("pack src ") + out);
    EXPECT_EQ(r.status, 1) << out;
    EXPECT_EQ(r.err, std::string("qvk: cannot write ") + out + ": it is a folder, not a file\n");
  }
}

}  // namespace
