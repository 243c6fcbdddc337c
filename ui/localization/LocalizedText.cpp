/*
 * Keeps a text's keys, style and arguments apart from the string it shows, so that the same keys
 * can be rendered again when tables or language change. A signature comes from the authored text
 * in Start or from a caller through UpdateText, and ParseSignature splits it. Rendering then
 * applies the font, looks up the keys and ends in Finish, which brings localizationProgress to 1,
 * a frame later if a layout group must be rebuilt. The two concrete classes differ in their fonts
 * and in their check for empty text.
 */
#include "ui/localization/LocalizedText.h"

#include "core/logging/CustomLogger.h"
#include "core/logging/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Layout.h"
#include "ui/localization/LocalizationService.h"

namespace tickle {

namespace {
constexpr Log kServiceLog{"LocalizationService"};
constexpr Log kTextLog{"LocalizedText"};
constexpr std::string_view kRenderFailure = "Can't load 'localizedText' at ";
}  // namespace

// A failed lookup leaves the pointer as it was, so services set by hand through SetServices
// survive an injection that finds none.
void LocalizedTextBase::Inject(const engine::Resolver& resolver) {
  if (auto* s = resolver.TryResolve<LocalizationService>()) localizationService = s;
  if (auto* signal = resolver.TryResolve<CustomSignal>("LocalizationLoaded"))
    onLocalizationLoadedSignal = signal;
}

// Splits "a~b|Bold" into the keys "a" and "b" and the style Bold. At least one key is always
// stored, though it may be empty, and anything after a second bar is ignored.
void LocalizedTextBase::ParseSignature(const std::string& signature) {
  const std::size_t bar = signature.find('|');
  const std::string keysPart = signature.substr(0, bar);
  keys.clear();
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = keysPart.find(keysDelimiter, start);
    keys.push_back(keysPart.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // No style part means Medium, whereas a style that cannot be parsed is logged and falls back to
  // Regular.
  if (bar == std::string::npos) {
    fontStyle = CustomFontStyle::Medium;
    return;
  }
  const std::size_t next = signature.find('|', bar + 1);
  const std::string styleName =
      signature.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1);
  if (auto style = ParseFontStyle(styleName)) {
    fontStyle = *style;
  } else {
    kServiceLog.Error("Start failed, cuz can't convert 'fontStyleName' {0} to FontStyle!", styleName);
    fontStyle = CustomFontStyle::Regular;
  }
}

void LocalizedTextBase::Start() {
  // After a handed-over signature text() holds rendered output, and parsing that would turn shown
  // words into keys.
  if (!signatureGiven) ParseSignature(text());
  if (localizationService) localizationService->RegisterLocalizedText(*this, *this, gameObject().name());
  if (onLocalizationLoadedSignal) {
    if (onLocalizationLoadedSignal->WasCalledOnce()) {
      // Must be set before UpdateText, which returns at once while the flag is false.
      isTextLocalized = true;
      if (!givenSignatureRenderedLocalized) UpdateText();
    } else {
      loadedSubscription_ =
          onLocalizationLoadedSignal->Subscribe(CustomDelegate::Owned(*this, [this](const SignalArgs&) {
            isTextLocalized = true;
            UpdateText();
          }));
    }
  }
  // The rect is kept only if the parent has a layout group; otherwise it stays null and neither
  // Finish nor OnEnable starts a rebuild.
  if (engine::GameObject* parent = gameObject().parent())
    if (parent->GetComponent<engine::HorizontalOrVerticalLayoutGroup>())
      parentGroupRect = parent->GetComponent<engine::RectTransform>();
}

void LocalizedTextBase::OnEnable() {
  engine::Text::OnEnable();
  // A rendering made while the object was inactive skipped the rebuild in Finish, so it is made up
  // for here.
  if (parentGroupRect) StartRoutine(RebuildLayout(this));
}

void LocalizedTextBase::UpdateText(const std::string& signature) { UpdateText(signature, {}); }

// Replaces the arguments too: the overload without them passes an empty list, which drops those of
// an earlier call. ParseSignature has to run before ApplyFont, which reads the new fontStyle.
void LocalizedTextBase::UpdateText(const std::string& signature, std::vector<std::string> arguments) {
  if (signature.empty()) {
    kServiceLog.Warning("UpdateText failed, cuz 'signature' is empty!");
    localizationProgress = 1;
    return;
  }
  ParseSignature(signature);
  arguments_ = std::move(arguments);
  signatureGiven = true;
  // Remembers whether this rendering already had the loaded tables. If not, Start or the signal
  // renders the keys again.
  givenSignatureRenderedLocalized = onLocalizationLoadedSignal && onLocalizationLoadedSignal->WasCalledOnce();
  ApplyFont();
  RenderKeys(kRenderFailure);
  Finish();
}

void LocalizedTextBase::RenderKeys(std::string_view failureMessage) {
  std::string shown;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // Without a service the raw key is shown. With arguments the key travels as a
    // LocalizedMessage, so the service can fill them in.
    std::string value = !localizationService ? keys[i]
                        : arguments_.empty()
                            ? localizationService->GetLocalizedText(keys[i])
                            : localizationService->GetLocalizedText(LocalizedMessage(keys[i], arguments_));
    if (value.empty()) {
      kServiceLog.Error("{0}{1}", failureMessage, gameObject().name());
      continue;
    }
    shown += value;
    if (i + 1 < keys.size()) shown += '\n';
    for (int s = 0; s < subscriberTexts.Count(); ++s)
      if (auto* sub = subscriberTexts[s].Get()) sub->SetText(value);
  }
  SetText(shown);
}

// An inactive object, or one without a layout group above it, counts as finished at once.
void LocalizedTextBase::Finish() {
  if (parentGroupRect && gameObject().activeInHierarchy())
    StartRoutine(RebuildLayout(this));
  else
    localizationProgress = 1;
}

engine::Routine LocalizedTextBase::RebuildLayout(LocalizedTextBase* self) {
  co_await engine::NextFrame();
  // The reference is read again after the wait, since the rect may have gone in that frame.
  if (auto* rect = self->parentGroupRect.Get()) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
  self->localizationProgress = 1;
}

void LocalizedTextBase::AddSubscriber(engine::Text* subscriber) {
  if (subscriber) subscriberTexts.Add(engine::Ref<engine::Text>(subscriber));
}

// Removes only the first match; a subscriber added twice needs two calls.
void LocalizedTextBase::RemoveSubscriber(engine::Text* subscriber) {
  for (int i = 0; i < subscriberTexts.Count(); ++i)
    if (subscriberTexts[i].Get() == subscriber) {
      subscriberTexts.RemoveAt(i);
      return;
    }
}

void LocalizedTextBase::SetSubscribersFont(const std::shared_ptr<engine::Font>& font) {
  for (int s = 0; s < subscriberTexts.Count(); ++s)
    if (auto* sub = subscriberTexts[s].Get()) sub->SetFont(font);
}

void LocalizedText::UpdateText() {
  if (!isTextLocalized) return;
  if (text().empty()) {
    kServiceLog.Warning("Setup has empty 'text' on {0}", gameObject().name());
    localizationProgress = 1;
    return;
  }
  ApplyFont();
  RenderKeys(kRenderFailure);
  Finish();
}

// If the style has no font, the component and its subscribers both keep their current one.
void LocalizedText::ApplyFont() {
  // Not injected yet (an installer handing over a signature while its scene is built): Start
  // renders it again with the service's font.
  if (!localizationService) return;
  auto font = localizationService->GetBasicFont(fontStyle);
  if (!font) {
    kTextLog.Error("UpdateFont failed, cuz 'fontStyle' {0} is not present!", fontStyle);
    return;
  }
  SetFont(font);
  SetSubscribersFont(font);
}

void LocalizedTextMeshPro::UpdateText() {
  if (!isTextLocalized) return;
  ApplyFont();
  // The first key is tested here, not the shown text, and the font has already been applied by
  // then.
  if (keys.empty() || keys.front().empty()) {
    kServiceLog.Warning("Setup has empty 'text' on {0}", gameObject().name());
    localizationProgress = 1;
    return;
  }
  RenderKeys("GetLocalizedText success, but 'localizedText' is empty at ");
  Finish();
}

void LocalizedTextMeshPro::ApplyFont() {
  if (!localizationService) return;  // not injected yet, as above
  auto advanced = localizationService->GetAdvancedFont(fontStyle);
  if (!advanced) {
    kTextLog.Error("UpdateFont failed, cuz 'localizedAdvancedFont' {0} is not present!", fontStyle);
    return;
  }
  // Both fonts are fetched before either is set, so a missing basic font leaves the component's
  // own font unchanged as well.
  auto basic = localizationService->GetBasicFont(fontStyle);
  if (!basic) {
    kTextLog.Error("UpdateFont failed, cuz 'localizedBasicFont' {0} is not present!", fontStyle);
    return;
  }
  SetFont(advanced);
  SetSubscribersFont(basic);
}

}  // namespace tickle
