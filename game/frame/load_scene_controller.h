#pragma once
// LoadSceneController runs the boot scene: the studio logo fades in while the main scene loads
// in the background, and the switch to it comes no earlier than 4.1 seconds after the boot
// began (later if loading takes longer), exactly once. Once the main scene is in, the
// controller removes its own object.
//   - It registers as the instance on creation (a second copy destroys its own object) and
//     survives the scene load it starts.
//   - A loading stage that fails (a data-asset error) marks the shared StartupStatus; the
//     controller then never switches and asks the runtime to quit, and the app exits with
//     an error. The stage has logged its message already.
// Main thread only.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "game/frame/singleton_component.h"

namespace engine {
class Graphic;
}

namespace game {

// How start-up went; the app reads it when the frame loop ends.
struct StartupStatus {
  bool Failed = false;
  std::string Message;  // the one line that says what stopped start-up

  // The first failure is the one reported.
  void Fail(std::string message) {
    if (Failed) return;
    Failed = true;
    Message = std::move(message);
  }
};

class LoadSceneController : public SingletonComponent<LoadSceneController> {
 public:
  static constexpr float kMinimumBootSeconds = 4.1f;
  static constexpr float kLogoFadeSeconds = 1.1f;

  // `logo` fades in (null: nothing to fade); `status` is shared with the loading stages.
  explicit LoadSceneController(engine::Graphic* logo, std::string sceneName = "Game",
                               std::shared_ptr<StartupStatus> status = nullptr);

  void Awake() override;
  void Start() override;

 private:
  engine::Routine BootTimer();
  engine::Routine SceneSetup();
  void FadeLogoIn();
  void StopStartUp();

  engine::Ref<engine::Graphic> _vantrelLogoImage;
  std::string _sceneName;
  std::shared_ptr<StartupStatus> _status;
  std::shared_ptr<engine::AsyncOperation> _async;
  bool _timerDone = false;
};

}  // namespace game
