#pragma once
// An in-game log overlay (diagnostic). Its feed is switched off (`isEnabled` is false and the
// logger hands it nothing), so in the game it stays empty; it is kept for a debugging build.
//
// Model: per title, pages of text of at most `textWindowSize` characters, each message followed
// by a line of 132 '-' between line breaks; the titles with errors and, per title, the pages
// holding errors. Every message also goes to the tab "All".
// View: one tab button per title (object name title + "Tab_Button") and one page button per
// page of the current tab (page number from 1 + "Page_Button"), made from one template under
// one parent; error tabs and pages red, the current ones yellow, others white; the current page
// in the log text; an error turns the open button red.
// Installer: checks its references in order (a missing one is logged as
// "CheckDependencies '<name>' is null!" and nothing is bound), binds the view, wires the open
// button to show or hide the overlay and the clear button to empty it.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace tickle {

class CustomLoggerConsole {
 public:
  static constexpr bool isEnabled = false;
  static constexpr std::size_t textWindowSize = 10000;
  static constexpr const char* kDefaultTab = "All";

  void AddMessage(const std::string& title, const std::string& message, bool isError);
  void Clear();

  // "All" first, then the titles in the order of their first message.
  const std::vector<std::string>& Titles() const { return titles_; }
  const std::vector<std::string>& Pages(const std::string& title) const;
  bool TitleHasErrors(const std::string& title) const { return errorTitles_.count(title) != 0; }
  bool PageHasErrors(const std::string& title, std::size_t page) const;
  bool HasErrors() const { return !errorTitles_.empty(); }

 private:
  void Append(const std::string& title, const std::string& entry, bool isError);

  std::vector<std::string> titles_{kDefaultTab};
  std::map<std::string, std::vector<std::string>> pages_;
  std::set<std::string> errorTitles_;
  std::map<std::string, std::set<std::size_t>> errorPages_;
};

class CustomLoggerConsoleView {
 public:
  struct References {
    engine::Ref<engine::GameObject> logBackgroundObject;
    engine::Prefab titleTabButtonPrefab;
    engine::Ref<engine::GameObject> titleTabButtonsParent;
    engine::Ref<engine::Text> logText;
    engine::Ref<engine::Button> openConsoleButton;
    engine::Ref<engine::Button> clearConsoleButton;
  };

  explicit CustomLoggerConsoleView(References references = {}, std::shared_ptr<CustomLoggerConsole> model =
                                                                   std::make_shared<CustomLoggerConsole>());

  void ToggleConsole();
  void ClearConsole();
  // Rebuilds the tabs and pages and shows the current page.
  void Show();
  void SelectTab(const std::string& title);
  void SelectPage(std::size_t page);

  bool IsShown() const;
  const std::string& CurrentTab() const { return currentTab_; }
  std::size_t CurrentPage() const { return currentPage_; }
  CustomLoggerConsole& Model() { return *model_; }

 private:
  engine::GameObject* MakeButton(const std::string& name, engine::Color color);
  void ClearButtons();

  References refs_;
  std::shared_ptr<CustomLoggerConsole> model_;
  std::vector<engine::Ref<engine::GameObject>> buttons_;
  std::string currentTab_ = CustomLoggerConsole::kDefaultTab;
  std::size_t currentPage_ = 0;
};

class CustomLoggerConsoleInstaller : public engine::MonoInstaller {
 public:
  engine::Ref<engine::GameObject> logBackgroundObject;
  std::optional<engine::Prefab> titleTabButtonPrefab;
  engine::Ref<engine::GameObject> titleTabButtonsParent;
  engine::Ref<engine::Text> logText;
  engine::Ref<engine::GameObject> openConsoleButton;
  engine::Ref<engine::GameObject> clearConsoleButton;

  bool CheckDependencies() override;
  void InstallBindings(engine::Container& container) override;
};

// A test-scene component: three buttons that log "message" + n, "warning" + n and "error" + n
// (title "LoggerTests"), each with its own counter from 0.
class LoggerTests : public engine::Component {
 public:
  engine::Ref<engine::Button> messageButton, warningButton, errorButton;

  void Start() override;
  void LogMessage();
  void LogWarning();
  void LogError();

 private:
  int messages = 0, warnings = 0, errors = 0;
};

}  // namespace tickle
