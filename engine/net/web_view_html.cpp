/*
 * Finds the first usable picture and the first link of a page in one forward pass over its text,
 * without building a document tree, and turns references into absolute addresses. ScanHtmlPage
 * steps over comments, closing tags and raw text, and cleans attribute values with
 * DecodeReferences and Trim. ResolveUrl splits the base and the reference into parts, picks from
 * each by the rules of RFC 3986 and joins the result. It accepts any scheme, so a caller has to
 * put the result through IsWebUrl before fetching or following it. Nothing is kept between calls.
 */
#include "engine/net/web_view_html.h"

#include <cstdint>

namespace engine {
namespace {

// This test and the three helpers after it compare ASCII values only, so the locale has no effect
// and bytes of UTF-8 sequences never match.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
bool IsAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}
std::size_t FindNoCase(std::string_view text, std::string_view what, std::size_t from) {
  // Adding on the left avoids an unsigned subtraction that would wrap when the text is shorter
  // than `what`.
  for (std::size_t i = from; i + what.size() <= text.size(); ++i)
    if (EqualsNoCase(text.substr(i, what.size()), what)) return i;
  return std::string_view::npos;
}

// Zero, surrogates and values above 0x10FFFF become U+FFFD, so what is appended is valid UTF-8. As
// an example, 0xE9 takes two bytes: 0xC0 | 3 and 0x80 | 0x29, which is C3 A9.
void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Character references: the named ones that turn up in addresses, and numeric ones.
// Anything else is kept as written.
std::string DecodeReferences(std::string_view v) {
  std::string out;
  out.reserve(v.size());
  for (std::size_t i = 0; i < v.size();) {
    if (v[i] != '&') {
      out += v[i++];
      continue;
    }
    std::string_view rest = v.substr(i + 1);
    if (!rest.empty() && rest[0] == '#') {
      bool hex = rest.size() > 1 && (rest[1] == 'x' || rest[1] == 'X');
      std::size_t j = hex ? 2 : 1;
      std::uint32_t cp = 0;
      std::size_t digits = 0;
      for (; j < rest.size(); ++j, ++digits) {
        char c = rest[j];
        int d = IsDigit(c)                                  ? c - '0'
                : hex && Lower(c) >= 'a' && Lower(c) <= 'f' ? Lower(c) - 'a' + 10
                                                            : -1;
        if (d < 0) break;
        // Once cp passes 0x10FFFF, further digits are consumed but not added. It can reach
        // 0x10FFFFF at most, so it never wraps round to a valid character, and AppendUtf8 replaces
        // it.
        if (cp <= 0x10FFFF) cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
      }
      // "&#" without digits is no reference: the "&" is copied and the rest is read as plain text.
      if (digits == 0) {
        out += v[i++];
        continue;
      }
      if (j < rest.size() && rest[j] == ';') ++j;
      AppendUtf8(out, cp);
      // j counts characters of `rest`, which starts after the "&". For "&#65;" j is 4, so i moves
      // on by 5.
      i += 1 + j;
      continue;
    }
    // The names include their semicolon, so the query "?a=1&lt=5" stays as written. Output is not
    // read again: "&amp;lt;" gives "&lt;" and not "<".
    static constexpr std::pair<std::string_view, std::string_view> kNamed[] = {
        {"amp;", "&"},   {"lt;", "<"},   {"gt;", ">"},
        {"quot;", "\""}, {"apos;", "'"}, {"nbsp;", "\xC2\xA0"}};
    bool matched = false;
    for (const auto& [name, text] : kNamed) {
      if (rest.substr(0, name.size()) == name) {
        out += text;
        i += 1 + name.size();
        matched = true;
        break;
      }
    }
    if (!matched) out += v[i++];
  }
  return out;
}

// The casts in the loops matter: as a signed char, a byte of 0x80 or more is negative and would be
// trimmed as if it were a space. The result points into the caller's text.
std::string_view Trim(std::string_view v) {
  while (!v.empty() && static_cast<unsigned char>(v.front()) <= 0x20) v.remove_prefix(1);
  while (!v.empty() && static_cast<unsigned char>(v.back()) <= 0x20) v.remove_suffix(1);
  return v;
}

// Raw text elements: their content is not markup.
bool IsRawText(std::string_view tag) {
  return tag == "script" || tag == "style" || tag == "textarea" || tag == "title" || tag == "xmp" ||
         tag == "iframe" || tag == "noembed" || tag == "noframes";
}

struct UrlParts {
  bool hasScheme = false;
  std::string scheme;
  bool hasAuthority = false;
  std::string authority;
  std::string path;
  bool hasQuery = false;
  std::string query;
  bool hasFragment = false;
  std::string fragment;
};

UrlParts Split(std::string_view u) {
  UrlParts p;
  std::size_t i = 0;
  if (!u.empty() && IsAlpha(u[0])) {
    std::size_t j = 1;
    while (j < u.size() &&
           (IsAlpha(u[j]) || IsDigit(u[j]) || u[j] == '+' || u[j] == '-' || u[j] == '.'))
      ++j;
    // The run of scheme characters has to end at the colon. In "a/b:c" it ends at the slash, so
    // the whole text is a path.
    if (j < u.size() && u[j] == ':') {
      p.hasScheme = true;
      for (char c : u.substr(0, j)) p.scheme += Lower(c);
      i = j + 1;
    }
  }
  if (u.substr(i, 2) == "//") {
    p.hasAuthority = true;
    std::size_t end = u.find_first_of("/?#", i + 2);
    if (end == std::string_view::npos) end = u.size();
    p.authority = u.substr(i + 2, end - i - 2);
    i = end;
  }
  std::size_t pathEnd = u.find_first_of("?#", i);
  if (pathEnd == std::string_view::npos) pathEnd = u.size();
  p.path = u.substr(i, pathEnd - i);
  i = pathEnd;
  if (i < u.size() && u[i] == '?') {
    std::size_t end = u.find('#', i);
    if (end == std::string_view::npos) end = u.size();
    p.hasQuery = true;
    p.query = u.substr(i + 1, end - i - 1);
    i = end;
  }
  if (i < u.size() && u[i] == '#') {
    p.hasFragment = true;
    p.fragment = u.substr(i + 1);
  }
  return p;
}

// Moves the path from `in` to `out` one segment at a time. For "/a/b/../c", `out` grows to "/a/b",
// ".." cuts it back to "/a", and "/c" follows, giving "/a/c".
std::string RemoveDotSegments(std::string_view in) {
  std::string out;
  while (!in.empty()) {
    if (in.starts_with("../")) {
      in.remove_prefix(3);
    } else if (in.starts_with("./")) {
      in.remove_prefix(2);
    } else if (in.starts_with("/./")) {
      in.remove_prefix(2);
    } else if (in == "/.") {
      in = "/";
    } else if (in.starts_with("/../") || in == "/..") {
      in = in.size() == 3 ? std::string_view("/") : in.substr(3);
      std::size_t cut = out.rfind('/');
      // With nothing left in `out`, ".." has no effect, so a path cannot climb above the root:
      // "/../x" gives "/x".
      out.erase(cut == std::string::npos ? 0 : cut);
    } else if (in == "." || in == "..") {
      in = {};
    } else {
      // A leading slash belongs to its segment, so the search starts after it; each round then
      // takes at least one character and the loop ends.
      std::size_t next = in.find('/', in[0] == '/' ? 1 : 0);
      if (next == std::string_view::npos) next = in.size();
      out.append(in.substr(0, next));
      in.remove_prefix(next);
    }
  }
  return out;
}

std::string Compose(const UrlParts& p) {
  std::string out;
  if (p.hasScheme) out += p.scheme + ":";
  if (p.hasAuthority) out += "//" + p.authority;
  out += p.path;
  if (p.hasQuery) out += "?" + p.query;
  if (p.hasFragment) out += "#" + p.fragment;
  return out;
}

}  // namespace

HtmlPageRefs ScanHtmlPage(std::string_view html) {
  HtmlPageRefs refs;
  const std::size_t n = html.size();
  std::size_t i = 0;
  while (i < n && !(refs.hasImage && refs.hasLink)) {
    std::size_t lt = html.find('<', i);
    if (lt == std::string_view::npos) break;
    i = lt + 1;
    if (html.substr(i, 3) == "!--") {
      std::size_t end = html.find("-->", i + 3);
      // An unclosed comment swallows the rest of the page, and the scan ends with what it has
      // found so far.
      if (end == std::string_view::npos) break;
      i = end + 3;
      continue;
    }
    if (i < n && (html[i] == '!' || html[i] == '?' || html[i] == '/')) {
      std::size_t gt = html.find('>', i);
      if (gt == std::string_view::npos) break;
      i = gt + 1;
      continue;
    }
    const std::size_t nameStart = i;
    while (i < n && (IsAlpha(html[i]) || IsDigit(html[i]))) ++i;
    // i is already past the "<", so going on from here still makes progress.
    if (i == nameStart || !IsAlpha(html[nameStart])) continue;  // a bare "<" in the text
    std::string tag;
    for (char c : html.substr(nameStart, i - nameStart)) tag += Lower(c);

    // Attributes up to the end of the tag.
    for (;;) {
      while (i < n && (IsSpace(html[i]) || html[i] == '/')) ++i;
      if (i >= n) break;
      if (html[i] == '>') {
        ++i;
        break;
      }
      const std::size_t attrStart = i;
      while (i < n && !IsSpace(html[i]) && html[i] != '=' && html[i] != '>' && html[i] != '/') ++i;
      if (i == attrStart) ++i;  // a stray '=' where a name should be
      std::string_view attr = html.substr(attrStart, i - attrStart);
      // k looks ahead for "=" while i stays just after the name. Without an "=", the next word is
      // read as an attribute of its own, as with "disabled" in <a disabled href=x>.
      std::size_t k = i;
      while (k < n && IsSpace(html[k])) ++k;
      std::string_view value;
      bool hasValue = false;
      if (k < n && html[k] == '=') {
        hasValue = true;
        ++k;
        while (k < n && IsSpace(html[k])) ++k;
        if (k < n && (html[k] == '"' || html[k] == '\'')) {
          char quote = html[k];
          std::size_t end = html.find(quote, k + 1);
          // When the closing quote is missing, the value runs to the end of the page.
          if (end == std::string_view::npos) end = n;
          value = html.substr(k + 1, end - k - 1);
          i = end < n ? end + 1 : n;
        } else {
          // Only white space or ">" ends an unquoted value, so the slashes of an address stay in
          // it: <a href=/x/y> gives "/x/y".
          std::size_t end = k;
          while (end < n && !IsSpace(html[end]) && html[end] != '>') ++end;
          value = html.substr(k, end - k);
          i = end;
        }
      }
      if (!hasValue) continue;
      if (tag == "img" && !refs.hasImage && EqualsNoCase(attr, "src")) {
        std::string src = DecodeReferences(value);
        std::string_view trimmed = Trim(src);
        // An img with an empty src is passed over, and a later one can still be the page's
        // picture.
        if (!trimmed.empty()) {
          refs.hasImage = true;
          refs.imageSrc = std::string(trimmed);
        }
      } else if (tag == "a" && !refs.hasLink && EqualsNoCase(attr, "href")) {
        std::string href = DecodeReferences(value);
        // Unlike src, an empty href counts: ResolveUrl turns it into the page's own address, less
        // any fragment.
        refs.hasLink = true;
        refs.linkHref = std::string(Trim(href));
      }
    }
    if (IsRawText(tag)) {
      // Without this jump, markup quoted in a script, such as "<img src=...", would be taken for
      // the page's own. The scan resumes at the closing tag, which the outer loop then skips.
      std::size_t close = FindNoCase(html, "</" + tag, i);
      if (close == std::string_view::npos) break;
      i = close;
    }
  }
  return refs;
}

std::string ResolveUrl(std::string_view base, std::string_view reference) {
  std::string cleaned;
  // Line breaks and tabs are dropped inside the reference as well, so an address wrapped over two
  // lines is joined before it is split.
  for (char c : Trim(reference))
    if (c != '\t' && c != '\n' && c != '\r') cleaned += c;

  UrlParts r = Split(cleaned);
  UrlParts b = Split(base);
  // A reference with a scheme is complete and ignores the base. If the base has no scheme, there
  // is nothing to resolve against, and the cleaned reference is returned.
  if (r.hasScheme || !b.hasScheme) {
    r.path = RemoveDotSegments(r.path);
    return Compose(r);
  }
  UrlParts t;
  t.hasScheme = true;
  t.scheme = b.scheme;
  // "//h2/p.png" brings its own host and takes just the scheme from the base.
  if (r.hasAuthority) {
    t.hasAuthority = true;
    t.authority = r.authority;
    t.path = RemoveDotSegments(r.path);
    t.hasQuery = r.hasQuery;
    t.query = r.query;
  } else {
    t.hasAuthority = b.hasAuthority;
    t.authority = b.authority;
    if (r.path.empty()) {
      t.path = b.path;
      t.hasQuery = r.hasQuery || b.hasQuery;
      t.query = r.hasQuery ? r.query : b.query;
    } else {
      if (r.path[0] == '/') {
        t.path = RemoveDotSegments(r.path);
      } else {
        std::string merged;
        if (b.hasAuthority && b.path.empty()) {
          merged = "/" + r.path;
        } else {
          // The base path is kept up to its last slash: "/dir/page.html" with "img/a.png" gives
          // "/dir/img/a.png".
          std::size_t slash = b.path.rfind('/');
          merged =
              (slash == std::string::npos ? std::string() : b.path.substr(0, slash + 1)) + r.path;
        }
        t.path = RemoveDotSegments(merged);
      }
      t.hasQuery = r.hasQuery;
      t.query = r.query;
    }
  }
  // The base's fragment is never carried over.
  t.hasFragment = r.hasFragment;
  t.fragment = r.fragment;
  return Compose(t);
}

// Refuses white space and control characters anywhere in the text, then asks for http or https, a
// "//" and a host that is not empty. "http:x" fails for want of the "//".
bool IsWebUrl(std::string_view url) {
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
  UrlParts p = Split(url);
  if (!p.hasScheme || (p.scheme != "http" && p.scheme != "https") || !p.hasAuthority) return false;
  // The host is what is left of the authority without user info and port.
  std::string_view host = p.authority;
  // "u@h:80" is cut to "h:80" here and to "h" below; "u@" and ":80" leave no host and are refused.
  if (std::size_t at = host.rfind('@'); at != std::string_view::npos) host.remove_prefix(at + 1);
  // A bracketed IPv6 host contains colons, so it is dealt with before the search for the port.
  // "[]" is too short to pass.
  if (!host.empty() && host[0] == '[')
    return host.find(']') != std::string_view::npos && host.size() > 2;
  if (std::size_t colon = host.find(':'); colon != std::string_view::npos)
    host = host.substr(0, colon);
  return !host.empty();
}

}  // namespace engine
