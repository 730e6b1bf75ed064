// The game's state as the bytes of the program's globals, copied and put back, so a search can go on
// from any state it has seen. Only for programs built without the sanitizers, linked with -z now.
//
// What a copy holds: every byte of the program's writable globals except the service section
// (platform/service_state.h). The game keeps all of its state there, in plain fixed tables: object
// rows, areas, counters, saves in play, the sprite tables, the clock, the random generator and the
// input. Putting a copy back puts back exactly those bytes, and the game then plays on as it did when
// the copy was taken.
//
// What a copy never touches: the service section, the heap, and everything of the C and C++ libraries
// and the operating system. The layers in the service section (the archive and file readers, the log
// and the screen log, the stores of pictures, sounds and text, the window, the drawing scratch) own
// every heap block and every open file the program keeps from pass to pass, and their globals always
// stay as they left them. So a put-back copy can never bring back a pointer to a freed block, a count
// that disagrees with its table, or a file closed since, whatever the heap's layout. What those layers
// have seen in other branches (an archive opened, a path already logged, a picture loaded) changes no
// answer the game gets from them, only whether the work is done again.
//
// Tables that are built once on first use (function-local statics) are built at start-up, before any
// copy is taken, so no copy holds one half made.
#pragma once

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>
#include <vector>

// Bounds of the program's writable globals, and of the service section among them, from the linker.
extern "C" char __data_start[];
extern "C" char _end[];
extern "C" char __start_qm_service_state[] __attribute__((weak));
extern "C" char __stop_qm_service_state[] __attribute__((weak));

inline constexpr size_t kPage = 4096;

// One copy of the game's state: the runs of the globals' bytes that differ from the base, each after
// an 8-byte head (offset and length).
struct GameState {
  std::vector<uint8_t> bytes;

  size_t size() const { return bytes.size(); }
};

// The pages of the globals are kept read-only until the game first writes to one; that write copies
// the page as it was into the base, and from then on the page belongs to every copy. A copy holds, of
// those pages, only the bytes that differ from the base. A page never written still equals the base,
// so a page tracked later keeps the copies taken before it right, and the base holds only pages that
// were written (the globals hold large tables, most of which a run never touches).
class Memory {
 public:
  Memory() {
    begin_ = reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(__data_start) & ~(kPage - 1));
    size_ = static_cast<size_t>(reinterpret_cast<uint8_t*>(_end) - begin_);
    pages_ = (size_ + kPage - 1) / kPage;
    if (__start_qm_service_state && __stop_qm_service_state) {
      auto offset = [&](const char* at) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(at);
        return p < begin_ ? 0 : std::min(size_, static_cast<size_t>(p - begin_));
      };
      service_from_ = offset(__start_qm_service_state);
      service_to_ = std::max(service_from_, offset(__stop_qm_service_state));
    }
    base_ = static_cast<uint8_t*>(
        mmap(nullptr, pages_ * kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0));
    if (base_ == MAP_FAILED) {
      std::fprintf(stderr, "cannot reserve the copy of the globals\n");
      std::abort();
    }
    the_memory = this;
    tracked_.assign(pages_, 0);
    tracked_list_.reserve(pages_);  // grown inside the fault handler, which may not allocate
    struct sigaction on_fault = {};
    on_fault.sa_sigaction = &Memory::on_write;
    on_fault.sa_flags = SA_SIGINFO;
    sigaction(SIGSEGV, &on_fault, nullptr);
    // Pages that hold nothing but the service section are never tracked.
    const size_t first_service = (service_from_ + kPage - 1) / kPage;
    const size_t after_service = std::max(first_service, service_to_ / kPage);
    mprotect(begin_, first_service * kPage, PROT_READ);
    mprotect(begin_ + after_service * kPage, (pages_ - after_service) * kPage, PROT_READ);
  }

  ~Memory() {
    mprotect(begin_, pages_ * kPage, PROT_READ | PROT_WRITE);
    signal(SIGSEGV, SIG_DFL);
    munmap(base_, pages_ * kPage);
  }

  Memory(const Memory&) = delete;
  Memory& operator=(const Memory&) = delete;

  GameState take() const { return GameState{bytes_now()}; }

  // Puts a copy back; an empty one is the base.
  void put(const GameState& state) {
    for (size_t page : tracked_list_) {
      const size_t from = page * kPage, to = std::min(size_, from + kPage);
      for_game_bytes(from, to, [&](size_t a, size_t b) { std::memcpy(begin_ + a, base_ + a, b - a); });
    }
    const std::vector<uint8_t>& copy = state.bytes;
    for (size_t at = 0; at + 8 <= copy.size();) {
      uint32_t head[2];
      std::memcpy(head, copy.data() + at, 8);
      std::memcpy(begin_ + head[0], copy.data() + at + 8, head[1]);
      at += 8 + head[1];
    }
  }

  size_t tracked_pages() const { return tracked_list_.size(); }

 private:
  // Calls f(a, b) for the parts of [from, to) outside the service section.
  template <typename F>
  void for_game_bytes(size_t from, size_t to, F f) const {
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
      const size_t from = page * kPage, to = std::min(size_, from + kPage);
      for_game_bytes(from, to, [&](size_t i, size_t end) {
        while (i < end) {
          if (begin_[i] == base_[i]) {
            ++i;
            continue;
          }
          size_t j = i;
          // A run goes on over equal bytes while one of the next 8 differs: fewer, longer runs, each
          // with its 8-byte head.
          while (j < end && (begin_[j] != base_[j] || (j + 8 < end && std::memcmp(begin_ + j, base_ + j, 8) != 0))) ++j;
          const uint32_t head[2] = {static_cast<uint32_t>(i), static_cast<uint32_t>(j - i)};
          out.insert(out.end(), reinterpret_cast<const uint8_t*>(head), reinterpret_cast<const uint8_t*>(head) + 8);
          out.insert(out.end(), begin_ + i, begin_ + j);
          i = j;
        }
      });
    }
    return out;
  }

  static void on_write(int, siginfo_t* info, void* context) {
    Memory& m = *the_memory;
    uint8_t* at = static_cast<uint8_t*>(info->si_addr);
    const size_t page = static_cast<size_t>(at - m.begin_) / kPage;
    if (at < m.begin_ || at >= m.begin_ + m.pages_ * kPage || m.tracked_[page]) {
      char line[96];
      const int n = std::snprintf(line, sizeof line, "fault at %p (%s) from %p; globals %p-%p\n", static_cast<void*>(at),
                                  at < m.begin_ || at >= m.begin_ + m.pages_ * kPage ? "elsewhere" : "a tracked page",
                                  reinterpret_cast<void*>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]),
                                  static_cast<void*>(m.begin_), static_cast<void*>(m.begin_ + m.pages_ * kPage));
      if (write(2, line, n) < 0) {}
      signal(SIGSEGV, SIG_DFL);  // a real fault: let it end the program
      return;
    }
    // The page as it was when the memory was made: it has not been written since.
    std::memcpy(m.base_ + page * kPage, m.begin_ + page * kPage, kPage);
    m.tracked_[page] = 1;
    m.tracked_list_.push_back(page);
    mprotect(m.begin_ + page * kPage, kPage, PROT_READ | PROT_WRITE);
  }

  static inline Memory* the_memory = nullptr;
  uint8_t* begin_;
  size_t size_;
  size_t pages_;
  size_t service_from_ = 0, service_to_ = 0;  // offsets of the service section, which no copy holds
  uint8_t* base_;
  std::vector<uint8_t> tracked_;
  std::vector<size_t> tracked_list_;
};
