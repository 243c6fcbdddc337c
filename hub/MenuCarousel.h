#pragma once
// What the menu's carousels (the episode tiles, the day's reward cards) share once their builder
// has made the modules: the spacing and the middle tile's scale, "SwitchSound" whenever the tile
// nearest the middle changes, and the scroll view's drags told to the carousel.

#include "core/signals/CustomSignal.h"
#include "engine/ui/ScrollRect.h"
#include "ui/snapscroll/SnapScrollBuilder.h"

namespace tickle {

// The started carousel; null, and nothing started, when the builder made no controller.
inline SnapScrollController* StartMenuCarousel(SnapScrollBuilder& builder, engine::ScrollRect& scrollRect,
                                               float spacing, float sizeScaleModifier, CustomSignal* playSound) {
  SnapScrollController* carousel = builder.snapScrollController();
  if (!carousel) return nullptr;
  SnapScrollConfig config;
  config.LayoutElementsSpacing = spacing;
  config.SizeScaleModifier = sizeScaleModifier;
  builder.Model()->SetConfig(config);
  builder.Model()->Initialize();
  carousel->Initialize();
  carousel->OnClosestLayoutElementWasReplaced.Add([playSound] {
    if (playSound) playSound->Invoke(SignalArgs{std::string("SwitchSound")});
  });
  scrollRect.onBeginDrag.AddListener([carousel](engine::PointerEventData&) { carousel->ManualScrolling(true); });
  scrollRect.onEndDrag.AddListener([carousel](engine::PointerEventData&) { carousel->ManualScrolling(false); });
  return carousel;
}

}  // namespace tickle
