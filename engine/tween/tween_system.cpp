/*
 * Runs tweens and sequences in reusable slots that handles address by index and generation. Create
 * calls fill a slot, options adjust it, and Update advances the unpaused top-level tweens and
 * passes their elapsed time to Drive, which turns it into a loop number and a fraction. From there
 * a tweener writes its value through its setter, while a sequence moves its items, which go
 * through Drive again. Callbacks may kill or create tweens in the middle of this, so killed slots
 * are only marked until busy_ drops to zero, and the code checks Alive after calling out.
 */
#include "engine/tween/tween_system.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/time/time.h"

namespace engine {
namespace {

// Global, so a handle from an earlier runtime never matches a slot of a later one.
std::uint32_t g_nextGeneration = 1;

// Frame times are sums of float deltas; a tween within this of its end has reached it.
constexpr double kTimeEpsilon = 1e-6;

float NormalizeAngle(float a) {
  a = std::fmod(a, 360.f);
  if (a < 0.f) a += 360.f;
  // Adding 360 to a tiny negative remainder can round to exactly 360, which belongs at 0.
  if (a >= 360.f) a -= 360.f;
  return a;
}

// A well-mixed hash of (seed, k) as a float in [0, 1): shakes recompute their jolts from it
// every frame instead of storing them.
float Hash01(std::uint32_t seed, std::uint32_t k) {
  std::uint64_t z = ((static_cast<std::uint64_t>(seed) << 32) | k) + 0x9e3779b97f4a7c15ull;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  z ^= z >> 31;
  // Keeps the top 24 bits, as many as a float holds exactly; more could round up to 1.
  return static_cast<float>(z >> 40) / 16777216.f;
}

// Alternating swings under a straight-line decay: out towards the direction, back past the
// start (scaled by elasticity), and so on, `vibrato` swings in all; 0 at both ends.
float PunchCurve(float u, int vibrato, float elasticity) {
  if (u <= 0.f || u >= 1.f) return 0.f;
  // Each swing is half a sine wave. With vibrato 2 and elasticity 0.5, u = 0.25 gives 1 * 0.75 =
  // 0.75 and u = 0.75 gives -0.5 * 0.25 = -0.125.
  float s = std::sin(kPi * static_cast<float>(vibrato) * u);
  if (s < 0.f) s *= elasticity;
  return s * (1.f - u);
}

// A view of one shake's settings: strength points at dims values owned by the caller, so the shape
// must not outlive them.
struct ShakeShape {
  const float* strength;
  int dims;
  int vibrato;
  float randomness;
  bool fadeOut;
  std::uint32_t seed;

  // Jolt k (1..vibrato); jolt 0 and jolt vibrato + 1 are the start value itself.
  void Jolt(int k, float* out) const {
    for (int i = 0; i < 4; ++i) out[i] = 0.f;
    if (k <= 0 || k > vibrato) return;
    const auto uk = static_cast<std::uint32_t>(k);
    // Each jolt heads back roughly the way the last one came.
    const float degrees = 360.f * Hash01(seed, 0) + 180.f * static_cast<float>(k - 1) +
                          (2.f * Hash01(seed, uk) - 1.f) * randomness;
    // With vibrato 10 the first jolt has full strength and the tenth a tenth of it.
    const float scale = fadeOut ? static_cast<float>(vibrato + 1 - k) / vibrato : 1.f;
    const float a = degrees * kDeg2Rad;
    out[0] = strength[0] * std::cos(a) * scale;
    if (dims > 1) out[1] = strength[1] * std::sin(a) * scale;
    // Further values have no angle; the index is mixed into the seed to give each its own random
    // number.
    for (int i = 2; i < dims; ++i)
      out[i] = strength[i] * (2.f * Hash01(seed ^ (0x5bd1e995u * i), uk) - 1.f) * scale;
  }

  // Straight lines between the jolts, which sit evenly spaced in time.
  void Offset(float u, float* out) const {
    for (int i = 0; i < 4; ++i) out[i] = 0.f;
    if (u <= 0.f || u >= 1.f) return;
    // With vibrato 3 there are four segments: u = 0.375 gives x = 1.5, halfway from jolt 1 to jolt
    // 2.
    const float x = u * static_cast<float>(vibrato + 1);
    const int k = std::min(static_cast<int>(x), vibrato);
    const float f = x - static_cast<float>(k);
    float a[4], b[4];
    Jolt(k, a);
    Jolt(k + 1, b);
    for (int i = 0; i < dims; ++i) out[i] = a[i] + (b[i] - a[i]) * f;
  }
};

}  // namespace

TweenSystem::TweenSystem() = default;
TweenSystem::~TweenSystem() = default;

TweenSystem* TweenSystem::Current() {
  Runtime* rt = Runtime::Current();
  return rt ? rt->GetSystem<TweenSystem>() : nullptr;
}

// --- slots ----------------------------------------------------------------------------

bool TweenSystem::TargetAlive(const Slot& s) const {
  // Generation 0 marks a tween with no target, which counts as alive.
  return s.target.generation == 0 || Object::Resolve(s.target) != nullptr;
}

// Takes a free slot, resets it and lists it as active. New slots come in separately allocated
// blocks, so growing leaves Slot references held further up the call stack valid.
TweenId TweenSystem::Allocate(Mode mode) {
  if (free_.empty()) {
    blocks_.push_back(std::make_unique<Slot[]>(kBlockSize));
    const auto base = static_cast<std::uint32_t>((blocks_.size() - 1) * kBlockSize);
    // Enough room for every slot to be free or dying at once, so frees never allocate.
    free_.reserve(SlotCapacity());
    pendingFree_.reserve(SlotCapacity());
    for (std::uint32_t i = kBlockSize; i-- > 0;) free_.push_back(base + i);
  }
  const std::uint32_t index = free_.back();
  free_.pop_back();
  Slot& s = At(index);
  std::vector<Item> items = std::move(s.items);  // keep its capacity for this slot's next sequence
  s = Slot{};
  s.items = std::move(items);
  // After the counter wraps, 0 is skipped because it marks an invalid id.
  if (g_nextGeneration == 0) g_nextGeneration = 1;
  s.generation = g_nextGeneration++;
  s.state = State::Alive;
  s.mode = mode;
  if (mode != Mode::Value) s.ease = Ease::Linear;
  nextSeed_ = nextSeed_ * 1664525u + 1013904223u;
  s.seed = nextSeed_;
  // The generation goes in too, so an entry left behind by a killed tween no longer matches once
  // the slot is reused.
  active_.push_back({index, s.generation});
  return {index, s.generation};
}

// Marks a slot dead and queues it. Its callbacks stay until FlushFrees, since one of them may be
// running right now.
void TweenSystem::KillSlot(std::uint32_t index) {
  Slot& s = At(index);
  if (s.state != State::Alive) return;
  // Holds back the flush while the items are walked; otherwise a nested kill could clear the list
  // under the loop.
  ++busy_;
  s.state = State::Dead;
  pendingFree_.push_back(index);
  if (s.parent == 0) compact_ = true;
  if (s.mode == Mode::Sequence)
    for (const Item& it : s.items)
      if (it.child.generation != 0 && Find(it.child)) KillSlot(it.child.index);
  --busy_;
  if (busy_ == 0) FlushFrees();
}

void TweenSystem::FlushFrees() {
  // Destructors that kill more tweens only add to the queue while busy_ is raised, and the loop
  // picks those up.
  ++busy_;
  while (!pendingFree_.empty()) {
    const std::uint32_t index = pendingFree_.back();
    pendingFree_.pop_back();
    Slot& s = At(index);
    // Dropping the callbacks may run destructors of what they captured; the slot is
    // unreachable by then.
    s.get = nullptr;
    s.set = nullptr;
    s.onComplete = nullptr;
    s.onUpdate = nullptr;
    s.items.clear();
    // Freed last: until here a destructor that creates a tween cannot be handed this slot.
    s.state = State::Free;
    free_.push_back(index);
  }
  --busy_;
}

// --- creation -------------------------------------------------------------------------

TweenId TweenSystem::CreateTweener(Mode mode, int dims, Getter get, Setter set, const float* values,
                                   float duration) {
  if (dims < 1 || dims > 4 || !set || !get) {
    LogError("A tween needs a getter, a setter and 1 to 4 values; it was ignored.");
    return {};
  }
  const TweenId id = Allocate(mode);
  Slot& s = At(id.index);
  s.dims = static_cast<std::uint8_t>(dims);
  s.get = std::move(get);
  s.set = std::move(set);
  // A punch keeps its direction in end and a shake its strengths; only value tweens treat it as a
  // target.
  for (int i = 0; i < dims; ++i) s.end[i] = values[i];
  // Negative, infinite and NaN lengths become 0, which with a finite loop count ends as soon as
  // the delay is over.
  s.duration = std::isfinite(duration) && duration > 0.f ? duration : 0.0;
  return id;
}

TweenId TweenSystem::CreateValue(int dims, Getter get, Setter set, const float* end,
                                 float duration) {
  return CreateTweener(Mode::Value, dims, std::move(get), std::move(set), end, duration);
}

TweenId TweenSystem::CreateRotation(int dims, Getter get, Setter set, const float* end,
                                    float duration, RotateMode mode) {
  const TweenId id = CreateValue(dims, std::move(get), std::move(set), end, duration);
  if (Slot* s = Find(id)) {
    s->angles = true;
    s->rotateMode = mode;
  }
  return id;
}

TweenId TweenSystem::CreatePunch(int dims, Getter get, Setter set, const float* direction,
                                 float duration, int vibrato, float elasticity) {
  const TweenId id =
      CreateTweener(Mode::Punch, dims, std::move(get), std::move(set), direction, duration);
  if (Slot* s = Find(id)) {
    s->vibrato = std::max(1, vibrato);
    // param holds the elasticity for a punch and the random angle in degrees for a shake.
    s->param = math::Clamp01(elasticity);
  }
  return id;
}

TweenId TweenSystem::CreateShake(int dims, Getter get, Setter set, const float* strength,
                                 float duration, int vibrato, float randomness, bool fadeOut) {
  const TweenId id =
      CreateTweener(Mode::Shake, dims, std::move(get), std::move(set), strength, duration);
  if (Slot* s = Find(id)) {
    s->vibrato = std::max(1, vibrato);
    s->param = std::clamp(randomness, 0.f, 180.f);
    s->fadeOut = fadeOut;
  }
  return id;
}

TweenId TweenSystem::CreateSequence() {
  return Allocate(Mode::Sequence);
}

// --- sequences ------------------------------------------------------------------------

namespace {
// A started sequence has its inverse duration fixed, and a nested one has its length copied into
// the parent's item; growing either would leave those stale.
bool Buildable(const char* what, bool started, bool nested) {
  if (!started && !nested) return true;
  LogWarning(std::string("A sequence that has started or sits in another sequence takes no ") +
             what + "; it was ignored.");
  return false;
}
}  // namespace

// Moves a fresh top-level tween into a sequence. With a sequence of length 1, appending a tween
// with delay 0.5, duration 1 and 2 loops gives an item at 1 of length 2.5 and a new sequence
// length of 3.5.
void TweenSystem::SequenceAdd(TweenId sequence, TweenId child, int place, float atTime) {
  Slot* q = Find(sequence);
  Slot* c = Find(child);
  if (!q || q->mode != Mode::Sequence || !c || c == q) return;
  if (!Buildable("more tweens", q->started, q->parent != 0)) return;
  if (c->parent != 0 || c->started) {
    LogWarning("Only a fresh tween can go into a sequence; it plays on its own.");
    return;
  }
  if (c->loops < 0) c->loops = 1;  // an endless item would never let the sequence end
  // Stored plus one, so 0 can mean top level. From here SetDelay and SetLoops ignore the child,
  // which keeps the item length below correct.
  c->parent = sequence.index + 1;
  compact_ = true;
  double start = q->duration;                             // Append
  if (place == 1) start = q->lastInsert;                  // Join
  if (place == 2) start = std::max(0.0, double(atTime));  // Insert
  Item item{start, c->delay + c->duration * c->loops, child, {}};
  // Equal start times go after the existing ones, so items added first are driven first going
  // forwards.
  auto at = std::upper_bound(q->items.begin(), q->items.end(), start,
                             [](double t, const Item& it) { return t < it.start; });
  q->items.insert(at, std::move(item));
  q->lastInsert = start;
  q->duration = std::max(q->duration, start + c->delay + c->duration * c->loops);
}

void TweenSystem::SequenceInterval(TweenId sequence, float seconds, bool prepend) {
  Slot* q = Find(sequence);
  // Written as a negated test so that NaN is refused too.
  if (!q || q->mode != Mode::Sequence || !(seconds > 0.f)) return;
  if (!Buildable("more intervals", q->started, q->parent != 0)) return;
  if (prepend) {
    for (Item& it : q->items) it.start += seconds;
    // Moved along with the items, so a later Join still lines up with the same one.
    q->lastInsert += seconds;
  }
  q->duration += seconds;
}

void TweenSystem::SequenceCallback(TweenId sequence, float atTime, bool append,
                                   std::function<void()> fn) {
  Slot* q = Find(sequence);
  if (!q || q->mode != Mode::Sequence || !fn) return;
  if (!Buildable("more callbacks", q->started, q->parent != 0)) return;
  const double start = append ? q->duration : std::max(0.0, double(atTime));
  auto at = std::upper_bound(q->items.begin(), q->items.end(), start,
                             [](double t, const Item& it) { return t < it.start; });
  // An item with an empty child id is a callback. lastInsert stays as it was, so a Join after a
  // callback still pairs with the last tween.
  q->items.insert(at, Item{start, 0.0, {}, std::move(fn)});
  q->duration = std::max(q->duration, start);
}

// --- options --------------------------------------------------------------------------

void TweenSystem::SetEase(TweenId id, Ease ease, const EaseParams& params) {
  if (Slot* s = Find(id)) {
    s->ease = ease;
    s->easeParams = params;
  }
}

void TweenSystem::SetDelay(TweenId id, float seconds) {
  Slot* s = Find(id);
  if (!s || s->parent != 0 || s->started) return;
  s->delay = std::isfinite(seconds) && seconds > 0.f ? seconds : 0.0;
}

void TweenSystem::SetLoops(TweenId id, int loops, LoopType type) {
  Slot* s = Find(id);
  if (!s || s->parent != 0) return;
  // Any negative count means endless, and 0 plays once.
  s->loops = loops < 0 ? -1 : std::max(1, loops);
  s->loopType = type;
}

void TweenSystem::SetUpdate(TweenId id, bool independentUpdate) {
  Slot* s = Find(id);
  if (s && s->parent == 0) s->independent = independentUpdate;
}

void TweenSystem::SetRelative(TweenId id, bool relative) {
  Slot* s = Find(id);
  // Too late once the start and end have been worked out, by Startup or by From.
  if (s && s->mode == Mode::Value && !s->started && !s->fromApplied) s->relative = relative;
}

void TweenSystem::SetBlendable(TweenId id, bool blendable) {
  Slot* s = Find(id);
  if (s && s->mode == Mode::Value && !s->started && !s->fromApplied) s->blendable = blendable;
}

// Swaps the ends: the current value becomes the end and the given one the start, written at once.
// Startup then skips its own read because fromApplied is set.
void TweenSystem::From(TweenId id, bool relative) {
  Slot* s = Find(id);
  if (!s || s->mode != Mode::Value || s->started || s->fromApplied || s->blendable) return;
  float cur[4] = {};
  s->get(cur);
  for (int i = 0; i < s->dims; ++i) {
    if (s->angles) cur[i] = NormalizeAngle(cur[i]);
    const float from = relative || s->relative ? cur[i] + s->end[i] : s->end[i];
    s->end[i] = cur[i];
    // The start is placed so the short way is taken: now at 350 with 10 given, the difference is
    // -20, so it starts at 370 and ends at 350.
    s->start[i] = s->angles && s->rotateMode == RotateMode::Fast
                      ? cur[i] - math::DeltaAngle(from, cur[i])
                      : from;
    s->change[i] = s->end[i] - s->start[i];
  }
  s->fromApplied = true;
  s->set(s->start);
}

void TweenSystem::SetTarget(TweenId id, const Object* target) {
  if (Slot* s = Find(id)) s->target = target ? target->Id() : ObjectId{};
}

void TweenSystem::OnComplete(TweenId id, std::function<void()> fn) {
  if (Slot* s = Find(id)) s->onComplete = std::move(fn);
}

void TweenSystem::OnUpdate(TweenId id, std::function<void()> fn) {
  if (Slot* s = Find(id)) {
    s->onUpdate = std::move(fn);
    s->hasOnUpdate = static_cast<bool>(s->onUpdate);
  }
}

void TweenSystem::SetPaused(TweenId id, bool paused) {
  Slot* s = Find(id);
  if (s && s->parent == 0) s->paused = paused;
}

bool TweenSystem::IsActive(TweenId id) const {
  return Find(id) != nullptr;
}

bool TweenSystem::IsPlaying(TweenId id) const {
  const Slot* s = Find(id);
  // An item plays only if it and the sequences around it are unpaused, so the walk goes up to the
  // top level.
  while (s && !s->paused) {
    if (s->parent == 0) return true;
    s = &At(s->parent - 1);
  }
  return false;
}

float TweenSystem::Elapsed(TweenId id) const {
  const Slot* s = Find(id);
  if (!s) return 0.f;
  // Items do not accumulate time themselves; their position is the time last passed to Drive,
  // valid once touched.
  const double t = s->parent == 0 ? s->elapsed : (s->touched ? s->lastTime : 0.0);
  return static_cast<float>(std::max(0.0, t - s->delay));
}

float TweenSystem::Duration(TweenId id) const {
  const Slot* s = Find(id);
  return s ? static_cast<float>(s->duration) : 0.f;
}

// --- kill -----------------------------------------------------------------------------

namespace {
// The delay counts once, not per loop: delay 0.5, duration 1 and 3 loops give 3.5. Endless tweens
// get infinity, which elapsed time never reaches.
double FullDuration(double delay, double duration, int loops) {
  return loops < 0 ? std::numeric_limits<double>::infinity() : delay + duration * loops;
}
}  // namespace

// The callback is moved out and the slot killed before the call, so inside OnComplete the tween's
// own handle is already inert.
void TweenSystem::CompleteTopLevel(std::uint32_t index) {
  Slot& s = At(index);
  std::function<void()> done = std::move(s.onComplete);
  s.onComplete = nullptr;
  KillSlot(index);
  if (done) Call(done, "OnComplete");
}

void TweenSystem::Kill(TweenId id, bool complete) {
  Slot* s = Find(id);
  if (!s || s->parent != 0) return;
  // driving is set while Drive runs for this tween, so a kill from its own callbacks does not
  // enter Drive a second time.
  if (!complete || s->driving || !TargetAlive(*s)) {
    KillSlot(id.index);
    return;
  }
  // Keeps the slot from being recycled while s is still used below, even if a callback kills the
  // tween.
  ++busy_;
  if (s->loops < 0) {  // an endless tween ends with its current loop
    // With duration 2 and 5 seconds played, 2 whole loops are done, so the count becomes 3 and the
    // end lies at 6.
    const double local = std::max(0.0, s->elapsed - s->delay);
    const double loopsDone = s->duration > 0.0 ? std::floor(local / s->duration) : 0.0;
    s->loops = static_cast<int>(std::min(loopsDone + 1.0, 2.0e9));
  }
  s->elapsed = FullDuration(s->delay, s->duration, s->loops);
  s->driving = true;
  try {
    Drive(id.index, s->elapsed);
  } catch (const std::exception& ex) {
    Log(LogLevel::Exception, ex.what(), "Tween.Kill ()");
    KillSlot(id.index);
  } catch (...) {
    Log(LogLevel::Exception, "Unknown exception", "Tween.Kill ()");
    KillSlot(id.index);
  }
  s->driving = false;
  if (Alive(id.index, id.generation)) CompleteTopLevel(id.index);
  --busy_;
  if (busy_ == 0) FlushFrees();
}

// Scans the slots rather than the active list, which leaves out sequence items. A tween that
// already died with its sequence earlier in the scan is not counted.
int TweenSystem::KillTweensOf(const Object* target, bool complete) {
  if (!target) return 0;
  const ObjectId key = target->Id();
  int killed = 0;
  // Fixed before the loop, so blocks added by OnComplete callbacks are not scanned.
  const auto n = static_cast<std::uint32_t>(SlotCapacity());
  for (std::uint32_t i = 0; i < n; ++i) {
    Slot& s = At(i);
    if (s.state != State::Alive || !(s.target == key)) continue;
    ++killed;
    if (s.parent != 0)
      KillSlot(i);  // its sequence plays on without it
    else
      Kill({i, s.generation}, complete);
  }
  return killed;
}

int TweenSystem::KillAll(bool complete) {
  int killed = 0;
  const auto n = static_cast<std::uint32_t>(SlotCapacity());
  for (std::uint32_t i = 0; i < n; ++i) {
    Slot& s = At(i);
    if (s.state != State::Alive || s.parent != 0) continue;
    ++killed;
    Kill({i, s.generation}, complete);
  }
  return killed;
}

bool TweenSystem::IsTweening(const Object* target) const {
  if (!target) return false;
  const ObjectId key = target->Id();
  for (const Entry& e : active_) {
    const Slot& s = At(e.index);
    if (s.state == State::Alive && s.generation == e.generation && s.target == key) return true;
  }
  // Tweens inside sequences are not in the active list.
  const auto n = static_cast<std::uint32_t>(SlotCapacity());
  for (std::uint32_t i = 0; i < n; ++i) {
    const Slot& s = At(i);
    if (s.state == State::Alive && s.parent != 0 && s.target == key) return true;
  }
  return false;
}

int TweenSystem::ActiveCount() const {
  int count = 0;
  for (const Entry& e : active_) {
    const Slot& s = At(e.index);
    // An entry can outlast its tween, or its tween's move into a sequence, until the next
    // compaction.
    if (s.state == State::Alive && s.generation == e.generation && s.parent == 0) ++count;
  }
  return count;
}

// --- the frame ------------------------------------------------------------------------

void TweenSystem::Call(std::function<void()>& fn, const char* what) {
  // A throwing callback is logged and the tween carries on; an exception from a getter or setter
  // instead reaches Update or Kill, which kills the tween.
  try {
    fn();
  } catch (const std::exception& e) {
    Log(LogLevel::Exception, e.what(), std::string("Tween.") + what + " ()");
  } catch (...) {
    Log(LogLevel::Exception, "Unknown exception", std::string("Tween.") + what + " ()");
  }
}

void TweenSystem::Update() {
  if (active_.empty()) return;
  const double scaled = Time::DeltaTime();
  const double real = Time::UnscaledDeltaTime();
  ++busy_;
  // Tweens created by callbacks during this pass wait for the next frame.
  const std::size_t n = active_.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Copied, since a callback that creates a tween can make active_ reallocate.
    const Entry e = active_[i];
    Slot& s = At(e.index);
    if (s.state != State::Alive || s.generation != e.generation || s.parent != 0) continue;
    if (!TargetAlive(s)) {  // also while paused: a dead target's tween is gone, not waiting
      KillSlot(e.index);
      continue;
    }
    if (s.paused) continue;
    s.elapsed += s.independent ? real : scaled;
    const double full = FullDuration(s.delay, s.duration, s.loops);
    // At 0.9999995 a 1 second tween counts as finished, and its time is then set to exactly 1.
    const bool done = s.elapsed >= full - kTimeEpsilon;
    if (done) s.elapsed = full;
    s.driving = true;
    try {
      Drive(e.index, s.elapsed);
    } catch (const std::exception& ex) {
      Log(LogLevel::Exception, ex.what(), "Tween.Update ()");
      KillSlot(e.index);
    } catch (...) {
      Log(LogLevel::Exception, "Unknown exception", "Tween.Update ()");
      KillSlot(e.index);
    }
    s.driving = false;
    if (done && Alive(e.index, e.generation)) CompleteTopLevel(e.index);
  }
  --busy_;
  if (compact_) {
    compact_ = false;
    // Done only now, because the loop above walks the list by index. Erasing keeps the order, so
    // tweens still run in order of creation.
    std::erase_if(active_, [this](const Entry& e) {
      const Slot& s = At(e.index);
      return s.state != State::Alive || s.generation != e.generation || s.parent != 0;
    });
  }
  // Comes after the compaction, because destructors of captures may create tweens and so add to
  // active_.
  FlushFrees();
}

// Moves a tween to `time` on its own timeline (its delay included). A negative time, or one
// inside the delay, puts a tween that has started back on its start value (sequences
// rewinding); one that has not started yet is left alone.
void TweenSystem::Drive(std::uint32_t index, double time) {
  Slot& s = At(index);
  const std::uint32_t gen = s.generation;
  s.lastTime = time;
  if (time < 0.0 || time < s.delay) {
    if (!s.started) return;
    if (s.mode == Mode::Sequence) {
      DriveItems(index, s.seqPos, -1.0);
      // -1 stands for before the start, so a callback at time 0 counts as not yet passed.
      s.seqPos = -1.0;
      s.seqLoop = 0;
    } else {
      ApplyTweener(s, 0, 0.0);
    }
    // Lets OnComplete fire again when the sequence replays this item.
    s.completeFired = false;
    return;
  }

  if (!s.started) {
    Startup(s);
    if (!Alive(index, gen)) return;
  }

  const double local = time - s.delay;
  const double d = s.duration;
  int loop = 0;
  double u = 1.0;
  bool atEnd = false;
  if (s.loops < 0) {
    if (d > 0.0) {
      // local >= 0, so truncation is the floor (and cheaper than std::floor).
      const double q = local * s.invDuration;
      // The cap keeps the loop number inside an int when an endless tween has a tiny duration.
      const auto whole = std::min<std::int64_t>(static_cast<std::int64_t>(q), 2'000'000'000);
      loop = static_cast<int>(whole);
      u = std::clamp(q - static_cast<double>(whole), 0.0, 1.0);
    }
  } else if (local >= d * s.loops - kTimeEpsilon) {
    // The end is the last loop at u = 1, not the next loop at 0, so the final value is reached.
    loop = s.loops - 1;
    atEnd = true;
  } else {
    const double q = local * s.invDuration;  // d > 0 here: local < d * loops
    // Duration 2 with 3 loops at local 5 gives q = 2.5: loop 2, halfway.
    loop = std::min(static_cast<int>(q), s.loops - 1);
    u = std::clamp(q - loop, 0.0, 1.0);
  }

  if (s.mode == Mode::Sequence)
    GotoSequence(index, loop, u);
  else
    ApplyTweener(s, loop, u);
  if (!Alive(index, gen)) return;
  if (s.hasOnUpdate) {
    Call(s.onUpdate, "OnUpdate");
    if (!Alive(index, gen)) return;
  }
  if (s.parent == 0) return;  // the frame loop completes top-level tweens
  // completeFired holds OnComplete to one call per arrival; moving off the end arms it again.
  if (!atEnd) {
    s.completeFired = false;
  } else if (!s.completeFired) {
    s.completeFired = true;
    if (s.onComplete) Call(s.onComplete, "OnComplete");
  }
}

// Fixes the start value on the first step past the delay, and from it the end and the change per
// loop.
void TweenSystem::Startup(Slot& s) {
  s.started = true;
  // The length is fixed from here on (a sequence takes no more items).
  s.invDuration = s.duration > 0.0 ? 1.0 / s.duration : 0.0;
  if (s.mode == Mode::Sequence || s.fromApplied) return;
  float cur[4] = {};
  s.get(cur);
  for (int i = 0; i < s.dims; ++i) {
    s.start[i] = s.angles ? NormalizeAngle(cur[i]) : cur[i];
    // Punches and shakes need only the start; end keeps their direction or strengths.
    if (s.mode != Mode::Value) continue;
    if (s.blendable) {
      s.change[i] = s.relative ? s.end[i] : s.end[i] - s.start[i];
      continue;
    }
    float end = s.relative ? s.start[i] + s.end[i] : s.end[i];
    // Start 350 and target 10 differ by 20, so the end becomes 370 instead of turning back by 340.
    // Relative turns are taken as given.
    if (s.angles && s.rotateMode == RotateMode::Fast && !s.relative)
      end = s.start[i] + math::DeltaAngle(s.start[i], end);
    s.end[i] = end;
    s.change[i] = end - s.start[i];
  }
}

void TweenSystem::ApplyTweener(Slot& s, int loop, double u) {
  float t = static_cast<float>(u);
  // Mirroring the time, not the eased value, makes an odd loop retrace the same curve.
  if (s.loopType == LoopType::Yoyo && (loop & 1)) t = 1.f - t;
  const float e = Evaluate(s.ease, t, s.easeParams);
  float v[4] = {};
  switch (s.mode) {
    case Mode::Value: {
      // From 0 to 10, loop 2 at its middle gives 5 + 2 * 10 = 25.
      const float inc = s.loopType == LoopType::Incremental ? static_cast<float>(loop) : 0.f;
      if (s.blendable) {
        // Move the value by this tween's change since the last frame, so other blendable
        // tweens' changes (and whatever else moved it) stay in.
        s.get(v);
        for (int i = 0; i < s.dims; ++i) {
          // With a change of 10, an eased step from 0.4 to 0.6 adds 2; rewinding to 0 takes the
          // whole contribution back out.
          const float want = s.change[i] * (e + inc);
          v[i] += want - s.applied[i];
          s.applied[i] = want;
        }
      } else {
        // Written as a blend of the two ends so both come out exactly. All four lanes (the
        // unused ones hold zeros): a fixed count the compiler turns into one vector step.
        for (int i = 0; i < 4; ++i)
          v[i] = (1.f - e) * s.start[i] + e * s.end[i] + inc * s.change[i];
      }
      break;
    }
    case Mode::Punch: {
      // The curve is zero at both ends, so the value returns to its start.
      const float f = PunchCurve(e, s.vibrato, s.param);
      for (int i = 0; i < 4; ++i) v[i] = s.start[i] + s.end[i] * f;
      break;
    }
    case Mode::Shake: {
      float off[4];
      ShakeShape{s.end, s.dims, s.vibrato, s.param, s.fadeOut, s.seed}.Offset(e, off);
      for (int i = 0; i < s.dims; ++i) v[i] = s.start[i] + off[i];
      break;
    }
    case Mode::Sequence:
      return;
  }
  s.set(v);
}

// Turns loop and fraction into a position in seconds, finishes the loop being left if the number
// changed, then moves the items from seqPos to that position.
void TweenSystem::GotoSequence(std::uint32_t index, int loop, double u) {
  Slot& s = At(index);
  const std::uint32_t gen = s.generation;
  const double d = s.duration;
  const bool yoyo = s.loopType == LoopType::Yoyo;
  double q = u;
  if (yoyo && (loop & 1)) q = 1.0 - q;
  // The sequence's ease bends time for everything in it.
  const double target = d > 0.0 ? Evaluate(s.ease, static_cast<float>(q), s.easeParams) * d : 0.0;

  if (loop != s.seqLoop) {
    if (yoyo) {
      // Finish the leg in its own direction; the new leg runs from there.
      const bool wasForward = (s.seqLoop & 1) == 0;
      // A backward leg ends at -1, not 0, so items at time 0 are rewound as well and callbacks
      // there fire on the next forward leg.
      const double edge = wasForward ? d : -1.0;
      DriveItems(index, s.seqPos, edge);
      if (!Alive(index, gen)) return;
      s.seqPos = edge;
    } else {
      // Play out the old loop, then put everything back before its start.
      DriveItems(index, s.seqPos, d);
      if (!Alive(index, gen)) return;
      // Walking back restores the start values without firing the sequence's callbacks.
      DriveItems(index, d, -1.0);
      if (!Alive(index, gen)) return;
      s.seqPos = -1.0;
    }
    s.seqLoop = loop;
  }
  DriveItems(index, s.seqPos, target);
  // Stored after the move, as DriveItems needs the old position to tell which callbacks were
  // passed.
  if (Alive(index, gen)) s.seqPos = target;
}

// Forwards: items in time order, callbacks fire when passed. Backwards (yoyo, rewinds):
// items in reverse order, so the earliest one writes last and its start value wins.
void TweenSystem::DriveItems(std::uint32_t index, double from, double to) {
  Slot& s = At(index);
  const std::uint32_t gen = s.generation;
  std::vector<Item>& items = s.items;  // fixed once the sequence has started
  if (to >= from) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      Item& it = items[i];
      // Items are sorted by start, so nothing after this one has begun either.
      if (it.start > to) break;
      if (it.child.generation == 0) {
        // Fires for from < start <= to, so a callback at 1 fires on the step from 0.5 to 1 and not
        // again on 1 to 1.5.
        if (it.start > from && it.callback) Call(it.callback, "Callback");
      } else {
        DriveChild(it, to);
      }
      // A callback may have killed this sequence; busy_ keeps its item list intact until the loop
      // has left it.
      if (!Alive(index, gen)) return;
    }
  } else {
    // Walks items that start after `to` as well, so that they go back to their start values.
    for (std::size_t i = items.size(); i-- > 0;) {
      const Item& it = items[i];
      if (it.child.generation == 0) continue;
      DriveChild(it, to);
      if (!Alive(index, gen)) return;
    }
  }
}

void TweenSystem::DriveChild(const Item& item, double pos) {
  Slot* c = Find(item.child);
  if (!c) return;
  if (!TargetAlive(*c)) {
    // Only this item goes; the sequence keeps its length and plays on.
    KillSlot(item.child.index);
    return;
  }
  // For an item at 1 with length 2.5, position 5 gives 2.5 and position 0.5 gives -1.
  const double local = pos < item.start ? -1.0 : std::min(pos - item.start, item.length);
  // Skips items already at that time and unplayed ones not yet due, so a start value is read only
  // when the item's turn comes.
  if (c->touched ? local == c->lastTime : local < 0.0) return;
  c->touched = true;
  Drive(item.child.index, local);
}

}  // namespace engine
