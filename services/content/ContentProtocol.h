#pragma once
// The content server's protocol, independent of the HTTP server that carries it: a request
// (method, path, form body) becomes a response (status, body, or a file streamed with its length).
//
// Every request is a form POST (application/x-www-form-urlencoded) whose first field is
// "PassForLog", the access code; a wrong or missing code is answered 403 and nothing else is
// looked at. The code is compared in constant time and never written anywhere.
//
//   POST /1temp1/size.php  PassForLog, bundleName, bundleQuality
//       one name:      200 {"bundleSize": n, "bundleNameFromServer": "<name>.bundle", "error": ""}
//       "a,b,c":       200 {"bundleSizes": [ one object per name, in request order ]}
//       a name the catalog does not hold, or a quality other than "0", "1" or "2", gets
//       {"bundleSize": 0, "bundleNameFromServer": "", "error": "..."} in its place.
//   POST /1temp1/main.php  PassForLog, bundleName, bundleQuality
//       200 the bundle's bytes (application/octet-stream, with Content-Length); 404 for an
//       unknown name or quality. Every quality level serves the same bytes.
//   POST /1temp1/main.php  PassForLog, log, entityId, entityToken, entityType
//       200 "ok": the log upload; kept in the uploads folder when one is configured.
//   POST /1temp1/main.php  PassForLog, testerNumber (or no further field)
//       200 the game configuration document (application/json).
//   GET /                  200: a plain answer for connectivity probes.
// Other paths answer 404, other methods 405.
//
// Faults for tests (ContentFaults) change what the next matching requests get.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "services/content/ContentCatalog.h"

namespace services::content {

using FormFields = std::vector<std::pair<std::string, std::string>>;

struct ContentRequest {
  std::string method;
  std::string path;
  FormFields form;  // the decoded form fields, in the order sent
};

// A file body: `length` is announced; `sentBytes` of it are sent (fewer only when a fault cuts
// the body), in pieces of `chunkBytes`, `chunkDelay` apart.
struct StreamedFile {
  std::filesystem::path file;
  std::uint64_t length = 0;
  std::uint64_t sentBytes = 0;
  std::size_t chunkBytes = 256 * 1024;
  std::chrono::milliseconds chunkDelay{0};
};

struct ContentResponse {
  int status = 200;
  std::string contentType = "text/plain";
  std::string body;
  std::optional<StreamedFile> stream;
};

enum class ContentEndpoint { Any, SizeCheck, Download, Configuration, LogUpload };

enum class ContentFaultKind {
  ServerError,  // 500, any endpoint
  DropMidBody,  // downloads: half the body is sent, then the connection closes
  SlowBody,     // downloads: the body comes in 64 KiB pieces, `slowChunkDelay` apart
  WrongLength,  // downloads: a complete body, shorter than the size check said
  EmptyBody,    // configuration: 200 with no body
  Unparsable,   // configuration: 200 with a body that is not JSON
};

struct ContentFault {
  ContentEndpoint target = ContentEndpoint::Any;
  ContentFaultKind kind = ContentFaultKind::ServerError;
  int count = -1;  // requests it affects; -1 for all
  std::chrono::milliseconds slowChunkDelay{20};
};

class ContentFaults {
 public:
  void Add(ContentFault fault);
  void Clear();
  // The first fault for this endpoint (or for any), used up by one.
  std::optional<ContentFault> Take(ContentEndpoint endpoint);

 private:
  std::mutex mutex_;
  std::vector<ContentFault> faults_;
};

struct ContentServerConfig {
  std::filesystem::path contentDir;
  std::string accessCode;            // required: an empty code refuses every request
  std::filesystem::path uploadsDir;  // empty: log uploads are taken and dropped
};

// Thread-safe: the server calls it from its own threads.
class ContentHandler {
 public:
  // Loads the catalog of the content folder.
  static engine::Result<std::unique_ptr<ContentHandler>> Create(ContentServerConfig config);

  ContentResponse Handle(const ContentRequest& request);

  ContentFaults& Faults() { return faults_; }
  // Requests answered per endpoint (wrong codes and unknown paths not counted).
  int RequestCount(ContentEndpoint endpoint) const;
  int RejectedCount() const { return rejected_.load(); }

 private:
  ContentHandler(ContentServerConfig config, ContentCatalog catalog);
  ContentResponse SizeCheck(const FormFields& form);
  ContentResponse Download(const FormFields& form);
  ContentResponse Configuration();
  ContentResponse LogUpload(const FormFields& form);

  ContentServerConfig config_;
  ContentCatalog catalog_;
  ContentFaults faults_;
  std::atomic<int> counts_[5] = {};
  std::atomic<int> rejected_{0};
  std::mutex uploadsMutex_;
};

}  // namespace services::content
