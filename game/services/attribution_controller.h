#pragma once
// The install-attribution service's settings, held for the game: whether attribution is
// wanted and the app's GUID there (both deployment settings). The age gate calls Setup() once
// it has stored an age range of thirteen or older; nothing is sent anywhere, so Setup() only
// records that it was asked, and refuses for younger players or an unknown age.
//   - App-wide: the first copy is the instance and survives scene loads.
// Main thread only.
#include <string>

#include "engine/core/component.h"
#include "game/frame/singleton_component.h"

namespace game {

struct AttributionControllerDef {
  bool attributionEnabled = true;
  std::string appGUID;  // white space and control characters are removed
};

class AttributionController : public SingletonComponent<AttributionController> {
 public:
  // Without a definition the settings come from the game services' deployment settings.
  AttributionController() = default;
  explicit AttributionController(AttributionControllerDef def);

  void Awake() override;

  void Setup();
  // Null-safe: the age gate need not check for an instance.
  static void SetupInstance() {
    if (AttributionController* a = Instance()) a->Setup();
  }

  bool AttributionEnabled() const { return _attributionEnabled; }
  const std::string& AppGUID() const { return _appGUID; }
  bool SetUp() const { return _setUp; }

 private:
  bool _hasDef = false;
  bool _attributionEnabled = true;
  std::string _appGUID;
  bool _setUp = false;
};

}  // namespace game
