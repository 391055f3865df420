#pragma once
// libcurl, opened the first time the network is used instead of linked: a start that never
// goes online skips loading it and the thirty-odd libraries it brings along (a third of the
// time to the first frame on two cores). Only the calls the transport makes are looked up.
#include <curl/curl.h>

#include <string>

namespace engine {

struct CurlLibrary {
  decltype(&::curl_global_init) global_init;
  decltype(&::curl_multi_init) multi_init;
  decltype(&::curl_multi_cleanup) multi_cleanup;
  decltype(&::curl_multi_add_handle) multi_add_handle;
  decltype(&::curl_multi_remove_handle) multi_remove_handle;
  decltype(&::curl_multi_perform) multi_perform;
  decltype(&::curl_multi_poll) multi_poll;
  decltype(&::curl_multi_wakeup) multi_wakeup;
  decltype(&::curl_multi_info_read) multi_info_read;
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_easy_strerror) easy_strerror;
  decltype(&::curl_share_init) share_init;
  decltype(&::curl_share_setopt) share_setopt;
  decltype(&::curl_share_cleanup) share_cleanup;
};

// Opens libcurl once per process (any thread; the first call does the work, later ones only
// read). Null when it can't be opened or lacks a call, with the reason in `why`.
const CurlLibrary* Curl(std::string* why = nullptr);

}  // namespace engine
