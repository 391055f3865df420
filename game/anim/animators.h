#pragma once
// The whole animator family in one include, for screen builders.
#include "game/anim/button_press_animation.h"
#include "game/anim/color_animators.h"
#include "game/anim/looping_animator.h"
#include "game/anim/rect_animators.h"
#include "game/anim/scale_animators.h"
#include "game/anim/waypoint_animators.h"
