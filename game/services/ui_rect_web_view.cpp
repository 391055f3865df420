#include "game/services/ui_rect_web_view.h"

#include "engine/ui/rect_transform.h"

namespace game {

UIRectWebView::UIRectWebView() : view_(std::make_unique<engine::WebView>()) {}

UIRectWebView::~UIRectWebView() = default;

void UIRectWebView::Bind(engine::RectTransform* rect) {
  rect_ = rect;
  Follow();
}

engine::RectTransform* UIRectWebView::BoundRect() const {
  return rect_.Get();
}

void UIRectWebView::Follow() {
  engine::RectTransform* rect = rect_.Get();
  if (!rect) return;
  rect->Sync();
  view_->SetScreenRect(rect->WorldRect());
}

// After Update, so a rect moved this frame is where the view draws.
void UIRectWebView::LateUpdate() {
  Follow();
  view_->Update();
}

}  // namespace game
