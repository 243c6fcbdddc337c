#pragma once
// A text that the localisation service re-renders on a language switch.

namespace tickle {

class ILocalized {
 public:
  virtual ~ILocalized() = default;
  // 0 until its current keys have been rendered (and, inside a layout group, laid out), then 1.
  virtual float LocalizationProgress() const = 0;
  // Renders the current keys in the current language.
  virtual void UpdateText() = 0;
};

// What the localisation service needs of the backend client after a language switch: store the
// language's ISO 639 code as the signed-in player's profile language. The backend side binds
// its language-setter service as this interface; scenes without it skip the step.
class IUserLanguageSetter {
 public:
  virtual ~IUserLanguageSetter() = default;
  virtual void UpdatePlayfabUserPreferredLanguage() = 0;
};

}  // namespace tickle
