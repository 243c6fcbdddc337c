/*
 * Shows the signed-in player's name and picture and passes on the log-out. When the scene's
 * modules are loaded, the model reads the saved name and picture address; the picture is then
 * fetched in a routine that checks the address before the request and the bytes after it. The
 * model reports changes through callbacks that the controller connects to the view, while the
 * log-out click runs the other way, from view to model. The controller has to be initialized
 * before the signal comes, because a change reported with no callback set is stored but not sent
 * again.
 */
#include "hub/panel/UserProfile.h"

#include <algorithm>
#include <cctype>

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "engine/media/Image.h"
#include "engine/net/Http.h"
#include "engine/platform/Settings.h"
#include "engine/storage/PlayerPrefs.h"
#include "online/signin/LogOutService.h"

namespace tickle {

namespace {
constexpr Log kLog{"UserProfile"};

// The cast to unsigned char is needed: `tolower` is undefined for negative values, which a plain
// char can hold for non-ASCII bytes.
std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// Keeps the group off for one frame, so that switching it on lays it out with the new text. The
// Ref is tested again after the wait, as the group may be gone by then. A group that was off
// before ends up on.
engine::Routine Relayout(engine::Ref<engine::Component> group) {
  if (group) group->SetEnabled(false);
  co_await engine::NextFrame();
  if (group) group->SetEnabled(true);
}
}  // namespace

void RelayoutNextFrame(engine::Object& runner, engine::Component* group) {
  if (group) runner.StartRoutine(Relayout(engine::Ref<engine::Component>(group)));
}

// ---- avatar policy ----

AvatarPolicy AvatarPolicy::FromSettings() {
  AvatarPolicy policy;
  std::string list = engine::Settings::Get().GetString(kHostsSetting, kDefaultHosts);
  std::size_t start = 0;
  // `<=` lets a list ending in a comma run once more with an empty host, which is dropped. For
  // example, " .Two , one," gives ".two" and "one".
  while (start <= list.size()) {
    std::size_t comma = list.find(',', start);
    std::string host = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    host.erase(std::remove_if(host.begin(), host.end(), [](unsigned char c) { return std::isspace(c); }),
               host.end());
    // Dropping empty entries keeps a rule that `Check` needs: it reads the first character of each
    // host. With no entries left, every address is refused.
    if (!host.empty()) policy.hosts.push_back(Lower(host));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return policy;
}

// Returns an empty string when the address is accepted, otherwise the reason for the log.
std::string AvatarPolicy::Check(std::string_view url) const {
  constexpr std::string_view scheme = "https://";
  if (url.size() < scheme.size() || Lower(url.substr(0, scheme.size())) != scheme)
    return "the address is not https";
  std::string_view rest = url.substr(scheme.size());
  const std::size_t end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, end);
  // Must come before the cut at ':'. In "good:x@other" that cut would give "good", while the
  // request would go to "other".
  if (authority.find('@') != std::string_view::npos) return "the address carries credentials";
  std::string host = Lower(authority.substr(0, authority.find(':')));
  if (host.empty()) return "the address has no host";
  for (const auto& allowed : hosts) {
    // An entry with a leading dot stands for subdomains only: ".example" accepts "a.example", but
    // neither "example" nor "badexample". Other entries must match the whole host.
    if (allowed.front() == '.') {
      if (host.size() > allowed.size() && host.ends_with(allowed)) return {};
    } else if (host == allowed) {
      return {};
    }
  }
  return "the host " + host + " is not a picture host of the sign-in";
}

// Returns null on failure and writes the reason to `error`, which may be null.
std::shared_ptr<engine::Sprite> AvatarPolicy::Decode(const std::string& bytes, std::string* error) {
  // The header gives the size before anything is decoded, so a small file cannot ask for a huge
  // picture.
  static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto fail = [error](std::string why) -> std::shared_ptr<engine::Sprite> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  // The download loop looks at the size once a frame and not after the request is done, so the
  // final size is checked here.
  if (bytes.size() > kMaxBytes) return fail("the picture is larger than the cap");
  // 24 bytes are the signature (8), the first chunk's length and type (4 + 4) and the width and
  // height (4 + 4). Testing the length first keeps the reads below inside the data.
  if (bytes.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature),
                                       reinterpret_cast<const unsigned char*>(bytes.data())))
    return fail("the answer is not a PNG picture");
  // PNG stores numbers with the highest byte first: 00 00 01 00 is 256. Unsigned bytes widened
  // before the shift keep values from 0x80 up from turning negative.
  auto be32 = [&](std::size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
  };
  const std::uint32_t width = be32(16), height = be32(20);
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
    return fail("the picture's size " + std::to_string(width) + "x" + std::to_string(height) + " is refused");
  auto texture = engine::DecodePng(bytes, "UserAvatar");
  if (!texture) return fail(texture.error());
  return engine::Sprite::FromTexture(*texture, "UserAvatar");
}

// ---- model ----

void UserProfileModel::Inject(const engine::Resolver& r) {
  r.Optional(logOutService);
  sceneModulesLoaded = r.Resolve<CustomSignal>(CommonDefinitions::CustomSignalIDs::SceneModulesLoaded);
}

void UserProfileModel::Initialize() {
  loaded_ =
      sceneModulesLoaded->Subscribe(CustomDelegate([this](const SignalArgs&) { OnSceneModulesLoaded(); }));
}

// The service is optional; without it the click does nothing.
void UserProfileModel::LogOut() {
  if (logOutService) logOutService->LogOut();
}

// An unchanged name returns early, which also spares the row a new layout.
void UserProfileModel::SetUserName(const std::string& value) {
  if (value == userName) return;
  userName = value;
  if (OnUserNameChanged) OnUserNameChanged(userName);
}

// Reports even an equal sprite; null tells the view to hide the image.
void UserProfileModel::SetUserAvatarSprite(std::shared_ptr<engine::Sprite> value) {
  userAvatarSprite = std::move(value);
  if (OnUserAvatarChanged) OnUserAvatarChanged(userAvatarSprite);
}

// With no saved address the image is hidden; with an empty one, or when the download fails, it
// stays as it was.
void UserProfileModel::OnSceneModulesLoaded() {
  using engine::PlayerPrefs;
  if (PlayerPrefs::HasKey(CommonDefinitions::UserNamePlayerPrefsNameKey))
    SetUserName(PlayerPrefs::GetString(CommonDefinitions::UserNamePlayerPrefsNameKey));
  if (!PlayerPrefs::HasKey(CommonDefinitions::UserAvatarUrlPlayerPrefsNameKey)) {
    SetUserAvatarSprite(nullptr);
    return;
  }
  std::string url = PlayerPrefs::GetString(CommonDefinitions::UserAvatarUrlPlayerPrefsNameKey);
  if (url.empty()) return;
  StartRoutine(LoadUserAvatar(this, std::move(url)));
}

// `self` is used after the waits, so the routine must not outlive the model it is started on.
engine::Routine UserProfileModel::LoadUserAvatar(UserProfileModel* self, std::string url) {
  kLog.Message("LoadUserAvatar {0} was started!", url);
  if (std::string refused = AvatarPolicy::FromSettings().Check(url); !refused.empty()) {
    kLog.Error("LoadUserAvatar failed, cuz " + refused);
    co_return;
  }
  engine::HttpRequestSpec download;
  download.url = url;
  download.timeoutSeconds = 30;
  auto request = engine::Net().Send(std::move(download));
  while (!request->isDone()) {
    // Checked while the data arrives, so an oversized picture is cancelled early instead of being
    // loaded to its end.
    if (request->downloadedBytes() > AvatarPolicy::kMaxBytes) {
      request->Cancel();
      kLog.Error("LoadUserAvatar failed, cuz the picture is larger than the cap");
      co_return;
    }
    co_await engine::NextFrame();
  }
  if (request->result() != engine::HttpResult::Success) {
    kLog.Error("LoadUserAvatar failed, cuz " + request->error());
    co_return;
  }
  std::string why;
  auto sprite = AvatarPolicy::Decode(request->text(), &why);
  if (!sprite) {
    kLog.Error("LoadUserAvatar failed, cuz " + why);
    co_return;
  }
  kLog.Message("LoadUserAvatar downloaded successfuly!");
  self->SetUserAvatarSprite(std::move(sprite));
}

// ---- view ----

void UserProfileView::Setup(engine::Image* image, engine::Text* text,
                            engine::HorizontalOrVerticalLayoutGroup* group) {
  userAvatarImage = image;
  userNameText = text;
  userNameHorizontalGroup = group;
}

void UserProfileView::LogOut() {
  if (OnLogOutButtonClick) OnLogOutButtonClick();
}

void UserProfileView::UserAvatarChangeHandler(const std::shared_ptr<engine::Sprite>& sprite) {
  auto* image = userAvatarImage.Get();
  if (!image) return;
  if (sprite) {
    image->SetSprite(sprite);
    // The image's colour multiplies the sprite, so the placeholder's tint has to go or it would
    // colour the picture.
    image->SetColor(engine::Color::white());
  } else {
    image->SetEnabled(false);
  }
}

void UserProfileView::UserNameChangeHandler(const std::string& name) {
  if (auto* text = userNameText.Get()) text->SetText(name);
}

// ---- controller ----

void UserProfileController::Inject(const engine::Resolver& r) { r.Required(model, view); }

void UserProfileController::Initialize() {
  if (!model || !view) return;
  engine::Ref<UserProfileView> v(view);
  model->OnUserAvatarChanged = [v](const std::shared_ptr<engine::Sprite>& s) {
    if (v) v->UserAvatarChangeHandler(s);
  };
  // The text is set before the new layout is asked for, so the row is measured with the new name.
  // The controller is passed in because it runs the routine.
  model->OnUserNameChanged = Bind(this, [v](UserProfileController* self, const std::string& n) {
    if (!v) return;
    v->UserNameChangeHandler(n);
    RelayoutNextFrame(*self, v->UserNameRow());
  });
  UserProfileModel* m = model;
  view->OnLogOutButtonClick = [m] { m->LogOut(); };
}

}  // namespace tickle
