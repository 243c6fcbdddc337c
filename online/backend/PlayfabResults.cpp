/*
 * Converts a special item's textual number to an int, accepting the text only if the parse
 * consumes it to the end.
 */
#include "online/backend/PlayfabResults.h"

#include <charconv>

namespace tickle {

int SuperItemData::ItemNumber() const {
  int value = -1;
  const char* begin = videoInBundleName.data();
  const char* end = begin + videoInBundleName.size();
  auto [ptr, ec] = std::from_chars(begin, end, value);
  // "12" gives 12, while "12a" stops before the end and gives -1.
  if (ec != std::errc() || ptr != end || videoInBundleName.empty()) return -1;
  return value;
}

}  // namespace tickle
