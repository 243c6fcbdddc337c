/*
 * Builds error records directly, with no manager or backend, and compares their text, defaults and
 * copies with literal values. The last test covers the free function that sorts codes into
 * successes and failures, which decides how a caller reads the same record.
 */
#include "online/backend/PlayfabCommunicationError.h"

#include <gtest/gtest.h>

namespace tickle {
namespace {

TEST(PlayfabCommunicationErrorTest, DetailedMessageNamesTheCodeOrPrintsItsNumber) {
  PlayfabCommunicationError known(PlayfabCommunicationErrorCode::TooMuchRightActions, "TooMuchActionsKey",
                                  "too many");
  EXPECT_EQ(known.GetDetailedErrorMessage(),
            "Error code: TooMuchRightActions\n Error message key: TooMuchActionsKey\nDetailed error message "
            "too many");
  // 999 matches no enumerator, so the message falls back to the bare number where a known code
  // shows its name.
  PlayfabCommunicationError unknown(static_cast<PlayfabCommunicationErrorCode>(999), "k", "d");
  EXPECT_EQ(unknown.GetDetailedErrorMessage(),
            "Error code: 999\n Error message key: k\nDetailed error message d");
  EXPECT_EQ(known.ToString(), known.GetDetailedErrorMessage());
}

TEST(PlayfabCommunicationErrorTest, ServerTextIsNeverTakenForAFormat) {
  // Both texts hold placeholders and unbalanced braces. Used as a format string they would be
  // replaced or rejected, so the expected message repeats them unchanged.
  PlayfabCommunicationError e(PlayfabCommunicationErrorCode::ArgsOutOfRange, "{0}{", "{1:D9} }");
  EXPECT_EQ(e.GetDetailedErrorMessage(),
            "Error code: ArgsOutOfRange\n Error message key: {0}{\nDetailed error message {1:D9} }");
}

TEST(PlayfabCommunicationErrorTest, DefaultsAndCopies) {
  PlayfabCommunicationError none;
  EXPECT_EQ(none.ErrorCode(), PlayfabCommunicationErrorCode::Ok);
  EXPECT_TRUE(none.ErrorMessageKey().empty());
  EXPECT_TRUE(none.DetailedErrorMessage().empty());

  PlayfabCommunicationError source(PlayfabCommunicationErrorCode::PlayfabError, "key", "detail");
  PlayfabCommunicationError copy(source);
  // Changing the copy must leave the source alone, while the untouched detail shows what the copy
  // took over.
  copy.SetErrorMessageKey("other");
  copy.SetErrorCode(PlayfabCommunicationErrorCode::CantGetData);
  EXPECT_EQ(source.ErrorCode(), PlayfabCommunicationErrorCode::PlayfabError);
  EXPECT_EQ(source.ErrorMessageKey(), "key");
  EXPECT_EQ(copy.DetailedErrorMessage(), "detail");
}

TEST(PlayfabCommunicationErrorTest, OnlyZeroOneHundredOneAndOneHundredSevenAreSuccesses) {
  using C = PlayfabCommunicationErrorCode;
  // Two refusals count as successes, so a success callback alone doesn't prove that anything was
  // granted.
  for (C c : {C::Ok, C::NotEnoughCurrencyToSpend, C::EnergyTooMuchToRefill}) EXPECT_TRUE(IsSuccessCode(c));
  for (C c : {C::Unknown, C::NotEnoughCurrencyToConvert, C::ItemNotFound, C::PlayfabError,
              C::DailyRewardRecievedToday})
    EXPECT_FALSE(IsSuccessCode(c));
}

}  // namespace
}  // namespace tickle
