/*
 * Tells whether the machine has a working network link and looks up IPv4 addresses by host name.
 * Reachability is judged from the interface list alone, with nothing sent, and the answer is kept
 * in a shared state for a second. Nothing here locks that state, so calls that use it belong on
 * one thread.
 */
#include "engine/platform/network.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <climits>

namespace engine {
namespace {

struct NetState {
  bool forcedOffline = false;
  bool haveReading = false;
  bool reachable = false;
  std::chrono::steady_clock::time_point readAt;
};

NetState& State() {
  static NetState state;
  return state;
}

bool AnyInterfaceUp() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  std::vector<NetworkInterface> interfaces;
  for (ifaddrs* it = list; it; it = it->ifa_next)
    if (it->ifa_addr) interfaces.push_back({it->ifa_addr->sa_family, it->ifa_flags});
  freeifaddrs(list);
  return HasUsableInterface(interfaces);
}

}  // namespace

bool HasUsableInterface(const std::vector<NetworkInterface>& interfaces) {
  for (const auto& i : interfaces) {
    // The system also lists link-level entries for an interface that has no IP address; those
    // don't count.
    if (i.family != AF_INET && i.family != AF_INET6) continue;
    if ((i.flags & IFF_UP) && (i.flags & IFF_RUNNING) && !(i.flags & IFF_LOOPBACK)) return true;
  }
  return false;
}

bool IsNetworkReachable() {
  auto& s = State();
  // Tested before the reading and without changing it, so when forced offline ends, a reading less
  // than a second old is used again.
  if (s.forcedOffline) return false;
  auto now = std::chrono::steady_clock::now();
  if (!s.haveReading || now - s.readAt >= std::chrono::seconds(1)) {
    s.reachable = AnyInterfaceUp();
    s.readAt = now;
    s.haveReading = true;
  }
  return s.reachable;
}

void SetForcedOffline(bool offline) {
  State().forcedOffline = offline;
}
bool ForcedOffline() {
  return State().forcedOffline;
}

std::vector<std::string> LookupIPv4Addresses(std::string_view hostName) {
  std::vector<std::string> out;
  if (hostName.empty()) return out;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;  // one entry per address, not one per socket type
  addrinfo* list = nullptr;
  std::string host(hostName);
  // Waits for the resolver, which may take seconds when a name server doesn't answer. A failed
  // lookup gives an empty list, the same as a name without addresses.
  if (getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0) return out;
  for (addrinfo* it = list; it; it = it->ai_next) {
    if (it->ai_family != AF_INET || !it->ai_addr) continue;
    char text[INET_ADDRSTRLEN] = {};
    auto* addr = reinterpret_cast<sockaddr_in*>(it->ai_addr);
    if (inet_ntop(AF_INET, &addr->sin_addr, text, sizeof text)) out.emplace_back(text);
  }
  freeaddrinfo(list);
  return out;
}

std::vector<std::string> HostIPv4Addresses() {
  // Zeroed, and one byte longer than the size passed on, so the name stays terminated even if it
  // is cut short.
  char name[HOST_NAME_MAX + 1] = {};
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return LookupIPv4Addresses(name);
}

}  // namespace engine
