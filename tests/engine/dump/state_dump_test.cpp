/*
 * Checks two JSON views of a running engine: StateDump, which gathers values from named reporters,
 * and TreeDump, which walks the object hierarchy. A reporter runs when Collect is called, and its
 * key lasts as long as the registration object that Register returned.
 */
#include "engine/dump/state_dump.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/dump/tree_dump.h"

namespace engine {
namespace {

TEST(StateDumpTest, ReportersLiveAsLongAsTheirRegistration) {
  Runtime runtime({.headless = true});
  runtime.RunFrames(3);
  nlohmann::json base = StateDump::Collect();
  EXPECT_EQ(base["frame"], 3);
  EXPECT_EQ(base["timeScale"], 1.0);
  {
    int score = 7;
    auto reg = StateDump::Register("score", [&] { return score; });
    auto boom =
        StateDump::Register("broken", []() -> nlohmann::json { throw std::runtime_error("no"); });
    // Changed after registering, so the 9 below shows that the reporter is called at collection
    // time rather than when it is registered.
    score = 9;
    nlohmann::json j = StateDump::Collect();
    EXPECT_EQ(j["score"], 9);
    // An exception in one reporter becomes an error entry under its own key, and the other keys
    // are still reported.
    EXPECT_EQ(j["broken"]["error"], "no");
    {
      // A later registration of a key wins while it lives.
      auto again = StateDump::Register("score", [] { return -1; });
      EXPECT_EQ(StateDump::Collect()["score"], -1);
    }
    EXPECT_EQ(StateDump::Collect()["score"], 9);
    // The move hands the registration over without dropping the key. Both objects end with this
    // block, after which the key must be gone.
    StateDump::Registration moved = std::move(reg);
    EXPECT_TRUE(StateDump::Has("score"));
  }
  EXPECT_FALSE(StateDump::Has("score"));
  EXPECT_FALSE(StateDump::Collect().contains("score"));
}

TEST(StateDumpTest, SummaryLinesAreSeparateFromTheDump) {
  // The result is kept in a variable so that the registration lasts through both checks.
  auto line = StateDump::RegisterSummary("coal delivered", [] { return std::string("12"); });
  EXPECT_EQ(StateDump::SummaryLines(), std::vector<std::string>{"coal delivered: 12"});
  EXPECT_FALSE(StateDump::Collect().contains("coal delivered"));
}

struct Base : Component {
  int value = 3;
};
// Adds nothing of its own, so the value in the dump can only come from the writer registered for
// Base.
struct Derived : Base {};

TEST(TreeDumpTest, DumpsTheHierarchyWithRegisteredComponentFields) {
  Runtime runtime({.headless = true});
  GameObject* root = runtime.CreateObject("Root");
  GameObject* a = root->CreateChild("A");
  GameObject* b = root->CreateChild("B");
  b->SetActive(false);
  a->AddComponent<Derived>();
  TreeDump::RegisterFields<Base>(
      "test.Base", [](const Base& c, nlohmann::json& out) { out["value"] = c.value; });
  nlohmann::json j = TreeDump::DumpScene(runtime);
  ASSERT_EQ(j["roots"].size(), 1u);
  const nlohmann::json& r = j["roots"][0];
  EXPECT_EQ(r["name"], "Root");
  ASSERT_EQ(r["children"].size(), 2u);
  EXPECT_EQ(r["children"][0]["name"], "A");
  // Inactive objects are still dumped, marked as such rather than skipped.
  EXPECT_EQ(r["children"][1]["active"], false);
  const nlohmann::json& comp = r["children"][0]["components"][0];
  // Looks for a substring so that the test does not depend on how the type name is qualified.
  EXPECT_NE(comp["type"].get<std::string>().find("Derived"), std::string::npos);
  EXPECT_EQ(comp["value"], 3) << "a writer for a base type runs for derived types";
}

}  // namespace
}  // namespace engine
