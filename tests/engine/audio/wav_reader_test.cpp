/*
 * Builds small RIFF/WAVE files in memory, byte by byte, and checks what the decoder and the
 * mixer's loader make of them. FmtChunk and Samples produce chunk bodies, and Riff puts a header
 * before them and frames each one through Chunk. Most cases are table rows that go straight to
 * DecodeWav at 44100 Hz, giving either exact stereo floats or a refusal with a reason. The last
 * test writes files to a temporary folder and goes through LoadClip, collecting warnings with a
 * log listener.
 */
#include "engine/audio/wav_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/log.h"

using namespace engine;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the low bytes of v, least significant first, as RIFF stores its numbers: Put(b,
// 0xC00000, 3) adds 00 00 C0. At most 4 bytes may be asked for, since shifting a 32-bit value by
// 32 is undefined.
void Put(Bytes& b, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Copies exactly four characters and no terminator, so short names need their padding, as in "fmt
// ".
void Tag(Bytes& b, const char* tag) {
  b.insert(b.end(), tag, tag + 4);
}

// The defaults describe plain 16-bit mono at 44100 Hz, so a case names just the fields it changes.
// Designated initializers must follow the order of declaration here.
struct Fmt {
  // 1 is integer PCM and 3 is IEEE float; 2 (ADPCM) appears just among the refused files.
  std::uint16_t format = 1;
  int channels = 1;
  int rate = 44100;
  int bits = 16;
  int blockAlign = -1;  // -1: consistent with the above
  bool extensible = false;
};

Bytes FmtChunk(const Fmt& f) {
  Bytes c;
  // Bits are rounded up to whole bytes per sample: 24-bit mono gives 3, 16-bit stereo 4, and 4-bit
  // mono 1.
  const int align = f.blockAlign >= 0 ? f.blockAlign : f.channels * ((f.bits + 7) / 8);
  // An extensible header holds 0xFFFE here, and the real format moves to the start of the
  // sub-format GUID below.
  Put(c, f.extensible ? 0xFFFE : f.format, 2);
  Put(c, static_cast<std::uint32_t>(f.channels), 2);
  Put(c, static_cast<std::uint32_t>(f.rate), 4);
  Put(c, static_cast<std::uint32_t>(f.rate * align), 4);
  Put(c, static_cast<std::uint32_t>(align), 2);
  Put(c, static_cast<std::uint32_t>(f.bits), 2);
  if (f.extensible) {
    // Size of the extension after this field: 2 bytes of valid bits, 4 of mask and 16 of GUID make
    // 22.
    Put(c, 22, 2);
    Put(c, static_cast<std::uint32_t>(f.bits), 2);
    Put(c, 0, 4);  // channel mask
    Put(c, f.format, 2);
    const std::uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                       0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    c.insert(c.end(), guidTail, guidTail + 14);
  }
  return c;
}

// A declared size of 0 means the true size. Another value lets the header promise more bytes than
// follow, which is how the cut-off files are made.
void Chunk(Bytes& b, const char* tag, const Bytes& body, std::uint32_t declared = 0) {
  Tag(b, tag);
  Put(b, declared ? declared : static_cast<std::uint32_t>(body.size()), 4);
  b.insert(b.end(), body.begin(), body.end());
  // RIFF chunks start on even offsets. The pad byte is not counted in the size: the 3-byte LIST
  // body says 3 but takes up 4.
  if (body.size() & 1) b.push_back(0);
}

// Chunks are written in the order given. Riff({}) yields just the 12-byte header, to which a test
// can append a broken chunk itself.
Bytes Riff(const std::vector<std::pair<const char*, Bytes>>& chunks) {
  Bytes b;
  Tag(b, "RIFF");
  Put(b, 0, 4);  // left wrong on purpose: the reader must not rely on it
  Tag(b, "WAVE");
  for (const auto& [tag, body] : chunks) Chunk(b, tag, body);
  return b;
}

// Values are raw bit patterns, so negative samples are given in two's complement: 0xC000 in 2
// bytes is -16384, which decodes to -0.5.
Bytes Samples(std::initializer_list<std::uint32_t> values, int bytes) {
  Bytes b;
  for (std::uint32_t v : values) Put(b, v, bytes);
  return b;
}

// Copies the bit pattern, because a cast to an integer would convert the value instead.
std::uint32_t FloatBits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

// The results are compared exactly, without a tolerance. That works because each expected value is
// a fraction over a power of two that a float holds precisely.
TEST(WavReader, DecodesEverySupportedLayoutToStereoFloats) {
  struct Case {
    const char* name;
    Bytes file;
    std::vector<float> stereo;
  };
  // Covers zero, half and both extremes. Dividing by 32768 makes 0x8000 exactly -1, while 0x7FFF
  // stops just short of 1.
  const Bytes pcm16Mono = Samples({0x0000, 0x4000, 0x8000, 0x7FFF}, 2);
  const std::vector<float> pcm16MonoStereo = {
      0.f, 0.f, 0.5f, 0.5f, -1.f, -1.f, 32767 / 32768.f, 32767 / 32768.f};
  const Case cases[] = {
      {"16-bit mono is copied to both sides", Riff({{"fmt ", FmtChunk({})}, {"data", pcm16Mono}}),
       pcm16MonoStereo},
      {"16-bit stereo keeps its sides",
       Riff({{"fmt ", FmtChunk({.channels = 2})}, {"data", Samples({0x4000, 0xC000}, 2)}}),
       {0.5f, -0.5f}},
      {"32-bit float stereo",
       Riff({{"fmt ", FmtChunk({.format = 3, .channels = 2, .bits = 32})},
             {"data", Samples({FloatBits(0.25f), FloatBits(-0.75f)}, 4)}}),
       {0.25f, -0.75f}},
      {"float in the extensible header",
       Riff({{"fmt ", FmtChunk({.format = 3, .bits = 32, .extensible = true})},
             {"data", Samples({FloatBits(-0.125f)}, 4)}}),
       {-0.125f, -0.125f}},
      {"8-bit is unsigned",
       Riff({{"fmt ", FmtChunk({.bits = 8})}, {"data", Samples({0, 128, 192}, 1)}}),
       {-1.f, -1.f, 0.f, 0.f, 0.5f, 0.5f}},
      {"24-bit",
       Riff({{"fmt ", FmtChunk({.bits = 24})}, {"data", Samples({0xC00000, 0x400000}, 3)}}),
       {-0.5f, -0.5f, 0.5f, 0.5f}},
      {"32-bit integer",
       Riff({{"fmt ", FmtChunk({.bits = 32})}, {"data", Samples({0x40000000}, 4)}}),
       {0.5f, 0.5f}},
      {"unknown and odd-sized chunks are skipped",
       Riff({{"LIST", Bytes(3, 'x')},
             {"fmt ", FmtChunk({})},
             {"fact", Bytes(4)},
             {"data", pcm16Mono}}),
       pcm16MonoStereo},
      {"a data chunk cut short keeps its whole frames",
       [&] {
         // The body holds 6 bytes and a stereo frame takes 4, so the trailing 0x2000 has no
         // partner and is dropped, although the header declares 400 bytes.
         Bytes b = Riff({{"fmt ", FmtChunk({.channels = 2})}});
         Chunk(b, "data", Samples({0x4000, 0x4000, 0x2000}, 2), 400);  // a frame and a half
         return b;
       }(),
       {0.5f, 0.5f}},
      {"another rate is resampled linearly",
       Riff({{"fmt ", FmtChunk({.rate = 22050})}, {"data", Samples({0x0000, 0x4000}, 2)}}),
       {0.f, 0.f, 0.25f, 0.25f, 0.5f, 0.5f, 0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WavSamples out;
    std::string error;
    // The target rate is 44100 throughout, so just the 22050 Hz case is resampled. Its two frames
    // become four, read at source positions 0, 0.5, 1 and 1.5: 0, 0.25, 0.5, and then the last
    // frame held at 0.5.
    ASSERT_TRUE(DecodeWav(c.file, 44100, out, error)) << error;
    EXPECT_EQ(out.stereo, c.stereo);
  }
}

TEST(WavReader, RefusesDamagedOrUnplayableFilesWithAReason) {
  struct Case {
    const char* name;
    Bytes file;
    const char* reason;  // a word the message must hold
  };
  // One 16-bit sample is a whole mono frame but half a stereo one, which is what the "no whole
  // frame" case relies on.
  const Bytes one = Samples({0x1000}, 2);
  Bytes notWave = Riff({{"fmt ", FmtChunk({})}, {"data", one}});
  // Offset 8 is the form type, after the 4-byte "RIFF" and the 4-byte size.
  std::memcpy(notWave.data() + 8, "AVI ", 4);
  Bytes cutFmt = Riff({});
  Chunk(cutFmt, "fmt ", Bytes(8), 16);
  // Each row aims at a single fault. The six-channel and 64-bit bodies, for instance, hold exactly
  // one whole frame, so a short data chunk can't be what gets them refused.
  const Case cases[] = {
      {"empty", {}, "RIFF"},
      {"not RIFF", Bytes(64, 0x5A), "RIFF"},
      {"RIFF but not WAVE", notWave, "RIFF"},
      {"no format chunk", Riff({{"data", one}}), "format"},
      {"format chunk cut off", cutFmt, "format"},
      {"format chunk too short", Riff({{"fmt ", Bytes(12)}, {"data", one}}), "format"},
      {"no data chunk", Riff({{"fmt ", FmtChunk({})}}), "data"},
      {"compressed (ADPCM)", Riff({{"fmt ", FmtChunk({.format = 2, .bits = 4})}, {"data", one}}),
       "unsupported"},
      {"64-bit float", Riff({{"fmt ", FmtChunk({.format = 3, .bits = 64})}, {"data", Bytes(8)}}),
       "unsupported"},
      {"six channels", Riff({{"fmt ", FmtChunk({.channels = 6})}, {"data", Bytes(12)}}),
       "channels"},
      {"block size disagrees", Riff({{"fmt ", FmtChunk({.blockAlign = 3})}, {"data", one}}),
       "inconsistent"},
      {"zero rate", Riff({{"fmt ", FmtChunk({.rate = 0})}, {"data", one}}), "inconsistent"},
      {"no whole frame", Riff({{"fmt ", FmtChunk({.channels = 2})}, {"data", one}}), "no samples"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WavSamples out;
    std::string error;
    EXPECT_FALSE(DecodeWav(c.file, 44100, out, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_TRUE(out.stereo.empty());
  }
}

// Through the mixer's loader: a good file plays, a bad one is one warning naming it and null.
TEST(WavReader, LoadClipReadsGoodFilesAndWarnsOnBadOnes) {
  std::vector<std::string> warnings;
  const int listener = AddLogListener([&](const LogEntry& entry) {
    if (entry.level == LogLevel::Warning) warnings.emplace_back(entry.message);
  });
  SetLogEchoEnabled(false);
  Runtime rt{{.headless = true}};
  auto* audio = rt.AddSystem(std::make_unique<AudioSystem>(false));
  const auto dir = std::filesystem::temp_directory_path() / "stoker_wav_reader_test";
  std::filesystem::create_directories(dir);
  auto write = [&](const char* name, const Bytes& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the returned path is loaded.
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    return (dir / name).string();
  };
  auto good = audio->LoadClip(
      write("good.wav", Riff({{"fmt ", FmtChunk({})}, {"data", Samples({0x4000, 0x4000}, 2)}})));
  ASSERT_NE(good, nullptr);
  EXPECT_EQ(good->Name(), "good.wav");
  EXPECT_EQ(good->Frames(), 2u);
  EXPECT_TRUE(warnings.empty());

  for (const std::string& path :
       {(dir / "missing.wav").string(), write("garbage.wav", Bytes(100, 0x11))}) {
    SCOPED_TRACE(path);
    warnings.clear();
    EXPECT_EQ(audio->LoadClip(path), nullptr);
    // Stops here unless there is exactly one warning, since the next line indexes it.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(path), std::string::npos) << warnings[0];
  }
  // The listener holds a reference to the local warnings list, so it has to go before that list
  // does.
  RemoveLogListener(listener);
  SetLogEchoEnabled(true);
}

}  // namespace
