#pragma once
// Drives every tween and sequence once per frame, in the systems' Update (after routines),
// by the frame's scaled delta time, or by its real delta time for tweens with
// SetUpdate(true). Tweens update in creation order, so of two tweens writing the same value
// the newer one has the last word.
//
// Storage: tweens live in slots of fixed-size blocks that never move; a finished or killed
// tween's slot is reused by a later tween (after the frame's update, if it ended during it).
// A running tween allocates nothing; creating one may (its accessors, a sequence's items).
//
// Values are handled as 1 to 4 floats (float, Vec2, Vec3, Color); Tweens (tweens.h) wraps
// typed getters and setters into the raw form used here. Callbacks run on the main thread
// inside Update; they may create and kill tweens. An exception escaping a callback is logged
// and the tween carries on; one escaping a getter or setter kills the tween.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace engine {

class TweenSystem final : public System {
 public:
  using Getter = std::function<void(float* out)>;
  using Setter = std::function<void(const float* value)>;

  TweenSystem();
  ~TweenSystem() override;

  // The current runtime's tween system, or null.
  static TweenSystem* Current();

  // --- creation (dims 1..4; `end`, `direction`, `strength` hold dims floats) ---
  TweenId CreateValue(int dims, Getter get, Setter set, const float* end, float duration);
  // Value tween of angles in degrees, turned by `mode`.
  TweenId CreateRotation(int dims, Getter get, Setter set, const float* end, float duration,
                         RotateMode mode);
  // Swings from the start towards start + direction and back, `vibrato` swings in all, each
  // smaller than the last; `elasticity` (0..1) is how far the back swings pass the start.
  // Ends exactly on the start value.
  TweenId CreatePunch(int dims, Getter get, Setter set, const float* direction, float duration,
                      int vibrato, float elasticity);
  // `vibrato` jolts in all, each roughly opposite the last (off by up to `randomness`
  // degrees), of size `strength` per axis, shrinking to nothing with `fadeOut`. The first two
  // axes shake together on a circle; further axes get their own random share. Ends exactly
  // on the start value.
  TweenId CreateShake(int dims, Getter get, Setter set, const float* strength, float duration,
                      int vibrato, float randomness, bool fadeOut);
  TweenId CreateSequence();

  // --- sequences ---
  void SequenceAdd(TweenId sequence, TweenId child, int place, float atTime);
  void SequenceInterval(TweenId sequence, float seconds, bool prepend);
  void SequenceCallback(TweenId sequence, float atTime, bool append, std::function<void()> fn);

  // --- options and control (see tween.h) ---
  void SetEase(TweenId id, Ease ease, const EaseParams& params);
  void SetDelay(TweenId id, float seconds);
  void SetLoops(TweenId id, int loops, LoopType type);
  void SetUpdate(TweenId id, bool independentUpdate);
  void SetRelative(TweenId id, bool relative);
  void SetBlendable(TweenId id, bool blendable);
  void From(TweenId id, bool relative);
  void SetTarget(TweenId id, const Object* target);
  void OnComplete(TweenId id, std::function<void()> fn);
  void OnUpdate(TweenId id, std::function<void()> fn);
  void Kill(TweenId id, bool complete);
  void SetPaused(TweenId id, bool paused);
  bool IsActive(TweenId id) const;
  bool IsPlaying(TweenId id) const;
  float Elapsed(TweenId id) const;
  float Duration(TweenId id) const;

  // Kills every tween whose target is `target` (top-level ones, completing them if asked, and
  // the ones inside sequences, which the sequences then skip). Returns how many.
  int KillTweensOf(const Object* target, bool complete = false);
  int KillAll(bool complete = false);
  bool IsTweening(const Object* target) const;
  // Live top-level tweens and sequences.
  int ActiveCount() const;
  // Slots ever made: grows only while more tweens are alive at once than ever before.
  std::size_t SlotCapacity() const { return blocks_.size() * kBlockSize; }

  void Update() override;

 private:
  enum class Mode : std::uint8_t { Value, Punch, Shake, Sequence };
  enum class State : std::uint8_t { Free, Alive, Dead };

  struct Item {
    double start = 0.0;
    double length = 0.0;
    TweenId child{};  // generation 0: a callback
    std::function<void()> callback;
  };

  // Laid out so that a running tween reads three cache lines a frame: the header and
  // timing, the setter and timing extras, and the values.
  struct alignas(64) Slot {
    std::uint32_t generation = 0;
    State state = State::Free;
    Mode mode = Mode::Value;
    LoopType loopType = LoopType::Restart;
    RotateMode rotateMode = RotateMode::Fast;
    Ease ease = kDefaultEase;
    std::uint8_t dims = 0;
    bool angles = false;
    bool relative = false;
    bool blendable = false;
    bool fromApplied = false;
    bool independent = false;
    bool paused = false;
    bool started = false;
    bool touched = false;  // driven at least once by its sequence
    bool completeFired = false;
    bool driving = false;  // a top-level tween inside its own update
    bool fadeOut = true;
    bool hasOnUpdate = false;
    std::uint32_t parent = 0;  // index + 1 of the owning sequence, 0 = top level
    int loops = 1;
    ObjectId target{};
    double elapsed = 0.0;  // top-level: time since creation, delay included
    double delay = 0.0;
    double duration = 0.0;

    double invDuration = 0.0;  // set when it starts
    double lastTime = 0.0;     // time of the last drive
    Setter set;
    EaseParams easeParams{};
    float param = 0.f;  // punch elasticity or shake randomness

    float start[4] = {};
    float end[4] = {};  // the given value until the start is known
    float change[4] = {};
    float applied[4] = {};  // blendable: the offset written so far

    int vibrato = 10;
    std::uint32_t seed = 0;
    Getter get;
    std::function<void()> onComplete;
    std::function<void()> onUpdate;
    // Sequences.
    std::vector<Item> items;
    double lastInsert = 0.0;
    double seqPos = -1.0;  // last position the items were driven to; -1 = before the start
    int seqLoop = 0;
  };

  struct Entry {
    std::uint32_t index;
    std::uint32_t generation;
  };

  static constexpr std::size_t kBlockSize = 256;

  Slot& At(std::uint32_t index) { return blocks_[index / kBlockSize][index % kBlockSize]; }
  const Slot& At(std::uint32_t index) const {
    return blocks_[index / kBlockSize][index % kBlockSize];
  }
  Slot* Find(TweenId id) {
    if (id.generation == 0 || id.index >= SlotCapacity()) return nullptr;
    Slot& s = At(id.index);
    return s.state == State::Alive && s.generation == id.generation ? &s : nullptr;
  }
  const Slot* Find(TweenId id) const { return const_cast<TweenSystem*>(this)->Find(id); }
  bool Alive(std::uint32_t index, std::uint32_t generation) const {
    return Find({index, generation}) != nullptr;
  }
  TweenId Allocate(Mode mode);
  TweenId CreateTweener(Mode mode, int dims, Getter get, Setter set, const float* values,
                        float duration);
  void KillSlot(std::uint32_t index);
  void FlushFrees();
  void CompleteTopLevel(std::uint32_t index);
  bool TargetAlive(const Slot& s) const;

  void Drive(std::uint32_t index, double time);
  void Startup(Slot& s);
  void ApplyTweener(Slot& s, int loop, double pos);
  void GotoSequence(std::uint32_t index, int loop, double pos);
  void DriveItems(std::uint32_t index, double from, double to);
  void DriveChild(const Item& item, double pos);
  void Call(std::function<void()>& fn, const char* what);

  std::vector<std::unique_ptr<Slot[]>> blocks_;
  std::vector<std::uint32_t> free_;
  std::vector<std::uint32_t> pendingFree_;
  std::vector<Entry> active_;  // top-level tweens in creation order; stale entries are skipped
  int busy_ = 0;               // > 0 while tweens are being driven: frees wait
  bool compact_ = false;       // active_ holds entries of tweens that ended or were nested
  std::uint32_t nextSeed_ = 0x9e3779b9u;
};

}  // namespace engine
