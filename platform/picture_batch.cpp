// Decoding a group of pictures ahead on a few worker threads. The loads themselves still run one by
// one on the calling thread and take their pictures in their own order, so handles, cuts and failures
// come out exactly as without the workers: only decoding and the colour-key pass move off the thread.
// Files are read on the calling thread too, since the file source is not made for several threads.
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/internal.h"
#include "platform/service_state.h"

namespace {

// Pictures read or decoded but not yet asked for are held to about this many bytes (at least one),
// so decoding ahead adds little to the peak memory of a load.
constexpr size_t kAheadBytes = size_t(192) << 20;
constexpr size_t kMostPixels = size_t(1) << 26;  // no picture decodes larger
constexpr int kMostWorkers = 8;

SERVICE_STATE int g_worker_setting = 0;

struct Job {
  std::string path;
  bool read = false;     // the read was tried
  bool read_ok = false;
  bool done = false;     // decoded, or found already decoded (guarded by the batch's mutex)
  bool failed = false;   // the bytes would not decode (guarded)
  const char* why = nullptr;  // what is wrong with them (guarded)
  bool taken = false;
  int same_as = -1;      // an earlier job of the batch with the same content, decoded once for both
  plat::ContentKey key;
  std::vector<uint8_t> bytes;  // until a worker picks the job up
  size_t ahead_bytes = 0;      // counted against kAheadBytes until taken
  std::shared_ptr<const plat::PixelStore> store;  // until taken (guarded)
};

class Batch {
 public:
  Batch(const char* const* paths, size_t count, bool key_on, uint32_t key_rgb) : jobs_(count) {
    key_on_ = key_on;
    key_rgb_ = key_rgb;
    for (size_t i = 0; i < count; ++i) jobs_[i].path = paths[i] ? paths[i] : "";
  }

  ~Batch() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    work_cv_.notify_all();
    for (std::thread& t : workers_) t.join();
  }

  // False when not even one worker could start.
  bool start(int count) {
    for (int i = 0; i < count; ++i) {
      try {
        workers_.emplace_back([this] { work(); });
      } catch (const std::system_error&) {
        break;
      }
    }
    if (workers_.empty()) return false;
    read_ahead(0);
    return true;
  }

  bool take(const char* path, bool key_on, uint32_t key_rgb, std::shared_ptr<const plat::PixelStore>* store,
            const char** why) {
    if (key_on != key_on_ || (key_on && key_rgb != key_rgb_)) return false;
    size_t i = first_open_;
    while (i < jobs_.size() && (jobs_[i].taken || jobs_[i].path != path)) ++i;
    if (i == jobs_.size()) return false;
    read_ahead(i + 1);
    Job& job = jobs_[i];
    job.taken = true;
    ahead_bytes_ -= job.ahead_bytes;
    job.ahead_bytes = 0;
    while (first_open_ < jobs_.size() && jobs_[first_open_].taken) ++first_open_;
    read_ahead(0);  // keep the workers fed while this one is waited for
    if (!job.read_ok) return false;  // read again the usual way, to fail the usual way

    std::unique_lock<std::mutex> lock(mutex_);
    if (job.same_as >= 0) {
      Job& first = jobs_[job.same_as];
      done_cv_.wait(lock, [&] { return first.done; });
      if (first.failed) {
        *store = nullptr;
        *why = first.why;
        return true;
      }
      *store = first.taken ? plat::find_shared_store(job.key) : first.store;
      return *store != nullptr;  // its pictures were all released meanwhile: decode it again
    }
    done_cv_.wait(lock, [&] { return job.done; });
    *why = job.why;
    *store = std::move(job.store);
    job.store = nullptr;
    lock.unlock();
    plat::remember_store(job.key, *store);
    return true;
  }

 private:
  // Reads the next files in order: every job before `must_reach`, then more while the budget allows.
  void read_ahead(size_t must_reach) {
    while (next_read_ < jobs_.size() && (next_read_ < must_reach || ahead_bytes_ < kAheadBytes)) {
      const size_t index = next_read_++;
      Job& job = jobs_[index];
      job.read = true;
      std::vector<uint8_t> bytes;
      if (!plat::read_whole_file(job.path.c_str(), &bytes)) continue;
      job.read_ok = true;
      job.key = plat::content_key(bytes.data(), bytes.size(), key_on_, key_rgb_);
      if (std::shared_ptr<const plat::PixelStore> held = plat::find_shared_store(job.key)) {
        std::lock_guard<std::mutex> lock(mutex_);
        job.store = std::move(held);
        job.done = true;
        continue;
      }
      for (size_t k = 0; k < index && job.same_as < 0; ++k)
        if (jobs_[k].read_ok && jobs_[k].same_as < 0 && jobs_[k].key == job.key) job.same_as = static_cast<int>(k);
      if (job.same_as >= 0) continue;
      int w = 0, h = 0;
      size_t pixels = bytes.size();
      if (plat::peek_picture_size(bytes.data(), bytes.size(), &w, &h)) pixels = std::min(size_t(w) * size_t(h), kMostPixels);
      job.ahead_bytes = bytes.size() + 4 * pixels;
      ahead_bytes_ += job.ahead_bytes;
      job.bytes = std::move(bytes);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(index);
      }
      work_cv_.notify_one();
    }
  }

  void work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      work_cv_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (stop_) return;  // what is still queued was never asked for
      Job& job = jobs_[queue_.front()];
      queue_.pop_front();
      std::vector<uint8_t> bytes = std::move(job.bytes);
      lock.unlock();
      const char* why = nullptr;
      std::shared_ptr<const plat::PixelStore> store =
          plat::decode_store(bytes.data(), bytes.size(), key_on_, key_rgb_, &why);
      bytes = {};
      lock.lock();
      job.failed = store == nullptr;
      job.why = why;
      job.store = std::move(store);
      job.done = true;
      done_cv_.notify_all();
    }
  }

  std::vector<Job> jobs_;  // never resized, so workers may hold a job while the list is read
  bool key_on_ = false;
  uint32_t key_rgb_ = 0;
  size_t next_read_ = 0;
  size_t first_open_ = 0;
  size_t ahead_bytes_ = 0;

  std::mutex mutex_;
  std::condition_variable work_cv_;
  std::condition_variable done_cv_;
  std::deque<size_t> queue_;
  bool stop_ = false;
  std::vector<std::thread> workers_;
};

SERVICE_STATE std::unique_ptr<Batch> g_batch;

int worker_count(size_t jobs) {
  int count = g_worker_setting;
  if (count <= 0) count = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMostWorkers);
  return static_cast<int>(std::min<size_t>(size_t(count), std::max<size_t>(jobs, 1)));
}

}  // namespace

namespace plat {

bool take_decoded_ahead(const char* path, bool key_on, uint32_t key_rgb, std::shared_ptr<const PixelStore>* store,
                        const char** why) {
  return g_batch && path && g_batch->take(path, key_on, key_rgb, store, why);
}

void set_picture_workers(int count) { g_worker_setting = std::max(count, 0); }

}  // namespace plat

int BeginPictureBatch(const char* const* paths, size_t count) {
  if (g_batch || (count > 0 && !paths)) return -1;
  bool key_on = false;
  uint32_t key_rgb = 0;
  plat::current_colour_key(&key_on, &key_rgb);
  auto batch = std::make_unique<Batch>(paths, count, key_on, key_rgb);
  if (!batch->start(worker_count(count))) return -1;
  g_batch = std::move(batch);
  return 0;
}

int EndPictureBatch() {
  g_batch.reset();
  return 0;
}
