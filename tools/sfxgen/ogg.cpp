// Ogg Vorbis through libvorbisenc (encoding) and libvorbisfile (checking).
#include "ogg.h"

#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace sfxgen {

namespace {

// Encodes interleaved float frames into an in-memory Ogg Vorbis stream and decodes such a stream
// back into samples. Encoding sends three header packets and then chunks of audio through
// libvorbis into Ogg pages, which are appended to one output vector. Decoding runs libvorbisfile
// over a byte vector through callbacks that share one cursor. The encoder's C structs must be set
// up in order, settings before analysis state before block, and its destructor clears them in
// reverse.
void AppendPage(std::vector<std::uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// The encoder's C state, released in one place whatever path leaves the function.
struct Encoder {
  vorbis_info info;
  vorbis_comment comment;
  vorbis_dsp_state dsp;
  vorbis_block block;
  ogg_stream_state stream;
  // Record which structs were initialised, so the destructor clears only those; a refused quality
  // leaves both false.
  bool analysing = false, streaming = false;

  Encoder() {
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
  }
  // The block and analysis state go before `info`, because the analysis state points to it.
  ~Encoder() {
    if (streaming) ogg_stream_clear(&stream);
    if (analysing) {
      vorbis_block_clear(&block);
      vorbis_dsp_clear(&dsp);
    }
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
  }
  // A copy would make two destructors free the same libvorbis memory.
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;

  // Moves every finished block into whole pages.
  void Drain(std::vector<std::uint8_t>& out) {
    ogg_packet packet;
    ogg_page page;
    // Returns 1 only while enough audio is buffered for another block; the remainder waits in
    // `dsp` for the next chunk or the end of stream.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
        // A packet rarely fills a page, so a partly filled one stays in `stream` until later
        // packets or the final flush push it out.
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) AppendPage(out, page);
      }
    }
  }
};

// Borrows the vector, which must outlive it. `at` stays between 0 and the size: ReadBytes clamps
// and SeekBytes refuses targets outside.
struct Reader {
  const std::vector<std::uint8_t>* bytes;
  std::size_t at = 0;
};

std::size_t ReadBytes(void* dst, std::size_t size, std::size_t count, void* source) {
  auto* r = static_cast<Reader*>(source);
  const std::size_t want = size * count;
  // With 10 bytes left and 4096 wanted, n is 10; at the end it is 0, which libvorbisfile takes as
  // end of data.
  const std::size_t n = std::min(want, r->bytes->size() - r->at);
  std::memcpy(dst, r->bytes->data() + r->at, n);
  r->at += n;
  return size ? n / size : 0;
}

int SeekBytes(void* source, ogg_int64_t offset, int whence) {
  auto* r = static_cast<Reader*>(source);
  const auto size = static_cast<ogg_int64_t>(r->bytes->size());
  ogg_int64_t base = whence == SEEK_SET   ? 0
                     : whence == SEEK_CUR ? static_cast<ogg_int64_t>(r->at)
                                          : size;
  const ogg_int64_t to = base + offset;
  // The end itself is a valid target: in 100 bytes, SEEK_END with offset 0 gives 100, while offset
  // 1 fails and leaves the cursor where it was.
  if (to < 0 || to > size) return -1;
  r->at = static_cast<std::size_t>(to);
  return 0;
}

long TellBytes(void* source) {
  return static_cast<long>(static_cast<Reader*>(source)->at);
}

}  // namespace

std::vector<std::uint8_t> EncodeOggVorbis(const Sound& sound, float quality, const VorbisTags& tags,
                                          std::uint32_t serial, std::string& error) {
  std::vector<std::uint8_t> out;
  if (sound.channels < 1 || sound.channels > 2) {
    error = "Vorbis tracks are mono or stereo";
    return out;
  }
  Encoder e;
  if (vorbis_encode_init_vbr(&e.info, sound.channels, kSampleRate, quality) != 0) {
    error = "the Vorbis encoder refused quality " + std::to_string(quality);
    return out;
  }
  vorbis_comment_add_tag(&e.comment, "ENCODER", "stoker_sfxgen");
  for (const auto& [key, value] : tags.comments)
    vorbis_comment_add_tag(&e.comment, key.c_str(), value.c_str());
  vorbis_analysis_init(&e.dsp, &e.info);
  vorbis_block_init(&e.dsp, &e.block);
  // Set only after both inits, since the destructor clears the block and the analysis state
  // together.
  e.analysing = true;
  ogg_stream_init(&e.stream, static_cast<int>(serial));
  e.streaming = true;

  ogg_packet header, commentHeader, codebooks;
  // A Vorbis stream must begin with these three packets in this order.
  vorbis_analysis_headerout(&e.dsp, &e.comment, &header, &commentHeader, &codebooks);
  ogg_stream_packetin(&e.stream, &header);
  ogg_stream_packetin(&e.stream, &commentHeader);
  ogg_stream_packetin(&e.stream, &codebooks);
  ogg_page page;
  // Audio starts on a fresh page, as decoders expect.
  while (ogg_stream_flush(&e.stream, &page) != 0) AppendPage(out, page);

  constexpr std::size_t kChunk = 4096;
  const std::size_t frames = sound.Frames();
  for (std::size_t at = 0; at < frames; at += kChunk) {
    // The last chunk may be short: 10000 frames go in as 4096, 4096 and 1808.
    const std::size_t n = std::min(kChunk, frames - at);
    // libvorbis owns this buffer and keeps one array per channel, so the loop below separates the
    // interleaved samples.
    float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(n));
    for (std::size_t f = 0; f < n; ++f)
      for (int c = 0; c < sound.channels; ++c)
        buffer[c][f] = sound.samples[(at + f) * sound.channels + c];
    vorbis_analysis_wrote(&e.dsp, static_cast<int>(n));
    e.Drain(out);
  }
  vorbis_analysis_wrote(&e.dsp, 0);  // end of stream: the last page carries the exact length
  e.Drain(out);
  while (ogg_stream_flush(&e.stream, &page) != 0) AppendPage(out, page);
  return out;
}

std::vector<std::uint8_t> EncodeMusic(const Sound& sound, const std::string& fileName,
                                      std::string& error) {
  std::uint32_t serial = 2166136261u;  // FNV-1a
  // The product wraps modulo 2^32 by design. The cast to an unsigned byte stops characters above
  // 127 from sign-extending where char is signed.
  for (const char ch : fileName) serial = (serial ^ static_cast<std::uint8_t>(ch)) * 16777619u;
  return EncodeOggVorbis(sound, kMusicQuality, VorbisTags{{{"LOOPSTART", "0"}}}, serial, error);
}

bool DecodeOggVorbis(const std::vector<std::uint8_t>& bytes, Sound& sound, std::string& error) {
  Reader reader{&bytes};
  OggVorbis_File file;
  // No close callback, because the bytes belong to the caller.
  const ov_callbacks callbacks{ReadBytes, SeekBytes, nullptr, TellBytes};
  if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0) {
    error = "not an Ogg Vorbis stream";
    return false;
  }
  const int channels = ov_info(&file, -1)->channels;
  sound.channels = channels;
  sound.samples.clear();
  // Only a hint for the reservation, and negative on failure; the read loop decides where the
  // stream really ends.
  const ogg_int64_t total = ov_pcm_total(&file, -1);
  if (total > 0) sound.samples.reserve(static_cast<std::size_t>(total) * channels);
  bool ok = true;
  for (;;) {
    float** pcm = nullptr;
    int section = 0;
    const long n = ov_read_float(&file, &pcm, 4096, &section);
    if (n == 0) break;
    // A hole is a gap in the data, after which decoding can go on. Other negative results stop the
    // loop, leaving the samples decoded so far in `sound`.
    if (n == OV_HOLE) continue;
    if (n < 0) {
      error = "the Vorbis stream is damaged";
      ok = false;
      break;
    }
    for (long f = 0; f < n; ++f)
      for (int c = 0; c < channels; ++c) sound.samples.push_back(pcm[c][f]);
  }
  ov_clear(&file);
  return ok;
}

}  // namespace sfxgen
