#pragma once
// Whether a window could be opened here, without opening one: SDL's video subsystem is
// started and stopped again. A DISPLAY naming no reachable server answers false, as does a
// machine with no display at all. Main thread, before any backend exists.
#include <string>

namespace engine {

// False with the reason in `why` when only SDL's draw-nowhere drivers would start.
bool DisplayAvailable(std::string* why = nullptr);

}  // namespace engine
