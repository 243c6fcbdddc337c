/*
 * Writes small bundle files into a temporary folder and loads assets from them through the
 * engine's asset store, both directly and through asynchronous handles. An asynchronous load
 * completes on a later Tick, so the tests issue it, tick once and then read the handle's status,
 * result and error. Bundles are found through search folders or opened by path. The tests also
 * follow what releasing a handle, replacing a file and unloading bundles do to results already
 * given out.
 */
#include "engine/assets/AssetStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/media/AudioClip.h"
#include "engine/media/Image.h"
#include "tests/engine/media/TestMedia.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

class AssetStoreTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Assets().ClearSearchFolders();  // only this test's bundles
  }
  // Writes text entries under the given file name and returns the path. Using a name again
  // replaces the earlier bundle, which one test relies on.
  std::filesystem::path WriteBundle(const std::string& file,
                                    std::vector<std::pair<std::string, std::string>> texts) {
    bundle::Writer w;
    for (auto& [k, v] : texts) w.Add(k, AssetType::Text, v);
    auto p = dir / file;
    EXPECT_TRUE(w.WriteFile(p).ok());
    return p;
  }
  // Gives a marker text when there is no result, so a failed load shows up as a mismatch instead
  // of a null access.
  std::string TextOf(const AssetHandle& h) {
    auto t = h.Result<TextAsset>();
    return t ? t->text : "<none>";
  }
  testing::TempDir dir;
};

TEST_F(AssetStoreTest, LoadsCompleteOnALaterFrameWithTheirResult) {
  // The folder is registered while still empty; the bundle written next is found when the load is
  // made.
  Assets().AddSearchFolder(dir.path());
  WriteBundle("e1_assets_all.bundle", {{"Assets/BundlePackages/Episode1/e1.asset", "[e1]"}});
  std::vector<std::string> seen;
  auto h = Assets().LoadAssetAsync("Assets/BundlePackages/Episode1/e1.asset", AssetType::Text);
  h.OnCompleted([&](const AssetHandle& d) { seen.push_back("first:" + TextOf(d)); });
  EXPECT_FALSE(h.isDone());
  EXPECT_EQ(h.status(), AsyncStatus::None);
  EXPECT_TRUE(seen.empty());
  Tick();
  ASSERT_TRUE(h.isDone());
  EXPECT_EQ(h.status(), AsyncStatus::Succeeded);
  EXPECT_EQ(seen, std::vector<std::string>{"first:[e1]"});
  // The load is already complete, so no further Tick is needed for this handler.
  h.OnCompleted([&](const AssetHandle& d) { seen.push_back("late:" + TextOf(d)); });
  EXPECT_EQ(seen.back(), "late:[e1]") << "a handler added after completion runs inside the call";
  EXPECT_EQ(Assets().heldCount(), 1u);
}

TEST_F(AssetStoreTest, MissingKeysAndOtherKindsFailWithoutAResult) {
  Assets().AddSearchFolder(dir.path());
  WriteBundle("a.bundle", {{"table", "{}"}});
  auto missing = Assets().LoadAssetAsync("nope");
  // The key exists but holds a text, so this fails on its kind and not on the lookup.
  auto wrongType = Assets().LoadAssetAsync("table", AssetType::VideoClip);
  Tick();
  for (auto* h : {&missing, &wrongType}) {
    EXPECT_TRUE(h->isDone());
    EXPECT_EQ(h->status(), AsyncStatus::Failed);
    EXPECT_TRUE(IsEmpty(h->result()));
    EXPECT_FALSE(h->error().empty());
  }
  EXPECT_NE(wrongType.error().find("not a VideoClip"), std::string::npos);
  // Failed loads do not count as held, so their handles leave nothing to release.
  EXPECT_EQ(Assets().heldCount(), 0u);
}

TEST_F(AssetStoreTest, ReleaseDropsTheResultAndASecondReleaseOnlyWarns) {
  auto p = WriteBundle("a.bundle", {{"k", "v"}});
  ASSERT_TRUE(Assets().OpenBundle(p).ok());
  auto a = Assets().LoadAssetAsync("k");
  auto b = Assets().LoadAssetAsync("k");
  Tick();
  ASSERT_EQ(Assets().heldCount(), 2u);
  // A shared pointer of the test's own, taken before the release to show that releasing the handle
  // drops just the handle's share.
  auto kept = a.Result<TextAsset>();
  Assets().Release(a);
  EXPECT_TRUE(a.released());
  EXPECT_TRUE(IsEmpty(a.result()));
  EXPECT_EQ(kept->text, "v") << "a holder of the asset keeps it";
  EXPECT_EQ(TextOf(b), "v") << "two loads of one key are two handles";
  EXPECT_EQ(Assets().heldCount(), 1u);
  Assets().Release(a);
  // A default-constructed handle refers to no load; releasing it produces a warning of its own.
  Assets().Release(AssetHandle{});
  EXPECT_TRUE(ConsoleContains("released twice"));
  EXPECT_TRUE(ConsoleContains("invalid handle"));
}

TEST_F(AssetStoreTest, AHandleReleasedBeforeItCompletesFails) {
  auto p = WriteBundle("a.bundle", {{"k", "v"}});
  ASSERT_TRUE(Assets().OpenBundle(p).ok());
  auto h = Assets().LoadAssetAsync("k");
  // Released before the frame that would complete it. The handle still becomes done on the next
  // Tick, but as failed, so code waiting for it is not left hanging.
  Assets().Release(h);
  Tick();
  EXPECT_TRUE(h.isDone());
  EXPECT_EQ(h.status(), AsyncStatus::Failed);
  EXPECT_TRUE(IsEmpty(h.result()));
}

TEST_F(AssetStoreTest, BundlesAddedToASearchFolderLaterAreFoundAndCorruptOnesSkipped) {
  Assets().AddSearchFolder(dir.path());
  testing::WriteFile(dir / "broken.bundle", "TKBUNDLE garbage");
  // This lookup meets the broken file and reports it. The second lookup meets the same file again,
  // and the count below shows that it stays silent.
  EXPECT_FALSE(Assets().LoadAsset("late").ok());
  WriteBundle("z_late.bundle", {{"late", "here"}});
  auto r = Assets().LoadAsset("late");
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(AssetAs<TextAsset>(r.value())->text, "here");
  int logged = 0;
  for (auto& l : console())
    if (l.message.find("broken.bundle") != std::string::npos) ++logged;
  EXPECT_EQ(logged, 1) << "a bad file is reported once, not at every lookup";
}

TEST_F(AssetStoreTest, AReplacedBundleIsReopenedAndADeletedOneNoLongerAnswers) {
  Assets().AddSearchFolder(dir.path());
  auto p = WriteBundle("e1.bundle", {{"k", "old"}});
  EXPECT_EQ(AssetAs<TextAsset>(Assets().LoadAsset("k").value())->text, "old");
  // The new text is longer, so the file's size differs even if both writes carry the same
  // timestamp.
  WriteBundle("e1.bundle", {{"k", "new, and longer"}});
  EXPECT_EQ(AssetAs<TextAsset>(Assets().LoadAsset("k").value())->text, "new, and longer");
  std::filesystem::remove(p);
  EXPECT_FALSE(Assets().LoadAsset("k").ok());
  // The failed lookup also closed the deleted bundle, so it no longer appears among the open ones.
  EXPECT_TRUE(Assets().OpenBundles().empty());
}

TEST_F(AssetStoreTest, TheFirstOpenedBundleWinsAndUnloadAllReopensOnDemand) {
  auto b2 = WriteBundle("b.bundle", {{"k", "from b"}});
  auto a = WriteBundle("a.bundle", {{"k", "from a"}, {"only-a", "1"}});
  // Opened before the other although its name sorts later, so the opening order decides which
  // bundle answers for the shared key.
  ASSERT_TRUE(Assets().OpenBundle(b2).ok());
  ASSERT_TRUE(Assets().OpenBundle(a).ok());
  EXPECT_EQ(Assets().OpenBundle(a).value(), Assets().OpenBundles()[1]) << "opening twice gives the open one";
  EXPECT_EQ(AssetAs<TextAsset>(Assets().LoadAsset("k").value())->text, "from b");
  Assets().UnloadAllBundles();
  // No search folder is registered yet, so a bundle that was opened by path is not found again
  // once unloaded.
  EXPECT_FALSE(Assets().LoadAsset("only-a").ok());
  Assets().AddSearchFolder(dir.path());
  // Now the folder supplies the bundles, and a.bundle comes before b.bundle by name, so the answer
  // changes from "from b" to "from a".
  EXPECT_EQ(AssetAs<TextAsset>(Assets().LoadAsset("k").value())->text, "from a") << "name order in a folder";
  EXPECT_TRUE(Assets().CloseBundle(a));
  // The second close finds nothing open under that path and returns false.
  EXPECT_FALSE(Assets().CloseBundle(a));
}

TEST_F(AssetStoreTest, UnloadingEveryBundleWithItsObjectsDropsHeldAndPendingLoads) {
  Assets().AddSearchFolder(dir.path());
  WriteBundle("e1.bundle", {{"held", "h"}, {"pending", "p"}});
  auto held = Assets().LoadAssetAsync("held");
  Tick();
  ASSERT_EQ(held.status(), AsyncStatus::Succeeded);
  // A weak pointer, so the test itself does not keep the asset alive and can tell whether the
  // unload let go of it.
  std::weak_ptr<TextAsset> heldAsset = held.Result<TextAsset>();
  // No Tick follows before the unload, so this load is still waiting when its bundle goes away.
  auto pending = Assets().LoadAssetAsync("pending");
  bool pendingDone = false;
  pending.OnCompleted([&](const AssetHandle&) { pendingDone = true; });

  Assets().UnloadAllBundles(true);
  EXPECT_TRUE(Assets().OpenBundles().empty());
  EXPECT_TRUE(heldAsset.expired()) << "nothing loaded from an unloaded bundle stays alive";
  EXPECT_TRUE(held.released());
  EXPECT_EQ(Assets().heldCount(), 0u);
  // The abandoned load still reports on the next frame, as failed, so its handler is not left
  // waiting.
  Tick();
  EXPECT_TRUE(pendingDone);
  EXPECT_EQ(pending.status(), AsyncStatus::Failed);
  // Comparing console sizes catches any new message, whatever its wording. The unload released
  // this handle, so the caller's own release must not count as a second one.
  const auto warnings = console().size();
  Assets().Release(held);
  EXPECT_EQ(console().size(), warnings) << "releasing an unloaded handle later is no fault of the caller";
  // The search folders stay: a later load finds the bundle again.
  auto again = Assets().LoadAssetAsync("held");
  Tick();
  EXPECT_EQ(again.status(), AsyncStatus::Succeeded);
}

TEST_F(AssetStoreTest, UnloadingOnlyTheBundlesKeepsWhatWasLoadedFromThem) {
  Assets().AddSearchFolder(dir.path());
  WriteBundle("e1.bundle", {{"held", "h"}});
  auto held = Assets().LoadAssetAsync("held");
  Tick();
  // Without the argument just the bundles are closed; the handle stays valid and its text can
  // still be read.
  Assets().UnloadAllBundles();
  EXPECT_FALSE(held.released());
  ASSERT_TRUE(held.Result<TextAsset>());
  EXPECT_EQ(held.Result<TextAsset>()->text, "h");
}

TEST_F(AssetStoreTest, TypedLoadsGiveSpritesAndAudioClipsFromBundleEntries) {
  bundle::Writer w;
  w.Add("E1_media1.png", AssetType::Sprite, EncodePng(testing::MakePattern(4, 4)).value());
  // Starts with a correct PNG signature but has no valid image after it, so the failure comes from
  // decoding and not from the first bytes.
  w.Add("E1_media1l.png", AssetType::Sprite, "\x89PNG\r\n\x1a\n broken");
  w.Add("CorrectSound", AssetType::AudioClip, testing::MakeWav(0.2));
  ASSERT_TRUE(w.WriteFile(dir / "e1_mediabundle_previews_assets_all.bundle").ok());
  Assets().AddSearchFolder(dir.path());
  auto sprite = Assets().LoadAssetAsync("E1_media1.png", AssetTypeOf<Sprite>());
  auto broken = Assets().LoadAssetAsync("E1_media1l.png", AssetType::Sprite);
  auto sound = Assets().LoadAssetAsync("CorrectSound", AssetType::AudioClip);
  // The same entry is requested under two kinds; the load as a sprite fails without disturbing the
  // load as a sound.
  auto soundAsSprite = Assets().LoadAssetAsync("CorrectSound", AssetType::Sprite);
  Tick();
  ASSERT_TRUE(sprite.Result<Sprite>());
  EXPECT_EQ(sprite.Result<Sprite>()->texture->height, 4);
  EXPECT_EQ(broken.status(), AsyncStatus::Failed);
  ASSERT_TRUE(sound.Result<AudioClip>());
  // The tolerance of 5 ms allows for a length that is not exactly 0.2 seconds.
  EXPECT_NEAR(sound.Result<AudioClip>()->length(), 0.2, 0.005);
  EXPECT_EQ(soundAsSprite.status(), AsyncStatus::Failed);
  EXPECT_FALSE(soundAsSprite.Result<Sprite>());
}

}  // namespace
}  // namespace engine
