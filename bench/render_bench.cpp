// N moving, rotating sprites drawn through the engine (components, sprite renderers, the
// render system's sort and batches) against the same sprites drawn by a bare
// SDL_RenderGeometry loop in the same process, both on the software renderer into a
// 1280 x 720 offscreen surface, at N = 1,000 and 10,000. Goal: the engine keeps at least 0.8
// of the bare loop's frames per second. The ratio is printed after the runs.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/sprites.h"
#include "engine/time/time.h"

namespace {

// Both benchmarks look this one name up in the atlas, so they draw the same image at the same size
// and differ only in how it reaches the renderer.
constexpr const char* kSprite = "world/coal";

// Where sprite i is at time t: a slow orbit about its home, turning as it goes.
struct Motion {
  // Homes fill a grid of 97 columns by 53 rows from the lower left: sprite 100 is in column 3, row
  // 1, at about (-8.44, -4.81). The grid repeats after 97 * 53 = 5141 sprites, so at N = 10,000
  // sprite 5141 shares sprite 0's home and only its phase sets it apart.
  static engine::Vec2 Home(int i) {
    return {-9.f + static_cast<float>(i % 97) * (18.f / 97.f),
            -5.f + static_cast<float>((i / 97) % 53) * (10.f / 53.f)};
  }
  // The index is added as a phase in radians, so neighbours don't move in step. Neither axis
  // strays more than 0.5 from home.
  static engine::Vec2 Offset(int i, double t) {
    return {0.5f * static_cast<float>(std::sin(t + i)),
            0.5f * static_cast<float>(std::cos(t * 1.3 + i))};
  }
  static float Degrees(int i, double t) { return static_cast<float>(t * 90.0) + i; }
};

class Mover : public engine::Component {
 public:
  explicit Mover(int index) : index_(index), home_(Motion::Home(index)) {}
  // The pose is worked out afresh from the clock rather than added to the last one, so no error
  // builds up over a long run.
  void Update() override {
    double t = engine::Time::Now();
    engine::Vec2 p = home_ + Motion::Offset(index_, t);
    transform().SetLocalPosition({p.x, p.y, 0.f});
    transform().SetLocalRotation(Motion::Degrees(index_, t));
  }

 private:
  int index_;
  engine::Vec2 home_;
};

void EngineSprites(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::Sprites::Atlas();  // rasterised once, outside the timing
  engine::Runtime rt({.headless = true});
  auto* render = rt.AddSystem(std::make_unique<engine::RenderSystem>());
  rt.SetRenderEveryFrame(true);
  engine::GameObject* cam = rt.CreateObject("Camera");
  cam->transform().SetPosition({0, 0, -10});
  cam->AddComponent<engine::Camera>();
  const engine::Sprite* sprite = engine::Sprites::Get(kSprite);
  for (int i = 0; i < n; ++i) {
    engine::GameObject* o = rt.CreateObject("Sprite");
    o->AddComponent<engine::SpriteRenderer>(sprite);
    o->AddComponent<Mover>(i);
  }
  // The first frames run before the count is taken, which keeps their one-off work out of both the
  // timing and allocs/frame.
  rt.RunFrames(5);
  const std::uint64_t allocs = bench::AllocationCount();
  for (auto _ : state) rt.Frame();
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["allocs/frame"] =
      static_cast<double>(bench::AllocationCount() - allocs) / state.iterations();
  // Taken from the last frame alone, not averaged over the run.
  state.counters["draw_calls"] = render->LastFrameStats().drawCalls;
}

// The same picture without the engine: one texture, one vertex array, one call.
void BareGeometry(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const engine::TextureAtlas& atlas = engine::Sprites::Atlas();
  const engine::Sprite* sprite = atlas.Get(kSprite);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  const engine::AtlasPage& page = atlas.Page(sprite->texture);
  SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       page.width, page.height);
  // The pitch is in bytes: four for each RGBA pixel.
  SDL_UpdateTexture(tex, nullptr, page.rgba.data(), page.width * 4);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);

  std::vector<SDL_Vertex> verts(static_cast<std::size_t>(n) * 4);
  std::vector<int> indices(static_cast<std::size_t>(n) * 6);
  // Two triangles per quad, sharing the diagonal from corner 0 to corner 2: sprite 2 gets 8, 9,
  // 10, 10, 11, 8. The indices depend only on n, so they are built once outside the timed loop.
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 6; ++k) indices[i * 6 + k] = i * 4 + (int[]){0, 1, 2, 2, 3, 0}[k];
  // A view 10.8 units high over 720 pixels gives about 66.7 pixels to the unit, and so 19.2 units
  // across the 1280.
  const float ppu = 720.f / 10.8f;
  const engine::Vec2 size = sprite->Size();
  const engine::Vec2 uv0 = sprite->uvMin, uv1 = sprite->uvMax;
  double t = 0.0;
  for (auto _ : state) {
    t += 1.0 / 60.0;
    for (int i = 0; i < n; ++i) {
      engine::Vec2 p = Motion::Home(i) + Motion::Offset(i, t);
      float a = Motion::Degrees(i, t) * engine::kDeg2Rad;
      float c = std::cos(a), s = std::sin(a);
      const engine::Vec2 local[4] = {{-size.x / 2, -size.y / 2},
                                     {-size.x / 2, size.y / 2},
                                     {size.x / 2, size.y / 2},
                                     {size.x / 2, -size.y / 2}};
      // Listed in the corner order of local. The lower corners take uv1.y because v grows
      // downwards in the image while world y grows upwards.
      const engine::Vec2 uv[4] = {{uv0.x, uv1.y}, {uv0.x, uv0.y}, {uv1.x, uv0.y}, {uv1.x, uv1.y}};
      for (int k = 0; k < 4; ++k) {
        float wx = p.x + c * local[k].x - s * local[k].y;
        float wy = p.y + s * local[k].x + c * local[k].y;
        // World origin goes to the middle of the surface and y is flipped: (3, 1.5) lands on pixel
        // (840, 260).
        verts[i * 4 + k] = {
            {640.f + wx * ppu, 360.f - wy * ppu}, {255, 255, 255, 255}, {uv[k].x, uv[k].y}};
      }
    }
    SDL_SetRenderDrawColor(r, 49, 77, 121, 255);
    SDL_RenderClear(r);
    SDL_RenderGeometry(r, tex, verts.data(), n * 4, indices.data(), n * 6);
    // SDL may queue draw commands; flushing makes each iteration pay for its own drawing.
    SDL_RenderFlush(r);
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  // The order matters: a texture belongs to its renderer, and the renderer draws into the surface,
  // so the surface goes last.
  SDL_DestroyTexture(tex);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
}

// UseRealTime bases the fps rate on wall time and also adds "/real_time" to the run's name, which
// Finalize relies on to find it.
BENCHMARK(EngineSprites)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BareGeometry)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints the engine / bare ratio of frames per second once both have run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      auto it = r.counters.find("fps");
      // Aggregate rows such as means are passed over. The counter is already a rate by the time it
      // is reported, so it is stored as it is.
      if (it != r.counters.end() && r.run_type == Run::RT_Iteration)
        fps_[r.benchmark_name()] = it->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const char* n : {"1000", "10000"}) {
      auto e = fps_.find(std::string("EngineSprites/") + n + "/real_time");
      auto b = fps_.find(std::string("BareGeometry/") + n + "/real_time");
      // A size is left out when either side didn't run, as under a benchmark filter, or when the
      // bare rate would make the division meaningless.
      if (e == fps_.end() || b == fps_.end() || b->second <= 0) continue;
      std::printf("N = %5s: engine %.1f fps, bare loop %.1f fps, ratio %.2f (goal >= 0.80)\n", n,
                  e->second, b->second, e->second / b->second);
    }
  }

 private:
  // Frames per second by full run name, such as "EngineSprites/1000/real_time"; filled by
  // ReportRuns and read in Finalize.
  std::map<std::string, double> fps_;
};

}  // namespace

// Written out instead of BENCHMARK_MAIN so that the reporter can be passed in. The ratio is only
// printed: missing the goal doesn't change the exit code.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
