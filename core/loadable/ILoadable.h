#pragma once
// A loadable module: anything that can say how far it is and what it is called. A scene's
// loading screen stays up until the mean progress of its registered modules reaches 1.

#include <string>

namespace tickle {

class ILoadable {
 public:
  virtual ~ILoadable() = default;
  // 0 to 1; 1 means done.
  virtual float GetLoadProgress() = 0;
  // A name for logs.
  virtual std::string GetModuleName() = 0;
};

// A module whose progress can be set back to 0.
class IAutoLoadable : public ILoadable {
 public:
  virtual void ResetLoadingProgress() = 0;
};

}  // namespace tickle
