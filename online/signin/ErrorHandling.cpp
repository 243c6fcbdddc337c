/*
 * Logs an error's detailed message under the title that the derived handler supplies.
 */
#include "online/signin/ErrorHandling.h"

#include "core/logging/CustomLogger.h"

namespace tickle {

void BaseErrorHandler::HandleError(const IError& error) {
  CustomLogger::LogError(GetErrorHandlerName(), "HandleError  error is:  {0}",
                         error.GetDetailedErrorMessage());
}

}  // namespace tickle
