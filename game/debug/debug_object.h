#pragma once
// The app-wide debug object: the rolling log file (DebugFile), the exception listener
// (DebugException) and the developer overlay (DebugController with its frame-rate panel and
// on-screen log) on one root object that outlives scene loads, over a canvas of its own that
// draws above every other one. Build it before the services wake, so that their first log
// lines reach Debug.dat. A second one destroys itself. Main thread only.
#include "engine/core/game_object.h"
#include "game/debug/debug_controller.h"
#include "game/debug/debug_fps.h"
#include "game/debug/debug_screen.h"

namespace game {

struct DebugObjectDef {
  DebugController::Def controller;
  DebugFPS::Def fps;
  DebugScreen::Def screen;
  int maxFileMessages = 15;
  // Above the game's canvas and its dialogs.
  int sortingOrder = 1000;
};

inline constexpr const char* kDebugObjectName = "Debug";

engine::GameObject* BuildDebugObject(const DebugObjectDef& def = {});

}  // namespace game
