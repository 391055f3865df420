#pragma once
// Whether the device is on a network, and the addresses its own host name resolves to.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// False when no interface other than loopback is up with an address, or when forced
// offline. Reads the interfaces at most once a second (cheap enough to ask every frame).
bool IsNetworkReachable();
// --offline: report no network whatever the interfaces say.
void SetForcedOffline(bool offline);
bool ForcedOffline();

// What IsNetworkReachable judges an interface by.
struct NetworkInterface {
  int family = 0;      // AF_INET, AF_INET6, ...
  unsigned flags = 0;  // IFF_UP, IFF_RUNNING, IFF_LOOPBACK, ...
};
// True when some interface is up and running, is not loopback and has an IP address.
bool HasUsableInterface(const std::vector<NetworkInterface>& interfaces);

// The IPv4 addresses (dotted text) a lookup of this device's host name returns, in the
// order the resolver gives them; empty when there are none. The lookup may consult the
// system resolver, so call it once at start-up, not every frame.
std::vector<std::string> HostIPv4Addresses();
// The same for any host name (tests use "localhost").
std::vector<std::string> LookupIPv4Addresses(std::string_view hostName);

}  // namespace engine
