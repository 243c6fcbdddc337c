#pragma once
// The preparation routines of video layers. Stateless: one instance is bound per scene, and the
// routines run on whichever owner the caller starts them on.
//
// Preparation: the player prepares its clip, shows the first picture on the raw image, plays
// 0.1 s with its sound muted and pauses, so the layer holds a decoded picture a little after the
// clip's start with audio track 0 unmuted. A clip that cannot be prepared (the player reports an
// error) or that is still not prepared after `kPrepareTimeoutSeconds` of real time ends the
// preparation all the same, with `prepared` false, so that loaders and waiting callers move on.
//
// Rewind: seeks to the start and waits until the player reports frame 0 (or less); it never plays
// or pauses the player.

#include <functional>

#include "engine/media/VideoPlayer.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Image.h"

namespace tickle {

class VideoPreparer {
 public:
  // (prepared): false when the clip failed or timed out, or when there was no clip.
  using OnPrepared = std::function<void(bool)>;
  static constexpr double kPrepareTimeoutSeconds = 10.0;
  static constexpr double kWarmUpSeconds = 0.1;

  // The preparation routine; the caller runs it on its owner. `videoTexture` may be null.
  engine::Routine PrepareVideo(engine::VideoPlayer* videoPlayer, engine::RawImage* videoTexture,
                               OnPrepared OnVideoPrepared) const;
  // The rewind routine; `OnVideoPrepared` may be empty.
  engine::Routine ReprepareVideo(engine::VideoPlayer* videoPlayer,
                                 std::function<void()> OnVideoPrepared) const;

  // A preparer for layers that have none injected yet (the routines need no state).
  static const VideoPreparer& Default();
};

}  // namespace tickle
