/*
 * Draws a sprite into the graphic's rect as a plain quad, a nine-slice or a partly filled shape.
 * The sprite is either given directly or named, and a name is resolved lazily in Sprite(), which
 * keeps the result until the UI system's sprite generation changes. Populate picks the colour,
 * sprite and final rect, then hands them to one of the Draw methods; these work in local space and
 * send screen-space corners with matching texture coordinates to the draw list.
 */
#include "engine/ui/image.h"

#include <cmath>

#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {
// Point in the sprite at fractions (fx, fy) of its box, fy up; pages store rows top-down.
Vec2 UvAt(const UiSprite& s, float fx, float fy) {
  return {s.uv.x + fx * s.uv.width, s.uv.y + (1.f - fy) * s.uv.height};
}

void AddRect(UiDrawContext& ctx, int texture, float x0, float y0, float x1, float y1, Vec2 uv0,
             Vec2 uv1, Color c) {
  // Empty pieces are dropped here, so callers may pass zero-width slices without checking.
  if (x1 <= x0 || y1 <= y0) return;
  // Corners run bottom-left, top-left, top-right, bottom-right; the texture coordinates below must
  // keep the same order.
  Vec2 p[4] = {ctx.ToScreen({x0, y0}), ctx.ToScreen({x0, y1}), ctx.ToScreen({x1, y1}),
               ctx.ToScreen({x1, y0})};
  Vec2 uv[4] = {{uv0.x, uv0.y}, {uv0.x, uv1.y}, {uv1.x, uv1.y}, {uv1.x, uv0.y}};
  ctx.list->AddQuad(texture, ctx.clip, p, uv, c);
}
}  // namespace

void Image::SetSprite(std::string_view name) {
  // After an explicit sprite even an equal name must go on, since sprite_ then holds something
  // that no name resolved to.
  if (!explicitSprite_ && name == spriteName_) return;
  spriteName_.assign(name);
  explicitSprite_ = false;
  spriteGeneration_ = 0;
  LayoutRebuilder::MarkLayoutForRebuild(*this);  // its preferred size is the sprite's
}

void Image::SetSprite(const UiSprite& sprite) {
  spriteName_.clear();
  sprite_ = sprite;
  explicitSprite_ = true;
  LayoutRebuilder::MarkLayoutForRebuild(*this);
}

const UiSprite& Image::Sprite() const {
  if (explicitSprite_) return sprite_;
  if (spriteName_.empty()) {
    sprite_ = UiSprite{};
    return sprite_;
  }
  std::uint64_t generation = UiSystem::SpriteGeneration();
  if (spriteGeneration_ != generation) {
    // Stored before the lookup, so a name that fails to resolve stays an invalid sprite until the
    // next generation instead of being looked up on each call.
    spriteGeneration_ = generation;
    if (!UiSystem::ResolveSprite(spriteName_, sprite_)) sprite_ = UiSprite{};
  }
  return sprite_;
}

bool Image::HasSprite() const {
  return Sprite().valid;
}

void Image::SetSliceBorder(float left, float bottom, float right, float top) {
  borderOverride_[0] = left;
  borderOverride_[1] = bottom;
  borderOverride_[2] = right;
  borderOverride_[3] = top;
}

void Image::SetNativeSize() {
  const UiSprite& s = Sprite();
  if (!s.valid) return;
  rectTransform()->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, s.size.x);
  rectTransform()->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, s.size.y);
}

float Image::PreferredWidth() const {
  const UiSprite& s = Sprite();
  return s.valid ? s.size.x : 0.f;
}
float Image::PreferredHeight() const {
  const UiSprite& s = Sprite();
  return s.valid ? s.size.y : 0.f;
}

void Image::Populate(UiDrawContext& ctx) {
  Color c = DrawColor(ctx.alpha);
  if (c.a <= 0.f) return;
  const UiSprite& s = Sprite();
  // Without a usable sprite the image still draws, as a plain area in its colour.
  const UiSprite& sprite = s.valid ? s : UiSystem::PlainSprite();
  Rect r = rectTransform()->rect();
  if (preserveAspect_ && sprite.valid && sprite.size.x > 0.f && sprite.size.y > 0.f &&
      type_ != Type::Sliced) {
    // Fits the sprite inside the rect and shares out the spare room by the pivot: a square sprite
    // in a 200 by 100 rect becomes 100 by 100, and with pivot x 0.5 it moves 50 to the right.
    float aspect = sprite.size.x / sprite.size.y;
    float w = r.width, h = r.height;
    if (w / std::max(h, 1e-6f) > aspect)
      w = h * aspect;
    else
      h = w / aspect;
    Vec2 pivot = rectTransform()->Pivot();
    r = {r.x + (r.width - w) * pivot.x, r.y + (r.height - h) * pivot.y, w, h};
  }
  switch (type_) {
    case Type::Simple:
      DrawSimple(ctx, sprite, r, c);
      break;
    case Type::Sliced: {
      UiSprite sliced = sprite;
      // One positive override replaces all four borders: setting only left to 5 makes the other
      // three 0.
      if (borderOverride_[0] + borderOverride_[1] + borderOverride_[2] + borderOverride_[3] > 0.f)
        for (int i = 0; i < 4; ++i) sliced.border[i] = borderOverride_[i];
      if (sliced.valid &&
          sliced.border[0] + sliced.border[1] + sliced.border[2] + sliced.border[3] > 0.f)
        DrawSliced(ctx, sliced, r, c);
      else
        DrawSimple(ctx, sprite, r, c);
      break;
    }
    case Type::Filled:
      if (fillMethod_ == FillMethod::Radial360)
        DrawRadial(ctx, sprite, r, c);
      else
        DrawFilled(ctx, sprite, r, c);
      break;
  }
}

void Image::DrawSimple(UiDrawContext& ctx, const UiSprite& s, Rect r, Color c) {
  AddRect(ctx, s.texture, r.xMin(), r.yMin(), r.xMax(), r.yMax(), UvAt(s, 0, 0), UvAt(s, 1, 1), c);
}

void Image::DrawSliced(UiDrawContext& ctx, const UiSprite& s, Rect r, Color c) {
  // Borders in canvas units, shrunk together when the rect is smaller than they are.
  float l = s.border[0] / borderScale_, b = s.border[1] / borderScale_;
  float rt = s.border[2] / borderScale_, t = s.border[3] / borderScale_;
  // Borders of 30 and 30 in a width of 40 are scaled by 40/60 to 20 each, so the two sides meet
  // without overlapping.
  float sx = l + rt > r.width && l + rt > 0.f ? r.width / (l + rt) : 1.f;
  float sy = b + t > r.height && b + t > 0.f ? r.height / (b + t) : 1.f;
  l *= sx, rt *= sx, b *= sy, t *= sy;
  float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - rt, r.xMax()};
  float ys[4] = {r.yMin(), r.yMin() + b, r.yMax() - t, r.yMax()};
  // Texture cuts use the unscaled borders: a border of 8 on a sprite 32 wide cuts at 0.25, however
  // small it is drawn.
  float us[4] = {0.f, s.border[0] / s.size.x, 1.f - s.border[2] / s.size.x, 1.f};
  float vs[4] = {0.f, s.border[1] / s.size.y, 1.f - s.border[3] / s.size.y, 1.f};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !fillCenter_) continue;
      AddRect(ctx, s.texture, xs[i], ys[j], xs[i + 1], ys[j + 1], UvAt(s, us[i], vs[j]),
              UvAt(s, us[i + 1], vs[j + 1]), c);
    }
}

void Image::DrawFilled(UiDrawContext& ctx, const UiSprite& s, Rect r, Color c) {
  float f = fillAmount_;
  if (f <= 0.f) return;
  float fx0 = 0.f, fx1 = 1.f, fy0 = 0.f, fy1 = 1.f;
  if (fillMethod_ == FillMethod::Horizontal) {
    // The same fractions crop rect and sprite, so nothing is stretched: 0.25 from the right sets
    // fx0 to 0.75 and shows the sprite's right quarter.
    if (fillOrigin_ == Origin::Right)
      fx0 = 1.f - f;
    else
      fx1 = f;
  } else {
    if (fillOrigin_ == Origin::Top)
      fy0 = 1.f - f;
    else
      fy1 = f;
  }
  AddRect(ctx, s.texture, r.x + r.width * fx0, r.y + r.height * fy0, r.x + r.width * fx1,
          r.y + r.height * fy1, UvAt(s, fx0, fy0), UvAt(s, fx1, fy1), c);
}

void Image::DrawRadial(UiDrawContext& ctx, const UiSprite& s, Rect r, Color c) {
  float f = fillAmount_;
  if (f <= 0.f) return;
  if (f >= 1.f) {
    DrawSimple(ctx, s, r, c);
    return;
  }
  // Angles in the unit square around its centre, measured from the origin edge's middle;
  // the fan's rim walks the square's edges so the sprite is cut, not squashed.
  const float startAngle[4] = {-90.f, 0.f, 90.f, 180.f};  // bottom, right, top, left
  float a0 = startAngle[static_cast<int>(fillOrigin_)] * kDeg2Rad;
  float sweep = f * 2.f * kPi * (clockwise_ ? -1.f : 1.f);
  // Dividing by the larger component pushes the point from the circle out to the square's edge: 0°
  // gives (1, 0.5) and 45° gives the corner (1, 1).
  auto rim = [](float a) {
    float cx = std::cos(a), cy = std::sin(a);
    float m = std::max(std::fabs(cx), std::fabs(cy));
    return Vec2{0.5f + 0.5f * cx / m, 0.5f + 0.5f * cy / m};
  };
  Vec2 frac[16];
  int n = 0;
  frac[n++] = {0.5f, 0.5f};
  frac[n++] = rim(a0);
  // Corners lie at 45° + k·90°; add each one the sweep passes.
  float dir = clockwise_ ? -1.f : 1.f;
  float travelled = 0.f, total = std::fabs(sweep);
  float a = a0;
  while (n < 14) {
    // Next corner in the sweep direction.
    float rel = std::fmod((a - kPi / 4.f) / (kPi / 2.f), 1.f);
    if (rel < 0.f) rel += 1.f;
    float toCorner = dir > 0.f ? (1.f - rel) * (kPi / 2.f) : rel * (kPi / 2.f);
    // Standing on a corner, rounding can leave a distance near zero; a full quarter turn is added
    // so the same corner is not taken twice.
    if (toCorner < 1e-5f) toCorner += kPi / 2.f;
    // A corner exactly at the end of the sweep is left to the closing rim point below.
    if (travelled + toCorner >= total) break;
    travelled += toCorner;
    a += dir * toCorner;
    frac[n++] = rim(a);
  }
  // A quarter fill, counter-clockwise from the bottom, ends with four points: the centre, (0.5,
  // 0), the corner (1, 0) and (1, 0.5).
  frac[n++] = rim(a0 + sweep);
  Vec2 pos[16], uv[16];
  for (int i = 0; i < n; ++i) {
    pos[i] = ctx.ToScreen({r.x + frac[i].x * r.width, r.y + frac[i].y * r.height});
    uv[i] = UvAt(s, frac[i].x, frac[i].y);
  }
  ctx.list->AddFan(s.texture, ctx.clip, pos, uv, n, c);
}

}  // namespace engine
