/*
 * Looks up libcurl's functions at run time and hands out one process-wide table of them. The first
 * Curl() call runs Open() under a once flag, and its result stays in a static, so a failed load is
 * remembered and not tried again. Callers get a pointer to the table, or null and the stored
 * reason.
 */
#include "engine/net/curl_library.h"

#include <mutex>

#include "engine/core/shared_library.h"

namespace engine {

namespace {

struct Loaded {
  CurlLibrary api{};
  bool ok = false;
  std::string why;
};

Loaded Open() {
  Loaded l;
  // The library's own name on Debian and most other systems; the process keeps it open.
  SharedLibrary lib("libcurl");
  CurlLibrary& a = l.api;
  if (lib.Open({"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.so"})) {
    lib.Find("curl_global_init", a.global_init);
    lib.Find("curl_multi_init", a.multi_init);
    lib.Find("curl_multi_cleanup", a.multi_cleanup);
    lib.Find("curl_multi_add_handle", a.multi_add_handle);
    lib.Find("curl_multi_remove_handle", a.multi_remove_handle);
    lib.Find("curl_multi_perform", a.multi_perform);
    lib.Find("curl_multi_poll", a.multi_poll);
    lib.Find("curl_multi_wakeup", a.multi_wakeup);
    lib.Find("curl_multi_info_read", a.multi_info_read);
    lib.Find("curl_easy_init", a.easy_init);
    lib.Find("curl_easy_cleanup", a.easy_cleanup);
    lib.Find("curl_easy_setopt", a.easy_setopt);
    lib.Find("curl_easy_getinfo", a.easy_getinfo);
    lib.Find("curl_easy_strerror", a.easy_strerror);
    lib.Find("curl_share_init", a.share_init);
    lib.Find("curl_share_setopt", a.share_setopt);
    lib.Find("curl_share_cleanup", a.share_cleanup);
  }
  l.ok = lib.AllFound();
  l.why = lib.Why();
  // curl_global_init has to succeed before other libcurl calls; here it runs inside call_once,
  // before a caller can see the table.
  if (l.ok && a.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    l.ok = false;
    l.why = "libcurl could not start";
  }
  return l;
}

}  // namespace

const CurlLibrary* Curl(std::string* why) {
  static std::once_flag once;
  static Loaded loaded;
  std::call_once(once, [] { loaded = Open(); });
  // `why` is left untouched on success and may be null.
  if (!loaded.ok && why) *why = loaded.why;
  return loaded.ok ? &loaded.api : nullptr;
}

}  // namespace engine
