/*
 * Runs the video and picture viewers inside a real menu scene, frame by frame, and checks what
 * each one leaves behind: its panel, the music, the wait circle and the sounds asked for. A test
 * calls Build first, which registers the scene, loads it and fills the fixture's pointers with the
 * services its container resolved. Video tests then go through Prepare before they play, and
 * advance time with Step or StepUntil. Picture tests need no waiting, because the held loader
 * answers only when the test calls the stored callback. The installer test skips Build and puts
 * its components on the base fixture's own objects.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "core/records/SceneSignature.h"
#include "media/audio/SoundControllers.h"
#include "media/viewers/ImageShowService.h"
#include "media/viewers/VideoShowService.h"
#include "tests/media/support/MediaFixture.h"
#include "tests/media/support/MediaSceneRig.h"
#include "tests/media/support/TestMedia.h"
#include "ui/overlap/CircleWaitController.h"
#include "ui/popups/PopupManager.h"

namespace tickle {
namespace {

// A picture loader whose answers the test gives by hand.
struct HeldImagesExtractor : IImagesExtractor {
  // Keyed by picture key. A second request for the same key replaces the earlier callback, and an
  // answered entry stays in the map until then.
  std::map<std::string, OnImageExtracted> pending;
  void ExtractImage(const std::string& key, OnImageExtracted callback) override {
    pending[key] = std::move(callback);
  }
};

// The menu of episode 0 with its music, both viewers and a wait circle; "PlaySound" is recorded.
class MediaViewersTest : public testing::MediaFixture {
 protected:
  void SetUp() override {
    MediaFixture::SetUp();
    // The music file and the signature must be in place before Build, which loads the scene and
    // waits for the music to finish loading.
    WriteResource("Sounds/Music/M/M.wav", testing::MakeWav(3));
    SceneSignature::SetEpisode(0);
    SceneSignature::SetArea(0);
  }
  void TearDown() override {
    // The signature is static state, so it is reset here to keep episode 0 and area 0 from
    // reaching the next test.
    SceneSignature::Reset();
    MediaFixture::TearDown();
  }

  void Build(bool withCloseButton = true) {
    // The lambda runs when the scene loads, not here. It writes into the fixture's members, so
    // those pointers are valid only after LoadScene.
    engine::Scenes().RegisterScene("MenuScene", [this, withCloseButton](engine::Scene& s) {
      auto& installers = s.CreateObject("Installers");
      auto& basics = installers.AddComponent<testing::BasicsInstaller>();
      // Declares the signal by name; the lookup of "PlaySound" after loading depends on this
      // entry.
      basics.signals.push_back("PlaySound");
      auto& runner = installers.AddComponent<testing::RoutineOwner>();
      installers.AddComponent<SoundsExtractorInstaller>();
      auto& musicSource = s.CreateObject("MusicAudioSource").AddComponent<engine::AudioSource>();
      auto& music = installers.AddComponent<MusicControllerInstaller>();
      music.musicAudioSource = &musicSource;

      auto& menuCanvas = engine::CreateUIObject(s.CreateObject("MenuCanvas"), "Workspace").gameObject();
      auto& panel = engine::CreateUIObject(menuCanvas, "VideoShowContainer");
      panel.gameObject().SetActive(false);
      // The layer is a child of the panel, so its activeInHierarchy tells whether the viewer is
      // showing even though the tests never touch the panel itself.
      layer = MakeLayerParts("VideoShowRawImage", &panel.gameObject());
      auto& viewer = installers.AddComponent<VideoShowServiceInstaller>();
      viewer.owner = &runner;
      viewer.container = &panel.gameObject();
      viewer.videoPlayer = layer.player;
      viewer.rawImage = layer.image;
      if (withCloseButton) {
        videoClose =
            &engine::CreateUIObject(panel.gameObject(), "Close").gameObject().AddComponent<engine::Button>();
        viewer.closeButton = videoClose;
      }

      imagePanel = &engine::CreateUIObject(menuCanvas, "ImageShowContainer").gameObject();
      imagePanel->SetActive(false);
      auto& pictures = installers.AddComponent<ImageShowServiceInstaller>();
      pictures.container = imagePanel;
      picture = &engine::CreateUIObject(*imagePanel, "Picture").gameObject().AddComponent<engine::Image>();
      pictures.targetImage = picture;
      imageClose = &engine::CreateUIObject(*imagePanel, "Close").gameObject().AddComponent<engine::Button>();
      pictures.closeImageButton = imageClose;
      circle = &s.CreateObject("WaitCircle").AddComponent<CircleWaitController>();
      // The scene's popups, with the one text the viewer's popup fills.
      popups = &s.CreateObject("PopupCanvas").AddComponent<PopupManager>();
      popups->popupInfoMessageText = &engine::CreateUIObject(popups->gameObject(), "InfoText")
                                          .gameObject()
                                          .AddComponent<LocalizedText>();
      auto& rig = installers.AddComponent<RigInstaller>();
      rig.circle = circle;
      rig.images = &images;
      rig.popups = popups;
    });
    engine::Scenes().LoadScene("MenuScene");
    Step();
    auto& c = engine::Scenes().GetActiveScene().Container();
    videos = c.TryResolve<VideoShowService>();
    pictures = c.TryResolve<ImageShowService>();
    music = c.TryResolve<MusicController>();
    playSound = c.TryResolve<CustomSignal>("PlaySound");
    ASSERT_TRUE(videos && pictures && music && playSound);
    // The subscription is kept in a member so that it lasts for the whole test. Only a first
    // argument that is a string is recorded.
    clicks = playSound->Subscribe(CustomDelegate([this](const SignalArgs& args) {
      if (const std::string* key = args.Get<std::string>(0)) fired.push_back(*key);
    }));
    // The order matters: the music has to be loaded before the scene announces its modules and the
    // music is switched on, or tests that expect it to resume would start from silence.
    ASSERT_TRUE(StepUntil([&] { return music->GetLoadProgress() == 1.f; }, 10));
    engine::Scenes().GetActiveScene().Container().TryResolve<CustomSignal>("SceneModulesLoaded")->Invoke();
    music->ChangeMusicState(true);
  }
  // Looks the source up again on each call instead of keeping a pointer, and answers false when
  // there is none.
  bool MusicPlaying() const {
    auto* source = engine::FindObjectOfType<engine::AudioSource>();
    return source && source->isPlaying();
  }
  // Prepares `clip` in the video viewer (not auto-playing) and steps until it is.
  void Prepare(std::shared_ptr<engine::VideoClip> clip) {
    // Preparation ends in a later frame, so the callback only sets a flag and the stepping below
    // waits for it. Auto-play is off to let each test choose its own completion callback and
    // limit.
    bool prepared = false;
    videos->PrepareVideo(
        std::move(clip), [&] { prepared = true; }, false);
    ASSERT_TRUE(StepUntil([&] { return prepared; }, 20));
  }

  // Puts objects made outside the container into it. The three pointers are assigned right after
  // the component is added, before InstallBindings reads them.
  class RigInstaller : public engine::MonoInstaller {
   public:
    CircleWaitController* circle = nullptr;
    HeldImagesExtractor* images = nullptr;
    PopupManager* popups = nullptr;
    void InstallBindings(engine::Container& c) override {
      c.Bind<CircleWaitController>().FromInstance(circle);
      c.Bind<IImagesExtractor>().FromInstance(images);
      c.Bind<PopupManager>().FromInstance(popups);
    }
  };

  testing::LayerParts layer;
  engine::Button* videoClose = nullptr;
  engine::Button* imageClose = nullptr;
  engine::GameObject* imagePanel = nullptr;
  engine::Image* picture = nullptr;
  // Owned by the fixture and bound by address, so the callbacks a test answers are the very ones
  // the picture service handed over.
  HeldImagesExtractor images;
  CircleWaitController* circle = nullptr;
  PopupManager* popups = nullptr;
  VideoShowService* videos = nullptr;
  ImageShowService* pictures = nullptr;
  MusicController* music = nullptr;
  CustomSignal* playSound = nullptr;
  engine::Subscription clicks;
  std::vector<std::string> fired;
};

TEST_F(MediaViewersTest, AClipPlayedToItsLimitCompletesBeforeTheViewerHidesAndTheMusicResumes) {
  Build();
  ASSERT_TRUE(MusicPlaying());
  std::vector<std::string> order;
  videos->OnHideVideo = [&] { order.push_back("hidden"); };
  Prepare(SimClip("E1_M1", 50));
  EXPECT_TRUE(layer.object->activeInHierarchy()) << "the panel shows while the clip prepares";
  EXPECT_FLOAT_EQ(videos->GetLoadProgress(), 1.f);

  // Starts at -1, which no played frame can equal, so a completion that never ran fails the range
  // check below.
  std::int64_t endFrame = -1;
  videos->PlayPreparedVideo(
      [&] {
        order.push_back("completed");
        endFrame = layer.player->frame();
      },
      0.94f);
  EXPECT_FALSE(MusicPlaying()) << "the clip is heard alone";
  // Stepping stops as soon as the list has an entry, so finding both entries afterwards proves
  // that completing and hiding happen within the same step.
  ASSERT_TRUE(StepUntil([&] { return !order.empty(); }, 80));
  EXPECT_EQ(order, (std::vector<std::string>{"completed", "hidden"}));
  // The limit is 0.94 x 50 = frame 47. The range 46 to 48 allows a frame either way and still
  // excludes 49, the last frame of the clip.
  EXPECT_GE(endFrame, 46) << "94 % of 50 frames";
  EXPECT_LT(endFrame, 49);
  EXPECT_FALSE(layer.object->activeInHierarchy());
  EXPECT_TRUE(MusicPlaying());
  // Hiding also drops the progress from 1 back to 0, so the viewer no longer reports a prepared
  // clip.
  EXPECT_FLOAT_EQ(videos->GetLoadProgress(), 0.f);
}

TEST_F(MediaViewersTest, ClosingWhilePlayingPausesHidesAndResumesTheMusicWithoutCompleting) {
  Build();
  int completed = 0, hidden = 0;
  videos->OnHideVideo = [&] { ++hidden; };
  Prepare(SimClip("E1_M2", 100));
  videos->PlayPreparedVideo([&] { ++completed; }, 0.94f);
  // Ten steps leave the clip well short of its limit, 0.94 x 100 = frame 94, so the close button
  // is pressed during play.
  Step(10);
  ASSERT_TRUE(videoClose);
  videoClose->onClick.Invoke();
  EXPECT_EQ(fired, (std::vector<std::string>{"DefaultClickSound"}));
  EXPECT_FALSE(layer.object->activeInHierarchy());
  EXPECT_EQ(hidden, 1);
  EXPECT_TRUE(MusicPlaying());
  // Enough further steps to expose a clip that kept running after the close: it would complete, or
  // hide the viewer a second time.
  Step(100);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(hidden, 1);
}

TEST_F(MediaViewersTest, TheSecondShowingIsFullyVisibleAtOnce) {
  Build();
  Prepare(SimClip("E1_M3", 30));
  videos->PlayPreparedVideo(nullptr, 0.94f);
  // Read right after the start with no step between, so the fade has had no time to finish.
  EXPECT_LT(layer.group->alpha(), 1.f) << "the first showing fades in";
  ASSERT_TRUE(StepUntil([&] { return !layer.object->activeInHierarchy(); }, 60));
  EXPECT_FLOAT_EQ(layer.group->alpha(), 1.f) << "hiding switches the panel off, not the alpha";
  // The alpha is still 1 from the first showing, and neither preparing nor starting the second
  // clip may put it back to 0.
  Prepare(SimClip("E1_M4", 30));
  videos->PlayPreparedVideo(nullptr, 0.94f);
  EXPECT_FLOAT_EQ(layer.group->alpha(), 1.f);
}

TEST_F(MediaViewersTest, AMissingClipCountsAsPreparedAndItsStartHidesTheViewer) {
  Build();
  int hidden = 0;
  videos->OnHideVideo = [&] { ++hidden; };
  bool prepared = false;
  // Auto-play is on here, so a single call covers both preparing and starting.
  videos->PrepareVideo(
      nullptr, [&] { prepared = true; }, true);
  Step(2);
  EXPECT_TRUE(prepared);
  EXPECT_EQ(hidden, 1) << "auto-play of nothing ends at once";
  EXPECT_FALSE(layer.object->activeInHierarchy());
}

TEST_F(MediaViewersTest, AnInstallerMissingAPartBindsNothing) {
  struct Case {
    const char* missing;
    const char* error;
  };
  const Case cases[] = {
      {"owner", "CheckDependencies failed, cuz 'owner' is null!"},
      {"container", "CheckDependencies failed, cuz 'container' is null!"},
      {"videoPlayer", "CheckDependencies failed, cuz 'videoPlayer' is null!"},
      {"rawImage", "CheckDependencies failed, cuz 'rawImage' is null!"},
      {"canvasGroup", "CheckDependencies failed, cuz 'rawImageCanvasGroup' is null!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.missing);
    testing::LayerParts parts = MakeLayerParts(std::string("Layer") + c.missing);
    // The installer is given no canvas group of its own; it has to find one through the raw
    // image's object. This case therefore removes the component instead of passing null.
    if (std::string(c.missing) == "canvasGroup") engine::Scenes().DestroyImmediate(parts.group);
    Step();
    auto& installer = owner->gameObject().AddComponent<VideoShowServiceInstaller>();
    // Each case nulls exactly one part and supplies the rest, so the logged error can only come
    // from that part.
    installer.owner = std::string(c.missing) == "owner" ? nullptr : owner;
    installer.container = std::string(c.missing) == "container" ? nullptr : canvas;
    installer.videoPlayer = std::string(c.missing) == "videoPlayer" ? nullptr : parts.player;
    installer.rawImage = std::string(c.missing) == "rawImage" ? nullptr : parts.image;
    // The log keeps growing over the loop, so the count is compared with its value just before the
    // call.
    const int before = Logged(c.error);
    EXPECT_FALSE(installer.CheckDependencies());
    EXPECT_EQ(Logged(c.error), before + 1);
  }
  // No case sets a close button, yet the warning appears once in five runs: the check returns at
  // the first missing part, and four of the cases stop before the button is looked at.
  EXPECT_EQ(Logged("CheckDependencies failed, cuz 'closeButton' is null!"), 1)
      << "only a warning, once it is reached";
}

TEST_F(MediaViewersTest, APictureShowsOnceItArrivesAndTheWaitCircleIsReleasedEitherWay) {
  Build();
  pictures->ShowImage("E1M1");
  // The lock count rises to 1 with the request and must fall to 0 with the answer, whether that is
  // a sprite or null.
  EXPECT_EQ(circle->GlobalLock(), 1);
  EXPECT_FALSE(imagePanel->activeSelf()) << "not before the picture is there";
  ASSERT_TRUE(images.pending.count("E1M1"));
  auto sprite = engine::Sprite::FromTexture(std::make_shared<engine::Texture>(4, 4, "E1M1"), "E1M1");
  images.pending["E1M1"](sprite);
  EXPECT_EQ(circle->GlobalLock(), 0);
  EXPECT_TRUE(imagePanel->activeSelf());
  EXPECT_EQ(picture->sprite(), sprite);

  pictures->HideImage();
  pictures->ShowImage("E1M9");
  // A null sprite is how the loader reports a missing picture. The panel must stay closed, and the
  // lock is released as on success.
  images.pending["E1M9"](nullptr);
  EXPECT_EQ(circle->GlobalLock(), 0);
  EXPECT_FALSE(imagePanel->activeSelf());
  EXPECT_EQ(Logged("ShowImage failed, cuz picture E1M9 was not found!"), 1);
  // The player hears of it, not only the log.
  EXPECT_EQ(popups->ShownKind(), PopupKind::Info);
  EXPECT_EQ(popups->popupInfoMessageText->text(), ImageShowService::PictureNotLoadedErrorKey);
  popups->PopupInfoOkButtonHandler();
  EXPECT_FALSE(popups->IsShown());
  // Drops whatever the popup's button may have recorded, so the last comparison sees only the
  // picture's own close click.
  fired.clear();

  pictures->ShowImage("E1M1");
  images.pending["E1M1"](sprite);
  ASSERT_TRUE(imagePanel->activeSelf());
  imageClose->onClick.Invoke();
  EXPECT_FALSE(imagePanel->activeSelf());
  EXPECT_EQ(fired, (std::vector<std::string>{"DefaultClickSound"}));
}

}  // namespace
}  // namespace tickle
