#include "engine/platform/network.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <sys/socket.h>

#include <string>
#include <vector>

namespace engine {
namespace {

TEST(Network, UsableInterfaceNeedsAnUpRunningNonLoopbackAddress) {
  const unsigned upRunning = IFF_UP | IFF_RUNNING;
  struct Case {
    std::vector<NetworkInterface> interfaces;
    bool usable;
  };
  const Case cases[] = {
      {{}, false},
      {{{AF_INET, upRunning | IFF_LOOPBACK}, {AF_INET6, upRunning | IFF_LOOPBACK}}, false},
      {{{AF_INET, IFF_UP}}, false},       // cable out
      {{{AF_INET, IFF_RUNNING}}, false},  // switched off
      {{{AF_PACKET, upRunning}}, false},  // link without an IP address
      {{{AF_INET, upRunning}}, true},
      {{{AF_INET6, upRunning}}, true},
      {{{AF_INET, upRunning | IFF_LOOPBACK}, {AF_INET, upRunning}}, true},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(HasUsableInterface(cases[i].interfaces), cases[i].usable) << "case " << i;
}

TEST(Network, ForcedOfflineWins) {
  SetForcedOffline(true);
  EXPECT_TRUE(ForcedOffline());
  EXPECT_FALSE(IsNetworkReachable());
  SetForcedOffline(false);
  EXPECT_FALSE(ForcedOffline());
}

// Numeric names resolve without the host's name files or a name server, yet take the same
// path through the resolver and back to text as a host name does.
TEST(Network, HostLookupGivesDottedIPv4Addresses) {
  struct Case {
    const char* name;
    std::vector<std::string> addresses;
  };
  const Case cases[] = {
      {"127.0.0.1", {"127.0.0.1"}},
      {"10.20.30.40", {"10.20.30.40"}},
      {"127.1", {"127.0.0.1"}},  // the short form comes back dotted in full
      {"::1", {}},               // IPv6 only
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(LookupIPv4Addresses(c.name), c.addresses) << c.name;
  for (const auto& a : HostIPv4Addresses()) {
    in_addr parsed{};
    EXPECT_EQ(inet_pton(AF_INET, a.c_str(), &parsed), 1) << a;
  }
}

}  // namespace
}  // namespace engine
