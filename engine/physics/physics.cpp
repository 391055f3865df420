/*
 * Ties the engine's transforms and components to a Box2D world. Components list themselves on
 * enable and mark colliders dirty on change; nothing is built until the next FixedStep. That step
 * runs in a fixed order: Sync pushes moved transforms and rebuilds dirty colliders, the world
 * steps, WriteBack copies the results to the transforms, and Dispatch calls the handlers. Contacts
 * are only queued while Box2D reports them, so handlers run after the step and may change the
 * world. The shape code at the end turns collider geometry into the frame of its body.
 */
#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"

namespace engine {
namespace {

// A body's pose without scale, since Box2D bodies have only a position and an angle; scale
// therefore ends up in the shapes. At 90 degrees the local point (1, 0) lands at p + (0, 1).
Affine2 BodyFrame(Vec2 p, float degrees) {
  float r = degrees * kDeg2Rad;
  float c = std::cos(r), s = std::sin(r);
  return {c, s, -s, c, p.x, p.y};
}

// The tolerance absorbs rounding from inverting and multiplying matrices, which would otherwise
// rebuild child shapes as their body moves.
bool Near(const Affine2& x, const Affine2& y) {
  auto n = [](float a, float b) { return std::fabs(a - b) < 1e-5f; };
  return n(x.a, y.a) && n(x.b, y.b) && n(x.c, y.c) && n(x.d, y.d) && n(x.tx, y.tx) && n(x.ty, y.ty);
}

b2Vec2 B(Vec2 v) {
  return {v.x, v.y};
}

// Everything the pose of a body's direct child shape relative to the body depends on, when
// the body's parent neither turns nor scales (as the game's world root): the body's own place
// and z-turn then cancel out. False for any other arrangement, which is measured in full.
bool PlacementInputs(const Transform& shape, const Transform& body, std::array<float, 14>& out) {
  // A transform in between would add inputs that the list below does not hold.
  if (shape.Parent() != &body) return false;
  if (const Transform* above = body.Parent()) {
    const Affine2& m = above->WorldMatrix();
    // The parent's translation is free to differ, because it shifts body and shape alike.
    if (m.a != 1.f || m.b != 0.f || m.c != 0.f || m.d != 1.f) return false;
  }
  const Vec3 be = body.LocalEulerAngles(), bs = body.LocalScale();
  const Vec3 p = shape.LocalPosition(), e = shape.LocalEulerAngles(), sc = shape.LocalScale();
  out = {be.x, be.y, bs.x, bs.y, bs.z, p.x, p.y, p.z, e.x, e.y, e.z, sc.x, sc.y, sc.z};
  return true;
}

// Compares bits, not values: 0 and -0 count as different, which costs only a full measurement.
bool SameBits(const std::array<float, 14>& x, const std::array<float, 14>& y) {
  return std::memcmp(x.data(), y.data(), sizeof(float) * x.size()) == 0;
}

}  // namespace

PhysicsSystem* PhysicsSystem::Get() {
  Runtime* rt = Runtime::Current();
  return rt ? rt->GetSystem<PhysicsSystem>() : nullptr;
}

PhysicsSystem::PhysicsSystem() {
  // Bit y of masks_[x] says whether layers x and y collide; at first every pair does.
  masks_.fill(0xFFFFFFFFu);
  world_.SetContactListener(this);
  world_.SetContactFilter(this);
  world_.SetAllowSleeping(false);  // bodies teleported by game code must keep making contacts
  // Nothing here moves fast enough to pass through a wall in one 0.02 s step (a thrown piece
  // of coal covers 0.14 units), so the costly time-of-impact pass is left out.
  world_.SetContinuousPhysics(false);
  // Has no fixture and so touches nothing. It must exist before any EnsureBody, which ties moving
  // bodies to it.
  b2BodyDef hub;
  hub.type = b2_kinematicBody;
  hub.allowSleep = false;
  hub_ = world_.CreateBody(&hub);
  // Room for a busy step's contacts, so that steps allocate nothing once warm.
  events_.reserve(256);
  // Dispatch swaps this buffer with events_, so both need the room.
  dispatching_.reserve(256);
  targets_.reserve(32);
}

PhysicsSystem::~PhysicsSystem() {
  for (Collider2D* c : colliders_) {
    // These objects die with the world, while the components may live on. With registered_ false,
    // a collider's destructor does not look for this system.
    c->fixture_ = nullptr;
    c->ownBody_ = nullptr;
    c->built_ = false;
    c->registered_ = false;
  }
  for (Rigidbody2D* rb : bodies_) rb->body_ = nullptr;
  world_.SetContactListener(nullptr);
}

void PhysicsSystem::IgnoreLayerCollision(int a, int b, bool ignore) {
  // Also keeps the shift below within the 32 bits of a mask.
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  // Written both ways so the order of a pair never matters: ignoring 3 and 5 clears bit 5 of
  // masks_[3] and bit 3 of masks_[5].
  auto set = [&](int x, int y) {
    if (ignore)
      masks_[x] &= ~(1u << y);
    else
      masks_[x] |= 1u << y;
  };
  set(a, b);
  set(b, a);
  // Existing contacts between those layers are re-filtered on the next step.
  for (b2Body* body = world_.GetBodyList(); body; body = body->GetNext())
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
}

bool PhysicsSystem::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (masks_[a] & (1u << b)) == 0;
}

// Replaces Box2D's default filter, so the fixtures' category and mask bits play no part.
bool PhysicsSystem::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
  auto* ca = reinterpret_cast<Collider2D*>(fa->GetUserData().pointer);
  auto* cb = reinterpret_cast<Collider2D*>(fb->GetUserData().pointer);
  if (!ca || !cb) return true;
  // Out-of-range layers are clamped here, not ignored: 40 is treated as 31.
  int la = std::clamp(ca->gameObject()->Layer(), 0, 31);
  int lb = std::clamp(cb->gameObject()->Layer(), 0, 31);
  return (masks_[la] & (1u << lb)) != 0;
}

// Runs inside Box2D's own calls, where bodies must not be created or destroyed. It therefore
// stores ids rather than pointers, since a collider may be gone by the time Dispatch reads the
// event.
void PhysicsSystem::Queue(b2Contact* contact, bool begin) {
  auto* ca = reinterpret_cast<Collider2D*>(contact->GetFixtureA()->GetUserData().pointer);
  auto* cb = reinterpret_cast<Collider2D*>(contact->GetFixtureB()->GetUserData().pointer);
  if (!ca || !cb) return;
  Event e{ca->Id(),
          cb->Id(),
          contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor(),
          begin,
          {}};
  // Only a solid contact that begins has a useful point; the others keep the default one. Of up to
  // two manifold points the first is taken.
  if (begin && !e.trigger && contact->GetManifold()->pointCount > 0) {
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    e.point = {wm.points[0].x, wm.points[0].y};
  }
  events_.push_back(e);
}

void PhysicsSystem::BeginContact(b2Contact* contact) {
  Queue(contact, true);
}
void PhysicsSystem::EndContact(b2Contact* contact) {
  Queue(contact, false);
}

// --- bodies and fixtures -------------------------------------------------------------------

void PhysicsSystem::EnsureBody(Rigidbody2D* rb) {
  // Both Sync and Build call this, whichever needs the body first.
  if (rb->body_) return;
  b2BodyDef def;
  def.type = rb->bodyType == BodyType::Dynamic     ? b2_dynamicBody
             : rb->bodyType == BodyType::Kinematic ? b2_kinematicBody
                                                   : b2_staticBody;
  Vec3 p = rb->transform().Position();
  def.position = {p.x, p.y};
  def.angle = rb->transform().Rotation() * kDeg2Rad;
  def.fixedRotation = rb->fixedRotation;
  def.gravityScale = rb->gravityScale;
  // A velocity set before the body existed was kept for this moment.
  def.linearVelocity = B(rb->pendingVelocity_);
  def.allowSleep = false;
  def.bullet = false;
  def.userData.pointer = reinterpret_cast<uintptr_t>(rb);
  rb->body_ = world_.CreateBody(&def);
  if (def.type != b2_staticBody) {
    // Joins the body to the one island (see the header). A mouse joint with no force, no
    // stiffness and no damping applies nothing, and of the joints it costs least: it reads
    // only the body's side. Box2D destroys it with the body.
    b2MouseJointDef tie;
    tie.bodyA = hub_;
    tie.bodyB = rb->body_;
    tie.target = def.position;
    tie.maxForce = 0.f;
    tie.stiffness = 0.f;
    tie.damping = 0.f;
    world_.CreateJoint(&tie);
  }
  // Records the transform as already seen, so the next Sync does not take it for a move by game
  // code.
  rb->lastPosition_ = {p.x, p.y};
  rb->lastAngle_ = rb->transform().Rotation();
  rb->steppedFrom_ = def.position;
  rb->posed_ = true;
  // Colliders below may have been built on their own static bodies before this one existed.
  for (Collider2D* c : colliders_)
    if (c->gameObject()->IsChildOf(rb->gameObject())) c->dirty_ = true;
}

// Box2D destroys a body's fixtures along with it, so the colliders let go of theirs first;
// otherwise fixture_ would dangle.
void PhysicsSystem::DestroyBody(Rigidbody2D* rb) {
  if (!rb->body_) return;
  for (Collider2D* c : colliders_)
    if (c->host_ == rb) {
      Unbuild(c);
      c->dirty_ = true;
    }
  world_.DestroyBody(rb->body_);
  rb->body_ = nullptr;
}

void PhysicsSystem::Unbuild(Collider2D* c) {
  if (c->fixture_) {
    b2Body* body = c->fixture_->GetBody();
    body->DestroyFixture(c->fixture_);  // ends its contacts (queued as exits)
    c->fixture_ = nullptr;
  }
  // The fixture is already gone here, so its exits were queued while the collider's pointers still
  // held.
  if (c->ownBody_) {
    world_.DestroyBody(c->ownBody_);
    c->ownBody_ = nullptr;
  }
  c->built_ = false;
}

// Expects host_ to be settled, as Sync does just before. Any old fixture goes first, so a collider
// never has two.
void PhysicsSystem::Build(Collider2D* c) {
  Unbuild(c);
  b2Body* body = nullptr;
  Affine2 frame;
  if (Rigidbody2D* h = c->host_) {
    EnsureBody(h);
    body = h->body_;
    frame = BodyFrame(h->transform().Position(), h->transform().Rotation());
  } else {
    b2BodyDef def;
    def.type = b2_staticBody;
    Vec3 p = c->transform().Position();
    def.position = {p.x, p.y};
    def.angle = c->transform().Rotation() * kDeg2Rad;
    c->ownBody_ = world_.CreateBody(&def);
    body = c->ownBody_;
    frame = BodyFrame(p, c->transform().Rotation());
  }
  // The collider's world matrix seen from the body. With the body at (10, 0), unturned, and the
  // collider at (12, 0), the translation is (2, 0); the collider's scale stays in the matrix.
  Affine2 rel = frame.Inverse() * c->transform().WorldMatrix();
  c->placed_ = rel;
  c->placedKnown_ =
      c->host_ && PlacementInputs(c->transform(), c->host_->transform(), c->placedFrom_);
  // Set even if no shape comes out below, so a collapsed collider is not tried again on every
  // step.
  c->built_ = true;
  // Cleared only after EnsureBody, which marks the colliders under a new body dirty, this one
  // included.
  c->dirty_ = false;
  const b2Shape* shape = c->MakeShape(rel, scratch_);
  if (!shape) return;
  b2FixtureDef fd;
  fd.shape = shape;
  fd.isSensor = c->isTrigger_;
  fd.density = c->host_ ? c->host_->density : 1.f;
  fd.friction = 0.f;
  fd.restitution = 0.f;
  // ShouldCollide and Queue read this pointer back, so the fixture must not outlive the collider.
  fd.userData.pointer = reinterpret_cast<uintptr_t>(c);
  // Box2D copies the shape, which is why one scratch_ can serve all colliders.
  c->fixture_ = body->CreateFixture(&fd);
}

// Bodies come before colliders, because placing a shape needs its body in its current pose.
void PhysicsSystem::Sync() {
  for (Rigidbody2D* rb : bodies_) {
    if (!rb->IsActiveAndEnabled()) continue;
    if (!rb->body_) {
      EnsureBody(rb);
      continue;
    }
    Vec3 p = rb->transform().Position();
    float angle = rb->transform().Rotation();
    // Compared exactly with the values WriteBack read from the transform, so only a move made
    // since then counts as a teleport.
    if (p.x != rb->lastPosition_.x || p.y != rb->lastPosition_.y || angle != rb->lastAngle_) {
      rb->body_->SetTransform({p.x, p.y}, angle * kDeg2Rad);
      rb->lastPosition_ = {p.x, p.y};
      rb->lastAngle_ = angle;
    }
    // Taken after any teleport, so WriteBack sees only what the step itself moved.
    rb->steppedFrom_ = rb->body_->GetPosition();
  }
  for (Collider2D* c : colliders_) {
    if (!c->IsActiveAndEnabled()) continue;
    if (c->dirty_) {
      Rigidbody2D* h = c->gameObject()->GetComponentInParent<Rigidbody2D>();
      // A collider whose rigidbody is disabled has no host, and Build gives it a static body of
      // its own.
      c->host_ = h && h->IsActiveAndEnabled() ? h : nullptr;
      Build(c);
      continue;
    }
    if (c->ownBody_) {
      Vec3 p = c->transform().Position();
      float angle = c->transform().Rotation();
      b2Vec2 bp = c->ownBody_->GetPosition();
      if (bp.x != p.x || bp.y != p.y ||
          std::fabs(c->ownBody_->GetAngle() - angle * kDeg2Rad) > 1e-6f)
        c->ownBody_->SetTransform({p.x, p.y}, angle * kDeg2Rad);
      continue;
    }
    if (c->host_ && c->host_->gameObject() != c->gameObject()) {
      // A child shape of a body: re-place it when its object moved relative to the body.
      Rigidbody2D* h = c->host_;
      // The cheap path: if none of the inputs changed by a bit, the placement cannot have changed
      // and no matrix is inverted.
      if (c->placedKnown_) {
        std::array<float, 14> now;
        if (PlacementInputs(c->transform(), h->transform(), now) && SameBits(now, c->placedFrom_))
          continue;
      }
      Affine2 frame = BodyFrame(h->transform().Position(), h->transform().Rotation());
      Affine2 rel = frame.Inverse() * c->transform().WorldMatrix();
      // Rebuilding would end the shape's contacts and begin them again, so a placement within
      // tolerance keeps its fixture and only refreshes the inputs for the cheap path.
      if (!Near(rel, c->placed_))
        Build(c);
      else
        c->placedKnown_ = PlacementInputs(c->transform(), h->transform(), c->placedFrom_);
    }
  }
}

void PhysicsSystem::WriteBack() {
  for (Rigidbody2D* rb : bodies_) {
    // A static body is not moved by the step, so its transform stays in charge.
    if (!rb->body_ || rb->bodyType == BodyType::Static || !rb->IsActiveAndEnabled()) continue;
    b2Vec2 p = rb->body_->GetPosition();
    // A body that slept or stood still through the step left its transform as it was.
    if (!rb->body_->IsAwake() ||
        (rb->fixedRotation && p.x == rb->steppedFrom_.x && p.y == rb->steppedFrom_.y))
      continue;
    Transform& t = rb->transform();
    // The simulation is flat, so the object's depth is carried over.
    float z = t.Position().z;
    t.SetPosition({p.x, p.y, z});
    if (!rb->fixedRotation) t.SetRotation(rb->body_->GetAngle() * kRad2Deg);
    // Read back rather than taken from the body: passing through parent transforms and degrees can
    // change the last digits, and the next Sync would see a teleport.
    Vec3 now = t.Position();
    rb->lastPosition_ = {now.x, now.y};
    rb->lastAngle_ = t.Rotation();
  }
}

void PhysicsSystem::FixedStep(float dt) {
  Sync();
  // Box2D calls BeginContact and EndContact from in here.
  world_.Step(dt, kVelocityIterations, kPositionIterations);
  WriteBack();
  Dispatch();
}

void PhysicsSystem::Dispatch() {
  // Handlers may move, disable or destroy colliders, which queues more exits: take turns.
  for (int round = 0; round < 4 && !events_.empty(); ++round) {
    // Handlers add to the now empty events_ while this loop reads the other buffer. What is left
    // after four rounds waits for the next Dispatch, so handlers that keep causing events cannot
    // hang the step.
    dispatching_.swap(events_);
    for (const Event& e : dispatching_) {
      auto* a = static_cast<Collider2D*>(Object::Resolve(e.a));
      auto* b = static_cast<Collider2D*>(Object::Resolve(e.b));
      // A pair with either side destroyed is dropped, its exit included.
      if (!a || !b) continue;
      Deliver(a, b, e);
      // The first delivery may have destroyed the second collider.
      a = static_cast<Collider2D*>(Object::Resolve(e.a));
      b = static_cast<Collider2D*>(Object::Resolve(e.b));
      if (a && b) Deliver(b, a, e);
    }
    dispatching_.clear();
  }
}

void PhysicsSystem::Deliver(Collider2D* self, Collider2D* other, const Event& e) {
  // A copy, because handlers may add or remove components while the list is walked. The collider's
  // own object is told first, then its body's object if that is another one.
  targets_.clear();
  for (auto& c : self->gameObject()->Components()) targets_.push_back(c.get());
  if (self->host_ && self->host_->gameObject() != self->gameObject())
    for (auto& c : self->host_->gameObject()->Components()) targets_.push_back(c.get());

  // Described from self's side: collider is the other one, and gameObject is the other's body
  // object when it has one, else the collider's own.
  Collision2D col;
  col.collider = other;
  col.otherCollider = self;
  col.rigidbody = other->host_;
  col.gameObject = other->host_ ? other->host_->gameObject() : other->gameObject();
  col.transform = &col.gameObject->transform();
  col.contactPoint = e.point;
  col.contactCount = e.begin && !e.trigger ? 1 : 0;

  Runtime* rt = Runtime::Current();
  for (std::size_t i = 0; i < targets_.size(); ++i) {
    Component* t = targets_[i];
    // Asked on each turn, since an earlier handler may have disabled or destroyed this component.
    if (!t->IsActiveAndEnabled() || t->IsDestroyPending()) continue;
    const char* what = e.trigger ? (e.begin ? "OnTriggerEnter2D" : "OnTriggerExit2D")
                                 : (e.begin ? "OnCollisionEnter2D" : "OnCollisionExit2D");
    try {
      if (e.trigger) {
        if (e.begin)
          t->OnTriggerEnter2D(*other);
        else
          t->OnTriggerExit2D(*other);
      } else {
        if (e.begin)
          t->OnCollisionEnter2D(col);
        else
          t->OnCollisionExit2D(col);
      }
    } catch (...) {
      // A handler that throws is reported and the rest are still told.
      rt->ReportException(t, what, std::current_exception());
    }
    // A handler may have destroyed the other collider; stop telling others about it.
    if (!Object::Resolve(e.a) || !Object::Resolve(e.b)) break;
  }
}

// --- components ----------------------------------------------------------------------------

Vec2 Rigidbody2D::Velocity() const {
  if (body_) {
    b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
  }
  return pendingVelocity_;
}

void Rigidbody2D::SetVelocity(Vec2 v) {
  // Kept even when a body exists, because OnEnable applies it again. A re-enabled body thus starts
  // with the velocity last set here, not the one it had reached.
  pendingVelocity_ = v;
  if (body_) body_->SetLinearVelocity({v.x, v.y});
}

float Rigidbody2D::AngularVelocity() const {
  return body_ ? body_->GetAngularVelocity() * kRad2Deg : 0.f;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  // Without a body the value is dropped; unlike the linear velocity it is not kept for later.
  if (body_) body_->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

Vec2 Rigidbody2D::Position() const {
  // The body's place, which trails a transform moved by game code until the next Sync.
  if (body_) {
    b2Vec2 p = body_->GetPosition();
    return {p.x, p.y};
  }
  return transform().Position();
}

void Rigidbody2D::OnEnable() {
  PhysicsSystem* ps = PhysicsSystem::Get();
  if (!ps) return;
  // OnDisable leaves the entry in the list, so enabling again must not add a second.
  if (std::find(ps->bodies_.begin(), ps->bodies_.end(), this) == ps->bodies_.end())
    ps->bodies_.push_back(this);
  // The body survived being disabled, so it is first moved to wherever its object is now.
  if (body_) {
    Vec3 p = transform().Position();
    body_->SetTransform({p.x, p.y}, transform().Rotation() * kDeg2Rad);
    body_->SetEnabled(true);
    body_->SetLinearVelocity({pendingVelocity_.x, pendingVelocity_.y});
    lastPosition_ = {p.x, p.y};
    lastAngle_ = transform().Rotation();
  }
  // Colliders at or below this object may now belong to this body; Sync picks their host again.
  for (Collider2D* c : ps->colliders_)
    if (c->gameObject()->IsChildOf(gameObject())) c->dirty_ = true;
}

void Rigidbody2D::OnDisable() {
  PhysicsSystem* ps = PhysicsSystem::Get();
  if (!ps) return;
  // Disabled rather than destroyed, so OnEnable can use it again.
  if (body_) body_->SetEnabled(false);  // ends its contacts
  for (Collider2D* c : ps->colliders_)
    if (c->host_ == this) c->dirty_ = true;
}

void Rigidbody2D::OnDestroy() {
  PhysicsSystem* ps = PhysicsSystem::Get();
  if (!ps) return;
  ps->DestroyBody(this);
  std::erase(ps->bodies_, this);
}

Collider2D::~Collider2D() {
  // OnDestroy clears registered_, so this acts only on a collider that is still listed.
  if (!registered_) return;
  if (PhysicsSystem* ps = PhysicsSystem::Get()) {
    ps->Unbuild(this);
    std::erase(ps->colliders_, this);
  }
}

void Collider2D::SetTrigger(bool trigger) {
  // A rebuild ends current contacts, so setting the same value must not cause one.
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  dirty_ = true;
}

void Collider2D::SetOffset(Vec2 o) {
  offset = o;
  dirty_ = true;
}

Vec2 Collider2D::WorldCenter() const {
  return transform().WorldMatrix().Apply(offset);
}

void Collider2D::OnEnable() {
  PhysicsSystem* ps = PhysicsSystem::Get();
  if (!ps) return;
  if (!registered_) {
    ps->colliders_.push_back(this);
    registered_ = true;
  }
  // The fixture itself is made in the next Sync.
  dirty_ = true;
}

void Collider2D::OnDisable() {
  // The collider stays listed, and Sync passes over it while it is inactive.
  if (PhysicsSystem* ps = PhysicsSystem::Get()) ps->Unbuild(this);
  dirty_ = true;
}

void Collider2D::OnDestroy() {
  PhysicsSystem* ps = PhysicsSystem::Get();
  if (!ps || !registered_) return;
  ps->Unbuild(this);
  std::erase(ps->colliders_, this);
  registered_ = false;
}

// --- shapes --------------------------------------------------------------------------------

const b2Shape* CircleCollider2D::MakeShape(const Affine2& m, ShapeScratch& s) const {
  // The lengths of the matrix columns are the scales along x and y. A circle cannot become an
  // ellipse, so the larger counts: radius 0.5 scaled by (2, 3) gives 1.5.
  float sx = std::sqrt(m.a * m.a + m.b * m.b);
  float sy = std::sqrt(m.c * m.c + m.d * m.d);
  float r = radius * std::max(sx, sy);
  if (r <= 1e-6f) return nullptr;
  s.circle.m_p = B(m.Apply(offset));
  s.circle.m_radius = r;
  return &s.circle;
}

namespace {
const b2Shape* PolygonFrom(const Vec2* pts, int n, const Affine2& m, b2PolygonShape& poly) {
  b2Vec2 v[b2_maxPolygonVertices];
  // Clamped to the size of v; fewer than three points enclose nothing.
  n = std::min(n, static_cast<int>(b2_maxPolygonVertices));
  if (n < 3) return nullptr;
  for (int i = 0; i < n; ++i) v[i] = B(m.Apply(pts[i]));
  // Set() computes a hull; a collapsed shape (zero scale, collinear points) is skipped.
  float area2 = 0.f;
  // The shoelace sum, twice the signed area: a unit square gives 2 or -2 depending on its winding.
  // The test below ignores the sign, so a shape mirrored by negative scale still passes.
  for (int i = 0; i < n; ++i) {
    const b2Vec2& p = v[i];
    const b2Vec2& q = v[(i + 1) % n];
    area2 += p.x * q.y - q.x * p.y;
  }
  if (std::fabs(area2) < 1e-8f) return nullptr;
  poly.Set(v, n);
  return &poly;
}
}  // namespace

const b2Shape* BoxCollider2D::MakeShape(const Affine2& m, ShapeScratch& s) const {
  // The offset is added before the matrix is applied, so it scales and turns with the object.
  Vec2 h = size * 0.5f;
  Vec2 pts[4] = {offset + Vec2{-h.x, -h.y}, offset + Vec2{h.x, -h.y}, offset + Vec2{h.x, h.y},
                 offset + Vec2{-h.x, h.y}};
  return PolygonFrom(pts, 4, m, s.polygon);
}

const b2Shape* PolygonCollider2D::MakeShape(const Affine2& m, ShapeScratch& s) const {
  Vec2 pts[b2_maxPolygonVertices];
  // Also keeps the copy below inside pts.
  int n = std::min(static_cast<int>(points.size()), static_cast<int>(b2_maxPolygonVertices));
  if (static_cast<int>(points.size()) > n)
    LogWarning("PolygonCollider2D: only the first 8 points of '" + name() + "' are used.");
  for (int i = 0; i < n; ++i) pts[i] = points[i] + offset;
  return PolygonFrom(pts, n, m, s.polygon);
}

}  // namespace engine
