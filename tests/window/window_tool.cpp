// Helpers for the window test, so that it needs no scripting language:
//   window_tool center TREE.json "Canvas/UI Main Menu/Content/Play Button"
//     prints the object's centre in window pixels (origin top left) for a 1280×720 window,
//     read from a --dump-tree file;
//   window_tool compare A.png B.png MAX_PERCENT
//     prints how far two screenshots of the same size differ and exits 1 when more than
//     MAX_PERCENT of their pixels differ clearly (any channel by more than 48 of 255).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/png_codec.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

bool ReadFile(const char* path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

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
  nlohmann::json tree = nlohmann::json::parse(text, nullptr, false);
  std::vector<std::string> names;
  std::stringstream parts(objectPath);
  for (std::string part; std::getline(parts, part, '/');) names.push_back(part);
  const nlohmann::json* node = nullptr;
  for (const char* root : {"roots", "scene", "persistent"}) {
    if (tree.is_object() && tree.contains(root) && !names.empty())
      node = Find(tree[root], names, 0);
    if (node) break;
  }
  if (!node) return std::fprintf(stderr, "no object %s in %s\n", objectPath.c_str(), treePath), 1;
  for (const auto& c : node->value("components", nlohmann::json::array())) {
    if (c.value("type", "") != "RectTransform" || !c.contains("worldRect")) continue;
    const auto& r = c["worldRect"];
    const double x = r[0].get<double>() + r[2].get<double>() / 2;
    const double y = r[1].get<double>() + r[3].get<double>() / 2;
    std::printf("%d %d\n", static_cast<int>(std::lround(x)),
                static_cast<int>(std::lround(kHeight - y)));
    return 0;
  }
  return std::fprintf(stderr, "%s has no rect\n", objectPath.c_str()), 1;
}

int Compare(const char* a, const char* b, double maxPercent) {
  std::string fa, fb;
  std::vector<std::uint8_t> pa, pb;
  std::string error;
  if (!ReadFile(a, fa) || !engine::atlas::DecodePng(fa, kWidth, kHeight, pa, &error))
    return std::fprintf(stderr, "%s: %s\n", a, error.empty() ? "cannot read" : error.c_str()), 2;
  if (!ReadFile(b, fb) || !engine::atlas::DecodePng(fb, kWidth, kHeight, pb, &error))
    return std::fprintf(stderr, "%s: %s\n", b, error.empty() ? "cannot read" : error.c_str()), 2;
  long differing = 0;
  double total = 0;
  for (std::size_t i = 0; i < pa.size(); i += 4) {
    int worst = 0;
    for (int c = 0; c < 3; ++c) {
      const int d = std::abs(pa[i + c] - pb[i + c]);
      total += d;
      if (d > worst) worst = d;
    }
    if (worst > 48) ++differing;
  }
  const double percent = 100.0 * static_cast<double>(differing) / (kWidth * kHeight);
  std::printf("%.2f%% of pixels differ clearly, mean difference %.2f of 255\n", percent,
              total / (3.0 * kWidth * kHeight));
  return percent > maxPercent ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "center" && argc == 4) return Center(argv[2], argv[3]);
  if (command == "compare" && argc == 5) return Compare(argv[2], argv[3], std::atof(argv[4]));
  std::fprintf(stderr,
               "usage: window_tool center TREE.json OBJECT/PATH | compare A.png B.png MAX%%\n");
  return 2;
}
