#pragma once
// The bot's memory of where things are: an object found by its name under a screen is kept, so
// that asking again costs a few checks rather than a walk of the screen (the mission list and
// the shop hold over a thousand objects). What is kept is used only while it still answers
// the question: the object lives, keeps its name, is active and still lies under that screen,
// and has a button when one was asked for. Otherwise, or when nothing
// is kept, the screen is searched again (depth first, active objects only).
#include <array>
#include <cstddef>
#include <string_view>

#include "engine/core/object.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace game {

class AutoplayLookup {
 public:
  // The first active object of that name under `root` (itself included), or null.
  engine::GameObject* Find(engine::GameObject* root, std::string_view name);
  // Likewise, the first such object that carries a button, and that button.
  engine::Button* FindButton(engine::GameObject* root, std::string_view name);

  // Searches of a screen so far (asking again while what was kept still holds is no search).
  int Searches() const { return searches_; }

 private:
  struct Entry {
    engine::ObjectId root;
    std::size_t hash = 0;
    bool button = false;
    engine::Ref<engine::GameObject> found;
  };
  engine::GameObject* Lookup(engine::GameObject* root, std::string_view name, bool button);

  // Fixed room, so that looking up never allocates; two questions that share a place take
  // turns with it.
  static constexpr std::size_t kRoom = 128;
  std::array<Entry, kRoom> entries_{};
  int searches_ = 0;
};

}  // namespace game
