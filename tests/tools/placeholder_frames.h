// The free set's frames as the game cuts them, read from the pictures the data tool paints (language 0),
// and the colour measures the look tests judge them by.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "resources/sprite_tables.h"
#include "tools/frame_dump.h"
#include "tools/placeholder_art.h"
#include "tools/placeholder_data.h"

namespace placeholder_frames {

// The pixels of one language-0 frame as the set writes them.
struct Frame {
  int w = 0, h = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[size_t(y) * w + x]; }
};

class Frames {
 public:
  Frames() {
    PlaceholderOptions options;
    options.languages = {0};
    options.short_sounds = true;
    for (const PlaceholderPicture& p : placeholder_pictures(options))
      if (p.language == 0) (p.sheet >= 0 ? pictures_[{p.sheet, p.variant}] : wholes_[p.path]) = p;
    for (const FrameDumpRow& r : collect_frame_rows()) {
      if (r.language != 0) continue;
      const float k = sheet_scale_factor(r.sheet);
      const std::array<int, 4> cut{int(r.x * k), int(r.y * k), int(r.w * k), int(r.h * k)};
      if (cut[0] >= 0 && cut[1] >= 0 && cut[2] > 0 && cut[3] > 0) cuts_[{r.sheet, r.variant, r.frame}] = cut;
    }
  }

  bool has(int sheet, int variant, int frame) const { return cuts_.count({sheet, variant, frame}) != 0; }

  FrameSpot spot(int sheet, int variant, int frame) const {
    const std::array<int, 4>& c = cuts_.at({sheet, variant, frame});
    return {sheet, variant, frame, c[0], c[1], c[2], c[3]};
  }

  // Whether smaller frames are cut from inside this one's box: the picture there shows them.
  bool holds_smaller(int sheet, int variant, int frame) const {
    const std::array<int, 4>& a = cuts_.at({sheet, variant, frame});
    for (const auto& [key, b] : cuts_)
      if (std::get<0>(key) == sheet && std::get<1>(key) == variant && b[2] * b[3] < a[2] * a[3] && b[0] >= a[0] &&
          b[1] >= a[1] && b[0] + b[2] <= a[0] + a[2] && b[1] + b[3] <= a[1] + a[3])
        return true;
    return false;
  }

  std::vector<int> frames_of(int sheet, int variant) const {
    std::vector<int> out;
    for (const auto& [key, cut] : cuts_)
      if (std::get<0>(key) == sheet && std::get<1>(key) == variant) out.push_back(std::get<2>(key));
    return out;
  }

  Frame get(int sheet, int variant, int frame) {
    const std::array<int, 4>& c = cuts_.at({sheet, variant, frame});
    const PlaceholderPicture& p = pictures_.at({sheet, variant});
    auto [at, fresh] = drawn_.try_emplace({sheet, variant});
    if (fresh) at->second = placeholder_picture_pixels(p);
    Frame f{c[2], c[3], {}};
    for (int y = c[1]; y < c[1] + c[3]; ++y)
      for (int x = c[0]; x < c[0] + c[2]; ++x) f.pixels.push_back(at->second[size_t(y) * p.width + x]);
    return f;
  }

  // A picture drawn whole rather than cut into frames.
  Frame whole(const std::string& path) const {
    const PlaceholderPicture& p = wholes_.at(path);
    return {p.width, p.height, placeholder_picture_pixels(p)};
  }

 private:
  std::map<std::pair<int, int>, PlaceholderPicture> pictures_;
  std::map<std::string, PlaceholderPicture> wholes_;
  std::map<std::tuple<int, int, int>, std::array<int, 4>> cuts_;
  std::map<std::pair<int, int>, std::vector<uint32_t>> drawn_;
};

// Opacity as the game sees it: the green ground is its colour key.
inline uint32_t alpha_of(uint32_t c) { return (c & 0xFFFFFFu) == (kPlaceholderGround & 0xFFFFFFu) ? 0 : c >> 24; }
inline int channel(uint32_t c, int shift) { return int((c >> shift) & 255); }
inline int luminance(uint32_t c) { return (299 * channel(c, 16) + 587 * channel(c, 8) + 114 * channel(c, 0)) / 1000; }

}  // namespace placeholder_frames
