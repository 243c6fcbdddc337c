/*
 * Tests the dropdown and the toggle in small scenes built in code. A dropdown scene is loaded and
 * run for one frame, then Setup fills the list, and the tests compare the label, the stored texts,
 * the child order and the log. In the toggle scene, a controller joins the view to a model and
 * drives the sprite, the knob and the saved preference. Both fixtures own the config their widget
 * points to, so it outlives the building of the scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "tests/ui/support/UiSceneFixture.h"
#include "ui/widgets/CustomDropdown.h"
#include "ui/widgets/Toggle.h"

namespace tickle {
namespace {

// A list entry with a text child. Passing false leaves out the button, which Setup requires before
// it creates entries.
engine::Prefab EntryTemplate(bool withButton = true) {
  return {"Entry", [withButton](engine::GameObject& g) {
            auto& rt = g.AddComponent<engine::RectTransform>();
            rt.SetSizeDelta({200, 60});
            g.AddComponent<engine::Image>();
            if (withButton) g.AddComponent<engine::Button>();
            engine::CreateUIObject(g, "Text").gameObject().AddComponent<engine::Text>();
          }};
}

class DropdownAndToggleTest : public testing::UiSceneFixture {
 protected:
  // The builder captures by reference, which holds because LoadScene runs it before returning. A
  // second call points dropdown at the new scene's widget, so references taken from the first no
  // longer apply.
  void BuildDropdown(const engine::Prefab& entry) {
    config.elementPrefab = entry;
    config.elements = {{"EN", nullptr}, {"RU", nullptr}};
    LoadScene([&](engine::Scene& s) {
      auto& root = s.CreateObject("Canvas");
      root.AddComponent<engine::RectTransform>();
      root.AddComponent<engine::Canvas>();
      auto& widget = engine::CreateUIObject(root, "LanguageDropdown");
      dropdown = &widget.gameObject().AddComponent<CustomDropdown>();
      auto& label = engine::CreateUIObject(widget.gameObject(), "Label");
      // The label's height of 60 and the list's spacing of 8 give the closed position the tests
      // expect: -(60 + 8) = -68.
      label.SetSizeDelta({200, 60});
      label.gameObject().AddComponent<engine::Image>();
      engine::CreateUIObject(label.gameObject(), "LabelText")
          .gameObject()
          .AddComponent<engine::Text>()
          .SetText("??");
      auto& list = engine::CreateUIObject(widget.gameObject(), "List");
      list.gameObject().AddComponent<engine::VerticalLayoutGroup>().SetSpacing(8);
      dropdown->labelElementRect = &label;
      dropdown->dropdownObject = &list.gameObject();
      dropdown->config = &config;
    });
    Tick();
  }
  // Reads the texts in the dropdown's own order. ChildOrder reads the hierarchy instead, and the
  // two must agree after a choice.
  std::vector<std::string> ListTexts() const {
    std::vector<std::string> out;
    for (int i = 0; i < dropdown->DropDownElementsTexts().Count(); ++i)
      out.push_back(dropdown->DropDownElementsTexts()[i]->text());
    return out;
  }
  // Also used while the list is hidden, so the text lookup has to reach inactive objects.
  std::vector<std::string> ChildOrder() const {
    std::vector<std::string> out;
    engine::GameObject& list = *dropdown->dropdownObject;
    for (std::size_t i = 0; i < list.childCount(); ++i)
      out.push_back(list.GetChild(i)->GetComponentInChildren<engine::Text>(true)->text());
    return out;
  }
  engine::GameObject& List() { return *dropdown->dropdownObject; }

  CustomDropdownElementsConfig config;
  CustomDropdown* dropdown = nullptr;
};

// Setup moves the default to the front, so the configured EN, RU becomes RU, EN. Choosing EN swaps
// them back, reports it once and closes the list.
TEST_F(DropdownAndToggleTest, DropdownSelectsTheDefaultAndReordersOnEachChoice) {
  BuildDropdown(EntryTemplate());
  std::vector<std::string> heard;
  dropdown->Setup("RU");
  auto sub = dropdown->OnElementChanged.Subscribe([&](const std::string& t) { heard.push_back(t); });
  EXPECT_EQ(dropdown->LabelText()->text(), "RU");
  EXPECT_FALSE(List().activeSelf());
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"RU", "EN"}));
  EXPECT_EQ(ChildOrder(), (std::vector<std::string>{"RU", "EN"}));
  EXPECT_TRUE(heard.empty());  // subscribed after the default selection
  // Placed below the label: its height and the list's spacing.
  EXPECT_NEAR(List().GetComponent<engine::RectTransform>()->anchoredPosition().y, -68, 1e-4f);

  dropdown->OpenCloseDropdown();
  EXPECT_TRUE(List().activeSelf());
  EXPECT_NEAR(List().GetComponent<engine::RectTransform>()->anchoredPosition().y, 0, 1e-4f);
  // Child 1 is EN because Setup moved RU to the front.
  List().GetChild(1)->GetComponent<engine::Button>()->onClick.Invoke();  // "EN"
  EXPECT_EQ(heard, std::vector<std::string>{"EN"});
  EXPECT_EQ(dropdown->LabelText()->text(), "EN");
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"EN", "RU"}));
  EXPECT_EQ(ChildOrder(), (std::vector<std::string>{"EN", "RU"}));
  EXPECT_FALSE(List().activeSelf());
}

// Without a match nothing is selected, so the label keeps its placeholder, the list stays open and
// the configured order remains. The list is still placed at -68.
TEST_F(DropdownAndToggleTest, ADefaultThatMatchesNoEntryChangesNothing) {
  BuildDropdown(EntryTemplate());
  dropdown->Setup("DE");
  EXPECT_EQ(dropdown->LabelText()->text(), "??");
  EXPECT_TRUE(List().activeSelf());
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"EN", "RU"}));
  EXPECT_NEAR(List().GetComponent<engine::RectTransform>()->anchoredPosition().y, -68, 1e-4f);
}

TEST_F(DropdownAndToggleTest, DropdownWithoutItsPartsSaysWhichAndCreatesNothing) {
  BuildDropdown(EntryTemplate(false));
  dropdown->Setup("EN");
  EXPECT_EQ(
      Logged(
          "Err|CustomDropdown: Start LanguageDropdown failed, cuz 'elementPrefab' in 'config' does not have "
          "Button component"),
      1);
  // The button is checked before entries are made, so a failed Setup leaves no half-built list.
  EXPECT_EQ(List().childCount(), 0u);

  BuildDropdown(EntryTemplate());
  dropdown->config = nullptr;
  dropdown->Setup("EN");
  EXPECT_EQ(Logged("Start LanguageDropdown failed, cuz 'config' is null!"), 1);
  // config is still null here, yet the missing list gets reported. List() must not be called from
  // here on, as it dereferences this pointer.
  dropdown->dropdownObject = nullptr;
  dropdown->Setup("EN");
  EXPECT_EQ(Logged("Start LanguageDropdown failed, cuz 'dropdownRectTransoform' is null!"), 1);
}

class ToggleTest : public testing::UiSceneFixture {
 protected:
  void Build() {
    LoadScene([&](engine::Scene& s) {
      auto& c = s.CreateObject("Installers").AddComponent<testing::SignalsInstaller>();
      c.ids = {"PlaySound"};
      auto& root = s.CreateObject("Canvas");
      root.AddComponent<engine::RectTransform>();
      root.AddComponent<engine::Canvas>();
      auto& toggle = engine::CreateUIObject(root, "MusicToggle");
      background = &toggle.gameObject().AddComponent<engine::Image>();
      view = &toggle.gameObject().AddComponent<ToggleView>();
      knob = &engine::CreateUIObject(toggle.gameObject(), "Knob");
      knob->SetAnchoredPosition({30, 0});
      view->toggleRect = knob;
      view->toggleBackground = background;
      view->config = &config;
    });
    // The frame runs first because it initialises the container that Signal resolves from.
    Tick();
    Signal("PlaySound")->AddEventHandler(CustomDelegate([this](const SignalArgs& a) {
      if (auto* k = a.Get<std::string>(0)) sounds.push_back(*k);
    }));
  }
  // Two separate sprites, so comparing them tells the on and off looks apart.
  ToggleConfig config{std::make_shared<engine::Sprite>(), std::make_shared<engine::Sprite>()};
  ToggleView* view = nullptr;
  engine::Image* background = nullptr;
  engine::RectTransform* knob = nullptr;
  std::vector<std::string> sounds;
};

// Starting on with no key saves 1; the -1 fallback tells a missing key from a saved 0. The single
// recorded sound shows that the click plays one and the construction does not.
TEST_F(ToggleTest, StartedOnWithoutAKeyWritesOneAndAClickTurnsItOff) {
  Build();
  ToggleModel model("MusicToggle");
  ASSERT_FALSE(engine::PlayerPrefs::HasKey("MusicToggle"));
  ToggleController controller(view, &model, true);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("MusicToggle", -1), 1);
  EXPECT_EQ(background->sprite(), config.toggleOnSprite);
  testing::ExpectNear(knob->anchoredPosition(), {30, 0});
  view->OnToggleClickEvent();
  EXPECT_FALSE(model.isEnabled());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("MusicToggle", -1), 0);
  EXPECT_EQ(sounds, std::vector<std::string>{"ToggleSound"});
  EXPECT_EQ(background->sprite(), config.toggleOffSprite);
  testing::ExpectNear(knob->anchoredPosition(), {-30, 0});
}

TEST_F(ToggleTest, StartedOffItShowsOffWithoutWriting) {
  Build();
  int offs = 0;
  // Added before the controller is built, because its constructor already applies the state and
  // raises the off event.
  view->ToggleStateOffEvent.AddListener([&] { ++offs; });
  ToggleModel model("MusicToggle");
  ToggleController controller(view, &model, false);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("MusicToggle"));
  EXPECT_EQ(background->sprite(), config.toggleOffSprite);
  EXPECT_EQ(offs, 1);
  // The knob was placed at its on position: off is the negation.
  testing::ExpectNear(knob->anchoredPosition(), {-30, 0});
}

TEST_F(ToggleTest, AViewWithoutItsPartsLogsTheFirstMissing) {
  Build();
  view->toggleBackground = nullptr;
  view->config = nullptr;
  // Start already ran in Build with the parts in place, so it is called again by hand. It stops at
  // the first missing part, leaving the null config unreported.
  view->Start();
  EXPECT_EQ(Logged("Err|ToggleView: Start 'toggleBackground' is null!"), 1);
  EXPECT_EQ(Logged("Start 'config' is null!"), 0);
}

}  // namespace
}  // namespace tickle
