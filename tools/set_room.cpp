/*
 * Estimates the free room a new set needs and words a running-out-of-room failure. room_needed
 * fills unknown sizes (negative) by measuring one file of each kind that has no known size, then
 * scales each remaining unknown by its kind's bytes per amount. A packed build adds its largest
 * top-level group to the total.
 */
#include "tools/set_room.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

uint64_t room_needed(std::vector<DrawnFile> files, bool packed, const std::function<int64_t(size_t)>& measure) {
  struct Made {
    double bytes = 0, amount = 0;
  };
  std::map<int, bool> measured;
  // A kind counts as measured once any of its files has a size of zero or more.
  for (const DrawnFile& f : files) measured[f.kind] = measured[f.kind] || f.size >= 0;
  for (size_t i = 0; i < files.size(); ++i)
    if (!measured[files[i].kind]) {
      measured[files[i].kind] = true;
      // measure runs at most once per kind, on the first file of that kind; a negative result
      // leaves that file unknown.
      files[i].size = measure(i);
    }
  std::map<int, Made> made;
  for (const DrawnFile& f : files)
    if (f.size >= 0) {
      made[f.kind].bytes += static_cast<double>(f.size);
      made[f.kind].amount += f.amount;
    }
  double total = 0;
  std::map<std::string, double> by_top;
  for (const DrawnFile& f : files) {
    double size = static_cast<double>(f.size);
    if (f.size < 0) {
      const Made& m = made[f.kind];
      // With a known 300 bytes over amount 3, a file of amount 5 is estimated at 500; a kind with
      // no known amount gives 0.
      size = m.amount > 0 ? m.bytes / m.amount * f.amount : 0;
    }
    total += size;
    // The top is the path up to its first '/', or the whole path when it has none.
    by_top[f.path.substr(0, f.path.find('/'))] += size;
  }
  double largest = 0;
  for (const auto& [top, size] : by_top) largest = std::max(largest, size);
  return static_cast<uint64_t>(total + (packed ? largest : 0) + 0.5);
}

bool out_of_room(int error_no) { return error_no == ENOSPC || error_no == EDQUOT || error_no == EFBIG; }

std::string about_size_words(uint64_t bytes) {
  constexpr uint64_t kMiB = uint64_t{1} << 20;
  // The count rounds up and is never below 1: 0 or 1 byte gives 1 MiB, and 1 MiB plus 1 byte gives
  // 2.
  return "about " + std::to_string(std::max<uint64_t>((bytes + kMiB - 1) / kMiB, 1)) + " MiB";
}

std::string out_of_room_words(const std::string& dir_name, const std::string& path, int error_no, bool first,
                              bool left_nothing, uint64_t room) {
  std::string words = "cannot write the new set's " + path + " in " + dir_name + ": " + std::strerror(error_no);
  if (!first)
    words += "; the set in " + dir_name + " is left as it was";
  else if (left_nothing)
    words += "; the build left nothing in " + dir_name;
  // The new set is whole beside the old before the swap, so the old one's room does not count.
  return words + "; a build needs " + about_size_words(room) + " free there" + (first ? "" : " beside the set") +
         (error_no == EFBIG ? ", and no file-size limit (ulimit -f) in its way" : "");
}
