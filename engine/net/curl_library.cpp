#include "engine/net/curl_library.h"

#include <dlfcn.h>

#include <mutex>

namespace engine {

namespace {

struct Loaded {
  CurlLibrary api{};
  bool ok = false;
  std::string why;
};

template <class F>
bool Find(void* lib, const char* name, F& out, std::string& why) {
  out = reinterpret_cast<F>(dlsym(lib, name));
  if (!out && why.empty()) why = std::string("libcurl has no ") + name;
  return out != nullptr;
}

Loaded Open() {
  Loaded l;
  // The library's own name on Debian and most other systems; the process keeps it open.
  void* lib = nullptr;
  for (const char* name : {"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.so"})
    if ((lib = dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
  if (!lib) {
    const char* e = dlerror();
    l.why = std::string("libcurl could not be loaded (") + (e ? e : "not found") + ")";
    return l;
  }
  CurlLibrary& a = l.api;
  std::string& w = l.why;
  // Every name is looked up, so the log names each one that is missing.
  int found = 0;
  found += Find(lib, "curl_global_init", a.global_init, w);
  found += Find(lib, "curl_multi_init", a.multi_init, w);
  found += Find(lib, "curl_multi_cleanup", a.multi_cleanup, w);
  found += Find(lib, "curl_multi_add_handle", a.multi_add_handle, w);
  found += Find(lib, "curl_multi_remove_handle", a.multi_remove_handle, w);
  found += Find(lib, "curl_multi_perform", a.multi_perform, w);
  found += Find(lib, "curl_multi_poll", a.multi_poll, w);
  found += Find(lib, "curl_multi_wakeup", a.multi_wakeup, w);
  found += Find(lib, "curl_multi_info_read", a.multi_info_read, w);
  found += Find(lib, "curl_easy_init", a.easy_init, w);
  found += Find(lib, "curl_easy_cleanup", a.easy_cleanup, w);
  found += Find(lib, "curl_easy_setopt", a.easy_setopt, w);
  found += Find(lib, "curl_easy_getinfo", a.easy_getinfo, w);
  found += Find(lib, "curl_easy_strerror", a.easy_strerror, w);
  found += Find(lib, "curl_share_init", a.share_init, w);
  found += Find(lib, "curl_share_setopt", a.share_setopt, w);
  found += Find(lib, "curl_share_cleanup", a.share_cleanup, w);
  l.ok = found == 17;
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
  if (!loaded.ok && why) *why = loaded.why;
  return loaded.ok ? &loaded.api : nullptr;
}

}  // namespace engine
