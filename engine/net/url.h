#pragma once
// URL text helpers.
#include <string>
#include <string_view>

namespace engine {

// Percent-escapes every byte except the unreserved characters of RFC 3986
// (A–Z a–z 0–9 - . _ ~), with upper-case hex digits: "a+b/c=" gives "a%2Bb%2Fc%3D".
std::string EscapeUrl(std::string_view text);

// The scheme of an absolute URL in lower case ("https"), or empty when there is none.
std::string UrlScheme(std::string_view url);

}  // namespace engine
