// The qvk tool: pack, list and extract round trips, its errors, and extraction that stays inside
// the target folder.
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "archive_fixture.h"

namespace {

namespace fs = std::filesystem;
using QvkTool = fixture::TempDirTest;

// The tool lies in the build folder, one level above this test program.
std::string qvk_binary() {
  const char* dir = std::getenv("QM_BINARY_DIR");
  if (dir && *dir) return std::string(dir) + "/qvk";
  return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "qvk").string();
}

struct ToolRun {
  int status;
  std::string out, err;
};

ToolRun run_qvk(const std::string& args) {
  const int raw = std::system((qvk_binary() + " " + args + " >out.txt 2>err.txt").c_str());
  ToolRun r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  const auto out = fixture::read_file("out.txt"), err = fixture::read_file("err.txt");
  r.out.assign(out.begin(), out.end());
  r.err.assign(err.begin(), err.end());
  return r;
}

std::map<std::string, std::vector<uint8_t>> tree_of(const std::string& dir) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string rel = fs::relative(e.path(), dir).string();
    files[rel + (e.is_directory() ? "/" : "")] = e.is_directory() ? std::vector<uint8_t>{} : fixture::read_file(e.path());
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
      {"--compress --key ''", "--default-key"},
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
  // The same folder packs to the same bytes.
  ASSERT_EQ(run_qvk("pack src again.qvk").status, 0);
  EXPECT_EQ(fixture::read_file("again.qvk"), fixture::read_file("t0.qvk"));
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
  };
  for (const auto& row : bad) {
    const ToolRun r = run_qvk(row.args);
    EXPECT_EQ(r.status, row.status) << row.args << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << row.args << ": " << r.err;
  }
  EXPECT_FALSE(fs::exists("o.qvk"));
}

TEST_F(QvkTool, ExtractRefusesNamesThatLeaveTheFolder) {
  const qvk::PackNode root = fixture::folder_node(
      "", {fixture::folder_node("qq", {fixture::file_node("evil", fixture::bytes_of("x"))})});
  for (const char* bad : {"..", "q/", "\\q", "."}) {
    SCOPED_TRACE(bad);
    fixture::PlainArchive plain(fixture::build(root, 5, false), fixture::kGameWorkingKey);
    // Rename the folder in both its upper-case and its written form.
    std::string block(plain.bytes.begin() + plain.block_offset, plain.bytes.begin() + plain.block_offset + plain.block_size);
    const std::string replacement = std::string(bad) + (std::string(bad).size() < 2 ? std::string("\0", 1) : "");
    for (const char* from : {"QQ", "qq"}) {
      const size_t at = block.find(from);
      ASSERT_NE(at, std::string::npos);
      std::copy(replacement.begin(), replacement.end(), plain.bytes.begin() + plain.block_offset + at);
    }
    fixture::write_file("bad.qvk", plain.sealed());
    fs::create_directories("box/out");
    std::string error;
    EXPECT_FALSE(qvk::extract_archive("bad.qvk", "box/out", "KVBTRLOHQ", &error));
    EXPECT_NE(error.find("refusing"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists("box/evil"));
    EXPECT_FALSE(fs::exists("box/out/evil"));
    EXPECT_NE(run_qvk("extract bad.qvk box/out").status, 0);
  }
}

}  // namespace
