// The free set's folder: looked at before a build, and rebuilt beside the old set, which stays whole
// until the new one is. A build writes every part into a fresh folder of its own inside the set's
// folder, records what it wrote there, and swaps the parts in at the end, each by a rename; an old
// part goes only once judged, out of its place, to stand exactly as a build recorded it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The file every set leaves in its folder, so a later build knows the folder for one of its own.
inline constexpr const char* kPlaceholderMarker = ".placeholder-data";

// The file every build folder holds from its start, so a later build knows one a stopped build left.
inline constexpr const char* kBuildMarker = ".placeholder-build";

// The folders made for a set where none stood, each held open from its making, with the folder above
// the outermost: each is made in the folder above it as held, never through a link, and removed the
// same way. A folder renamed meanwhile is still the one removed, and a link or another folder put in
// its place is left alone.
class MadeFolders {
 public:
  MadeFolders() = default;
  MadeFolders(const MadeFolders&) = delete;
  MadeFolders& operator=(const MadeFolders&) = delete;
  ~MadeFolders();
  // Makes dir and every folder missing above it. False with a message, having removed what it made.
  bool make(const std::string& dir, std::string* error);
  bool empty() const { return made_.empty(); }
  // The innermost folder made, open; -1 when none was.
  int innermost() const { return made_.empty() ? -1 : made_.back().fd; }
  // Removes them, innermost first, each only while empty (anything found in one is somebody
  // else's), and closes them. Each is found in the folder above it as held: by its own name while
  // that is still the folder made, else by whatever name it was moved to there.
  void remove();

 private:
  struct Made {
    std::string name;
    int fd;
    dev_t device;
    ino_t inode;
  };
  void close_all();
  int above_ = -1;
  std::vector<Made> made_;  // outermost first
};

// The folder must be new, empty, or an earlier set (never somebody's real data); made when missing,
// with every folder missing above it, into *made. False with a message naming it and why, having
// removed any folder it made.
bool prepare_placeholder_folder(const std::string& dir, MadeFolders* made, std::string* error);

// Opens the set's folder and locks it until the descriptor is closed: one build at a time per folder.
// While the lock is held no other build runs there, so every build folder of ours in it (a real
// folder ".placeholder-build-PID-N" holding kBuildMarker) was left by a stopped build, whatever
// process has that number now: each is removed, and *notice says so in one line (else left empty).
// One stopped in the middle of its swap may hold old parts out of their places: any that stands as
// neither that build nor the set's marker recorded goes back whole first, to its place (a part a
// build put there going, where it stands as recorded), or beside it, as NAME.kept, where something
// else took it; the line names it. One that build had judged and begun to take apart is taken on.
// -1 with a message when the folder cannot be opened or another build holds it.
int open_set_folder(const std::string& dir, std::string* notice, std::string* error);

// A fresh folder inside the folder open at root (the set's folder dir_name, as messages name it),
// made for this build alone: *name and *fd receive its name and the folder, open.
bool make_build_folder(int root, std::string* name, int* fd, std::string* error, const std::string& dir_name = ".");

// What a build wrote, part by part ("sound.qvk", "sound"): one line for each entry of it, naming the
// entry with its mode, and for a file its size and a 128-bit digest of its bytes, taken in the build
// folder before the part goes in. Whatever is done to a part afterwards (an edit at any moment, its
// times set back or not, an entry added, removed or replaced by other bytes) shows against it.
// A part the build could not describe has the one line "NAME unrecorded", which nothing matches.
using PartRecords = std::map<std::string, std::vector<std::string>>;
// The lines of the part name in the folder open at dir as they stand; false when it is missing, is a
// link or anything but a plain file or folder, holds such an entry or a name no build writes, cannot
// be read, or has more than max_lines entries.
bool describe_part(int dir, const std::string& name, std::vector<std::string>* lines, size_t max_lines = SIZE_MAX);
// The line a part has when the build that put it in could not describe it.
std::string unrecorded_record(const std::string& part);
// The set's marker text with the records of parts, ending in a line that counts its lines, and the
// records read back from it. A marker that cannot be read whole, or one another version wrote, gives
// none: nothing in that set can be told for a build's own. *fault then says what is wrong with it
// ("is cut short", "is damaged", "is a link", "is too large (...)", "was written by another
// version"), else it is left empty.
std::string marker_text(const PartRecords& parts);
PartRecords read_marker_records(int root, std::string* fault);

// The steps of swap_in_parts, and of a build folder's clean-up, a test may act at, with the part's
// name and the set's folder.
enum class SwapStep {
  kMovedIn,  // a new part just went in; any old part of its name stands in the build folder
  kJudged,   // an old part, out of its place, was compared with its record
  kCleared,  // a build folder being cleared lost its swap record, not yet its build marker; part is its name
};
struct SwapHooks {
  void (*at)(SwapStep step, int root, const std::string& part) = nullptr;
};
extern SwapHooks g_swap_hooks;

// An entry a build put back into the set's folder on its own, or left where it is, and why.
struct SetAside {
  enum class Why {
    kPlaceTaken,        // an old part whose place was taken while the build judged it
    kWrittenMeanwhile,  // what was written into a part while the build swapped it, the rest of it gone
    kPutBack,           // an old part a stopped build had out of its place
    kNotRemoved,        // an old part the build could not take apart (cause says why)
    kOpenForWriting,    // an old part kept for files another program held open for writing (cause: their paths)
    kOpenedAsRemoved,   // a file (part is its path) another program opened for writing the instant it went
    kChangedAsRemoved,  // a file (part is its path) changed the instant it went (cause: what changed)
    kSecondLink,        // a part kept whole for a file of it (path) with a second link
    kUnchecked,         // files of a part (files of them) removed with no lease to tell who held them open
    kStranded,          // a file (part is its place in the set) that could not go back: now is where it stays
  };
  SetAside() = default;
  SetAside(std::string part_name, std::string now_as, Why why_kept = Why::kPlaceTaken, std::string cause_words = "")
      : part(std::move(part_name)), now(std::move(now_as)), why(why_kept), cause(std::move(cause_words)) {}
  std::string part;  // the part's name
  std::string now;   // the name it stands by in the set's folder ("NAME", "NAME.kept", or in a build folder "BUILD/NAME")
  Why why = Why::kPlaceTaken;
  // For kNotRemoved, what the removal failed on; for kOpenForWriting, the files, one a line; for
  // kOpenedAsRemoved and kChangedAsRemoved, what else changed ("its mode, its owner"); for
  // kStranded, why it could not go back.
  std::string cause;
  std::string path;          // kSecondLink: the linked file; kNotRemoved: a folder made read-only, if one was
  bool builds_only = false;  // kNotRemoved: all it holds is what a build wrote
  bool linked = false;       // kOpenedAsRemoved, kChangedAsRemoved: the file still has a link, which holds it
  bool earlier = false;      // a stopped build, not this one, was swapping it
  size_t files = 0;          // kUnchecked: how many
  int error_no = 0;          // kUnchecked: why no lease could be had
  unsigned owner = 0;        // kUnchecked: the files' owner
};

// Puts each of built (top folders, each "NAME" when loose, else its archive "NAME.qvk") from the
// folder open at build into root, and takes out of root every other form of every top in tops (a
// folder where an archive came in, an archive where a folder did, both of a top not built). Every old
// part, of either form, is first moved out of its place into build, where nobody edits it, and
// judged there against its record: one that stands exactly as recorded goes at once, by the remover,
// which keeps what was written into it meanwhile (put back beside its place, into *aside); any other
// holds what no build wrote, goes back whole to its place (or, its place taken meanwhile, beside it,
// into *aside), and is named in *kept; a built part of its name then comes back out, and goes only
// as it was built, else whole beside the old one. A new part
// takes the place of an old one by exchanging the two, so the name never stands empty where the file
// system can exchange. A failure stops there: every part then in root is whole, old or new.
// *moved_in, when given, receives each part of built that stands in root, a failure or not.
bool swap_in_parts(int root, int build, const std::vector<std::string>& tops, const std::vector<std::string>& built,
                   const PartRecords& recorded, std::vector<std::string>* kept, std::string* error,
                   std::vector<std::string>* moved_in = nullptr, std::vector<SetAside>* aside = nullptr,
                   const std::string& build_name = "", const std::string& dir_name = ".");

// The one line naming the old parts a build kept in the set's folder dir, with what the game reads:
// a kept part of a name built stands in place of the build's, and an archive is read before the
// folder of its name, so a kept folder beside a built archive comes with how to have it read. One
// the game cannot read (a named pipe, a dangling link, a file by a folder's name) is said as what
// it is, and is missing to the game. When the set's marker could not be read (marker_fault as
// read_marker_records gives it), the line begins with the marker and what is wrong with it, since
// that, not what the parts hold, is why they were kept; parts the last build could not record
// (unrecorded) are blamed on that, and parts an earlier build kept for a marker that could not tell
// (untold, each with what was wrong with that marker) on that marker.
std::string kept_parts_line(const std::string& dir, const std::vector<std::string>& kept,
                            const std::vector<std::string>& built, const std::string& marker_fault = "",
                            const std::vector<std::string>& unrecorded = {}, const std::vector<SetAside>& aside = {},
                            const std::vector<std::pair<std::string, std::string>>& untold = {});

// Removes the entry name of the folder open at dir, a folder with all it holds, never through a link:
// for what only this build wrote, never a part of the set. False with errno the first failure's.
bool remove_entry_at(int dir, const std::string& name);

// One build of the set, from its folder's preparation to the swap. However it ends early (a failure,
// a stop signal seen between files, memory running short or any other exception), clean_up (or the
// destructor) removes what it made: its build folder (an old part out of its place there going back
// first, as after a stopped build), and for a first build (no set's marker in the folder when it was
// locked) also the parts it moved in, each as it recorded it, the marker and every folder it made
// for the set, so it leaves nothing but what a user put in a part meanwhile. An earlier set stays as
// it was, and an empty folder given stays, empty.
class SetBuild {
 public:
  SetBuild() = default;
  SetBuild(const SetBuild&) = delete;
  SetBuild& operator=(const SetBuild&) = delete;
  ~SetBuild();
  // prepare_placeholder_folder, then open_set_folder: *notice as that gives it.
  bool open(const std::string& dir, std::string* notice, std::string* error);
  int root() const { return root_; }
  // No set's marker was in the folder when it was locked.
  bool first() const { return first_; }
  // A first build marks the folder at once, so a build killed outright leaves one the next build
  // takes for a set; a later build makes sure first that the marker may be written again.
  bool mark(std::string* error);
  // make_build_folder in the set's folder.
  bool make_build_folder(std::string* error);
  int build() const { return build_; }
  const std::string& build_name() const { return build_name_; }
  // Fails first, before anything moves, where an old part could not be moved out of its place
  // (old_parts_replaceable). Records each built part, then writes the records of every part that
  // may stand in the set until the swap ends (the marker's and this build's) into the build folder
  // and the set's marker, then swap_in_parts against the same, then the marker rewritten with the
  // records of the parts that went in, then removes the build folder. *kept receives the old parts
  // left for holding what no build wrote. Once the parts are in, the new set stands, true, even
  // when the rest fails: left_line says what was left, for the next build.

  bool swap_in(const std::vector<std::string>& tops, const std::vector<std::string>& built,
               std::vector<std::string>* kept, std::string* error);
  // kept_parts_line for this set, naming its marker when that could not be read.
  std::string kept_line(const std::vector<std::string>& kept, const std::vector<std::string>& built) const;
  // The line saying which parts that went in this build could not record, so the next keeps them;
  // "" when it recorded every one.
  std::string unrecorded_line() const;
  // What a clean-up could not do, or left of a user's where a first build stopped; "" when nothing.
  std::string left_line() const;
  // A build that ended early removes what it made, as the class says; done once.
  void clean_up();

 private:
  // Names this build's folder in left_ where it holds what could not be put back and nothing names it.
  void name_left_in_build_folder();
  MadeFolders made_folders_;
  PartRecords recorded_;  // what the set's marker held when it was locked
  PartRecords own_;       // what this build wrote
  std::string marker_fault_;  // what kept the marker from being read when the set was locked
  std::string dir_;
  int root_ = -1;
  int build_ = -1;
  std::string build_name_;
  bool first_ = false;
  bool swapped_ = false;
  bool cleaned_ = false;
  std::vector<std::string> moved_in_;
  std::vector<std::string> unrecorded_;  // parts that went in without a record
  std::vector<SetAside> aside_;
  std::vector<std::string> left_;
};

// A build stopped from outside (SIGINT, SIGTERM, SIGHUP) takes its build folder with it. For the
// build those signals are blocked, all but any the program was started ignoring, so none cuts a file
// or the folder's removal short: the build sees one between files and stops as on a failure, and
// the program then ends by the signal itself. Once the swap has begun it runs to its end, so a stop
// seen only after it leaves the new set standing, and the program says so before it ends.
void hold_stop_signals();
// What a build stopped by a held signal gives as its error.
inline constexpr const char* kStoppedBySignal = "stopped by a signal";
// The stop signal held since hold_stop_signals, 0 when none is.
int stop_signal_held();
// "SIGINT", "SIGTERM", "SIGHUP".
const char* stop_signal_name(int signal);
// Ends the program by a stop signal held since hold_stop_signals, with that signal's own status;
// else lets the signals through again and returns.
void end_if_stop_signal_held();
