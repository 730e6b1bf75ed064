// The game's state as the bytes of the program's globals, copied and put back, so a search can go on
// from any state it has seen. Only for programs built without the sanitizers, linked with -z now.
//
// What a copy holds: every byte of the program's writable globals except the service section
// (platform/service_state.h), and the block of the sprite tables' pages. The game keeps all of its
// state there, in plain fixed tables: object rows, areas, counters, saves in play, the sprite tables,
// the clock, the random generator and the input. Putting a copy back puts back exactly those bytes,
// and the game then plays on as it did when the copy was taken.
//
// What a copy never touches: the service section, the heap, and everything of the C and C++ libraries
// and the operating system (the programs that copy reach the libraries' objects through the GOT, so
// none of them is copied in among their globals). The layers in the service section (the archive and file readers, the log
// and the screen log, the stores of pictures, sounds and text, the window, the drawing scratch) own
// every heap block and every open file the program keeps from pass to pass, and their globals always
// stay as they left them. So a put-back copy can never bring back a pointer to a freed block, a count
// that disagrees with its table, or a file closed since, whatever the heap's layout. What those layers
// have seen in other branches (an archive opened, a path already logged, a picture loaded) changes no
// answer the game gets from them, only whether the work is done again.
//
// Tables that are built once on first use (function-local statics) are built at start-up, before any
// copy is taken, so no copy holds one half made and none is built again from an older copy.
#pragma once

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>
#include <vector>

#include "resources/sprite_tables.h"

// Bounds of the program's writable globals, and of the service section among them, from the linker.
extern "C" char __data_start[];
extern "C" char _end[];
extern "C" char __start_qm_service_state[] __attribute__((weak));
extern "C" char __stop_qm_service_state[] __attribute__((weak));

inline constexpr size_t kPage = 4096;

// One copy of the game's state: the runs of bytes that differ from the base, each after an 8-byte
// head (offset and length). Offsets count through the globals' pages, then the sprite pages' block.
struct GameState {
  std::vector<uint8_t> bytes;

  size_t size() const { return bytes.size(); }
};

// The pages of the globals and of the block are kept read-only until the game first writes to one;
// that write copies the page as it was into the base, and from then on the page belongs to every copy.
// A copy holds, of those pages, only the bytes that differ from the base. A page never written still
// equals the base, so a page tracked later keeps the copies taken before it right, and the base holds
// only pages that were written (the block is large, and most of it a run never touches).
class Memory {
 public:
  Memory() {
    uint8_t* globals = reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(__data_start) & ~(kPage - 1));
    const auto [block, block_size] = sprite_page_block();
    areas_[0] = {globals, static_cast<size_t>(reinterpret_cast<uint8_t*>(_end) - globals), 0};
    areas_[1] = {static_cast<uint8_t*>(block), block_size, pages_in(areas_[0].size)};
    pages_ = areas_[1].first_page + pages_in(block_size);
    if (__start_qm_service_state && __stop_qm_service_state) {
      auto offset = [&](const char* symbol) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(symbol);
        return p < globals ? 0 : std::min(areas_[0].size, static_cast<size_t>(p - globals));
      };
      service_from_ = offset(__start_qm_service_state);
      service_to_ = std::max(service_from_, offset(__stop_qm_service_state));
    }
    base_ = static_cast<uint8_t*>(
        mmap(nullptr, pages_ * kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0));
    if (base_ == MAP_FAILED) throw std::bad_alloc();
    the_memory = this;
    tracked_.assign(pages_, 0);
    tracked_list_.reserve(pages_);  // grown inside the fault handler, which may not allocate
    struct sigaction on_fault = {};
    on_fault.sa_sigaction = &Memory::on_write;
    on_fault.sa_flags = SA_SIGINFO;
    sigaction(SIGSEGV, &on_fault, nullptr);
    // Pages that hold nothing but the service section are never tracked.
    const size_t first_service = pages_in(service_from_);
    const size_t after_service = std::max(first_service, service_to_ / kPage);
    mprotect(globals, first_service * kPage, PROT_READ);
    mprotect(globals + after_service * kPage, (areas_[1].first_page - after_service) * kPage, PROT_READ);
    mprotect(areas_[1].begin, pages_in(block_size) * kPage, PROT_READ);
  }

  ~Memory() {
    for (const Area& area : areas_) mprotect(area.begin, pages_in(area.size) * kPage, PROT_READ | PROT_WRITE);
    signal(SIGSEGV, SIG_DFL);
    munmap(base_, pages_ * kPage);
  }

  Memory(const Memory&) = delete;
  Memory& operator=(const Memory&) = delete;

  GameState take() const { return GameState{bytes_now()}; }

  // Puts a copy back; an empty one is the base.
  void put(const GameState& state) {
    for (size_t page : tracked_list_)
      for_game_bytes(page, [&](size_t a, size_t b) { std::memcpy(at(a), base_ + a, b - a); });
    const std::vector<uint8_t>& copy = state.bytes;
    for (size_t i = 0; i + 8 <= copy.size();) {
      uint32_t head[2];
      std::memcpy(head, copy.data() + i, 8);
      std::memcpy(at(head[0]), copy.data() + i + 8, head[1]);
      i += 8 + head[1];
    }
  }

  size_t tracked_pages() const { return tracked_list_.size(); }

 private:
  struct Area {
    uint8_t* begin;
    size_t size;
    size_t first_page;  // of the pages counted through both areas
  };

  static size_t pages_in(size_t bytes) { return (bytes + kPage - 1) / kPage; }

  const Area& area_of_page(size_t page) const { return page < areas_[1].first_page ? areas_[0] : areas_[1]; }

  // The live byte at an offset counted through both areas.
  uint8_t* at(size_t offset) const {
    const Area& area = area_of_page(offset / kPage);
    return area.begin + (offset - area.first_page * kPage);
  }

  // Calls f(a, b) for the game's bytes of a tracked page: all but the service section's, and none
  // past its area's end.
  template <typename F>
  void for_game_bytes(size_t page, F f) const {
    const Area& area = area_of_page(page);
    const size_t from = page * kPage, to = std::min(area.first_page * kPage + area.size, from + kPage);
    if (to <= service_from_ || from >= service_to_) {
      f(from, to);
      return;
    }
    if (from < service_from_) f(from, service_from_);
    if (service_to_ < to) f(service_to_, to);
  }

  std::vector<uint8_t> bytes_now() const {
    std::vector<uint8_t> out;
    for (size_t page : tracked_list_) {
      for_game_bytes(page, [&](size_t from, size_t to) {
        const uint8_t* live = at(from);
        const uint8_t* base = base_ + from;
        const size_t n = to - from;
        size_t i = 0;
        while (i < n) {
          if (live[i] == base[i]) {
            ++i;
            continue;
          }
          size_t j = i;
          // A run goes on over equal bytes while one of the next 8 differs: fewer, longer runs, each
          // with its 8-byte head.
          while (j < n && (live[j] != base[j] || (j + 8 < n && std::memcmp(live + j, base + j, 8) != 0))) ++j;
          const uint32_t head[2] = {static_cast<uint32_t>(from + i), static_cast<uint32_t>(j - i)};
          out.insert(out.end(), reinterpret_cast<const uint8_t*>(head), reinterpret_cast<const uint8_t*>(head) + 8);
          out.insert(out.end(), live + i, live + j);
          i = j;
        }
      });
    }
    return out;
  }

  static void on_write(int, siginfo_t* info, void* context) {
    Memory& m = *the_memory;
    uint8_t* addr = static_cast<uint8_t*>(info->si_addr);
    size_t page = m.pages_;
    for (const Area& area : m.areas_)
      if (addr >= area.begin && addr < area.begin + pages_in(area.size) * kPage)
        page = area.first_page + static_cast<size_t>(addr - area.begin) / kPage;
    if (page == m.pages_ || m.tracked_[page]) {
      char line[96];
      const int n = std::snprintf(line, sizeof line, "fault at %p (%s) from %p\n", static_cast<void*>(addr),
                                  page == m.pages_ ? "elsewhere" : "a tracked page",
                                  reinterpret_cast<void*>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]));
      if (write(2, line, n) < 0) {}
      signal(SIGSEGV, SIG_DFL);  // a real fault: let it end the program
      return;
    }
    // The page as it was when the memory was made: it has not been written since.
    uint8_t* live = m.at(page * kPage);
    std::memcpy(m.base_ + page * kPage, live, kPage);
    m.tracked_[page] = 1;
    m.tracked_list_.push_back(page);
    mprotect(live, kPage, PROT_READ | PROT_WRITE);
  }

  static inline Memory* the_memory = nullptr;
  Area areas_[2];  // the globals, then the sprite pages' block
  size_t pages_;
  size_t service_from_ = 0, service_to_ = 0;  // offsets of the service section, which no copy holds
  uint8_t* base_;
  std::vector<uint8_t> tracked_;
  std::vector<size_t> tracked_list_;
};
