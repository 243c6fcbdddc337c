/*
 * Turns a content folder's catalog into an in-memory index, and gives up on the whole catalog at
 * the first entry that fails a check. Entries are checked for shape, name, size, location and
 * length on disk before they are stored. Lookups then read only the map, not the disk.
 */
#include "services/content/ContentCatalog.h"

#include <system_error>

#include "engine/json/Json.h"
#include "engine/storage/Files.h"

namespace services::content {

namespace fs = std::filesystem;

engine::Result<ContentCatalog> ContentCatalog::Load(const fs::path& contentDir) {
  const fs::path catalogPath = contentDir / "catalog.json";
  auto text = engine::File::ReadAllText(catalogPath);
  if (!text) return engine::Error(text.error());
  auto json = engine::json::Parse(*text);
  if (!json) return engine::Error(catalogPath.string() + ": " + json.error());
  if (!json->is_object() || !json->contains("bundles") || !(*json)["bundles"].is_array())
    return engine::Error(catalogPath.string() + ": no \"bundles\" array");

  ContentCatalog catalog;
  // Absolute, so that stored paths do not depend on a later change of the working directory.
  const fs::path root = fs::absolute(contentDir).lexically_normal();
  for (const auto& b : (*json)["bundles"]) {
    if (!b.is_object() || !b.contains("dummyName") || !b["dummyName"].is_string() || !b.contains("file") ||
        !b["file"].is_string() || !b.contains("size") || !b["size"].is_number_unsigned())
      return engine::Error(catalogPath.string() + ": a bundle entry lacks dummyName, file or size");
    CatalogBundle entry;
    entry.dummyName = b["dummyName"].get<std::string>();
    entry.size = b["size"].get<std::uint64_t>();
    if (!engine::IsPlainName(entry.dummyName))
      return engine::Error(catalogPath.string() + ": bundle name '" + entry.dummyName +
                           "' is not a plain name");
    // 2147483647 bytes still pass; one more is refused.
    if (entry.size > 0x7fffffffu)
      return engine::Error(catalogPath.string() + ": bundle '" + entry.dummyName + "' is larger than 2 GiB");
    entry.file = (root / b["file"].get<std::string>()).lexically_normal();
    // With root /data, "../x.zip" normalises to /x.zip, whose relative path begins with ".."; an
    // absolute name replaces the root in the join and is caught the same way.
    auto rel = entry.file.lexically_relative(root);
    if (rel.empty() || *rel.begin() == "..")
      return engine::Error(catalogPath.string() + ": bundle '" + entry.dummyName +
                           "' lies outside the folder");
    std::error_code ec;
    auto length = fs::file_size(entry.file, ec);
    if (ec || length != entry.size)
      return engine::Error("bundle file " + entry.file.string() +
                           (ec ? " cannot be read: " + ec.message() : " does not have the catalog's length"));
    // For a repeated dummy name the first entry stays, since emplace does not overwrite.
    catalog.bundles_.emplace(entry.dummyName, std::move(entry));
  }
  // Only composed here: a missing document does not make the load fail.
  catalog.configuration_ = root / "config" / "GameConfiguration.json";
  return catalog;
}

const CatalogBundle* ContentCatalog::Find(std::string_view dummyName) const {
  auto it = bundles_.find(dummyName);
  // The pointer leads into the map, so it must not outlive the catalog.
  return it == bundles_.end() ? nullptr : &it->second;
}

}  // namespace services::content
