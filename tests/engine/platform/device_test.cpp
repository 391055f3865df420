/*
 * Checks the device model text, the per-app device identifier, the collected system details and
 * the heap figures. The identifier tests share a fixture that gives each test a fresh temporary
 * folder, holding a machine-id file and a data folder, so their results rest on files the test
 * wrote and not on the host. Checks that read the real host can only ask for loose properties,
 * such as a non-empty name or a count above zero.
 */
#include "engine/platform/device.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <filesystem>
#include <vector>

#include "engine/platform/files.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

TEST(DeviceModel, FromDmiProductName) {
  // The third input is Model, byte 0x01, X, byte 0x7f: the hex escape stops at X, which is no hex
  // digit. Both control bytes drop out, leaving ModelX.
  const std::pair<std::string, std::string> cases[] = {
      {"ThinkPad X1 Carbon Gen 9\n", "ThinkPad X1 Carbon Gen 9"},
      {"  Standard PC (Q35 + ICH9, 2009)  \n", "Standard PC (Q35 + ICH9, 2009)"},
      {"Model\x01X\x7f", "ModelX"},
      {"", "Linux PC"},
      {" \t\n", "Linux PC"},
      {"To Be Filled By O.E.M.\n", "Linux PC"},
      {"System Product Name\n", "Linux PC"},
      {"Default string", "Linux PC"},
  };
  for (const auto& [dmi, model] : cases) EXPECT_EQ(DeviceModelFromDmi(dmi), model) << dmi;
  EXPECT_FALSE(DeviceModel().empty());
}

bool IsLowerHex32(const std::string& s) {
  if (s.size() != 32) return false;
  // The casts matter because a negative char passed to the ctype functions is undefined behaviour.
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c)) ||
        std::isupper(static_cast<unsigned char>(c)))
      return false;
  return true;
}

class DeviceIdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so this must be a writable array, and
    // root_ can take the path only after the call.
    char pattern[] = "/tmp/stoker-device-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    fs::create_directory(root_ / "data");
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path MachineId(const std::string& text) {
    fs::path p = root_ / "machine-id";
    EXPECT_TRUE(WriteTextFileAtomic(p, text));
    return p;
  }

  fs::path root_;
};

TEST_F(DeviceIdTest, DerivedPerAppFromTheMachineIdWithoutRevealingIt) {
  const std::string raw = "0123456789abcdef0123456789abcdef";
  fs::path file = MachineId(raw + "\n");
  std::string id = ComputeDeviceIdentifier(file, root_ / "data", "Stoker");
  EXPECT_TRUE(IsLowerHex32(id)) << id;
  EXPECT_NE(id, raw);
  EXPECT_EQ(ComputeDeviceIdentifier(file, root_ / "data", "Stoker"), id);
  EXPECT_NE(ComputeDeviceIdentifier(file, root_ / "data", "OtherGame"), id);
  // This rewrites the same machine-id file that the earlier calls read, so id has to be computed
  // before this point for the comparison to mean anything.
  EXPECT_NE(ComputeDeviceIdentifier(MachineId("fedcba9876543210fedcba9876543210\n"), root_ / "data",
                                    "Stoker"),
            id);
  // Nothing is written when the machine id serves.
  EXPECT_TRUE(fs::is_empty(root_ / "data"));
}

TEST_F(DeviceIdTest, WithoutAMachineIdARandomIdIsKept) {
  const fs::path sources[] = {root_ / "absent", MachineId(""), MachineId("uninitialized\n")};
  std::vector<std::string> ids;
  for (const auto& source : sources) {
    // The names run data-0, data-1, data-2, so an identifier kept for one source cannot be picked
    // up by the next.
    fs::path data = root_ / ("data-" + std::to_string(ids.size()));
    fs::create_directory(data);
    std::string id = ComputeDeviceIdentifier(source, data, "Stoker");
    EXPECT_TRUE(IsLowerHex32(id)) << id;
    // The second call sees the same data folder, so an equal result shows the random identifier
    // was stored there and read back.
    EXPECT_EQ(ComputeDeviceIdentifier(source, data, "Stoker"), id) << "kept across runs";
    for (const auto& other : ids) EXPECT_NE(other, id) << "random per install";
    ids.push_back(id);
  }
}

TEST_F(DeviceIdTest, ADamagedKeptIdIsReplaced) {
  fs::path data = root_ / "data";
  // The name has to match the file in which ComputeDeviceIdentifier keeps its identifier;
  // otherwise the damaged text would never be read and the test would pass without checking it.
  ASSERT_TRUE(WriteTextFileAtomic(data / "DeviceIdentifier.dat", "not|an id\n"));
  std::string id = ComputeDeviceIdentifier(root_ / "absent", data, "Stoker");
  EXPECT_TRUE(IsLowerHex32(id)) << id;
  // A repeat of the same value shows that the replacement was saved, not just returned.
  EXPECT_EQ(ComputeDeviceIdentifier(root_ / "absent", data, "Stoker"), id);
}

TEST(SystemDetails, HostFactsAndWhatTheRendererFillsIn) {
  // Both setters come before GetSystemDetails because d is a copy filled at the time of that call.
  SetGraphicsDetails({"llvmpipe", "OpenGL", "OpenGL 4.5", 45, 256});
  SetWindowSize(1280, 720);
  SystemDetails d = GetSystemDetails();
  EXPECT_FALSE(d.operatingSystem.empty());
  EXPECT_EQ(d.platformName, "Linux");
  EXPECT_FALSE(d.processorType.empty());
  EXPECT_GT(d.processorCount, 0);
  EXPECT_GT(d.systemMemoryMB, 0);
  EXPECT_EQ(d.graphics.deviceName, "llvmpipe");
  EXPECT_EQ(d.graphics.shaderLevel, 45);
  EXPECT_EQ(d.windowWidth, 1280);
  EXPECT_EQ(d.windowHeight, 720);
  EXPECT_EQ(d.deviceModel, DeviceModel());
}

TEST(ProcessMemory, CountsALiveAllocation) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator is not the heap these figures describe";
#endif
  ProcessMemory before = GetProcessMemory();
  constexpr std::size_t kSize = 32u << 20;
  // Writing through a volatile pointer keeps the compiler from removing the otherwise unused
  // allocation, which would leave nothing to count.
  auto* block = static_cast<volatile char*>(malloc(kSize));
  ASSERT_NE(block, nullptr);
  block[0] = 1;
  ProcessMemory during = GetProcessMemory();
  free(const_cast<char*>(block));
  // At least 32 MiB, 33,554,432 bytes, must have been added; the bound is one-sided because the
  // allocator may count overhead too.
  EXPECT_GE(during.allocatedBytes, before.allocatedBytes + kSize);
  EXPECT_GE(during.reservedBytes, during.allocatedBytes);
}

}  // namespace
}  // namespace engine
