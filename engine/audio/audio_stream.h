#pragma once
// Music streamed from Ogg Vorbis: the compressed file sits in memory and is decoded a chunk at
// a time into a small ring of stereo floats, never whole.
//
// Threading: one feeder (Feed) fills the ring and one mixer (the Read side) empties it. The two
// indices are atomics, so the mixer may run on an audio callback thread: it never decodes,
// allocates, locks or touches a file. Today both run on the main thread, feeder first.
// Restart, Resync and Feed are feeder-side calls; Available, Frame and Pop are mixer-side.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// What a Vorbis file holds, read from its headers without decoding any sound.
struct VorbisInfo {
  int channels = 0;
  int rate = 0;
  std::int64_t frames = 0;
  std::int64_t loopStart = 0;  // from a LOOPSTART comment; 0 without one
};

// False (with `error`) when the bytes are not a Vorbis stream the mixer can play: one or two
// channels at `rate`.
bool ProbeVorbis(const std::vector<std::uint8_t>& bytes, int rate, VorbisInfo& info,
                 std::string& error);

class AudioStream {
 public:
  static constexpr std::size_t kRingFrames = 16384;  // about 0.37 s at 44.1 kHz

  AudioStream();
  ~AudioStream();
  AudioStream(const AudioStream&) = delete;
  AudioStream& operator=(const AudioStream&) = delete;

  // Feeder side. Restart points the stream at a clip from frame 0 (the decoder opens on the
  // first Feed, so a stream that nobody hears costs nothing); Resync moves it to `frame` after
  // the silent device moved the voice without decoding.
  void Restart(std::shared_ptr<const std::vector<std::uint8_t>> bytes, const VorbisInfo& info,
               const std::string& name);
  void Resync(std::int64_t frame);
  // Decodes until the ring is full, wrapping to the loop start at the end when `loop`. A change
  // of `loop` is heard after what the ring already holds.
  void Feed(bool loop);

  // Mixer side. Frame(k) is the k-th stereo frame ahead (k < Available()).
  std::size_t Available() const;
  const float* Frame(std::size_t k) const {
    return &ring_[((read_.load(std::memory_order_relaxed) + k) & (kRingFrames - 1)) * 2];
  }
  void Pop(std::size_t frames);
  // Nothing more will come: the end of a non-looping stream, or a decoding failure.
  bool Finished() const { return finished_.load(std::memory_order_acquire); }
  // Where the next frame to be heard sits in the clip.
  std::int64_t Position() const;

  bool Failed() const { return failed_; }

 private:
  struct Decoder;
  bool Open();
  void Fail(const std::string& why);

  std::unique_ptr<Decoder> decoder_;
  std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
  VorbisInfo info_;
  std::string name_;
  std::vector<float> ring_;
  std::atomic<std::size_t> read_{0}, write_{0};  // frames ever popped / ever pushed
  std::atomic<bool> finished_{false};
  std::int64_t startFrame_ = 0;  // clip frame of the first frame pushed since the last seek
  std::int64_t seekTo_ = -1;     // pending seek, applied by the next Feed
  bool failed_ = false;
};

}  // namespace engine
