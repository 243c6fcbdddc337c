/*
 * Exercises the log console in two layers: a model that sorts messages into titled pages, and a
 * view that shows them as tab and page buttons. The view tests build the scene objects by hand,
 * run CheckDependencies before InstallBindings, and then resolve the view from the container.
 * Messages go straight into the view's model, and the buttons' click events drive opening and
 * clearing. Errors are remembered per title and per page, and they decide which buttons turn red.
 */
#include "core/logging/CustomLoggerConsole.h"

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/core/support/LoggerFixture.h"

namespace tickle {
namespace {

using engine::Color;

TEST(CustomLoggerConsole, PagesHoldAtMostTheWindowAndRememberErrors) {
  CustomLoggerConsole console;
  // Each message is followed by a newline, 132 dashes and another newline; these 134 characters
  // count towards the page size too.
  const std::string separator = "\n" + std::string(132, '-') + "\n";
  console.AddMessage("Popup", "shown", false);
  EXPECT_EQ(console.Pages("Popup"), std::vector<std::string>{"shown" + separator});
  EXPECT_EQ(console.Pages("All"), console.Pages("Popup"));
  const std::string big(6000, 'x');
  console.AddMessage("Popup", big, false);
  // Only this message is an error, so the flag has to land on page 1 and leave page 0 unmarked.
  console.AddMessage("Popup", big, true);
  ASSERT_EQ(console.Pages("Popup").size(), 2u);  // the second big message does not fit the first page
  for (const auto& page : console.Pages("Popup")) EXPECT_LE(page.size(), CustomLoggerConsole::textWindowSize);
  EXPECT_TRUE(console.TitleHasErrors("Popup"));
  EXPECT_TRUE(console.PageHasErrors("Popup", 1));
  EXPECT_FALSE(console.PageHasErrors("Popup", 0));
  // "All" comes first although no message named it: it collects the messages of the other titles.
  EXPECT_EQ(console.Titles(), (std::vector<std::string>{"All", "Popup"}));
  console.Clear();
  EXPECT_FALSE(console.HasErrors());
  EXPECT_TRUE(console.Pages("Popup").empty());
}

class CustomLoggerConsoleViewTest : public testing::LoggerFixture {
 protected:
  engine::Prefab TabTemplate() {
    return {"Tab", [](engine::GameObject& g) {
              g.AddComponent<engine::RectTransform>();
              g.AddComponent<engine::Image>();
              g.AddComponent<engine::Button>();
            }};
  }
  // Passing false gives an object that has an image but no Button, for the case where a reference
  // is set and still cannot be used.
  engine::GameObject& ButtonObject(const std::string& name, bool withButton = true) {
    auto& rt = engine::CreateUIRoot(name);
    rt.gameObject().AddComponent<engine::Image>();
    if (withButton) rt.gameObject().AddComponent<engine::Button>();
    return rt.gameObject();
  }
  CustomLoggerConsoleInstaller& Installer() {
    auto& installer = engine::CreateGameObject("console").AddComponent<CustomLoggerConsoleInstaller>();
    installer.logBackgroundObject = &engine::CreateGameObject("background");
    installer.titleTabButtonPrefab = TabTemplate();
    installer.titleTabButtonsParent = &engine::CreateUIRoot("tabs").gameObject();
    installer.logText = &engine::CreateUIRoot("log").gameObject().AddComponent<engine::Text>();
    installer.openConsoleButton = &ButtonObject("open");
    installer.clearConsoleButton = &ButtonObject("clear");
    return installer;
  }
};

TEST_F(CustomLoggerConsoleViewTest, AMissingReferenceBindsNothing) {
  auto& installer = Installer();
  installer.logText = nullptr;
  EXPECT_FALSE(installer.CheckDependencies());
  EXPECT_EQ(Logged("Err|CustomLoggerConsoleInstaller: CheckDependencies 'logText' is null!"), 1);
  // The object exists, so the null checks pass; the absent Button is noticed only when
  // InstallBindings looks for it.
  installer.openConsoleButton = &ButtonObject("plain", false);
  installer.logText = &engine::CreateUIRoot("log2").gameObject().AddComponent<engine::Text>();
  ASSERT_TRUE(installer.CheckDependencies());
  engine::Container c;
  installer.InstallBindings(c);
  EXPECT_EQ(Logged("Err|CustomLoggerConsoleInstaller: plain does not contains any buttons!"), 1);
}

TEST_F(CustomLoggerConsoleViewTest, TheViewShowsTabsAndPagesInTheirColours) {
  auto& installer = Installer();
  engine::Container c;
  ASSERT_TRUE(installer.CheckDependencies());
  installer.InstallBindings(c);
  auto* view = c.Resolve<CustomLoggerConsoleView>();
  ASSERT_NE(view, nullptr);
  view->Model().AddMessage("Popup", "shown", false);
  view->Model().AddMessage("Video", "broken", true);
  // The background is switched off first so that the click has something to change, which shows
  // that the open button's handler was bound.
  installer.logBackgroundObject->SetActive(false);
  installer.openConsoleButton->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_TRUE(view->IsShown());
  auto* tabs = installer.titleTabButtonsParent.Get();
  ASSERT_EQ(tabs->childCount(), 4u);  // three tabs and the one page of "All"
  EXPECT_EQ(tabs->GetChild(0)->name(), "AllTab_Button");
  // "All" contains the Video error as well, yet it is yellow because selection outranks the error
  // colour. The unselected tabs show white without errors and red with one.
  EXPECT_EQ(tabs->GetChild(0)->GetComponent<engine::Image>()->color(), Color::yellow());
  EXPECT_EQ(tabs->GetChild(1)->GetComponent<engine::Image>()->color(), Color::white());
  EXPECT_EQ(tabs->GetChild(2)->name(), "VideoTab_Button");
  EXPECT_EQ(tabs->GetChild(2)->GetComponent<engine::Image>()->color(), Color::red());
  EXPECT_EQ(tabs->GetChild(3)->name(), "1Page_Button");
  EXPECT_NE(installer.logText->text().find("broken"), std::string::npos);
  EXPECT_EQ(installer.openConsoleButton->GetComponent<engine::Image>()->color(), Color::red());

  view->SelectTab("Popup");
  EXPECT_EQ(installer.logText->text().find("broken"), std::string::npos);
  // Clearing must drop the error state along with the text, or the open button would stay red.
  installer.clearConsoleButton->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_EQ(installer.logText->text(), "");
  EXPECT_EQ(installer.openConsoleButton->GetComponent<engine::Image>()->color(), Color::white());
}

TEST_F(CustomLoggerConsoleViewTest, LoggerTestsCountEachKindOnItsOwn) {
  auto& tests = engine::CreateGameObject("LoggerTests").AddComponent<LoggerTests>();
  // The counters start at 0 and are separate, so the second message is message1 while the first
  // warning and the first error are still number 0.
  tests.LogMessage();
  tests.LogMessage();
  tests.LogWarning();
  tests.LogError();
  EXPECT_EQ(Logged("Log|LoggerTests: message1."), 1);
  EXPECT_EQ(Logged("Warn|LoggerTests: warning0."), 1);
  EXPECT_EQ(Logged("Err|LoggerTests: error0."), 1);
}

}  // namespace
}  // namespace tickle
