#pragma once
// The in-run screen: the UI canvas with the screen registry, the train's health bar, score
// and coin readouts, the joystick in the lower left and the swing button in the lower right.
namespace game {

class TrainController;
class JoystickController;

// Builds the canvas and the run's HUD, and wires the health bar into the train and the
// on-screen joystick into the joystick controller.
void BuildGameHud(TrainController* train, JoystickController* joysticks);

}  // namespace game
