// tickle-content-pack: makes the demo content of a content table.
//   tickle-content-pack --table content-pack/content.json --out build/rel/content [--jobs N] [--check]
//                       [--speech resources/AssetsData/DictoinaryConfigFiles]
// --speech names the folder of the game's subtitle frame tables, so that she speaks when her lines
// are shown.
// Exit status 0 on success; otherwise a one-line reason on stderr (and every table problem).

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>

#include "content-pack/src/ContentTable.h"
#include "content-pack/src/Generator.h"

int main(int argc, char** argv) {
  std::string table, out, speech;
  int jobs = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  bool checkOnly = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--table" && i + 1 < argc)
      table = argv[++i];
    else if (a == "--out" && i + 1 < argc)
      out = argv[++i];
    else if (a == "--jobs" && i + 1 < argc)
      jobs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--speech" && i + 1 < argc)
      speech = argv[++i];
    else if (a == "--check")
      checkOnly = true;
    else {
      std::cerr << "usage: tickle-content-pack --table FILE --out DIR [--jobs N] [--check] [--speech DIR]\n";
      return 2;
    }
  }
  if (table.empty() || (out.empty() && !checkOnly)) {
    std::cerr << "tickle-content-pack: --table and --out are needed\n";
    return 2;
  }
  std::ifstream in(table, std::ios::binary);
  if (!in) {
    std::cerr << "tickle-content-pack: cannot read " << table << "\n";
    return 1;
  }
  std::string text(std::istreambuf_iterator<char>(in), {});
  auto parsed = contentpack::ContentTable::Parse(text);
  if (!parsed) {
    std::cerr << "tickle-content-pack: " << table << ": " << parsed.error() << "\n";
    return 1;
  }
  if (!speech.empty()) {
    auto loaded = parsed.value().LoadSpeech(speech);
    if (!loaded) {
      std::cerr << "tickle-content-pack: " << loaded.error() << "\n";
      return 1;
    }
  }
  auto problems = parsed.value().Check();
  for (auto& p : problems) std::cerr << "  " << p << "\n";
  if (!problems.empty()) {
    std::cerr << "tickle-content-pack: " << table << " has " << problems.size() << " problems\n";
    return 1;
  }
  if (checkOnly) return 0;
  const auto start = std::chrono::steady_clock::now();
  auto report =
      contentpack::Generate(parsed.value(), out, jobs, [](const std::string& m) { std::cout << m << "\n"; });
  if (!report) {
    std::cerr << "tickle-content-pack: " << report.error() << "\n";
    return 1;
  }
  // The stamp tells the build that the content is complete.
  std::ofstream(std::filesystem::path(out) / ".stamp") << "ok\n";
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << "content in " << out << ": " << report.value().filesWritten << " files written, "
            << report.value().filesUnchanged << " unchanged, " << report.value().filesRemoved << " removed, "
            << s << " s\n";
  return 0;
}
