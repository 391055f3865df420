// The bunnymark: N rotated 32 x 32 sprites bouncing round a 1280 x 720 window, one GameObject
// with a SpriteRenderer and a mover component each, drawn through the GPU path (gl) and through
// SDL's renderer (sdl) in the same run, rounds interleaved so that drift on a shared machine
// lands on both. Prints the median fps [min-max] per size and path. It needs a display; under
// Xvfb:
//   Xvfb :91 -screen 0 1280x720x24 &  DISPLAY=:91 build/release/bench/bunnymark
// Options: --sizes 1000,10000,50000  --rounds 5  --frames F (after --warmup W; by default fewer
// at larger sizes)  --paths gl,sdl  --filter nearest|linear  --json FILE.
// Motion steps a fixed 1/60 s per frame, so both paths draw the same frames; the checksum at
// the end of each run shows it.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/backend/backend.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/platform/app.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"

namespace {

// kHalf is half a sprite's side, so centres bounce within 16 to 1264 across and 16 to 704 down,
// which keeps an unrotated sprite inside the window.
constexpr float kWidth = 1280.f, kHeight = 720.f, kHalf = 16.f, kStep = 1.f / 60.f;

struct Bunny {
  float x, y, vx, vy, angle, spin;
};

std::vector<Bunny> MakeBunnies(int n) {
  // A fixed LCG, so every run and path starts from the same herd.
  std::uint32_t seed = 12345;
  // Dropping the low 8 bits leaves 24, which a float holds exactly; dividing by 2^24 gives a value
  // from 0 up to but not including 1.
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.f;
  };
  std::vector<Bunny> b(static_cast<std::size_t>(n));
  // Each bunny takes six draws in a fixed order, so a smaller herd is the beginning of a larger
  // one. Reordering these lines changes every herd after the first draw.
  for (Bunny& e : b) {
    e.x = kHalf + next() * (kWidth - 2 * kHalf);
    e.y = kHalf + next() * (kHeight - 2 * kHalf);
    e.vx = (next() * 2.f - 1.f) * 240.f;
    e.vy = (next() * 2.f - 1.f) * 240.f;
    e.angle = next() * 6.2831853f;
    e.spin = (next() * 2.f - 1.f) * 3.f;
  }
  return b;
}

// Moves one axis at a time and reflects the speed at a wall. The clamp puts the centre back on the
// wall, so the next step moves inward instead of flipping the speed again: x 1262 at speed 240
// moves 4 to 1266, then becomes 1264 with speed -240.
void Step(Bunny& e) {
  e.x += e.vx * kStep;
  if (e.x < kHalf || e.x > kWidth - kHalf)
    e.vx = -e.vx, e.x = std::clamp(e.x, kHalf, kWidth - kHalf);
  e.y += e.vy * kStep;
  if (e.y < kHalf || e.y > kHeight - kHalf)
    e.vy = -e.vy, e.y = std::clamp(e.y, kHalf, kHeight - kHalf);
  e.angle += e.spin * kStep;
}

// Holds a reference into the herd vector, so that vector must outlive the component and must not
// grow while one exists. The motion state lives there, not in the transform, which only receives a
// copy each update.
class Mover : public engine::Component {
 public:
  explicit Mover(Bunny& b) : b_(b) {}
  void Update() override {
    Step(b_);
    transform().SetLocalPosition({b_.x, b_.y, 0.f});
    // The angle is kept in radians; 57.29578 is 180 / pi, so the transform is given degrees.
    transform().SetLocalRotation(b_.angle * 57.29578f);
  }

 private:
  Bunny& b_;
};

// A round-eared blob with a dark outline and soft edges, so filtering and blending both work.
std::vector<std::uint8_t> BunnyPixels() {
  std::vector<std::uint8_t> px(32 * 32 * 4);
  // Signed depth inside the union of three discs: positive inside, zero on the rim, negative
  // outside. Taking the largest of the three merges the body and the two ears without a seam.
  auto inside = [](float x, float y) {
    auto disc = [&](float cx, float cy, float r) {
      return r - std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
    };
    return std::max({disc(16, 20, 10), disc(10, 7, 4.5f), disc(22, 7, 4.5f)});
  };
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      float d = inside(x + 0.5f, y + 0.5f);
      std::uint8_t* p = &px[static_cast<std::size_t>(y * 32 + x) * 4];
      // Pixels outside the shape get the outline colour too, although their alpha is 0, so linear
      // filtering does not blend a foreign colour into the rim.
      bool edge = d < 1.5f;
      p[0] = edge ? 40 : 240;
      p[1] = edge ? 30 : 220;
      p[2] = edge ? 30 : 200;
      // Alpha ramps over one pixel across the rim: depth -0.5 gives 0, 0 gives 127, and 0.5 or
      // more gives 255.
      p[3] = static_cast<std::uint8_t>(std::clamp(d + 0.5f, 0.f, 1.f) * 255.f);
    }
  return px;
}

struct Settings {
  std::vector<int> sizes{1000, 10000, 50000};
  std::vector<std::string> paths{"gl", "sdl"};
  int rounds = 5;
  int frames = -1;  // -1: by size
  // -1: a tenth of the measured frames
  int warmup = -1;
  engine::TextureFilter filter = engine::TextureFilter::Nearest;
  std::string json;
};

// The outcome of one run. The other fields count only when ok is true; a run that ends early may
// still have filled in the renderer and device.
struct Result {
  double fps = 0;
  std::string renderer, device;
  double checksum = 0;
  bool ok = false;
};

int FramesFor(const Settings& s, int n) {
  if (s.frames > 0) return s.frames;
  return n <= 1000 ? 600 : n <= 10000 ? 300 : 150;
}

// One measurement from scratch: a new backend, runtime and herd, so no scene state carries over
// between paths or rounds. Any early return leaves ok false, which makes main stop.
Result RunOnce(const Settings& s, const std::string& path, int n) {
  Result r;
  engine::SetVSyncCount(0);
  engine::SetTargetFrameRate(1000000);  // the pacing never sleeps
  engine::BackendOptions bo;
  bo.vsync = false;
  bo.resizable = false;
  bo.loadSprites = false;
  bo.renderer = path == "gl" ? engine::RendererChoice::Gl : engine::RendererChoice::Sdl;
  std::string error;
  std::unique_ptr<engine::Backend> backend = engine::Backend::Create(bo, &error);
  if (!backend) {
    std::fprintf(stderr, "bunnymark: no window: %s\n", error.c_str());
    return r;
  }
  // Declared outside the runtime's block because the movers refer to its elements, and because the
  // checksum reads the final positions after the runtime is gone.
  std::vector<Bunny> herd = MakeBunnies(n);
  const int frames = FramesFor(s, n);
  const int warmup = s.warmup >= 0 ? s.warmup : frames / 10;
  double seconds = 0;
  {
    engine::Runtime rt({.headless = false});
    backend->Install(rt);
    engine::RenderSystem* render = backend->Render();
    r.renderer = render->Info().rendererName;
    r.device = render->Info().deviceName;
    // Without this check, a backend that came up on the other path would have its fps filed under
    // the wrong name.
    if ((path == "gl") != render->UsesGl()) {
      std::fprintf(stderr, "bunnymark: asked for %s, got %s\n", path.c_str(), r.renderer.c_str());
      return r;
    }
    std::vector<std::uint8_t> px = BunnyPixels();
    engine::Sprite sprite;
    sprite.texture = render->CreateTexture(32, 32, px.data(), s.filter);
    sprite.rect = {0, 0, 32, 32};
    sprite.uvMin = {0, 0};
    sprite.uvMax = {1, 1};
    sprite.pixelsPerUnit = 1.f;  // world units are pixels

    engine::GameObject* cam = rt.CreateObject("Camera");
    cam->transform().SetPosition({kWidth / 2, kHeight / 2, -10});
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->SetOrthographicSize(kHeight / 2);
    camera->SetBackgroundColor(engine::Color::FromBytes(20, 20, 30));
    // By reference: the mover must be bound to the herd's own element, not to a loop copy.
    for (Bunny& b : herd) {
      engine::GameObject* o = rt.CreateObject("Bunny");
      o->AddComponent<engine::SpriteRenderer>(&sprite);
      o->AddComponent<Mover>(b);
    }
    using Clock = std::chrono::steady_clock;
    Clock::time_point start;
    // The clock starts when the callback reports frame number warmup, leaving the start-up frames
    // out of the time. With 600 measured frames and the default warm-up of 60, the run asks for
    // 660 frames and the fps is 600 / seconds.
    engine::RunReport rep =
        backend->Run(rt, {.frames = warmup + frames}, [&](std::int64_t f, bool) {
          if (f == warmup) start = Clock::now();
        });
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // A window closed early or a short run would divide the full frame count by too little time,
    // so it is rejected.
    if (rep.closedByUser || rep.frames != warmup + frames) return r;
  }
  for (const Bunny& b : herd) r.checksum += b.x + b.y;
  r.fps = seconds > 0 ? frames / seconds : 0;
  r.ok = true;
  return r;
}

// Empty parts are dropped: "gl,,sdl" gives two entries and "" gives none, which Parse then
// refuses.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, ',');)
    if (!part.empty()) out.push_back(part);
  return out;
}

// Each option needs a value, and a repeated one overrides the earlier. On false the settings may
// be partly changed, so the caller must not use them.
bool Parse(int argc, char** argv, Settings& s) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) return false;
    std::string v = argv[++i];
    if (a == "--sizes") {
      s.sizes.clear();
      for (const std::string& p : Split(v)) s.sizes.push_back(std::atoi(p.c_str()));
    } else if (a == "--paths") {
      s.paths = Split(v);
    } else if (a == "--rounds") {
      // At least one round, so that the median below has a value to work on.
      s.rounds = std::max(1, std::atoi(v.c_str()));
    } else if (a == "--frames") {
      s.frames = std::atoi(v.c_str());
    } else if (a == "--warmup") {
      s.warmup = std::atoi(v.c_str());
    } else if (a == "--filter") {
      if (v != "nearest" && v != "linear") return false;
      s.filter = v == "nearest" ? engine::TextureFilter::Nearest : engine::TextureFilter::Linear;
    } else if (a == "--json") {
      s.json = v;
    } else {
      return false;
    }
  }
  // atoi turns text that is not a number into 0, so this rejects such sizes as well.
  for (int n : s.sizes)
    if (n <= 0) return false;
  for (const std::string& p : s.paths)
    if (p != "gl" && p != "sdl") return false;
  return !s.sizes.empty() && !s.paths.empty();
}

}  // namespace

// Collects the fps of every run by size and path, then prints one table row per size. Progress
// goes to stderr, so stdout holds just the report. Exits with 2 for bad arguments, and with 1 when
// a run fails or the motion differed.
int main(int argc, char** argv) {
  Settings s;
  if (!Parse(argc, argv, s)) {
    std::fprintf(stderr,
                 "usage: bunnymark [--sizes 1000,10000,50000] [--paths gl,sdl] [--rounds 5] "
                 "[--frames F] [--warmup W] [--filter nearest|linear] [--json FILE]\n");
    return 2;
  }
  std::map<std::pair<int, std::string>, std::vector<double>> fps;
  std::map<std::string, std::string> device;
  std::map<int, double> checksum;
  bool sameMotion = true;
  for (int round = 1; round <= s.rounds; ++round)
    for (int n : s.sizes)
      for (const std::string& path : s.paths) {
        Result r = RunOnce(s, path, n);
        if (!r.ok) return 1;
        device[path] = r.renderer + " on " + r.device;
        // The first run of a size sets the reference for both paths and all later rounds. The
        // tolerance is relative: a sum of 1,000,000 may differ by 1,000.
        if (auto it = checksum.find(n); it == checksum.end())
          checksum[n] = r.checksum;
        else if (std::fabs(it->second - r.checksum) > 1e-3 * std::max(1.0, it->second))
          sameMotion = false;
        fps[{n, path}].push_back(r.fps);
        std::fprintf(stderr, "round %d: %d sprites, %s: %.1f fps\n", round, n, path.c_str(), r.fps);
      }

  for (const auto& [path, what] : device) std::printf("# %s: %s\n", path.c_str(), what.c_str());
  std::printf("# %d rounds, %s filtering, motion %s\n", s.rounds,
              s.filter == engine::TextureFilter::Nearest ? "nearest" : "linear",
              sameMotion ? "the same on every run" : "DIFFERED between runs");
  std::printf("| sprites |");
  for (const std::string& p : s.paths) std::printf(" %s fps |", p.c_str());
  if (s.paths.size() == 2) std::printf(" %s / %s |", s.paths[0].c_str(), s.paths[1].c_str());
  std::printf("\n|---:|");
  // One separator per column after the sprites one: two paths need three, the third being the
  // ratio.
  for (std::size_t i = 0; i < s.paths.size() + (s.paths.size() == 2 ? 1 : 0); ++i)
    std::printf("---:|");
  std::printf("\n");
  // Takes a copy, as it sorts, and needs at least one value. Four values average the second and
  // third.
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
  };
  std::ofstream json;
  if (!s.json.empty()) json.open(s.json);
  // With no --json the stream was never opened; it still tests good here, but this first write
  // fails and marks it bad, so the later checks skip it.
  if (json) json << "{\"results\": [";
  bool firstJson = true;
  for (int n : s.sizes) {
    std::printf("| %d |", n);
    std::vector<double> medians;
    for (const std::string& p : s.paths) {
      const std::vector<double>& v = fps[{n, p}];
      double med = median(v);
      medians.push_back(med);
      std::printf(" %.1f [%.1f-%.1f] |", med, *std::min_element(v.begin(), v.end()),
                  *std::max_element(v.begin(), v.end()));
      if (json) {
        json << (firstJson ? "" : ", ") << "{\"sprites\": " << n << ", \"path\": \"" << p
             << "\", \"median_fps\": " << med << "}";
        firstJson = false;
      }
    }
    // First path over second, in the order given: 600 against 300 fps prints 2.00.
    if (medians.size() == 2 && medians[1] > 0) std::printf(" %.2f |", medians[0] / medians[1]);
    std::printf("\n");
  }
  if (json) json << "]}\n";
  return sameMotion ? 0 : 1;
}
