#pragma once
// A web view as a component that covers a UI rect: each frame it moves the view onto the
// rect's place on the screen and lets the view poll its load and take taps. The component
// itself stays on, so a page loaded while the view is off is ready when it is switched on;
// switching the view off and on is View().SetEnabled(). Main thread only.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/net/web_view.h"

namespace engine {
class RectTransform;
}

namespace game {

class UIRectWebView : public engine::Component {
 public:
  UIRectWebView();
  ~UIRectWebView() override;

  // The rect the view covers; an overlay canvas's world space is screen pixels. Null: the
  // view keeps the place it has.
  void Bind(engine::RectTransform* rect);
  engine::RectTransform* BoundRect() const;

  engine::WebView& View() { return *view_; }
  const engine::WebView& View() const { return *view_; }

  void LateUpdate() override;

 private:
  void Follow();

  std::unique_ptr<engine::WebView> view_;
  engine::Ref<engine::RectTransform> rect_;
};

}  // namespace game
