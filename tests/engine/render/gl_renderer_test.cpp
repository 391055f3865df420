// The GPU path against SDL's renderer on a real window: the same scene (rotated and sorted
// sprites, soft edges, nested clip rects, triangle fans, flat colour, additive light, nearest and
// linear sampling, a texture updated in part) must come out the same, frame stats included, and
// the blend and filter rules must hold on every path, the offscreen software one too. Needs a
// display with GL (Xvfb will do); without one the window cases say why and skip.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture_atlas.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr int kW = 320, kH = 240;

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  const std::uint8_t* At(int x, int y) const {  // y down from the top
    return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
  }
};

// SDL's test environment asks for the dummy video driver; a window wants the real display.
class RealVideo {
 public:
  RealVideo() {
    const char* v = std::getenv("SDL_VIDEODRIVER");
    saved_ = v ? v : "";
    had_ = v != nullptr;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((display && *display) || (wayland && *wayland)) {
      ::unsetenv("SDL_VIDEODRIVER");
      usable_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
      if (!usable_) why_ = std::string("no video: ") + SDL_GetError();
    } else {
      why_ = "no display (DISPLAY is not set; run under Xvfb for these)";
    }
  }
  ~RealVideo() {
    if (usable_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (had_) ::setenv("SDL_VIDEODRIVER", saved_.c_str(), 1);
  }
  bool Usable() const { return usable_; }
  const std::string& Why() const { return why_; }

 private:
  std::string saved_, why_;
  bool had_ = false, usable_ = false;
};

// One render target: a window drawn by the chosen path, or the offscreen software renderer.
struct Target {
  enum Kind { Offscreen, WindowGl, WindowSdl, WindowAuto };
  std::unique_ptr<Runtime> owner = std::make_unique<Runtime>(RuntimeOptions{.headless = true});
  Runtime& runtime = *owner;
  SDL_Window* window = nullptr;
  RenderSystem* render = nullptr;
  std::string why;

  explicit Target(Kind kind, Uint32 windowFlags = SDL_WINDOW_OPENGL,
                  const TextureAtlas* atlas = nullptr) {
    RenderSystemOptions o;
    o.loadSprites = false;
    o.atlas = atlas;
    o.width = kW;
    o.height = kH;
    if (kind != Offscreen) {
      window = SDL_CreateWindow("gl test", 0, 0, kW, kH, SDL_WINDOW_SHOWN | windowFlags);
      if (!window) {
        why = std::string("no window: ") + SDL_GetError();
        return;
      }
      o.window = window;
      o.vsync = false;
      o.renderer = kind == WindowGl    ? RendererChoice::Gl
                   : kind == WindowSdl ? RendererChoice::Sdl
                                       : RendererChoice::Auto;
    }
    render = runtime.AddSystem(std::make_unique<RenderSystem>(o));
    if (kind == WindowGl && !render->UsesGl()) why = "no OpenGL 3.3 / ES 3.0 context here";
  }
  ~Target() {
    owner.reset();  // the renderer goes before its window
    if (window) SDL_DestroyWindow(window);
  }

  // What the next frame shows, read back as a screenshot is.
  Picture Draw() {
    fs::path png =
        fs::temp_directory_path() / ("stoker-gl-test-" + std::to_string(::getpid()) + ".png");
    render->RequestScreenshot(png);
    render->DrawFrame();
    Picture p;
    SDL_Surface* raw = IMG_Load(png.string().c_str());
    SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (s) {
      p.width = s->w;
      p.height = s->h;
      p.rgba.resize(static_cast<std::size_t>(s->w) * s->h * 4);
      for (int y = 0; y < s->h; ++y)
        std::memcpy(&p.rgba[static_cast<std::size_t>(y) * s->w * 4],
                    static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch,
                    static_cast<std::size_t>(s->w) * 4);
    }
    SDL_FreeSurface(s);
    SDL_FreeSurface(raw);
    std::error_code ec;
    fs::remove(png, ec);
    return p;
  }
};

std::vector<std::uint8_t> Fill(int w, int h, auto pixel) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::array<int, 4> c = pixel(x, y);
      for (int k = 0; k < 4; ++k)
        px[(static_cast<std::size_t>(y) * w + x) * 4 + k] = static_cast<std::uint8_t>(c[k]);
    }
  return px;
}

Quad Square(float x, float y, float size) {
  return {Vec2{x, y}, Vec2{x, y + size}, Vec2{x + size, y + size}, Vec2{x + size, y}};
}

// Everything a frame of the game asks of a path, in one small picture. World units are
// pixels (orthographic size kH / 2, camera at the centre).
void BuildScene(Target& t, std::vector<Sprite>& sprites) {
  RenderSystem& r = *t.render;
  // A disc with a soft edge, coloured where it is transparent too: premultiplying must keep
  // that colour out of the edge on both paths alike.
  auto disc = Fill(32, 32, [](int x, int y) {
    float d = 14.f - std::hypot(x + 0.5f - 16.f, y + 0.5f - 16.f);
    int a = static_cast<int>(std::clamp(d * 0.5f, 0.f, 1.f) * 255.f);
    return std::array<int, 4>{a > 0 ? 230 : 0, a > 0 ? 120 : 255, 40, a};
  });
  auto checker = Fill(4, 4, [](int x, int y) {
    int v = (x + y) % 2 ? 255 : 0;
    return std::array<int, 4>{v, v, 255 - v, 255};
  });
  TextureId discTex = r.CreateTexture(32, 32, disc.data(), TextureFilter::Linear);
  TextureId checkerTex = r.CreateTexture(4, 4, checker.data(), TextureFilter::Nearest);
  auto sprite = [&](TextureId tex, int size) {
    Sprite s;
    s.texture = tex;
    s.rect = {0, 0, static_cast<float>(size), static_cast<float>(size)};
    s.uvMin = {0, 0};
    s.uvMax = {1, 1};
    s.pixelsPerUnit = 1.f;
    return s;
  };
  sprites.push_back(sprite(discTex, 32));
  sprites.push_back(sprite(checkerTex, 4));
  sprites.push_back(sprite(WithFilter(checkerTex, TextureFilter::Linear), 4));

  GameObject* cam = t.runtime.CreateObject("Camera");
  cam->transform().SetPosition({kW / 2.f, kH / 2.f, -10});
  Camera* camera = cam->AddComponent<Camera>();
  camera->SetOrthographicSize(kH / 2.f);
  camera->SetBackgroundColor(Color::FromBytes(30, 40, 60));
  // Submitted high-order first, so only the sort puts them right.
  for (int i = 0; i < 12; ++i) {
    GameObject* o = t.runtime.CreateObject("Disc");
    o->transform().SetPosition({40.f + i * 18.f, 150.f + (i % 3) * 14.f, 0});
    o->transform().SetLocalRotation(i * 29.f);
    o->transform().SetLocalScale({1.5f, 1.5f, 1});
    auto* sr = o->AddComponent<SpriteRenderer>(&sprites[0]);
    sr->SetSortingOrder(12 - i);
    sr->SetColor(Color(1.f, 1.f - i * 0.05f, 1.f, 1.f - i * 0.04f));
  }
  // The checker stretched: nearest shows hard squares, linear a blend.
  for (int k = 0; k < 2; ++k) {
    GameObject* o = t.runtime.CreateObject("Checker");
    o->transform().SetPosition({60.f + k * 80.f, 70.f, 0});
    o->transform().SetLocalScale({12.f, 12.f, 1});
    o->AddComponent<SpriteRenderer>(&sprites[1 + k])->SetSortingOrder(-5);
  }
  GameObject* glow = t.runtime.CreateObject("Glow");
  glow->transform().SetPosition({250.f, 70.f, 0});
  glow->transform().SetLocalScale({2.f, 2.f, 1});
  auto* g = glow->AddComponent<SpriteRenderer>(&sprites[0]);
  g->SetBlendMode(BlendMode::Additive);
  g->SetColor(Color(0.2f, 0.6f, 1.f, 0.8f));

  const Quad uv = SpriteUvs(sprites[0]);
  r.AddUiPainter([uv, discTex, checkerTex](RenderSystem& rs) {
    rs.SubmitUiQuad(kNoTexture, Square(200, 150, 60), Quad{}, Color(0.1f, 0.8f, 0.3f, 0.6f));
    rs.PushClipRect({210, 160, 70, 30});
    rs.SubmitUiQuad(discTex, Square(200, 150, 60), uv, Color::White());
    rs.PushClipRect({230, 140, 100, 100});  // nests: only the overlap shows
    rs.SubmitUiQuad(checkerTex, Square(215, 155, 50), uv, Color::White());
    rs.PopClipRect();
    rs.PopClipRect();
    // A fan is not quads: it takes the streamed indices.
    std::vector<UiVertex> fan;
    fan.push_back({{40, 200}, {0.5f, 0.5f}, Color(1, 1, 0, 1)});
    std::vector<int> idx;
    for (int k = 0; k <= 6; ++k) {
      float a = k * 0.5f;
      fan.push_back({{40 + 28 * std::cos(a), 200 + 28 * std::sin(a)},
                     {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)},
                     Color(1, 0.5f, 0, 0.9f)});
      if (k > 0) idx.insert(idx.end(), {0, k, k + 1});
    }
    rs.SubmitUiTriangles(discTex, fan, idx);
    rs.SubmitUiQuad(kNoTexture, Square(290, 200, 20), Quad{}, Color(1, 1, 1, 1), UiLayer::OnTop);
  });
}

struct Diff {
  int worst = 0;
  double mean = 0;    // per channel
  double over16 = 0;  // share of pixels with a channel off by more than 16
};

Diff Compare(const Picture& a, const Picture& b) {
  Diff d;
  if (a.width != b.width || a.height != b.height || a.rgba.empty()) {
    d.worst = 256;
    return d;
  }
  long sum = 0, over = 0;
  for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
    int pixelWorst = 0;
    for (int k = 0; k < 3; ++k) {
      int e = std::abs(a.rgba[i + k] - b.rgba[i + k]);
      sum += e;
      pixelWorst = std::max(pixelWorst, e);
    }
    d.worst = std::max(d.worst, pixelWorst);
    over += pixelWorst > 16;
  }
  d.mean = static_cast<double>(sum) / (a.rgba.size() / 4 * 3);
  d.over16 = static_cast<double>(over) / (a.rgba.size() / 4);
  return d;
}

class GlRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!video_.Usable()) GTEST_SKIP() << video_.Why();
  }
  RealVideo video_;
};

TEST_F(GlRendererTest, BothPathsDrawTheSamePictureWithTheSameBatches) {
  Picture pictures[2];
  RenderStats stats[2];
  for (int i = 0; i < 2; ++i) {
    Target t(i == 0 ? Target::WindowGl : Target::WindowSdl);
    if (!t.why.empty()) GTEST_SKIP() << t.why;
    std::vector<Sprite> sprites;
    sprites.reserve(4);
    BuildScene(t, sprites);
    pictures[i] = t.Draw();
    stats[i] = t.render->LastFrameStats();
  }
  ASSERT_EQ(pictures[0].width, kW);
  ASSERT_EQ(pictures[1].width, kW);
  Diff d = Compare(pictures[0], pictures[1]);
  // Edges round differently (premultiplied filtering, rasterising rules); nothing else may.
  EXPECT_LT(d.mean, 1.0);
  EXPECT_LT(d.over16, 0.005) << "worst " << d.worst;
  EXPECT_EQ(stats[0].drawCalls, stats[1].drawCalls);
  EXPECT_EQ(stats[0].quads, stats[1].quads);
  EXPECT_EQ(stats[0].clipChanges, stats[1].clipChanges);
  // Rows run top to bottom on both: the OnTop square sits near the top right corner.
  for (const Picture& p : pictures) {
    const std::uint8_t* top = p.At(300, 30);
    EXPECT_EQ(top[0], 255);
    EXPECT_EQ(top[1], 255);
  }
}

// Atlas pages go to the GPU as they are first drawn, as on SDL's renderer, and a page a
// deferred build has not made yet is waited for there too.
TEST_F(GlRendererTest, AtlasPagesAreLoadedWhenFirstDrawnAndLookTheSameOnBothPaths) {
  const fs::path art =
      fs::temp_directory_path() / ("stoker-gl-atlas-" + std::to_string(::getpid()));
  fs::remove_all(art);
  fs::create_directories(art / "world");
  fs::create_directories(art / "ui");
  std::ofstream(art / "world/disc.svg")
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" height=\"60\">"
         "<circle cx=\"30\" cy=\"30\" r=\"26\" fill=\"#d9a23d\" stroke=\"#1e1815\" "
         "stroke-width=\"4\"/></svg>";
  std::ofstream(art / "ui/bar.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" "
                                       "height=\"10\"><rect width=\"40\" height=\"10\" "
                                       "fill=\"#5aaeb0\"/></svg>";
  AtlasOptions o;
  o.root = art;
  o.threads = 2;
  auto whole = TextureAtlas::Build(o);
  o.deferRest = true;
  auto deferred = TextureAtlas::Build(o);
  ASSERT_FALSE(deferred->Ready());

  Picture pictures[2];
  for (int i = 0; i < 2; ++i) {
    const TextureAtlas& atlas = i == 0 ? *deferred : *whole;
    Target t(i == 0 ? Target::WindowGl : Target::WindowSdl, SDL_WINDOW_OPENGL, &atlas);
    if (!t.why.empty()) GTEST_SKIP() << t.why;
    EXPECT_EQ(t.render->AtlasPagesLoaded(), 0) << i;
    GameObject* cam = t.runtime.CreateObject("Camera");
    cam->transform().SetPosition({0, 0, -10});
    cam->AddComponent<Camera>()->SetOrthographicSize(kH / 200.f);
    GameObject* disc = t.runtime.CreateObject("Disc");
    disc->transform().SetLocalScale({2.f, 2.f, 1});
    disc->AddComponent<SpriteRenderer>(atlas.Find("world/disc"));
    pictures[i] = t.Draw();
    EXPECT_EQ(t.render->AtlasPagesLoaded(), 1) << "only the page drawn from, on path " << i;
  }
  fs::remove_all(art);
  Diff d = Compare(pictures[0], pictures[1]);
  EXPECT_LT(d.mean, 1.0);
  EXPECT_LT(d.over16, 0.005) << "worst " << d.worst;
  // The disc is there, not a blank or a half-made page.
  const std::uint8_t* centre = pictures[0].At(kW / 2, kH / 2);
  EXPECT_EQ(centre[0], 0xd9);
  EXPECT_EQ(centre[1], 0xa2);
}

// Blending and sampling rules, checked by value on each path.
TEST_F(GlRendererTest, AdditiveLightAndNearestSamplingHoldOnEveryPath) {
  for (Target::Kind kind : {Target::WindowGl, Target::WindowSdl, Target::Offscreen}) {
    const char* name = kind == Target::WindowGl    ? "gl"
                       : kind == Target::WindowSdl ? "sdl"
                                                   : "software";
    Target t(kind);
    if (!t.why.empty()) {
      ADD_FAILURE() << name << ": " << t.why;
      continue;
    }
    // Black | white, stretched over 100 pixels each way.
    auto bars = Fill(2, 1, [](int x, int) {
      int v = x ? 255 : 0;
      return std::array<int, 4>{v, v, v, 255};
    });
    TextureId nearest = t.render->CreateTexture(2, 1, bars.data(), TextureFilter::Nearest);
    TextureId linear = WithFilter(nearest, TextureFilter::Linear);
    GameObject* cam = t.runtime.CreateObject("Camera");
    cam->transform().SetPosition({kW / 2.f, kH / 2.f, -10});
    Camera* camera = cam->AddComponent<Camera>();
    camera->SetOrthographicSize(kH / 2.f);
    camera->SetBackgroundColor(Color::FromBytes(0, 0, 200));
    const Quad uv{Vec2{0, 1}, Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}};
    const Color halfRed(1, 0, 0, 0.5f);
    t.render->AddWorldPainter([&](RenderSystem& r) {
      r.SubmitWorldQuad(0, kNoTexture, Square(10, 180, 40), Quad{}, halfRed, BlendMode::Additive);
      r.SubmitWorldQuad(0, kNoTexture, Square(60, 180, 40), Quad{}, halfRed);
      r.SubmitWorldQuad(0, nearest, Square(110, 120, 100), uv, Color::White());
      r.SubmitWorldQuad(0, linear, Square(110, 10, 100), uv, Color::White());
    });
    Picture p = t.Draw();
    ASSERT_EQ(p.width, kW) << name;
    auto near = [](const std::uint8_t* px, int r, int g, int b) {
      return std::abs(px[0] - r) <= 2 && std::abs(px[1] - g) <= 2 && std::abs(px[2] - b) <= 2;
    };
    // World y is up, rows run down: world (x, y) is row kH - y.
    const std::uint8_t* added = p.At(30, kH - 200);
    const std::uint8_t* covered = p.At(80, kH - 200);
    EXPECT_TRUE(near(added, 128, 0, 200)) << name << ": additive gave " << int{added[0]} << ","
                                          << int{added[1]} << "," << int{added[2]};
    EXPECT_TRUE(near(covered, 128, 0, 100)) << name << ": alpha gave " << int{covered[0]} << ","
                                            << int{covered[1]} << "," << int{covered[2]};
    int nearestMiddles = 0, linearMiddles = 0;
    for (int x = 112; x < 208; ++x) {
      int n = p.At(x, kH - 170)[0], l = p.At(x, kH - 60)[0];
      nearestMiddles += n > 8 && n < 247;
      linearMiddles += l > 40 && l < 215;
    }
    EXPECT_EQ(nearestMiddles, 0) << name << ": nearest sampling blended";
    // The software renderer samples nearest whatever is asked; the GPU paths must blend.
    if (kind != Target::Offscreen) {
      EXPECT_GT(linearMiddles, 20) << name << ": linear did not blend";
    }
  }
}

TEST_F(GlRendererTest, AWindowWithoutGlFallsBackToSdlAndSaysSoOnce) {
  std::vector<std::string> lines;
  int listener = AddLogListener([&](const LogEntry& e) {
    if (e.message.find("drawing through SDL's renderer") != std::string::npos)
      lines.push_back(std::string(e.message));
  });
  for (Target::Kind kind :
       {Target::WindowGl, Target::WindowGl, Target::WindowAuto, Target::WindowAuto}) {
    Target t(kind, /*windowFlags=*/0);
    ASSERT_TRUE(t.render->Ok());
    EXPECT_FALSE(t.render->UsesGl());
    EXPECT_NE(t.render->Info().rendererName, "gl");
    Picture p = t.Draw();  // and it still draws
    EXPECT_EQ(p.width, kW);
  }
  RemoveLogListener(listener);
  // Asked for by name, each refusal is told; the automatic choice tells it once a process.
  EXPECT_GE(lines.size(), 2u);
  EXPECT_LE(lines.size(), 3u);
  for (const std::string& l : lines) EXPECT_NE(l.find("not made for OpenGL"), std::string::npos);
}

}  // namespace
}  // namespace engine
