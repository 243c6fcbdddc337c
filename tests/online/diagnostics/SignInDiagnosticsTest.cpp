// The diagnostic components that sign in through the backend client when they start, against the
// backend stand-in: what each reports for a sign-in that succeeds and one that fails.

#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "online/backend/PlayfabManager.h"
#include "online/services/FirebaseCrashlyticsTests.h"
#include "online/services/PushNotificationsManager.h"
#include "online/services/PushNotificationsManagerTests.h"
#include "online/signin/GoogleLoginTests.h"
#include "online/signin/LoginTypeSelectHelper.h"
#include "tests/online/support/SignInFixture.h"

namespace tickle::testing {
namespace {

using services::signin::SignInOutcome;

// Adds diagnostic components to scene objects and fills them from the sign-in container.
class SignInDiagnosticsTest : public SignInFixture {
 protected:
  // Injection runs right after AddComponent and before the next tick, so Start finds the
  // dependencies in place.
  template <class T>
  T& Add(engine::GameObject& object) {
    T& component = object.AddComponent<T>();
    signin.Inject(component, typeid(T));
    return component;
  }
  bool SignedIn() { return PlayfabManager::GetIsUserLoggedIn(); }
  // Mirrors what Logged counts, but over a saved copy of the lines; the two are subtracted to see
  // one case alone.
  static int Count(const std::vector<std::string>& lines, const std::string& fragment) {
    int n = 0;
    for (const auto& line : lines) n += line.find(fragment) != std::string::npos;
    return n;
  }
};

// Runs each component through the outcomes that matter for it, all in one test body. The sign-in
// state, the faults and the log outlive a case, so every round first resets the former two and
// measures the log as a difference.
TEST_F(SignInDiagnosticsTest, EachComponentSignsInAndReportsTheOutcome) {
  enum class Backend { Guest, GuestWithoutNetwork, GoogleCancelled };
  struct Case {
    const char* name;
    Backend backend;
    // Adds the component (its Start signs in or wires the sign-in) and returns what to do after Start.
    std::function<std::function<void()>(engine::GameObject&)> add;
    // Checks what was reported; `lines` counts the log lines that contain a text since the case began.
    std::function<void(const std::function<int(const std::string&)>& lines)> check;
  };
  // Set by addGoogle and read by the checks through a reference. It points into the object of the
  // current case, so a check must run before that object is destroyed.
  engine::Text* text = nullptr;
  // Builds the label and the button by hand and assigns both before the tick that runs Start. This
  // component signs in on a click, so the returned step presses the button.
  const auto addGoogle = [&](engine::GameObject& object) -> std::function<void()> {
    auto& tests = Add<GoogleLoginTests>(object);
    auto& label = engine::CreateUIObject(object, "Text");
    text = &label.gameObject().AddComponent<engine::Text>();
    tests.text = text;
    auto* button = &engine::CreateUIObject(object, "Button").gameObject().AddComponent<engine::Button>();
    tests.button = button;
    return [button] { button->onClick.Invoke(); };
  };
  // Signs in from Start, so there is nothing to do afterwards and an empty function is returned.
  const auto addFirebase = [&](engine::GameObject& object) -> std::function<void()> {
    Add<FirebaseCrashlyticsTests>(object);
    return {};
  };
  const auto addPush = [&](engine::GameObject& object) -> std::function<void()> {
    Add<PushNotificationsManagerTests>(object);
    return {};
  };
  // The component does not decide the sign-in method, the stored preferred type does. That is why
  // GoogleLoginTests can be checked with a guest sign-in, and why its failure line speaks of
  // GUEST.
  const Case cases[] = {
      {"GoogleLoginTests, signed in", Backend::Guest, addGoogle,
       [&](auto&) { EXPECT_EQ(text->text(), "Auth success"); }},
      {"GoogleLoginTests, cancelled", Backend::GoogleCancelled, addGoogle,
       [&](auto&) { EXPECT_EQ(text->text(), "g_authenticationCancelled"); }},
      {"GoogleLoginTests, no network", Backend::GuestWithoutNetwork, addGoogle,
       [&](auto& lines) {
         EXPECT_NE(text->text(), "Auth success");
         // The label and the log must carry the same text, so the expected line is built from the
         // label rather than from a fixed message.
         EXPECT_EQ(lines("Login as GUEST - Failure: " + text->text()), 1) << "the failure text, unchanged";
       }},
      {"FirebaseCrashlyticsTests, signed in", Backend::Guest, addFirebase,
       [&](auto& lines) {
         EXPECT_EQ(lines("Log: Calling custom logger"), 1);
         ASSERT_FALSE(PlayfabManager::PlayFabId().empty());
         EXPECT_EQ(lines("Log|FirebaseCrashlyticsTests: Play login success with id: " +
                         PlayfabManager::PlayFabId()),
                   1);
         EXPECT_EQ(lines("Play login failure"), 0);
       }},
      {"FirebaseCrashlyticsTests, no network", Backend::GuestWithoutNetwork, addFirebase,
       [&](auto& lines) {
         EXPECT_EQ(lines("Log: Calling custom logger"), 1);
         EXPECT_EQ(lines("Err|FirebaseCrashlyticsTests: Play login failure. Error: "), 1);
         EXPECT_EQ(lines("Play login success"), 0);
       }},
      {"PushNotificationsManagerTests, signed in", Backend::Guest, addPush,
       [&](auto&) { EXPECT_TRUE(signin.Resolve<PushNotificationsManager>()->IsLoggedIn()); }},
      {"PushNotificationsManagerTests, no network", Backend::GuestWithoutNetwork, addPush,
       [&](auto& lines) { EXPECT_EQ(lines("Login as GUEST - Failure: "), 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without the log-out, a success in one case would make SignedIn true in the next, even if
    // that one failed.
    PlayfabManager::LogOut();
    // Removes the network fault of an earlier case, which would otherwise make a later guest
    // sign-in fail.
    client->Faults().Clear();
    google->SetOutcome(SignInOutcome::Account);
    switch (c.backend) {
      case Backend::Guest:
        LoginTypeSelectHelper().SetPreferredLoginType(LoginType::Guest);
        break;
      case Backend::GuestWithoutNetwork:
        LoginTypeSelectHelper().SetPreferredLoginType(LoginType::Guest);
        client->Faults().Add({.target = "*", .transportError = true});
        break;
      case Backend::GoogleCancelled:
        LoginTypeSelectHelper().SetPreferredLoginType(LoginType::GoogleLogin);
        google->SetOutcome(SignInOutcome::Cancelled);
        break;
    }
    // The log is kept across cases. If a text stood there twice before and stands there three
    // times now, `lines` gives 3 - 2 = 1.
    const std::vector<std::string> before = CachedLines();
    const auto lines = [&](const std::string& fragment) {
      return Logged(fragment) - Count(before, fragment);
    };
    // Both start lines are added up because a case may go either way. Taken before the component
    // exists, the sum must grow by exactly one, which rules out a second sign-in from Start and
    // click together.
    const int signIns = lines("Login as GUEST.") + lines("LoginWithGoogle started");
    engine::GameObject& object = engine::CreateGameObject(c.name);
    std::function<void()> afterStart = c.add(object);
    Tick();  // Start
    // Calling an empty std::function throws, and only the Google cases return a step.
    if (afterStart) afterStart();
    // The condition never holds, so the full five seconds pass; a repeated sign-in or report would
    // show up in the counts.
    TickWithSignIn([] { return false; }, 5);
    EXPECT_EQ(lines("Login as GUEST.") + lines("LoginWithGoogle started"), signIns + 1) << "one sign-in";
    // Of the three set-ups only the plain guest one may end signed in.
    EXPECT_EQ(SignedIn(), c.backend == Backend::Guest);
    c.check(lines);
    // Removes the component, so that it cannot react to the sign-in of the next case.
    engine::Scenes().Destroy(&object);
    Tick();
  }
}

}  // namespace
}  // namespace tickle::testing
