#pragma once
// The UI canvas of the game scene: the screen registry, its shared dimming background and
// every screen, built in the order the screens' builders expect.
#include "engine/core/component.h"

namespace game {

class JoystickController;
class TrainController;

// Makes the canvas (landscape, reference 1280 x 720), the registry, the shared background and
// every screen; wires the HUD's health bar into the train and its joystick into the joystick
// controller.
void BuildUICanvas(TrainController* train, JoystickController* joysticks);

}  // namespace game
