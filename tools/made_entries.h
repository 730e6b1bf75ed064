// What one run made below a folder it writes into, so that a run ending part way removes exactly
// that: the files and folders it created and the folder itself when it made that too, never an
// entry that stood there before (a file it replaced keeps its new bytes) nor one put there since.
// Every removal goes through the folders as they stand, opened without following a link, and the
// run's own folder through the folder it was made in, so a folder swapped for a link meanwhile
// never leads a removal elsewhere.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

class MadeEntries {
 public:
  MadeEntries() = default;
  MadeEntries(const MadeEntries&) = delete;
  MadeEntries& operator=(const MadeEntries&) = delete;
  ~MadeEntries();

  // The run's folder, name in the folder open at above, was made by this run. above is kept to
  // remove it through, and closed with this.
  void made_run_folder(int above, const std::string& name);
  // The entry name in the folder open at dir, at relative ("a/b") below the run's folder, was made
  // by this run and stands now.
  void made_below(int dir, const std::string& name, const std::string& relative);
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
