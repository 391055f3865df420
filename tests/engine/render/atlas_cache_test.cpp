/*
 * Checks how the atlas cache folder is chosen from the app identity and the environment. Each case
 * installs an identity, sets or unsets three variables through scoped guards, and compares the
 * resulting path, where empty means no cache.
 */
#include "engine/render/atlas_cache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/app_identity.h"

namespace engine::atlas {
namespace {

// Sets an environment variable for the test's length, then puts back what was there.
class EnvVar {
 public:
  // The old value is copied before setenv, which may invalidate the pointer getenv returned. A
  // null value unsets the variable, which differs from setting it empty.
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~EnvVar() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the guard; string literals do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(AtlasCacheFolderTest, TheFolderIsNamedByTheAppAndCanBeMovedOrTurnedOff) {
  struct Case {
    const char* override;  // <prefix>_ATLAS_CACHE
    const char* xdg;
    const char* home;
    std::string cacheName;
    std::string expected;
  };
  const AppIdentity before = CurrentAppIdentity();
  // The override wins outright, and a relative XDG path is ignored in favour of .cache under the
  // home folder.
  for (const Case& c : {
           Case{nullptr, "/x/cache", "/home/u", "tender", "/x/cache/tender/atlas"},
           Case{nullptr, nullptr, "/home/u", "tender", "/home/u/.cache/tender/atlas"},
           Case{nullptr, "relative", "/home/u", "tender", "/home/u/.cache/tender/atlas"},
           Case{"/elsewhere", "/x/cache", "/home/u", "tender", "/elsewhere"},
           Case{"off", "/x/cache", "/home/u", "tender", ""},
           Case{nullptr, "/x/cache", "/home/u", "", ""},
           Case{nullptr, nullptr, nullptr, "tender", ""},
       }) {
    AppIdentity id;
    id.cacheFolderName = c.cacheName;
    id.environmentPrefix = "TENDER_TEST";
    SetAppIdentity(id);
    EnvVar o("TENDER_TEST_ATLAS_CACHE", c.override), x("XDG_CACHE_HOME", c.xdg), h("HOME", c.home);
    EXPECT_EQ(DefaultCacheFolder().string(), c.expected)
        << (c.override ? c.override : "-") << " " << (c.xdg ? c.xdg : "-") << " "
        << (c.home ? c.home : "-") << " '" << c.cacheName << "'";
  }
  // EXPECT failures do not leave the test, so this restore is still reached.
  SetAppIdentity(before);
}

}  // namespace
}  // namespace engine::atlas
