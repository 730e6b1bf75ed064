// The remover takes a part file by file, each moved aside out of every writer's reach by its name,
// checked there and unlinked only as recorded: whatever another program does to a file at either
// moment (written, renamed over, its mode, owner or attributes changed, held open for writing) the
// user's inode stays in its place as the user left it. A file no record names is never read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "set_build_by_hand.h"
#include "support/text_files.h"
#include "tools/part_records.h"

namespace {

namespace fs = std::filesystem;
using fixture::read_text;
using fixture::write_text;

constexpr const char kBuilt[] = "the bytes a build wrote";

// A part p holding one file as a build wrote it, with its records, and an empty build folder b; both
// folders held open until it goes.
struct FreshPart {
  FreshPart() {
    fs::remove_all("p");
    fs::remove_all("b");
    fs::remove("mine");
    fs::create_directory("b");
    write_text("p/img/in", kBuilt);
    here = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    build = ::open("b", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    described = here >= 0 && build >= 0 && describe_part(here, "p", &records["p"]);
  }
  ~FreshPart() {
    if (here >= 0) ::close(here);
    if (build >= 0) ::close(build);
  }
  FreshPart(const FreshPart&) = delete;
  FreshPart& operator=(const FreshPart&) = delete;
  int here = -1, build = -1;
  PartRecords records;
  bool described = false;
};

// What another program does to the file at a moment of its removal, through the folder it stands in.
enum class Act { kNothing, kWrite, kRenameOver, kChmod, kChown, kNote, kHoldOpen };
Act g_act = Act::kNothing;
RemoverStep g_at = RemoverStep::kLookedAt;
int g_writer = -1;          // the descriptor held open for writing, -1 when none could be had
bool g_wrote = false;       // the write went in
bool g_refused_note = false;  // the file system takes no user attributes

void act(RemoverStep step, int dir, const std::string& name) {
  if (step != g_at) return;
  switch (g_act) {
    case Act::kNothing:
      break;
    case Act::kWrite:
    case Act::kHoldOpen: {
      // Under the remover's lease a new open for writing would wait: a program that cannot wait
      // is refused, and the remover sees that it asked.
      const int fd = ::openat(dir, name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0 && g_act == Act::kWrite) {
        g_wrote = ::pwrite(fd, "NEW", 3, 0) == 3;
        ::close(fd);
      } else {
        g_writer = fd;
      }
      break;
    }
    case Act::kRenameOver: {
      const int fd = ::openat(dir, "theirs.tmp", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::write(fd, "theirs", 6), 6);
      ::close(fd);
      ASSERT_EQ(::renameat(dir, "theirs.tmp", dir, name.c_str()), 0);
      break;
    }
    case Act::kChmod:
      ASSERT_EQ(::fchmodat(dir, name.c_str(), 0600, 0), 0);
      break;
    case Act::kChown:
      ASSERT_EQ(::fchownat(dir, name.c_str(), 65534, 65534, AT_SYMLINK_NOFOLLOW), 0);
      break;
    case Act::kNote: {
      const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_CLOEXEC);
      ASSERT_GE(fd, 0);
      g_refused_note = ::fsetxattr(fd, "user.note", "mine", 4, 0) != 0 && errno == ENOTSUP;
      ::close(fd);
      break;
    }
  }
}

TEST(PartRemover, WhatAnotherProgramDoesToAFileAtEitherMomentStays) {
  const struct {
    const char* what;
    Act act;
  } acts[] = {
      {"nothing", Act::kNothing},          {"a write in place", Act::kWrite}, {"a rename over its name", Act::kRenameOver},
      {"a chmod", Act::kChmod},            {"a chown", Act::kChown},          {"an attribute set", Act::kNote},
      {"held open for writing", Act::kHoldOpen},
  };
  g_remover_hooks.at = act;
  for (const RemoverStep at : {RemoverStep::kLookedAt, RemoverStep::kChecked})
    for (const auto& a : acts) {
      SCOPED_TRACE(std::string(a.what) + (at == RemoverStep::kLookedAt ? " before the move aside" : " before the unlink"));
      if (a.act == Act::kChown && ::geteuid() != 0) continue;
      std::optional<FreshPart> part(std::in_place);
      ASSERT_TRUE(part->described);
      struct stat was;
      ASSERT_EQ(::stat("p/img/in", &was), 0);
      g_at = at;
      g_act = a.act;
      g_writer = -1;
      g_wrote = g_refused_note = false;
      RemoverMet met;
      const Removal removal = remove_as_recorded(part->here, "p", "p", part->records, RemoveBy{part->build, "", &met});
      const std::vector<std::string>& held = met.held_open;
      part.reset();
      if (g_refused_note) continue;  // this file system takes no user attributes
      // Nothing is ever left aside in the build folder.
      EXPECT_TRUE(fs::is_empty("b"));
      if (a.act == Act::kNothing) {
        EXPECT_EQ(removal, Removal::kGone);
        EXPECT_FALSE(fs::exists("p"));
        continue;
      }
      EXPECT_EQ(removal, Removal::kKept);
      struct stat now;
      ASSERT_EQ(::stat("p/img/in", &now), 0);
      if (a.act == Act::kRenameOver) {
        EXPECT_EQ(read_text("p/img/in"), "theirs");
        continue;
      }
      // The very inode the build wrote, as the user left it.
      EXPECT_EQ(now.st_ino, was.st_ino);
      EXPECT_EQ(read_text("p/img/in"), g_wrote ? "NEW bytes a build wrote" : kBuilt);
      EXPECT_EQ(now.st_mode & 07777, a.act == Act::kChmod ? 0600u : was.st_mode & 07777);
      EXPECT_EQ(now.st_uid, a.act == Act::kChown ? 65534u : was.st_uid);
      char note[8] = {};
      EXPECT_EQ(::getxattr("p/img/in", "user.note", note, sizeof note), a.act == Act::kNote ? 4 : -1);
      // A program that held it open, or asked to while it was checked, is named; what it writes
      // through what it holds lands in the file in its place.
      const bool asked = a.act == Act::kHoldOpen || a.act == Act::kWrite;
      EXPECT_EQ(held, asked && !g_wrote ? std::vector<std::string>{"p/img/in"} : std::vector<std::string>{});
      if (g_writer >= 0) {
        EXPECT_EQ(::pwrite(g_writer, "LATER", 5, 0), 5);
        ::close(g_writer);
        EXPECT_EQ(read_text("p/img/in"), "LATERytes a build wrote");
      }
    }
  g_remover_hooks = {};
}

std::vector<std::string> g_taken;  // the files the remover went on to take, past their look

// A look tells a file's mode and size: where no record names its path with both, it is the user's,
// and neither the remover nor the check of a part reads a byte of it. Where one does, it is read.
TEST(PartRemover, AFileNoRecordNamesIsNeverRead) {
  const std::string large(1 << 20, 'x');
  const struct {
    const char* what;
    const char* path;  // written in p after it was recorded
    std::string text;
    bool read;  // by the check of the part: a record names it with that mode and size
  } cases[] = {
      {"a large file no record names", "p/img/big", large, false},
      {"a file named but of another size", "p/img/in", large, false},
      {"a file named with its size, its bytes changed", "p/img/in", std::string(sizeof kBuilt - 1, 'y'), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreshPart part;
    ASSERT_TRUE(part.described);
    write_text(c.path, c.text);
    g_record_bytes_read = 0;
    EXPECT_FALSE(stands_as_recorded(part.here, "p", "p", part.records));
    EXPECT_EQ(g_record_bytes_read.load(), c.read ? c.text.size() : 0u);
    g_record_bytes_read = 0;
    g_taken.clear();
    g_remover_hooks.at = [](RemoverStep step, int, const std::string& name) {
      if (step == RemoverStep::kLookedAt) g_taken.push_back(name);
    };
    EXPECT_EQ(remove_as_recorded(part.here, "p", "p", part.records, RemoveBy{part.build, ""}), Removal::kKept);
    g_remover_hooks = {};
    // Nor is it moved aside to be read.
    const bool beside = std::string(c.path) == "p/img/big";
    EXPECT_EQ(g_taken, beside || c.read ? std::vector<std::string>{"in"} : std::vector<std::string>{});
    EXPECT_EQ(read_text(c.path), c.text);
    // The recorded file beside the large one went, read whole; the large one was not read.
    EXPECT_EQ(fs::exists("p/img/in"), !beside);
    EXPECT_EQ(g_record_bytes_read.load(), beside ? sizeof kBuilt - 1 : c.read ? c.text.size() : 0u);
  }
}

// A record of the form before owners and attributes cannot tell another owner's file from the
// build's, so it keeps one; one of this form holds them: a file whose owner or attributes alone
// changed is the user's. So is one the user linked elsewhere: the check of the part and the remover
// alike take only a file no other name leads to, and the check says which file it was.
TEST(PartRemover, AnOwnerAttributesOrALinkAloneKeepAFile) {
  const struct {
    const char* what;
    bool old_form;
    void (*change)();
    bool kept;
  } cases[] = {
      {"as recorded", false, [] {}, false},
      {"its owner changed", false, [] { ASSERT_EQ(::chown("p/img/in", 65534, 65534), 0); }, true},
      {"its folder's owner changed", false, [] { ASSERT_EQ(::chown("p/img", 65534, 65534), 0); }, true},
      {"an attribute set", false, [] { ::setxattr("p/img/in", "user.note", "mine", 4, 0); }, true},
      {"its owner changed, recorded without owners", true, [] { ASSERT_EQ(::chown("p/img/in", 65534, 65534), 0); },
       true},
      {"linked elsewhere", false, [] { ASSERT_EQ(::link("p/img/in", "mine"), 0); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreshPart part;
    ASSERT_TRUE(part.described);
    if (c.old_form)
      for (std::string& line : part.records["p"]) line = line.substr(0, line.rfind(' ', line.rfind(' ') - 1));
    c.change();
    char note[8];
    if (::getxattr("p/img/in", "user.note", note, sizeof note) < 0 && std::string(c.what) == "an attribute set")
      GTEST_SKIP() << "this file system takes no user attributes";
    std::string linked;
    EXPECT_EQ(stands_as_recorded(part.here, "p", "p", part.records, &linked), !c.kept);
    EXPECT_EQ(linked, std::string(c.what) == "linked elsewhere" ? "p/img/in" : "");
    EXPECT_EQ(remove_as_recorded(part.here, "p", "p", part.records, RemoveBy{part.build, ""}),
              c.kept ? Removal::kKept : Removal::kGone);
    EXPECT_EQ(fs::exists("p/img/in"), c.kept);
  }
}

// A file aside that no longer stands as recorded goes back, and where a new file took its place
// meanwhile, it goes beside it: the user's inode at NAME.kept, the new file in place.
TEST(PartRemover, AFileThatCannotGoBackToItsTakenPlaceGoesBeside) {
  FreshPart part;
  ASSERT_TRUE(part.described);
  struct stat was;
  ASSERT_EQ(::stat("p/img/in", &was), 0);
  g_remover_hooks.at = [](RemoverStep step, int dir, const std::string& name) {
    if (step != RemoverStep::kChecked) return;
    ASSERT_EQ(::fchmodat(dir, name.c_str(), 0600, 0), 0);
    write_text("p/img/in", "theirs");
  };
  RemoverMet met;
  EXPECT_EQ(remove_as_recorded(part.here, "p", "p", part.records, RemoveBy{part.build, "", &met}), Removal::kKept);
  g_remover_hooks = {};
  EXPECT_EQ(read_text("p/img/in"), "theirs");
  struct stat kept;
  ASSERT_EQ(::stat("p/img/in.kept", &kept), 0);
  EXPECT_EQ(kept.st_ino, was.st_ino);
  EXPECT_EQ(read_text("p/img/in.kept"), kBuilt);
  EXPECT_TRUE(met.stranded.empty());
  EXPECT_TRUE(fs::is_empty("b"));
}

// What is done to a file in the instant between the remover's last check and its unlink cannot be
// undone, and is told: what changed, whether a program asked to write to it, and whether a link made
// meanwhile still holds it.
TEST(PartRemover, WhatChangesTheInstantAFileGoesIsTold) {
  const struct {
    const char* what;
    void (*act)(int dir, const char* name);
    std::string changed;  // "" for nothing but a link or an open
    bool linked, opened;
  } cases[] = {
      {"a chmod", [](int dir, const char* name) { ASSERT_EQ(::fchmodat(dir, name, 0600, 0), 0); }, "mode", false, false},
      {"a chown", [](int dir, const char* name) { ASSERT_EQ(::fchownat(dir, name, 65534, 65534, 0), 0); }, "owner",
       false, false},
      {"a link", [](int dir, const char* name) { ASSERT_EQ(::linkat(dir, name, AT_FDCWD, "mine", 0), 0); }, "", true,
       false},
      {"a chmod and a link",
       [](int dir, const char* name) {
         ASSERT_EQ(::fchmodat(dir, name, 0600, 0), 0);
         ASSERT_EQ(::linkat(dir, name, AT_FDCWD, "mine", 0), 0);
       },
       "mode", true, false},
      {"an open for writing",
       [](int dir, const char* name) { EXPECT_LT(::openat(dir, name, O_WRONLY | O_NONBLOCK | O_CLOEXEC), 0); }, "",
       false, true},
      {"an open for writing and a link",
       [](int dir, const char* name) {
         EXPECT_LT(::openat(dir, name, O_WRONLY | O_NONBLOCK | O_CLOEXEC), 0);
         ASSERT_EQ(::linkat(dir, name, AT_FDCWD, "mine", 0), 0);
       },
       "", true, true},
  };
  static void (*g_instant)(int, const char*) = nullptr;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreshPart part;
    ASSERT_TRUE(part.described);
    g_instant = c.act;
    g_remover_hooks.at = [](RemoverStep step, int dir, const std::string& name) {
      if (step == RemoverStep::kLastChecked) g_instant(dir, name.c_str());
    };
    RemoverMet met;
    EXPECT_EQ(remove_as_recorded(part.here, "p", "p", part.records, RemoveBy{part.build, "", &met}), Removal::kGone);
    g_remover_hooks = {};
    ASSERT_EQ(met.changed_as_removed.size(), 1u);
    const RemoverMet::Changed& changed = met.changed_as_removed[0];
    EXPECT_EQ(changed.path, "p/img/in");
    EXPECT_EQ(changed.what, c.changed);
    EXPECT_EQ(changed.linked, c.linked);
    EXPECT_EQ(changed.opened, c.opened);
    EXPECT_EQ(fs::exists("mine"), c.linked);
  }
}

}  // namespace
