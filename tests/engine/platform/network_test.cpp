#include "engine/platform/network.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>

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

TEST(Network, HostLookupGivesDottedIPv4Addresses) {
  auto local = LookupIPv4Addresses("localhost");
  EXPECT_NE(std::find(local.begin(), local.end(), "127.0.0.1"), local.end());
  EXPECT_TRUE(LookupIPv4Addresses("").empty());
  for (const auto& a : HostIPv4Addresses()) {
    in_addr parsed{};
    EXPECT_EQ(inet_pton(AF_INET, a.c_str(), &parsed), 1) << a;
  }
}

}  // namespace
}  // namespace engine
