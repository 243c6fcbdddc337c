/*
 * Checks the content table at TICKLE_CONTENT_TABLE as it ships and again after deliberate damage.
 * Tests that only read it share one parsed constant, while the damage test parses the raw JSON
 * afresh for each case, so no edit reaches the next one. A clip is looked up from its key, through
 * the name tables its episode lists, to a clip name that some bundle must hold. Parse has to
 * reject malformed text, whereas Check has to report contradictions inside a table that did parse.
 */
#include "content-pack/src/ContentTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "tests/support/TempDir.h"

namespace contentpack {
namespace {

using Json = nlohmann::ordered_json;

std::string ShippedTableText() { return engine::testing::ReadFile(TICKLE_CONTENT_TABLE); }

// The static is built on the first call and lives until the process ends, so pointers into it,
// such as those Table returns, stay valid for a whole test.
const ContentTable& Shipped() {
  static const ContentTable t = ContentTable::Parse(ShippedTableText()).value();
  return t;
}

// The result points into t, so t must outlive it. Null means that no table has that name, and
// callers test for it.
const Ordered<std::string>* Table(const ContentTable& t, const std::string& name) {
  for (auto& [n, rows] : t.clipNameTables)
    if (n == name) return &rows;
  return nullptr;
}

// The clip keys the game asks an episode for, built here from the key formats on their own (not
// from the table), so that a table missing a key is caught.
std::vector<std::string> KeysTheGameAsksFor(const EpisodeDesc& ep) {
  // The order matters: index 0 is area 1, which the a > 0 test below relies on.
  const char* areas[] = {"ArmpitsArea", "BellyArea", "HipsArea", "FootsArea"};
  std::vector<std::string> keys = {"StoryVideo",        "WinEpisodeVideo",  "FirstIdleVideo",
                                   "SecondIdleVideo",   "ThirdIdleVideo",   "FourIdleVideo",
                                   "CheckpointVideo_1", "CheckpointVideo_2"};
  for (int a = 0; a < 4; ++a) {
    const std::string area = areas[a];
    keys.push_back(area + "_Background_Calm");      // girl-scene area layer and game background
    keys.push_back(area + "_Background_Reaction");  // game background
    keys.push_back(area + "_Transition");
    keys.push_back("Freeplay_" + area + "_Calm");
    keys.push_back("Freeplay_" + area + "_Reaction");
    if (a > 0) {  // area 1 has no face window
      keys.push_back(area + "_Face_Calm");
      keys.push_back(area + "_Face_Reaction1");
      keys.push_back(area + "_Face_Reaction2");
    }
  }
  // Item keys carry the item once by name and then area and item by number. Feather in ArmpitsArea
  // gives FeatherItem_Reaction, Tickle_Easy_1_2 and Tickle_Hard_1_2.
  for (auto& [area, items] : ep.areas)
    for (auto& item : items) {
      keys.push_back(item + "Item_Reaction");
      for (const char* mode : {"Easy", "Hard"})
        keys.push_back(std::string("Tickle_") + mode + "_" + std::to_string(AreaNumber(area)) + "_" +
                       std::to_string(ItemNumber(item)));
    }
  for (auto& s : ep.superItems) keys.push_back("SuperItemVideo_" + s.videoInBundleName);
  // Media of type 2 is looked up with its asset name as the key; other types add no key.
  for (auto& m : ep.media)
    if (m.mediaType == 2) keys.push_back(m.assetName);
  return keys;
}

TEST(ContentTableTest, TheShippedTableHoldsTogether) {
  auto problems = Shipped().Check();
  // Each problem becomes a failure of its own, so one run shows the whole list.
  for (auto& p : problems) ADD_FAILURE() << p;
  EXPECT_EQ(Shipped().episodes.size(), 4u);
  EXPECT_EQ(Shipped().packagesHeader, "3b3137d73f1e95dd7dfe7bfa47ae3ee3903ab597e8f6b7292a5a41103bfd701b");
}

TEST(ContentTableTest, EveryClipKeyOfEveryEpisodeHasAClipInABundle) {
  std::set<std::string> clips;
  for (auto& b : Shipped().bundles)
    for (auto& c : b.clips) clips.insert(c.name);
  for (auto& ep : Shipped().episodes) {
    ASSERT_FALSE(ep.clipNameTables.empty());
    for (auto& key : KeysTheGameAsksFor(ep)) {
      const std::string* name = nullptr;
      // The loops do not stop at a hit, so !name is what keeps the first match: an earlier table
      // in the episode's list wins over a later one. A listed table that does not exist is skipped
      // here.
      for (auto& t : ep.clipNameTables)
        if (auto* rows = Table(Shipped(), t))
          for (auto& [k, v] : *rows)
            if (k == key && !name) name = &v;
      // This has to be an ASSERT, since the next line dereferences name.
      ASSERT_NE(name, nullptr) << "episode " << ep.episode << " has no clip for " << key;
      EXPECT_TRUE(clips.count(*name)) << *name;
    }
  }
  auto* qt = Table(Shipped(), "QualityTestVideoClipNames");
  ASSERT_NE(qt, nullptr);
  // Rows keep their order, so the index checks the position of the row as well as its content.
  EXPECT_EQ((*qt)[1], (std::pair<std::string, std::string>("StoryVideo", "QualityTest_StoryVideo")));
}

TEST(ContentTableTest, PackageNamesFollowTheNameBuilder) {
  const auto& ep = Shipped().episodes[1];  // episode 2
  // Names come out pattern by pattern, with each placeholder run through its values before the
  // next pattern starts: e{E}_idle_{I} gives e2_idle_1 to e2_idle_4.
  auto all = Shipped().ExpandScenePackages(ep, {"e{E}", "e{E}_win", "e{E}_idle_{I}", "e{E}_checkpoint_{C}",
                                                "e{E}z{A}", "e{E}z{A}_freeplay", "e{E}z{A}i{T}{M}"});
  // The patterns without an item give 1 + 1 + 4 + 2 + 4 + 4 = 16 names for four areas. The ASSERT
  // also covers the begin() + 9 below.
  ASSERT_GE(all.size(), 16u);
  EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 9),
            (std::vector<std::string>{"e2", "e2_win", "e2_idle_1", "e2_idle_2", "e2_idle_3", "e2_idle_4",
                                      "e2_checkpoint_1", "e2_checkpoint_2", "e2z1"}));
  EXPECT_NE(std::find(all.begin(), all.end(), "e2z1i2e"), all.end()) << "Feather (2) in the armpits, easy";
  EXPECT_NE(std::find(all.begin(), all.end(), "e2z1i2h"), all.end());
  EXPECT_EQ(Shipped().PackageKey(1, "e1z2"), "Assets/BundlePackages/Episode1/e1z2.asset");
  for (auto& e : Shipped().episodes)
    for (auto& [name, bundles] : e.packages) {
      // rfind with position 0 can only match at the start, so this is a prefix test. The package
      // named qualitytest is the one exception to the e-plus-episode rule.
      EXPECT_EQ(name.rfind(name == "qualitytest" ? "q" : "e" + std::to_string(e.episode), 0), 0u) << name;
      for (auto& b : bundles) EXPECT_NE(Shipped().FindBundle(b), nullptr) << b;
    }
}

// Breaks one thing in the shipped table; Check must name it.
TEST(ContentTableTest, CheckNamesWhatDoesNotHoldTogether) {
  // breakIt edits the raw JSON before it is parsed, and expect is a piece of text that at least
  // one reported problem must contain.
  struct Case {
    const char* what;
    std::function<void(Json&)> breakIt;
    const char* expect;
  };
  const Case cases[] = {
      {"a table names a clip no bundle holds",
       [](Json& j) { j["clipNameTables"]["Episode1VideoClipNames"]["StoryVideo"] = "E1_Nowhere"; },
       "no bundle holds"},
      {"a package names a missing bundle",
       [](Json& j) { j["episodes"][0]["packages"]["e1_win"] = {"e1_lost"}; }, "missing bundle"},
      {"a scene asks for a missing package",
       [](Json& j) { j["episodes"][2]["packages"].erase("e3z4_freeplay"); },
       "asks for package e3z4_freeplay"},
      {"one asset in two bundles",
       [](Json& j) { j["bundles"]["e1_win"]["clips"]["E1_StoryVideo"] = Json::object(); }, "is in bundles"},
      {"a bundle in no package",
       [](Json& j) {
         // The JSON library turns a brace list into an object when every element is a pair led by
         // a string, so this reads as a bundle whose clips object holds E9_Orphan.
         j["bundles"]["orphan"] = Json{{"clips", {{"E9_Orphan", Json::object()}}}};
       },
       "in no package"},
      {"an unknown item", [](Json& j) { j["episodes"][0]["areas"]["BellyArea"][0] = "Spoon"; },
       "unknown item"},
      {"a name unfit for a cache file",
       [](Json& j) {
         // The copy must come before the erase, which drops the original.
         j["bundles"]["../up"] = j["bundles"]["e1_win"];
         j["bundles"].erase("e1_win");
       },
       "not a plain name"},
      {"a clip too long", [](Json& j) { j["bundles"]["e1"]["clips"]["E1_StoryVideo"]["seconds"] = 9; },
       "2 to 4 seconds"},
      {"a sound table names a missing sound",
       [](Json& j) { j["soundTables"]["GameSounds"]["CorrectSound"] = "Game/Nothing"; }, "missing sound"},
      {"a table without its title",
       [](Json& j) { j["clipNameTables"]["QualityTestVideoClipNames"].erase("SoundsTitle"); }, "SoundsTitle"},
  };
  for (const auto& c : cases) {
    Json j = Json::parse(ShippedTableText());
    c.breakIt(j);
    auto t = ContentTable::Parse(j.dump());
    // Every damaged table must still parse; otherwise Check would never be reached and value()
    // would have nothing to give.
    ASSERT_TRUE(t.ok()) << c.what << ": " << t.error();
    auto problems = t.value().Check();
    // One edit can upset several rules at once, so a single matching problem is enough.
    bool found = std::any_of(problems.begin(), problems.end(),
                             [&](const std::string& p) { return p.find(c.expect) != std::string::npos; });
    EXPECT_TRUE(found) << c.what;
  }
}

TEST(ContentTableTest, MalformedTablesAreErrors) {
  // The inputs range from empty and cut-off text, through a top level that is an array and another
  // format number, to format 1 with members absent or of the wrong kind. Each must come back as an
  // error with a message, not as an exception.
  for (const char* text : {"", "[]", "{", R"({"format": 2})", R"({"format": 1})",
                           R"({"format": 1, "packagesHeader": 5, "packageKey": "", "scenePackages": {}})",
                           R"({"format": 1, "clipDefaults": {"codec": "theora"}})"}) {
    auto t = ContentTable::Parse(text);
    EXPECT_FALSE(t.ok()) << text;
    if (!t.ok()) {
      EXPECT_FALSE(t.error().empty());
    }
  }
}

}  // namespace
}  // namespace contentpack
