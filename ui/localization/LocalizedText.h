#pragma once
// Text components that show localised text. The authored text is a signature: keys joined by
// "~", optionally followed by "|" and a font style name or number (Medium without one). At start
// the component registers with the scene's LocalizationService and shows the texts of its keys,
// one per line, in the style's font for the current language, as soon as the scene's tables are
// loaded ("LocalizationLoaded"; at once when it has fired already); again at every later fire,
// on every language switch, and whenever another component hands it a new signature.
//
// LocalizedText is the plain text; LocalizedTextMeshPro the text that carries inline sprite tags
// (currency icons), which takes its font from the "advanced" font tables. Subscriber texts mirror
// the values (each ends up showing the last non-empty one) and take the basic font.

#include <string>
#include <vector>

#include "core/collections/FastList.h"
#include "core/signals/CustomSignal.h"
#include "engine/di/Container.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Text.h"
#include "ui/localization/ILocalized.h"
#include "ui/localization/LocalizationTypes.h"

namespace tickle {

class LocalizationService;

// What both components share; not used on its own.
class LocalizedTextBase : public engine::Text, public ILocalized, public engine::IInjectable {
 public:
  static constexpr char keysDelimiter = '~';

  // localizationService and the signal "LocalizationLoaded".
  void Inject(const engine::Resolver& resolver) override;
  void Start() override;
  void OnEnable() override;

  float LocalizationProgress() const override { return localizationProgress; }
  // Until it has rendered the scene's loaded tables the text holds its signature or raw keys,
  // which a player must not see: before the tables come, and when it is made after them, until
  // its Start (a text made in a frame's update is drawn in that frame, and starts in the next).
  bool ReadyToShow() const override {
    return !onLocalizationLoadedSignal || isTextLocalized || givenSignatureRenderedLocalized;
  }
  // Replaces keys and style by a new signature and renders at once (before the tables are loaded
  // every key renders as itself). An empty signature changes nothing.
  void UpdateText(const std::string& signature);
  // The same, each key's text formatted with `arguments` ({0}, {1}, ... and its plural items:
  // a count chooses the word after it), again at every re-rendering.
  void UpdateText(const std::string& signature, std::vector<std::string> arguments);
  using ILocalized::UpdateText;

  void AddSubscriber(engine::Text* subscriber);
  void RemoveSubscriber(engine::Text* subscriber);

  const std::vector<std::string>& Keys() const { return keys; }
  CustomFontStyle FontStyle() const { return fontStyle; }

  // For scenes and tests that wire the text by hand.
  void SetServices(LocalizationService* service, CustomSignal* loadedSignal) {
    localizationService = service;
    onLocalizationLoadedSignal = loadedSignal;
  }

 protected:
  void ParseSignature(const std::string& signature);
  // Returns false (and logs) when the text has no font to take.
  void RenderKeys(std::string_view failureMessage);
  void Finish();
  void SetSubscribersFont(const std::shared_ptr<engine::Font>& font);
  virtual void ApplyFont() = 0;

  std::vector<std::string> keys;
  std::vector<std::string> arguments_;  // of every key's text; none: the texts as they stand
  CustomFontStyle fontStyle = CustomFontStyle::Medium;
  float localizationProgress = 0;
  bool isTextLocalized = false;
  // Set once a signature was handed over: the shown text is then a rendering (perhaps amended by
  // its caller), not the authored signature, so Start must neither read it back as keys nor
  // render over it when the tables were already there for that rendering.
  bool signatureGiven = false;
  bool givenSignatureRenderedLocalized = false;
  engine::Ref<engine::RectTransform> parentGroupRect;
  FastList<engine::Ref<engine::Text>> subscriberTexts;
  LocalizationService* localizationService = nullptr;
  CustomSignal* onLocalizationLoadedSignal = nullptr;

 private:
  static engine::Routine RebuildLayout(LocalizedTextBase* self);
  engine::Subscription loadedSubscription_;
};

class LocalizedText : public LocalizedTextBase {
 public:
  using LocalizedTextBase::UpdateText;
  void UpdateText() override;

 protected:
  void ApplyFont() override;
};

class LocalizedTextMeshPro : public LocalizedTextBase {
 public:
  using LocalizedTextBase::UpdateText;
  void UpdateText() override;

 protected:
  void ApplyFont() override;
};

}  // namespace tickle
