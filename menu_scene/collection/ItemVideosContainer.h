/*
 * Splits one row into a model that keeps its values, a view that draws them and a controller that
 * owns both. Most changes enter through the controller, pass into a model setter and leave as one
 * of the model's std::function events, which the view's matching handler takes. Clicks run the
 * other way, from the view's OnClick functions to the model's click handlers and on to whatever
 * the owner set. The item's name is the exception, since it goes from the controller straight to
 * the view. The episode index has to be set before the video statuses, because their events carry
 * it.
 */
#pragma once
// One row of the collection window: the item's picture (or a lock) and its easy and hard halves,
// each unavailable, available (play only) or open (preview, watch and stars) by the stars won.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/tweens/AnimationTweenSequence.h"
#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "ui/localization/LocalizedText.h"

namespace tickle {

// A declaration is enough, as the model holds just a pointer to it.
class PopupManager;

// How a video preview looks: a sprite and its tint.
struct VideoPreviewLook {
  std::shared_ptr<engine::Sprite> sprite;
  engine::Color color = engine::Color::white();
};

// The previews of closed videos and, per episode index, of open ones.
struct ItemVideosPreviewConfig {
  VideoPreviewLook collectionItemVideoLockSprite;
  std::vector<VideoPreviewLook> collectionItemVideoUnlockedSprites;
};

// The row's scene references, as the builder sets them.
class ItemVideosContainerConfig : public engine::Component {
 public:
  engine::Ref<engine::GameObject> containerGameObject, separatorGameObject;
  engine::Ref<engine::CanvasGroup> containerGroup;  // the row's fade
  engine::Ref<engine::CanvasGroup> easyStarsGroup, hardStarsGroup, easyPlayButtonGroup, hardPlayButtonGroup,
      easyWatchButtonGroup, hardWatchButtonGroup;
  engine::Ref<engine::Image> itemImage, lockImage, easyVideoPreview, hardVideoPreview;
  engine::Ref<LocalizedText> itemName;  // beside the item's circle
  std::vector<engine::Ref<engine::Image>> easyStarsFilledImages, hardStarsFilledImages;
  engine::Ref<engine::Button> itemButton, easyVideoPreviewButton, hardVideoPreviewButton, easyPlayButton,
      hardPlayButton, easyWatchButton, hardWatchButton;
};

// Lets a caller play an entry's appearance without knowing which class draws it. The virtual
// destructor makes deletion through this interface run the real class's destructor.
class IGirlCollectionAnimatedElement {
 public:
  virtual ~IGirlCollectionAnimatedElement() = default;
  // Plays the row's show sequence; `OnAnimationEnd` (when given) at its end.
  virtual void FadeIn(std::function<void()> OnAnimationEnd) = 0;
};

// Turns setter calls into events and click calls into handler calls. It has no reference to the
// view, so an event that nobody has wired reaches nothing on screen.
class ItemVideosContainerModel {
 public:
  static constexpr const char* VideoIsClosedKey = "videoIsClosed";
  // The popup manager is kept as a plain pointer and not owned, so it must outlive the model or be
  // replaced through SetPopupManager.
  ItemVideosContainerModel(engine::GameObject* containerObject, engine::GameObject* separatorGameObject,
                           PopupManager* popupManager)
      : containerObject(containerObject),
        separatorGameObject(separatorGameObject),
        popupManager(popupManager) {}

  // Notified only on a change.
  void SetItemSprite(std::shared_ptr<engine::Sprite> sprite);
  void SetEasyOpenedStars(int stars);
  void SetHardOpenedStars(int stars);
  // Notified on every assignment (the video statuses with the episode index).
  void SetItemAlpha(float alpha);
  void SetItemUnlockStatus(bool status);
  void SetOpenEasyVideoStatus(bool status);
  void SetOpenHardVideoStatus(bool status);
  void SetUnlockEasyVideoStatus(bool status);
  void SetUnlockHardVideoStatus(bool status);
  // Shows "videoIsClosed".
  void OnVideoClosed();
  void SetPopupManager(PopupManager* popups) { popupManager = popups; }

  // The clicks from the view: each calls its handler when one is set.
  void OnItemClickHandler() { Call(ItemButtonHandler); }
  void OnEasyVideoClickHandler() { Call(EasyWatchButtonHandler); }
  void OnHardVideoClickHandler() { Call(HardWatchButtonHandler); }
  void OnEasyPlayClickHandler() { Call(EasyPlayButtonHandler); }
  void OnHardPlayClickHandler() { Call(HardPlayButtonHandler); }

  engine::Ref<engine::GameObject> containerObject, separatorGameObject;
  // One slot per button: assigning a handler replaces the one before it, and assigning an empty
  // function switches the click off.
  std::function<void()> ItemButtonHandler, EasyWatchButtonHandler, HardWatchButtonHandler,
      EasyPlayButtonHandler, HardPlayButtonHandler;
  // Takes the end callback as its argument, the same signature as the view's FadedInHandler, so
  // the callback travels with the event and is not stored in the model.
  std::function<void(std::function<void()>)> OnContainerFadedIn;
  std::function<void(std::shared_ptr<engine::Sprite>)> OnItemImageChanged;
  std::function<void(float)> OnItemAlphaChanged;
  std::function<void(bool)> OnItemUnlockStatusChanged;
  std::function<void(int)> OnEasyStarsCountChanged, OnHardStarsCountChanged;
  // The bool is the new status and the int the episode index, in the order the view's four status
  // handlers expect them.
  std::function<void(bool, int)> OnOpenEasyVideoStatusChanged, OnOpenHardVideoStatusChanged,
      OnUnlockEasyVideoStatusChanged, OnUnlockHardVideoStatusChanged;
  // Plain data with no event of its own: changing it redraws nothing until a video status is
  // assigned again.
  int episodeIndex = 0;

 private:
  // Calling an empty std::function throws std::bad_function_call, so a button without a handler
  // has to be caught here.
  static void Call(const std::function<void()>& handler) {
    if (handler) handler();
  }
  PopupManager* popupManager = nullptr;
  std::shared_ptr<engine::Sprite> _itemSprite;
  // No star count equals -1, so even a first count of 0 differs from the stored value and is
  // treated as a change.
  int _easyOpenedStars = -1, _hardOpenedStars = -1;
};

// Works on the scene references alone and knows neither the model nor the controller. Input comes
// through the handlers, and clicks leave through the OnClick functions.
class ItemVideosContainerView {
 public:
  ItemVideosContainerView(const ItemVideosContainerConfig& config, AnimationTweenSequence* showSequence,
                          const ItemVideosPreviewConfig* previews);

  void ItemImageChangeHandler(std::shared_ptr<engine::Sprite> sprite);
  // The item's name by its table key; none hides the name (a locked row).
  void ItemNameChangeHandler(const std::string& key);
  void ItemAlphaChangeHandler(float alpha);
  void ItemUnlockStatusChangeHandler(bool status);
  // Passes the half's own images together with its own counter, so the easy and hard stars are
  // tracked apart while sharing one routine.
  void EasyStarsCountChangeHandler(int count) {
    StarsCountChange(easyStarsFilledImages, easyStarsFilledCount, count);
  }
  void HardStarsCountChangeHandler(int count) {
    StarsCountChange(hardStarsFilledImages, hardStarsFilledCount, count);
  }
  void EasyVideoOpenStatusChangeHandler(bool status, int episodeIndex) {
    OpenStatus(easy_, status, episodeIndex);
  }
  void HardVideoOpenStatusChangeHandler(bool status, int episodeIndex) {
    OpenStatus(hard_, status, episodeIndex);
  }
  void EasyVideoUnlockStatusChangeHandler(bool status, int episodeIndex) {
    UnlockStatus(easy_, status, episodeIndex);
  }
  void HardVideoUnlockStatusChangeHandler(bool status, int episodeIndex) {
    UnlockStatus(hard_, status, episodeIndex);
  }
  // Receives the callback to run at the end of the show sequence; it may be empty, as FadeIn takes
  // it as optional.
  void FadedInHandler(std::function<void()> OnAnimationEnd);

  // The buttons of the row.
  void ClickOnItem() { Fire(OnClickItemButton); }
  void ClickOnEasyVideoButton() { Fire(OnClickEasyVideoButton); }
  void ClickOnHardVideoButton() { Fire(OnClickHardVideoButton); }
  void ClickOnEasyPlayButton() { Fire(OnClickEasyPlayButton); }
  void ClickOnHardPlayButton() { Fire(OnClickHardPlayButton); }

  std::function<void()> OnClickItemButton, OnClickEasyVideoButton, OnClickHardVideoButton,
      OnClickEasyPlayButton, OnClickHardPlayButton;

 private:
  // The references that belong to one difficulty. Grouping them lets Preview, UnlockStatus and
  // OpenStatus serve both halves, with the public handlers choosing easy_ or hard_.
  struct Half {
    engine::Ref<engine::Image> preview;
    engine::Ref<engine::CanvasGroup> stars, play, watch;
  };
  // The same guard as the model's Call: a click before the controller has wired the view does
  // nothing instead of throwing.
  static void Fire(const std::function<void()>& event) {
    if (event) event();
  }
  void Preview(const Half& half, bool open, int episodeIndex);
  void UnlockStatus(const Half& half, bool status, int episodeIndex);
  void OpenStatus(const Half& half, bool status, int episodeIndex);
  // Static because it needs just its arguments. `shown` is a reference to the half's counter, so
  // the count displayed last is available at the next call.
  static void StarsCountChange(const std::vector<engine::Ref<engine::Image>>& images, int& shown, int count);

  engine::Ref<engine::Image> itemImage, lockImage;
  engine::Ref<LocalizedText> itemName;
  Half easy_, hard_;
  std::vector<engine::Ref<engine::Image>> easyStarsFilledImages, hardStarsFilledImages;
  // Counts of filled images, starting at 0, where the model's counts start at -1 to mean that
  // nothing has been set yet.
  int easyStarsFilledCount = 0, hardStarsFilledCount = 0;
  // Neither the sequence nor the preview config is owned; both must stay alive as long as the view
  // uses them.
  AnimationTweenSequence* showItemVideoContainerAnimationTweener = nullptr;
  const ItemVideosPreviewConfig* itemVideosPreviewConfig = nullptr;
};

// The row's public face. It takes ownership of the model and the view, so both live exactly as
// long as the controller unless it is moved from.
class ItemVideosContainerController : public IGirlCollectionAnimatedElement {
 public:
  // Wires the model's events to the view and the view's clicks to the model.
  ItemVideosContainerController(std::unique_ptr<ItemVideosContainerModel> model,
                                std::unique_ptr<ItemVideosContainerView> view);

  void FadeIn(std::function<void()> OnAnimationEnd) override;
  void ChangeItemImage(std::shared_ptr<engine::Sprite> newSprite) {
    model->SetItemSprite(std::move(newSprite));
  }
  // Skips the model, so the name is not remembered there and a repeated key reaches the view
  // again.
  void ChangeItemName(const std::string& key) { view->ItemNameChangeHandler(key); }
  void UnlockItem();
  void LockItem(bool isClosestItem);
  // Only stores the index. Call it before the calls that set video statuses, or their events still
  // carry the previous episode's index.
  void SetEpisodeIndex(int episodeIndex) { model->episodeIndex = episodeIndex; }
  void SetOpenedStars(int easyOpenedStarsCount, int hardOpenedStarsCount);
  void EnableContainer() { ShowContainer(true); }
  void DisableContainer() { ShowContainer(false); }

  // The five setters write into the model's handler slots, so a handler can be set or replaced
  // after the wiring is done, as the model looks up the slot at each click.
  void SetItemButtonHandler(std::function<void()> h) { model->ItemButtonHandler = std::move(h); }
  void SetEasyWatchButtonHandler(std::function<void()> h) { model->EasyWatchButtonHandler = std::move(h); }
  void SetHardWatchButtonHandler(std::function<void()> h) { model->HardWatchButtonHandler = std::move(h); }
  void SetEasyPlayButtonHandler(std::function<void()> h) { model->EasyPlayButtonHandler = std::move(h); }
  void SetHardPlayButtonHandler(std::function<void()> h) { model->HardPlayButtonHandler = std::move(h); }

  // The references stay valid only while this controller lives, as it owns both objects.
  ItemVideosContainerModel& Model() { return *model; }
  ItemVideosContainerView& View() { return *view; }

 private:
  void ShowContainer(bool shown);
  std::function<void()> ClosedVideo();

  // Members are destroyed in reverse order, so the view goes first while the model still exists.
  std::unique_ptr<ItemVideosContainerModel> model;
  std::unique_ptr<ItemVideosContainerView> view;
};

}  // namespace tickle
