/*
 * Counts frames and, once per interval, turns the count into the text of a label it builds when it
 * wakes. Control runs from Update through Refresh to BuildText and AppendDeviceLines, which append
 * to one shared buffer in the order the panel reads. Refresh has to pick the rate colours first,
 * as BuildText follows those pointers. Awake must get as far as creating the label: without it
 * Update returns before it counts anything. Taps reach ChangeAnchorPosition through the button,
 * and the DebugController does the placing.
 */
#include "game/debug/debug_fps.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/time/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace game {
namespace {

constexpr double kBytesPerMB = 1024.0 * 1024.0;
// No frame rate divides by zero: a frozen frame reads as 100 million milliseconds.
constexpr double kLeastRate = 0.00001;

// A 64-bit value needs at most 20 characters with its sign, so 24 hold it.
void AppendInteger(std::string& out, long long value) {
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  if (ec == std::errc()) out.append(digits, end);
}

template <class Number>
void AppendNumber(std::string& out, Number value) {
  char digits[32];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  if (ec == std::errc()) out.append(digits, end);
}

}  // namespace

// Halves round away from zero, so 29.5 prints 30, while 0.4 rounds to 0 and leaves no text.
// Infinities and NaN are turned away first, since llround has no usable result for them.
void DebugFPS::AppendWhole(std::string& out, double value) {
  if (!std::isfinite(value)) return;
  long long rounded = std::llround(value);
  if (rounded != 0) AppendInteger(out, rounded);
}

void DebugFPS::AppendTwoDecimals(std::string& out, double value) {
  if (!std::isfinite(value)) return;
  long long hundredths = std::llround(value * 100.0);
  if (hundredths == 0) return;
  if (hundredths < 0) out += '-';
  long long magnitude = std::llabs(hundredths);
  if (magnitude >= 100) AppendInteger(out, magnitude / 100);
  int fraction = static_cast<int>(magnitude % 100);
  if (fraction == 0) return;
  out += '.';
  // The tens digit is kept even when it is 0, so 5 hundredths print .05 and not .5; a closing 0 is
  // dropped, so 50 print .5.
  out += static_cast<char>('0' + fraction / 10);
  if (fraction % 10 != 0) out += static_cast<char>('0' + fraction % 10);
}

// The bounds belong to the better grade: 10 is a warning and 30 is good. The reference points into
// _def, so Refresh can keep its address for BuildText.
const std::string& DebugFPS::RateColor(double rate) const {
  if (rate < 10.0) return _def.errorColor;
  if (rate < 30.0) return _def.warningColor;
  return _def.goodColor;
}

// The bounds belong to the worse grade here: with the defaults 100 MB is already a warning and 200
// MB an error.
const std::string& DebugFPS::MemoryColor(double reservedMB) const {
  if (reservedMB < _def.memoryGoodMB) return _def.goodColor;
  if (reservedMB < _def.memoryWarningMB) return _def.warningColor;
  return _def.errorColor;
}

void DebugFPS::SetReadingsForTesting(const Readings& readings) {
  _testReadings = true;
  _testMemory = readings.memory;
  _system = readings.system;
}

void DebugFPS::Awake() {
  if (!Enabled()) return;
  DebugController* controller = DebugController::Instance();
  // A second overlay's copy is on its way out; it places nothing.
  if (!controller || controller->gameObject() != gameObject()) return;
  _debugController = controller;
  if (!_testReadings) _system = engine::GetSystemDetails();

  engine::GameObject* o = engine::CreateObject("Debug FPS", gameObject());
  auto* rect = o->AddComponent<engine::RectTransform>();
  auto* label = o->AddComponent<engine::Label>();
  label->SetWordWrap(false);
  label->SetVerticalOverflow(engine::Text::VerticalOverflow::Overflow);
  label->SetFontSize(_def.primaryFontSize);
  auto* button = o->AddComponent<engine::Button>();
  engine::Ref<DebugFPS> self(this);
  button->onClick.AddListener([self] {
    if (DebugFPS* fps = self.Get()) fps->ChangeAnchorPosition();
  });
  _uiRect = rect;
  _text = label;
  _button = button;
  _builder.reserve(512);
  _shown.reserve(512);

  controller->SetAnchorPosition(_anchor, rect, label);
  _previousAnchor = _anchor;
}

void DebugFPS::ChangeAnchorPosition() {
  if (!Enabled()) return;
  switch (_anchor) {
    case AnchorType::TopLeft:
      _anchor = AnchorType::TopRight;
      break;
    case AnchorType::TopRight:
      _anchor = AnchorType::TopLeft;
      break;
    case AnchorType::BottomLeft:
      _anchor = AnchorType::BottomRight;
      break;
    case AnchorType::BottomRight:
      _anchor = AnchorType::BottomLeft;
      break;
    default:
      break;
  }
  // A centre anchor passes through the switch unchanged, so it stops here without a new placement.
  if (_anchor == _previousAnchor) return;
  // The panel goes where the tap sent it, so the corner it covered is free again.
  if (DebugController* controller = _debugController.Get())
    controller->SetAnchorPosition(_anchor, _uiRect.Get(), _text.Get());
  _previousAnchor = _anchor;
}

void DebugFPS::Update() {
  engine::Label* label = _text.Get();
  if (!label) return;
  label->SetFontSize(_def.primaryFontSize);
  ++_frames;
  double now = engine::Time::RealtimeSinceStartup();
  // The strict comparison means that, with an interval of zero or more, Refresh divides by a time
  // above zero.
  if (!(now > _lastInterval + _def.updateInterval)) return;
  Refresh(now);
}

// For 30 frames in 1.02 s the rate is 29.41, printed as 29, and a frame takes 34 ms. If the
// average is also 29.41 it is cut to 29 first, so its time is 1000 / 29 = 34.48 ms. The average
// weighs its readings equally, however long their intervals were.
void DebugFPS::Refresh(double now) {
  double fps = _frames / (now - _lastInterval);
  double ms = 1000.0 / std::max(fps, kLeastRate);
  _framesAvg += fps;
  _framesAvgTick += 1.0;
  int avg = static_cast<int>(_framesAvg / _framesAvgTick);
  double avgMs = 1000.0 / std::max(static_cast<double>(avg), kLeastRate);
  _fpsColor = &RateColor(fps);
  _fpsAvgColor = &RateColor(avg);

  BuildText(fps, ms, avg, avgMs);
  if (engine::Label* label = _text.Get()) label->SetText(WithoutLastBreak(_builder, _shown));
  _frames = 0;
  _lastInterval = now;
}

void DebugFPS::BuildText(double fps, double ms, int avg, double avgMs) {
  std::string& out = _builder;
  out.clear();
  if (!_def.fontAsset) out += "<b>";
  if (_def.fpsData) {
    out += *_fpsColor;
    out += "FPS: ";
    AppendWhole(out, fps);
    out += " [";
    AppendTwoDecimals(out, ms);
    out += " MS]\n";
    out += *_fpsAvgColor;
    out += "AVG: ";
    AppendInteger(out, avg);
    out += " [";
    AppendTwoDecimals(out, avgMs);
    out += " MS]\n";
  }
  if (_def.memory) {
    engine::ProcessMemory memory = _testReadings ? _testMemory : engine::GetProcessMemory();
    double reserved = static_cast<double>(memory.reservedBytes) / kBytesPerMB;
    double allocated = static_cast<double>(memory.allocatedBytes) / kBytesPerMB;
    // Both memory lines take the grade of the reserved figure: 64487424 bytes are 61.5 MB, good by
    // default, whatever the allocated figure is.
    _memColor = &MemoryColor(reserved);
    out += *_memColor;
    out += "MEM TOTAL: ";
    AppendTwoDecimals(out, reserved);
    out += " MB\n";
    out += *_memColor;
    out += "MEM ALLOC: ";
    AppendTwoDecimals(out, allocated);
    out += " MB\n";
  }
  out += _def.deviceColor;
  out += "<size=";
  AppendNumber(out, _def.secondaryFontSize);
  out += ">";
  AppendDeviceLines();
  if (!_def.fontAsset) out += "</b>";
}

void DebugFPS::AppendDeviceLines() {
  std::string& out = _builder;
  if (_def.screenData && !_testReadings) {
    // Only the display changes while the game runs; the rest was read once.
    engine::SystemDetails now = engine::GetSystemDetails();
    _system.screenWidth = now.screenWidth;
    _system.screenHeight = now.screenHeight;
    _system.refreshRate = now.refreshRate;
    _system.dpi = now.dpi;
    _system.windowWidth = now.windowWidth;
    _system.windowHeight = now.windowHeight;
  }
  const engine::SystemDetails& s = _system;
  if (_def.platform) {
    out += "OS: ";
    out += s.operatingSystem;
    out += " [";
    out += s.platformName;
    out += "]\n";
  }
  if (_def.cpuModel) {
    out += "CPU: ";
    out += s.processorType;
    out += " [";
    AppendInteger(out, s.processorCount);
    out += " cores]\n";
  }
  if (_def.gpuModel) {
    out += "GPU: ";
    out += s.graphics.deviceName;
    out += "\n";
  }
  if (_def.gpuApi) {
    out += "GPU: ";
    out += s.graphics.apiVersion;
    out += " [";
    out += s.graphics.apiName;
    out += "]\n";
  }
  if (_def.gpuLevels) {
    out += "GPU: SM: ";
    int level = s.graphics.shaderLevel;
    // The level holds major and minor as two digits: 45 prints 4.5 and 50 prints 5.0. A value
    // outside 10 to 99 does not fit that form.
    if (level >= 10 && level <= 99) {
      out += static_cast<char>('0' + level / 10);
      out += '.';
      out += static_cast<char>('0' + level % 10);
    } else {
      out += "N/A";
    }
    out += ", VRAM: ";
    if (s.graphics.videoMemoryMB > 0) {
      AppendInteger(out, s.graphics.videoMemoryMB);
      out += " MB\n";
    } else {
      out += "N/A\n";
    }
  }
  // A RAM size of zero drops the whole line, unlike video memory, which keeps its line and prints
  // N/A.
  if (_def.ramSize && s.systemMemoryMB > 0) {
    out += "RAM: ";
    AppendInteger(out, s.systemMemoryMB);
    out += " MB\n";
  }
  if (_def.screenData) {
    out += "SCR: ";
    AppendInteger(out, s.screenWidth);
    out += "x";
    AppendInteger(out, s.screenHeight);
    out += "@";
    AppendInteger(out, s.refreshRate);
    out += "Hz [window size: ";
    AppendInteger(out, s.windowWidth);
    out += "x";
    AppendInteger(out, s.windowHeight);
    if (s.dpi > 0.f) {
      out += ", DPI: ";
      AppendNumber(out, s.dpi);
    }
    out += "]\n";
  }
  if (_def.deviceModel) {
    out += "Model: ";
    out += s.deviceModel;
    out += "\n";
  }
}

}  // namespace game
