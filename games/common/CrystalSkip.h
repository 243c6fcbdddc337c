#pragma once
// What the tickle and explore skips share: the question at the skip's price, the offer of the
// crystal shop when the backend finds the balance short, and the one answer that counts as paid.

#include <functional>
#include <string>

namespace tickle {

class Log;
class PopupManager;
class CurrenciesContainerService;
class ShopRootModel;
struct SkipResult;

// Asks whether to pay `price` crystals for `itemKey`; `onSubmit` runs on yes.
void ShowSkipQuestion(PopupManager& popups, CurrenciesContainerService* currencies,
                      const std::string& itemKey, int price, std::function<void()> onSubmit);
// Handles every answer but a paid skip and says whether it was one: 101 offers the crystals tab
// of the shop; any other answer than code 0 with `isSuccess` is logged and its message shown.
bool IsPaidSkip(const SkipResult& r, PopupManager& popups, ShopRootModel* shop, const Log& log);

}  // namespace tickle
