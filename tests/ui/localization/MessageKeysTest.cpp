// Every message key the game's code can put in a popup, a localised text or the login scene's
// message has a text in both languages. The code is read as it stands, so a key added anywhere
// later is checked too: the key constants handed to the localisation and popup calls, the keys
// of the error records, every constant of a "...ErrorKeys" table, and every text signature
// ("key|Bold"). Whatever is computed at run time (a server's key, a key built from a number) is
// out of reach and left to the tests of its own code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/TempDir.h"
#include "ui/localization/LocalizationCSVLoader.h"

namespace tickle {
namespace {

namespace fs = std::filesystem;

// The folders of the game's own code (the outside services' stand-ins and the platform layer put
// no key before a player).
constexpr const char* kCodeFolders[] = {"core",        "ui",         "delivery", "media", "online",
                                        "scene_switch", "login_scene", "shop",     "games", "hub",
                                        "girl_scene",   "menu_scene",  "app"};

// A source file with its comments blanked out (lines kept) and its string literals in place.
struct Source {
  std::string path;  // relative to the source root
  std::string text;
  std::vector<std::string> includes;  // quoted includes, relative to the source root
};

// Blanks comments, keeps literals; raw string literals and long literals are blanked (no key is
// written as one, and the patterns below then never meet a long match).
std::string StripComments(const std::string& in) {
  constexpr std::size_t kLongestKept = 200;
  std::string out = in;
  std::size_t i = 0;
  auto blank = [&](std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to && k < out.size(); ++k)
      if (out[k] != '\n') out[k] = ' ';
  };
  while (i < in.size()) {
    if (in.compare(i, 2, "//") == 0) {
      const std::size_t end = in.find('\n', i);
      blank(i, end == std::string::npos ? in.size() : end);
      i = end == std::string::npos ? in.size() : end;
    } else if (in.compare(i, 2, "/*") == 0) {
      const std::size_t end = in.find("*/", i + 2);
      const std::size_t stop = end == std::string::npos ? in.size() : end + 2;
      blank(i, stop);
      i = stop;
    } else if (in[i] == 'R' && i + 1 < in.size() && in[i + 1] == '"' &&
               (i == 0 || !(std::isalnum(static_cast<unsigned char>(in[i - 1])) || in[i - 1] == '_'))) {
      const std::size_t open = in.find('(', i);
      const std::string delimiter = ")" + in.substr(i + 2, open - i - 2) + "\"";
      const std::size_t end = in.find(delimiter, open);
      const std::size_t stop = end == std::string::npos ? in.size() : end + delimiter.size();
      blank(i, stop);
      i = stop;
    } else if (in[i] == '"' || in[i] == '\'') {
      const char quote = in[i++];
      const std::size_t start = i;
      while (i < in.size() && in[i] != quote) i += in[i] == '\\' ? 2 : 1;
      if (i - start > kLongestKept) blank(start, i);
      ++i;
    } else {
      ++i;
    }
  }
  return out;
}

// The files a source includes with quotes (paths from the source root).
std::vector<std::string> QuotedIncludes(const std::string& raw) {
  std::vector<std::string> out;
  constexpr std::string_view kInclude = "#include \"";
  for (std::size_t at = raw.find(kInclude); at != std::string::npos; at = raw.find(kInclude, at + 1)) {
    const std::size_t from = at + kInclude.size(), end = raw.find('"', from);
    if (end != std::string::npos) out.push_back(raw.substr(from, end - from));
  }
  return out;
}

std::vector<Source> ReadSources(const fs::path& root) {
  std::vector<Source> out;
  for (const char* folder : kCodeFolders) {
    if (!fs::exists(root / folder)) {
      // A folder renamed away would drop its keys from every check below without a word.
      ADD_FAILURE() << folder << "/ is not in the source tree: the list of code folders is out of date";
      continue;
    }
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const auto ext = entry.path().extension();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      Source s;
      s.path = fs::relative(entry.path(), root).generic_string();
      const std::string raw = engine::testing::ReadFile(entry.path());
      s.includes = QuotedIncludes(raw);
      s.text = StripComments(raw);
      out.push_back(std::move(s));
    }
  }
  return out;
}

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The end (one past the closing quote) of the literal that starts at `at`.
std::size_t LiteralEnd(const std::string& text, std::size_t at) {
  std::size_t i = at + 1;
  while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
  return std::min(i + 1, text.size());
}

// Every string literal of a comment-free text, as [start, end).
std::vector<std::pair<std::size_t, std::size_t>> Literals(const std::string& text) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\'') {
      for (++i; i < text.size() && text[i] != '\''; i += text[i] == '\\' ? 2 : 1) {
      }
    } else if (text[i] == '"') {
      const std::size_t end = LiteralEnd(text, i);
      out.emplace_back(i, end);
      i = end - 1;
    }
  }
  return out;
}

std::size_t SkipBack(const std::string& text, std::size_t at) {  // the last non-blank before `at`
  while (at > 0 && std::isspace(static_cast<unsigned char>(text[at - 1]))) --at;
  return at;
}
std::size_t SkipOn(const std::string& text, std::size_t at) {
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  return at;
}

// Where the word `word` stands as a whole word in `text`, in order.
std::vector<std::size_t> WordsAt(const std::string& text, std::string_view word) {
  std::vector<std::size_t> out;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
    if ((at == 0 || !IsWordChar(text[at - 1])) &&
        (at + word.size() >= text.size() || !IsWordChar(text[at + word.size()])))
      out.push_back(at);
  return out;
}

int LineOf(const std::string& text, std::size_t at) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// The literal's text; escapes other than \" and \\ do not occur in keys.
std::string Unquote(std::string_view literal) {
  std::string out;
  for (std::size_t i = 1; i + 1 < literal.size(); ++i) {
    if (literal[i] == '\\' && i + 2 < literal.size()) ++i;
    out += literal[i];
  }
  return out;
}

// The arguments of the call whose opening bracket is at `open`, split at top-level commas.
std::vector<std::string> Arguments(const std::string& text, std::size_t open) {
  const char close = text[open] == '(' ? ')' : '}';
  std::vector<std::string> args(1);
  int depth = 0;
  for (std::size_t i = open + 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"' || c == '\'') {
      const std::size_t start = i++;
      while (i < text.size() && text[i] != c) i += text[i] == '\\' ? 2 : 1;
      args.back() += text.substr(start, i - start + 1);
      continue;
    }
    if (depth == 0 && c == close) break;
    if (c == '(' || c == '{' || c == '[') ++depth;
    if (c == ')' || c == '}' || c == ']') --depth;
    if (depth == 0 && c == ',') {
      args.emplace_back();
      continue;
    }
    args.back() += c;
  }
  return args;
}

std::string Trim(std::string s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// The pieces an argument can evaluate to: both branches of a ternary, without string wrappers.
std::vector<std::string> Pieces(std::string expression) {
  expression = Trim(expression);
  // cond ? a : b, at the top level.
  int depth = 0;
  std::size_t question = std::string::npos, colon = std::string::npos;
  for (std::size_t i = 0; i < expression.size(); ++i) {
    const char c = expression[i];
    if (c == '"') {
      for (++i; i < expression.size() && expression[i] != '"'; i += expression[i] == '\\' ? 2 : 1) {
      }
      continue;
    }
    if (c == '(' || c == '{' || c == '[') ++depth;
    if (c == ')' || c == '}' || c == ']') --depth;
    if (depth != 0) continue;
    if (c == '?' && question == std::string::npos) question = i;
    if (c == ':' && question != std::string::npos && colon == std::string::npos &&
        (i + 1 >= expression.size() || expression[i + 1] != ':') && expression[i - 1] != ':')
      colon = i;
  }
  if (question != std::string::npos && colon != std::string::npos) {
    auto a = Pieces(expression.substr(question + 1, colon - question - 1));
    auto b = Pieces(expression.substr(colon + 1));
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  for (const char* wrapper : {"std::string(", "std::string{", "std::string_view(", "std::string_view{"}) {
    const std::string w = wrapper;
    if (expression.rfind(w, 0) == 0 && (expression.back() == ')' || expression.back() == '}'))
      return Pieces(expression.substr(w.size(), expression.size() - w.size() - 1));
  }
  if (expression.rfind("this->", 0) == 0) expression = expression.substr(6);
  return {expression};
}

bool IsLiteral(const std::string& piece) {
  return piece.size() >= 2 && piece.front() == '"' && LiteralEnd(piece, 0) == piece.size();
}
bool IsName(const std::string& piece) {
  if (piece.empty() || std::isdigit(static_cast<unsigned char>(piece[0]))) return false;
  for (std::size_t i = 0; i < piece.size(); ++i) {
    if (IsWordChar(piece[i])) continue;
    if (piece.compare(i, 2, "::") != 0 || i == 0 || i + 2 >= piece.size()) return false;
    ++i;
  }
  return true;
}

// Where a key was found, for the failure message.
struct Found {
  std::string key;
  std::string where;
};

// The code as read once for every test: reading it all takes a while.
class CodeReader {
 public:
  static const std::vector<Found>& Keys() {
    static const std::vector<Found> keys = CodeReader().FindKeys();
    return keys;
  }

 private:
  CodeReader() {
    root = engine::testing::SourceDir();
    sources = ReadSources(root);
    for (std::size_t i = 0; i < sources.size(); ++i) byPath[sources[i].path] = i;
    for (std::size_t i = 0; i < sources.size(); ++i) ReadConstants(i);
  }

  // The constants a file defines: `const ... NAME = "text";` or `constexpr ... NAME{"text"},`.
  void ReadConstants(std::size_t file) {
    const std::string& t = sources[file].text;
    for (const auto& [start, end] : Literals(t)) {
      std::size_t before = SkipBack(t, start);
      if (before == 0 || (t[before - 1] != '=' && t[before - 1] != '{')) continue;
      if (t[before - 1] == '=' && before >= 2 &&
          std::string_view("=!<>").find(t[before - 2]) != std::string_view::npos)
        continue;
      const std::size_t nameEnd = SkipBack(t, before - 1);
      std::size_t nameStart = nameEnd;
      while (nameStart > 0 && IsWordChar(t[nameStart - 1])) --nameStart;
      if (nameStart == nameEnd) continue;
      std::size_t after = SkipOn(t, end);
      if (after < t.size() && t[after] == '}') after = SkipOn(t, after + 1);
      if (after >= t.size() || (t[after] != ';' && t[after] != ',')) continue;
      // The declaration, back to the statement's start, says const or constexpr.
      std::size_t statement = nameStart;
      while (statement > 0 && std::string_view(";{}()").find(t[statement - 1]) == std::string_view::npos)
        --statement;
      const std::string declaration = t.substr(statement, nameStart - statement);
      if (WordsAt(declaration, "const").empty() && WordsAt(declaration, "constexpr").empty()) continue;
      constants[file].emplace(t.substr(nameStart, nameEnd - nameStart),
                              Unquote(t.substr(start, end - start)));
    }
  }

  // The files whose constants `file` sees: itself, its own header, what they include, and what
  // those include.
  std::vector<std::size_t> Visible(std::size_t file) const {
    std::set<std::size_t> seen{file};
    std::vector<std::size_t> frontier{file};
    const std::string& path = sources[file].path;
    if (path.size() > 4 && path.ends_with(".cpp"))
      if (auto it = byPath.find(path.substr(0, path.size() - 4) + ".h"); it != byPath.end()) {
        seen.insert(it->second);
        frontier.push_back(it->second);
      }
    for (int level = 0; level < 2; ++level) {
      std::vector<std::size_t> next;
      for (std::size_t f : frontier)
        for (const std::string& inc : sources[f].includes)
          if (auto it = byPath.find(inc); it != byPath.end() && seen.insert(it->second).second)
            next.push_back(it->second);
      frontier = std::move(next);
    }
    return {seen.begin(), seen.end()};
  }

  // The keys an argument can be: its literals, and the constants it names as `file` sees them.
  void Collect(std::size_t file, std::size_t at, const std::string& argument, bool signature,
               std::vector<Found>& out) const {
    const std::string where = sources[file].path + ":" + std::to_string(LineOf(sources[file].text, at));
    for (const std::string& piece : Pieces(argument)) {
      std::vector<std::string> values;
      if (IsLiteral(piece)) {
        values.push_back(Unquote(piece));
      } else if (IsName(piece)) {
        const std::string name =
            piece.substr(piece.rfind(':') == std::string::npos ? 0 : piece.rfind(':') + 1);
        for (std::size_t v : Visible(file))
          if (auto c = constants.find(v); c != constants.end())
            for (auto [it, end] = c->second.equal_range(name); it != end; ++it) values.push_back(it->second);
      }
      for (const std::string& value : values)
        for (const std::string& key : signature ? SignatureKeys(value) : std::vector<std::string>{value})
          if (!Trim(key).empty()) out.push_back({key, where});
    }
  }

  // The keys of a text signature: "a~b|Bold" names a and b.
  static std::vector<std::string> SignatureKeys(const std::string& signature) {
    std::vector<std::string> keys;
    const std::string body = signature.substr(0, signature.find('|'));
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = body.find('~', start);
      keys.push_back(body.substr(start, end == std::string::npos ? end : end - start));
      if (end == std::string::npos) return keys;
      start = end + 1;
    }
  }

  std::vector<Found> FindKeys() const {
    std::vector<Found> found;
    // The calls that take a key, and which argument it is.
    struct Site {
      const char* name;
      std::size_t argument;
      bool signature;
    };
    static const Site sites[] = {
        {"LocalizedMessage", 0, false},           // every popup text and the login scene's message
        {"GetLocalizedText", 0, false},           // a text asked for by key
        {"UpdateText", 0, true},                  // a localised text given a new signature
        {"PlayfabCommunicationError", 1, false},  // an error record's message key
        {"SetErrorMessageKey", 0, false},
        {"SetReason", 0, false},  // the maintenance gate's refusal, shown by its key
        {"ShowInfo", 0, false},   // the login flow's information popup
    };
    for (std::size_t f = 0; f < sources.size(); ++f) {
      const std::string& t = sources[f].text;
      for (const Site& site : sites)
        for (std::size_t at : WordsAt(t, site.name)) {
          const std::size_t open = SkipOn(t, at + std::string_view(site.name).size());
          if (open >= t.size() || (t[open] != '(' && t[open] != '{')) continue;
          const auto args = Arguments(t, open);
          // A declaration or definition names types, not keys: those pieces resolve to nothing.
          if (args.size() > site.argument) Collect(f, open, args[site.argument], site.signature, found);
        }
      // The keys of the error records and of the popups' own fields, wherever they are set.
      for (const char* fieldName : {"ErrorKey", "errorMessageKey", "LocalizedMessageKey",
                                    "ItemNameLocalizedKey", "CurrencyNameKey", "ItemNameKey"})
        for (std::size_t at : WordsAt(t, fieldName)) {
          const std::size_t eq = SkipOn(t, at + std::string_view(fieldName).size());
          if (eq + 1 >= t.size() || t[eq] != '=' || t[eq + 1] == '=') continue;
          const std::size_t end = t.find(';', eq);
          if (end != std::string::npos) Collect(f, at, t.substr(eq + 1, end - eq - 1), false, found);
        }
      // Every constant of a table of error keys.
      for (std::size_t at : WordsAt(t, "struct")) {
        const std::size_t nameStart = SkipOn(t, at + 6);
        std::size_t nameEnd = nameStart;
        while (nameEnd < t.size() && IsWordChar(t[nameEnd])) ++nameEnd;
        const std::string table = t.substr(nameStart, nameEnd - nameStart);
        const std::size_t open = SkipOn(t, nameEnd);
        if (!table.ends_with("ErrorKeys") || open >= t.size() || t[open] != '{') continue;
        const std::size_t close = t.find("};", open);
        for (const auto& [start, end] : Literals(t.substr(open, close - open))) {
          const std::string body = t.substr(open, close - open);
          const std::size_t before = SkipBack(body, start);
          if (before > 0 && body[before - 1] == '=')
            found.push_back(
                {Unquote(body.substr(start, end - start)),
                 sources[f].path + ":" + std::to_string(LineOf(t, open + start)) + " (" + table + ")"});
        }
      }
      // Every text signature: a literal that ends in a font style.
      for (const auto& [start, end] : Literals(t)) {
        const std::string text = Unquote(t.substr(start, end - start));
        const std::size_t bar = text.rfind('|');
        if (bar == std::string::npos || bar == 0) continue;
        const std::string style = text.substr(bar + 1);
        if (style != "Regular" && style != "Medium" && style != "Bold" && style != "ExtraBold" &&
            style != "Black")
          continue;
        for (const std::string& key : SignatureKeys(text))
          found.push_back({key, sources[f].path + ":" + std::to_string(LineOf(t, start))});
      }
    }
    return found;
  }

  fs::path root;
  std::vector<Source> sources;
  std::map<std::string, std::size_t> byPath;
  std::map<std::size_t, std::multimap<std::string, std::string>> constants;
};

class MessageKeysTest : public ::testing::Test {
 protected:
  static const std::vector<Found>& FindKeys() { return CodeReader::Keys(); }
};

// The reader itself: it must see the kinds of key the game writes, or the check below proves
// nothing.
TEST_F(MessageKeysTest, TheReaderFindsTheKeysOfEveryKindOfCall) {
  const std::vector<Found> found = FindKeys();
  auto has = [&](const std::string& key, const std::string& file) {
    return std::any_of(found.begin(), found.end(),
                       [&](const Found& f) { return f.key == key && f.where.rfind(file, 0) == 0; });
  };
  struct Case {
    const char* key;
    const char* file;
    const char* how;
  } cases[] = {
      {"GetGirlEpisodeDataError", "hub/levels/LevelsInfo.cpp", "a literal in LocalizedMessage"},
      {"SceneModulesLoadingTimeout", "scene_switch/SceneStarters.cpp", "a qualified constant"},
      {"logOutPrompt", "online/signin/LogOutService.cpp", "a constant of the file's header"},
      {"UnknownError", "shop/window/ShopBundlesDataLoader.cpp", "a branch of a ternary"},
      {"LoadingBarMegabytes", "ui/scene/UiFoundationScene.cpp", "GetLocalizedText through std::string"},
      {"ErrorOnServer", "shop/window/ShopBundlesDataLoader.cpp", "an error record's key"},
      {"NotEnoughSpaceOnDisk", "delivery/download/AssetBundleLoadingManager.h", "a table of error keys"},
      {"nextEpisode", "girl_scene/finish/FinishEpisodeWindow.cpp", "a text signature"},
      {"PrivacyPolicyTitle", "login_scene/layout/LoginSceneLayout.cpp", "a label's signature"},
  };
  for (const Case& c : cases) EXPECT_TRUE(has(c.key, c.file)) << c.how << ": " << c.key << " in " << c.file;
}

TEST_F(MessageKeysTest, EveryKeyTheCodeShowsHasATextInBothLanguages) {
  LocalizationDictionary english, russian;
  for (std::string_view name : LocalizationScreenNames::All()) {
    const std::string table =
        engine::testing::ReadFile(engine::testing::ResourcesDir() /
                                  LocalizationCSVLoader::localizationFolder / (std::string(name) + ".csv"));
    ASSERT_FALSE(table.empty()) << name;
    LocalizationCSVLoader::ReadTable(table, Language::English, english);
    LocalizationCSVLoader::ReadTable(table, Language::Russian, russian);
  }
  const std::vector<Found> found = FindKeys();
  ASSERT_GT(found.size(), 100u) << "the reader found almost nothing: is the source tree there?";
  std::map<std::string, std::string> missing;  // key -> where, and in which language
  for (const Found& f : found) {
    auto text = [&](const LocalizationDictionary& d) {
      auto it = d.find(f.key);
      return it == d.end() ? std::string() : Trim(it->second);
    };
    std::string lacks;
    if (text(english).empty()) lacks += " English";
    if (text(russian).empty()) lacks += " Russian";
    if (!lacks.empty()) missing.emplace(f.key, f.where + " (no" + lacks + ")");
  }
  for (const auto& [key, where] : missing) ADD_FAILURE() << "\"" << key << "\" has no text: " << where;
}

}  // namespace
}  // namespace tickle
