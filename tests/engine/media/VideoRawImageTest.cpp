// A demo clip playing in a raw image, drawn headless: two moments of playback show two frame
// numbers on screen. The two pictures are kept in <build>/test-screenshots for a person to see.

#include <gtest/gtest.h>

#include <filesystem>

#include "content-pack/src/Media.h"
#include "engine/media/Audio.h"
#include "engine/media/VideoPlayer.h"
#include "engine/render/Offscreen.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "tests/support/Pictures.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

class VideoRawImageTest : public testing::UiFixture {};

TEST_F(VideoRawImageTest, AClipPlayingInARawImageShowsItsFramesOnScreen) {
  Audio().Record();
  testing::TempDir dir;
  contentpack::DemoClip demo;
  demo.name = "E1_ArmpitsArea_Background_Calm";
  demo.frames = 50;
  testing::WriteFile(dir / "calm.avi", contentpack::EncodeDemoClip(demo).value());

  // Screen, reference resolution and renderer all measure 640 x 360, so the canvas is drawn
  // without scaling.
  Screen::SetSize(640, 360);
  RectTransform& canvas = MakeCanvas("Canvas", 0, false);
  canvas.GetComponent<CanvasScaler>()->SetReferenceResolution({640, 360});
  RectTransform& layer = Stretch(canvas, "Video");
  auto& image = layer.gameObject().AddComponent<RawImage>();
  auto& player = layer.gameObject().AddComponent<VideoPlayer>();
  player.SetClip(VideoClip::FromFile(demo.name, dir / "calm.avi"));
  player.Prepare();
  Tick();
  ASSERT_TRUE(player.isPrepared());
  // The texture exists only once the player is prepared. It is handed over a single time, so later
  // frames reach the screen only because the player goes on updating this same texture.
  image.SetTexture(player.texture());
  player.Play();

  const std::filesystem::path shots = engine::testing::PictureDir("engine");
  std::vector<std::int64_t> shown;
  for (int moment = 0; moment < 2; ++moment) {
    // Half a second at 25 fps is 12.5 frames, shown as frame 12; the second round ends at 1.0 s,
    // on frame 25. Both lie well inside the 50-frame clip.
    TickSeconds(0.5, 1.0 / 60);
    Canvas::ForceUpdateCanvases();
    OffscreenRenderer renderer(640, 360);
    ASSERT_TRUE(renderer.ok()) << renderer.error();
    renderer.Render();
    auto picture = renderer.ReadPixels();
    // The number is read from the bar code in the rendered screen, so it covers the whole way from
    // decoder through raw image to pixels.
    shown.push_back(contentpack::ReadClipFrameNumber(*picture));
    EXPECT_EQ(shown.back(), player.frame()) << "the screen shows the player's frame";
    EXPECT_TRUE(renderer.SavePng(shots / ("video-raw-image-" + std::to_string(moment + 1) + ".png")).ok());
  }
  EXPECT_EQ(shown, (std::vector<std::int64_t>{12, 25}));
}

}  // namespace
}  // namespace engine
