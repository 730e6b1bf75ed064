/*
 * Encodes sine-tone segments into an Ogg Vorbis stream in memory with libvorbisenc, and writes it
 * out to a file. All samples are first built as one mono float buffer, then handed to the encoder
 * in chunks of at most 1024 frames, copied into both channels. Each page the stream produces is
 * appended as its header followed by its body. An empty result means the encoder could not be set
 * up, and write_ogg turns that into false.
 */
#include "ogg_fixture.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

namespace fixture {

std::vector<unsigned char> ogg_bytes(int rate, const std::vector<ToneSegment>& segments) {
  std::vector<float> samples;
  for (const ToneSegment& s : segments) {
    // The sample count is rounded, so 0.5 s at 44100 gives 22050 samples. The phase restarts at 0
    // in every segment because i does.
    const long n = std::lround(s.seconds * rate);
    for (long i = 0; i < n; ++i) samples.push_back(float(s.amplitude * std::sin(2 * M_PI * s.hertz * i / rate)));
  }
  std::vector<unsigned char> out;
  auto put = [&out](const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  vorbis_info info;
  vorbis_info_init(&info);
  // This asks for two channels at VBR quality 0.6. On failure only info exists yet, so it is the
  // only thing cleared.
  if (vorbis_encode_init_vbr(&info, 2, rate, 0.6f) != 0) {
    vorbis_info_clear(&info);
    return out;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 12345);
  ogg_packet header, header_comment, header_code;
  vorbis_analysis_headerout(&dsp, &comment, &header, &header_comment, &header_code);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &header_comment);
  ogg_stream_packetin(&stream, &header_code);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page)) put(page);

  size_t pos = 0;
  bool done = false;
  while (!done) {
    // chunk is 0 once every sample has been handed over, and writing 0 then marks the end of the
    // stream. With no segments this happens on the first pass, leaving headers and an end of
    // stream only.
    const size_t chunk = std::min<size_t>(1024, samples.size() - pos);
    if (chunk == 0) {
      vorbis_analysis_wrote(&dsp, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, int(chunk));
      for (size_t i = 0; i < chunk; ++i) buffer[0][i] = buffer[1][i] = samples[pos + i];
      vorbis_analysis_wrote(&dsp, int(chunk));
      pos += chunk;
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page)) {
          put(page);
          if (ogg_page_eos(&page)) done = true;
        }
      }
    }
    // The loop stops after the end-of-stream drain even if no page marked the end came out,
    // because the flush below writes whatever is left.
    if (chunk == 0) done = true;
  }
  while (ogg_stream_flush(&stream, &page)) put(page);
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

bool write_ogg(const std::string& path, int rate, const std::vector<ToneSegment>& segments) {
  const std::vector<unsigned char> bytes = ogg_bytes(rate, segments);
  if (bytes.empty()) return false;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // The stream's state after the write reports both a failed open and a failed write.
  return bool(out);
}

}  // namespace fixture
