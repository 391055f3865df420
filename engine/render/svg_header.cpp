/*
 * Scans the root tag once, attribute by attribute, and collects size, pivot, border and viewBox.
 * Anything it can't fully account for clears plainTag but doesn't fail the read, so the size stays
 * usable while the tag counts as unfit for rewriting. The viewBox is judged after the loop,
 * because attributes may come in any order.
 */
#include "engine/render/svg_header.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace engine::atlas {

// Numbers of an attribute value ("100", "45.5px", "0 0.5").
namespace {

std::vector<float> Numbers(const std::string& text) {
  std::vector<float> out;
  const char* p = text.c_str();
  while (*p) {
    char* end = nullptr;
    float v = std::strtof(p, &end);
    if (end == p) {
      // Nothing parsed here, as at a comma: step one character, or the loop would never end.
      ++p;
      continue;
    }
    out.push_back(v);
    p = end;
    while (*p && (std::isalpha(static_cast<unsigned char>(*p)) || *p == '%')) ++p;  // units
  }
  return out;
}

// At most seven digits, which a float holds exactly; "100px", "45.5" and an empty value are
// refused.
bool WholeNumber(const std::string& v) {
  return !v.empty() && v.size() < 8 &&
         std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

SvgHeader ReadSvgHeader(const std::string& text) {
  SvgHeader h;
  std::size_t start = text.find("<svg");
  if (start == std::string::npos) return h;
  std::size_t end = text.find('>', start);
  if (end == std::string::npos) return h;
  h.tagStart = start;
  h.tagEnd = end;
  std::string tag = text.substr(start + 4, end - start - 4);
  if (!tag.empty() && tag.back() == '/') h.plainTag = false;  // an empty image
  std::size_t i = 0;
  std::vector<float> viewBox;
  bool wholeWidth = false, wholeHeight = false;
  while (i < tag.size()) {
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    std::size_t nameStart = i;
    while (i < tag.size() && tag[i] != '=' && !std::isspace(static_cast<unsigned char>(tag[i])))
      ++i;
    std::string name = tag.substr(nameStart, i - nameStart);
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    if (i >= tag.size() || tag[i] != '=') {
      if (!name.empty()) h.plainTag = false;
      ++i;
      continue;
    }
    ++i;
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) {
      h.plainTag = false;
      // The position is already past the '=', so the next round reads the unquoted value as a
      // name.
      continue;
    }
    char quote = tag[i++];
    std::size_t valueEnd = tag.find(quote, i);
    if (valueEnd == std::string::npos) {
      h.plainTag = false;
      break;
    }
    std::string value = tag.substr(i, valueEnd - i);
    i = valueEnd + 1;
    std::vector<float> n = Numbers(value);
    bool known = true;
    if (name == "width" && n.size() == 1) {
      h.width = n[0];
      wholeWidth = WholeNumber(value);
    } else if (name == "height" && n.size() == 1) {
      h.height = n[0];
      wholeHeight = WholeNumber(value);
    } else if (name == "viewBox") {
      viewBox = n;
    } else if (name == "width" || name == "height" || name == "preserveAspectRatio") {
      // Reached by a width or height without exactly one number. These names stay known, so they
      // are not copied to otherAttributes.
      h.plainTag = false;
    } else {
      known = false;
    }
    // Width, height and viewBox are left out because BandSvg writes its own; a second copy would
    // give the tag duplicate attributes. The original quote character is kept, since the value may
    // contain the other one.
    if (!known) h.otherAttributes.push_back(name + "=" + quote + value + quote);
    if (name == "data-pivot" && n.size() == 2) {
      h.hasPivot = true;
      h.pivot = {n[0], n[1]};
    }
    if (name == "data-border" && n.size() == 4) {
      h.hasBorder = true;
      std::copy(n.begin(), n.end(), h.border);
    }
  }
  if (viewBox.size() == 4) {
    h.hasViewBox = true;
    std::copy(viewBox.begin(), viewBox.end(), h.viewBox);
  } else if (!viewBox.empty()) {
    h.plainTag = false;
  }
  h.wholeNumberSize = wholeWidth && wholeHeight;
  // With no usable size, viewBox "0 0 48 32" gives 48 x 32. This comes after wholeNumberSize is
  // set, which therefore speaks only of the written attributes.
  if ((h.width <= 0 || h.height <= 0) && viewBox.size() == 4) {
    h.width = viewBox[2];
    h.height = viewBox[3];
  }
  return h;
}

}  // namespace engine::atlas
