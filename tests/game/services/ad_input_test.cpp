// Touches, clicks and keys made on a full-screen test ad never reach the game below: not a
// button of the screens (the UI reads the real input path here), not the joystick's and the
// swing's readers of the input facade. Whatever the player does on the ad, the game counts
// nothing; the same tap without the ad is a click.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/ads/test_ad_network.h"
#include "engine/input/input.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "tests/engine/ui/ui_test_util.h"

namespace engine {
namespace {

using P = TouchPhase;

// What the joystick and the swing read, frame by frame.
class GameReader : public Component {
 public:
  void Update() override {
    touched += Input::TouchCount() > 0 ? 1 : 0;
    mouse += Input::GetMouseButton(0) || Input::GetMouseButtonDown(0) ? 1 : 0;
    swings += Input::GetKeyDown(KeyCode::Space) ? 1 : 0;
    backs += Input::GetKeyDown(kBackKey) ? 1 : 0;
  }
  void Reset() { touched = mouse = swings = backs = 0; }
  int touched = 0, mouse = 0, swings = 0, backs = 0;
};

class AdInputTest : public ::testing::Test {
 public:
  void SetUp() override {
    input = f.runtime.AddSystem(std::make_unique<InputSystem>());
    TestAdNetworkSettings s;
    s.interstitial.latencySeconds = 0;
    s.scale = 1.f;
    net = TestAdNetwork::Install(f.runtime, s);
    // A button over the whole screen: any tap that gets through lands on it.
    auto* rt = f.Rect("Under The Ad", nullptr, {0, 0}, {1280, 720});
    rt->gameObject()->AddComponent<Image>();
    rt->gameObject()->AddComponent<Button>()->onClick.AddListener([this] { ++clicks; });
    reader = f.runtime.CreateObject("Reader")->AddComponent<GameReader>();
    ad = net->CreateInterstitial("unit");
  }
  void ShowAd() {
    ad->LoadAd({});
    f.runtime.Frame();
    ad->Show();
    ASSERT_TRUE(net->IsShowingFullScreenAd());
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) f.runtime.Frame();
  }
  Vec2 Close() const { return net->CloseButtonRect().value().Center(); }
  Vec2 Card() const { return net->CardRect().value().Center(); }

  test::UiFixture f{/*readInput=*/true};
  InputSystem* input = nullptr;
  TestAdNetwork* net = nullptr;
  GameReader* reader = nullptr;
  std::shared_ptr<InterstitialAd> ad;
  int clicks = 0;
};

TEST_F(AdInputTest, NothingThePlayerDoesOnAFullScreenAdReachesTheGame) {
  struct Case {
    const char* name;
    std::function<void(AdInputTest&)> act;
    bool closes;
    bool thumbOnTheGame = false;  // a finger already down on the game when the ad opens
  };
  const Case cases[] = {
      {"a tap on the card",
       [](AdInputTest& t) {
         t.input->InjectTouch(1, P::Began, t.Card());
         t.Frames(1);
         t.input->InjectTouch(1, P::Ended, t.Card());
       },
       false},
      {"a click on the dim beside the card",
       [](AdInputTest& t) {
         t.input->InjectMouse({20, 20}, true);
         t.Frames(1);
         t.input->InjectMouse({20, 20}, false);
       },
       false},
      {"a tap on the close button",
       [](AdInputTest& t) {
         t.input->InjectTouch(1, P::Began, t.Close());
         t.Frames(1);
         t.input->InjectTouch(1, P::Ended, t.Close());
       },
       true},
      {"a click on the close button within one frame",
       [](AdInputTest& t) {
         t.input->InjectMouse(t.Close(), true);
         t.input->InjectMouse(t.Close(), false);
       },
       true},
      {"a thumb on the game when the ad opens, lifted after it closed",
       [](AdInputTest& t) {
         t.input->InjectTouch(1, P::Began, t.Close());
         t.Frames(1);
         t.input->InjectTouch(1, P::Ended, t.Close());
         t.Frames(3);
         t.input->InjectTouch(2, P::Ended, {640, 100});
       },
       true, true},
      {"the swing and back keys",
       [](AdInputTest& t) {
         t.input->InjectKey(KeyCode::Space, true);
         t.Frames(1);
         t.input->InjectKey(KeyCode::Space, false);
         t.input->InjectKey(kBackKey, true);
         t.Frames(1);
         t.input->InjectKey(kBackKey, false);
       },
       true},  // the back key closes the ad, as on a phone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.thumbOnTheGame) {
      input->InjectTouch(2, P::Began, {640, 100});
      Frames(1);
    }
    ShowAd();
    reader->Reset();
    clicks = 0;
    c.act(*this);
    Frames(3);
    EXPECT_EQ(net->IsShowingFullScreenAd(), !c.closes);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(reader->touched, 0);
    EXPECT_EQ(reader->mouse, 0);
    EXPECT_EQ(reader->swings, 0);
    EXPECT_EQ(reader->backs, 0);
    if (net->IsShowingFullScreenAd()) {
      input->InjectKey(kBackKey, true);
      Frames(1);
      input->InjectKey(kBackKey, false);
      Frames(2);
    }
    ASSERT_FALSE(net->IsShowingFullScreenAd());
  }

  // Without the ad the same tap is the game's.
  input->InjectTouch(1, P::Began, {640, 360});
  Frames(1);
  input->InjectTouch(1, P::Ended, {640, 360});
  Frames(2);
  EXPECT_EQ(clicks, 1);
  EXPECT_GT(reader->touched, 0);
}

}  // namespace
}  // namespace engine
