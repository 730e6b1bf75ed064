// Millisecond clock and random numbers. Headless runs use a virtual clock that only Sleep and
// HeadlessAdvanceClock move, so paced frames run at once and every run is repeatable.
#include <SDL2/SDL.h>

#include <random>

#include "platform/internal.h"

namespace {
int64_t g_virtual_ms = 0;
uint64_t g_base_ticks = 0;
bool g_base_set = false;
std::mt19937 g_rng(1);

uint64_t real_ticks() {
  if (!g_base_set) {
    g_base_ticks = SDL_GetTicks64();
    g_base_set = true;
  }
  return SDL_GetTicks64() - g_base_ticks;
}
}  // namespace

namespace plat {
// The count starts at the library's start unless it was already read before (it must never run back).
void clock_reset() {
  if (g_base_set) return;
  g_base_ticks = SDL_GetTicks64();
  g_base_set = true;
}
}  // namespace plat

int64_t GetMillisecondCount() {
  if (plat::headless()) return g_virtual_ms;
  return static_cast<int64_t>(real_ticks());
}

void Sleep(int64_t ms) {
  if (ms <= 0) return;
  if (plat::headless()) {
    g_virtual_ms += ms;
    return;
  }
  SDL_Delay(static_cast<Uint32>(ms > 100000 ? 100000 : ms));
}

void HeadlessAdvanceClock(int64_t ms) {
  if (ms > 0 && plat::headless()) g_virtual_ms += ms;
}

int GetRandomUpTo(int n) {
  if (n <= 0) return 0;
  return static_cast<int>((static_cast<uint64_t>(g_rng()) * (static_cast<uint64_t>(n) + 1)) >> 32);
}

void SetRandomSeed(uint32_t seed) { g_rng.seed(seed); }
