// The game's state as the bytes of the program's globals, copied and put back, so a search can go on
// from any state it has seen. Only for programs built without the sanitizers, linked with -z now.
#pragma once

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

#include "archive/archive_internal.h"
#include "platform/platform.h"

// Bounds of the program's writable globals, from the linker.
extern "C" char __data_start[];
extern "C" char _end[];

inline constexpr size_t kPage = 4096;

// The containers among the globals that play can grow on the heap. Their bytes are pointers into the
// heap, which a copy of the globals cannot hold (putting a copy back would bring back a freed block):
// they are traded out while the globals are copied, so every copy holds them empty, and their
// contents are kept by value beside the bytes.
struct HeldContainers {
  std::vector<std::string> screen_log;
  std::unordered_set<std::string> open_failures;  // paths already logged as not opening

  bool operator==(const HeldContainers&) const = default;
};

inline void swap_held_containers(HeldContainers& held) {
  SwapScreenLog(held.screen_log);
  SwapLoggedOpenFailures(held.open_failures);
}

// One copy of the game's state: the globals' bytes that differ from the base, and the held
// containers' contents, shared between copies while they do not change.
struct GameState {
  std::vector<uint8_t> bytes;
  std::shared_ptr<const HeldContainers> held;  // null: as at the base

  size_t size() const { return bytes.size(); }
};

// The game's state as the bytes of the program's globals. The pages are kept read-only until the
// game first writes to one; from then on that page belongs to every copy. A copy holds, of those
// pages, only the bytes that differ from the base. A page never written still equals the base, so a
// page tracked later keeps the copies taken before it right.
class Memory {
 public:
  Memory() {
    begin_ = reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(__data_start) & ~(kPage - 1));
    size_ = static_cast<size_t>(reinterpret_cast<uint8_t*>(_end) - begin_);
    pages_ = (size_ + kPage - 1) / kPage;
    the_memory = this;  // before the base is taken: the pointer lies among the bytes copied back
    HeldContainers held;
    swap_held_containers(held);
    base_.assign(begin_, begin_ + size_);
    base_held_ = std::make_shared<const HeldContainers>(held);
    last_held_ = base_held_;
    swap_held_containers(held);
    tracked_.assign(pages_, 0);
    tracked_list_.reserve(pages_);  // grown inside the fault handler, which may not allocate
    struct sigaction on_fault = {};
    on_fault.sa_sigaction = &Memory::on_write;
    on_fault.sa_flags = SA_SIGINFO;
    sigaction(SIGSEGV, &on_fault, nullptr);
    mprotect(begin_, pages_ * kPage, PROT_READ);
  }

  ~Memory() {
    mprotect(begin_, pages_ * kPage, PROT_READ | PROT_WRITE);
    signal(SIGSEGV, SIG_DFL);
  }

  GameState take() {
    HeldContainers held;
    swap_held_containers(held);
    GameState state{bytes_now(), nullptr};
    if (!(*last_held_ == held)) last_held_ = std::make_shared<const HeldContainers>(held);
    state.held = last_held_;
    swap_held_containers(held);
    return state;
  }

  // Puts a copy back; an empty one is the base.
  void put(const GameState& state) {
    {
      HeldContainers live;  // the containers' blocks, freed here, before the bytes are overwritten
      swap_held_containers(live);
    }
    put_bytes(state.bytes);
    HeldContainers held = state.held ? *state.held : *base_held_;
    swap_held_containers(held);
  }

  size_t tracked_pages() const { return tracked_list_.size(); }

 private:
  std::vector<uint8_t> bytes_now() const {
    std::vector<uint8_t> out;
    for (size_t page : tracked_list_) {
      const size_t from = page * kPage, to = std::min(size_, from + kPage);
      size_t i = from;
      while (i < to) {
        if (begin_[i] == base_[i]) {
          ++i;
          continue;
        }
        size_t j = i;
        // A run goes on over equal bytes while one of the next 8 differs: fewer, longer runs, each
        // with its 8-byte head.
        while (j < to && (begin_[j] != base_[j] || (j + 8 < to && std::memcmp(begin_ + j, base_.data() + j, 8) != 0))) ++j;
        const uint32_t head[2] = {static_cast<uint32_t>(i), static_cast<uint32_t>(j - i)};
        out.insert(out.end(), reinterpret_cast<const uint8_t*>(head), reinterpret_cast<const uint8_t*>(head) + 8);
        out.insert(out.end(), begin_ + i, begin_ + j);
        i = j;
      }
    }
    return out;
  }

  void put_bytes(const std::vector<uint8_t>& copy) {
    for (size_t page : tracked_list_) {
      const size_t from = page * kPage, to = std::min(size_, from + kPage);
      std::memcpy(begin_ + from, base_.data() + from, to - from);
    }
    for (size_t at = 0; at + 8 <= copy.size();) {
      uint32_t head[2];
      std::memcpy(head, copy.data() + at, 8);
      std::memcpy(begin_ + head[0], copy.data() + at + 8, head[1]);
      at += 8 + head[1];
    }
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
    m.tracked_[page] = 1;
    m.tracked_list_.push_back(page);
    mprotect(m.begin_ + page * kPage, kPage, PROT_READ | PROT_WRITE);
  }

  static inline Memory* the_memory = nullptr;
  uint8_t* begin_;
  size_t size_;
  size_t pages_;
  std::vector<uint8_t> base_;
  std::shared_ptr<const HeldContainers> base_held_;
  std::shared_ptr<const HeldContainers> last_held_;  // shared by the copies while it does not change
  std::vector<uint8_t> tracked_;
  std::vector<size_t> tracked_list_;
};
