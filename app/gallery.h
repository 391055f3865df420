#pragma once
// `stoker --gallery`: one screen showing every UI widget in its states — buttons (normal,
// pressed, disabled), a slider, toggles, dropdowns closed and open, input fields, a scroll
// view over a column of rows, images simple / sliced / filled (horizontal and radial), rich
// text and an alignment grid — on a 1280 x 720 reference canvas, for looking at and for
// screenshots.
#include "engine/core/runtime.h"

namespace app {

inline constexpr const char* kGallerySceneName = "Gallery";
void RegisterGalleryScene(engine::Runtime& runtime);

}  // namespace app
