#pragma once
// Subtitles by frame range. A subtitled clip has a table of lines, each a localisation key with
// the inclusive range of video frames during which it is shown; the texts come from localisation
// tables in the current language. While a subtitled clip plays, a routine watches the player's
// frame and shows the line whose range holds it in a text block attached to the playing layer's
// image, so that the text fades with its layer.
//
// Tables (packaged JSON under "AssetsData/DictoinaryConfigFiles", first member the title):
//   episode table  clip asset name -> the localisation table holding that clip's texts
//   clip table     (named after the clip) subtitle key -> "start-end"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/collections/FastList.h"
#include "core/config/DictionaryConfig.h"
#include "core/config/JsonFileLoader.h"
#include "core/loadable/ILoadable.h"
#include "engine/base/Event.h"
#include "engine/di/Container.h"
#include "engine/media/VideoPlayer.h"
#include "engine/routine/Routine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "media/subtitles/Triple.h"
#include "ui/localization/LocalizedText.h"

namespace tickle {

class LocalizationService;

// A line: start frame, end frame (both inclusive), subtitle key.
using SubtitleLine = Triple<std::int64_t, std::int64_t, std::string>;

// The episode subtitle tables, index 0 for episode 1.
struct VideoSubtitlesConfigsModel {
  std::vector<std::shared_ptr<DictionaryConfig>> dictionaryConfigs;

  // The table of the 0-based episode; none (logged) for an index outside the list.
  std::shared_ptr<DictionaryConfig> GetVideoSubtitlesConfig(int episodeIndex) const;
};

class VideoSubtitlesLoader : public ILoadable, public engine::IInjectable, public engine::IInitializable {
 public:
  // The configs model, the localisation service and the AssetDataLoader.
  void Inject(const engine::Resolver& resolver) override;
  void Setup(const VideoSubtitlesConfigsModel* model, LocalizationService* localization,
             AssetDataLoader* loader) {
    subtitlesConfigsModel = model;
    localizationService = localization;
    assetDataLoader = loader;
  }
  // Loads the table of the scene signature's episode.
  void Initialize() override;

  // Reads the episode's table and loads the localisation tables it names; progress 1 afterwards
  // (at once for an episode without a table).
  void UpdateSubtitles(int episodeIndex);
  void LoadingAllVideoSubtitlesData(const std::function<void()>& OnEpisodeVideosSubtitlesDataLoaded);
  // Reads the clip's table when the clip is subtitled (again at every call); then the callback.
  void LoadTargetVideoSubtitlesData(const std::string& videoName,
                                    const std::function<void()>& OnVideoSubtitleLoaded);
  // Clip name -> its table once read (null until then).
  const std::map<std::string, std::shared_ptr<DictionaryConfig>>& GetSubtitleVideosData() const {
    return videoSubtitlesData;
  }

  float GetLoadProgress() override { return loadProgress; }
  std::string GetModuleName() override { return "VideoSubtitlesServiceLoader"; }

 private:
  std::shared_ptr<DictionaryConfig> allVideosSubtitlesData;
  std::map<std::string, std::shared_ptr<DictionaryConfig>> videoSubtitlesData;
  std::map<std::string, std::string> videoSubtitlesLocalizationFiles;
  float loadProgress = 0;
  const VideoSubtitlesConfigsModel* subtitlesConfigsModel = nullptr;
  LocalizationService* localizationService = nullptr;
  AssetDataLoader* assetDataLoader = nullptr;
};

class VideoSubtitlesModel {
 public:
  const std::string& subtitleText() const { return subtitleText_; }
  // A new value is stored and reported; the same value changes nothing.
  void SetSubtitleText(const std::string& value);
  engine::RectTransform* parent() const { return parent_.Get(); }
  void SetParent(engine::RectTransform* value);

  engine::Event<engine::RectTransform*> OnSubtitlesParentChanged;
  engine::Event<const std::string&> OnSubtitlesTextChanged;

  // The lines of a clip table in table order; none (logged) at the first malformed range.
  static std::optional<FastList<SubtitleLine>> ConvertVideoPlayerFramesToDictionary(
      const DictionaryConfig& rawVideoPlayerFrames);

  // Shows the line whose range holds the player's frame until the player is found not playing at
  // the start of a pass over the lines.
  engine::Routine MonitoringVideoPlayerCoroutine(engine::Ref<engine::VideoPlayer> videoPlayer,
                                                 engine::Ref<engine::RectTransform> videoRawImageRect,
                                                 FastList<SubtitleLine> videoSubtitlesFrames);

 private:
  std::string subtitleText_;
  engine::Ref<engine::RectTransform> parent_;
};

class VideoSubtitlesView : public engine::IInjectable {
 public:
  // The text block's object, its rect and its localised text.
  void Inject(const engine::Resolver& resolver) override;
  void Setup(engine::GameObject* block, engine::RectTransform* rect, LocalizedTextBase* text) {
    subtitlesGameObj = block;
    subtitlesRectTranform = rect;
    subtitleLocalizedText = text;
  }
  // "" hides the block; a key shows it with that key's localised text.
  void SubtitlesTextChangeHandler(const std::string& textKey);
  // Makes the block a child of the playing layer's image.
  void SubtitlesParentChangeHandler(engine::RectTransform* videoPlayerRect);

 private:
  engine::Ref<engine::GameObject> subtitlesGameObj;
  engine::Ref<engine::RectTransform> subtitlesRectTranform;
  engine::Ref<LocalizedTextBase> subtitleLocalizedText;
};

// Runs the watching routines itself: they end with it.
class VideoSubtitlesController : public engine::Object,
                                 public engine::IInjectable,
                                 public engine::IInitializable {
 public:
  // The model, the view and the loader.
  void Inject(const engine::Resolver& resolver) override;
  void Setup(VideoSubtitlesModel* m, VideoSubtitlesView* v, VideoSubtitlesLoader* loader) {
    model = m;
    view = v;
    serviceLoader = loader;
  }
  // Connects the view to the model.
  void Initialize() override;

  // The settings toggle: subtitles on or off (off at creation).
  void ChangeSubtitlesState(bool state) { isSubtitlesEnabled = state; }
  bool IsSubtitlesEnabled() const { return isSubtitlesEnabled; }
  void PrepareVideoSubtitles(const std::string& videoName, std::function<void()> OnVideoSubtitlesLoaded);
  // Starts watching a started layer's player when subtitles are on and its clip has lines.
  void StartMonitoringVideoPlayer(engine::VideoPlayer* videoPlayer,
                                  engine::RectTransform* videoPlayerRawImageRect);

 private:
  bool isSubtitlesEnabled = false;
  VideoSubtitlesModel* model = nullptr;
  VideoSubtitlesView* view = nullptr;
  VideoSubtitlesLoader* serviceLoader = nullptr;
  engine::Subscription textChanged_, parentChanged_;
};

class VideoSubtitlesInstaller : public engine::MonoInstaller {
 public:
  engine::Ref<engine::GameObject> subtitlesGameObj;
  engine::Ref<LocalizedTextBase> subtitlesText;
  const VideoSubtitlesConfigsModel* subtitlesConfigsModel = nullptr;  // outlives the scene

  bool CheckDependencies() override;
  void InstallBindings(engine::Container& container) override;

 private:
  engine::Ref<engine::RectTransform> subtitlesRectTransform;
};

// The episodes' subtitle tables "Episode{n}VideoSubtitles", n from 1 to `episodes`.
VideoSubtitlesConfigsModel EpisodesVideoSubtitlesConfigs(int episodes);

// A scene's subtitle block: a dimmed strip over `area` of `parent` (workspace units) holding the
// line's text, hidden until a line shows (the subtitles then move it onto the playing layer), and
// its installer on `installers` over `configs`, which must outlive the scene.
VideoSubtitlesInstaller& AddVideoSubtitles(engine::GameObject& parent, const engine::Rect& area,
                                           engine::GameObject& installers,
                                           const VideoSubtitlesConfigsModel* configs);

}  // namespace tickle
