// The game library: window, drawing, pictures, sounds, input, time, random numbers, text and logs.
// Game code calls only these operations; only platform/ talks to SDL and the codecs.
//
// Handles of pictures and sounds are positive, never 0 and never reused; -1 means a failed load.
// Every operation accepts 0 and -1 as a handle and then does nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// ---- library lifetime and window -------------------------------------------------------------

int InitGameLibrary();   // 0 on success, -1 on failure
int EndGameLibrary();    // 0
int ChangeWindowMode(int windowed);
int SetWindowResizable(int resizable, int keep_aspect);
int SetRunWhenInactive(int flag);
int SetScreenMode(int width, int height, int colour_bits, int refresh_rate);
// Window size as a rate of the 1280 x 720 picture; a negative y rate takes the x rate.
int SetWindowScale(double x_rate, double y_rate);
int GetWindowScale(double* x_rate, double* y_rate);
int SetWindowTitle(const char* title);
int SetWindowTopLeft(int x, int y);
int GetWindowTopLeft(int* x, int* y);
// Whether the last start of the game library found no window to open (it said why on stderr): the
// game then ends at once, and that is a failure, not a run.
bool GameWindowFailed();

// Before the game starts, instead of it: opens the window only to show these lines of text, waits
// until the player closes it or presses a key or pad button, and closes it again (no sound device,
// no file layer). 0 once the player has seen it; -1 when no one can (headless mode, no window, or
// a video driver that shows nothing, where it returns at once) or while the library runs.
int ShowNoticeWindow(const char* const* lines, int count);
// One page of that window into the back buffer (headless too): the screen cleared, then the lines
// from the top-left corner, kNoticeMargin pixels in, a line too long for the window going on in
// the rows below it. -1 once the window is gone.
constexpr int kNoticeMargin = 40;
int DrawNoticeLines(const char* const* lines, int count);

constexpr int kDrawTargetBack = -2;
int SetDrawTarget(int target);
int ClearTargetScreen();   // 0, or -1 once the window is gone
int PumpWindowMessages();  // 0 while the window lives, -1 after it was closed
int PresentFrame();        // 0, or -1 once the window is gone

// ---- pictures ---------------------------------------------------------------------------------

// After SetColorKey(r, g, b) that exact colour is transparent in every picture loaded afterwards.
int SetColorKey(int r, int g, int b);
// PNG, JPEG or TGA, told apart by content; read through the installed file source. -1 on failure.
int LoadImageFile(const char* path, int flags);
// 1 when the first bytes of a file are a picture's header the loader reads: PNG, JPEG, or TGA of a
// kind it decodes (18 bytes are enough to tell); else 0.
int PictureHeaderReadable(const uint8_t* data, size_t size);
// A picture of the rectangle of src; stays drawable after src is deleted. -1 when src is invalid.
int CreateSubImage(int x, int y, int w, int h, int src);
int DeleteImage(int handle);
int GetGraphSize(int handle, int* w, int* h);
// Decoding ahead: the pictures of paths are read now and decoded on worker threads while the caller
// goes on; each later LoadImageFile of one of them (in any order, under the colour key in force at
// the start) takes its decoded picture, with the same handle and result it would have had. The end
// waits for the workers and drops what was not asked for. -1 when a batch is already open.
int BeginPictureBatch(const char* const* paths, size_t count);
int EndPictureBatch();

// ---- drawing (screen pixels of the 1280 x 720 target) ------------------------------------------

int DrawImage(int x, int y, int handle, int transparent);
// x2 < x1 mirrors left to right, y2 < y1 top to bottom.
int DrawImageStretched(int x1, int y1, int x2, int y2, int handle, int transparent = 1);
int DrawImageRectStretched(int x1, int y1, int x2, int y2, int src_x, int src_y, int src_w, int src_h,
                           int handle, int transparent = 1);
// Centred at (cx, cy), scaled, turned clockwise on screen by angle radians, optionally mirrored.
int DrawImageRotated(int cx, int cy, double scale, double angle, int handle, int transparent,
                     int mirror = 0);
int DrawBox(int x1, int y1, int x2, int y2, uint32_t colour, int filled);  // right and bottom exclusive
int DrawColourBox(int x1, int y1, int x2, int y2, uint32_t colour, int filled);

constexpr int kBlendNone = 0;
constexpr int kBlendAlpha = 1;
constexpr int kBlendAdd = 2;
int SetBlendMode(int mode, int value);  // value 0-255; above 255 acts as 255
constexpr int kFilterNearest = 0;
constexpr int kFilterBilinear = 1;
int SetDrawFilter(int mode);
int SetClipRect(int x1, int y1, int x2, int y2);  // right and bottom exclusive
int ResetClipRect();
uint32_t PackColor(int r, int g, int b);

// ---- text and logs ----------------------------------------------------------------------------

int SetDefaultFontSize(int size);
// UTF-8 text at screen (x, y) in the default font size, with an edge of edge_colour.
int DrawTextLine(int x, int y, const char* text, uint32_t colour, uint32_t edge_colour);
// Adds a line to the screen log; every frame from then on draws the log on top.
int PrintScreenLog(const char* text);
// Appends text to "Log.txt" in the working folder. Anything there but a plain file (a link, a pipe, a
// device), or a file that cannot be written, gets nothing: the text goes to stderr and -1 is returned.
int AppendLogFile(const char* text);

// ---- sounds -----------------------------------------------------------------------------------

// Ogg Vorbis read through the installed file source; buffers = copies that may sound at once.
int LoadSoundFile(const char* path, int buffers, int unused);
int DeleteSound(int handle);
int SetSoundVolume255(int volume, int handle);  // 0-255, larger clamps
int SetSoundLoopStartMs(int ms, int handle);
constexpr int kPlayOnce = 0;
constexpr int kPlayLoop = 1;
// from_top 0 resumes where StopSound left the sound.
int StartSound(int handle, int play_mode, int from_top);
int StopSound(int handle);
int IsSoundPlaying(int handle);  // 1 playing, 0 not (0 for invalid handles)

// ---- input ------------------------------------------------------------------------------------

// 256 bytes indexed by scan code; nonzero = key down. In a window, a key pressed since the last
// snapshot reads down even when it was released again, so a quick tap is seen for one snapshot.
int GetKeyboardSnapshot(uint8_t keys[256]);
// Bits 0-3 down, left, right, up; buttons from bit 4. Pads 1-3; 0 for a pad that is absent. As with
// the keyboard, a button pressed since the pad's last read is set in this one.
int GetPadButtons(int pad);

namespace scan {
constexpr int kEscape = 0x01, kA = 30, kS = 31, kD = 32, kE = 18, kO = 24, kZ = 44, kX = 45, kC = 46,
              kV = 47, kSpace = 57, kUp = 200, kDown = 208, kLeft = 203, kRight = 205, kDelete = 0xD3;
}

// ---- time and random --------------------------------------------------------------------------

int64_t GetMillisecondCount();  // monotonic, from the start of the library
void Sleep(int64_t ms);
int GetRandomUpTo(int n);  // uniform over 0..n inclusive; 0 for n <= 0
void SetRandomSeed(uint32_t seed);

// ---- file source --------------------------------------------------------------------------------
// The picture and sound loaders read files through this table. The data-archive layer installs its
// own at library start; until then (and after a reset with nullptr) plain files are read.
struct PlatformFileSource {
  uintptr_t (*open)(const char* path);  // 0 on failure
  int (*close)(uintptr_t id);
  int64_t (*tell)(uintptr_t id);
  int (*seek)(uintptr_t id, int64_t offset, int whence);  // 0 ok, -1 failure
  size_t (*read)(void* buffer, size_t size, size_t count, uintptr_t id);  // whole elements read
};
void SetPlatformFileSource(const PlatformFileSource* source);
const PlatformFileSource& GetPlatformFileSource();

// ---- headless mode ------------------------------------------------------------------------------
// Chosen before InitGameLibrary. No window, no sound device: drawing goes to a 1280 x 720 surface,
// the clock is virtual (Sleep advances it), input comes from the caller, audio is pulled per frame.

void SetHeadlessMode(int on);
int IsHeadlessMode();
void HeadlessSetKeyboard(const uint8_t keys[256]);
void HeadlessSetPadButtons(int pad, int bits);
// The next PumpWindowMessages reports the end; in window mode the window then closes.
void HeadlessRequestClose();
void HeadlessAdvanceClock(int64_t ms);  // time spent "working" within a frame
// The 1280 x 720 back buffer and the last presented frame, as 0xAARRGGBB.
const uint32_t* HeadlessBackBuffer();
const uint32_t* HeadlessPresentedFrame();
// The last presented frame as a PNG, written as every file is (a link or a pipe by its name is
// replaced, never written through); 0 on success, else -1 with why, when given, saying why not.
int HeadlessSaveScreenshot(const char* png_path, std::string* why = nullptr);
// The same into the folder held since the program started (archive/archive.h).
class HeldOutput;
int HeadlessSaveScreenshot(const HeldOutput& to, std::string* why = nullptr);
// Window mode reads the keys and pads set above instead of the real ones while on (a replay in
// a window); headless runs always read them.
void SetScriptedInput(int on);
// Long headless runs that only read the game's state: every drawing call checks its arguments and
// answers as usual, but no pixel is written and frames present black.
void HeadlessSkipPixels(int on);
// Headless only: sounds are neither decoded nor kept; a sound file that can be read still gets its
// handle, and every sound reads as silent. The platform then keeps no sound state on the heap, so a
// program that copies and puts back the game's globals (the machine player) stays consistent.
void HeadlessSilence(int on);
// Mixes the next `frames` stereo frames at 48000 Hz into out (interleaved int16, 2 x frames).
void HeadlessMixAudio(int16_t* out, size_t frames);
// Each headless PresentFrame mixes one frame (800 stereo frames); this is what the last one mixed.
const int16_t* HeadlessFrameAudio(size_t* frames);
// The on-screen log lines so far.
size_t ScreenLogLineCount();
const char* ScreenLogLine(size_t index);

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 720;
constexpr int kMixRate = 48000;

#include <string>
#include <vector>
// Trades the on-screen log's lines with `lines` (for tests).
void SwapScreenLog(std::vector<std::string>& lines);
