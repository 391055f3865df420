#pragma once
// Shelf packing for atlas pages: rectangles go left to right on shelves, a new shelf opens
// below the last one (on the first page with room for it) when none fits. Feed the tallest
// first to keep shelves full. Every rectangle gets `padding` pixels on each side.
#include <vector>

namespace engine::atlas {

struct ShelfPlacement {
  int page = 0;
  int x = 0, y = 0;  // of the rectangle itself, inside its padding
};

class ShelfPacker {
 public:
  ShelfPacker(int pageSize, int padding) : size_(pageSize), pad_(padding) {}

  ShelfPlacement Place(int width, int height);
  // What is placed from now on goes on pages after every page opened so far.
  void StartNewPage() { firstOpen_ = static_cast<int>(pageUsed_.size()); }
  // The height used on each page so far; one entry per page opened.
  const std::vector<int>& PageHeights() const { return pageUsed_; }
  // The width used on each page so far (its widest shelf).
  std::vector<int> PageWidths() const;

 private:
  struct Shelf {
    int page, y, height, x;
  };
  int size_;
  int pad_;
  std::vector<Shelf> shelves_;
  std::vector<int> pageUsed_;  // the next free y of each page
  int firstOpen_ = 0;          // pages before it take nothing more
};

}  // namespace engine::atlas
