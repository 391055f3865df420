/*
 * Answers a question by name from a fixed table of earlier finds and walks the tree when the kept
 * object no longer fits. Find and FindButton both go through Lookup, which has Answers test the
 * kept object and leaves the walk to Search.
 */
#include "game/debug/autoplay_bot_lookup.h"

#include <functional>

#include "engine/core/game_object.h"
#include "engine/ui/selectable.h"

namespace game {

namespace {

bool Answers(const engine::GameObject* o, const engine::GameObject* root, std::string_view name,
             bool button) {
  return o && o->ActiveInHierarchy() && o->Name() == name && o->IsChildOf(root) &&
         (!button || o->GetComponent<engine::Button>());
}

engine::GameObject* Search(engine::GameObject* o, std::string_view name, bool button) {
  if (!o->ActiveInHierarchy()) return nullptr;
  // An object with the right name but no button does not end a button search; its children are
  // still tried.
  if (o->Name() == name && (!button || o->GetComponent<engine::Button>())) return o;
  for (engine::GameObject* c : o->Children())
    if (engine::GameObject* found = Search(c, name, button)) return found;
  return nullptr;
}

}  // namespace

engine::GameObject* AutoplayLookup::Lookup(engine::GameObject* root, std::string_view name,
                                           bool button) {
  if (!root) return nullptr;
  const std::size_t hash = std::hash<std::string_view>{}(name);
  Entry& e = entries_[(hash ^ (root->Id().index * 0x9E3779B1u) ^ (button ? 1u : 0u)) % kRoom];
  // Equal hashes do not prove equal names, so Answers compares the name itself.
  if (e.root == root->Id() && e.hash == hash && e.button == button)
    if (engine::GameObject* kept = e.found.Get(); Answers(kept, root, name, button)) return kept;
  ++searches_;
  engine::GameObject* found = Search(root, name, button);
  // A miss is not kept, so asking for an absent name walks the tree each time.
  if (found) e = {root->Id(), hash, button, found};
  return found;
}

engine::GameObject* AutoplayLookup::Find(engine::GameObject* root, std::string_view name) {
  return Lookup(root, name, false);
}

engine::Button* AutoplayLookup::FindButton(engine::GameObject* root, std::string_view name) {
  engine::GameObject* o = Lookup(root, name, true);
  return o ? o->GetComponent<engine::Button>() : nullptr;
}

}  // namespace game
