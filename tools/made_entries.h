// What one run made below a folder it writes into, so that a run ending part way removes exactly
// that: the files and folders it created and the folder itself when it made that too, never an
// entry that stood there before (a file it replaced keeps its new bytes) nor one put there since.
// A folder counts as made only once it was opened as a folder right after its making, never through
// a link: its device and inode are kept from that descriptor, so a file or a link another program
// put by its name in between is not the run's, and stays. Every removal goes through the folders as
// they stand, opened without following a link, and the run's own folder through the folder it was
// made in; a folder is removed only as an empty folder, so no file or link is ever taken for one.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "archive/archive.h"

class MadeEntries {
 public:
  MadeEntries() = default;
  MadeEntries(const MadeEntries&) = delete;
  MadeEntries& operator=(const MadeEntries&) = delete;
  ~MadeEntries();

  // The run's folder was made as name in the folder open at above, then opened as opened (-1 when it
  // would not open). above is kept to remove it through, and closed with this.
  void made_run_folder(int above, const std::string& name, int opened);
  // The folder name in the folder open at dir, at relative ("a/b") below the run's folder, was made
  // by this run, then opened as opened (-1 when it would not open), which this closes.
  void made_folder(int dir, const std::string& name, const std::string& relative, int opened);
  // The plain file name in the folder open at dir, at relative below the run's folder, was written
  // by this run where nothing stood, as written says: it is noted only while the file by that name
  // is the one written, never another's put there since.
  void made_file(int dir, const std::string& name, const std::string& relative, const FileWrite& written);
  // Removes what was noted, newest first, each only while it is the entry that was made and a folder
  // only when empty; root is the run's folder, open (-1 when it never was). Needs at most two
  // descriptors beyond those the caller holds, so a run stopped by the limit on open files can
  // still clean up once it has closed its own. Never throws: what cannot be removed stays.
  void remove_all(int root) noexcept;

 private:
  struct Made {
    std::string path;   // relative below root
    struct stat noted;  // as it stood once made
  };
  std::vector<Made> made_;
  int above_ = -1;  // the folder the run's folder was made in, while it is to be removed
  std::string run_folder_;
  struct stat run_folder_noted_ {};
};

// Whether anything stands by name in the folder open at dir, a link or a dangling one included.
bool entry_stands_at(int dir, const std::string& name);
