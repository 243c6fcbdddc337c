/*
 * Turns a parsed request into a response without touching a socket. Handle filters by path, then
 * method, then access code, derives one endpoint from the path and the form fields, counts it and
 * calls that endpoint's method. Each of those methods first asks faults_ for a planned fault and
 * then does its own work; a download returns only a description of the file, which the carrying
 * server has to stream. Requests may arrive on several threads, so the fault list and the upload
 * files are guarded by mutexes and the counters are atomic.
 */
#include "services/content/ContentProtocol.h"

#include <fstream>

#include "engine/json/Json.h"
#include "engine/storage/Files.h"
#include "services/common/Crypto.h"

namespace services::content {

namespace {

using Json = engine::json::Json;

// The first field wins when a name is sent twice; null means it was not sent at all. The pointer
// leads into `form`, so it must not outlive it.
const std::string* Field(const FormFields& form, std::string_view name) {
  for (const auto& [k, v] : form)
    if (k == name) return &v;
  return nullptr;
}

bool IsQuality(std::string_view q) { return q == "0" || q == "1" || q == "2"; }

ContentResponse Text(int status, std::string body) {
  ContentResponse r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

ContentResponse JsonAnswer(const Json& j) {
  ContentResponse r;
  r.contentType = "application/json";
  r.body = j.dump();
  return r;
}

// Empty pieces are kept: "a,,b" gives "a", "", "b", and "a," gives "a", "". The result therefore
// has at least one element and stays in step with the names as requested.
std::vector<std::string> Split(std::string_view s, char sep) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    auto at = s.find(sep, start);
    out.emplace_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return out;
    start = at + 1;
  }
}

}  // namespace

void ContentFaults::Add(ContentFault fault) {
  std::lock_guard lock(mutex_);
  faults_.push_back(fault);
}

void ContentFaults::Clear() {
  std::lock_guard lock(mutex_);
  faults_.clear();
}

// Faults are tried in the order they were added, so an earlier fault hides a later one for the
// same endpoint until it is used up. Matching looks at the target only: a fault whose kind means
// nothing to the endpoint is still taken and counted down, and the request is then answered
// normally.
std::optional<ContentFault> ContentFaults::Take(ContentEndpoint endpoint) {
  std::lock_guard lock(mutex_);
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (it->target != ContentEndpoint::Any && it->target != endpoint) continue;
    // Copied before the countdown, because erasing the element invalidates `it`. A count of 2
    // becomes 1 on the first request and 0 on the second, which removes the fault; a count that
    // starts at 0 or below is never lowered and stays until Clear.
    ContentFault f = *it;
    if (it->count > 0 && --it->count == 0) faults_.erase(it);
    return f;
  }
  return std::nullopt;
}

// The catalog is loaded first, so a content folder that cannot be read fails before an uploads
// folder is created.
engine::Result<std::unique_ptr<ContentHandler>> ContentHandler::Create(ContentServerConfig config) {
  auto catalog = ContentCatalog::Load(config.contentDir);
  if (!catalog) return engine::Error(catalog.error());
  if (!config.uploadsDir.empty())
    if (auto made = engine::Directory::CreateDirectory(config.uploadsDir); !made)
      return engine::Error(made.error());
  // The constructor is private, which std::make_unique could not reach, hence the plain new.
  return std::unique_ptr<ContentHandler>(new ContentHandler(std::move(config), std::move(*catalog)));
}

ContentHandler::ContentHandler(ContentServerConfig config, ContentCatalog catalog)
    : config_(std::move(config)), catalog_(std::move(catalog)) {}

int ContentHandler::RequestCount(ContentEndpoint endpoint) const {
  return counts_[static_cast<int>(endpoint)].load();
}

ContentResponse ContentHandler::Handle(const ContentRequest& request) {
  // The root answers a plain GET, so that the game's connectivity probe can be pointed here.
  if (request.path == "/" && request.method == "GET") return Text(200, "tickle-content-server");
  const bool size = request.path == "/1temp1/size.php", main = request.path == "/1temp1/main.php";
  if (!size && !main) return Text(404, "not found");
  if (request.method != "POST") return Text(405, "only POST");

  const FormFields& form = request.form;
  const std::string* code = Field(form, "PassForLog");
  // The empty setting is tested before the comparison, since an empty code sent by a client would
  // otherwise equal it.
  if (config_.accessCode.empty() || !code || !crypto::ConstantTimeEquals(*code, config_.accessCode)) {
    ++rejected_;
    return Text(403, "access denied");
  }

  // The order of the tests decides: size.php is a size check whatever fields it carries, and on
  // main.php "bundleName" outranks "log". A form with neither field asks for the configuration
  // document.
  ContentEndpoint endpoint = ContentEndpoint::Configuration;
  if (size)
    endpoint = ContentEndpoint::SizeCheck;
  else if (Field(form, "bundleName"))
    endpoint = ContentEndpoint::Download;
  else if (Field(form, "log"))
    endpoint = ContentEndpoint::LogUpload;
  // The enumerator is the index, so counts_ needs one slot for each value of ContentEndpoint. The
  // slot of Any holds the total: after two downloads and one log upload it reads 3. Counting comes
  // before the work, so requests that end in 404 or 500 there are included.
  ++counts_[static_cast<int>(endpoint)];
  ++counts_[static_cast<int>(ContentEndpoint::Any)];

  switch (endpoint) {
    case ContentEndpoint::SizeCheck:
      return SizeCheck(form);
    case ContentEndpoint::Download:
      return Download(form);
    case ContentEndpoint::LogUpload:
      return LogUpload(form);
    default:
      return Configuration();
  }
}

ContentResponse ContentHandler::SizeCheck(const FormFields& form) {
  if (auto fault = faults_.Take(ContentEndpoint::SizeCheck);
      fault && fault->kind == ContentFaultKind::ServerError)
    return Text(500, "server error");
  const std::string* names = Field(form, "bundleName");
  const std::string* quality = Field(form, "bundleQuality");
  // Problems with a name or quality are reported inside the object while the status stays 200, so
  // one unknown name does not spoil the answers for the others in the list.
  auto answer = [&](const std::string& name) {
    if (!quality || !IsQuality(*quality))
      return Json{{"bundleSize", 0}, {"bundleNameFromServer", ""}, {"error", "unknown quality"}};
    const CatalogBundle* b = catalog_.Find(name);
    if (!b) return Json{{"bundleSize", 0}, {"bundleNameFromServer", ""}, {"error", "unknown bundle"}};
    return Json{{"bundleSize", b->size}, {"bundleNameFromServer", b->dummyName + ".bundle"}, {"error", ""}};
  };
  if (!names || names->empty())
    return JsonAnswer(Json{{"bundleSize", 0}, {"bundleNameFromServer", ""}, {"error", "no bundle named"}});
  auto list = Split(*names, ',');
  // The comma decides the shape of the answer: "a" gets a bare object, while "a," already counts
  // as two names and gets the "bundleSizes" array.
  if (list.size() == 1) return JsonAnswer(answer(list[0]));
  Json sizes = Json::array();
  for (const auto& n : list) sizes.push_back(answer(n));
  return JsonAnswer(Json{{"bundleSizes", std::move(sizes)}});
}

ContentResponse ContentHandler::Download(const FormFields& form) {
  // Taken before the form is checked, so a request that ends in 404 also uses up one count of a
  // fault.
  auto fault = faults_.Take(ContentEndpoint::Download);
  if (fault && fault->kind == ContentFaultKind::ServerError) return Text(500, "server error");
  const std::string* quality = Field(form, "bundleQuality");
  // The field can be dereferenced unchecked because Handle chooses this method only when
  // "bundleName" is present.
  const CatalogBundle* b = catalog_.Find(*Field(form, "bundleName"));
  if (!b || !quality || !IsQuality(*quality)) return Text(404, "unknown bundle or quality");

  ContentResponse r;
  r.contentType = "application/octet-stream";
  // Announced length and sent bytes start out equal. For a bundle of 1000 bytes, DropMidBody
  // announces 1000 and sends 500, whereas WrongLength announces and sends 500, so only a
  // comparison with the size check reveals it.
  StreamedFile s{b->file, b->size, b->size};
  if (fault) {
    switch (fault->kind) {
      case ContentFaultKind::DropMidBody:
        s.sentBytes = b->size / 2;
        break;
      case ContentFaultKind::SlowBody:
        s.chunkBytes = 64 * 1024;
        s.chunkDelay = fault->slowChunkDelay;
        break;
      case ContentFaultKind::WrongLength:
        s.length = s.sentBytes = b->size / 2;
        break;
      default:
        break;
    }
  }
  r.stream = s;
  return r;
}

ContentResponse ContentHandler::Configuration() {
  if (auto fault = faults_.Take(ContentEndpoint::Configuration)) {
    switch (fault->kind) {
      case ContentFaultKind::ServerError:
        return Text(500, "server error");
      case ContentFaultKind::EmptyBody:
        return Text(200, "");
      case ContentFaultKind::Unparsable:
        return Text(200, "<html>not a configuration</html>");
      default:
        break;
    }
  }
  // Read anew for each request rather than held in memory; a failed read becomes a 500 for this
  // request only.
  auto text = engine::File::ReadAllText(catalog_.configurationDocument());
  if (!text) return Text(500, "the configuration document is missing");
  ContentResponse r;
  r.contentType = "application/json";
  r.body = std::move(*text);
  return r;
}

ContentResponse ContentHandler::LogUpload(const FormFields& form) {
  if (auto fault = faults_.Take(ContentEndpoint::LogUpload);
      fault && fault->kind == ContentFaultKind::ServerError)
    return Text(500, "server error");
  if (!config_.uploadsDir.empty()) {
    const std::string* id = Field(form, "entityId");
    // The id becomes part of a file name, so one that IsPlainName refuses, or a missing one, is
    // filed under "unknown" and never reaches the path.
    std::string name = id && engine::IsPlainName(*id) ? *id : "unknown";
    // One lock for all log files, so that uploads for the same id are appended one after another.
    // "log" is known to be present, as Handle routes here by it.
    std::lock_guard lock(uploadsMutex_);
    if (auto s = engine::File::AppendAllText(config_.uploadsDir / (name + ".log"), *Field(form, "log")); !s)
      return Text(500, "cannot keep the log");
  }
  return Text(200, "ok");
}

}  // namespace services::content
