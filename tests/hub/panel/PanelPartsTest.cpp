// The panel's parts on their own: which avatar addresses are fetched and which answers are
// decoded, and the installers' checks.

#include <gtest/gtest.h>

#include "engine/media/Image.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "hub/dailyreward/DailyReward.h"
#include "hub/panel/UserPanel.h"
#include "hub/panel/UserPanelBuilder.h"
#include "hub/panel/UserProfile.h"
#include "tests/core/support/LoggerFixture.h"

namespace tickle::testing {
namespace {

// Check answers with a reason for refusing, so an empty string means the address may be fetched.
// The table pins both sides of each rule: scheme and host ignore case, a port and a query are
// accepted, and an address with no host is refused.
TEST(AvatarPolicyTest, OnlyHttpsAddressesOfThePictureHostsAreFetched) {
  AvatarPolicy policy;
  // The leading dot makes the first entry a suffix: lh3.googleusercontent.com ends in it, while
  // evilgoogleusercontent.com does not because the dot is missing. The second entry has no dot and
  // must equal the whole host, so avatars.example.evil fails.
  policy.hosts = {".googleusercontent.com", "avatars.example"};
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"https://lh3.googleusercontent.com/a/photo.png", true},
      {"HTTPS://LH3.GoogleUserContent.com/a", true},
      {"https://avatars.example:443/p?size=96", true},
      {"http://lh3.googleusercontent.com/a", false},  // not https
      {"https://googleusercontent.com/a", false},     // the suffix alone is no host of it
      {"https://evilgoogleusercontent.com/a", false},
      {"https://googleusercontent.com.evil.example/a", false},
      {"https://user@lh3.googleusercontent.com/a", false},  // credentials in the address
      {"https://avatars.example.evil/a", false},
      {"file:///etc/passwd", false},
      {"https:///a", false},
      {"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(policy.Check(c.url).empty(), c.allowed) << c.url << ": " << policy.Check(c.url);
}

TEST(AvatarPolicyTest, OnlyAWholePngOfBoundedSizeIsDecoded) {
  // A real picture is encoded here so that the refusals below can be made by damaging a file that
  // is known to decode. Unequal sides keep width and height from being mixed up unnoticed.
  engine::Texture small(4, 3);
  small.Fill(engine::Color::white());
  auto png = engine::EncodePng(small);
  ASSERT_TRUE(png);
  std::string why;
  auto sprite = AvatarPolicy::Decode(*png, &why);
  ASSERT_TRUE(sprite) << why;
  EXPECT_EQ(sprite->texture->width, 4);
  EXPECT_EQ(sprite->pivot.x, 0.5f);

  EXPECT_FALSE(AvatarPolicy::Decode("<html>not a picture</html>", &why));
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(AvatarPolicy::Decode(png->substr(0, png->size() / 2), &why)) << "a cut-off picture";
  // A header that asks for a huge picture is refused before anything is decoded.
  std::string huge = *png;
  // A PNG starts with an 8-byte signature, then the header chunk's 4-byte length and 4-byte type,
  // so the big-endian width sits at bytes 16 to 19. The bytes 00 00 40 00 give 0x4000, which is
  // 16384.
  huge[16] = 0, huge[17] = 0, huge[18] = 0x40, huge[19] = 0;  // width 16384
  EXPECT_FALSE(AvatarPolicy::Decode(huge, &why));
  // The edit leaves the header's checksum stale, so a refusal alone could come from that. Finding
  // the width in the reason shows that the size check made the decision.
  EXPECT_NE(why.find("16384"), std::string::npos) << why;
  EXPECT_FALSE(AvatarPolicy::Decode(std::string(AvatarPolicy::kMaxBytes + 1, 'x'), &why));
}

class PanelInstallersTest : public LoggerFixture {
 protected:
  // Each call creates another object in the active scene, so a test calls it once and keeps the
  // reference.
  engine::GameObject& Workspace() {
    auto& ws = engine::Scenes().GetActiveScene().CreateObject("Workspace");
    ws.AddComponent<engine::RectTransform>();
    return ws;
  }
};

TEST_F(PanelInstallersTest, AnEnergyButtonWithoutAnActionBindsNoPanel) {
  auto& ws = Workspace();
  auto& installers = engine::Scenes().GetActiveScene().CreateObject("Installers");
  // The third action is left out, which leaves the energy button without a listener. The same call
  // with all three actions passes below, so the missing action is what fails the check.
  UserPanelObjects panel = BuildUserPanel(ws, installers, {.coins = [] {}, .crystals = [] {}});
  EXPECT_FALSE(panel.installer->CheckDependencies());
  EXPECT_EQ(Logged("CheckDependencies failed, cuz 'EnergyButtonWrapper' event count is 0!"), 1);
  UserPanelObjects full = BuildUserPanel(ws, installers, {[] {}, [] {}, [] {}});
  EXPECT_TRUE(full.installer->CheckDependencies());
}

TEST_F(PanelInstallersTest, TheGirlScenesDailyRewardNeedsExactlySevenCards) {
  auto& ws = Workspace();
  DailyRewardPanelObjects built = BuildDailyRewardPanel(ws);
  ASSERT_EQ(built.cards.size(), 7u);
  // The panel is set before the loop, so the number of cards is the only thing that can fail the
  // check.
  auto& installer = ws.AddComponent<DailyRewardCBInstaller>();
  installer.DailyRewardPanel = built.panel;
  for (std::size_t count : {6u, 8u}) {
    installer.DailyRewardContainers.clear();
    // Only seven cards exist, so the index wraps: with a count of 8, i = 7 gives card 0 a second
    // time. The list is one too long without reading past the end.
    for (std::size_t i = 0; i < count; ++i) installer.DailyRewardContainers.emplace_back(built.cards[i % 7]);
    EXPECT_FALSE(installer.CheckDependencies()) << count;
  }
  // One message for the list of six and one for the list of eight.
  EXPECT_EQ(Logged("CheckDependencies 'DailyRewardContainers' is not equal 7!"), 2);
  // The same installer passes once its list is right, so an earlier failure is not remembered.
  installer.DailyRewardContainers.assign(built.cards.begin(), built.cards.end());
  EXPECT_TRUE(installer.CheckDependencies());
  // Every card yields its parts, in list order.
  for (auto* card : built.cards) {
    std::string missing;
    EXPECT_TRUE(RewardDayView::Find(*card, &missing)) << missing;
  }
  // Moving the filter under the workspace keeps the object alive but takes it out of the card.
  // Find must therefore search the card's own children, not the whole scene.
  built.cards[2]->Find("RewardDayLostFilter_Image")->SetParent(&ws);
  std::string missing;
  EXPECT_FALSE(RewardDayView::Find(*built.cards[2], &missing));
  EXPECT_EQ(missing, "RewardDayLostFilter_Image");
}

}  // namespace
}  // namespace tickle::testing
