/*
 * Holds the process's one backend client in a function-local static, created on first use and
 * shared by the setter and the getter.
 */
#include "online/backend/PlayfabClientLibrary.h"

namespace tickle {

namespace {
std::shared_ptr<services::backend::BackendClient>& Slot() {
  static std::shared_ptr<services::backend::BackendClient> client;
  return client;
}
}  // namespace

// Replacing the client drops only this slot's share, so a caller still holding the pointer from
// Get keeps the old one alive.
void PlayfabClientLibrary::Set(std::shared_ptr<services::backend::BackendClient> client) {
  Slot() = std::move(client);
}

std::shared_ptr<services::backend::BackendClient> PlayfabClientLibrary::Get() { return Slot(); }

}  // namespace tickle
