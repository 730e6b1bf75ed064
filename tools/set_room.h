// The room a build of the set needs on its disk, and what a build that ran out of it says.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A file of the set as a drawing saw it: its path in the set ("00/img/Boss03.tga"), its kind (any
// number the drawing gives one kind of file) and how much of that kind it holds (a picture's
// pixels, a sound's seconds), and its size once made, -1 before.
struct DrawnFile {
  std::string path;
  int kind = 0;
  double amount = 0;
  int64_t size = -1;
};

// The room every file needs: its own size where made, else a guess at the made files' bytes per
// amount of its kind. Of a kind none was made of, the first is measured by measure (its index in
// files; -1 when it cannot be made, and the kind counts for nothing). A packed set (packed) needs its
// largest top folder's room twice over, its archive written while the folder still stands.
uint64_t room_needed(std::vector<DrawnFile> files, bool packed, const std::function<int64_t(size_t)>& measure);

// A full disk, a quota reached or a file-size limit: the build needs room it did not have.
bool out_of_room(int error_no);

// "about 38 MiB": whole MiB, rounded up.
std::string about_size_words(uint64_t bytes);

// What a build says when writing path of the new set (as the set holds it) into the set's folder
// dir_name failed for error_no (out_of_room): that the set in DIR is as it was (first: there was
// none; left_nothing: the build removed all it made), and the room a build needs.
std::string out_of_room_words(const std::string& dir_name, const std::string& path, int error_no, bool first,
                              bool left_nothing, uint64_t room);
