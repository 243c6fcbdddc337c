#pragma once
// The "Connecting" text with growing dots, shown while a sign-in attempt runs. Each show starts
// the cycle afresh: "Connecting" is followed by " Connecting." , "  Connecting.." and
// "   Connecting..." (the blanks keep the word centred), 0.5 s each, then "Connecting" for 0.1 s.

#include <functional>
#include <string>

#include "engine/di/Container.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"
#include "engine/ui/Text.h"

namespace tickle {

class ConnectionAnimationModel : public engine::Object {
 public:
  static constexpr const char* baseText = "Connecting";

  // The text routine is the model's own: it ends with the model.

  void ShowConnectionAnimaton();
  void HideConnectionAnimaton();

  const std::string& ConnectionText() const { return _connectionText; }
  bool ConnectionVisible() const { return _connectionVisible; }

  std::function<void(const std::string&)> OnConnectionTextChanged;
  std::function<void(bool)> OnConnectionVisibleChanged;

 private:
  engine::Routine AnimateText();
  void SetConnectionText(std::string text);
  void SetConnectionVisible(bool visible);

  std::string _connectionText;
  bool _connectionVisible = false;
  engine::RoutineHandle textRoutine;
};

class ConnectionAnimationView : public engine::IInjectable {
 public:
  // The scene's connecting text (bound for this view only).
  void Inject(const engine::Resolver& resolver) override;
  void ConnectionTextChangeHandler(const std::string& newText);
  void ConnectionVisibleChangeHandler(bool newState);

 private:
  engine::Ref<engine::Text> connectingText;
};

class ConnectionAnimationController : public engine::IInjectable, public engine::IInitializable {
 public:
  void Inject(const engine::Resolver& resolver) override;
  void Initialize() override;
  void ShowConnectionAnimation();
  void HideConnectionAnimation();

 private:
  ConnectionAnimationView* view = nullptr;
  ConnectionAnimationModel* model = nullptr;
};

}  // namespace tickle
