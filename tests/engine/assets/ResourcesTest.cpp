/*
 * Runs the resource loader against files written into a temporary folder, so a fixture test sees
 * only what it has put there. The loader's root is the resources folder inside it, and a file
 * placed beside that counts as outside. Synchronous loads return at once and share one cache with
 * asynchronous ones, which finish only when a frame is ticked. Tests that compare pointers rely on
 * that cache.
 */
#include "engine/assets/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Paths.h"
#include "engine/media/AudioClip.h"
#include "engine/media/Image.h"
#include "tests/engine/media/TestMedia.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

class ResourcesTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // ResetRoots comes last, once the new folder is set and created, so that the root list starts
    // from it; a later AddRoot in a test then ranks behind it.
    SetResourcesDir(dir.path() / "resources");
    std::filesystem::create_directories(dir.path() / "resources");
    Res().ResetRoots();  // only this test's files
  }
  void TearDown() override {
    SetResourcesDir({});
    EngineFixture::TearDown();
  }
  // Paths are relative to the temporary folder, not to the resource root: a file for the first
  // root needs the resources/ prefix, and without it the file lies outside that root.
  void Put(const std::string& rel, const std::string& text) { testing::WriteFile(dir / rel, text); }

  testing::TempDir dir;
};

TEST(ResourcesPathTest, AcceptsOnlyPlainRelativePaths) {
  struct Case {
    const char* path;
    bool ok;
  };
  const Case cases[] = {
      {"AssetsData/SoundConfigFiles/InterfaceSounds", true},
      {"Sounds/Music/M/M", true},
      {"a.json", true},
      {"", false},
      {"/etc/passwd", false},
      {"../secret", false},
      {"AssetsData/../../x", false},
      {"./x", false},
      {"a//b", false},
      {"a/", false},
      {"a\\b", false},
      {"a\nb", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSafeRelativePath(c.path), c.ok) << c.path;
  EXPECT_FALSE(IsSafeRelativePath(std::string("a\0b", 3)));
  EXPECT_FALSE(IsSafeRelativePath(std::string(1025, 'a')));
}

TEST_F(ResourcesTest, TextLoadsWithOrWithoutItsExtensionAndTheFirstRootWins) {
  // Table exists under both roots with different text, so the result shows which root was asked
  // first. Only exists just in the second and shows that the search goes on.
  Put("resources/AssetsData/Table.json", R"({"a":1})");
  Put("content/AssetsData/Table.json", "shadowed");
  Put("content/AssetsData/Only.txt", "from the second root");
  Res().AddRoot(dir.path() / "content");

  auto a = Res().LoadText("AssetsData/Table");
  ASSERT_TRUE(a.ok()) << a.error();
  EXPECT_EQ(a.value()->text, R"({"a":1})");
  EXPECT_EQ(a.value()->name, "Table");
  auto b = Res().LoadText("AssetsData/Table.json");
  ASSERT_TRUE(b.ok());
  EXPECT_EQ(b.value(), a.value()) << "the same file gives the same cached object";
  auto c = Res().LoadText("AssetsData/Only");
  ASSERT_TRUE(c.ok()) << c.error();
  EXPECT_EQ(c.value()->text, "from the second root");
}

TEST_F(ResourcesTest, BadPathsAndMissingFilesAreErrors) {
  Put("outside.json", "secret");
  // The link's own path is plain and lies in the root, but its target does not, so the refusal has
  // to come from resolving the file, not from checking the path.
  std::filesystem::create_symlink(dir.path() / "outside.json", dir.path() / "resources" / "link.json");
  for (const char* p : {"missing", "../outside", "/etc/hostname", "link"}) {
    auto r = Res().LoadText(p);
    EXPECT_FALSE(r.ok()) << p;
    EXPECT_FALSE(r.error().empty());
  }
  EXPECT_NE(Res().LoadText("link").error().find("leaves its folder"), std::string::npos);
}

TEST_F(ResourcesTest, FontsAreFoundByPath) {
  Put("resources/Fonts/Inter.ttf", "TTF");
  auto p = Res().FontPath("Fonts/Inter");
  ASSERT_TRUE(p.ok()) << p.error();
  EXPECT_EQ(p.value().filename(), "Inter.ttf");
  EXPECT_FALSE(Res().FontPath("Fonts/Missing").ok());
}

TEST_F(ResourcesTest, AsynchronousLoadsCompleteOnTheNextFrameInRequestOrder) {
  Put("resources/A.json", "A");
  Tick();
  std::vector<std::string> order;
  auto a = Res().LoadAsync("A", ResourceKind::Text);
  auto missing = Res().LoadAsync("Nope", ResourceKind::Text);
  // Listeners can be added after the request is made because completion waits for a Tick. A failed
  // load raises completed too, in its turn.
  for (auto* r : {a.get(), missing.get()})
    r->completed.AddListener([&](ResourceRequest& q) { order.push_back(q.path()); });
  EXPECT_FALSE(a->isDone());
  EXPECT_EQ(a->progress(), 0.f);
  Tick();
  ASSERT_TRUE(a->isDone());
  EXPECT_EQ(AssetAs<TextAsset>(a->asset())->text, "A");
  EXPECT_TRUE(missing->isDone());
  EXPECT_TRUE(IsEmpty(missing->asset()));
  EXPECT_FALSE(missing->error().empty());
  EXPECT_EQ(order, (std::vector<std::string>{"A", "Nope"}));
  EXPECT_EQ(Res().pendingCount(), 0u);
}

TEST_F(ResourcesTest, AsynchronousLoadMadeDuringAFrameWaitsForTheNextOne) {
  Put("resources/A.json", "A");
  std::shared_ptr<ResourceRequest> req;
  auto sub = engine().Loop().AddPhaseHandler(FramePhase::Update, [&] {
    // The handler runs in both ticks. The test on req keeps it to one request, or the second tick
    // would replace it with a new, unfinished one.
    if (!req) req = Res().LoadAsync("A", ResourceKind::Text);
  });
  Tick();
  ASSERT_TRUE(req);
  EXPECT_FALSE(req->isDone());
  Tick();
  EXPECT_TRUE(req->isDone());
}

TEST_F(ResourcesTest, UnloadUnusedAssetsKeepsWhatSomeoneHolds) {
  Put("resources/A.json", "A");
  Put("resources/B.json", "B");
  // Holding the result keeps A in the cache. The result for B is dropped at once, leaving the
  // cache as its only owner, so the count goes from 2 to 1.
  auto held = Res().LoadText("A").value();
  (void)Res().LoadText("B");
  EXPECT_EQ(Res().cachedCount(), 2u);
  Res().UnloadUnusedAssets();
  EXPECT_EQ(Res().cachedCount(), 1u);
  EXPECT_EQ(Res().LoadText("A").value(), held);
}

TEST_F(ResourcesTest, SpritesAndSoundsAreDecodedFromPngAndWav) {
  Put("resources/Sprites/Hand.png", EncodePng(testing::MakePattern(8, 4)).value());
  Put("resources/Sounds/Interface/DefaultClickSound.wav", testing::MakeWav(0.1));
  // The PNG signature is intact but no image data follows, so the load has to fail in decoding
  // rather than at the signature.
  Put("resources/Sprites/Broken.png", "\x89PNG\r\n\x1a\n truncated");
  auto sprite = Res().LoadSprite("Sprites/Hand");
  ASSERT_TRUE(sprite.ok()) << sprite.error();
  EXPECT_EQ(sprite.value()->name, "Hand");
  EXPECT_EQ(sprite.value()->texture->width, 8);
  EXPECT_EQ(sprite.value()->rect.height, 4.f);
  auto sound = Res().LoadAudioClip("Sounds/Interface/DefaultClickSound");
  ASSERT_TRUE(sound.ok()) << sound.error();
  EXPECT_NEAR(sound.value()->length(), 0.1, 0.005);
  EXPECT_FALSE(Res().LoadSprite("Sprites/Broken").ok());
  EXPECT_FALSE(Res().LoadAudioClip("Sprites/Hand").ok()) << "a sound path does not find a picture";

  // The asynchronous load hands out the sprite object that LoadSprite already cached instead of a
  // second decoded copy.
  auto req = Res().LoadAsync("Sprites/Hand", ResourceKind::Sprite);
  Tick();
  EXPECT_EQ(AssetAs<Sprite>(req->asset()), sprite.value());
}

}  // namespace
}  // namespace engine
