/*
 * Turns the rules JSON into a Rules value whose ranges, ids and list sizes have been checked, and
 * answers price and catalogue questions from it. Load reads the file and hands the parsed document
 * to Parse, which runs ParseOrThrow and turns the first exception into an error text. In between,
 * Node carries each JSON value together with its path, so a message names the exact place in the
 * file. The look-ups at the end rely on what parsing enforced: episodes numbered without gaps from
 * 1, and tickle items listed in buying order.
 */
#include "services/backend/Rules.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "engine/base/Paths.h"

namespace services::backend {

using Json = nlohmann::ordered_json;

namespace {

// Thrown at the first broken rule and caught in Parse, so reading stops there and a half-filled
// Rules never leaves this code.
struct RulesError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Walks the rules file with a path for the messages; absent members keep the defaults.
struct Node {
  // Borrowed from the document, as are the nodes made by Child and Items, so the document must
  // outlive them.
  const Json& j;
  // Grows on the way down, for example to "rules.episodes[2].media[0]".
  std::string path;

  // Gives null only for an absent key. A key that holds JSON null is found, and the typed readers
  // below then refuse it for its type.
  const Json* Find(const char* key) const {
    if (!j.is_object()) throw RulesError(path + " must be an object");
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
  }
  Node Child(const char* key) const {
    const Json* c = Find(key);
    if (!c) throw RulesError(path + "." + key + " is missing");
    return Node{*c, path + "." + key};
  }
  // The bounds are inclusive and apply to a value that is present; the fallback is returned
  // unchecked. An absent "episodeNumber" therefore comes back as 0 although its minimum is 1. A
  // number written as 20.0 is a float in JSON and is refused.
  int Int(const char* key, int fallback, int min = 0, int max = 1000000000) const {
    const Json* c = Find(key);
    if (!c) return fallback;
    if (!c->is_number_integer()) throw RulesError(path + "." + key + " must be a whole number");
    auto v = c->get<std::int64_t>();
    if (v < min || v > max)
      throw RulesError(path + "." + key + " must be between " + std::to_string(min) + " and " +
                       std::to_string(max));
    return static_cast<int>(v);
  }
  double Real(const char* key, double fallback, double min = 0, double max = 1e9) const {
    const Json* c = Find(key);
    if (!c) return fallback;
    if (!c->is_number()) throw RulesError(path + "." + key + " must be a number");
    double v = c->get<double>();
    // Written as a negation so that NaN, for which both comparisons are false, is refused too.
    if (!(v >= min && v <= max)) throw RulesError(path + "." + key + " is out of range");
    return v;
  }
  bool Bool(const char* key, bool fallback) const {
    const Json* c = Find(key);
    if (!c) return fallback;
    if (!c->is_boolean()) throw RulesError(path + "." + key + " must be true or false");
    return c->get<bool>();
  }
  std::string Text(const char* key, const std::string& fallback, bool required = false) const {
    const Json* c = Find(key);
    if (!c) {
      if (required) throw RulesError(path + "." + key + " is missing");
      return fallback;
    }
    if (!c->is_string()) throw RulesError(path + "." + key + " must be a text");
    return c->get<std::string>();
  }
  // An absent key and an empty list give the same empty result, so a caller that needs entries has
  // to check the size itself.
  std::vector<Node> Items(const char* key) const {
    std::vector<Node> out;
    const Json* c = Find(key);
    if (!c) return out;
    if (!c->is_array()) throw RulesError(path + "." + key + " must be a list");
    for (std::size_t i = 0; i < c->size(); ++i)
      out.push_back(Node{(*c)[i], path + "." + key + "[" + std::to_string(i) + "]"});
    return out;
  }
};

// Ids reach bundle package names and popups; keep them to plain characters.
void CheckId(const std::string& id, const std::string& where) {
  // The length counts bytes.
  if (id.empty() || id.size() > 64) throw RulesError(where + " must hold 1 to 64 characters");
  // The cast to unsigned char is needed because std::isalnum is undefined for negative char
  // values, which bytes of non-ASCII text can be.
  for (char c : id)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'))
      throw RulesError(where + " may hold only letters, digits, '_', '-' and '.'");
}

// Shared by the daily rewards and the ad rewards. A currency left out counts as 0, and the code
// that grants them skips zero amounts.
Amounts ReadAmounts(const Node& n) {
  Amounts a;
  a.sc = n.Int("SC", 0);
  a.hc = n.Int("HC", 0);
  a.eg = n.Int("EG", 0);
  return a;
}

// The type comes from the list that the bundle stands in, not from the file. The price is read as
// a real number so that it can hold fractions; FindOffer cuts it to a whole number for in-game
// currencies.
ShopBundle ReadBundle(const Node& n, const char* type) {
  ShopBundle b;
  b.bundleId = n.Text("bundleId", "", true);
  CheckId(b.bundleId, n.path + ".bundleId");
  b.bundleType = type;
  b.currencyCode = n.Text("currencyCode", "", true);
  b.price = n.Real("price", 0);
  b.discount = n.Int("discount", 0, 0, 99);
  b.currencyCount = n.Int("currencyCount", 0, 1);
  return b;
}

// Appends to the lists in `e`, so it must be given a fresh EpisodeRules.
void ReadEpisode(const Node& n, EpisodeRules& e) {
  e.number = n.Int("episodeNumber", 0, 1, 99);
  e.price = n.Int("price", 0);
  e.starsToOpen = n.Int("starsToOpen", 0);
  // The four areas are looked up by their names in kAreaNames, and a missing one fails the whole
  // file.
  Node areas = n.Child("areas");
  for (int a = 0; a < kAreaCount; ++a) {
    Node list = areas.Child(kAreaNames[a]);
    if (!list.j.is_array() || list.j.empty()) throw RulesError(list.path + " must list at least one item");
    std::set<int> seen;
    for (auto& v : list.j) {
      // The range matters beyond this check: the value is used as an index into kTickleItemNames
      // when the catalogue is built.
      if (!v.is_number_integer() || v.get<int>() < 0 || v.get<int>() >= kTickleItemCount)
        throw RulesError(list.path + " holds a value that is no tickle item (0 to 11)");
      // Two equal entries would give one item id two positions, and with them two prices; FindItem
      // would only find the first.
      if (!seen.insert(v.get<int>()).second) throw RulesError(list.path + " lists an item twice");
      // The order in the file is kept, since the index becomes the item's position, which sets its
      // price and which item must be owned before it.
      e.areas[a].push_back(v.get<int>());
    }
  }
  Node col = n.Child("collection");
  e.collectionItemId = col.Text("itemId", "", true);
  CheckId(e.collectionItemId, col.path + ".itemId");
  e.collectionPrice = col.Int("price", 0);
  // "media" and "superItems" may be left out, which leaves their lists empty; the areas and the
  // collection may not.
  for (auto& m : n.Items("media")) {
    MediaPiece p;
    p.itemId = m.Text("itemId", "", true);
    CheckId(p.itemId, m.path + ".itemId");
    p.mediaType = m.Int("mediaType", 1, 1, 2);
    p.price = m.Int("price", 0);
    p.assetName = m.Text("assetName", "", true);
    CheckId(p.assetName, m.path + ".assetName");
    p.previewName = m.Text("previewName", "", true);
    CheckId(p.previewName, m.path + ".previewName");
    e.media.push_back(std::move(p));
  }
  for (auto& s : n.Items("superItems")) {
    SuperItem si;
    si.videoInBundleName = s.Text("videoInBundleName", "", true);
    si.videoBundleName = s.Text("videoBundleName", "", true);
    CheckId(si.videoInBundleName, s.path + ".videoInBundleName");
    CheckId(si.videoBundleName, s.path + ".videoBundleName");
    e.superItems.push_back(std::move(si));
  }
}

// Sections other than "dailyRewards" and "episodes" may be absent, and then keep the defaults of
// Rules.
Rules ParseOrThrow(const Json& doc) {
  Rules r;
  Node root{doc, "rules"};
  if (const Json* td = root.Find("titleData")) {
    if (!td->is_object()) throw RulesError("rules.titleData must be an object");
    for (auto& [k, v] : td->items()) {
      if (!v.is_string()) throw RulesError("rules.titleData." + k + " must be a text");
      r.titleData[k] = v.get<std::string>();
    }
  }
  // Find only tests for presence here; Child then builds the node with its path. The sections
  // below follow the same pattern.
  if (root.Find("maintenance")) {
    Node m = root.Child("maintenance");
    r.maintenance = m.Bool("enabled", false);
    for (auto& p : m.Items("allowedPlayers")) {
      if (!p.j.is_string()) throw RulesError(p.path + " must be a player id");
      r.maintenanceAllowList.push_back(p.j.get<std::string>());
    }
  }
  if (root.Find("newAccount")) {
    Node n = root.Child("newAccount");
    r.newAccount.sc = n.Int("SC", r.newAccount.sc);
    r.newAccount.hc = n.Int("HC", r.newAccount.hc);
    r.newAccount.eg = n.Int("energy", r.newAccount.eg);
    r.newAccountMaximumEnergy = n.Int("maximumEnergy", r.newAccountMaximumEnergy, 1);
  }
  if (root.Find("energy")) {
    Node n = root.Child("energy");
    r.rechargeSeconds = n.Int("rechargeSeconds", r.rechargeSeconds, 1);
    r.startLevelCost = n.Int("startLevelCost", r.startLevelCost);
    r.freeplayCost = n.Int("freeplayCost", r.freeplayCost);
    r.refillPrice = n.Int("refillPrice", r.refillPrice);
    r.extendPrice = n.Int("extendPrice", r.extendPrice);
    r.extendStep = n.Int("extendStep", r.extendStep, 1);
    r.energyMaximumLimit = n.Int("maximumLimit", r.energyMaximumLimit, 1);
  }
  if (root.Find("items")) {
    Node n = root.Child("items");
    r.itemBasePrice = n.Int("basePrice", r.itemBasePrice);
    r.itemEpisodeFactor = n.Real("episodeFactor", r.itemEpisodeFactor);
    // 0 is allowed and means that items are not sold for crystals; ItemPriceHard tests for it
    // before dividing.
    r.itemHardCurrencyDivisor = n.Int("hardCurrencyDivisor", r.itemHardCurrencyDivisor);
  }
  if (root.Find("stars")) {
    Node n = root.Child("stars");
    auto th = n.Items("thresholds");
    if (!th.empty()) {
      // The default thresholds must go first. Otherwise the first value read would be compared
      // with the default 0.95 and mostly refused as not rising.
      r.starThresholds.clear();
      for (auto& t : th) {
        if (!t.j.is_number()) throw RulesError(t.path + " must be a number");
        double v = t.j.get<double>();
        // Equal neighbours are refused as well: 0.4, 0.7, 0.7 fails at the third entry.
        if (!(v > 0 && v <= 1) || (!r.starThresholds.empty() && v <= r.starThresholds.back()))
          throw RulesError(t.path + " must rise and lie in (0, 1]");
        r.starThresholds.push_back(v);
      }
      if (r.starThresholds.size() != 3) throw RulesError("rules.stars.thresholds must hold three shares");
    }
    r.pointsPerRightAction = n.Int("pointsPerRightAction", r.pointsPerRightAction);
    r.coinsPerStarFirstWin = n.Int("coinsPerStarFirstWin", r.coinsPerStarFirstWin);
    r.coinsPerStarAfter = n.Int("coinsPerStarAfter", r.coinsPerStarAfter);
  }
  if (root.Find("levels")) {
    Node n = root.Child("levels");
    // At least 1, because TickleGameEnd divides the right actions by this number.
    r.defaultLevel.easyGestures = n.Int("easyGestures", r.defaultLevel.easyGestures, 1);
    r.defaultLevel.hardGestures = n.Int("hardGestures", r.defaultLevel.hardGestures, 1);
    if (const Json* o = n.Find("overrides")) {
      if (!o->is_object()) throw RulesError("rules.levels.overrides must be an object");
      for (auto& [id, v] : o->items()) {
        Node ln{v, "rules.levels.overrides." + id};
        // Starts from the default level as just read from the file, so an override may name one
        // value only. With defaults 25 and 50, an override of easyGestures 30 gives 30 and 50.
        LevelRules l = r.defaultLevel;
        l.easyGestures = ln.Int("easyGestures", l.easyGestures, 1);
        l.hardGestures = ln.Int("hardGestures", l.hardGestures, 1);
        r.levelOverrides[id] = l;
      }
    }
  }
  if (root.Find("skip")) {
    Node n = root.Child("skip");
    r.skipPrice = n.Int("price", r.skipPrice);
    r.skipStars = n.Int("stars", r.skipStars, 1, 3);
  }
  for (auto& d : root.Items("dailyRewards")) r.dailyRewards.push_back(ReadAmounts(d));
  // This list has no default, so leaving it out fails here. The daily calendar divides by the
  // list's size, which must not be 0.
  if (r.dailyRewards.size() != 7) throw RulesError("rules.dailyRewards must list seven days");
  if (root.Find("shop")) {
    Node s = root.Child("shop");
    for (auto& b : s.Items("coinsBundles")) r.coinsBundles.push_back(ReadBundle(b, "coins"));
    for (auto& b : s.Items("crystalsBundles")) r.crystalsBundles.push_back(ReadBundle(b, "crystals"));
    for (auto& id : s.Items("bestOffers")) {
      if (!id.j.is_string()) throw RulesError(id.path + " must be a bundle id");
      r.bestOffers.push_back(id.j.get<std::string>());
    }
  }
  if (const Json* ads = root.Find("adRewards")) {
    if (!ads->is_object()) throw RulesError("rules.adRewards must be an object");
    for (auto& [placement, v] : ads->items()) {
      Node n{v, "rules.adRewards." + placement};
      AdRewardRules a;
      a.amounts = ReadAmounts(n);
      a.coinsMultiplier = n.Real("coinsMultiplier", 0, 0, 100);
      // An absent perDay is 0, and GrantAdReward then refuses the placement from the first
      // request.
      a.perDay = n.Int("perDay", 0);
      r.adRewards[placement] = a;
    }
  }
  r.sessionLifetimeSeconds = root.Int("sessionLifetimeSeconds", r.sessionLifetimeSeconds, 60);
  r.replayRetentionSeconds = root.Int("replayRetentionSeconds", r.replayRetentionSeconds, 60);

  // One set for collections, media and both kinds of bundles, because a purchase names nothing but
  // an id and FindOffer takes the first match.
  std::set<std::string> ids;
  auto unique = [&](const std::string& id, const std::string& where) {
    if (!ids.insert(id).second) throw RulesError(where + " repeats the id " + id);
  };
  for (auto& e : root.Items("episodes")) {
    EpisodeRules ep;
    ReadEpisode(e, ep);
    // Numbers must run 1, 2, 3 in file order, since Rules::Episode turns a number straight into an
    // index. With two episodes stored, the next one must be number 3.
    if (ep.number != static_cast<int>(r.episodes.size()) + 1)
      throw RulesError(e.path + ".episodeNumber must be " + std::to_string(r.episodes.size() + 1));
    unique(ep.collectionItemId, e.path + ".collection");
    for (auto& m : ep.media) unique(m.itemId, e.path + ".media");
    r.episodes.push_back(std::move(ep));
  }
  if (r.episodes.empty()) throw RulesError("rules.episodes must list at least one episode");
  for (auto& b : r.coinsBundles) unique(b.bundleId, "rules.shop.coinsBundles");
  for (auto& b : r.crystalsBundles) unique(b.bundleId, "rules.shop.crystalsBundles");
  return r;
}

}  // namespace

// Catches std::exception, so errors thrown by the JSON library are reported like RulesError.
// `error` may be null and is left alone on success.
std::optional<Rules> Rules::Parse(const Json& json, std::string* error) {
  try {
    return ParseOrThrow(json);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

std::optional<Rules> Rules::Load(const std::filesystem::path& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read the rules file " + path.string();
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  // The last argument turns exceptions off, so malformed text comes back as a discarded value
  // instead of being thrown.
  Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    if (error) *error = path.string() + " is not valid JSON";
    return std::nullopt;
  }
  std::string why;
  // The result holds copies, so `doc` may be destroyed once Parse returns.
  auto rules = Parse(doc, &why);
  if (!rules && error) *error = path.string() + ": " + why;
  return rules;
}

std::filesystem::path Rules::DefaultPath() { return engine::ResourcesDir() / "Backend" / "rules.json"; }

// Points into `episodes`, so the pointer holds only while that vector is unchanged. A number
// outside the list gives null.
const EpisodeRules* Rules::Episode(int number) const {
  if (number < 1 || number > static_cast<int>(episodes.size())) return nullptr;
  return &episodes[static_cast<std::size_t>(number - 1)];
}

const LevelRules& Rules::Level(const std::string& itemId) const {
  auto it = levelOverrides.find(itemId);
  return it == levelOverrides.end() ? defaultLevel : it->second;
}

// Position 0 costs nothing, and the price grows evenly with the position. With a base of 100 and a
// factor of 0.5, position 3 of episode 2 costs 100 * 3 * 1.5 = 450 coins.
int Rules::ItemPriceSoft(int episode, int position) const {
  double price = itemBasePrice * position * (1.0 + itemEpisodeFactor * (episode - 1));
  return static_cast<int>(std::lround(price));
}

int Rules::ItemPriceHard(int episode, int position) const {
  int soft = ItemPriceSoft(episode, position);
  if (itemHardCurrencyDivisor <= 0 || soft <= 0) return 0;
  // Adding the divisor less one rounds the division up: 450 coins at a divisor of 20 give 469 / 20
  // = 23 crystals. A price above 0 thus never becomes 0 crystals.
  return (soft + itemHardCurrencyDivisor - 1) / itemHardCurrencyDivisor;
}

std::string ItemId(int episode, int area, int item) {
  return "E" + std::to_string(episode) + "Z" + std::to_string(area) + "I" + std::to_string(item);
}

namespace {
// Reads a decimal number without sign or leading zeros from `s` at `i`.
bool ReadNumber(const std::string& s, std::size_t& i, int& out) {
  std::size_t start = i;
  long v = 0;
  // At most four digits are taken, which keeps `v` small. A fifth stays unread and makes the
  // caller's test for the next letter or the end fail.
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && i - start < 4) {
    v = v * 10 + (s[i] - '0');
    ++i;
  }
  // "0" passes but "05" does not, so an item has exactly one spelling of its id.
  if (i == start || (s[start] == '0' && i - start > 1)) return false;
  out = static_cast<int>(v);
  return true;
}
}  // namespace

std::optional<ItemRef> FindItem(const Rules& rules, const std::string& itemId) {
  ItemRef ref;
  std::size_t i = 0;
  // The shortest id, such as "E1Z1I0", has six characters. `i` moves past each letter and number
  // in turn, and must stand at the end after the last one.
  if (itemId.size() < 6 || itemId[i++] != 'E' || !ReadNumber(itemId, i, ref.episode)) return std::nullopt;
  if (i >= itemId.size() || itemId[i++] != 'Z' || !ReadNumber(itemId, i, ref.area)) return std::nullopt;
  if (i >= itemId.size() || itemId[i++] != 'I' || !ReadNumber(itemId, i, ref.item)) return std::nullopt;
  if (i != itemId.size()) return std::nullopt;
  const EpisodeRules* ep = rules.Episode(ref.episode);
  if (!ep || ref.area < 1 || ref.area > kAreaCount) return std::nullopt;
  const auto& list = ep->areas[static_cast<std::size_t>(ref.area - 1)];
  // The position is not part of the id; it is found by searching the area's list. "E2Z1I5" with
  // the list 0, 5, 3 gives position 1.
  for (std::size_t p = 0; p < list.size(); ++p) {
    if (list[p] == ref.item) {
      ref.position = static_cast<int>(p);
      return ref;
    }
  }
  return std::nullopt;
}

}  // namespace services::backend
