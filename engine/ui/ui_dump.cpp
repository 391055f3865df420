/*
 * Teaches the scene-tree dump to write the UI components. RegisterUiTreeDump hands TreeDump one
 * function per component type under a fixed name; such a function gets a component by const
 * reference and puts its values into the JSON object passed along. Pair and Rgba turn vectors and
 * colours into arrays. Some keys are written only when they tell something, so a reader of the
 * dump has to take a missing key as the plain case.
 */
#include "engine/ui/ui_dump.h"

#include "engine/dump/tree_dump.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace engine {

namespace {
// The braces become the array [x, y]: nlohmann::json reads a brace list as an object only when its
// elements are all pairs that start with a string.
nlohmann::json Pair(Vec2 v) {
  return {v.x, v.y};
}
nlohmann::json Rgba(Color c) {
  return {c.r, c.g, c.b, c.a};
}
}  // namespace

void RegisterUiTreeDump() {
  // The flag lasts as long as the program, so a second UiSystem, whose constructor calls this too,
  // registers nothing twice.
  static bool done = false;
  if (done) return;
  done = true;
  TreeDump::RegisterFields<RectTransform>("engine.ui.RectTransform",
                                          [](const RectTransform& r, nlohmann::json& out) {
                                            out["anchoredPosition"] = Pair(r.AnchoredPosition());
                                            out["sizeDelta"] = Pair(r.SizeDelta());
                                            out["size"] = Pair(r.Size());
                                            out["anchorMin"] = Pair(r.AnchorMin());
                                            out["anchorMax"] = Pair(r.AnchorMax());
                                            out["pivot"] = Pair(r.Pivot());
                                            Rect w = r.WorldRect();
                                            // Four numbers, unlike the pairs above: the corner's x
                                            // and y, then width and height.
                                            out["worldRect"] = {w.x, w.y, w.width, w.height};
                                          });
  TreeDump::RegisterFields<Canvas>("engine.ui.Canvas", [](const Canvas& c, nlohmann::json& out) {
    // Whatever mode is not WorldSpace is written as overlay.
    out["renderMode"] = c.GetRenderMode() == Canvas::RenderMode::WorldSpace ? "world" : "overlay";
    out["scaleFactor"] = c.ScaleFactor();
    out["referenceResolution"] = Pair(c.ReferenceResolution());
    out["sortingOrder"] = c.SortingOrder();
  });
  TreeDump::RegisterFields<Graphic>("engine.ui.Graphic", [](const Graphic& g, nlohmann::json& out) {
    out["color"] = Rgba(g.GetColor());
    // Left out when true, so a graphic without this key does take raycasts.
    if (!g.RaycastTarget()) out["raycastTarget"] = false;
  });
  TreeDump::RegisterFields<Image>("engine.ui.Image", [](const Image& i, nlohmann::json& out) {
    out["sprite"] = i.SpriteName();
    // For the other image types the key is absent, which does not mean a fill of zero.
    if (i.GetType() == Image::Type::Filled) out["fillAmount"] = i.FillAmount();
  });
  TreeDump::RegisterFields<Text>("engine.ui.Text", [](const Text& t, nlohmann::json& out) {
    out["text"] = t.GetText();
    out["fontSize"] = t.FontSize();
  });
  TreeDump::RegisterFields<CanvasGroup>("engine.ui.CanvasGroup",
                                        [](const CanvasGroup& g, nlohmann::json& out) {
                                          out["alpha"] = g.Alpha();
                                          out["interactable"] = g.Interactable();
                                          out["blocksRaycasts"] = g.BlocksRaycasts();
                                        });
  TreeDump::RegisterFields<Selectable>("engine.ui.Selectable",
                                       [](const Selectable& s, nlohmann::json& out) {
                                         out["interactable"] = s.Interactable();
                                         // Interactable is the value written above; IsInteractable
                                         // may answer differently. The extra key appears just when
                                         // the two disagree, so the dump shows why a widget marked
                                         // interactable does not react.
                                         if (s.Interactable() != s.IsInteractable())
                                           out["blockedByGroup"] = true;
                                       });
  TreeDump::RegisterFields<Toggle>(
      "engine.ui.Toggle", [](const Toggle& t, nlohmann::json& out) { out["isOn"] = t.IsOn(); });
  TreeDump::RegisterFields<Slider>(
      "engine.ui.Slider", [](const Slider& s, nlohmann::json& out) { out["value"] = s.Value(); });
  TreeDump::RegisterFields<Dropdown>("engine.ui.Dropdown",
                                     [](const Dropdown& d, nlohmann::json& out) {
                                       out["value"] = d.Value();
                                       out["expanded"] = d.IsExpanded();
                                     });
  TreeDump::RegisterFields<InputField>("engine.ui.InputField",
                                       [](const InputField& f, nlohmann::json& out) {
                                         out["text"] = f.GetText();
                                         out["focused"] = f.IsFocused();
                                       });
  TreeDump::RegisterFields<ScrollRect>("engine.ui.ScrollRect",
                                       [](const ScrollRect& s, nlohmann::json& out) {
                                         out["velocity"] = Pair(s.Velocity());
                                         // Without a content rect there is no position to report,
                                         // and the key is left out.
                                         if (RectTransform* c = s.Content())
                                           out["contentPosition"] = Pair(c->AnchoredPosition());
                                       });
}

}  // namespace engine
