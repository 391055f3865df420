/*
 * Decodes Ogg Vorbis held in memory into a ring of stereo floats. ProbeVorbis checks the bytes and
 * fills the VorbisInfo that a stream later relies on for its channel count and loop points.
 * Restart or Resync empties the ring and notes a seek; the next Feed opens the decoder if needed,
 * applies that seek and decodes until the ring is full, while the mixer drains it with Pop. The
 * two sides share the frame counters and finished_; the decoder is touched from the feeder side.
 */
#include "engine/audio/audio_stream.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <charconv>
#include <cstring>

#include "engine/core/log.h"

namespace engine {

namespace {

// libvorbisfile reads the compressed bytes through these, straight from memory.
struct MemoryReader {
  const std::vector<std::uint8_t>* bytes = nullptr;
  std::size_t at = 0;
};

std::size_t ReadMemory(void* dst, std::size_t size, std::size_t count, void* source) {
  auto* r = static_cast<MemoryReader*>(source);
  if (size == 0) return 0;
  // Gives whole items, clipped to what is left: at byte 900 of 1000, a request for 4096 single
  // bytes returns 100 and the next returns 0, which reads as end of file. The subtraction cannot
  // wrap because SeekMemory keeps the position within the size.
  const std::size_t n = std::min(size * count, r->bytes->size() - r->at) / size;
  std::memcpy(dst, r->bytes->data() + r->at, n * size);
  r->at += n * size;
  return n;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
  auto* r = static_cast<MemoryReader*>(source);
  const auto size = static_cast<ogg_int64_t>(r->bytes->size());
  const ogg_int64_t base = whence == SEEK_SET   ? 0
                           : whence == SEEK_CUR ? static_cast<ogg_int64_t>(r->at)
                                                : size;
  if (base + offset < 0 || base + offset > size) return -1;
  r->at = static_cast<std::size_t>(base + offset);
  return 0;
}

long TellMemory(void* source) {
  return static_cast<long>(static_cast<MemoryReader*>(source)->at);
}

// The close callback is null because the bytes belong to the stream's shared pointer, or to
// ProbeVorbis's caller, and must outlive ov_clear.
constexpr ov_callbacks kMemoryCallbacks{ReadMemory, SeekMemory, nullptr, TellMemory};

std::int64_t LoopStartTag(vorbis_comment* comment) {
  if (!comment) return 0;
  const char* value = vorbis_comment_query(comment, "LOOPSTART", 0);
  std::int64_t frame = 0;
  if (!value) return 0;
  const char* end = value + std::strlen(value);
  auto [ptr, ec] = std::from_chars(value, end, frame);
  // The whole value must be a number: "44100" gives 44100, while "44100 Hz", "-5" or a number too
  // big for 64 bits gives 0.
  return ec == std::errc() && ptr == end && frame >= 0 ? frame : 0;
}

}  // namespace

// The library keeps a pointer to reader while the file is open, so both sit together on the heap
// at a fixed address. ov_clear runs just for a file that did open.
struct AudioStream::Decoder {
  MemoryReader reader;
  OggVorbis_File file{};
  bool open = false;

  ~Decoder() { Close(); }
  void Close() {
    if (open) ov_clear(&file);
    open = false;
  }
};

bool ProbeVorbis(const std::vector<std::uint8_t>& bytes, int rate, VorbisInfo& info,
                 std::string& error) {
  MemoryReader reader{&bytes, 0};
  OggVorbis_File file;
  if (ov_open_callbacks(&reader, &file, nullptr, 0, kMemoryCallbacks) != 0) {
    error = "not an Ogg Vorbis file";
    return false;
  }
  const vorbis_info* vi = ov_info(&file, -1);
  info.channels = vi ? vi->channels : 0;
  info.rate = vi ? static_cast<int>(vi->rate) : 0;
  // The library reports an error here as a negative total, which the frames check below turns
  // away.
  info.frames = ov_pcm_total(&file, -1);
  info.loopStart = LoopStartTag(ov_comment(&file, -1));
  ov_clear(&file);
  if (info.channels < 1 || info.channels > 2) {
    error = "has " + std::to_string(info.channels) + " channels (mono or stereo only)";
    return false;
  }
  if (info.rate != rate) {
    error = "is at " + std::to_string(info.rate) + " Hz, not " + std::to_string(rate) + " Hz";
    return false;
  }
  if (info.frames <= 0) {
    error = "holds no sound";
    return false;
  }
  if (info.loopStart >= info.frames) info.loopStart = 0;
  return true;
}

AudioStream::AudioStream() : decoder_(std::make_unique<Decoder>()) {}
AudioStream::~AudioStream() = default;

void AudioStream::Restart(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                          const VorbisInfo& info, const std::string& name) {
  // Replaying the same bytes keeps the decoder open and costs a seek, not a new header parse.
  if (bytes != bytes_) {
    decoder_->Close();
    bytes_ = std::move(bytes);
    info_ = info;
    name_ = name;
    failed_ = false;  // a stream that failed stays failed, so it warns once, not every play
  }
  Resync(0);
}

void AudioStream::Resync(std::int64_t frame) {
  read_.store(0, std::memory_order_relaxed);
  write_.store(0, std::memory_order_relaxed);
  startFrame_ = frame;
  finished_.store(failed_, std::memory_order_release);
  // An unopened decoder starts at frame 0 anyway.
  seekTo_ = decoder_->open || frame != 0 ? frame : -1;
}

void AudioStream::Fail(const std::string& why) {
  if (!failed_) LogWarning("Music '" + name_ + "' " + why + "; it plays as silence.");
  failed_ = true;
  finished_.store(true, std::memory_order_release);
}

bool AudioStream::Open() {
  decoder_->reader = MemoryReader{bytes_.get(), 0};
  if (ov_open_callbacks(&decoder_->reader, &decoder_->file, nullptr, 0, kMemoryCallbacks) != 0) {
    Fail("could not be opened");
    return false;
  }
  decoder_->open = true;
  if (ring_.empty()) ring_.resize(kRingFrames * 2);
  return true;
}

void AudioStream::Feed(bool loop) {
  if (!bytes_ || failed_) return;
  if (!decoder_->open && !Open()) return;
  OggVorbis_File* file = &decoder_->file;
  if (seekTo_ >= 0) {
    if (ov_pcm_seek(file, seekTo_) != 0) {
      Fail("could not seek to frame " + std::to_string(seekTo_));
      return;
    }
    seekTo_ = -1;
  }
  bool wrappedEmpty = false;  // a wrap that gave nothing twice would spin forever
  while (!finished_.load(std::memory_order_relaxed)) {
    const std::size_t w = write_.load(std::memory_order_relaxed);
    const std::size_t space = kRingFrames - (w - read_.load(std::memory_order_acquire));
    if (space == 0) break;
    const std::size_t at = w & (kRingFrames - 1);
    // The counters run on without wrapping; the mask gives the slot. With 16000 written and 10000
    // read, 10384 frames are free but just 384 lie before the ring's end, so this pass asks for
    // 384 and the next starts at slot 0.
    const int want = static_cast<int>(std::min(space, kRingFrames - at));
    float** pcm = nullptr;
    int section = 0;
    const long got = ov_read_float(file, &pcm, want, &section);
    if (got == OV_HOLE) continue;  // a damaged page was skipped; carry on after it
    if (got < 0) {
      Fail("is damaged");
      return;
    }
    if (got == 0) {
      if (!loop) {
        // This also stops later Feeds, even with loop switched on by then, until Restart or Resync
        // resets the flag.
        finished_.store(true, std::memory_order_release);
        return;
      }
      if (wrappedEmpty || ov_pcm_seek(file, info_.loopStart) != 0) {
        Fail("could not loop");
        return;
      }
      wrappedEmpty = true;
      continue;
    }
    wrappedEmpty = false;
    float* out = &ring_[at * 2];
    const float* right = pcm[info_.channels > 1 ? 1 : 0];
    for (long f = 0; f < got; ++f) {
      out[f * 2] = pcm[0][f];
      out[f * 2 + 1] = right[f];
    }
    // Stored after the samples are in place: the release pairs with the acquire in Available, so a
    // mixer that sees the new count also sees the frames.
    write_.store(w + static_cast<std::size_t>(got), std::memory_order_release);
  }
}

std::size_t AudioStream::Available() const {
  return write_.load(std::memory_order_acquire) - read_.load(std::memory_order_relaxed);
}

void AudioStream::Pop(std::size_t frames) {
  // Clamped because a read count past the write count would make Available wrap to a huge number.
  read_.store(read_.load(std::memory_order_relaxed) + std::min(frames, Available()),
              std::memory_order_release);
}

// The read count goes on growing across loops, so it is folded back here: with 1000 frames and a
// loop start of 200, a count of 2000 from frame 0 gives 200 + 1000 % 800 = 400.
std::int64_t AudioStream::Position() const {
  std::int64_t p = startFrame_ + static_cast<std::int64_t>(read_.load(std::memory_order_acquire));
  const std::int64_t loopLength = info_.frames - info_.loopStart;
  if (p >= info_.frames && loopLength > 0) p = info_.loopStart + (p - info_.frames) % loopLength;
  return p;
}

}  // namespace engine
