// Text through SDL2_ttf (which needs no display), the on-screen log and the log file.
// Text works in both modes; when no font can be opened it draws nothing.
#include <SDL2/SDL_ttf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <list>
#include <map>
#include <unordered_map>

#include "archive/archive.h"
#include "platform/internal.h"
#include "platform/service_state.h"

namespace {

// The first font that opens is used; the first two cover the Japanese log lines.
const char* const kFontPaths[] = {
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
    "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};
constexpr int kLogFontSize = 16;
constexpr int kLogLineHeight = 18;
constexpr size_t kTextCacheSize = 256;
constexpr const char* kLogFile = "Log.txt";

SERVICE_STATE bool g_ttf_tried = false;
SERVICE_STATE bool g_ttf_ok = false;
SERVICE_STATE const char* g_font_path = nullptr;
SERVICE_STATE std::map<int, TTF_Font*> g_fonts;
SERVICE_STATE int g_font_size = 10;
SERVICE_STATE std::vector<std::string> g_screen_log;

// Rendered lines with their edge, premultiplied, kept because the same lines come back every frame.
struct TextImage {
  int w = 0, h = 0;
  std::vector<uint32_t> pixels;
};
struct TextKey {
  int size;
  uint32_t colour, edge;
  std::string text;
  bool operator==(const TextKey& o) const {
    return size == o.size && colour == o.colour && edge == o.edge && text == o.text;
  }
};
struct TextKeyHash {
  size_t operator()(const TextKey& k) const {
    return std::hash<std::string>()(k.text) ^ (size_t(k.size) * 0x9E3779B97F4A7C15ull) ^ (size_t(k.colour) << 7) ^
           (size_t(k.edge) << 19);
  }
};
SERVICE_STATE std::list<std::pair<TextKey, TextImage>> g_cache_order;  // most recent first
SERVICE_STATE std::unordered_map<TextKey, std::list<std::pair<TextKey, TextImage>>::iterator, TextKeyHash> g_cache;

TTF_Font* font_of_size(int size) {
  if (!g_ttf_tried) {
    g_ttf_tried = true;
    g_ttf_ok = TTF_Init() == 0;
    if (g_ttf_ok) {
      for (const char* path : kFontPaths) {
        if (FILE* f = std::fopen(path, "rb")) {
          std::fclose(f);
          g_font_path = path;
          break;
        }
      }
    }
  }
  if (!g_ttf_ok || !g_font_path) return nullptr;
  size = std::clamp(size, 4, 200);
  auto it = g_fonts.find(size);
  if (it != g_fonts.end()) return it->second;
  TTF_Font* font = TTF_OpenFont(g_font_path, size);
  // Full hinting squeezes the thin underscore of these fonts to nothing at many sizes (28, the
  // notice window's, among them); light hinting keeps every printable character.
  if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  g_fonts[size] = font;  // a failure is remembered too, so it is not retried every frame
  return font;
}

// Bytes that are not UTF-8 become '?', so text from any source renders as something readable.
std::string clean_utf8(const char* text) {
  std::string out;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    const unsigned c = *p;
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    bool ok = len > 0;
    for (int i = 1; ok && i < len; ++i) ok = (p[i] & 0xC0) == 0x80;
    if (!ok) {
      out += '?';
      ++p;
      continue;
    }
    if (c == '\n' || c == '\r') {
      ++p;
      continue;
    }
    out.append(reinterpret_cast<const char*>(p), len);
    p += len;
  }
  return out;
}

uint32_t premul(uint32_t rgb, uint32_t a) {
  auto m = [a](uint32_t c) { return (c * a + 127) / 255; };
  return (a << 24) | (m((rgb >> 16) & 255) << 16) | (m((rgb >> 8) & 255) << 8) | m(rgb & 255);
}

// The text in colour over a one-pixel edge in edge colour, one pixel of margin on every side.
bool render_text(const TextKey& key, TextImage* out) {
  TTF_Font* font = font_of_size(key.size);
  if (!font || key.text.empty()) return false;
  SDL_Color white = {255, 255, 255, 255};
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, key.text.c_str(), white);
  if (!rendered) return false;
  SDL_Surface* surf = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(rendered);
  if (!surf) return false;
  const int tw = surf->w, th = surf->h;
  std::vector<uint8_t> mask(size_t(tw + 2) * (th + 2), 0);
  SDL_LockSurface(surf);
  for (int y = 0; y < th; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surf->pixels) + size_t(y) * surf->pitch);
    for (int x = 0; x < tw; ++x) mask[size_t(y + 1) * (tw + 2) + x + 1] = static_cast<uint8_t>(row[x] >> 24);
  }
  SDL_UnlockSurface(surf);
  SDL_FreeSurface(surf);
  out->w = tw + 2;
  out->h = th + 2;
  out->pixels.assign(size_t(out->w) * out->h, 0);
  for (int y = 0; y < out->h; ++y) {
    for (int x = 0; x < out->w; ++x) {
      uint32_t edge = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < out->w && ny < out->h) edge = std::max<uint32_t>(edge, mask[size_t(ny) * out->w + nx]);
        }
      const uint32_t ta = mask[size_t(y) * out->w + x];
      const uint32_t text = premul(key.colour, ta);
      const uint32_t under = premul(key.edge, edge);
      // text over edge, both premultiplied
      const uint32_t k = 255 - ta;
      auto ch = [&](int shift) {
        return ((text >> shift) & 255) + ((((under >> shift) & 255) * k + 127) / 255);
      };
      out->pixels[size_t(y) * out->w + x] = (std::min(255u, ch(24)) << 24) | (std::min(255u, ch(16)) << 16) |
                                            (std::min(255u, ch(8)) << 8) | std::min(255u, ch(0));
    }
  }
  return true;
}

const TextImage* text_image(int size, const char* text, uint32_t colour, uint32_t edge) {
  TextKey key{size, colour & 0xFFFFFFu, edge & 0xFFFFFFu, clean_utf8(text)};
  auto it = g_cache.find(key);
  if (it != g_cache.end()) {
    g_cache_order.splice(g_cache_order.begin(), g_cache_order, it->second);
    return &it->second->second;
  }
  TextImage image;
  if (!render_text(key, &image)) return nullptr;
  g_cache_order.emplace_front(key, std::move(image));
  g_cache[key] = g_cache_order.begin();
  if (g_cache_order.size() > kTextCacheSize) {
    g_cache.erase(g_cache_order.back().first);
    g_cache_order.pop_back();
  }
  return &g_cache_order.front().second;
}

// Fonts still open when the process ends (a run or a test that never ends the library) are closed
// here, after everything above, which was built first, is still alive.
struct FontCloser {
  ~FontCloser() { plat::release_text(); }
};
SERVICE_STATE FontCloser g_font_closer;

}  // namespace

namespace plat {

void draw_screen_log(std::vector<uint32_t>& frame) {
  if (g_screen_log.empty()) return;
  // The newest lines win when the log is longer than the screen.
  const size_t fit = size_t(kScreenHeight / kLogLineHeight);
  const size_t first = g_screen_log.size() > fit ? g_screen_log.size() - fit : 0;
  std::vector<uint32_t>& back = back_buffer();
  // The overlay is drawn by the renderer, which draws into the back buffer; swap the frame in.
  back.swap(frame);
  int y = 2;
  for (size_t i = first; i < g_screen_log.size(); ++i, y += kLogLineHeight) {
    if (const TextImage* img = text_image(kLogFontSize, g_screen_log[i].c_str(), 0xFFFFFF, 0x000000))
      blit_overlay(img->pixels.data(), img->w, img->h, 2, y);
  }
  back.swap(frame);
}

void release_text() {
  g_cache.clear();
  g_cache_order.clear();
  for (auto& [size, font] : g_fonts)
    if (font) TTF_CloseFont(font);
  g_fonts.clear();
  if (g_ttf_ok) TTF_Quit();
  g_ttf_tried = g_ttf_ok = false;
  g_font_path = nullptr;
}

int text_width(const std::string& text) {
  TTF_Font* font = font_of_size(g_font_size);
  int w = 0, h = 0;
  const std::string clean = clean_utf8(text.c_str());
  if (!font || clean.empty() || TTF_SizeUTF8(font, clean.c_str(), &w, &h) != 0) return 0;
  return w + 2;
}

}  // namespace plat

int SetDefaultFontSize(int size) {
  if (size > 0) g_font_size = size;
  return 0;
}

int DrawTextLine(int x, int y, const char* text, uint32_t colour, uint32_t edge_colour) {
  if (!text) return -1;
  if (plat::pixels_skipped()) return 0;  // nothing would be written; skip rendering the letters
  const TextImage* img = text_image(g_font_size, text, colour, edge_colour);
  if (!img) return 0;
  // (x, y) is the top-left of the letters; the edge reaches one pixel further out.
  plat::draw_pixels(img->pixels.data(), img->w, img->h, x - 1, y - 1);
  return 0;
}

int PrintScreenLog(const char* text) {
  g_screen_log.emplace_back(text ? text : "");
  // Only the newest screenful is ever shown: a message repeated every frame must not grow the log.
  constexpr size_t kKept = 256;
  if (g_screen_log.size() > kKept)
    g_screen_log.erase(g_screen_log.begin(), g_screen_log.begin() + std::ptrdiff_t(g_screen_log.size() - kKept));
  return 0;
}

size_t ScreenLogLineCount() { return g_screen_log.size(); }
const char* ScreenLogLine(size_t index) { return index < g_screen_log.size() ? g_screen_log[index].c_str() : ""; }

int AppendLogFile(const char* text) {
  const std::string line = text ? text : "";
  // Looked at first: a pipe or a device in its place would hold the game at its first line, and a
  // link would write the lines wherever it leads, and so would a hard link: a file with a second
  // name may be one kept outside. Lines that cannot go there go to stderr.
  if (const int fd = open_file_to_append(AT_FDCWD, kLogFile); fd >= 0) {
    // One write of the whole line, so lines never interleave; one cut short (a full disk) is cut
    // back off, so the next line never joins a torn one.
    const ssize_t n = ::write(fd, line.data(), line.size());
    const bool written = n == static_cast<ssize_t>(line.size());
    if (n > 0 && !written) {
      const off_t end = ::lseek(fd, 0, SEEK_CUR);
      if (end >= n && ::ftruncate(fd, end - n) != 0) {
        // Nothing more to be done: the line goes to stderr all the same.
      }
    }
    ::close(fd);
    if (written) return 0;
  }
  std::fputs(line.c_str(), stderr);
  return -1;
}

void SwapScreenLog(std::vector<std::string>& lines) { g_screen_log.swap(lines); }
