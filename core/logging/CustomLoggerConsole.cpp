/*
 * Keeps log text as pages per title and draws it as buttons plus one text field. Messages enter
 * the model through `AddMessage`; the view does not watch the model, so new text appears only at
 * the next `Show`, which opening the overlay, choosing a tab or page, and clearing all run. `Show`
 * discards the buttons it made before and builds new ones from the model, guided by the current
 * tab and page. The installer creates model and view together and connects the two fixed buttons
 * to the view.
 */
#include "core/logging/CustomLoggerConsole.h"

#include <algorithm>

#include "core/logging/CustomLogger.h"
#include "engine/ui/Graphic.h"

namespace tickle {

// ---- model ----

void CustomLoggerConsole::Append(const std::string& title, const std::string& entry, bool isError) {
  if (std::find(titles_.begin(), titles_.end(), title) == titles_.end()) titles_.push_back(title);
  auto& pages = pages_[title];
  // An entry is never split: when it does not fit, it starts a new page, and one longer than the
  // limit gets a page to itself. A 20-character message makes an entry of 20 + 1 + 132 + 1 = 154,
  // so it still fits on a page holding 9846 but not on one holding 9847.
  if (pages.empty() || pages.back().size() + entry.size() > textWindowSize) pages.emplace_back();
  pages.back() += entry;
  if (isError) {
    errorTitles_.insert(title);
    // The entry is always on the last page, so its zero-based index is the one to mark. Pages are
    // only appended until `Clear`, which keeps stored indexes valid.
    errorPages_[title].insert(pages.size() - 1);
  }
}

void CustomLoggerConsole::AddMessage(const std::string& title, const std::string& message, bool isError) {
  const std::string entry = message + "\n" + std::string(132, '-') + "\n";
  Append(kDefaultTab, entry, isError);
  // Without this test a message titled "All" would be stored twice in the same tab. An error marks
  // both tabs, each at its own page index, since the two fill up at different rates.
  if (title != kDefaultTab) Append(title, entry, isError);
}

void CustomLoggerConsole::Clear() {
  // The default tab stays listed although it has no pages now; `Pages` answers an empty list for
  // it.
  titles_ = {kDefaultTab};
  pages_.clear();
  errorTitles_.clear();
  errorPages_.clear();
}

const std::vector<std::string>& CustomLoggerConsole::Pages(const std::string& title) const {
  // A shared empty list lets the method return a reference for an unknown title without adding
  // that title to the map.
  static const std::vector<std::string> none;
  auto it = pages_.find(title);
  return it == pages_.end() ? none : it->second;
}

bool CustomLoggerConsole::PageHasErrors(const std::string& title, std::size_t page) const {
  auto it = errorPages_.find(title);
  return it != errorPages_.end() && it->second.count(page) != 0;
}

// ---- view ----

CustomLoggerConsoleView::CustomLoggerConsoleView(References references,
                                                 std::shared_ptr<CustomLoggerConsole> model)
    : refs_(std::move(references)), model_(std::move(model)) {}

bool CustomLoggerConsoleView::IsShown() const {
  auto* background = refs_.logBackgroundObject.Get();
  return background && background->activeSelf();
}

void CustomLoggerConsoleView::ToggleConsole() {
  auto* background = refs_.logBackgroundObject.Get();
  if (!background) return;
  background->SetActive(!background->activeSelf());
  // Runs only when the overlay has just been opened, so hiding it rebuilds nothing.
  if (background->activeSelf()) Show();
}

void CustomLoggerConsoleView::ClearConsole() {
  model_->Clear();
  // The selected title may no longer exist after clearing, so the selection returns to the one tab
  // that does.
  currentTab_ = CustomLoggerConsole::kDefaultTab;
  currentPage_ = 0;
  Show();
}

void CustomLoggerConsoleView::SelectTab(const std::string& title) {
  currentTab_ = title;
  // A page index of the old tab may lie beyond the last page of the new one.
  currentPage_ = 0;
  Show();
}

void CustomLoggerConsoleView::SelectPage(std::size_t page) {
  currentPage_ = page;
  Show();
}

void CustomLoggerConsoleView::ClearButtons() {
  for (auto& b : buttons_)
    if (auto* g = b.Get()) engine::Scenes().DestroyImmediate(g);
  buttons_.clear();
}

engine::GameObject* CustomLoggerConsoleView::MakeButton(const std::string& name, engine::Color color) {
  auto* parent = refs_.titleTabButtonsParent.Get();
  // Null means no button was made; `Show` then skips the wiring and still sets the text.
  if (!parent || !refs_.titleTabButtonPrefab.build) return nullptr;
  auto& button = engine::Instantiate(refs_.titleTabButtonPrefab, parent);
  button.SetName(name);
  if (auto* graphic = button.GetComponent<engine::Graphic>()) graphic->SetColor(color);
  // Remembered so that the next `ClearButtons` can remove it.
  buttons_.emplace_back(&button);
  return &button;
}

void CustomLoggerConsoleView::Show() {
  using engine::Color;
  ClearButtons();
  for (const auto& title : model_->Titles()) {
    // Yellow is tested first, so the current tab does not show red even when it holds errors.
    Color color = title == currentTab_ ? Color::yellow()
                                       : (model_->TitleHasErrors(title) ? Color::red() : Color::white());
    // The listener captures its own copy of the title, because the loop variable refers into a
    // list that `Clear` replaces.
    if (auto* tab = MakeButton(title + "Tab_Button", color))
      if (auto* b = tab->GetComponent<engine::Button>())
        b->onClick.AddListener([this, title] { SelectTab(title); });
  }
  const auto& pages = model_->Pages(currentTab_);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    Color color = i == currentPage_ ? Color::yellow()
                                    : (model_->PageHasErrors(currentTab_, i) ? Color::red() : Color::white());
    // The label counts from 1 while the listener keeps the zero-based index: page 0 becomes
    // "1Page_Button".
    if (auto* page = MakeButton(std::to_string(i + 1) + "Page_Button", color))
      if (auto* b = page->GetComponent<engine::Button>())
        b->onClick.AddListener([this, i] { SelectPage(i); });
  }
  // `SelectPage` does not check its argument, so this test covers an index past the end as well as
  // a tab without pages.
  if (auto* text = refs_.logText.Get()) text->SetText(currentPage_ < pages.size() ? pages[currentPage_] : "");
  if (auto* open = refs_.openConsoleButton.Get())
    if (auto* graphic = open->targetGraphic())
      graphic->SetColor(model_->HasErrors() ? Color::red() : Color::white());
}

// ---- installer ----

bool CustomLoggerConsoleInstaller::CheckDependencies() {
  // The template is an optional, so `has_value` here is what makes dereferencing it in
  // `InstallBindings` valid.
  const std::pair<const char*, bool> references[] = {
      {"logBackgroundObject", static_cast<bool>(logBackgroundObject)},
      {"titleTabButtonPrefab", titleTabButtonPrefab.has_value()},
      {"titleTabButtonsParent", static_cast<bool>(titleTabButtonsParent)},
      {"logText", static_cast<bool>(logText)},
      {"openConsoleButton", static_cast<bool>(openConsoleButton)},
      {"clearConsoleButton", static_cast<bool>(clearConsoleButton)}};
  for (const auto& [name, present] : references) {
    if (present) continue;
    CustomLogger::LogError("CustomLoggerConsoleInstaller", "CheckDependencies '{0}' is null!", name);
    return false;
  }
  return true;
}

void CustomLoggerConsoleInstaller::InstallBindings(engine::Container& container) {
  // Needs a present object, which `CheckDependencies` establishes. An object without a button is
  // logged and gives null, and only its wiring is skipped.
  auto buttonOf = [](const engine::Ref<engine::GameObject>& object) -> engine::Button* {
    auto* button = object->GetComponent<engine::Button>();
    if (!button)
      CustomLogger::LogError("CustomLoggerConsoleInstaller", "{0} does not contains any buttons!",
                             object->name());
    return button;
  };
  engine::Button* open = buttonOf(openConsoleButton);
  engine::Button* clear = buttonOf(clearConsoleButton);
  CustomLoggerConsoleView::References refs{
      logBackgroundObject, *titleTabButtonPrefab, titleTabButtonsParent, logText, open, clear};
  auto view = std::make_unique<CustomLoggerConsoleView>(refs, std::make_shared<CustomLoggerConsole>());
  // Taken before the move hands ownership to the container; the listeners below use this pointer,
  // so the view must live as long as they can fire.
  CustomLoggerConsoleView* v = view.get();
  container.Bind<CustomLoggerConsoleView>().FromInstance(std::move(view)).AsSingle();
  if (open) open->onClick.AddListener([v] { v->ToggleConsole(); });
  if (clear) clear->onClick.AddListener([v] { v->ClearConsole(); });
}

// ---- logger test buttons ----

void LoggerTests::Start() {
  if (auto* b = messageButton.Get()) b->onClick.AddListener([this] { LogMessage(); });
  if (auto* b = warningButton.Get()) b->onClick.AddListener([this] { LogWarning(); });
  if (auto* b = errorButton.Get()) b->onClick.AddListener([this] { LogError(); });
}

// The counter is read before it grows, so the first three clicks log "message0", "message1" and
// "message2".
void LoggerTests::LogMessage() { CustomLogger::LogMessage("LoggerTests", "message{0}", messages++); }
void LoggerTests::LogWarning() { CustomLogger::LogWarning("LoggerTests", "warning{0}", warnings++); }
void LoggerTests::LogError() { CustomLogger::LogError("LoggerTests", "error{0}", errors++); }

}  // namespace tickle
