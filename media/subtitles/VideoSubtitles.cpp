/*
 * Turns a clip's table of frame ranges into text shown over the playing video. On initialisation
 * the loader reads the episode's table, which registers its clips with null entries and names the
 * localisation tables to load; a clip's own table is read later, when its video is prepared.
 * Starting the watch parses that table and runs a routine that compares the player's frame with
 * each range. The model's change events then carry the key and the parent rect to the view. A clip
 * must be prepared before it is watched, because a null entry ends the attempt.
 */
#include "media/subtitles/VideoSubtitles.h"

#include <charconv>
#include "core/logging/Log.h"

#include "core/config/AssetDataManager.h"
#include "core/logging/CustomLogger.h"
#include "core/records/SceneSignature.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "ui/localization/LocalizationService.h"
#include "ui/localization/LocalizedText.h"
#include "ui/scene/SceneCanvas.h"

namespace tickle {

namespace {

constexpr Log kModelsLog{"VideoSubtitlesConfigsModel"};

// A whole piece as a 64-bit integer (surrounding spaces allowed, as the number reader allows).
std::optional<std::int64_t> ParseInt64(std::string_view piece) {
  while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
  while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
  // std::from_chars takes a leading minus but not a plus, so the plus is removed first.
  if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
  if (piece.empty()) return std::nullopt;
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
  // The number must fill the whole piece: "12a" gives none rather than 12, and so does a value too
  // large for 64 bits.
  if (error != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
  return value;
}

}  // namespace

// ---- VideoSubtitlesConfigsModel

std::shared_ptr<DictionaryConfig> VideoSubtitlesConfigsModel::GetVideoSubtitlesConfig(
    int episodeIndex) const {
  // The order of the checks picks the log level. With an empty list, index 0 gets past the first
  // two and only warns, while index 1 is an error; with three tables, 0 to 2 are served and 3 is
  // caught by the last check.
  const int count = static_cast<int>(dictionaryConfigs.size());
  if (episodeIndex < 0) {
    kModelsLog.Warning("GetVideoSubtitlesConfig failed, cuz 'episodeNumber' {0} is not valid!", episodeIndex);
    return nullptr;
  }
  if (episodeIndex > count) {
    kModelsLog.Error("GetVideoSubtitlesConfig failed, cuz 'episodeNumber' {0} is not valid!", episodeIndex);
    return nullptr;
  }
  if (count == 0) {
    kModelsLog.Warning("GetVideoSubtitlesConfig failed, cuz 'dictionaryConfigs.Length' is empty!");
    return nullptr;
  }
  if (episodeIndex == count) {
    kModelsLog.Error("GetVideoSubtitlesConfig failed, cuz 'episodeNumber' {0} is not valid!", episodeIndex);
    return nullptr;
  }
  return dictionaryConfigs[static_cast<std::size_t>(episodeIndex)];
}

// ---- VideoSubtitlesLoader

void VideoSubtitlesLoader::Inject(const engine::Resolver& resolver) {
  subtitlesConfigsModel = resolver.Resolve<VideoSubtitlesConfigsModel>();
  localizationService = resolver.Resolve<LocalizationService>();
  assetDataLoader = resolver.Resolve<AssetDataLoader>();
}

// Episodes count from 1 and the tables from 0, so episode 1 asks for index 0. An episode number of
// 0 becomes -1, which finds no table and still ends with progress 1.
void VideoSubtitlesLoader::Initialize() { UpdateSubtitles(SceneSignature::EpisodeNumber() - 1); }

void VideoSubtitlesLoader::UpdateSubtitles(int episodeIndex) {
  allVideosSubtitlesData =
      subtitlesConfigsModel ? subtitlesConfigsModel->GetVideoSubtitlesConfig(episodeIndex) : nullptr;
  if (!allVideosSubtitlesData) {
    loadProgress = 1;
    return;
  }
  // The callback runs inside this call, before it returns, so capturing this needs no lifetime
  // guard.
  LoadingAllVideoSubtitlesData([this] {
    // One entry per clip, without removing repeats: two clips that share a localisation table list
    // it twice.
    std::vector<std::string> files;
    for (const auto& [clip, file] : allVideosSubtitlesData->TargetDictionary().Entries())
      files.push_back(file);
    if (localizationService)
      localizationService->UpdateLocalization(files);
    else
      CustomLogger::LogError("VideoSubtitlesLoader",
                             "UpdateSubtitles failed, cuz 'localizationService' is null!");
    // Set even when the localisation service is null, so a wait on the progress still ends, though
    // without texts.
    loadProgress = 1;
  });
}

void VideoSubtitlesLoader::LoadingAllVideoSubtitlesData(
    const std::function<void()>& OnEpisodeVideosSubtitlesDataLoaded) {
  // The entries are read straight after this call, so the loading has to be finished when it
  // returns. The table object is shared with the configs model, not a copy of it.
  if (assetDataLoader)
    AssetDataManager::LoadDictionaryConfigFromFileRealtime(*allVideosSubtitlesData, *assetDataLoader,
                                                           nullptr);
  else
    CustomLogger::LogError("VideoSubtitlesLoader",
                           "LoadingAllVideoSubtitlesData failed, cuz 'assetDataLoader' is null!");
  for (const auto& [clip, file] : allVideosSubtitlesData->TargetDictionary().Entries()) {
    // A null value marks a clip as subtitled but not yet read. emplace leaves an existing key
    // alone, so loading another episode keeps the clips and tables gathered before.
    videoSubtitlesData.emplace(clip, nullptr);
    videoSubtitlesLocalizationFiles.emplace(clip, file);
  }
  if (OnEpisodeVideosSubtitlesDataLoaded) OnEpisodeVideosSubtitlesDataLoaded();
}

// The callback runs on every path, also for a clip without subtitles, because the video's
// preparation continues from it; leaving it out on one path would keep that video waiting.
void VideoSubtitlesLoader::LoadTargetVideoSubtitlesData(const std::string& videoName,
                                                        const std::function<void()>& OnVideoSubtitleLoaded) {
  if (videoSubtitlesData.count(videoName) && assetDataLoader) {
    // The lambda holds videoName by reference, so it can be used only while this call is running.
    AssetDataManager::LoadDictionaryConfigFromFileRealtime(
        videoName, *assetDataLoader, [&](DictionaryConfig& table) {
          auto it = videoSubtitlesData.find(videoName);
          if (it == videoSubtitlesData.end()) {
            CustomLogger::LogError(
                "VideoSubtitlesLoader",
                "LoadVideoSubtitlesData failed, cuz 'videoSubtitlesData' does not contains 'videoName' {0}",
                videoName);
            return;
          }
          // The entry gets its own copy of the table. Reading a clip again swaps the pointer, so a
          // holder of the earlier one keeps the old content.
          it->second = std::make_shared<DictionaryConfig>(table);
        });
  } else {
    CustomLogger::LogWarning(
        "VideoSubtitles",
        "LoadVideoSubtitleData failed, cuz 'videoName' {0} does not contains in 'subtitledVideosData'!",
        videoName);
  }
  if (OnVideoSubtitleLoaded) OnVideoSubtitleLoaded();
}

// ---- VideoSubtitlesModel

void VideoSubtitlesModel::SetSubtitleText(const std::string& value) {
  if (value == subtitleText_) return;
  // Stored before the event fires, so a handler that reads subtitleText() already sees the new
  // key.
  subtitleText_ = value;
  OnSubtitlesTextChanged.Fire(subtitleText_);
}

void VideoSubtitlesModel::SetParent(engine::RectTransform* value) {
  // Lines that follow each other on one layer pass the same rect, so the block is attached once
  // and not again for each line.
  if (value == parent_.Get()) return;
  parent_ = value;
  OnSubtitlesParentChanged.Fire(value);
}

std::optional<FastList<SubtitleLine>> VideoSubtitlesModel::ConvertVideoPlayerFramesToDictionary(
    const DictionaryConfig& rawVideoPlayerFrames) {
  FastList<SubtitleLine> lines;
  for (const auto& [key, value] : rawVideoPlayerFrames.TargetDictionary().Entries()) {
    std::vector<std::string_view> pieces;
    std::string_view rest = value;
    // Splits at every dash: "120-185" gives "120" and "185", and "120" gives one piece and so has
    // no end frame. Pieces after the second are ignored. A leading dash makes the first piece
    // empty, so a negative start frame is refused.
    for (;;) {
      const auto dash = rest.find('-');
      pieces.push_back(rest.substr(0, dash));
      if (dash == std::string_view::npos) break;
      rest.remove_prefix(dash + 1);
    }
    // The split yields at least one piece even for an empty value, so index 0 exists.
    const auto start = ParseInt64(pieces[0]);
    if (!start) {
      CustomLogger::LogError(
          "VideoSubtitles",
          "ConvertVideoPlayerFramesToDictionary failed, cuz {0} does not have 'startFrame'!", value);
      return std::nullopt;
    }
    const auto end = pieces.size() > 1 ? ParseInt64(pieces[1]) : std::nullopt;
    if (!end) {
      CustomLogger::LogError("VideoSubtitles",
                             "ConvertVideoPlayerFramesToDictionary failed, cuz {0} does not have 'endFrame'!",
                             value);
      return std::nullopt;
    }
    lines.Add(SubtitleLine(*start, *end, key));
  }
  return lines;
}

// Each pass tries the lines in table order, and a match holds the routine on that line until its
// range is over. The arguments are taken by value because the routine goes on after its caller has
// returned, so references to the caller's locals would dangle.
engine::Routine VideoSubtitlesModel::MonitoringVideoPlayerCoroutine(
    engine::Ref<engine::VideoPlayer> videoPlayer, engine::Ref<engine::RectTransform> videoRawImageRect,
    FastList<SubtitleLine> lines) {
  for (;;) {
    // Pass start: a player that is not playing (paused or stopped) ends the watch.
    if (!videoPlayer || !videoPlayer->isPlaying()) {
      CustomLogger::LogMessage("VideoSubtitlesModel",
                               "MonitoringVideoPlayerCoroutine was ended with frame {0}",
                               std::to_string(videoPlayer ? videoPlayer->frame() : -1));
      co_return;
    }
    for (int i = 0;;) {
      // The wait at the end of a pass also covers an empty list, which would otherwise spin
      // without ever giving up the frame. After it the player is tested again from the top.
      if (i >= lines.Count()) {
        co_await engine::NextFrame();
        break;  // the lines are scanned again from the first
      }
      // A pause met between lines is waited out here instead of ending the watch. The player can
      // be destroyed while the routine is suspended, so each wait is followed by a null test
      // before the player is used again.
      if (videoPlayer->isPaused()) {
        SetSubtitleText("");
        while (videoPlayer && videoPlayer->isPaused()) co_await engine::NextFrame();
        if (!videoPlayer) co_return;
      }
      const SubtitleLine& line = lines[i];
      const std::int64_t frame = videoPlayer->frame();
      if (line.First() <= frame && frame <= line.Second()) {
        // The parent goes first, so the block already sits on the right layer when the text makes
        // it visible.
        SetParent(videoRawImageRect.Get());
        SetSubtitleText(line.Third());
        const std::int64_t end = line.Second();
        // With the range 10-20 the text stays through frame 20 and goes at the first frame seen
        // above it, 21 or later. A player paused beyond the end keeps the text until it resumes.
        while (videoPlayer && !(videoPlayer->frame() > end && !videoPlayer->isPaused()))
          co_await engine::NextFrame();
        SetSubtitleText("");
        if (!videoPlayer) co_return;
      }
      ++i;
    }
  }
}

// ---- VideoSubtitlesView

void VideoSubtitlesView::Inject(const engine::Resolver& resolver) {
  subtitlesGameObj = resolver.Resolve<engine::GameObject>();
  subtitlesRectTranform = resolver.Resolve<engine::RectTransform>();
  subtitleLocalizedText = resolver.Resolve<LocalizedTextBase>();
}

void VideoSubtitlesView::SubtitlesTextChangeHandler(const std::string& textKey) {
  if (!subtitlesGameObj) return;
  if (textKey.empty()) {
    subtitlesGameObj->SetActive(false);
    return;
  }
  if (!subtitlesGameObj->activeSelf()) subtitlesGameObj->SetActive(true);
  if (subtitleLocalizedText) subtitleLocalizedText->UpdateText(textKey);
}

void VideoSubtitlesView::SubtitlesParentChangeHandler(engine::RectTransform* videoPlayerRect) {
  // A null rect leaves the block under its present parent.
  if (subtitlesGameObj && videoPlayerRect) subtitlesGameObj->SetParent(&videoPlayerRect->gameObject());
}

// ---- VideoSubtitlesController

void VideoSubtitlesController::Inject(const engine::Resolver& resolver) {
  model = resolver.Resolve<VideoSubtitlesModel>();
  view = resolver.Resolve<VideoSubtitlesView>();
  serviceLoader = resolver.Resolve<VideoSubtitlesLoader>();
}

void VideoSubtitlesController::Initialize() {
  if (!model || !view) return;
  // The handlers hold the view itself and not the controller, so the view must live as long as the
  // two subscriptions.
  VideoSubtitlesView* v = view;
  textChanged_ = model->OnSubtitlesTextChanged.Subscribe(
      [v](const std::string& key) { v->SubtitlesTextChangeHandler(key); });
  parentChanged_ = model->OnSubtitlesParentChanged.Subscribe(
      [v](engine::RectTransform* rect) { v->SubtitlesParentChangeHandler(rect); });
}

void VideoSubtitlesController::PrepareVideoSubtitles(const std::string& videoName,
                                                     std::function<void()> OnVideoSubtitlesLoaded) {
  // Without a loader the callback still runs, because the video becomes ready only through it.
  if (!serviceLoader) {
    if (OnVideoSubtitlesLoaded) OnVideoSubtitlesLoaded();
    return;
  }
  serviceLoader->LoadTargetVideoSubtitlesData(videoName, OnVideoSubtitlesLoaded);
}

void VideoSubtitlesController::StartMonitoringVideoPlayer(engine::VideoPlayer* videoPlayer,
                                                          engine::RectTransform* videoPlayerRawImageRect) {
  // The toggle is read only here: switching it affects the next start, not a watch already
  // running.
  if (!isSubtitlesEnabled || !videoPlayer || !videoPlayer->clip() || !serviceLoader || !model) return;
  const std::string name = videoPlayer->clip()->name();
  const auto& data = serviceLoader->GetSubtitleVideosData();
  auto it = data.find(name);
  // A missing key means the clip is not listed as subtitled, which only warns. A null table below
  // means it is listed but was not read, which is an error.
  if (it == data.end()) {
    CustomLogger::LogWarning("VideoSubtitles",
                             "StartMonitoringVideoPlayer failed, cuz 'subtitlesData' does not has key {0}",
                             name);
    return;
  }
  if (!it->second) {
    CustomLogger::LogError("VideoSubtitles",
                           "StartMonitoringVideoPlayer failed, cuz 'subtitlesConfig' by {0} is null!", name);
    return;
  }
  auto lines = VideoSubtitlesModel::ConvertVideoPlayerFramesToDictionary(*it->second);
  if (!lines) return;
  // The lines move into the routine, so reading the clip's table again does not disturb a running
  // watch.
  StartRoutine(
      model->MonitoringVideoPlayerCoroutine(videoPlayer, videoPlayerRawImageRect, std::move(*lines)));
}

// ---- VideoSubtitlesInstaller

bool VideoSubtitlesInstaller::CheckDependencies() {
  constexpr std::string_view title = "VideoSubtitlesInstaller";
  if (!subtitlesText) {
    CustomLogger::LogError(title, "CheckDependencies failed, cuz 'subtitlesText' is null!");
    return false;
  }
  if (!subtitlesGameObj) {
    CustomLogger::LogError(title, "CheckDependencies failed, cuz 'subtitlesGameObj' is null!");
    return false;
  }
  // More than a check: this fills the rect that InstallBindings binds, so CheckDependencies has to
  // run first.
  subtitlesRectTransform = subtitlesGameObj->GetComponent<engine::RectTransform>();
  if (!subtitlesRectTransform) {
    CustomLogger::LogError(title, "CheckDependencies failed, cuz 'subtitlesRectTransform' is null!");
    return false;
  }
  if (!subtitlesConfigsModel) {
    CustomLogger::LogError(title, "CheckDependencies failed, cuz 'subtitlesConfigsModel' is null!");
    return false;
  }
  return true;
}

void VideoSubtitlesInstaller::InstallBindings(engine::Container& container) {
  container.Bind<LocalizedTextBase>()
      .FromInstance(subtitlesText.Get())
      .WhenInjectedInto<VideoSubtitlesView>();
  // GameObject and RectTransform are general types, so these bindings are limited to the view;
  // unrestricted, they would hand the subtitle block to other classes that ask for one.
  container.Bind<engine::GameObject>()
      .FromInstance(subtitlesGameObj.Get())
      .WhenInjectedInto<VideoSubtitlesView>();
  container.Bind<engine::RectTransform>()
      .FromInstance(subtitlesRectTransform.Get())
      .WhenInjectedInto<VideoSubtitlesView>();
  container.Bind<VideoSubtitlesView>().AsSingle();
  container.Bind<VideoSubtitlesModel>().AsSingle();
  container.Bind<VideoSubtitlesController>().AsSingle();
  // The cast drops const for the binding, and the loader stores the pointer as const again.
  container.Bind<VideoSubtitlesConfigsModel>()
      .FromInstance(const_cast<VideoSubtitlesConfigsModel*>(subtitlesConfigsModel))
      .WhenInjectedInto<VideoSubtitlesLoader>();
  container.Bind<VideoSubtitlesLoader>().AsSingle();
}

// ---- the scenes' subtitle block

VideoSubtitlesConfigsModel EpisodesVideoSubtitlesConfigs(int episodes) {
  VideoSubtitlesConfigsModel model;
  // Names count from 1 while positions count from 0: "Episode1VideoSubtitles" lands at index 0,
  // matching the subtraction in Initialize. A count of 0 or less gives an empty list.
  for (int n = 1; n <= episodes; ++n)
    model.dictionaryConfigs.push_back(
        std::make_shared<DictionaryConfig>("Episode" + std::to_string(n) + "VideoSubtitles"));
  return model;
}

VideoSubtitlesInstaller& AddVideoSubtitles(engine::GameObject& parent, const engine::Rect& area,
                                           engine::GameObject& installers,
                                           const VideoSubtitlesConfigsModel* configs) {
  engine::RectTransform& block = CreateInArea(parent, "Subtitles", area);
  block.gameObject().AddComponent<engine::Image>().SetColor(engine::Color(0, 0, 0, 0.55f));
  engine::RectTransform& line = CreateStretched(block.gameObject(), "Text", {24, 8}, {-24, -8});
  auto& text = line.gameObject().AddComponent<LocalizedText>();
  text.SetFontSize(44);
  text.SetColor(engine::Color::white());
  text.SetAlignment(engine::TextAnchor::MiddleCenter);
  text.SetRaycastTarget(false);
  block.gameObject().SetActive(false);
  // The block's rect is not handed over here; the installer looks it up itself in
  // CheckDependencies.
  auto& installer = installers.AddComponent<VideoSubtitlesInstaller>();
  installer.subtitlesGameObj = &block.gameObject();
  installer.subtitlesText = &text;
  installer.subtitlesConfigsModel = configs;
  return installer;
}

}  // namespace tickle
