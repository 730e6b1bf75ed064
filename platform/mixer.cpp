// Our own mixer: Ogg Vorbis sounds at 48000 Hz stereo. Short sounds are decoded once at load;
// long ones (music) keep only their compressed bytes and are decoded while they play. The
// compressed bytes are read whole through the file source at load, so the audio thread never
// touches the file layer. The audio device callback (window mode) or HeadlessMixAudio pulls.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/internal.h"
#include "platform/service_state.h"

namespace {

constexpr int kMaxCopies = 32;
SERVICE_STATE int64_t g_stream_threshold_ms = 20000;

struct MemoryFile {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
};

size_t mem_read(void* ptr, size_t size, size_t count, void* source) {
  MemoryFile* m = static_cast<MemoryFile*>(source);
  if (size == 0 || m->pos >= m->size) return 0;
  const size_t n = std::min(count, (m->size - m->pos) / size);
  std::memcpy(ptr, m->data + m->pos, n * size);
  m->pos += n * size;
  return n;
}
int mem_seek(void* source, ogg_int64_t offset, int whence) {
  MemoryFile* m = static_cast<MemoryFile*>(source);
  int64_t target = whence == SEEK_SET ? offset : whence == SEEK_CUR ? int64_t(m->pos) + offset : int64_t(m->size) + offset;
  if (target < 0 || target > int64_t(m->size)) return -1;
  m->pos = size_t(target);
  return 0;
}
long mem_tell(void* source) { return static_cast<long>(static_cast<MemoryFile*>(source)->pos); }
const ov_callbacks kMemCallbacks = {mem_read, mem_seek, nullptr, mem_tell};

struct Voice {
  bool active = false;
  bool looped = false;
  bool ending = false;  // the source has run out; the voice stops when it reaches nxt
  uint64_t serial = 0;  // start order, to find the oldest copy
  int64_t next_index = 0;  // the next source frame to pull
  int64_t cur_index = 0;   // the source frame in cur
  int64_t nxt_index = 0;
  float cur[2] = {0, 0}, nxt[2] = {0, 0};
  uint32_t frac = 0;  // 16.16 position between cur and nxt
  // Streamed sounds only: the decoder of this copy and what it decoded ahead.
  bool vf_open = false;
  OggVorbis_File vf;
  MemoryFile mem;
  std::vector<int16_t> chunk;  // stereo frames
  size_t chunk_pos = 0;        // frames used of chunk
  int64_t dec_index = -1;      // source frame at chunk_pos
  ~Voice() {
    if (vf_open) ov_clear(&vf);
  }
};

struct Sound {
  std::vector<uint8_t> ogg;    // streamed sounds
  bool streamed = false;
  std::vector<int16_t> pcm;    // decoded sounds, stereo frames at their own rate
  int64_t frames = 0;
  int rate = kMixRate;
  int channels = 2;
  int volume = 255;
  int64_t loop_ms = 0;
  int64_t resume_index = -1;
  std::vector<std::unique_ptr<Voice>> voices;
};

SERVICE_STATE std::mutex g_lock;
SERVICE_STATE std::map<int, std::unique_ptr<Sound>> g_sounds;
SERVICE_STATE uint64_t g_serial = 0;
SERVICE_STATE std::vector<float> g_acc;
SERVICE_STATE std::vector<int16_t> g_frame_audio;  // the last headless frame's mix

Sound* find_sound(int handle) {
  if (handle <= 0) return nullptr;
  auto it = g_sounds.find(handle);
  return it == g_sounds.end() ? nullptr : it->second.get();
}

int64_t loop_frame(const Sound& s) {
  const int64_t f = s.loop_ms * s.rate / 1000;
  return f < s.frames ? f : 0;
}

// Appends up to a few thousand stereo frames decoded from vf; the count, 0 at the end or on damage.
size_t decode_some(OggVorbis_File* vf, std::vector<int16_t>* out) {
  char buffer[8192];
  for (int attempt = 0; attempt < 8; ++attempt) {
    int section = 0;
    const long got = ov_read(vf, buffer, sizeof buffer, 0, 2, 1, &section);
    if (got == OV_HOLE) continue;  // a gap in the stream: go on after it
    if (got <= 0) return 0;
    const int16_t* samples = reinterpret_cast<const int16_t*>(buffer);
    const vorbis_info* info = ov_info(vf, -1);
    const int ch = info && info->channels > 0 ? info->channels : 1;
    const size_t frames = size_t(got) / (2 * size_t(ch));
    for (size_t i = 0; i < frames; ++i) {
      const int16_t l = samples[i * ch];
      out->push_back(l);
      out->push_back(ch >= 2 ? samples[i * ch + 1] : l);
    }
    return frames;
  }
  return 0;
}

// What is wrong with the end of an Ogg stream that decodes, or null: a file cut short does not end
// with a whole page, or its last page does not mark the end of the stream. Its sound still plays as
// far as it goes.
const char* ogg_end_problem(const std::vector<uint8_t>& bytes) {
  constexpr size_t kHeader = 27, kLongestPage = kHeader + 255 + 255 * 255;
  const size_t size = bytes.size();
  const size_t lowest = size > kLongestPage ? size - kLongestPage : 0;
  // The last page is the one that ends exactly at the end of the file.
  for (size_t at = size >= kHeader ? size - kHeader + 1 : 0; at-- > lowest;) {
    if (std::memcmp(bytes.data() + at, "OggS", 4) != 0 || bytes[at + 4] != 0) continue;
    const size_t segments = bytes[at + 26];
    if (at + kHeader + segments > size) continue;
    size_t end = at + kHeader + segments;
    for (size_t i = 0; i < segments; ++i) end += bytes[at + kHeader + i];
    if (end != size) continue;
    return (bytes[at + 5] & 4) ? nullptr : "it is cut short (its Ogg stream has no end mark)";
  }
  return "it is cut short (it does not end with a whole Ogg page)";
}

bool open_decoder(OggVorbis_File* vf, MemoryFile* mem, const std::vector<uint8_t>& bytes) {
  mem->data = bytes.data();
  mem->size = bytes.size();
  mem->pos = 0;
  return ov_open_callbacks(mem, vf, nullptr, 0, kMemCallbacks) == 0;
}

// The next source frame of a voice into out; false when the sound has ended.
bool pull(Sound& s, Voice& v, float out[2], int64_t* index, int depth = 0) {
  if (v.next_index >= s.frames) {
    if (!v.looped || depth > 0) return false;
    v.next_index = loop_frame(s);
  }
  if (!s.streamed) {
    const int16_t* p = &s.pcm[size_t(v.next_index) * 2];
    out[0] = p[0];
    out[1] = p[1];
    *index = v.next_index++;
    return true;
  }
  if (!v.vf_open) {
    if (!open_decoder(&v.vf, &v.mem, s.ogg)) return false;
    v.vf_open = true;
    v.dec_index = 0;
  }
  if (v.dec_index != v.next_index) {
    if (ov_pcm_seek(&v.vf, v.next_index) != 0) return false;
    v.dec_index = v.next_index;
    v.chunk.clear();
    v.chunk_pos = 0;
  }
  if (v.chunk_pos * 2 >= v.chunk.size()) {
    v.chunk.clear();
    v.chunk_pos = 0;
    if (decode_some(&v.vf, &v.chunk) == 0) {
      // The stream ended before its stated length (or is damaged there): treat this as its end.
      v.next_index = s.frames;
      v.dec_index = -1;
      return pull(s, v, out, index, depth + 1);
    }
  }
  out[0] = v.chunk[v.chunk_pos * 2];
  out[1] = v.chunk[v.chunk_pos * 2 + 1];
  ++v.chunk_pos;
  ++v.dec_index;
  *index = v.next_index++;
  return true;
}

void start_voice(Sound& s, Voice& v, bool looped, int64_t at) {
  v.active = true;
  v.looped = looped;
  v.ending = false;
  v.serial = ++g_serial;
  v.next_index = at;
  v.frac = 0;
  if (!pull(s, v, v.cur, &v.cur_index)) {
    v.active = false;
    return;
  }
  if (!pull(s, v, v.nxt, &v.nxt_index)) {
    v.nxt[0] = v.nxt[1] = 0;
    v.ending = true;
  }
}

void mix_voice(Sound& s, Voice& v, float* acc, size_t frames) {
  const float gain = s.volume / 255.0f;
  const uint32_t step = static_cast<uint32_t>((uint64_t(s.rate) << 16) / kMixRate);
  for (size_t i = 0; i < frames; ++i) {
    if (v.frac == 0) {
      acc[2 * i] += v.cur[0] * gain;
      acc[2 * i + 1] += v.cur[1] * gain;
    } else {
      const float t = v.frac * (1.0f / 65536.0f);
      acc[2 * i] += (v.cur[0] + (v.nxt[0] - v.cur[0]) * t) * gain;
      acc[2 * i + 1] += (v.cur[1] + (v.nxt[1] - v.cur[1]) * t) * gain;
    }
    v.frac += step;
    while (v.frac >= 65536) {
      v.frac -= 65536;
      if (v.ending) {
        v.active = false;
        s.resume_index = -1;  // played to its end: the next resume starts from the top
        return;
      }
      v.cur[0] = v.nxt[0];
      v.cur[1] = v.nxt[1];
      v.cur_index = v.nxt_index;
      if (!pull(s, v, v.nxt, &v.nxt_index)) {
        v.nxt[0] = v.nxt[1] = 0;
        v.ending = true;
      }
    }
  }
}

}  // namespace

namespace plat {

void mixer_mix(int16_t* out, size_t frames) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_acc.assign(frames * 2, 0.0f);
  for (auto& [handle, sound] : g_sounds)
    for (auto& voice : sound->voices)
      if (voice->active) mix_voice(*sound, *voice, g_acc.data(), frames);
  for (size_t i = 0; i < frames * 2; ++i) {
    const float v = g_acc[i];
    out[i] = static_cast<int16_t>(v > 32767.0f ? 32767 : v < -32768.0f ? -32768 : static_cast<int>(v));
  }
}

void release_all_sounds() {
  std::lock_guard<std::mutex> hold(g_lock);
  g_sounds.clear();
}

void set_stream_threshold_ms(int64_t ms) { g_stream_threshold_ms = ms; }

}  // namespace plat

namespace {
SERVICE_STATE bool g_silence = false;
}  // namespace

void HeadlessSilence(int on) { g_silence = on != 0 && plat::headless(); }

int LoadSoundFile(const char* path, int buffers, int) {
  if (g_silence) {
    std::vector<uint8_t> bytes;
    return plat::read_whole_file(path, &bytes) ? plat::next_handle() : -1;
  }
  auto sound = std::make_unique<Sound>();
  if (!plat::read_whole_file(path, &sound->ogg)) return -1;
  auto refuse = [path](const char* why) {
    plat::log_undecodable(path, why);
    return -1;
  };
  constexpr const char* kNotOgg = "it is not an Ogg Vorbis sound, or its start is damaged";
  OggVorbis_File vf;
  MemoryFile mem;
  if (!open_decoder(&vf, &mem, sound->ogg)) return refuse(kNotOgg);
  const vorbis_info* info = ov_info(&vf, -1);
  const int64_t total = ov_pcm_total(&vf, -1);
  if (!info || info->rate <= 0 || info->rate > 384000 || total <= 0) {
    ov_clear(&vf);
    return refuse(kNotOgg);
  }
  if (const char* why = ogg_end_problem(sound->ogg)) plat::log_undecodable(path, why);
  sound->rate = static_cast<int>(info->rate);
  sound->channels = info->channels;
  // A damaged last page can state any length; one too long for the sum is long enough to stream.
  if (total > INT64_MAX / 1000 || total * 1000 / sound->rate > g_stream_threshold_ms) {
    sound->streamed = true;
    sound->frames = total;
    // A stream that cannot give its first samples is damaged.
    std::vector<int16_t> probe;
    if (decode_some(&vf, &probe) == 0) {
      ov_clear(&vf);
      return refuse("its first samples will not decode");
    }
  } else {
    // The stated length bounds the work: packets past it (a stream whose pages lie about their
    // positions) are not decoded.
    sound->pcm.reserve(size_t(total) * 2);
    while (int64_t(sound->pcm.size() / 2) < total && decode_some(&vf, &sound->pcm) > 0) {
    }
    if (int64_t(sound->pcm.size() / 2) > total) sound->pcm.resize(size_t(total) * 2);
    sound->frames = static_cast<int64_t>(sound->pcm.size() / 2);
    std::vector<uint8_t>().swap(sound->ogg);
    if (sound->frames == 0) {
      ov_clear(&vf);
      return refuse("no samples in it decode");
    }
  }
  ov_clear(&vf);
  const int copies = std::clamp(buffers, 1, kMaxCopies);
  for (int i = 0; i < copies; ++i) sound->voices.push_back(std::make_unique<Voice>());
  const int handle = plat::next_handle();
  if (handle < 0) return -1;
  std::lock_guard<std::mutex> hold(g_lock);
  g_sounds.emplace(handle, std::move(sound));
  return handle;
}

int DeleteSound(int handle) {
  std::lock_guard<std::mutex> hold(g_lock);
  if (handle <= 0) return -1;
  return g_sounds.erase(handle) ? 0 : -1;
}

int SetSoundVolume255(int volume, int handle) {
  std::lock_guard<std::mutex> hold(g_lock);
  Sound* s = find_sound(handle);
  if (!s) return -1;
  s->volume = std::clamp(volume, 0, 255);
  return 0;
}

int SetSoundLoopStartMs(int ms, int handle) {
  std::lock_guard<std::mutex> hold(g_lock);
  Sound* s = find_sound(handle);
  if (!s) return -1;
  s->loop_ms = std::max(ms, 0);
  return 0;
}

int StartSound(int handle, int play_mode, int from_top) {
  std::lock_guard<std::mutex> hold(g_lock);
  Sound* s = find_sound(handle);
  if (!s) return -1;
  Voice* chosen = nullptr;
  for (auto& v : s->voices)
    if (!v->active) {
      chosen = v.get();
      break;
    }
  if (!chosen) {  // every copy busy: the oldest starts over
    chosen = s->voices.front().get();
    for (auto& v : s->voices)
      if (v->serial < chosen->serial) chosen = v.get();
  }
  int64_t at = 0;
  if (!from_top && s->resume_index >= 0 && s->resume_index < s->frames) at = s->resume_index;
  s->resume_index = -1;
  start_voice(*s, *chosen, play_mode == kPlayLoop, at);
  return 0;
}

int StopSound(int handle) {
  std::lock_guard<std::mutex> hold(g_lock);
  Sound* s = find_sound(handle);
  if (!s) return -1;
  const Voice* newest = nullptr;
  for (auto& v : s->voices)
    if (v->active && (!newest || v->serial > newest->serial)) newest = v.get();
  // Stopping a silent sound keeps the place an earlier stop left, so a paused track survives
  // the blanket stops the game makes before starting another one.
  if (newest) s->resume_index = newest->cur_index;
  for (auto& v : s->voices) v->active = false;
  return 0;
}

int IsSoundPlaying(int handle) {
  std::lock_guard<std::mutex> hold(g_lock);
  Sound* s = find_sound(handle);
  if (!s) return 0;
  for (auto& v : s->voices)
    if (v->active) return 1;
  return 0;
}

namespace plat {
std::vector<int16_t>& headless_frame_audio() { return g_frame_audio; }
}  // namespace plat

const int16_t* HeadlessFrameAudio(size_t* frames) {
  const std::vector<int16_t>& audio = plat::headless_frame_audio();
  if (frames) *frames = audio.size() / 2;
  return audio.data();
}

void HeadlessMixAudio(int16_t* out, size_t frames) {
  if (!out) return;
  plat::mixer_mix(out, frames);
}
