/*
 * Implements the waiting behind clip preparation and rewind as two coroutines that poll the player
 * frame by frame. The public methods only hand their arguments to these free coroutines, which
 * keep no state in the preparer, so many layers can share one instance. Since the scene may
 * destroy the player during a wait, both hold it by a checkable handle and test that handle again
 * after resuming.
 */
#include "media/video/VideoPreparer.h"

#include <memory>
#include <string>
#include "core/logging/Log.h"

#include "core/logging/CustomLogger.h"
#include "engine/Engine.h"
#include "engine/scene/GameObject.h"

namespace tickle {

namespace {

constexpr Log kLog{"VideoPlayer"};

std::string PlayerName(const engine::Ref<engine::VideoPlayer>& player) {
  return player ? player->gameObject().name() : std::string("(destroyed)");
}

std::string ClipName(const engine::Ref<engine::VideoPlayer>& player) {
  return player && player->clip() ? player->clip()->name() : std::string("empty");
}

engine::Routine Prepare(engine::Ref<engine::VideoPlayer> player, engine::Ref<engine::RawImage> image,
                        VideoPreparer::OnPrepared callback) {
  if (!player || !player->clip()) {
    kLog.Warning("VideoPreparer::PrepareVideo videoPlayer {0} was ABORTED, cuz clip is null!",
                 PlayerName(player));
    if (callback) callback(false);
    co_return;
  }
  // Both names are copied before the first wait, because the failure message needs them even after
  // the player has been destroyed.
  const std::string clip = ClipName(player);
  const std::string name = PlayerName(player);
  kLog.Message("VideoPreparer::PrepareVideo videoClip {0} on videoPlayer {1} was STARTED!", clip, name);

  // The player's error event ends the wait as well as the time-out does.
  auto error = std::make_shared<std::string>();
  // The handler shares ownership of the text, so it stays valid for as long as either side holds
  // it. The first message is kept, and an empty one is replaced because empty means "no error" to
  // the loop below.
  engine::Subscription onError =
      player->errorReceived.Subscribe([error](engine::VideoPlayer&, const std::string& message) {
        if (error->empty()) *error = message.empty() ? std::string("unknown error") : message;
      });
  player->Prepare();
  const double started = engine::Time().unscaledTime;
  std::string failure;
  for (;;) {
    if (!player) {
      failure = "videoPlayer was destroyed";
      break;
    }
    // Tested before the first wait, so an already prepared player continues in the same step; it
    // also wins over an error or time-out seen in that step.
    if (player->isPrepared()) break;
    if (!error->empty()) {
      failure = *error;
      break;
    }
    // Unscaled time keeps the limit independent of the game's time scale: started at 42.0, the
    // wait gives up on the first frame at 52.0 or later.
    if (engine::Time().unscaledTime - started >= VideoPreparer::kPrepareTimeoutSeconds) {
      failure = "it was not prepared in " +
                std::to_string(static_cast<int>(VideoPreparer::kPrepareTimeoutSeconds)) + " s";
      break;
    }
    co_await engine::NextFrame();
  }
  if (failure.empty()) {
    if (image) image->SetTexture(player->texture());
    player->Play();
    player->SetDirectAudioMute(0, true);
    co_await engine::WaitForSeconds(VideoPreparer::kWarmUpSeconds);
    if (!player) failure = "videoPlayer was destroyed";
  }
  if (!failure.empty()) {
    kLog.Error("VideoPreparer::PrepareVideo videoClip {0} on videoPlayer {1} FAILED, cuz {2}!", clip, name,
               failure);
    if (player) player->SetDirectAudioMute(0, false);
    if (callback) callback(false);
    co_return;
  }
  player->Pause();
  player->SetDirectAudioMute(0, false);
  kLog.Message("VideoPreparer::PrepareVideo videoClip {0} on videoPlayer {1} was ENDED!", clip, name);
  // Called last, so a callback that starts the player is not undone by the pause above.
  if (callback) callback(true);
}

engine::Routine Reprepare(engine::Ref<engine::VideoPlayer> player, std::function<void()> callback) {
  if (!player || !player->clip()) {
    kLog.Warning("VideoPreparer::ReprepareVideo videoPlayer {0} was ABORTED, cuz clip is null!",
                 PlayerName(player));
    if (callback) callback();
    co_return;
  }
  player->SetFrame(-1);
  for (;;) {
    while (player && player->frame() > 0) co_await engine::NextFrame();
    // A destroyed player ends the wait but still reaches the callback, so the waiter moves on.
    if (!player) break;
    // A second reading: a seek that is still on its way may report a late frame.
    if (player->frame() > 5) {
      // For example, a second reading of 120 seeks again and restarts the wait, while 3 is
      // accepted as the start.
      player->SetFrame(-1);
      continue;
    }
    break;
  }
  if (callback) callback();
}

}  // namespace

engine::Routine VideoPreparer::PrepareVideo(engine::VideoPlayer* videoPlayer, engine::RawImage* videoTexture,
                                            OnPrepared OnVideoPrepared) const {
  return Prepare(videoPlayer, videoTexture, std::move(OnVideoPrepared));
}

engine::Routine VideoPreparer::ReprepareVideo(engine::VideoPlayer* videoPlayer,
                                              std::function<void()> OnVideoPrepared) const {
  return Reprepare(videoPlayer, std::move(OnVideoPrepared));
}

const VideoPreparer& VideoPreparer::Default() {
  static const VideoPreparer preparer;
  return preparer;
}

}  // namespace tickle
