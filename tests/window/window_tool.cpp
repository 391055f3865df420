// Helpers for the window test, so that it needs no scripting language:
//   window_tool center TREE.json "Canvas/UI Main Menu/Content/Play Button"
//     prints the object's centre in window pixels (origin top left) for a 1280×720 window,
//     read from a --dump-tree file;
//   window_tool compare A.png B.png MAX_PERCENT
//     prints how far two screenshots of the same size differ and exits 1 when more than
//     MAX_PERCENT of their pixels differ clearly (any channel by more than 48 of 255);
//   window_tool ui STATE.json
//     prints the screen on top and the full-screen ad ("none" when there is none) from a
//     --dump-state file; exits 1 while the file is missing or half written;
//   xwd -root | window_tool xwd OUT.png
//     turns an X window dump of a 24- or 32-bit true-colour screen into a PNG.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/png_codec.h"

namespace {

// The one window size the tool works with: Center flips y with the height, Compare passes both to
// the decoder, and Xwd turns down any other size.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Binary mode keeps PNG bytes unchanged. An empty file still counts as read, and it is left to the
// parser or decoder to reject it.
bool ReadFile(const char* path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Walks depth first, matching one path part per level. If a node fits but its subtree lacks the
// rest, the search goes on with its siblings, so with two nodes called Canvas the one that really
// holds the button is found. names must not be empty, and the result is valid only as long as the
// tree.
const nlohmann::json* Find(const nlohmann::json& nodes, const std::vector<std::string>& names,
                           std::size_t depth) {
  if (!nodes.is_array()) return nullptr;
  for (const auto& node : nodes) {
    if (node.value("name", "") != names[depth]) continue;
    if (depth + 1 == names.size()) return &node;
    // By reference: the match is returned as a pointer into the tree.
    if (!node.contains("children")) continue;
    if (const auto* found = Find(node["children"], names, depth + 1)) return found;
  }
  return nullptr;
}

int Center(const char* treePath, const std::string& objectPath) {
  std::string text;
  if (!ReadFile(treePath, text)) return std::fprintf(stderr, "cannot read %s\n", treePath), 2;
  // With exceptions off, malformed text gives a discarded value that is no object, so it ends in
  // the "no object" message and exit code 1, while an unreadable file gives 2.
  nlohmann::json tree = nlohmann::json::parse(text, nullptr, false);
  std::vector<std::string> names;
  std::stringstream parts(objectPath);
  for (std::string part; std::getline(parts, part, '/');) names.push_back(part);
  const nlohmann::json* node = nullptr;
  // The tree may sit under any of these keys; they are tried in this order and the first match
  // wins. The check for names protects Find, which reads the first one straight away.
  for (const char* root : {"roots", "scene", "persistent"}) {
    if (tree.is_object() && tree.contains(root) && !names.empty())
      node = Find(tree[root], names, 0);
    if (node) break;
  }
  if (!node) return std::fprintf(stderr, "no object %s in %s\n", objectPath.c_str(), treePath), 1;
  for (const auto& c : node->value("components", nlohmann::json::array())) {
    if (c.value("type", "") != "RectTransform" || !c.contains("worldRect")) continue;
    const auto& r = c["worldRect"];
    // The rectangle is x, y, width and height with y growing upwards. For 600, 100, 80, 40 the
    // centre is (640, 120), printed as 640 600 once y is flipped for the window.
    const double x = r[0].get<double>() + r[2].get<double>() / 2;
    const double y = r[1].get<double>() + r[3].get<double>() / 2;
    std::printf("%d %d\n", static_cast<int>(std::lround(x)),
                static_cast<int>(std::lround(kHeight - y)));
    return 0;
  }
  return std::fprintf(stderr, "%s has no rect\n", objectPath.c_str()), 1;
}

// Exit codes keep the outcomes apart: 0 for close enough, 1 for too different, 2 when an image
// could not be read or decoded.
int Compare(const char* a, const char* b, double maxPercent) {
  std::string fa, fb;
  std::vector<std::uint8_t> pa, pb;
  std::string error;
  // The decoder fills in the message, so an empty one means that the file itself could not be
  // read.
  if (!ReadFile(a, fa) || !engine::atlas::DecodePng(fa, kWidth, kHeight, pa, &error))
    return std::fprintf(stderr, "%s: %s\n", a, error.empty() ? "cannot read" : error.c_str()), 2;
  if (!ReadFile(b, fb) || !engine::atlas::DecodePng(fb, kWidth, kHeight, pb, &error))
    return std::fprintf(stderr, "%s: %s\n", b, error.empty() ? "cannot read" : error.c_str()), 2;
  long differing = 0;
  double total = 0;
  for (std::size_t i = 0; i < pa.size(); i += 4) {
    int worst = 0;
    // Alpha is left out, and a pixel is judged by its worst channel: a green value of 60 against
    // 10 counts even when red and blue agree, while a difference of exactly 48 does not.
    for (int c = 0; c < 3; ++c) {
      const int d = std::abs(pa[i + c] - pb[i + c]);
      total += d;
      if (d > worst) worst = d;
    }
    if (worst > 48) ++differing;
  }
  // One percent is 9216 of the 921600 pixels. A result equal to the limit still passes.
  const double percent = 100.0 * static_cast<double>(differing) / (kWidth * kHeight);
  std::printf("%.2f%% of pixels differ clearly, mean difference %.2f of 255\n", percent,
              total / (3.0 * kWidth * kHeight));
  return percent > maxPercent ? 1 : 0;
}

int Ui(const char* statePath) {
  std::string text;
  if (!ReadFile(statePath, text)) return 1;
  // A half-written file parses to a discarded value instead of throwing, so a script can simply
  // call again until the code is 0.
  const nlohmann::json state = nlohmann::json::parse(text, nullptr, false);
  if (!state.is_object() || !state.contains("activeUI") || !state["activeUI"].is_string()) return 1;
  // A missing ad entry is a normal state, not an error, unlike a missing screen name.
  std::string fullScreen = "none";
  if (state.contains("ads") && state["ads"].is_object() && state["ads"].contains("fullScreen") &&
      state["ads"]["fullScreen"].is_string())
    fullScreen = state["ads"]["fullScreen"].get<std::string>();
  std::printf("%s %s\n", state["activeUI"].get<std::string>().c_str(), fullScreen.c_str());
  return 0;
}

// Reads four bytes, highest first: 0, 0, 5, 0 gives 1280.
std::uint32_t Card32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}

// Counts the zero bits below a colour mask, so 0x00FF0000 gives 16. The test for zero lets an
// empty mask return 0 instead of looping for ever.
int Shift(std::uint32_t mask) {
  int shift = 0;
  while (mask && !(mask & 1u)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

int Xwd(const char* outPath) {
  std::string in((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  const auto* d = reinterpret_cast<const unsigned char*>(in.data());
  // Makes sure that the header fields read below, the last of which ends at byte 80, lie inside
  // the input.
  if (in.size() < 100) return std::fprintf(stderr, "xwd: too short\n"), 2;
  // Header words are read highest byte first whatever byte order the pixels use; that order is
  // itself a header field.
  auto field = [d](int i) { return Card32(d + 4 * i); };
  const std::uint32_t headerSize = field(0), format = field(2), width = field(4), height = field(5),
                      byteOrder = field(7), bitsPerPixel = field(11), bytesPerLine = field(12),
                      redMask = field(14), greenMask = field(15), blueMask = field(16),
                      colours = field(19);
  // This is the storage size of a pixel, so a screen of 24-bit depth passes as long as each pixel
  // takes 32 bits.
  if (format != 2 || bitsPerPixel != 32 || width != kWidth || height != kHeight)
    return std::fprintf(stderr, "xwd: want a %dx%d 32-bit ZPixmap\n", kWidth, kHeight), 2;
  // Pixels follow the header and a colour table of 12 bytes per entry; with a 107-byte header and
  // 256 colours they start at byte 3179.
  const std::size_t start = headerSize + std::size_t{colours} * 12;
  if (in.size() < start + std::size_t{bytesPerLine} * height)
    return std::fprintf(stderr, "xwd: truncated\n"), 2;
  std::vector<std::uint8_t> rgba(std::size_t{width} * height * 4);
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) {
      // Rows are stepped by the dump's own line length, which may include padding after the last
      // pixel.
      const unsigned char* p = d + start + std::size_t{y} * bytesPerLine + x * 4;
      // Order 0 means lowest byte first: 3D A2 D9 00 becomes 0x00D9A23D, and a red mask of
      // 0x00FF0000 then picks out D9.
      const std::uint32_t v = byteOrder == 0
                                  ? (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) |
                                        (std::uint32_t{p[1]} << 8) | p[0]
                                  : Card32(p);
      std::uint8_t* o = &rgba[(std::size_t{y} * width + x) * 4];
      o[0] = static_cast<std::uint8_t>((v & redMask) >> Shift(redMask));
      o[1] = static_cast<std::uint8_t>((v & greenMask) >> Shift(greenMask));
      o[2] = static_cast<std::uint8_t>((v & blueMask) >> Shift(blueMask));
      // The dump's spare byte is not taken as alpha, so each pixel is written fully opaque.
      o[3] = 255;
    }
  std::ofstream out(outPath, std::ios::binary);
  out << engine::atlas::EncodePng(kWidth, kHeight, rgba.data());
  return out ? 0 : 2;
}

}  // namespace

// Passes on the exit code of the chosen command. An unknown command or a wrong number of arguments
// falls through to the usage text and 2. atof gives 0 for text that is no number, so a single
// clearly different pixel then fails the comparison.
int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "center" && argc == 4) return Center(argv[2], argv[3]);
  if (command == "compare" && argc == 5) return Compare(argv[2], argv[3], std::atof(argv[4]));
  if (command == "ui" && argc == 3) return Ui(argv[2]);
  if (command == "xwd" && argc == 3) return Xwd(argv[2]);
  std::fprintf(stderr,
               "usage: window_tool center TREE.json OBJECT/PATH | compare A.png B.png MAX%% | "
               "ui STATE.json | xwd OUT.png\n");
  return 2;
}
