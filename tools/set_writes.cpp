/*
 * Writes build files below an open folder descriptor and packs a top folder into an archive.
 * write_file opens the file's parent folder below root, making missing folders, writes the file
 * there, closes the folder on every path, and adds one file and its bytes to the summary.
 * pack_top_folder reads the folder's tree, builds a compressed, keyed archive, writes it through
 * write_file, then removes the folder.
 */
#include "tools/set_writes.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "archive/archive.h"
#include "archive/archive_cipher.h"
#include "archive/archive_internal.h"
#include "tools/archive_writer.h"
#include "tools/placeholder_folder.h"

namespace fs = std::filesystem;

bool stop_seen(std::string* error) {
  if (!stop_signal_held()) return false;
  *error = kStoppedBySignal;
  return true;
}

bool write_file(int root, const std::string& relative, const void* data, size_t size, PlaceholderSummary* summary,
                std::string* error, int* error_no) {
  *error_no = 0;
  if (stop_seen(error)) return false;
  // Without a slash the file sits directly in root: the folder path is empty and the whole string
  // is the name; "a/b/c.tga" gives folder "a/b" and name "c.tga".
  const size_t slash = relative.rfind('/');
  std::string failed_at, why;
  const int folder = open_folder_below(root, slash == std::string::npos ? "" : relative.substr(0, slash), true,
                                       &failed_at, &why);
  if (folder < 0) {
    *error_no = errno;
    *error = "cannot write " + relative + ": " + failed_at + ": " + why;
    return false;
  }
  const std::string name = slash == std::string::npos ? relative : relative.substr(slash + 1);
  FileWrite w;
  try {
    w = write_file_at(folder, name, data, size, InThePlace::kReplace, relative);
  } catch (...) {
    ::close(folder);
    throw;
  }
  ::close(folder);
  if (!w.why.empty()) {
    *error_no = w.error;
    *error = "cannot write " + relative + ": " + w.why;
    return false;
  }
  summary->files += 1;
  summary->bytes += size;
  return true;
}

namespace {

void clear_write_times(qvk::PackNode* node) {
  node->write_time = 0;
  for (qvk::PackNode& child : node->children) clear_write_times(&child);
}

}  // namespace

bool pack_top_folder(const fs::path& dir, int root, const std::string& top, std::string* error, int* error_no) {
  *error_no = 0;
  qvk::PackNode root_node;
  if (!qvk::read_tree((dir / top).string(), &root_node, error)) return false;
  clear_write_times(&root_node);
  qvk::PackOptions options;
  options.compress = true;
  options.use_key = true;
  options.key_string = archive_cipher::kGameKeyString;
  std::vector<uint8_t> bytes;
  if (!qvk::build_archive(root_node, options, &bytes, error)) return false;
  // The archive is written before the folder is removed, so a failed write leaves the folder
  // standing; the summary is discarded, so the archive is not counted among the written files.
  PlaceholderSummary unused;
  if (!write_file(root, top + ".qvk", bytes.data(), bytes.size(), &unused, error, error_no)) return false;
  if (!remove_entry_at(root, top)) {
    *error = "cannot remove " + (dir / top).string() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}
