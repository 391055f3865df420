#pragma once
// The frame-rate and device panel of the developer overlay. Every frame counts; once per
// `updateInterval` of real time the panel is rewritten:
//   "<b>" (no font asset)
//   <fps colour>"FPS: 29 [34 MS]\n" <avg colour>"AVG: 29 [34.48 MS]\n"     (fpsData)
//   <mem colour>"MEM TOTAL: 61.5 MB\n" <mem colour>"MEM ALLOC: 40.02 MB\n"  (memory)
//   <device colour>"<size=N>" then the device lines that are switched on, "</b>" last.
// Whole numbers use "#" (rounded, nothing at all for 0), the rest "#.##" (at most two
// decimals, no trailing zeros, no leading zero: .5). Colour tags are left open, as the label
// draws them. Frame rates grade below 10 as errors and below 30 as warnings; the heap
// reserved from the system grades against the two memory thresholds. A tap on the panel
// swaps it between the left and right corners of its edge (the centres stay).
// The text is written into reused buffers, so a refresh allocates nothing once warm (with
// the display line on, the system's details are read again at each refresh).
// Needs the DebugController on its own object. Main thread only.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/platform/device.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/debug/debug_controller.h"

namespace game {

struct DebugFPSDef {
  DebugController::AnchorType anchor = DebugController::AnchorType::TopLeft;
  bool fontAsset = false;  // with a font of its own the text is not set in bold
  float updateInterval = 1.f;
  std::string goodColor = "<#5BF96FFF>";
  std::string warningColor = "<#ECE058FF>";
  std::string errorColor = "<#F95B5BFF>";
  std::string deviceColor = "<#C3C3C3FF>";
  // Canvas units of the 1280 x 720 reference canvas.
  float primaryFontSize = 16.f;
  float secondaryFontSize = 14.f;
  bool fpsData = true;
  bool memory = true;
  bool platform = false;
  bool cpuModel = false;
  bool gpuModel = false;
  bool gpuApi = false;
  bool gpuLevels = false;
  bool ramSize = false;
  bool screenData = false;
  bool deviceModel = false;
  // Heap reserved from the system, in MB: below the first good, below the second a warning.
  // A run holds about 50 MB and stays flat (pools, reused buffers), so twice that is growth
  // worth a look and four times a leak.
  double memoryGoodMB = 100.0;
  double memoryWarningMB = 200.0;
};

class DebugFPS : public engine::Component {
 public:
  using AnchorType = DebugController::AnchorType;

  using Def = DebugFPSDef;
  explicit DebugFPS(Def def = {}) : _def(std::move(def)), _anchor(_def.anchor) {}

  // Swaps TopLeft with TopRight and BottomLeft with BottomRight and moves the panel there.
  void ChangeAnchorPosition();

  AnchorType Anchor() const { return _anchor; }
  const std::string& Text() const { return _builder; }
  engine::Label* Label() const { return _text.Get(); }
  engine::RectTransform* Rect() const { return _uiRect.Get(); }

  // The colour tag of a heap of `reservedMB`.
  const std::string& MemoryColor(double reservedMB) const;

  // "#" and "#.##" as the panel prints them, appended to `out`.
  static void AppendWhole(std::string& out, double value);
  static void AppendTwoDecimals(std::string& out, double value);

  // Tests stand in the heap and device figures; the live ones are read otherwise.
  struct Readings {
    engine::ProcessMemory memory;
    engine::SystemDetails system;
  };
  void SetReadingsForTesting(const Readings& readings);

  void Awake() override;
  void Update() override;

 private:
  void Refresh(double now);
  void BuildText(double fps, double ms, int avg, double avgMs);
  void AppendDeviceLines();
  const std::string& RateColor(double rate) const;

  Def _def;
  AnchorType _anchor;
  AnchorType _previousAnchor = AnchorType::TopLeft;
  double _lastInterval = 0.0;
  int _frames = 0;
  double _framesAvg = 0.0;
  double _framesAvgTick = 0.0;
  const std::string* _fpsColor = nullptr;
  const std::string* _fpsAvgColor = nullptr;
  const std::string* _memColor = nullptr;
  engine::Ref<engine::RectTransform> _uiRect;
  engine::Ref<engine::Button> _button;
  engine::Ref<engine::Label> _text;
  std::string _builder;  // the panel's text, rewritten in place
  std::string _shown;    // what the label draws: the text without its closing line break
  engine::Ref<DebugController> _debugController;

  // The device's fixed details are read once; the display is read again at each refresh
  // while its line is shown.
  engine::SystemDetails _system;
  bool _testReadings = false;
  engine::ProcessMemory _testMemory;
};

}  // namespace game
