#pragma once
// A text that shows download progress (a megabyte count, say).

#include <string>

namespace tickle {

class ILoadingTextProgress {
 public:
  virtual ~ILoadingTextProgress() = default;
  // Shows `progress`, making the text visible when it was hidden.
  virtual void SetLoadingTextProgress(const std::string& progress) = 0;
  // Hides the text.
  virtual void HideLoadingTextProgress() = 0;
};

}  // namespace tickle
