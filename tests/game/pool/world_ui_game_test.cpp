// Floating world UI in the real game scene, with its shipped data and templates: the pools
// build from named templates, the director's container reaches the game services, and a
// delivery or a display shows a gain that goes back to its pool by itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/runtime.h"
#include "engine/physics/physics.h"
#include "engine/platform/files.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/frame/game_controller.h"
#include "game/pool/pool_controller.h"
#include "game/pool/world_ui_animators.h"
#include "game/pool/world_ui_templates.h"
#include "game/scenes/game_systems.h"
#include "game/scenes/game_world.h"
#include "game/scenes/scenes.h"
#include "game/world/coal.h"
#include "game/world/world_controller.h"
#include "tests/game/ui/widget_fixture.h"

namespace game {
namespace {

using engine::GameObject;

// Starts the game with its data folder in a fresh temporary directory, so saves made by one test
// cannot reach another or the user's own files.
class WorldUIInTheGame : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SetLogEchoLevel(engine::LogLevel::Error);
    std::string pattern = (std::filesystem::temp_directory_path() / "stoker-wui-XXXXXX").string();
    // mkdtemp replaces the X characters in place, which is why it gets the string's own writable
    // buffer.
    folder_ = ::mkdtemp(pattern.data());
    // The folder is set before the systems are installed and the scenes registered, so whatever
    // they load or save already uses it.
    ASSERT_TRUE(engine::SetDataFolder(folder_));
    InstallGameSystems(rt, {});
    SceneOptions options;
    options.Templates = WorldTemplates();
    options.ContentStages.push_back([](engine::Scene& s) { BuildGameWorld(s); });
    RegisterScenes(rt, options);
    // The world appears some frames after registration. The loop stops as soon as its controller
    // exists and gives up after 1200 frames, so a failed load ends in the assertion instead of
    // hanging.
    for (int i = 0; i < 1200 && !WorldController::Instance(); ++i) rt.Frame();
    ASSERT_NE(WorldController::Instance(), nullptr);
    rt.Frame();
  }
  void TearDown() override {
    runtime_.reset();  // its last save lands before the folder goes
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  // The result is dereferenced without a check, so the type must have a table in the shipped
  // pools.
  const PoolData& Pool(PoolType type) const { return *PoolController::Instance()->Pool(type); }
  // The first element of that pool that is out, or null.
  GameObject* Shown(PoolType type) const {
    for (GameObject* o : Pool(type).PooledObjectList)
      if (o->Parent() != Pool(type).Container) return o;
    return nullptr;
  }

  test::LogLines log;  // from before the scenes build
  std::unique_ptr<engine::Runtime> runtime_ =
      std::make_unique<engine::Runtime>(engine::RuntimeOptions{.headless = true});
  // This refers to the object runtime_ owns and dangles once TearDown has reset it, so nothing may
  // use rt after that. It must also stay declared below runtime_, as members are initialised in
  // order.
  engine::Runtime& rt = *runtime_;
  std::filesystem::path folder_;
};

TEST_F(WorldUIInTheGame, EveryWorldUIPoolHasItsTemplate) {
  // The pools are already built at this point, so a template name that could not be found would
  // have left its message in the captured log.
  for (const std::string& line : log.lines)
    EXPECT_EQ(line.find("no template named \"WorldUI"), std::string::npos) << line;
  EXPECT_NE(Pool(PoolType::WorldUIImageAndText)
                .PooledObjectList[0]
                ->GetComponent<PooledImageAndTextAnimator>(),
            nullptr);
  EXPECT_NE(Pool(PoolType::WorldUIObject).PooledObjectList[0]->GetComponent<PooledObjectAnimator>(),
            nullptr);
  // The label the text goes into is the gold one, not its shadow.
  engine::Text* label = WorldUILabel(Pool(PoolType::WorldUIObject).PooledObjectList[0]);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->gameObject()->Name(), "Text");
}

TEST_F(WorldUIInTheGame, ADisplayShowsInTheDirectorsContainerAndComesBackTheSameEveryTime) {
  GameController* services = GameController::Instance();
  engine::RectTransform* container = WorldController::Instance()->PoolWorldUIContainerRect();
  ASSERT_NE(container, nullptr);
  GameObject* bucket = rt.FindObject("Train/Bucket");
  ASSERT_NE(bucket, nullptr);
  // Read before anything is shown, as the value that both the displayed and the returned label
  // must match.
  const engine::Vec3 templateScale =
      Pool(PoolType::WorldUIImageAndText).PooledObjectList[0]->transform().LocalScale();

  // The second pass shows a label after one has already been animated and returned, so any scale
  // or position left over from the first would fail here.
  for (int time = 0; time < 2; ++time) {
    SCOPED_TRACE(time);
    services->DisplayWorldUIImageAndTextAndPool(&bucket->transform(), {0.f, 0.5f, 0.f}, "+7");
    GameObject* shown = Shown(PoolType::WorldUIImageAndText);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Parent(), container->gameObject());
    EXPECT_TRUE(shown->ActiveInHierarchy());
    EXPECT_EQ(WorldUILabel(shown)->GetText(), "+7");
    EXPECT_EQ(shown->transform().LocalScale(), templateScale) << "not the world canvas's";
    const float y = shown->transform().Position().y;
    EXPECT_NEAR(y, bucket->transform().Position().y + 0.5f, 1e-3f);
    rt.RunSeconds(0.5);
    EXPECT_GT(shown->transform().Position().y, y + 0.5f) << "rising";
    // Together with the half second above this makes 1.1 s, by which time the label must have gone
    // back by itself.
    rt.RunSeconds(0.6);
    EXPECT_EQ(Shown(PoolType::WorldUIImageAndText), nullptr) << "back in its pool";
    EXPECT_FALSE(shown->ActiveSelf());
    EXPECT_EQ(shown->transform().LocalScale(), templateScale);
  }
}

TEST_F(WorldUIInTheGame, CoalInTheBucketShowsTheFuelItGives) {
  GameObject* coal = PoolController::Take(PoolType::Coal);
  ASSERT_NE(coal, nullptr);
  // The coal has to leave its container to count as taken, as Take only finds a free one.
  coal->SetParent(nullptr, true);
  coal->SetActive(true);
  // The trigger is called directly with the coal's collider, so the result does not depend on
  // physics bringing the two together.
  rt.FindObject("Train/Bucket")
      ->GetComponent<Bucket>()
      ->OnTriggerEnter2D(*coal->GetComponent<engine::Collider2D>());
  GameObject* shown = Shown(PoolType::WorldUIObject);
  ASSERT_NE(shown, nullptr);
  std::array<char, 16> buffer;
  // The expected text is built from this coal's own value, so a change to the shipped number does
  // not break the check.
  EXPECT_EQ(WorldUILabel(shown)->GetText(),
            FormatGain(coal->GetComponent<Coal>()->Value(), buffer));
  rt.RunSeconds(1.1);
  EXPECT_EQ(Shown(PoolType::WorldUIObject), nullptr);
}

TEST(WorldUIGain, FormatsASignedAmount) {
  std::array<char, 16> buffer;
  EXPECT_EQ(FormatGain(11, buffer), "+11");
  EXPECT_EQ(FormatGain(0, buffer), "+0");
  EXPECT_EQ(FormatGain(-3, buffer), "-3");
  // Written as a subtraction because 2147483648 does not fit an int. The result has 11 characters,
  // the longest an int can give, and fits the buffer of 16.
  EXPECT_EQ(FormatGain(-2147483647 - 1, buffer), "-2147483648");
}

}  // namespace
}  // namespace game
