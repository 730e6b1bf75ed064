// Library lifetime, the window and the frame. Window mode shows the software back buffer through
// an SDL streaming texture scaled into a resizable window; headless mode opens no device at all.
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "platform/internal.h"
#include "platform/service_state.h"

namespace {

SERVICE_STATE bool g_headless = false;
SERVICE_STATE bool g_running = false;
SERVICE_STATE bool g_close_requested = false;  // HeadlessRequestClose
SERVICE_STATE bool g_window_failed = false;  // the last start found no window to open
SERVICE_STATE bool g_window_gone = false;      // window mode: the player closed the window

// Settings made before the library starts are kept and applied at start.
SERVICE_STATE bool g_windowed = true;
SERVICE_STATE bool g_resizable = true;
SERVICE_STATE bool g_keep_aspect = true;
SERVICE_STATE bool g_run_when_inactive = true;
SERVICE_STATE double g_scale_x = 1.0, g_scale_y = 1.0;
SERVICE_STATE std::string g_title = "Quillmoor";
SERVICE_STATE bool g_position_set = false;
SERVICE_STATE int g_window_x = 0, g_window_y = 0;

SERVICE_STATE SDL_Window* g_window = nullptr;
SERVICE_STATE SDL_Renderer* g_renderer = nullptr;
SERVICE_STATE SDL_Texture* g_texture = nullptr;
SERVICE_STATE SDL_AudioDeviceID g_audio = 0;
SERVICE_STATE bool g_audio_closed_at_exit = false;  // the close at exit registered
SERVICE_STATE bool g_focused = true;

int window_width() { return std::max(1, static_cast<int>(std::lround(kScreenWidth * g_scale_x))); }
int window_height() { return std::max(1, static_cast<int>(std::lround(kScreenHeight * g_scale_y))); }

// Keeps the window where the desktop can show it: on the display holding its top-left corner, or
// the first display when none does.
void place_window() {
  if (!g_window) return;
  if (!g_position_set) {
    SDL_SetWindowPosition(g_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    return;
  }
  int display = 0;
  const int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(i, &r) == 0 && g_window_x >= r.x && g_window_x < r.x + r.w && g_window_y >= r.y &&
        g_window_y < r.y + r.h) {
      display = i;
      break;
    }
  }
  SDL_Rect r;
  int x = g_window_x, y = g_window_y;
  if (SDL_GetDisplayUsableBounds(display, &r) == 0) {
    int w = 0, h = 0;
    SDL_GetWindowSize(g_window, &w, &h);
    x = std::clamp(x, r.x, std::max(r.x, r.x + r.w - w));
    y = std::clamp(y, r.y, std::max(r.y, r.y + r.h - h));
  }
  SDL_SetWindowPosition(g_window, x, y);
}

// Runs on the sound device's thread, under C frames: memory running short there costs this
// buffer its sound, not the program.
void audio_callback(void*, Uint8* stream, int len) {
  try {
    plat::mixer_mix(reinterpret_cast<int16_t*>(stream), size_t(len) / 4);
  } catch (const std::bad_alloc&) {
    std::memset(stream, 0, size_t(len));
  }
}

bool open_window() {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (g_resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (!g_windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  g_window = SDL_CreateWindow(g_title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, window_width(),
                              window_height(), flags);
  if (!g_window) return false;
  g_renderer = SDL_CreateRenderer(g_window, -1, SDL_RENDERER_ACCELERATED);
  if (!g_renderer) g_renderer = SDL_CreateRenderer(g_window, -1, SDL_RENDERER_SOFTWARE);
  if (!g_renderer) return false;
  g_texture = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                                kScreenHeight);
  if (!g_texture) return false;
  place_window();
  SDL_ShowWindow(g_window);
  return true;
}

// ALSA prints its own errors while SDL probes for a device that is not there; they say nothing
// the one line below does not. Its error handler is set to none through the library SDL itself
// loads, when that library is present at all.
void silent_alsa_error(const char*, int, const char*, int, const char*, ...) {}

void quiet_alsa_errors() {
  using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (!alsa) return;
  auto set_handler = reinterpret_cast<int (*)(ErrorHandler)>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (set_handler) set_handler(silent_alsa_error);
  // The library stays loaded: SDL's own handle to it shares this one.
}

void close_audio_at_exit() {
  if (g_audio) SDL_CloseAudioDevice(g_audio);
  g_audio = 0;
}

void open_audio() {
  quiet_alsa_errors();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec want, have;
    SDL_zero(want);
    want.freq = kMixRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = audio_callback;
    g_audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  }
  if (g_audio) {
    // A program that ends without closing the library (memory ran short, say) must not leave the
    // device's thread mixing while the mixer's state is torn down.
    if (!g_audio_closed_at_exit) g_audio_closed_at_exit = std::atexit(close_audio_at_exit) == 0;
    SDL_PauseAudioDevice(g_audio, 0);
  } else {
    std::fprintf(stderr, "no sound device: playing without sound\n");  // and the game plays on
  }
}

void close_devices() {
  if (g_audio) SDL_CloseAudioDevice(g_audio);
  g_audio = 0;
  plat::input_close();
  if (g_texture) SDL_DestroyTexture(g_texture);
  if (g_renderer) SDL_DestroyRenderer(g_renderer);
  if (g_window) SDL_DestroyWindow(g_window);
  g_texture = nullptr;
  g_renderer = nullptr;
  g_window = nullptr;
  SDL_Quit();
}

void handle_events() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    plat::input_handle_event(&e);
    if (e.type == SDL_QUIT) g_window_gone = true;
    if (e.type == SDL_WINDOWEVENT) {
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) g_window_gone = true;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) g_focused = true;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) g_focused = false;
    }
  }
}

}  // namespace

namespace plat {
bool headless() { return g_headless; }
bool library_running() { return g_running; }
}  // namespace plat

int InitGameLibrary() {
  if (g_running) return 0;
  g_window_gone = false;
  g_window_failed = false;
  if (!g_headless) {
    if (!open_window()) {
      // SDL's own allocation failing is memory running short, which ends the program as anywhere else.
      if (std::strcmp(SDL_GetError(), "Out of memory") == 0) {
        close_devices();
        throw std::bad_alloc();
      }
      // Without a window the game cannot run: report it and let the main loop end at once.
      std::fprintf(stderr, "cannot open the game window: %s\n", SDL_GetError());
      close_devices();
      g_window_gone = true;
      g_window_failed = true;
      return -1;
    }
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    plat::input_open_pads();
    open_audio();
    plat::clock_reset();
  }
  std::fill(plat::back_buffer().begin(), plat::back_buffer().end(), 0xFF000000u);
  g_running = true;
  archive_library_start();
  return 0;
}

bool GameWindowFailed() { return g_window_failed; }

int EndGameLibrary() {
  if (!g_running) return 0;
  archive_library_end();
  if (g_audio) SDL_PauseAudioDevice(g_audio, 1);
  plat::release_all_sounds();
  plat::release_all_pictures();
  plat::release_text();
  if (!g_headless) close_devices();
  g_running = false;
  return 0;
}

namespace {

// The rows a line takes within width: each as long as fits, broken after the last space or '/' in
// it where there is one (a long path breaks between its folders), else between two characters.
std::vector<std::string> wrap_to_width(const std::string& line, int width) {
  std::vector<std::string> rows;
  size_t start = 0;
  while (start < line.size()) {
    if (plat::text_width(line.substr(start)) <= width) {  // most lines: measured once
      rows.push_back(line.substr(start));
      break;
    }
    size_t fits = start, soft = std::string::npos;
    for (size_t end = start + 1; end <= line.size(); ++end) {
      if (end < line.size() && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) continue;  // mid-character
      if (end > start + 1 && plat::text_width(line.substr(start, end - start)) > width) break;
      fits = end;
      if (end < line.size() && (line[end - 1] == '/' || line[end] == ' ')) soft = end;
    }
    const size_t cut = fits == line.size() || soft == std::string::npos ? fits : soft;
    rows.push_back(line.substr(start, cut - start));
    start = cut;
    while (start < line.size() && line[start] == ' ' && cut != line.size()) ++start;
  }
  if (rows.empty()) rows.emplace_back();
  return rows;
}

}  // namespace

int DrawNoticeLines(const char* const* lines, int count) {
  constexpr int kNoticeFontSize = 28, kLineHeight = 40;
  if (ClearTargetScreen() != 0) return -1;
  SetDefaultFontSize(kNoticeFontSize);
  int row = 0;
  for (int i = 0; i < count; ++i) {
    for (const std::string& part : wrap_to_width(lines[i] ? lines[i] : "", kScreenWidth - 2 * kNoticeMargin))
      DrawTextLine(kNoticeMargin, kNoticeMargin + kLineHeight * row++, part.c_str(), 0xFFFFFF, 0x000000);
  }
  return 0;
}

int ShowNoticeWindow(const char* const* lines, int count) {
  if (g_headless || g_running) return -1;
  // The window and the pads only: no sound device and no file layer.
  g_window_gone = false;
  const char* driver = open_window() ? SDL_GetCurrentVideoDriver() : nullptr;
  if (!driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0) {
    close_devices();
    return -1;
  }
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  plat::input_open_pads();
  g_running = true;
  bool seen = false;
  while (!seen && PumpWindowMessages() == 0) {
    DrawNoticeLines(lines, count);
    PresentFrame();
    uint8_t keys[256];
    GetKeyboardSnapshot(keys);
    for (int k = 0; k < 256; ++k) seen = seen || keys[k] != 0;
    for (int pad = 1; pad <= 3; ++pad) seen = seen || GetPadButtons(pad) != 0;
    SDL_Delay(16);
  }
  g_running = false;
  plat::release_text();
  close_devices();
  return 0;
}

int ChangeWindowMode(int windowed) {
  g_windowed = windowed != 0;
  if (g_window) SDL_SetWindowFullscreen(g_window, g_windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  return 0;
}

int SetWindowResizable(int resizable, int keep_aspect) {
  g_resizable = resizable != 0;
  g_keep_aspect = keep_aspect != 0;
  if (g_window) SDL_SetWindowResizable(g_window, g_resizable ? SDL_TRUE : SDL_FALSE);
  return 0;
}

int SetRunWhenInactive(int flag) {
  g_run_when_inactive = flag != 0;
  return 0;
}

// The drawing surface is always 1280 x 720 x 32 bits; the window scales it.
int SetScreenMode(int, int, int, int) { return 0; }

int SetWindowScale(double x_rate, double y_rate) {
  if (!(x_rate > 0) || x_rate > 16) return -1;
  g_scale_x = x_rate;
  g_scale_y = (y_rate > 0 && y_rate <= 16) ? y_rate : x_rate;
  if (g_window) SDL_SetWindowSize(g_window, window_width(), window_height());
  return 0;
}

int GetWindowScale(double* x_rate, double* y_rate) {
  if (x_rate) *x_rate = g_scale_x;
  if (y_rate) *y_rate = g_scale_y;
  return 0;
}

int SetWindowTitle(const char* title) {
  g_title = title ? title : "";
  if (g_window) SDL_SetWindowTitle(g_window, g_title.c_str());
  return 0;
}

int SetWindowTopLeft(int x, int y) {
  g_position_set = true;
  g_window_x = x;
  g_window_y = y;
  place_window();
  return 0;
}

int GetWindowTopLeft(int* x, int* y) {
  int wx = g_window_x, wy = g_window_y;
  if (g_window) SDL_GetWindowPosition(g_window, &wx, &wy);
  if (x) *x = wx;
  if (y) *y = wy;
  return 0;
}

int ClearTargetScreen() {
  if (g_window_gone) return -1;
  if (!plat::pixels_skipped()) std::fill(plat::back_buffer().begin(), plat::back_buffer().end(), 0xFF000000u);
  return 0;
}

int PumpWindowMessages() {
  if (g_headless) return g_close_requested ? -1 : 0;
  if (!g_running || !g_window) return g_window_gone ? -1 : 0;
  handle_events();
  if (g_close_requested) g_window_gone = true;
  // A game that should not run in the background waits here until it is brought back.
  while (!g_run_when_inactive && !g_focused && !g_window_gone) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, 100)) {
      SDL_PushEvent(&e);
      handle_events();
    }
  }
  return g_window_gone ? -1 : 0;
}

int PresentFrame() {
  if (g_window_gone) return -1;
  std::vector<uint32_t>& shown = plat::presented_frame();
  if (!plat::pixels_skipped()) {
    shown = plat::back_buffer();
    plat::draw_screen_log(shown);
  }
  if (g_headless) {
    // Headless sound moves with the frames: one frame's worth of samples per presented frame.
    std::vector<int16_t>& audio = plat::headless_frame_audio();
    audio.assign(static_cast<size_t>(kMixRate / 60) * 2, 0);
    plat::mixer_mix(audio.data(), kMixRate / 60);
    return 0;
  }
  if (!g_texture) return 0;
  SDL_UpdateTexture(g_texture, nullptr, shown.data(), kScreenWidth * 4);
  SDL_SetRenderDrawColor(g_renderer, 0, 0, 0, 255);
  SDL_RenderClear(g_renderer);
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(g_renderer, &ow, &oh);
  SDL_Rect dst = {0, 0, ow, oh};
  if (g_keep_aspect && ow > 0 && oh > 0) {
    if (int64_t(ow) * kScreenHeight > int64_t(oh) * kScreenWidth) {
      dst.w = static_cast<int>(int64_t(oh) * kScreenWidth / kScreenHeight);
      dst.x = (ow - dst.w) / 2;
    } else {
      dst.h = static_cast<int>(int64_t(ow) * kScreenHeight / kScreenWidth);
      dst.y = (oh - dst.h) / 2;
    }
  }
  SDL_RenderCopy(g_renderer, g_texture, nullptr, &dst);
  SDL_RenderPresent(g_renderer);
  return 0;
}

// ---- headless controls ----

void SetHeadlessMode(int on) {
  if (!g_running) g_headless = on != 0;
}
int IsHeadlessMode() { return g_headless ? 1 : 0; }
void HeadlessRequestClose() { g_close_requested = true; }

namespace {

// The last presented frame as PNG bytes, handed to write (which writes them and says why not); -1
// with why when it cannot be made or written.
int save_presented_frame(const std::function<std::string(const void*, size_t)>& write, std::string* why) {
  std::string reason;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = kScreenWidth;
  image.height = kScreenHeight;
  image.format = PNG_FORMAT_BGRA;  // the frame's 0xAARRGGBB words, alpha always full
  png_alloc_size_t size = 0;
  std::vector<uint8_t> bytes;
  const void* pixels = plat::presented_frame().data();
  if (png_image_write_get_memory_size(image, size, 0, pixels, 0, nullptr)) {
    bytes.resize(size);
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, 0, nullptr)) {
      reason = write(bytes.data(), size);
    } else {
      reason = image.message;
    }
  } else {
    reason = image.message;
  }
  if (why) *why = reason;
  return reason.empty() ? 0 : -1;
}

}  // namespace

int HeadlessSaveScreenshot(const char* png_path, std::string* why) {
  if (!png_path) {
    if (why) *why = "no path";
    return -1;
  }
  return save_presented_frame(
      [png_path](const void* data, size_t size) { return write_named_file(png_path, data, size).why; }, why);
}

int HeadlessSaveScreenshot(const HeldOutput& to, std::string* why) {
  return save_presented_frame([&to](const void* data, size_t size) { return write_held_output(to, data, size).why; },
                              why);
}
