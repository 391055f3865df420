/*
 * Keeps one process-wide identity, built on first use; setting it assigns in place, so references
 * handed out earlier see the new values.
 */
#include "engine/core/app_identity.h"

#include <cstdlib>

namespace engine {
namespace {

AppIdentity& Identity() {
  static AppIdentity identity;
  return identity;
}

}  // namespace

const AppIdentity& CurrentAppIdentity() {
  return Identity();
}

void SetAppIdentity(AppIdentity identity) {
  Identity() = std::move(identity);
}

const char* AppEnvironment(const char* name) {
  const std::string& prefix = Identity().environmentPrefix;
  // The prefix is read afresh on each call.
  if (prefix.empty()) return nullptr;
  return std::getenv((prefix + "_" + name).c_str());
}

}  // namespace engine
