#pragma once
// Error handling shared by the sign-in screens: a handler base that logs what it is given, and an
// error whose text is made when it is asked for.

#include <functional>
#include <string>

#include "online/backend/PlayfabCommunicationError.h"

namespace tickle {

class BaseErrorHandler {
 public:
  virtual ~BaseErrorHandler() = default;
  // Logs the error line "HandleError  error is:  " + the error's detailed message under the
  // handler's name. The message is outside text: written as it is, never used as a format.
  virtual void HandleError(const IError& error);

 protected:
  // The title of the handler's log lines.
  virtual std::string GetErrorHandlerName() const = 0;
};

// An error whose detailed message `makeMessage` produces each time it is asked (empty without one).
class DefaultError : public IError {
 public:
  explicit DefaultError(std::function<std::string()> makeMessage) : makeMessage_(std::move(makeMessage)) {}
  std::string GetDetailedErrorMessage() const override {
    return makeMessage_ ? makeMessage_() : std::string();
  }

 private:
  std::function<std::string()> makeMessage_;
};

}  // namespace tickle
