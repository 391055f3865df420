/*
 * Loads sound clips, plays them through sources and mixes them to stereo floats for an audio
 * device. A clip holds either decoded samples or compressed Vorbis bytes, which each playing voice
 * decodes through its own stream. Sources register with the system when enabled; one main voice
 * and a fixed set of one-shot voices hold their playback state. Each frame Update either feeds the
 * streams, mixes and queues what the device lacks, or, without a device, only moves the voices on
 * by the elapsed time. Feed has to run before Mix, which takes its streamed frames from what is
 * already decoded.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/audio/wav_reader.h"
#include "engine/core/log.h"

namespace engine {

namespace {
// False (and a warning) when the file cannot be read at all.
bool ReadFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  // Sized first and read in one call: a byte-wise stream copy costs more than decoding.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  // The file was opened at its end, so the read position is its size; -1 stands for a file that
  // did not open.
  const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : -1;
  if (size >= 0) {
    bytes.resize(static_cast<std::size_t>(size));
    file.seekg(0);
    file.read(reinterpret_cast<char*>(bytes.data()), size);
  }
  // A read that comes up short sets the stream's fail state, so a truncated read is refused too.
  if (size < 0 || !file) {
    LogWarning("Audio clip '" + path + "' could not be read.");
    return false;
  }
  return true;
}

std::string FileName(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

// --- clips ---------------------------------------------------------------------------------

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> stereo) {
  auto clip = std::make_shared<AudioClip>();
  clip->name_ = std::move(name);
  clip->samples_ = std::move(stereo);
  // Samples are left and right pairs. An odd count gets a silent right sample: 5 floats become 6,
  // which is 3 frames.
  if (clip->samples_.size() % 2) clip->samples_.push_back(0.f);
  clip->frames_ = clip->samples_.size() / 2;
  return clip;
}

// Only probes the data for its length and stream details; the compressed bytes are kept and shared
// with every stream that plays the clip. On failure it returns null and error says why.
std::shared_ptr<AudioClip> AudioClip::FromVorbis(std::string name, std::vector<std::uint8_t> bytes,
                                                 std::string& error) {
  VorbisInfo info;
  if (!ProbeVorbis(bytes, kRate, info, error)) return nullptr;
  auto clip = std::make_shared<AudioClip>();
  clip->name_ = std::move(name);
  clip->frames_ = static_cast<std::size_t>(info.frames);
  clip->vorbis_ = info;
  clip->compressed_ = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadVorbis(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (!ReadFile(path, bytes)) return nullptr;
  std::string error;
  auto clip = FromVorbis(FileName(path), std::move(bytes), error);
  if (!clip) LogWarning("Audio clip '" + path + "' " + error + ".");
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (!ReadFile(path, bytes)) return nullptr;
  WavSamples wav;
  std::string error;
  if (!DecodeWav(bytes, kRate, wav, error)) {
    LogWarning("Audio clip '" + path + "' could not be loaded: it " + error + ".");
    return nullptr;
  }
  return FromSamples(FileName(path), std::move(wav.stereo));
}

// --- mixer ---------------------------------------------------------------------------------

float AudioMixerGroup::Gain() const {
  if (volumeDb <= -80.f) return 0.f;
  return std::pow(10.f, volumeDb / 20.f);
}

AudioMixer::AudioMixer() {
  AddGroup("Master", "");
  AddGroup("BGM", "BGMControllerVolume");
  AddGroup("SFX", "SFXControllerVolume");
}

AudioMixerGroup* AudioMixer::AddGroup(std::string name, std::string parameter) {
  // Each group is allocated on its own, so pointers handed out stay valid when the list grows.
  groups_.push_back(std::make_unique<AudioMixerGroup>(
      AudioMixerGroup{std::move(name), std::move(parameter), 0.f}));
  return groups_.back().get();
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view name) {
  for (auto& g : groups_)
    if (g->name == name) return g.get();
  return nullptr;
}

// Sets every group that shares the parameter and returns whether there was one. Groups with an
// empty parameter, such as Master as created above, are skipped.
bool AudioMixer::SetFloat(std::string_view parameter, float dB) {
  bool found = false;
  for (auto& g : groups_)
    if (!g->parameter.empty() && g->parameter == parameter) {
      g->volumeDb = dB;
      found = true;
    }
  return found;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& dB) const {
  for (auto& g : groups_)
    if (!g->parameter.empty() && g->parameter == parameter) {
      dB = g->volumeDb;
      return true;
    }
  return false;
}

// --- sources -------------------------------------------------------------------------------

void AudioSource::OnEnable() {
  AudioSystem* sys = AudioSystem::Get();
  // A source stays listed while disabled and leaves in OnDestroy, so enabling it again must not
  // add it twice.
  if (sys && !registered_) {
    sys->sources_.push_back(this);
    registered_ = true;
  }
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  // A disabled source falls silent, as players expect.
  Stop();
  for (auto& v : oneShots_) v.playing = false;
}

void AudioSource::OnDestroy() {
  if (AudioSystem* sys = AudioSystem::Get(); sys && registered_) std::erase(sys->sources_, this);
  registered_ = false;
}

// Restarts a voice from the beginning of the clip, which must not be null. A streamed clip gets a
// stream on first use, and the voice keeps it for later clips.
void AudioSource::Start(Voice& v, const std::shared_ptr<AudioClip>& c, float scale) {
  v.clip = c;
  v.position = 0.0;
  v.scale = scale;
  v.playing = true;
  if (!c->Streamed()) return;
  if (!v.stream) v.stream = std::make_unique<AudioStream>();
  v.stream->Restart(c->compressed_, c->vorbis_, c->Name());
}

void AudioSource::Play() {
  if (clip) Start(main_, clip, 1.f);
}

// Creates the main voice's stream ahead of time, so that Play does not have to allocate it.
void AudioSource::Prepare() {
  if (clip && clip->Streamed() && !main_.stream) main_.stream = std::make_unique<AudioStream>();
}

// Stops only the main voice; one-shots ring out unless the source is disabled.
void AudioSource::Stop() {
  main_.playing = false;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!oneShot) return;
  // The oldest voice gives way when all are sounding.
  Voice* slot = &oneShots_[0];
  for (auto& v : oneShots_) {
    if (!v.playing) {
      slot = &v;
      break;
    }
    if (v.position > slot->position) slot = &v;
  }
  Start(*slot, oneShot, volumeScale);
}

bool AudioSource::IsPlaying() const {
  if (main_.playing) return true;
  for (auto& v : oneShots_)
    if (v.playing) return true;
  return false;
}

float AudioSource::Time() const {
  if (!main_.playing) return 0.f;
  // For a stream, position is only the fraction past the stream's own frame count, so the two are
  // added.
  const double frames = main_.stream && main_.clip->Streamed()
                            ? static_cast<double>(main_.stream->Position()) + main_.position
                            : main_.position;
  return static_cast<float>(frames / AudioClip::kRate);
}

// --- system --------------------------------------------------------------------------------

AudioSystem* AudioSystem::Get() {
  Runtime* rt = Runtime::Current();
  return rt ? rt->GetSystem<AudioSystem>() : nullptr;
}

// Only notes that a device is wanted; Update opens it later.
AudioSystem::AudioSystem(bool useDevice)
    : master_(mixer_.FindGroup("Master")), deviceWanted_(useDevice) {
  buffer_.resize(4096 * 2);
}

void AudioSystem::OpenDevice() {
  // Cleared first, so opening is tried once; if it yields no device, the silent path goes on.
  deviceWanted_ = false;
  Runtime* rt = Runtime::Current();
  const AudioDeviceOpener* opener = rt ? rt->FindService<AudioDeviceOpener>() : nullptr;
  if (!opener || !opener->open) {
    LogInfo("No audio device in this backend; using the silent device.");
    return;
  }
  device_ = opener->open(AudioClip::kRate);
}

AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device)
    : master_(mixer_.FindGroup("Master")), device_(std::move(device)) {
  buffer_.resize(4096 * 2);
}

AudioSystem::~AudioSystem() {
  // Sources that outlive the system must not think they are still listed; they can then register
  // with another one.
  for (AudioSource* s : sources_) s->registered_ = false;
}

// Clips are cached by the exact path string. A failed load is not cached, so the next call tries
// the file again.
std::shared_ptr<AudioClip> AudioSystem::LoadClip(const std::string& path) {
  if (auto it = clips_.find(path); it != clips_.end()) return it->second;
  const bool vorbis = path.size() > 4 && path.compare(path.size() - 4, 4, ".ogg") == 0;
  auto clip = vorbis ? AudioClip::LoadVorbis(path) : AudioClip::LoadWav(path);
  if (clip) clips_[path] = clip;
  return clip;
}

std::size_t AudioSystem::ActiveVoices() const {
  std::size_t n = 0;
  for (AudioSource* s : sources_) {
    n += s->main_.playing;
    for (auto& v : s->oneShots_) n += v.playing;
  }
  return n;
}

// Lets the streams of playing voices decode ahead. Only the main voice can loop; one-shots play
// once.
void AudioSystem::Feed() {
  for (AudioSource* s : sources_) {
    if (!s->IsActiveAndEnabled()) continue;
    auto feed = [](AudioSource::Voice& v, bool loop) {
      if (v.playing && v.clip && v.clip->Streamed()) v.stream->Feed(loop);
    };
    feed(s->main_, s->loop);
    for (auto& v : s->oneShots_) feed(v, false);
  }
}

void AudioSystem::Mix(float* out, int frames) {
  std::fill(out, out + frames * 2, 0.f);
  bool starved = false;
  for (AudioSource* s : sources_) {
    if (!s->IsActiveAndEnabled()) continue;
    float group = s->outputAudioMixerGroup ? s->outputAudioMixerGroup->Gain() : 1.f;
    // Master applies on top of every other group and to sources without one; a source routed
    // straight to Master must not get its gain twice.
    if (master_ && s->outputAudioMixerGroup != master_) group *= master_->Gain();
    // The floor keeps a pitch of zero or less from stalling a voice or running it backwards.
    const double step = std::max(0.01f, s->pitch);
    // A stream's position is the fraction between the ring's first two frames.
    auto runStream = [&](AudioSource::Voice& v, float gain) {
      AudioStream& st = *v.stream;
      for (int i = 0; i < frames; ++i) {
        const std::size_t avail = st.Available();
        // Interpolation needs two frames. A lone frame is used only when the stream has finished;
        // otherwise the voice waits for more data and the call counts as starved.
        if (avail == 0 || (avail == 1 && !st.Finished())) {
          starved = starved || !st.Finished();
          break;
        }
        const float* a = st.Frame(0);
        const float* b = avail > 1 ? st.Frame(1) : a;
        const float t = static_cast<float>(v.position);
        out[i * 2] += gain * (a[0] + (b[0] - a[0]) * t);
        out[i * 2 + 1] += gain * (a[1] + (b[1] - a[1]) * t);
        v.position += step;
        // Whole frames leave the ring and the fraction stays: 0.75 plus a step of 1.5 is 2.25, so
        // two frames are popped and 0.25 remains.
        const auto whole = static_cast<std::size_t>(v.position);
        v.position -= static_cast<double>(whole);
        st.Pop(whole);
      }
      if (st.Finished() && st.Available() == 0) v.playing = false;
    };
    auto run = [&](AudioSource::Voice& v, bool loop) {
      if (!v.playing || !v.clip) return;
      const float gain = s->volume * v.scale * group;
      if (v.clip->Streamed()) {
        runStream(v, gain);
        return;
      }
      const float* data = v.clip->Data();
      const std::size_t n = v.clip->Frames();
      if (n == 0) {
        v.playing = false;
        return;
      }
      for (int i = 0; i < frames; ++i) {
        std::size_t i0 = static_cast<std::size_t>(v.position);
        if (i0 >= n) {
          if (!loop) {
            v.playing = false;
            return;
          }
          // Subtracting the length instead of resetting to zero keeps the fraction, so a loop
          // stays in time.
          v.position -= static_cast<double>(n);
          i0 = static_cast<std::size_t>(v.position);
        }
        // The neighbour of the last frame is the first one in a loop, else the last frame itself.
        // At 99.5 in a looping clip of 100 frames, frames 99 and 0 are mixed half and half.
        std::size_t i1 = i0 + 1 < n ? i0 + 1 : (loop ? 0 : i0);
        float t = static_cast<float>(v.position - static_cast<double>(i0));
        out[i * 2] += gain * (data[i0 * 2] + (data[i1 * 2] - data[i0 * 2]) * t);
        out[i * 2 + 1] += gain * (data[i0 * 2 + 1] + (data[i1 * 2 + 1] - data[i0 * 2 + 1]) * t);
        v.position += step;
      }
      // Ends a voice that ran out exactly with this block, so it does not count as playing until
      // the next mix.
      if (!loop && v.position >= static_cast<double>(n)) v.playing = false;
    };
    run(s->main_, s->loop);
    for (auto& v : s->oneShots_) run(v, false);
  }
  // Adds at most one per call, however many voices starved.
  underruns_ += starved;
  // Voices add up without limit, so the sum is clipped to the range from -1 to 1 at the end.
  for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

void AudioSystem::Advance(int frames) {
  // The silent device only moves voices along; nothing is heard, so nothing is mixed.
  for (AudioSource* s : sources_) {
    if (!s->IsActiveAndEnabled()) continue;
    const double step = std::max(0.01f, s->pitch) * frames;
    auto run = [&](AudioSource::Voice& v, bool loop) {
      if (!v.playing || !v.clip) return;
      const double n = static_cast<double>(v.clip->Frames());
      if (v.clip->Streamed()) {
        // Track the clip position arithmetically; the stream seeks there if it is ever mixed.
        const double start = static_cast<double>(v.clip->LoopStart());
        double at = static_cast<double>(v.stream->Position()) + v.position + step;
        if (at >= n) {
          if (!loop || n <= start) {
            v.playing = false;
            return;
          }
          // Wraps into the loop section. With a loop start of 1000, a length of 5000 and a
          // position of 5300, the voice goes on at 1300.
          at = start + std::fmod(at - start, n - start);
        }
        const double whole = std::floor(at);
        // The stream takes the whole frame and the voice keeps the fraction, the same split that
        // Mix and Time rely on.
        v.stream->Resync(static_cast<std::int64_t>(whole));
        v.position = at - whole;
        return;
      }
      v.position += step;
      if (v.position >= n) {
        if (loop && n > 0)
          v.position = std::fmod(v.position, n);
        else
          v.playing = false;
      }
    };
    run(s->main_, s->loop);
    for (auto& v : s->oneShots_) run(v, false);
  }
}

void AudioSystem::Update() {
  Runtime* rt = Runtime::Current();
  // Asking for a sound card (a sound server's connection can take tens of milliseconds) waits
  // until the runtime's first frame is on screen; until then the silent device keeps time.
  if (deviceWanted_ && rt->TimeData().frameCount > 1) OpenDevice();
  if (!device_) {
    // Unscaled time keeps sounds running at their normal rate while the game is slowed. The
    // fraction of a frame is carried over, so rounding does not add up to drift.
    pending_ += rt->TimeData().unscaledDeltaTime * AudioClip::kRate;
    int frames = static_cast<int>(pending_);
    pending_ -= frames;
    if (frames > 0) Advance(frames);
    return;
  }
  // Keep about 70 ms queued: enough to ride out a slow frame, little enough to stay in sync.
  const int target = 3072;
  // Tops the queue up to the target: with 1000 frames still queued, 2072 are mixed. The buffer's
  // size in frames caps one request.
  int need = std::min(target - device_->QueuedFrames(), static_cast<int>(buffer_.size() / 2));
  if (need <= 0) return;
  Feed();
  Mix(buffer_.data(), need);
  device_->Queue(buffer_.data(), need);
}

}  // namespace engine
