/*
 * Gives a vector the requested number of zero bytes, asking Linux for huge pages before the first
 * touch.
 */
#include "engine/render/pixel_buffer.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace engine::atlas {

void SizePixelBuffer(std::vector<std::uint8_t>& buffer, std::size_t bytes) {
  buffer.clear();
#if defined(__linux__)
  constexpr std::uintptr_t kHuge = 2u << 20;
  if (bytes >= 2 * kHuge && buffer.capacity() < bytes) {
    // Frees the old block first, so both never coexist.
    std::vector<std::uint8_t>().swap(buffer);
    buffer.reserve(bytes);  // allocated, not touched yet
    // Rounded inwards, so the advice covers whole 2 MiB pages inside the buffer.
    auto begin = (reinterpret_cast<std::uintptr_t>(buffer.data()) + kHuge - 1) & ~(kHuge - 1);
    auto end = (reinterpret_cast<std::uintptr_t>(buffer.data()) + bytes) & ~(kHuge - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
  }
#endif
  buffer.resize(bytes, 0);
}

}  // namespace engine::atlas
