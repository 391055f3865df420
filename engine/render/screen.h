#pragma once
// The size of the render output in pixels, from the current runtime's render system
// (1280 x 720 when there is none, as in logic-only tests).
namespace engine {

struct Screen {
  static int Width();
  static int Height();
  // Dots per inch of the display the window is on; 0 when unknown (headless).
  static float Dpi();
  static void SetDpi(float dpi);  // the backend reports it
};

}  // namespace engine
