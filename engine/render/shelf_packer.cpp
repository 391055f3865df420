/*
 * Puts each rectangle on the first shelf with room, else opens a shelf on the first open page with
 * enough height left, else on a new page.
 */
#include "engine/render/shelf_packer.h"

#include <algorithm>

namespace engine::atlas {

ShelfPlacement ShelfPacker::Place(int width, int height) {
  const int w = width + 2 * pad_, h = height + 2 * pad_;
  // With padding 1, a first 10x10 lands at (1, 1) and the next at (13, 1).
  for (Shelf& s : shelves_) {
    if (s.page >= firstOpen_ && h <= s.height && s.x + w <= size_) {
      ShelfPlacement at{s.page, s.x + pad_, s.y + pad_};
      s.x += w;
      return at;
    }
  }
  int page = -1;
  for (int p = firstOpen_; p < static_cast<int>(pageUsed_.size()); ++p)
    if (pageUsed_[p] + h <= size_) {
      page = p;
      break;
    }
  if (page < 0) {
    page = static_cast<int>(pageUsed_.size());
    pageUsed_.push_back(0);
  }
  // Stores the free y before the next line advances it.
  shelves_.push_back({page, pageUsed_[page], h, w});
  pageUsed_[page] += h;
  return {page, pad_, shelves_.back().y + pad_};
}

std::vector<int> ShelfPacker::PageWidths() const {
  std::vector<int> widths(pageUsed_.size(), 0);
  for (const Shelf& s : shelves_) widths[s.page] = std::max(widths[s.page], s.x);
  return widths;
}

}  // namespace engine::atlas
