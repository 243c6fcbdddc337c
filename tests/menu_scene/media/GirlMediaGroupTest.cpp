// The girl screen's gallery against the backend stand-in and the content server: tiles made once
// and reused, the locked preview, buying a piece with coins, a photo in the picture viewer and a
// video in the video viewer, and the closed episode's notice.

#include <gtest/gtest.h>

#include "delivery/bundles/IAssetBundleManager.h"
#include "engine/render/Offscreen.h"
#include "media/viewers/ImageShowService.h"
#include "menu_scene/media/GirlMediaGroup.h"
#include "tests/menu_scene/collection/MenuCollectionFixture.h"
#include "tests/support/ScreenCheck.h"

namespace tickle::testing {
namespace {

TEST(LockedPreviewNameTest, TheFirstDotBecomesLDot) {
  EXPECT_EQ(GirlMediaGroupController::LockedPreviewName("p3.png"), "p3l.png");
  EXPECT_EQ(GirlMediaGroupController::LockedPreviewName("E1M1.png"), "E1M1l.png");
  EXPECT_EQ(GirlMediaGroupController::LockedPreviewName("a.b.c"), "al.b");
  EXPECT_EQ(GirlMediaGroupController::LockedPreviewName("nodot"), std::nullopt);
}

class GirlMediaGroupTest : public MenuCollectionFixture {
 protected:
  GirlMediaGroupController* Gallery() { return Scene().TryResolve<GirlMediaGroupController>(); }
  // The tiles shown, once each has its preview.
  bool TilesReady(std::size_t count) {
    auto* g = Gallery();
    if (!g || g->Views().size() < count) return false;
    for (std::size_t i = 0; i < count; ++i) {
      auto* tile = g->Views()[i];
      if (!tile->parentGameObject->activeSelf() || !tile->PreviewImage->sprite()) return false;
    }
    return true;
  }
  std::string Tiles() {
    std::string out = "tiles " + std::to_string(Gallery() ? Gallery()->Views().size() : 0) + ":";
    if (Gallery())
      for (auto* t : Gallery()->Views())
        out += std::string(" ") + (t->parentGameObject->activeSelf() ? "shown" : "hidden") +
               (t->PreviewImage ? (t->PreviewImage->sprite() ? "+sprite" : "-sprite") : "-image");
    return out;
  }
  engine::Sprite* Preview(int i) {
    return Gallery()->Views()[static_cast<std::size_t>(i)]->PreviewImage->sprite().get();
  }
  void Click(int i) { Gallery()->Views()[static_cast<std::size_t>(i)]->MediaButton->onClick.Invoke(); }
  void Buy(int i) {
    Click(i);
    ASSERT_TRUE(Run([&] { return Popups()->ShownKind() == kBuy; }, 2));
    Popups()->PopupFastBuyOkButtonHandler();
    ASSERT_TRUE(Run([&] { return Popups()->ShownKind() == kInfo; }, 10));
    EXPECT_TRUE(PopupSays("mediaPurchased"));
    Popups()->PopupInfoOkButtonHandler();
  }
  bool Active(const std::string& name) {
    auto* rt = Named<engine::RectTransform>(name);
    return rt && rt->gameObject().activeSelf();
  }
};

TEST_F(GirlMediaGroupTest, LockedPiecesAreBoughtWithCoinsAndOpenFullScreen) {
  Start();
  OpenGirlScreen();
  ASSERT_TRUE(Run([&] { return TilesReady(3); }, 10)) << "the tiles never showed their previews; " << Tiles();
  EXPECT_EQ(Gallery()->Views().size(), 3u);
  {
    engine::testing::ScreenCheck screen;
    screen.Render();
    EXPECT_TRUE(screen.Problems().empty()) << screen.Describe();
    screen.ExpectTexts({"Photos and", "Collection", "Play"});
  }
  Screenshot("media_gallery");
  engine::Sprite* locked = Preview(0);
  // A piece not bought yet looks locked, veiled and darker than the same piece owned: the player
  // tells them apart before pressing.
  auto brightness = [](int tile) {
    engine::testing::ScreenCheck screen;
    screen.Render();
    engine::Rect box;
    for (const auto& g : screen.record().graphics)
      if (g.drawn && g.path.ends_with("MediaElement" + std::to_string(tile) + "/MediaPreview")) box = g.visible;
    engine::OffscreenRenderer renderer;
    if (!renderer.ok() || box.width <= 0) return -1.0;
    renderer.Render();
    auto pixels = renderer.ReadPixels();
    if (!pixels) return -1.0;
    // The record is in screen pixels, origin bottom-left; the picture's rows run from the top.
    const float kx = static_cast<float>(renderer.width()) / static_cast<float>(screen.record().width);
    const float ky = static_cast<float>(renderer.height()) / static_cast<float>(screen.record().height);
    double sum = 0;
    int n = 0;
    for (int y = static_cast<int>(box.yMin() * ky) + 2; y < static_cast<int>(box.yMax() * ky) - 2; ++y)
      for (int x = static_cast<int>(box.xMin() * kx) + 2; x < static_cast<int>(box.xMax() * kx) - 2; ++x) {
        const std::uint8_t* p = pixels->Pixel(x, renderer.height() - 1 - y);
        sum += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
        ++n;
      }
    return n ? sum / n : -1.0;
  };
  const double lockedLook = brightness(1);
  ASSERT_GT(lockedLook, 0);

  // The photo: bought, its owned preview replaces the locked one, then it opens in the picture viewer.
  Buy(0);
  ASSERT_TRUE(Run([&] { return Preview(0) != locked; }, 5));
  EXPECT_LT(lockedLook, brightness(1) * 0.75) << "the locked piece looked as bright as the owned one";
  EXPECT_EQ(transport->Functions("purchaseItem").size(), 1u);
  Click(0);
  ASSERT_TRUE(Run([&] { return Active("ImageShowContainer"); }, 10)) << "the photo never opened";
  ASSERT_TRUE(Run([&] { return Named<engine::Image>("ImageShowPicture")->sprite() != nullptr; }, 10));
  // The download bar hides itself once the package is in.
  ASSERT_TRUE(Run([&] { return Scene().TryResolve<CircleWaitController>()->GlobalLock() == 0; }, 10));
  Screenshot("media_photo");
  Press("ImageShowCloseButton");
  EXPECT_FALSE(Active("ImageShowContainer"));

  // The video: bought, then played full screen until the viewer hides by itself.
  Buy(1);
  Click(1);
  auto* viewer = Scene().TryResolve<VideoShowService>();
  ASSERT_TRUE(Run([&] { return viewer->video()->videoPlayer()->isPlaying(); }, 30))
      << "the video never played";
  ASSERT_TRUE(Run([&] { return !Active("VideoShowContainer"); }, 10));
  EXPECT_EQ(Scene().TryResolve<CircleWaitController>()->GlobalLock(), 0);
}

TEST_F(GirlMediaGroupTest, TilesAreMadeOnceAndAClosedEpisodesPiecesAnswerWithItsNotice) {
  Start();
  OpenGirlScreen();
  ASSERT_TRUE(Run([&] { return TilesReady(3); }, 10));
  auto* first = Gallery()->Views()[0];
  Press("BackButton");
  ASSERT_TRUE(
      Run([&] { return Root()->CurrentControllerType() == Type::HomeScreen && !Root()->IsBusy(); }, 10));
  OpenGirlScreen(1);
  ASSERT_TRUE(Run([&] { return TilesReady(3); }, 10));
  EXPECT_EQ(Gallery()->Views().size(), 3u);
  EXPECT_EQ(Gallery()->Views()[0], first);
  Click(0);
  ASSERT_EQ(Popups()->ShownKind(), kInfo);
  EXPECT_TRUE(PopupSays("mediaLockedByEpisode"));
  EXPECT_TRUE(transport->Functions("purchaseItem").empty());
}

// A gallery whose previews the player's cancel dropped shows none of the episode before: its tiles
// would have opened this episode's pieces under the other's pictures. Opened again, it fills.
TEST_F(GirlMediaGroupTest, AfterACancelledPreviewDownloadTheTilesOfTheEpisodeBeforeAreGone) {
  Start();
  OpenGirlScreen();
  ASSERT_TRUE(Run([&] { return TilesReady(3); }, 10)) << Tiles();
  EXPECT_EQ(Preview(0)->name, "E1M1l.png");
  Press("BackButton");
  ASSERT_TRUE(
      Run([&] { return Root()->CurrentControllerType() == Type::HomeScreen && !Root()->IsBusy(); }, 10));
  Named<HomeScreenView>("HomeScreen")->OnClickLayoutElement(1);
  Wait(2);
  const int filled = LoggedWith("FillMediaItemViews::GetEpisodeAssetBundle is SUCCESS!");
  Press("HomePlayButton");
  auto* media = Scene().TryResolve<MediaDataService>();
  for (int i = 0; i < 100 && media->LastEpisodeNumberAsked() != 2; ++i) Tick(0.02);
  ASSERT_EQ(media->LastEpisodeNumberAsked(), 2);
  for (int i = 0; i < 3; ++i) Tick(0.02);
  // What the download bar's cancel does.
  Scene().TryResolve<IAssetBundleManager>()->CancelLoading();
  ASSERT_TRUE(Run([&] { return Root()->CurrentControllerType() == Type::GirlScreen && !Root()->IsBusy(); }));
  Wait(2);
  ASSERT_EQ(LoggedWith("FillMediaItemViews::GetEpisodeAssetBundle is SUCCESS!"), filled)
      << "the previews came all the same: nothing was cancelled";
  screen.Render();
  for (const auto& g : screen.record().graphics)
    EXPECT_FALSE(g.drawn && g.path.find("MediaElement") != std::string::npos) << g.path << " is drawn";
  EXPECT_TRUE(screen.Problems().empty()) << screen.Describe();
  Press("BackButton");
  ASSERT_TRUE(
      Run([&] { return Root()->CurrentControllerType() == Type::HomeScreen && !Root()->IsBusy(); }, 10));
  OpenGirlScreen();
  ASSERT_TRUE(Run([&] { return TilesReady(3); }, 10)) << Tiles();
  EXPECT_EQ(Preview(0)->name, "E2M1l.png");
}

}  // namespace
}  // namespace tickle::testing
