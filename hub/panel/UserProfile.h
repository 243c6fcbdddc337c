#pragma once
// The profile part of the user panel: the player's name and avatar picture, as the sign-in stored
// them ("UserNamePlayerPrefsNameKey", "UserAvatarUrlPlayerPrefsNameKey"), and the log-out button.
// When the scene's modules are loaded the name shows at once and the picture is fetched.
//
// The picture's address comes from the sign-in provider, but it is still outside input: it is
// fetched only over https from the provider's picture hosts (the setting "profile.avatarHosts",
// a comma-separated list; an entry starting with "." admits its subdomains), with a size cap,
// and only a PNG of bounded dimensions is decoded. Anything else logs one error and keeps the
// scene's picture.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/signals/CustomSignal.h"
#include "engine/base/Texture.h"
#include "engine/di/Container.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

namespace tickle {

class LogOutService;

// Which avatar addresses may be fetched and how much of them is read.
struct AvatarPolicy {
  static constexpr const char* kHostsSetting = "profile.avatarHosts";
  static constexpr const char* kDefaultHosts = ".googleusercontent.com";
  static constexpr std::size_t kMaxBytes = 1 << 20;
  static constexpr int kMaxSide = 1024;

  std::vector<std::string> hosts;
  // The hosts of the setting, or the default.
  static AvatarPolicy FromSettings();
  // Empty when `url` may be fetched, else why not.
  std::string Check(std::string_view url) const;
  // The picture of a fetched answer, or the reason it is refused (not a PNG, too large).
  static std::shared_ptr<engine::Sprite> Decode(const std::string& bytes, std::string* error);
};

class UserProfileModel : public engine::Object, public engine::IInjectable, public engine::IInitializable {
 public:
  // "SceneModulesLoaded"; LogOutService when bound.
  void Inject(const engine::Resolver& resolver) override;
  void Initialize() override;
  void LogOut();

  const std::string& UserName() const { return userName; }
  // Only a different name is stored and reported.
  void SetUserName(const std::string& value);
  // Always stored and reported (none disables the picture).
  void SetUserAvatarSprite(std::shared_ptr<engine::Sprite> value);
  const std::shared_ptr<engine::Sprite>& UserAvatarSprite() const { return userAvatarSprite; }

  std::function<void(const std::string&)> OnUserNameChanged;
  std::function<void(const std::shared_ptr<engine::Sprite>&)> OnUserAvatarChanged;

  void OnSceneModulesLoaded();

 private:
  static engine::Routine LoadUserAvatar(UserProfileModel* self, std::string url);

  std::string userName;
  std::shared_ptr<engine::Sprite> userAvatarSprite;
  CustomSignal* sceneModulesLoaded = nullptr;
  LogOutService* logOutService = nullptr;
  engine::Subscription loaded_;
};

class UserProfileView : public engine::Component {
 public:
  void Setup(engine::Image* userAvatarImage, engine::Text* userNameText,
             engine::HorizontalOrVerticalLayoutGroup* userNameHorizontalGroup);
  // The log-out button.
  void LogOut();
  void UserAvatarChangeHandler(const std::shared_ptr<engine::Sprite>& sprite);
  // Writes the name; the row it sits in must then be laid out anew (`UserNameRow`).
  void UserNameChangeHandler(const std::string& name);
  engine::HorizontalOrVerticalLayoutGroup* UserNameRow() const { return userNameHorizontalGroup.Get(); }

  std::function<void()> OnLogOutButtonClick;

 private:
  engine::Ref<engine::Image> userAvatarImage;
  engine::Ref<engine::Text> userNameText;
  engine::Ref<engine::HorizontalOrVerticalLayoutGroup> userNameHorizontalGroup;
};

class UserProfileController : public engine::Object,
                              public engine::IInjectable,
                              public engine::IInitializable {
 public:
  void Inject(const engine::Resolver& resolver) override;
  // A new name is written, then its row laid out anew (its group off for one frame).
  void Initialize() override;

 private:
  UserProfileModel* model = nullptr;
  UserProfileView* view = nullptr;
};

// Switches a layout group off for one frame, so its children are laid out anew; `runner` runs
// the frame's wait (a service: the group's own object may be inactive).
void RelayoutNextFrame(engine::Object& runner, engine::Component* group);

}  // namespace tickle
