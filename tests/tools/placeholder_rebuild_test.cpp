// Building the free set again over an old one: the old set stays whole until the new one is, so a
// rebuild that fails part way leaves a set the game plays, and one that ends leaves only the new set.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_cipher.h"
#include "archive/archive_internal.h"
#include "tools/archive_writer.h"
#include "tools/placeholder_data.h"
#include "tools/placeholder_folder.h"
#include "support/child_said.h"
#include "set_build_by_hand.h"
#include "support/text_files.h"

namespace {

namespace fs = std::filesystem;
using fixture::names_in;
using fixture::read_text;
using fixture::write_text;

// Every entry below dir, hidden ones too, with a hash of a file's bytes: what a rebuild may not change.
std::map<std::string, size_t> tree_of(const fs::path& dir) {
  std::map<std::string, size_t> tree;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string rel = fs::relative(e.path(), dir).string();
    tree[rel + (e.is_directory() ? "/" : "")] = e.is_regular_file() ? std::hash<std::string>()(read_text(e.path())) : 0;
  }
  return tree;
}

class PlaceholderRebuild : public by_hand::SetFolderTest {};

// A small old set, packed into archives with the game's key or loose, with the set's marker (its
// record line stands for what an earlier build put in, which a failed build must leave as it was).
void make_old_set(const fs::path& dir, bool loose) {
  write_text(dir / ".placeholder-data", "placeholder data set\nsound.qvk f 1 2 3 4.000000005\n");
  const std::map<std::string, std::string> tops = {
      {"00", "csv/text00.csv"}, {"sound", "se00.ogg"}, {"script", "BlockColl01_00.csv"}};
  for (const auto& [top, file] : tops) {
    const fs::path folder = loose ? dir / top : dir / ("src-" + top);
    write_text(folder / file, "old " + top + "\n");
    if (loose) continue;
    qvk::PackOptions options;
    options.key_string = archive_cipher::kGameKeyString;
    std::string error;
    ASSERT_TRUE(qvk::pack_folder(folder.string(), (dir / (top + ".qvk")).string(), options, &error)) << error;
    fs::remove_all(folder);
  }
}

// Files grow no larger than 16 KiB in the child that builds, and writing past that fails as on a
// full disk: the build stops at the first larger picture, some files into the set.
TEST_F(PlaceholderRebuild, ARebuildThatFailsPartWayKeepsTheOldSetWhole) {
  for (const bool loose : {false, true}) {
    SCOPED_TRACE(loose ? "a loose set" : "a packed set");
    fs::remove_all(dir_);
    make_old_set(dir_, loose);
    const auto before = tree_of(dir_);
    const std::string said = by_hand::built_under_a_file_limit(dir_, loose);
    ASSERT_EQ(said.rfind("failed: ", 0), 0u) << said;
    const std::string error = said.substr(8);
    EXPECT_NE(error.find("File too large"), std::string::npos) << error;
    EXPECT_EQ(error.find(".placeholder-build"), std::string::npos) << error;
    // Byte for byte as it was, and nothing the build made is left.
    EXPECT_EQ(tree_of(dir_), before);
    // Every old archive opens with the game's key, as the game opens it.
    for (const char* top : {"00", "sound", "script"}) {
      const fs::path archive = dir_ / (std::string(top) + ".qvk");
      std::string why;
      if (!loose) {
        EXPECT_TRUE(archive_file_readable(archive.c_str(), archive_cipher::kGameKeyString, &why)) << top << ": " << why;
      }
    }
  }
}

// Each new part goes in by a rename in place of the old one, whatever form either has; every other
// form of each top (of a language not built too), as a build recorded it, goes out into the build
// folder, to go with it.
TEST_F(PlaceholderRebuild, EachPartIsSwappedInAndTheOldFormsMovedOut) {
  const std::vector<std::string> tops = {"00", "01", "sound"};
  const struct {
    const char* what;
    std::vector<std::string> old;    // "NAME" a folder, "NAME.qvk" a file
    std::vector<std::string> built;  // what the build made
    std::vector<std::string> left;   // the set's folder afterwards
  } cases[] = {
      {"archives over archives", {"00.qvk", "sound.qvk"}, {"00.qvk", "sound.qvk"}, {".placeholder-data", "00.qvk", "sound.qvk"}},
      {"folders over folders", {"00", "sound"}, {"00", "sound"}, {".placeholder-data", "00", "sound"}},
      {"archives over folders", {"00", "sound"}, {"00.qvk", "sound.qvk"}, {".placeholder-data", "00.qvk", "sound.qvk"}},
      {"folders over archives", {"00.qvk", "sound.qvk"}, {"00", "sound"}, {".placeholder-data", "00", "sound"}},
      {"both forms and a language not built",
       {"00", "00.qvk", "01", "01.qvk", "sound"},
       {"00.qvk", "sound.qvk"},
       {".placeholder-data", "00.qvk", "sound.qvk"}},
      {"into an empty folder", {}, {"00.qvk", "sound.qvk"}, {".placeholder-data", "00.qvk", "sound.qvk"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    write_text(dir_ / ".placeholder-data", "marker");
    for (const std::string& part : c.old) {
      const bool file = part.size() > 4 && part.substr(part.size() - 4) == ".qvk";
      write_text(file ? dir_ / part : dir_ / part / "in", "old " + part);
    }
    std::string error, build_name;
    int build = -1;
    const int root = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(root, 0);
    // Each old part as a build recorded it.
    PartRecords recorded;
    for (const std::string& part : c.old) ASSERT_TRUE(describe_part(root, part, &recorded[part])) << part;
    ASSERT_TRUE(make_build_folder(root, &build_name, &build, &error)) << error;
    for (const std::string& part : c.built) {
      const bool file = part.size() > 4 && part.substr(part.size() - 4) == ".qvk";
      write_text(file ? dir_ / build_name / part : dir_ / build_name / part / "in", "new " + part);
    }
    std::vector<std::string> kept;
    EXPECT_TRUE(swap_in_parts(root, build, tops, c.built, recorded, &kept, &error)) << error;
    EXPECT_EQ(kept, std::vector<std::string>{});
    ::close(build);
    EXPECT_TRUE(remove_entry_at(root, build_name));
    ::close(root);
    EXPECT_EQ(names_in(dir_), c.left);
    for (const std::string& part : c.built) {
      const bool file = part.size() > 4 && part.substr(part.size() - 4) == ".qvk";
      EXPECT_EQ(read_text(file ? dir_ / part : dir_ / part / "in"), "new " + part) << part;
      if (!file) {
        EXPECT_EQ(names_in(dir_ / part), std::vector<std::string>{"in"}) << part;
      }
    }
  }
}

// How a build is made to fail part way in a child process: a file-size limit, so the write of the
// first larger file fails as on a full disk and the build returns false; or memory running short at
// the nth file written (the set's marker is the first), thrown from inside the write.
struct Failure {
  const char* what;
  rlim_t file_size_limit;  // 0: none
  int throw_at_write;      // 0: none
};

int g_writes = 0;
int g_throw_at = 0;

struct FailedBuild {
  int status = -1;  // 0 built, 1 failed, 4 memory ran short out of it
  std::string error;
};

FailedBuild build_failing(const fs::path& dir, bool loose, const Failure& how) {
  int said[2];
  if (::pipe(said) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(said[0]);
    ::signal(SIGXFSZ, SIG_IGN);
    if (how.file_size_limit != 0) {
      const rlimit limit{how.file_size_limit, how.file_size_limit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    g_throw_at = how.throw_at_write;
    g_file_write_hooks.at = [](FileWriteStage stage, int) {
      if (stage == FileWriteStage::kWriting && ++g_writes == g_throw_at) throw std::bad_alloc();
    };
    PlaceholderOptions options;
    options.languages = {0};
    options.short_sounds = true;
    options.loose = loose;
    std::string error;
    int status = 1;
    try {
      status = build_placeholder_data(dir.string(), options, nullptr, &error) ? 0 : 1;
    } catch (const std::bad_alloc&) {
      status = 4;
    }
    const bool sent = ::write(said[1], error.data(), error.size()) == static_cast<ssize_t>(error.size());
    ::_exit(sent ? status : 3);
  }
  ::close(said[1]);
  FailedBuild r;
  char buffer[512];
  for (ssize_t n; (n = ::read(said[0], buffer, sizeof buffer)) > 0;) r.error.append(buffer, static_cast<size_t>(n));
  ::close(said[0]);
  int status = 0;
  if (::waitpid(child, &status, 0) == child && WIFEXITED(status)) r.status = WEXITSTATUS(status);
  return r;
}

// However a build fails, returning or throwing and at whatever file: it takes its build folder with
// it, an earlier set stays byte for byte, and a first build leaves no folder it made (two levels
// of them here), nor anything in an empty folder given.
TEST_F(PlaceholderRebuild, AFailedBuildLeavesNothingItMade) {
  const Failure failures[] = {
      {"a write fails", 16384, 0},
      {"memory runs short at the set's marker", 0, 1},
      {"memory runs short at a file in the build folder", 0, 6},
  };
  enum class Into { kNewFolders, kEmptyFolder, kPackedSet, kLooseSet };
  // The tables every build measures first, measured once here for all the children.
  PlaceholderOptions options;
  options.languages = {0};
  placeholder_picture_pixels(placeholder_pictures(options).front());
  placeholder_tile_use(2, 0, 0, 0);
  for (const Failure& how : failures) {
    for (const Into into : {Into::kNewFolders, Into::kEmptyFolder, Into::kPackedSet, Into::kLooseSet}) {
      SCOPED_TRACE(std::string(how.what) + ", into " +
                   (into == Into::kNewFolders    ? "new folders"
                    : into == Into::kEmptyFolder ? "an empty folder"
                    : into == Into::kPackedSet   ? "a packed set"
                                                 : "a loose set"));
      fs::remove_all(dir_);
      fs::create_directories(dir_);
      const fs::path set = into == Into::kNewFolders ? dir_ / "made" / "set" : dir_ / "set";
      if (into == Into::kEmptyFolder) fs::create_directories(set);
      if (into == Into::kPackedSet || into == Into::kLooseSet) make_old_set(set, into == Into::kLooseSet);
      const auto before = tree_of(dir_);
      const FailedBuild r = build_failing(set, into == Into::kLooseSet, how);
      if (how.throw_at_write != 0) {
        EXPECT_EQ(r.status, 4) << r.error;
      } else {
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.error.find("File too large"), std::string::npos) << r.error;
      }
      EXPECT_EQ(tree_of(dir_), before);
    }
  }
}

// A first build that ends early removes the folders it made through the folders themselves, as it
// holds them, never by their paths: one renamed meanwhile is still removed, wherever in the folder
// above it went, and a link put in its place and the user's folder behind it are left alone; a made
// folder holding anything of another's stays.
TEST_F(PlaceholderRebuild, AFirstBuildRemovesOnlyTheFoldersItMade) {
  const struct {
    const char* what;
    std::function<void(const fs::path& p)> meanwhile;
    std::vector<std::string> left;  // in p afterwards
  } cases[] = {
      {"left where made", [](const fs::path&) {}, {}},
      {"q moved aside, a link to the user's folder in its place",
       [this](const fs::path& p) {
         fs::rename(p / "q", p / "q.moved");
         fs::create_directories(dir_ / "user" / "r");
         fs::create_directory_symlink(dir_ / "user", p / "q");
       },
       {"q"}},
      {"q moved aside, another's empty folder made in its place",
       [](const fs::path& p) {
         fs::rename(p / "q", p / "q.moved");
         fs::create_directories(p / "q");
       },
       {"q"}},
      {"a file of another's in q", [](const fs::path& p) { write_text(p / "q" / "theirs", "theirs"); },
       {"q", "q/theirs"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    const fs::path p = dir_ / "p";
    fs::create_directories(p);
    {
      SetBuild build;
      std::string notice, error;
      ASSERT_TRUE(build.open((p / "q" / "r").string(), &notice, &error)) << error;
      ASSERT_TRUE(build.first());
      write_text(p / "q" / "r" / ".placeholder-data", "marker");
      ASSERT_TRUE(build.make_build_folder(&error)) << error;
      c.meanwhile(p);
    }
    std::vector<std::string> left;
    for (const auto& e : fs::recursive_directory_iterator(p, fs::directory_options::none))
      left.push_back(e.path().lexically_relative(p).string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, c.left);
    if (fs::exists(dir_ / "user")) {
      EXPECT_EQ(names_in(dir_ / "user"), std::vector<std::string>{"r"});
    }
  }
}

// A swap that fails part way: the parts that went in stay in an earlier set, every part whole, and
// a first build takes them out again with its marker and its folder.
TEST_F(PlaceholderRebuild, ASwapThatFailsPartWayLeavesWholeParts) {
  for (const bool first : {true, false}) {
    SCOPED_TRACE(first ? "a first build" : "over a set");
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const fs::path set = dir_ / "set";
    if (!first) {
      // An earlier set as a build recorded it, so its parts may be replaced.
      write_text(set / "00.qvk", "old 00");
      write_text(set / "sound.qvk", "old sound");
      const int root = ::open(set.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ASSERT_GE(root, 0);
      PartRecords recorded;
      for (const char* part : {"00.qvk", "sound.qvk"}) ASSERT_TRUE(describe_part(root, part, &recorded[part]));
      ::close(root);
      write_text(set / ".placeholder-data", marker_text(recorded));
    }
    std::string error;
    {
      SetBuild build;
      std::string notice;
      ASSERT_TRUE(build.open(set.string(), &notice, &error)) << error;
      ASSERT_TRUE(build.mark(&error)) << error;
      ASSERT_TRUE(build.make_build_folder(&error)) << error;
      write_text(set / build.build_name() / "00.qvk", "new 00");
      // sound.qvk never built: its move in fails after 00.qvk went in.
      std::vector<std::string> kept;
      EXPECT_FALSE(build.swap_in({"00", "sound"}, {"00.qvk", "sound.qvk"}, &kept, &error));
      EXPECT_NE(error.find("cannot move sound.qvk in"), std::string::npos) << error;
    }
    if (first) {
      EXPECT_FALSE(fs::exists(set));
    } else {
      EXPECT_EQ(names_in(set), (std::vector<std::string>{".placeholder-data", "00.qvk", "sound.qvk"}));
      EXPECT_EQ(read_text(set / "00.qvk"), "new 00");
      EXPECT_EQ(read_text(set / "sound.qvk"), "old sound");
    }
  }
}

// A build takes out of the set only what a build put there and nobody changed since: an old form
// of a part holding anything else (a folder a user extracted an archive into and edited, a part of
// a set an earlier version built) stays where it is, and the build names it.

bool is_archive(const std::string& part) { return part.size() > 4 && part.substr(part.size() - 4) == ".qvk"; }

// One old form of a part, recorded as a build left it, then changed (or not) before a swap that puts
// the other form in: only the unchanged one goes.
TEST_F(PlaceholderRebuild, AnOldFormGoesOnlyAsABuildLeftIt) {
  const struct {
    const char* what;
    const char* old;  // the old form; the other form of the same top is built
    std::function<void(const fs::path& old)> change;
    bool recorded;
    bool kept;
  } cases[] = {
      {"an untouched folder", "sound", [](const fs::path&) {}, true, false},
      {"an untouched archive", "sound.qvk", [](const fs::path&) {}, true, false},
      {"a folder not recorded", "sound", [](const fs::path&) {}, false, true},
      {"an archive not recorded", "sound.qvk", [](const fs::path&) {}, false, true},
      {"a file written to", "sound", [](const fs::path& old) { write_text(old / "cv" / "a.ogg", "edited by hand"); },
       true, true},
      {"a file added", "sound", [](const fs::path& old) { write_text(old / "mine.ogg", "mine"); }, true, true},
      {"a folder added", "sound", [](const fs::path& old) { fs::create_directory(old / "mine"); }, true, true},
      {"a file removed", "sound", [](const fs::path& old) { fs::remove(old / "b.ogg"); }, true, true},
      // The same bytes and mode in a new file, or the same file at another time: nothing of anyone's.
      {"a file replaced by a copy", "sound",
       [](const fs::path& old) {
         fs::copy_file(old / "b.ogg", old / "copy");
         fs::rename(old / "copy", old / "b.ogg");
       },
       true, false},
      {"an archive whose time changed", "sound.qvk",
       [](const fs::path& old) { fs::last_write_time(old, fs::last_write_time(old) - std::chrono::seconds(5)); },
       true, false},
      {"a file's bytes changed, its size kept", "sound", [](const fs::path& old) { write_text(old / "b.ogg", "B"); },
       true, true},
      {"an archive's mode changed", "sound.qvk",
       [](const fs::path& old) { fs::permissions(old, fs::perms::group_write, fs::perm_options::add); }, true, true},
      {"a folder swapped for a link to it", "sound",
       [](const fs::path& old) {
         fs::rename(old, old.parent_path() / "elsewhere");
         fs::create_directory_symlink("elsewhere", old);
       },
       true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    const fs::path old = dir_ / c.old;
    if (is_archive(c.old)) {
      write_text(old, "old archive");
    } else {
      write_text(old / "b.ogg", "b");
      write_text(old / "cv" / "a.ogg", "a");
    }
    const int root = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(root, 0);
    PartRecords recorded;
    if (c.recorded) {
      ASSERT_TRUE(describe_part(root, c.old, &recorded[c.old]));
    }
    c.change(old);
    std::string error, build_name;
    int build = -1;
    ASSERT_TRUE(make_build_folder(root, &build_name, &build, &error)) << error;
    const std::string built = is_archive(c.old) ? "sound" : "sound.qvk";
    write_text(is_archive(built) ? dir_ / build_name / built : dir_ / build_name / built / "new", "new");
    std::vector<std::string> kept;
    EXPECT_TRUE(swap_in_parts(root, build, {"00", "sound"}, {built}, recorded, &kept, &error)) << error;
    ::close(build);
    EXPECT_TRUE(remove_entry_at(root, build_name));
    ::close(root);
    EXPECT_EQ(kept, c.kept ? std::vector<std::string>{c.old} : std::vector<std::string>{});
    EXPECT_EQ(fs::exists(fs::symlink_status(old)), c.kept);
    EXPECT_EQ(read_text(is_archive(built) ? dir_ / built : dir_ / built / "new"), "new");
  }
}

// Through whole builds of a set (parts written by hand): the set's marker holds what each build put
// in, and the next build trusts that record alone.
TEST_F(PlaceholderRebuild, TheMarkerRecordsWhatEachBuildPutIn) {
  const fs::path set = dir_ / "set";
  const fs::path marker = set / kPlaceholderMarker;
  struct Built {
    std::vector<std::string> kept;
    std::string said;  // the line naming them, "" when none was kept
  };
  // One build, putting in parts (a folder "NAME" or an archive "NAME.qvk") of the tops "00" and
  // "sound"; meanwhile does whatever else happens beside it.
  const auto build = [&](const std::vector<std::string>& parts, const std::function<void()>& meanwhile) {
    SetBuild b;
    std::string notice, error;
    EXPECT_TRUE(b.open(set.string(), &notice, &error)) << error;
    EXPECT_TRUE(b.mark(&error)) << error;
    EXPECT_TRUE(b.make_build_folder(&error)) << error;
    for (const std::string& part : parts)
      write_text(is_archive(part) ? set / b.build_name() / part : set / b.build_name() / part / "in", "new " + part);
    meanwhile();
    Built r;
    EXPECT_TRUE(b.swap_in({"00", "sound"}, parts, &r.kept, &error)) << error;
    if (!r.kept.empty()) r.said = b.kept_line(r.kept, parts);
    return r;
  };
  const auto nothing = [] {};
  // The marker's text as the test found it, with more lines before its last, which counts them.
  const auto marker_with = [&](const std::string& more) {
    std::string text = read_text(marker);
    text.erase(text.rfind('\n', text.size() - 2) + 1);
    const size_t lines = std::count(text.begin(), text.end(), '\n') + std::count(more.begin(), more.end(), '\n') + 1;
    write_text(marker, text + more + "lines " + std::to_string(lines) + "\n");
  };
  // The marker grown to size bytes by a line of a part no build makes.
  const auto marker_sized = [&](size_t size) {
    const std::string before = read_text(marker);
    marker_with("zz x\n");
    const size_t grown = fs::file_size(marker);
    write_text(marker, before);
    marker_with("zz " + std::string(1 + size - grown, 'x') + "\n");
  };
  const struct {
    const char* what;
    std::function<void()> before;  // done to the loose set before the packed build
    std::vector<std::string> kept;
    std::string marker_fault;  // what the line says is wrong with the marker, "" when nothing
  } cases[] = {
      {"left as built", nothing, {}, ""},
      {"a file edited", [&] { write_text(set / "sound" / "in", "edited"); }, {"sound"}, ""},
      // What no time on the file shows: the same size, the write time set back to the nanosecond.
      {"a file edited in place, its write time set back",
       [&] {
         const fs::path in = set / "sound" / "in";
         struct stat st;
         ASSERT_EQ(::stat(in.c_str(), &st), 0);
         const int fd = ::open(in.c_str(), O_WRONLY | O_CLOEXEC);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(::pwrite(fd, "NEW", 3, 0), 3);
         ::close(fd);
         const timespec times[2] = {st.st_atim, st.st_mtim};
         ASSERT_EQ(::utimensat(AT_FDCWD, in.c_str(), times, 0), 0);
         ASSERT_EQ(fs::file_size(in), 9u);
       },
       {"sound"}, ""},
      // A line of the right form, for a part as it stands, but without its digest.
      {"a line without its digest",
       [&] {
         std::string text = read_text(marker);
         const size_t line = text.find("\nsound/in f ") + 1;
         const size_t end = text.find('\n', line);
         text.erase(text.rfind(' ', end), end - text.rfind(' ', end));
         write_text(marker, text);
       },
       {"sound"}, ""},
      {"the marker cut short",
       [&] {
         const std::string text = read_text(marker);
         write_text(marker, text.substr(0, text.size() - 1));
       },
       {"00", "sound"}, "is cut short"},
      {"the marker cut short in its first line", [&] { write_text(marker, "placeholder da"); }, {"00", "sound"},
       "is cut short"},
      {"the marker empty", [&] { write_text(marker, ""); }, {"00", "sound"}, "is empty"},
      {"the marker's first line another", [&] { write_text(marker, "placeholder data sets\n"); }, {"00", "sound"},
       "is damaged"},
      {"a line of the marker naming no part", [&] { marker_with(" f 1 2 3\n"); }, {"00", "sound"}, "is damaged"},
      {"the marker a link to a copy of it",
       [&] {
         fs::rename(marker, set / "copy");
         fs::create_symlink("copy", marker);
       },
       {"00", "sound"}, "is a link"},
      {"the marker as large as a build's may be", [&] { marker_sized(16 << 20); }, {}, ""},
      {"the marker a byte larger", [&] { marker_sized((16 << 20) + 1); }, {"00", "sound"}, "is too large (over 16 MiB)"},
      // The first line whole, but not its newline: cut short, whatever the earliest form was.
      {"the marker cut short just before its first newline", [&] { write_text(marker, "placeholder data set"); },
       {"00", "sound"}, "is cut short"},
      {"the marker cut short inside its second line",
       [&] { write_text(marker, "placeholder data set\nrecord 3: each"); }, {"00", "sound"}, "is cut short"},
      // What the earliest builds wrote: the first line alone, whole.
      {"a marker of its first line alone", [&] { write_text(marker, "placeholder data set\n"); }, {"00", "sound"},
       "was written by another version"},
      // What a set an earlier version built has: lines without the form's line, or of another form.
      {"a marker of the form before the form's line",
       [&] { write_text(marker, "placeholder data set\nsound/in f 1 2 3 4.000000005\n"); }, {"00", "sound"},
       "was written by another version"},
      {"a marker of the form before digests",
       [&] {
         write_text(marker, "placeholder data set\nrecord 2: each entry's path, f or d, device, inode; a file's size, "
                            "write time, change time\nsound d 1 2\nsound/in f 1 3 9 4.000000005 4.000000005\n");
       },
       {"00", "sound"}, "was written by another version"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    EXPECT_EQ(build({"00", "sound"}, nothing).kept, std::vector<std::string>{});
    c.before();
    const std::string sound = read_text(set / "sound" / "in");
    const Built packed = build({"00.qvk", "sound.qvk"}, nothing);
    EXPECT_EQ(packed.kept, c.kept);
    std::string said, folders, archives;
    for (const std::string& top : c.kept) {
      said += (said.empty() ? "" : ", ") + (set / top).string() + " (the game reads " + (set / top).string() + ".qvk)";
      folders += (folders.empty() ? "" : ", ") + (set / top).string();
      archives += (archives.empty() ? "" : ", ") + (set / top).string() + ".qvk";
    }
    if (!said.empty())
      said = (c.marker_fault.empty() ? "kept what no build wrote: "
                                     : "the set's marker " + marker.string() + " " + c.marker_fault +
                                           ", so it cannot tell what a build wrote: kept ") +
             said + "; to have the game read " + folders + ", build with --loose or move " + archives + " away";
    EXPECT_EQ(packed.said, said);
    for (const std::string top : {"00", "sound"}) {
      const bool kept = std::find(c.kept.begin(), c.kept.end(), top) != c.kept.end();
      EXPECT_EQ(fs::exists(set / top), kept) << top;
    }
    if (!c.kept.empty()) {
      EXPECT_EQ(read_text(set / "sound" / "in"), sound);
    }
    // The packed parts are on record now, and go when the set is built loose again; a kept folder
    // is no build's still, and stays in place of the loose build's, unless it stands byte for byte
    // as the loose build writes it (kept only for a record that could not tell): then it goes.
    const Built loose = build({"00", "sound"}, nothing);
    const std::vector<std::string> still = sound != "new sound" ? c.kept : std::vector<std::string>{};
    EXPECT_EQ(loose.kept, still);
    EXPECT_EQ(loose.said.find("(the game reads it in place of this build's)") != std::string::npos, !still.empty())
        << loose.said;
    EXPECT_FALSE(fs::exists(set / "sound.qvk"));
    EXPECT_FALSE(fs::exists(set / "00.qvk"));
    if (!c.kept.empty()) {
      EXPECT_EQ(read_text(set / "sound" / "in"), sound);
    }
  }

  // A folder another process makes in a first build's set while it builds is not the build's.
  fs::remove_all(dir_);
  EXPECT_EQ(build({"00.qvk", "sound.qvk"}, [&] { write_text(set / "sound" / "theirs", "theirs"); }).kept,
            std::vector<std::string>{"sound"});
  EXPECT_EQ(read_text(set / "sound" / "theirs"), "theirs");
  EXPECT_EQ(build({"00.qvk", "sound.qvk"}, nothing).kept, std::vector<std::string>{"sound"});
  EXPECT_EQ(read_text(set / "sound" / "theirs"), "theirs");
}

// The line names each part kept, and what the game reads where a kept one stands beside a part of
// the same top that was built (the archive, whichever of the two it is) or in place of one; how to
// have the build's own then; the parts blamed on a record the last build could not write; and an old
// part kept under another name.
TEST(PlaceholderRebuildLine, NamesEachPartKeptAndWhatTheGameReads) {
  EXPECT_EQ(kept_parts_line("set", {"sound"}, {"00.qvk", "sound.qvk"}),
            "kept what no build wrote: set/sound (the game reads set/sound.qvk); to have the game read set/sound, "
            "build with --loose or move set/sound.qvk away");
  EXPECT_EQ(kept_parts_line("set", {"sound.qvk", "01"}, {"00", "sound"}),
            "kept what no build wrote: set/sound.qvk (which the game reads in place of set/sound), set/01; to have "
            "the game read this build's set/sound, move set/sound.qvk away");
  EXPECT_EQ(kept_parts_line("set", {"sound"}, {"00", "sound"}),
            "kept what no build wrote: set/sound (the game reads it in place of this build's); to have this "
            "build's, move or remove the kept one and build again");
  EXPECT_EQ(kept_parts_line("set", {"00", "sound", "01"}, {"00", "sound"}, "is cut short"),
            "the set's marker set/.placeholder-data is cut short, so it cannot tell what a build wrote: kept set/00 "
            "(the game reads it in place of this build's), set/sound (the game reads it in place of this build's), "
            "set/01; to have this build's, move or remove the kept ones and build again");
  EXPECT_EQ(kept_parts_line("set", {"00", "sound.qvk"}, {"00.qvk", "sound.qvk"}, "", {"sound.qvk"}),
            "kept what no build wrote: set/00 (the game reads set/00.qvk); kept what the build that wrote it could "
            "not record: set/sound.qvk (the game reads it in place of this build's); to have this build's, move or "
            "remove the kept one and build again; to have the game read set/00, build with --loose or move "
            "set/00.qvk away");
  EXPECT_EQ(kept_parts_line("set", {"sound"}, {"sound.qvk"}, "", {}, {{"sound", "sound.kept"}}),
            "kept what no build wrote: set/sound (the game reads set/sound.qvk); what stood as set/sound while this "
            "build looked at it is kept as set/sound.kept, which the game does not read (something else took its "
            "place meanwhile); to have the game read set/sound, build with --loose or move set/sound.qvk away");
  EXPECT_EQ(kept_parts_line("set", {"sound"}, {"sound.qvk"}, "", {}, {{"sound", ".placeholder-build-7-0/old.sound"}}),
            "kept what no build wrote: set/sound (the game reads set/sound.qvk); what stood as set/sound while this "
            "build looked at it is kept as set/.placeholder-build-7-0/old.sound in a build folder no build removes, "
            "which the game does not read (something else took its place meanwhile); to have the game read "
            "set/sound, build with --loose or move set/sound.qvk away");
  EXPECT_EQ(kept_parts_line("set", {}, {"sound"}, "", {}, {{"sound", "sound.kept", SetAside::Why::kWrittenMeanwhile}}),
            "what was written into set/sound while this build swapped it is kept as set/sound.kept, which the game "
            "does not read");
  EXPECT_EQ(kept_parts_line("set", {}, {"sound"}, "", {}, {{"sound", "sound", SetAside::Why::kPutBack}}),
            "an old part this build had out of its place is back as set/sound (the game reads it in place of this "
            "build's); to have this build's, move or remove the kept one and build again");
  EXPECT_EQ(kept_parts_line("set", {"00", "sound"}, {"00", "sound"}, "", {}, {}, {{"sound", "was cut short"}}),
            "kept what no build wrote: set/00 (the game reads it in place of this build's); the set's marker "
            "set/.placeholder-data was cut short when an earlier build read it, so it could not tell what a build "
            "wrote: kept set/sound (the game reads it in place of this build's); to have this build's, move or "
            "remove the kept ones and build again");
}

// A kept part the game cannot read, whatever it is, is said as what it is (a link as what it leads
// to), and is missing to the game; only a kept folder the game can read comes with how to have it
// read beside the archive built.
TEST(PlaceholderRebuildLine, SaysAKeptPartTheGameCannotReadAsWhatItIs) {
  const auto fifo = [](const char* name) { ASSERT_EQ(::mkfifo((fs::path("set") / name).c_str(), 0644), 0); };
  const auto folder = [](const char* name) { fs::create_directories(fs::path("set") / name); };
  const struct {
    const char* what;
    std::function<void()> make;
    std::vector<std::string> kept, built;
    std::string line;
  } cases[] = {
      {"a named pipe in place of a folder built", [&] { fifo("sound"); }, {"sound"}, {"00", "sound"},
       "kept what no build wrote: set/sound (a named pipe, which the game cannot read: to the game it is missing); "
       "to have this build's, move or remove the kept one and build again"},
      {"a dangling link in place of a folder built", [] { fs::create_symlink("nowhere", "set/00"); }, {"00"}, {"00"},
       "kept what no build wrote: set/00 (a dangling link, which the game cannot read: to the game it is missing); "
       "to have this build's, move or remove the kept one and build again"},
      {"a link to a folder, in place of a folder built",
       [&] {
         folder("elsewhere");
         fs::create_directory_symlink("elsewhere", "set/sound");
       },
       {"sound"}, {"sound"},
       "kept what no build wrote: set/sound (the game reads it in place of this build's); to have this build's, "
       "move or remove the kept one and build again"},
      {"a folder by an archive's name beside a folder built", [&] { folder("sound.qvk"); }, {"sound.qvk"}, {"sound"},
       "kept what no build wrote: set/sound.qvk (a folder, which the game cannot read: it reads set/sound)"},
      {"a file by a folder's name, no part of it built", [] { fixture::write_text("set/01", "mine"); }, {"01"}, {"00"},
       "kept what no build wrote: set/01 (a file)"},
      {"folders beside archives built, one of them a named pipe",
       [&] {
         folder("00");
         folder("script");
         fifo("sound");
       },
       {"00", "script", "sound"}, {"00.qvk", "script.qvk", "sound.qvk"},
       "kept what no build wrote: set/00 (the game reads set/00.qvk), set/script (the game reads set/script.qvk), "
       "set/sound (a named pipe; the game reads set/sound.qvk); to have the game read set/00, set/script, build "
       "with --loose or move set/00.qvk, set/script.qvk away"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all("set");
    fs::create_directory("set");
    c.make();
    EXPECT_EQ(kept_parts_line("set", c.kept, c.built), c.line);
  }
}

}  // namespace
