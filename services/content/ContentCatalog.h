#pragma once
// What a content folder made by tickle-content-pack offers: every bundle by its dummy name (the
// name the game asks for) with its file and exact length, and the game configuration document.
//
//   <content>/catalog.json                    bundles: name, dummyName, file (relative), size
//   <content>/config/GameConfiguration.json   the configuration document
//
// Names from requests are only ever looked up in the catalog, never joined into a path.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "engine/base/Result.h"

namespace services::content {

struct CatalogBundle {
  std::string dummyName;
  std::filesystem::path file;  // absolute
  std::uint64_t size = 0;
};

class ContentCatalog {
 public:
  // Reads the catalog; an error names the file and what is wrong with it. A bundle file that is
  // missing or whose length differs from the catalog is an error too, so that a size answer
  // never promises bytes the server cannot send.
  static engine::Result<ContentCatalog> Load(const std::filesystem::path& contentDir);

  // Nothing for a name the catalog does not hold.
  const CatalogBundle* Find(std::string_view dummyName) const;
  const std::filesystem::path& configurationDocument() const { return configuration_; }
  std::size_t size() const { return bundles_.size(); }

 private:
  std::map<std::string, CatalogBundle, std::less<>> bundles_;
  std::filesystem::path configuration_;
};

}  // namespace services::content
