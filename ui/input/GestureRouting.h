#pragma once
// A game scene's gesture recogniser: routed behind the touch areas already on `router` (a touch
// that starts on none is a gesture), bound for the scene, and handing every gesture it completes
// to the scene's `Handler`, which is looked up at the first one (it is made in the container's
// start, after the installers).

#include <memory>
#include <typeinfo>
#include <utility>

#include "engine/di/Container.h"
#include "ui/input/InputTouchesHandler.h"
#include "ui/input/TickleActionRecognition.h"

namespace tickle {

template <class Handler>
TickleActionRecognition& BindRoutedTickleActionRecognition(engine::Container& c,
                                                           InputTouchesHandler& router) {
  auto owned = std::make_unique<TickleActionRecognition>();
  TickleActionRecognition& recogniser = *owned;
  router.AddTouchAreaHandler(&recogniser, false);
  c.Bind<TickleActionRecognition>().FromInstance(std::move(owned)).AsSingle();
  engine::Lazy<Handler> handler;
  engine::Resolver(c, typeid(Handler)).Lazy(handler);
  recogniser.OnTickleActionCompleted.AddListener(
      [handler](TickleAction a) { handler->TickleActionCompleted(a); });
  return recogniser;
}

}  // namespace tickle
