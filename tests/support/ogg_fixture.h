// Tiny Ogg Vorbis files for tests, written with libvorbisenc.
#pragma once

#include <string>
#include <vector>

namespace fixture {

// One segment of a test sound: a sine tone of the given amplitude (0 = silence) for a duration.
struct ToneSegment {
  double seconds;
  double amplitude;  // 0..1 of full scale
  double hertz = 440.0;
};

// Writes a stereo Ogg Vorbis file of the segments in order; false when it cannot be written.
bool write_ogg(const std::string& path, int rate, const std::vector<ToneSegment>& segments);

// The Ogg bytes of the same, for tests that damage them.
std::vector<unsigned char> ogg_bytes(int rate, const std::vector<ToneSegment>& segments);

}  // namespace fixture
