// The archive set: which archive stands for a path, the open-archive table, loose fallback, a packed
// folder read back through the game's and the platform's paths, and named pipes left unopened.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "archive_fixture.h"
#include "platform/platform.h"

namespace {

class ArchiveLookup : public fixture::TempDirTest {
 protected:
  void SetUp() override {
    fixture::TempDirTest::SetUp();
    SetUseArchiveFlag(1);
    SetArchiveExtension("qvk");
    SetArchiveKeyString("KVBTRLOHQ");
  }
  static void pack(const std::string& path, const qvk::PackNode& root, int format = 5, bool compress = true) {
    fixture::write_file(path, fixture::build(root, format, compress));
  }
  static std::vector<uint8_t> read(const std::string& path, bool* ok) {
    return fixture::read_stream_whole(path.c_str(), ok);
  }
};

qvk::PackNode language_folder(const std::string& boss) {
  return fixture::folder_node(
      "", {fixture::folder_node("img", {fixture::file_node("Boss00.tga", fixture::bytes_of(boss)),
                                        fixture::file_node("b.tga", fixture::bytes_of("second"))})});
}

TEST_F(ArchiveLookup, PathsFindTheirArchiveOrTheLooseFile) {
  pack("00.qvk", language_folder("from 00.qvk"));
  pack("00/img.qvk", fixture::folder_node("", {fixture::file_node("Boss00.tga", fixture::bytes_of("nested"))}));
  fixture::write_file("00/img/x.tga", std::string("loose beside"));
  fixture::write_file("sound/bgm00.ogg", std::string("loose"));
  fixture::write_file("Script.QVK", fixture::build(fixture::folder_node("", {fixture::file_node("T.csv", {'t'})}), 3, false));

  struct Case {
    const char* path;
    bool opens;
    const char* content;
  };
  const std::vector<Case> cases = {
      {"00/img/Boss00.tga", true, "from 00.qvk"},  // the shallowest archive wins over 00/img.qvk
      {"00\\IMG\\b.tga", true, "second"},
      {"./00/x/../img/b.tga", true, "second"},
      {"00/img/x.tga", false, nullptr},  // missing in the archive: not taken loose
      {"00/img", false, nullptr},        // a folder of the archive is not a file
      {"sound/bgm00.ogg", true, "loose"},
      {"sound/none.ogg", false, nullptr},
      {"script/t.CSV", true, "t"},  // archive name found without regard to case
      {"00.qvk", true, nullptr},    // the archive file itself is a loose file
  };
  for (const Case& c : cases) {
    bool ok = false;
    const std::vector<uint8_t> got = read(c.path, &ok);
    EXPECT_EQ(ok, c.opens) << c.path;
    if (c.content) {
      EXPECT_EQ(got, fixture::bytes_of(c.content)) << c.path;
    }
  }
  const std::string absolute = dir_ + "/00/img/b.tga";
  bool ok = false;
  EXPECT_EQ(read(absolute, &ok), fixture::bytes_of("second"));
  // The log names each path that would not open, once however often it was asked for.
  read("sound/none.ogg", &ok);
  std::string failures;
  for (const Case& c : cases) {
    if (!c.opens) failures += std::string("cannot open ") + c.path + "\n";
  }
  EXPECT_EQ(fixture::read_file("Log.txt"), fixture::bytes_of(failures));
}

TEST_F(ArchiveLookup, ArchivesAreSharedAndStayOpen) {
  pack("00.qvk", language_folder("boss"));
  const StreamFunctions& f = g_stream_functions;
  const StreamId a = f.open("00/img/Boss00.tga", 0, 1, 0);
  const StreamId b = f.open("00/img/b.tga", 0, 1, 0);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_EQ(a & 0xF0000000u, 0xF0000000u);
  EXPECT_EQ(open_archive_count(), 1);
  int row = -1;
  ASSERT_EQ(find_archive_for_path("00/img/b.tga", &row, nullptr), 0);  // takes a reference itself
  EXPECT_EQ(archive_row_references(row), 3);
  EXPECT_EQ(f.close(a), 0);
  EXPECT_EQ(f.close(b), 0);
  EXPECT_EQ(archive_row_references(row), 1);
  EXPECT_EQ(f.close(b), -1);
  EXPECT_EQ(f.tell(b), -1);
  EXPECT_EQ(f.read(nullptr, 1, 1, 0x12345678), 0u);
  EXPECT_EQ(f.close(0xF0000000u | 40000), -1);
  // Closing every stream keeps the archive's row and file; the next open reuses the row.
  EXPECT_EQ(open_archive_count(), 1);
  ASSERT_NE(archive_row_context(row), nullptr);
  EXPECT_TRUE(archive_row_context(row)->open);
  const StreamId c = f.open("00/img/b.tga", 0, 1, 0);
  EXPECT_EQ(archive_row_references(row), 2);
  f.close(c);
  int again = -1;
  ASSERT_EQ(find_archive_for_path("00/img/Boss00.tga", &again, nullptr), 0);
  EXPECT_EQ(again, row);
}

TEST_F(ArchiveLookup, ANewArchiveTakesTheLastFreeRowBeforeTheRowsInUse) {
  for (const char* name : {"a", "b", "c", "d"}) {
    pack(std::string(name) + ".qvk", fixture::folder_node("", {fixture::file_node("x", {'1'})}));
  }
  const StreamFunctions& f = g_stream_functions;
  const StreamId a = f.open("a/x", 0, 1, 0), b = f.open("b/x", 0, 1, 0), c = f.open("c/x", 0, 1, 0);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  ASSERT_NE(c, 0u);
  f.close(a);
  f.close(b);
  close_unreferenced_archives();  // rows 0 and 1 are free, row 2 is in use
  ASSERT_EQ(open_archive_count(), 1);
  const StreamId d = f.open("d/x", 0, 1, 0);
  ASSERT_NE(d, 0u);
  ASSERT_NE(archive_row_context(1), nullptr);
  EXPECT_EQ(archive_row_context(0), nullptr);
  EXPECT_NE(archive_row_context(1)->path.find("d.qvk"), std::string::npos);
  f.close(c);
  f.close(d);
}

TEST_F(ArchiveLookup, NonAsciiNamesInTheArchiveCodePage) {
  // Version 3 names are in code page 932: the UTF-8 path is converted before the lookup.
  const std::string boss_932 = "\x83\x7B\x83\x58.tga";  // the same name in code page 932
  // Trail bytes 0x5C ('\\') and 0x74 ('t') belong to their characters.
  const std::string soft_932 = "\x83\x5C\x83\x74.tga";
  pack("old.qvk",
       fixture::folder_node("", {fixture::file_node(boss_932, fixture::bytes_of("932")),
                                 fixture::folder_node(soft_932, {fixture::file_node(soft_932, fixture::bytes_of("trail"))})}),
       3, false);
  // The tool writes version 6 names in UTF-8 (code page 65001).
  pack("new.qvk", fixture::folder_node("", {fixture::file_node("\u30dc\u30b9.tga", fixture::bytes_of("utf8"))}), 6);
  bool ok = false;
  EXPECT_EQ(read("old/\u30dc\u30b9.TGA", &ok), fixture::bytes_of("932"));
  EXPECT_EQ(read("new/\u30dc\u30b9.TGA", &ok), fixture::bytes_of("utf8"));
  read("old/\u30dc.tga", &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(read("old/\u30bd\u30d5.tga/\u30bd\u30d5.TGA", &ok), fixture::bytes_of("trail"));
  // The tool takes file names from disk in UTF-8 and writes them in code page 932 for version 3.
  fixture::write_file("src/\u30bd\u30d5.tga", std::string("packed"));
  qvk::PackOptions options;
  options.format = 3;
  options.key_string = archive_cipher::kGameKeyString;
  std::string error;
  ASSERT_TRUE(qvk::pack_folder("src", "packed.qvk", options, &error)) << error;
  EXPECT_EQ(read("packed/\u30bd\u30d5.TGA", &ok), fixture::bytes_of("packed"));
  // Search results come back in UTF-8.
  FileInfo info;
  const intptr_t search = g_stream_functions.find_first("old/*.tga", &info);
  ASSERT_NE(search, -1);
  EXPECT_EQ(info.name, "\u30dc\u30b9.tga");
  g_stream_functions.find_close(search);
}

TEST_F(ArchiveLookup, EmptyExtensionLooksForDxa) {
  pack("00.dxa", language_folder("dxa"));
  pack("00.qvk", language_folder("qvk"));
  SetArchiveExtension("");
  bool ok = false;
  EXPECT_EQ(read("00/img/Boss00.tga", &ok), fixture::bytes_of("dxa"));
}

TEST_F(ArchiveLookup, NoArchiveAboveTheWorkingFolder) {
  pack("data.qvk", language_folder("archived"));
  fixture::write_file("work/keep", std::string());
  ASSERT_EQ(::chdir("work"), 0);
  bool ok = true;
  read("../data/img/b.tga", &ok);
  EXPECT_FALSE(ok);
  read(dir_ + "/data/img/b.tga", &ok);
  EXPECT_FALSE(ok);
  // Loose files above the working folder still open.
  fixture::write_file(dir_ + "/loose.txt", std::string("up"));
  EXPECT_EQ(read("../loose.txt", &ok), fixture::bytes_of("up"));
}

TEST_F(ArchiveLookup, ReadsCountWholeElementsAndSearchesSeeTheArchive) {
  pack("d.qvk", fixture::folder_node("", {fixture::file_node("ten", fixture::sample_bytes(10, 3)),
                                           fixture::folder_node("sub", {fixture::file_node("A.TGA", {1}),
                                                                        fixture::file_node("B.PNG", {2})})}));
  const StreamFunctions& f = g_stream_functions;
  const StreamId id = f.open("d/ten", 0, 1, 0);
  ASSERT_NE(id, 0u);
  uint8_t buffer[16];
  // An entry read that ends inside an element uses its bytes but does not count it.
  EXPECT_EQ(f.read(buffer, 4, 3, id), 2u);
  EXPECT_EQ(f.tell(id), 10);
  EXPECT_EQ(f.read(buffer, 4, 1, id), 0u);
  EXPECT_EQ(f.eof(id), -1);
  EXPECT_EQ(f.seek(id, -3, 2), 0);
  EXPECT_EQ(f.eof(id), 0);
  EXPECT_EQ(f.read(buffer, 0, 3, id), 0u);
  EXPECT_EQ(f.read(buffer, 1, SIZE_MAX, id), 3u);
  f.close(id);

  FileInfo info;
  std::vector<std::string> names;
  const intptr_t search = f.find_first("d/sub/*", &info);
  ASSERT_NE(search, -1);
  do {
    names.push_back(info.name);
  } while (f.find_next(search, &info) == 0);
  EXPECT_EQ(f.find_close(search), 0);
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "A.TGA", "B.PNG"}));
  EXPECT_EQ(f.find_first("d/sub/*.JPG", &info), -1);
}

TEST_F(ArchiveLookup, PackedFolderReadsBackThroughHandlesAndThePlatformSource) {
  // A small data tree: pictures, a sound and a table, some compressible, one empty.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
      {"00/img/Boss00.tga", fixture::sample_bytes(20000, 1)},
      {"00/img/title/Logo.png", fixture::sample_bytes(7000, 2)},
      {"00/talk.csv", fixture::bytes_of("1,2,3\n4,5,6\n")},
      {"00/empty.bin", {}},
  };
  std::vector<uint8_t> noise(5000);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
  files.push_back({"00/sound.ogg", noise});
  for (const auto& [path, data] : files) fixture::write_file("src/" + path, data);
  std::string error;
  qvk::PackOptions options;
  options.compress = true;
  options.key_string = archive_cipher::kGameKeyString;
  for (int format : {5, 6}) {
    SCOPED_TRACE(format);
    options.format = format;
    ASSERT_TRUE(qvk::pack_folder("src/00", "00.qvk", options, &error)) << error;
    // The archive stands in place of the folder: nothing of 00/ exists loose.
    ASSERT_FALSE(std::filesystem::exists("00"));

    archive_library_start();
    const PlatformFileSource& source = GetPlatformFileSource();
    for (const auto& [path, data] : files) {
      SCOPED_TRACE(path);
      const int h = OpenReadFile(path.c_str(), 0);
      ASSERT_NE(h, 0);
      // A byte 255 reads as -1 like the end, so count the bytes.
      std::vector<uint8_t> got;
      for (size_t i = 0; i < data.size(); ++i) got.push_back(static_cast<uint8_t>(FileRead_getc(h)));
      EXPECT_EQ(got, data);
      EXPECT_EQ(FileRead_getc(h), -1);
      EXPECT_EQ(CloseReadFile(h), 0);

      // The sound loader's way: size by seeking to the end, then one read of one element.
      const uintptr_t id = source.open(path.c_str());
      ASSERT_NE(id, 0u);
      ASSERT_EQ(source.seek(id, 0, 2), 0);
      const int64_t size = source.tell(id);
      ASSERT_EQ(size, static_cast<int64_t>(data.size()));
      ASSERT_EQ(source.seek(id, 0, 0), 0);
      std::vector<uint8_t> whole(data.size());
      if (!data.empty()) {
        EXPECT_EQ(source.read(whole.data(), whole.size(), 1, id), 1u);
      }
      EXPECT_EQ(whole, data);
      EXPECT_EQ(source.close(id), 0);
    }
    EXPECT_EQ(source.open("00/img/none.tga"), 0u);
    archive_library_end();
    std::remove("00.qvk");
  }
}

// A writer waiting at a named pipe for a reader: its open returns only once something opens the pipe
// for reading, so it tells whether a lookup did.
class WaitingWriter {
 public:
  explicit WaitingWriter(std::string path) : path_(std::move(path)) {
    thread_ = std::thread([this] {
      tid_ = static_cast<int>(::syscall(SYS_gettid));
      const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
      opened_ = true;
      if (fd >= 0) ::close(fd);
    });
  }
  ~WaitingWriter() { release(); }

  // Whether the writer's open is under way, so an open for reading from now on cannot go unseen.
  bool waiting() const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
      if (tid_ != 0 && !opened_) {
        std::ifstream calls("/proc/self/task/" + std::to_string(tid_) + "/syscall");
        long number = -1;
        if (calls >> number && (number == SYS_openat || number == SYS_open)) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  bool opened() const { return opened_; }

  // Lets the writer go however the test went: a reader of our own is held open until its open has
  // returned, and it is left behind rather than waited on forever.
  void release() {
    if (!thread_.joinable()) return;
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!opened_ && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (fd >= 0) ::close(fd);
    if (opened_) {
      thread_.join();
    } else {
      ADD_FAILURE() << "the writer at " << path_ << " never got its reader";
      thread_.detach();
    }
  }

 private:
  std::string path_;
  std::atomic<int> tid_{0};
  std::atomic<bool> opened_{false};
  std::thread thread_;
};

// Rule: what a path is gets looked up before it is opened, so a named pipe is never opened for
// reading by any lookup, loose or archived: a writer waiting at it stays waiting.
TEST_F(ArchiveLookup, NoLookupOpensANamedPipe) {
  fixture::write_file("loose/keep", std::string());
  fixture::write_file("sound/keep", std::string());
  struct Row {
    const char* pipe;
    std::function<void()> look;
  };
  const StreamFunctions& f = g_stream_functions;
  const std::vector<Row> rows = {
      {"loose/pipe.tga", [&] { EXPECT_EQ(f.open("loose/pipe.tga", 0, 1, 0), 0u); }},
      {"loose/Other.tga", [&] { EXPECT_EQ(f.open("LOOSE/other.TGA", 0, 1, 0), 0u); }},  // found by case folding
      {"plain.tga", [] { EXPECT_EQ(plain_stream_functions().open("plain.tga", 0, 1, 0), 0u); }},
      {"00.qvk", [&] { EXPECT_EQ(f.open("00/img/Boss00.tga", 0, 1, 0), 0u); }},  // the archive standing for 00/
      {"01.qvk", [] { EXPECT_FALSE(archive_file_readable("01.qvk", archive_cipher::kGameKeyString, nullptr)); }},
      {"sound/bgm00.ogg",
       [] {
         archive_library_start();
         EXPECT_EQ(OpenReadFile("sound/bgm00.ogg", 0), 0);
         EXPECT_EQ(GetPlatformFileSource().open("sound/bgm00.ogg"), 0u);
         archive_library_end();
       }},
  };
  std::vector<std::unique_ptr<WaitingWriter>> writers;
  for (const Row& row : rows) {
    ASSERT_EQ(::mkfifo(row.pipe, 0600), 0) << row.pipe;
    writers.push_back(std::make_unique<WaitingWriter>(row.pipe));
    ASSERT_TRUE(writers.back()->waiting()) << row.pipe;
  }
  for (const Row& row : rows) row.look();
  // A writer let in by a lookup needs a moment to be seen through.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_FALSE(writers[i]->opened()) << rows[i].pipe << " was opened";
}

}  // namespace
