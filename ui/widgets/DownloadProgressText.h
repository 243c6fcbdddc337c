#pragma once
// The download text of the loading screen and of the download bar: shown with its text while a
// download reports progress, hidden (its object inactive) otherwise.

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

namespace tickle {

// Activates the text's object when inactive and sets the text; none does nothing.
inline void ShowDownloadProgressText(engine::Text* text, const std::string& progress) {
  if (!text) return;
  if (!text->gameObject().activeSelf()) text->gameObject().SetActive(true);
  text->SetText(progress);
}

// Deactivates the text's object when active.
inline void HideDownloadProgressText(engine::Text* text) {
  if (text && text->gameObject().activeSelf()) text->gameObject().SetActive(false);
}

}  // namespace tickle
