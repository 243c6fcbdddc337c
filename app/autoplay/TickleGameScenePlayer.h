#pragma once
// The scripted player of "TickleGameScene". A scene started on its own (no carried level) starts
// its level itself through the backend and the tickle loader; the player waits. In a carried game
// it answers every gesture icon that has come into its conveyor's zone with the icon's gesture (a
// tap, a swipe up, a rub back and forth) where the icon is drawn, until the end window opens. A
// game started from another scene then goes back with Continue once its result has been seen; the
// game of a scene started alone stays on its result.

#include <memory>
#include <optional>
#include <string_view>

#include "app/autoplay/ScenePlayer.h"
#include "core/definitions/SharedEnums.h"

namespace tickle::autoplay {

std::unique_ptr<ScenePlayer> MakeTickleGameScenePlayer();
// In a tickle game under way: the gesture on the first icon not yet answered that has come into
// its conveyor's zone, where the icon is drawn: the icon's own gesture, or `gesture` when given.
std::optional<Move> IconInZone(View& view, std::optional<TickleAction> gesture = std::nullopt);
// Where a shown touch area (a CustomButton, as the pause window's) is drawn: the centre of its
// graphic, when the scene shows it and it takes touches.
std::optional<engine::Vector2> WhereArea(View& view, std::string_view name);
// Any other scene reached: the next tickle game is not the one of a scene started alone.
void ForgetTickleGameRestart();

}  // namespace tickle::autoplay
