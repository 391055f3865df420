#pragma once
// What the web view reads out of a page, and how it resolves the addresses it finds. The
// view shows a picture and follows one link; it never runs scripts, so all it needs of
// HTML is the first <img src> and the first <a href>. The scan skips comments, scripts and
// styles (an "<img" inside a script string is not an image), takes attributes quoted either
// way or bare, in any letter case, and decodes character references in their values.
#include <string>
#include <string_view>

namespace engine {

struct HtmlPageRefs {
  bool hasImage = false;
  std::string imageSrc;  // as written (references decoded, surrounding spaces dropped)
  bool hasLink = false;
  std::string linkHref;
};

HtmlPageRefs ScanHtmlPage(std::string_view html);

// Resolves a reference against an absolute base URL the way browsers do: "img/a.png",
// "../a.png", "/a.png", "//cdn.example/a.png", "?q", "#top" and absolute URLs, with "." and
// ".." segments removed. Tabs and line breaks inside the reference are dropped and
// surrounding spaces trimmed. A reference with a scheme is returned as it is, whatever the
// scheme: callers check it with IsWebUrl before using it.
std::string ResolveUrl(std::string_view base, std::string_view reference);

// An http or https URL (scheme in any case) with a host, and no spaces or control
// characters anywhere.
bool IsWebUrl(std::string_view url);

}  // namespace engine
