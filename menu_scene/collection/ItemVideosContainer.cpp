/*
 * Runs one row of the collection window: the item's picture, and an easy and a hard half, each
 * with a preview, stars, a play button and a watch button. The controller decides the row's state
 * and sets it on the model, whose setters pass it to the view through callbacks. Clicks travel the
 * other way, from the view's callbacks into the model, which holds the button handlers. The
 * controller's constructor wires both directions, so state set on a model before then never
 * reaches the view. For a half, the unlock status must be set before the open status, because both
 * write the same button groups.
 */
#include "menu_scene/collection/ItemVideosContainer.h"

#include "menu_scene/ScreenGroups.h"
#include "ui/popups/PopupManager.h"

namespace tickle {

// ---- model ----

void ItemVideosContainerModel::SetItemSprite(std::shared_ptr<engine::Sprite> sprite) {
  // Compares pointers, not pictures: setting the sprite already held tells the view nothing.
  if (sprite == _itemSprite) return;
  _itemSprite = std::move(sprite);
  // Passes the member, since the parameter is empty after the move.
  if (OnItemImageChanged) OnItemImageChanged(_itemSprite);
}
void ItemVideosContainerModel::SetEasyOpenedStars(int stars) {
  // The count is remembered, so the view hears only of real changes.
  if (stars == _easyOpenedStars) return;
  _easyOpenedStars = stars;
  if (OnEasyStarsCountChanged) OnEasyStarsCountChanged(stars);
}
void ItemVideosContainerModel::SetHardOpenedStars(int stars) {
  if (stars == _hardOpenedStars) return;
  _hardOpenedStars = stars;
  if (OnHardStarsCountChanged) OnHardStarsCountChanged(stars);
}
void ItemVideosContainerModel::SetItemAlpha(float alpha) {
  // Alpha and the status setters below store nothing, so each call reaches the view even when the
  // value repeats.
  if (OnItemAlphaChanged) OnItemAlphaChanged(alpha);
}
void ItemVideosContainerModel::SetItemUnlockStatus(bool status) {
  if (OnItemUnlockStatusChanged) OnItemUnlockStatusChanged(status);
}
void ItemVideosContainerModel::SetOpenEasyVideoStatus(bool status) {
  // The episode index goes along because the view picks the preview's look by it, so it has to be
  // set before the statuses.
  if (OnOpenEasyVideoStatusChanged) OnOpenEasyVideoStatusChanged(status, episodeIndex);
}
void ItemVideosContainerModel::SetOpenHardVideoStatus(bool status) {
  if (OnOpenHardVideoStatusChanged) OnOpenHardVideoStatusChanged(status, episodeIndex);
}
void ItemVideosContainerModel::SetUnlockEasyVideoStatus(bool status) {
  if (OnUnlockEasyVideoStatusChanged) OnUnlockEasyVideoStatusChanged(status, episodeIndex);
}
void ItemVideosContainerModel::SetUnlockHardVideoStatus(bool status) {
  if (OnUnlockHardVideoStatusChanged) OnUnlockHardVideoStatusChanged(status, episodeIndex);
}
void ItemVideosContainerModel::OnVideoClosed() {
  if (popupManager) popupManager->ShowPopupInfo({LocalizedMessage(VideoIsClosedKey)});
}

// ---- view ----

ItemVideosContainerView::ItemVideosContainerView(const ItemVideosContainerConfig& c,
                                                 AnimationTweenSequence* showSequence,
                                                 const ItemVideosPreviewConfig* previews)
    : itemImage(c.itemImage),
      lockImage(c.lockImage),
      itemName(c.itemName),
      easy_{c.easyVideoPreview, c.easyStarsGroup, c.easyPlayButtonGroup, c.easyWatchButtonGroup},
      hard_{c.hardVideoPreview, c.hardStarsGroup, c.hardPlayButtonGroup, c.hardWatchButtonGroup},
      easyStarsFilledImages(c.easyStarsFilledImages),
      hardStarsFilledImages(c.hardStarsFilledImages),
      showItemVideoContainerAnimationTweener(showSequence),
      itemVideosPreviewConfig(previews) {}

void ItemVideosContainerView::ItemImageChangeHandler(std::shared_ptr<engine::Sprite> sprite) {
  if (auto* image = itemImage.Get()) image->SetSprite(std::move(sprite));
}

void ItemVideosContainerView::ItemAlphaChangeHandler(float alpha) {
  if (auto* image = itemImage.Get()) {
    // Only alpha is replaced; the image keeps its tint.
    auto color = image->color();
    color.a = alpha;
    image->SetColor(color);
  }
}

// The item picture and the lock picture exclude each other: one is enabled exactly when the other
// is disabled.
void ItemVideosContainerView::ItemUnlockStatusChangeHandler(bool status) {
  if (auto* image = itemImage.Get()) image->SetEnabled(status);
  if (auto* image = lockImage.Get()) image->SetEnabled(!status);
}

void ItemVideosContainerView::Preview(const Half& half, bool open, int episodeIndex) {
  auto* image = half.preview.Get();
  if (!image || !itemVideosPreviewConfig) return;
  const auto& unlocked = itemVideosPreviewConfig->collectionItemVideoUnlockedSprites;
  // The locked look is the default, also for an open video whose episode has no entry: with 3
  // unlocked looks, index 3 or -1 still shows the locked one.
  const VideoPreviewLook* look = &itemVideosPreviewConfig->collectionItemVideoLockSprite;
  if (open && episodeIndex >= 0 && static_cast<std::size_t>(episodeIndex) < unlocked.size())
    look = &unlocked[static_cast<std::size_t>(episodeIndex)];
  image->SetSprite(look->sprite);
  image->SetColor(look->color);
}

void ItemVideosContainerView::ItemNameChangeHandler(const std::string& key) {
  auto* name = itemName.Get();
  if (!name) return;
  // An empty key hides the whole label object instead of showing blank text.
  name->gameObject().SetActive(!key.empty());
  if (!key.empty()) name->UpdateText(key + "|Bold");
}

// With true this shows the watch, play and stars groups all at once, so an open status has to
// follow to leave just one of the two buttons.
void ItemVideosContainerView::UnlockStatus(const Half& half, bool status, int episodeIndex) {
  Preview(half, status, episodeIndex);
  // An unavailable half also stops taking touches, so its hidden buttons do not react.
  for (auto* group : {half.watch.Get(), half.play.Get(), half.stars.Get()})
    if (group) {
      group->SetAlpha(status ? 1.f : 0.f);
      group->SetBlocksRaycasts(status);
    }
}

// Chooses between the two buttons of an unlocked half: open shows watch and the stars, not open
// shows play alone. Calling it on a locked half would bring a button back.
void ItemVideosContainerView::OpenStatus(const Half& half, bool status, int episodeIndex) {
  Preview(half, status, episodeIndex);
  if (auto* watch = half.watch.Get()) {
    watch->SetInteractable(status);
    watch->SetAlpha(status ? 1.f : 0.f);
    // The hidden watch button lies over the play button: it must let the touch through.
    watch->SetBlocksRaycasts(status);
  }
  if (auto* play = half.play.Get()) {
    play->SetAlpha(status ? 0.f : 1.f);
    play->SetInteractable(!status);
    play->SetBlocksRaycasts(!status);
  }
  if (auto* stars = half.stars.Get()) stars->SetAlpha(status ? 1.f : 0.f);
}

// Touches only what differs when stars are lost: from 3 to 1 it clears images 2 and 1. When stars
// are gained it fills from image 0 again, so 1 to 3 sets 0, 1 and 2. An equal count changes
// nothing.
void ItemVideosContainerView::StarsCountChange(const std::vector<engine::Ref<engine::Image>>& images,
                                               int& shown, int count) {
  auto alpha = [&images](int i, float a) {
    // A count above the number of images is harmless: the extra indexes are skipped, though
    // `shown` still records the full count.
    if (i < 0 || static_cast<std::size_t>(i) >= images.size()) return;
    if (auto* image = images[static_cast<std::size_t>(i)].Get()) {
      auto color = image->color();
      color.a = a;
      image->SetColor(color);
    }
  };
  if (count < shown)
    for (int i = shown - 1; i >= count; --i) alpha(i, 0.f);
  else if (count > shown)
    for (int i = 0; i < count; ++i) alpha(i, 1.f);
  shown = count;
}

void ItemVideosContainerView::FadedInHandler(std::function<void()> OnAnimationEnd) {
  // The wrapper lets callers pass no callback, as calling an empty std::function would throw.
  PlayThen(showItemVideoContainerAnimationTweener, [end = std::move(OnAnimationEnd)] {
    if (end) end();
  });
}

// ---- controller ----

ItemVideosContainerController::ItemVideosContainerController(std::unique_ptr<ItemVideosContainerModel> m,
                                                             std::unique_ptr<ItemVideosContainerView> v)
    : model(std::move(m)), view(std::move(v)) {
  // The lambdas hold raw pointers to the view and the model. Both belong to this controller, so
  // the callbacks must not be called after it is gone. The pointers come from the members because
  // `m` and `v` were moved from.
  ItemVideosContainerView* vw = view.get();
  model->OnItemImageChanged = [vw](std::shared_ptr<engine::Sprite> s) {
    vw->ItemImageChangeHandler(std::move(s));
  };
  model->OnItemAlphaChanged = [vw](float a) { vw->ItemAlphaChangeHandler(a); };
  model->OnItemUnlockStatusChanged = [vw](bool s) { vw->ItemUnlockStatusChangeHandler(s); };
  model->OnEasyStarsCountChanged = [vw](int n) { vw->EasyStarsCountChangeHandler(n); };
  model->OnHardStarsCountChanged = [vw](int n) { vw->HardStarsCountChangeHandler(n); };
  model->OnOpenEasyVideoStatusChanged = [vw](bool s, int e) { vw->EasyVideoOpenStatusChangeHandler(s, e); };
  model->OnOpenHardVideoStatusChanged = [vw](bool s, int e) { vw->HardVideoOpenStatusChangeHandler(s, e); };
  model->OnUnlockEasyVideoStatusChanged = [vw](bool s, int e) {
    vw->EasyVideoUnlockStatusChangeHandler(s, e);
  };
  model->OnUnlockHardVideoStatusChanged = [vw](bool s, int e) {
    vw->HardVideoUnlockStatusChangeHandler(s, e);
  };
  model->OnContainerFadedIn = [vw](std::function<void()> end) { vw->FadedInHandler(std::move(end)); };
  ItemVideosContainerModel* md = model.get();
  view->OnClickItemButton = [md] { md->OnItemClickHandler(); };
  view->OnClickEasyVideoButton = [md] { md->OnEasyVideoClickHandler(); };
  view->OnClickHardVideoButton = [md] { md->OnHardVideoClickHandler(); };
  view->OnClickEasyPlayButton = [md] { md->OnEasyPlayClickHandler(); };
  view->OnClickHardPlayButton = [md] { md->OnHardPlayClickHandler(); };
}

std::function<void()> ItemVideosContainerController::ClosedVideo() {
  // The returned handler also holds a raw model pointer; it is meant to be stored in that same
  // model.
  return [md = model.get()] { md->OnVideoClosed(); };
}

void ItemVideosContainerController::FadeIn(std::function<void()> OnAnimationEnd) {
  if (model->OnContainerFadedIn) model->OnContainerFadedIn(std::move(OnAnimationEnd));
}

void ItemVideosContainerController::UnlockItem() {
  model->SetItemUnlockStatus(true);
  // Restores full alpha, since the row may have been dimmed to 0.5 as the next item to buy.
  model->SetItemAlpha(1.f);
}

// The closest item, next to buy, shows its picture at half alpha without the lock; any other
// locked item shows just the lock. Both halves are hidden either way.
void ItemVideosContainerController::LockItem(bool isClosestItem) {
  if (isClosestItem) {
    model->SetItemUnlockStatus(true);
    model->SetItemAlpha(0.5f);
  } else {
    model->SetItemUnlockStatus(false);
  }
  model->SetUnlockEasyVideoStatus(false);
  model->SetUnlockHardVideoStatus(false);
  model->EasyWatchButtonHandler = ClosedVideo();
  model->HardWatchButtonHandler = ClosedVideo();
  // Drops play handlers left from an earlier state of the row, so they cannot start a game for a
  // locked item.
  model->EasyPlayButtonHandler = nullptr;
  model->HardPlayButtonHandler = nullptr;
}

// One easy star opens the easy video and unlocks the hard half; one hard star opens the hard
// video. With easy 2 and hard 0, easy offers watch and hard offers play. With easy 0, the hard
// half stays locked whatever `hard` is. The watch handler of an opened video is left untouched, so
// the caller has to supply it.
void ItemVideosContainerController::SetOpenedStars(int easy, int hard) {
  model->SetUnlockEasyVideoStatus(true);
  if (easy >= 1) {
    model->SetOpenEasyVideoStatus(true);
    // Must come before the hard open status below, which then hides either play or watch again.
    model->SetUnlockHardVideoStatus(true);
    if (hard >= 1) {
      model->SetOpenHardVideoStatus(true);
    } else {
      model->SetOpenHardVideoStatus(false);
      model->HardWatchButtonHandler = ClosedVideo();
    }
  } else {
    model->SetOpenEasyVideoStatus(false);
    model->SetUnlockHardVideoStatus(false);
    model->EasyWatchButtonHandler = ClosedVideo();
    model->HardWatchButtonHandler = ClosedVideo();
  }
  // Counts are set in every case, so a row that drops to 0 stars also clears its filled images.
  model->SetEasyOpenedStars(easy);
  model->SetHardOpenedStars(hard);
}

void ItemVideosContainerController::ShowContainer(bool shown) {
  if (auto* o = model->containerObject.Get()) o->SetActive(shown);
  // The separator follows its row, so a hidden row leaves no stray line behind.
  if (auto* o = model->separatorGameObject.Get()) o->SetActive(shown);
}

}  // namespace tickle
