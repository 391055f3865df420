#pragma once
// Starts runs straight away and offers another at the end, for as long as the game has no
// menu and end screens of its own: a declined continue, then "press space or tap to ride
// again" over the world.
#include "engine/core/component.h"

namespace engine {
class Text;
}

namespace game {

class QuickStart : public engine::Component {
 public:
  engine::Text* _banner = nullptr;  // shown between runs

  void Update() override;

 private:
  void Begin();
  bool waiting_ = false;
};

}  // namespace game
