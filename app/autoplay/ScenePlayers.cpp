// Which scene is played by which player. Each scene's player lives in its own file here.

#include <map>

#include "app/autoplay/ExploreScenePlayer.h"
#include "app/autoplay/GirlScenePlayer.h"
#include "app/autoplay/MenuScenePlayer.h"
#include "app/autoplay/ScenePlayer.h"
#include "app/autoplay/TickleGameScenePlayer.h"
#include "app/autoplay/TutorialScenePlayer.h"

namespace tickle::autoplay {

namespace {

// The road's buttons as the player meets them: the privacy policy, the menu home screen's play
// (the centred episode), the girl screen's play.
std::unique_ptr<ScenePlayer> MakeDefaultPlayer() {
  return std::make_unique<ButtonRoad>(
      std::vector<std::string>{"AgreeButton", "OkButton", "HomePlayButton", "PlayEpisodeButton"});
}

const std::map<std::string, ScenePlayerFactory>& Players() {
  static const std::map<std::string, ScenePlayerFactory> players = {
      // {"SceneName", MakeThatScenePlayer},
      {"ExploreGameScene", MakeExploreGameScenePlayer},
      {"FreeplayGameScene", MakeFreeplayGameScenePlayer},
      {"MenuScene", MakeMenuScenePlayer},
      {"TickleGameTutorialScene", MakeTickleGameTutorialScenePlayer},
      {"ExploreGameTutorialScene", MakeExploreGameTutorialScenePlayer},
      {"TutorialLauncherScene", MakeTutorialLauncherScenePlayer},
      {"TickleGameScene", MakeTickleGameScenePlayer},
      {"GirlScene", MakeGirlScenePlayer},
  };
  return players;
}

}  // namespace

std::unique_ptr<ScenePlayer> MakeScenePlayer(const std::string& sceneName) {
  if (sceneName != "TickleGameScene") ForgetTickleGameRestart();
  MetScene(sceneName);
  auto it = Players().find(sceneName);
  return it != Players().end() ? it->second() : MakeDefaultPlayer();
}

}  // namespace tickle::autoplay
