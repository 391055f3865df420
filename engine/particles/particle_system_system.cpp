/*
 * Keeps a list of particle systems, steps them once per Update and draws them from a callback the
 * renderer runs later. Register appends and Unregister only blanks a slot, so the list can change
 * while it is walked; Compact closes the holes once the walk is over. Update also watches for a
 * different render system and hands it to Attach, which builds the shape sprites and adds the
 * painter. Paint depends on that state and fills each system's cached sprite as needed.
 */
#include "engine/particles/particle_system_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/dump/tree_dump.h"
#include "engine/particles/particle_system.h"
#include "engine/particles/particle_textures.h"
#include "engine/render/render_system.h"
#include "engine/render/texture_atlas.h"
#include "engine/time/time.h"

namespace engine {

ParticleSystemSystem::ParticleSystemSystem() : runtime_(Runtime::Current()) {
  systems_.reserve(64);
  static bool dumpRegistered = false;
  if (!dumpRegistered) {
    dumpRegistered = true;
    TreeDump::RegisterFields<ParticleSystem>("engine.ParticleSystem",
                                             [](const ParticleSystem& ps, nlohmann::json& out) {
                                               out["playing"] = ps.IsPlaying(false);
                                               out["emitting"] = ps.IsEmitting();
                                               out["particles"] = ps.ParticleCount();
                                               out["sortingOrder"] = ps.SortingOrder();
                                             });
  }
}

ParticleSystemSystem::~ParticleSystemSystem() {
  // While the runtime tears down its systems the index is already empty and the renderer
  // may be gone; it draws nothing more then, so there is nothing to take back.
  if (renderer_ && runtime_ && runtime_->GetSystem<RenderSystem>() == renderer_) {
    // The painter's lambda captures this object, so it has to go before the object does.
    renderer_->RemovePainter(painterId_);
    // The shapes share one texture, so destroying the first entry's frees it for them all.
    if (!shapes_.empty()) renderer_->DestroyTexture(shapes_.begin()->second.texture);
  }
  for (ParticleSystem* ps : systems_)
    if (ps) ps->registry_ = nullptr;
}

ParticleSystemSystem* ParticleSystemSystem::Install(Runtime& runtime) {
  if (auto* existing = runtime.GetSystem<ParticleSystemSystem>()) return existing;
  auto* added = runtime.AddSystem(std::make_unique<ParticleSystemSystem>());
  // The constructor took Runtime::Current(), which need not be the runtime passed in here.
  added->runtime_ = &runtime;
  return added;
}

ParticleSystemSystem* ParticleSystemSystem::Current() {
  Runtime* rt = Runtime::Current();
  return rt ? rt->GetSystem<ParticleSystemSystem>() : nullptr;
}

void ParticleSystemSystem::Register(ParticleSystem* system) {
  // A system listed twice would be stepped and drawn twice a frame.
  if (std::find(systems_.begin(), systems_.end(), system) != systems_.end()) return;
  systems_.push_back(system);
}

void ParticleSystemSystem::Unregister(ParticleSystem* system) {
  auto it = std::find(systems_.begin(), systems_.end(), system);
  if (it == systems_.end()) return;
  *it = nullptr;
  // Erasing here would shift later entries under Update's index loop, and one system would miss
  // its step.
  dirty_ = true;
}

void ParticleSystemSystem::Compact() {
  if (!dirty_) return;
  // std::remove keeps the order of the rest, which is the draw order: a, null, b becomes a, b.
  systems_.erase(std::remove(systems_.begin(), systems_.end(), nullptr), systems_.end());
  dirty_ = false;
}

int ParticleSystemSystem::SystemCount() const {
  return static_cast<int>(std::count_if(systems_.begin(), systems_.end(),
                                        [](const ParticleSystem* p) { return p != nullptr; }));
}

int ParticleSystemSystem::LiveParticleCount() const {
  int n = 0;
  for (const ParticleSystem* ps : systems_)
    if (ps) n += ps->ParticleCount();
  return n;
}

void ParticleSystemSystem::Update() {
  if (runtime_) {
    RenderSystem* rs = runtime_->GetSystem<RenderSystem>();
    // Compared every frame, so a render system added, replaced or removed later is noticed.
    if (rs != renderer_) Attach(rs);
  }
  const float dt = Time::DeltaTime();
  // Indexed, with size() read each turn: a Register during Step may reallocate the vector, which
  // would invalidate iterators.
  for (std::size_t i = 0; i < systems_.size(); ++i)
    if (ParticleSystem* ps = systems_[i]) ps->Step(dt);
  Compact();
}

void ParticleSystemSystem::Attach(RenderSystem* renderer) {
  renderer_ = renderer;
  shapes_.clear();
  // A cached sprite may point into shapes_, which was just cleared.
  for (ParticleSystem* ps : systems_)
    if (ps) ps->sprite_ = nullptr;
  if (!renderer_ || !renderer_->Ok()) return;

  ParticleShapePage page = DrawParticleShapes();
  TextureId texture = renderer_->CreateTexture(page.width, page.height, page.rgba.data(),
                                               TextureFilter::Linear);  // sizes animate
  // If the texture could not be made, shapes_ stays empty but the painter is still added, so atlas
  // sprites can draw.
  if (texture != kNoTexture) {
    for (const ParticleShapeCell& cell : page.cells) {
      Sprite s;
      s.name = cell.name;
      s.texture = texture;
      s.rect = cell.rect;
      // The second of four 64-pixel cells starts at x = 67 on a page 264 wide, so u runs from
      // 67/264 (0.254) to 131/264 (0.496).
      s.uvMin = {cell.rect.x / page.width, cell.rect.y / page.height};
      s.uvMax = {(cell.rect.x + cell.rect.width) / page.width,
                 (cell.rect.y + cell.rect.height) / page.height};
      s.pixelsPerUnit = page.pixelsPerUnit;
      shapes_.emplace(cell.name, s);
    }
  }
  painterId_ = renderer_->AddWorldPainter([this](RenderSystem& r) { Paint(r); });
}

const Sprite* ParticleSystemSystem::ResolveSprite(std::string_view name) {
  if (!renderer_) return nullptr;
  const TextureAtlas* atlas = renderer_->Atlas();
  if (atlas)
    if (const Sprite* s = atlas->Find(name)) return s;
  // The map's nodes do not move, so the returned pointer holds until Attach clears the map.
  if (auto it = shapes_.find(name); it != shapes_.end()) return &it->second;
  // A name that is neither shows the placeholder, so the mistake is seen.
  return atlas ? atlas->Get(name) : nullptr;
}

void ParticleSystemSystem::Paint(RenderSystem& renderer) {
  for (ParticleSystem* ps : systems_) {
    if (!ps || ps->count_ == 0 || !ps->IsActiveAndEnabled()) continue;
    const ParticleSettings& st = ps->settings_;
    // Looked up again when the atlas changes, as the old pointer may belong to the previous one,
    // or while nothing has been found.
    if (ps->spriteSource_ != renderer.Atlas() || !ps->sprite_) {
      ps->sprite_ = ResolveSprite(st.sprite);
      ps->spriteSource_ = renderer.Atlas();
    }
    const Sprite* sprite = ps->sprite_;
    if (!sprite || sprite->texture == kNoTexture) continue;

    const Quad uvs = SpriteUvs(*sprite);
    // Particle size is the quad's width: a 64 by 32 sprite has aspect 0.5, so size 2 draws 2 by 1.
    const float aspect = sprite->rect.width > 0.f ? sprite->rect.height / sprite->rect.width : 1.f;
    const bool local = st.space == ParticleSpace::Local;
    const Affine2 m = local ? ps->transform().WorldMatrix() : Affine2{};
    const bool streak = st.stretch > 0.f || st.alignToVelocity;

    for (int i = 0; i < ps->count_; ++i) {
      const ParticleSystem::Particle& p = ps->particles_[i];
      const float life = p.age / p.lifetime;
      Color c = p.color * st.colorOverLifetime.Evaluate(life);
      if (c.a <= 0.004f) continue;
      const float size = p.size * st.sizeOverLifetime.Evaluate(life);
      if (size <= 0.f) continue;

      float hx = size * 0.5f, hy = size * aspect * 0.5f;
      float cs, sn;
      if (streak) {
        float speed = p.velocity.Length();
        // Half the stretch goes to each end: size 0.2, speed 5 and stretch 0.1 give 0.1 + 0.25 =
        // 0.35.
        hx += speed * st.stretch * 0.5f;
        // Velocity over speed is already the cosine and sine; a particle nearly at rest has no
        // direction and faces along x.
        if (speed > 1e-5f) {
          cs = p.velocity.x / speed;
          sn = p.velocity.y / speed;
        } else {
          cs = 1.f;
          sn = 0.f;
        }
      } else {
        float r = p.rotation * kDeg2Rad;
        cs = std::cos(r);
        sn = std::sin(r);
      }
      // The quad's half axes, turned. The corner order below has to match that of SpriteUvs, or
      // the picture would turn or flip.
      const Vec2 ax{cs * hx, sn * hx};
      const Vec2 ay{-sn * hy, cs * hy};
      Quad q{p.position - ax - ay, p.position - ax + ay, p.position + ax + ay,
             p.position + ax - ay};
      // Moving the corners, not just the centre, lets the object's rotation and scale act on the
      // particle too.
      if (local)
        for (Vec2& v : q) v = m.Apply(v);
      renderer.SubmitWorldQuad(st.sortingOrder, sprite->texture, q, uvs, c, st.blend);
    }
  }
}

}  // namespace engine
