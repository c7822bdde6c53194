#pragma once
// HTTP and HTTPS requests that never block the game thread. Transfers run on one libcurl multi handle, driven by a
// poller of the Runtime; completion callbacks run on the game thread, inside Runtime::step(). Connections to the
// same host are reused. TLS always verifies the peer's certificate and host name.
//
// A request ends in exactly one callback, unless it is cancelled first (then none). A transfer that sees no bytes
// move for its idle time-out, or whose body passes its size limit, ends with an error.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class Runtime;

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method = "GET";  // GET or POST (or any other verb the server knows)
  std::string url;  // http:// or https://; file:// only when allowFile is set
  HttpHeaders headers;
  std::string body;  // bytes sent with POST
  int64_t idleTimeoutMs = 30000;  // 0 or less: no idle limit
  size_t maxBodyBytes = 64u << 20;
  bool allowFile = false;  // local files for the asset loader (never for server traffic)
  bool followRedirects = true;  // up to 5, to http or https only
  std::string caFile;  // PEM file of the certificates to trust instead of the system's (a private test CA)
};

enum class HttpError {
  None,
  Connect,  // could not resolve or connect
  Tls,  // certificate or host name rejected, handshake failed
  Timeout,  // idle for longer than the request's time-out
  TooLarge,  // body larger than maxBodyBytes
  Invalid,  // bad address or a scheme that is not allowed
  Transfer,  // the connection broke or the reply was not valid HTTP
};

struct HttpResponse {
  int status = 0;  // HTTP status, 0 when no reply came
  HttpHeaders headers;  // names as sent (the last response's, after redirects)
  std::string body;  // bytes; text is UTF-8 as the server sent it
  HttpError error = HttpError::None;
  std::string errorText;  // empty when error is None
  std::string url;  // the final address

  // A reply arrived with a status in 200..299.
  bool ok() const { return error == HttpError::None && status >= 200 && status < 300; }
  // First header of that name (case-insensitive), or "".
  std::string header(std::string_view name) const;
};

using HttpRequestId = uint64_t;

class HttpClient {
 public:
  using Done = std::function<void(HttpResponse&)>;
  // Bytes received so far and the expected total (0 while unknown), called on the game thread as bytes arrive.
  using Progress = std::function<void(uint64_t received, uint64_t total)>;

  explicit HttpClient(Runtime& runtime);
  ~HttpClient();  // cancels everything in flight; no callback runs afterwards
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  HttpRequestId send(HttpRequest request, Done done, Progress progress = {});
  // Drops a request; its callbacks are never called. Returns false when it had already ended.
  bool cancel(HttpRequestId id);
  size_t inFlight() const;
  // False once the runtime the client polls on has been destroyed (even if another now stands at its address).
  bool runtimeAlive() const;
  // The runtime the client polls on (its callbacks run there).
  Runtime& runtime() const;

  // Drives the transfers and delivers completions; the runtime calls this at the start of every step.
  void poll();

  // Shortcuts.
  HttpRequestId get(std::string url, Done done, HttpHeaders headers = {});
  HttpRequestId post(std::string url, std::string body, Done done, HttpHeaders headers = {});

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

const char* httpErrorName(HttpError error);

}  // namespace platform
