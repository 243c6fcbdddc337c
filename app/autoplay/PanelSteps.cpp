#include "app/autoplay/PanelSteps.h"

#include <string>

#include "app/autoplay/RoadRecord.h"

namespace tickle::autoplay {

namespace {

// How long the ad offer may take to show, and a count-up to finish, in seconds of the scene.
constexpr double kOfferWait = 15;
constexpr double kCountWait = 20;

enum class Ad { NotStarted, Watching };
enum class Language {
  Closed,
  Opening,
  ChoosingRussian,
  CheckingRussian,
  ChoosingEnglish,
  CheckingEnglish,
  Closing
};

constexpr double kClaimAgainSeconds = 3;
// The road's record of the steps done on the data folder.
constexpr const char* kAdStep = "free-crystals-ad";
constexpr const char* kLanguageStep = "settings-language";
// The calendar is looked at this long before its day is claimed.
constexpr double kCalendarDwell = 2;

struct State {
  PanelStepsRun run;
  Ad ad = Ad::NotStarted;
  Language language = Language::Closed;
  bool startedInRussian = false;  // the road goes back to the language it met
  double since = -1;  // when the current wait began
  std::string lastCrystals;
  double crystalsSince = 0;
  bool claimPending = false;  // pressed; the calendar has not closed yet
  double claimedAt = 0;
  ShownFor calendar;  // how long the calendar has been seen
};
State& S() { return KeptForTheRun<State>(); }

// The first drawn, pressable button whose object is `name`.
const engine::DrawnButton* Pressable(const engine::DrawRecord& seen, std::string_view name) {
  for (const auto& b : seen.buttons) {
    const auto slash = b.path.rfind('/');
    if (b.pressable && std::string_view(b.path).substr(slash == std::string::npos ? 0 : slash + 1) == name)
      return &b;
  }
  return nullptr;
}

// The text drawn on the object `name`.
std::string TextOf(const engine::DrawRecord& seen, std::string_view name) {
  for (const auto& g : seen.graphics)
    if (g.kind == engine::DrawnGraphic::Kind::Text && g.drawn && g.path.ends_with(name)) return g.shown;
  return {};
}

int Number(const std::string& text) {
  try {
    return text.empty() ? -1 : std::stoi(text);
  } catch (...) {
    return -1;
  }
}

// The language list's entry that shows `abbreviation`.
std::optional<Move> Entry(const engine::DrawRecord& seen, const std::string& abbreviation) {
  for (const auto& b : seen.buttons)
    if (b.pressable && b.path.find("LanguageList/") != std::string::npos)
      for (const auto& g : seen.graphics)
        if (g.drawn && g.shown == abbreviation && b.visible.Contains(g.box.center()))
          return Move::Tap(b.visible.center(), "LanguageEntry " + abbreviation);
  return std::nullopt;
}

std::optional<Move> Tap(const engine::DrawRecord& seen, std::string_view name) {
  if (const auto* b = Pressable(seen, name)) return Move::Tap(b->visible.center(), std::string(name));
  return std::nullopt;
}

// Each step gives its next move; nothing with `waiting` set while it waits for the screen, nothing
// with `waiting` clear when it has nothing (more) to do.

// The calendar covers the menu until today's reward is claimed.
std::optional<Move> DailyReward(View& view, State& s, bool& waiting) {
  const engine::DrawRecord& seen = view.Seen();
  const bool up = AnyDrawn(seen, "DailyRewardWindow");
  const bool takenIn = s.calendar.Stood(view, up, kCalendarDwell);
  if (!up) {
    s.claimPending = false;
    return std::nullopt;
  }
  waiting = true;
  if (!takenIn) return std::nullopt;
  // A press the calendar did not answer (it came while the scene was still loading) is made
  // again, as a player would.
  if (s.claimPending && view.time >= s.claimedAt && view.time - s.claimedAt < kClaimAgainSeconds)
    return std::nullopt;
  if (auto move = Tap(seen, "RewardDayActionButton_Button")) {
    s.claimPending = true;
    s.claimedAt = view.time;
    ++s.run.claims;
    Say("claims the daily reward");
    return move;
  }
  return std::nullopt;
}

// Once a run: the free-crystals ad is watched, then the crystals counted up are seen.
std::optional<Move> FreeCrystalsAd(View& view, State& s, bool& waiting) {
  if (s.run.adDone) return std::nullopt;
  waiting = true;
  const engine::DrawRecord& seen = view.Seen();
  const std::string crystals = TextOf(seen, "HardCurrencyText");
  if (s.ad == Ad::NotStarted) {
    if (s.since < 0) s.since = view.time;
    auto move = Number(crystals) >= 0 ? Tap(seen, "GetFreeCrystalsButton") : std::nullopt;
    if (move) {
      RecordRoadStep(kAdStep);
      s.run.crystalsBefore = Number(crystals);
      s.ad = Ad::Watching;
      s.since = view.time;
      s.lastCrystals = crystals;
      s.crystalsSince = view.time;
      Say("watches the free-crystals ad with " + crystals + " crystals");
      return move;
    }
    if (view.time - s.since < kOfferWait) return std::nullopt;
    Say("no free-crystals ad was offered");
  } else {
    // Counted up: the number moved and has held still for a second.
    if (crystals != s.lastCrystals) {
      s.lastCrystals = crystals;
      s.crystalsSince = view.time;
    }
    const bool settled = Number(crystals) > s.run.crystalsBefore && view.time - s.crystalsSince > 1;
    if (!settled && view.time - s.since < kCountWait) return std::nullopt;
    s.run.crystalsAfter = Number(crystals);
    Say("sees the crystals counted up from " + std::to_string(s.run.crystalsBefore) + " to " + crystals);
  }
  s.run.adDone = true;
  s.since = -1;
  waiting = false;
  return std::nullopt;
}

// Once a run: the settings panel's language to the other one and back (a road started in Russian
// goes on in Russian), each seen, and the panel closed.
std::optional<Move> LanguageSwitch(View& view, State& s, bool& waiting) {
  if (s.run.languageDone) return std::nullopt;
  waiting = true;
  const engine::DrawRecord& seen = view.Seen();
  // A press made goes on to the next state.
  auto then = [&](std::optional<Move> move, Language next) {
    if (move) s.language = next;
    return move;
  };
  switch (s.language) {
    case Language::Closed:
      return then(Tap(seen, "SettingsButton"), Language::Opening);
    case Language::Opening: {
      const std::string shown = TextOf(seen, "LanguageLabel/LabelText");
      if (shown.empty()) return std::nullopt;
      s.startedInRussian = shown == "RU";
      return then(Tap(seen, "LanguageLabel"),
                  s.startedInRussian ? Language::ChoosingEnglish : Language::ChoosingRussian);
    }
    case Language::ChoosingRussian:
      return then(Entry(seen, "RU"), Language::CheckingRussian);
    case Language::CheckingRussian:
      if (!seen.FindText("Настройки")) return std::nullopt;
      s.run.sawRussian = true;
      Say(s.startedInRussian ? "sees the settings in Russian again" : "sees the settings in Russian");
      if (s.startedInRussian) return then(Tap(seen, "CloseSettingsPanelButton"), Language::Closing);
      return then(Tap(seen, "LanguageLabel"), Language::ChoosingEnglish);
    case Language::ChoosingEnglish:
      return then(Entry(seen, "EN"), Language::CheckingEnglish);
    case Language::CheckingEnglish:
      if (!seen.FindText("Settings")) return std::nullopt;
      Say(s.startedInRussian ? "sees the settings in English" : "sees the settings in English again");
      if (s.startedInRussian) return then(Tap(seen, "LanguageLabel"), Language::ChoosingRussian);
      return then(Tap(seen, "CloseSettingsPanelButton"), Language::Closing);
    case Language::Closing:
      if (!Pressable(seen, "SettingsButton")) return std::nullopt;
      s.run.languageDone = true;
      RecordRoadStep(kLanguageStep);
      break;
  }
  waiting = false;
  return std::nullopt;
}

}  // namespace

const PanelStepsRun& PanelStepsProgress() { return S().run; }
void ResetPanelSteps() { S() = {}; }

std::optional<Move> PanelSteps::Next(View& view, bool& waiting) {
  State& s = S();
  waiting = false;
  if (LoadingScreenUp()) {
    waiting = true;
    return std::nullopt;
  }
  if (auto move = DailyReward(view, s, waiting); move || waiting) return move;
  // Steps an earlier run on this folder made (the ad's crystals are not asked for twice).
  if (!s.run.adDone && RoadRecorded(kAdStep)) s.run.adDone = true;
  if (!s.run.languageDone && RoadRecorded(kLanguageStep)) s.run.languageDone = true;
  if (auto move = FreeCrystalsAd(view, s, waiting); move || waiting) return move;
  return LanguageSwitch(view, s, waiting);
}

}  // namespace tickle::autoplay
