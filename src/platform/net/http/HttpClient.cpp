/*
 * Runs HTTP transfers on a single libcurl multi handle per client and reports the results through
 * callbacks. A request becomes a heap-allocated transfer in a map keyed by id. The runtime's wait
 * source tells the loop which sockets and time limits matter, and its poller then lets libcurl
 * move data. While data moves, the libcurl callbacks just record bytes, headers and activity in
 * the transfer. User callbacks run later in the same poll, once libcurl has returned, so they can
 * send or cancel requests.
 */
#include "platform/net/http/HttpClient.h"

#include <curl/curl.h>
#include <poll.h>
#include <sys/select.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>

#include "platform/runtime/Runtime.h"

namespace platform {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Initialises libcurl once per process. Clients built at the same time on different threads wait
// here until the first call has finished.
void globalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Compares ASCII header names without regard to case. The size check must come first, because
// std::equal reads as many characters from b as a has. The unsigned char casts keep bytes above
// 127 from reaching tolower as negative values, which is undefined.
bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Strips spaces and tabs from both ends, and the line ending from the back. For " text/html\r\n"
// (12 characters) a stops at 1 and b at 10, giving the 9 characters "text/html". Blank input gives
// an empty string.
std::string trim(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r' || s[b - 1] == '\n')) --b;
  return std::string(s.substr(a, b - a));
}

}  // namespace

const char* httpErrorName(HttpError error) {
  switch (error) {
    case HttpError::None: return "none";
    case HttpError::Connect: return "connect";
    case HttpError::Tls: return "tls";
    case HttpError::Timeout: return "timeout";
    case HttpError::TooLarge: return "too large";
    case HttpError::Invalid: return "invalid";
    case HttpError::Transfer: return "transfer";
  }
  return "?";
}

// With duplicate names the first one received wins. A missing header and one with an empty value
// both give an empty string.
std::string HttpResponse::header(std::string_view name) const {
  for (const auto& [k, v] : headers) {
    if (sameName(k, name)) return v;
  }
  return {};
}

// Holds the libcurl state and the transfers. A transfer is attached to the multi handle exactly
// while its finished flag is false, and the removal code relies on that.
struct HttpClient::Impl {
  struct Transfer {
    HttpRequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    // Kept for the whole transfer, because libcurl reads the body from this string instead of
    // copying it.
    HttpRequest request;
    HttpResponse response;
    Done done;
    Progress progress;
    // Taken from the steady clock, so a change of the system time cannot cause or delay an idle
    // time-out.
    SteadyClock::time_point lastActivity;
    curl_off_t seenBytes = 0;  // sent + received, to notice activity
    curl_off_t received = 0;
    curl_off_t expected = 0;
    // Starts at -1 so that a count of 0 already differs from it and the first progress callback
    // can run before any body byte arrives.
    curl_off_t reported = -1;  // received bytes at the last progress callback
    bool tooLarge = false;
    bool finished = false;  // ended, waiting for its callback
    char errorDetail[CURL_ERROR_SIZE] = {};

    ~Transfer() {
      if (headerList) curl_slist_free_all(headerList);
      if (easy) curl_easy_cleanup(easy);
    }
  };

  Runtime& runtime;
  ListenerId poller = 0;
  ListenerId waitSource = 0;
  // Expires when the runtime drops its pollers, that is when it is destroyed: a client that outlives its runtime
  // (one kept in a static) then has no poller left to remove.
  std::weak_ptr<void> runtimeAlive;
  CURLM* multi = nullptr;
  std::map<HttpRequestId, std::unique_ptr<Transfer>> transfers;
  HttpRequestId nextId = 1;

  explicit Impl(Runtime& rt) : runtime(rt) {
    globalInit();
    multi = curl_multi_init();
    curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, 32L);
  }

  // The order matters: handles leave the multi handle, are then freed by clearing the map, and the
  // multi handle goes last. Without the explicit clear, the map would be destroyed after
  // curl_multi_cleanup. Pending callbacks are dropped.
  ~Impl() {
    for (auto& [id, t] : transfers) {
      if (!t->finished) curl_multi_remove_handle(multi, t->easy);
    }
    transfers.clear();
    curl_multi_cleanup(multi);
  }

  static size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // A body of exactly maxBodyBytes still passes. This check also covers replies that announce no
    // length, which onProgress cannot reject early.
    if (t->response.body.size() + n > t->request.maxBodyBytes) {
      t->tooLarge = true;
      return 0;  // aborts the transfer
    }
    t->response.body.append(data, n);
    return n;
  }

  static size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    std::string_view line(data, n);
    if (line.rfind("HTTP/", 0) == 0) {
      t->response.headers.clear();  // a new response (after a redirect or an interim reply)
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
      t->response.headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    }
    return n;
  }

  static int onProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow) {
    auto* t = static_cast<Transfer*>(user);
    // libcurl also calls this when nothing has moved, so only a changed byte total counts as
    // activity. Otherwise the idle time-out would never fire.
    if (dlnow + ulnow != t->seenBytes) {
      t->seenBytes = dlnow + ulnow;
      t->lastActivity = SteadyClock::now();
    }
    t->received = dlnow;
    t->expected = dltotal;
    if (dltotal > 0 && static_cast<uint64_t>(dltotal) > t->request.maxBodyBytes) {
      t->tooLarge = true;
      return 1;  // the announced length alone is over the limit
    }
    return 0;
  }

  HttpRequestId send(HttpRequest request, Done done, Progress progress) {
    auto t = std::make_unique<Transfer>();
    // Ids start at 1 and count up, so 0 is not handed out.
    t->id = nextId++;
    t->request = std::move(request);
    t->done = std::move(done);
    t->progress = std::move(progress);
    t->lastActivity = SteadyClock::now();
    t->response.url = t->request.url;
    CURL* e = t->easy = curl_easy_init();
    const HttpRequest& r = t->request;
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    // This pointer lets poll get from a finished easy handle back to its transfer. It stays valid
    // when the unique_ptr moves into the map, since the object itself does not move.
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorDetail);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, r.allowFile ? "http,https,file" : "http,https");
    // Redirects have their own list without file, so a server cannot redirect to a local path even
    // when allowFile is set.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, r.followRedirects ? 1L : 0L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!r.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, r.caFile.c_str());
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    // Limits the connection phase as well. With no idle limit, libcurl's own connect time-out
    // stays in force.
    if (r.idleTimeoutMs > 0) curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(r.idleTimeoutMs));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Impl::onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, t.get());
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    if (r.method == "POST") {
      curl_easy_setopt(e, CURLOPT_POST, 1L);
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
      // The explicit size lets the body contain zero bytes, and an empty body is sent as a POST of
      // length 0.
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
    } else if (r.method != "GET") {
      // Replaces just the verb in the request line. Setting POSTFIELDS below makes libcurl send a
      // body, while the custom verb stays.
      curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
      if (!r.body.empty()) {
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
      }
    }
    for (const auto& [k, v] : r.headers) {
      std::string line = k + ": " + v;
      t->headerList = curl_slist_append(t->headerList, line.c_str());
    }
    t->headerList = curl_slist_append(t->headerList, "Expect:");  // no 100-continue round trip
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headerList);
    HttpRequestId id = t->id;
    // A transfer that cannot be added is stored as already finished, so its error arrives through
    // the callback in a later poll and not from inside send.
    if (curl_multi_add_handle(multi, e) != CURLM_OK) {
      t->finished = true;
      t->response.error = HttpError::Invalid;
      t->response.errorText = "cannot start the request";
    }
    transfers.emplace(id, std::move(t));
    return id;
  }

  // Also returns false when called from the request's own completion callback, since poll has
  // taken it out of the map by then.
  bool cancel(HttpRequestId id) {
    auto it = transfers.find(id);
    if (it == transfers.end()) return false;
    if (!it->second->finished) curl_multi_remove_handle(multi, it->second->easy);
    transfers.erase(it);
    return true;
  }

  // Detaches the transfer and fills in its response, but runs no callback; poll does that
  // afterwards. The caller must pass a transfer that is still attached.
  void finish(Transfer& t, CURLcode code) {
    curl_multi_remove_handle(multi, t.easy);
    t.finished = true;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    t.response.status = static_cast<int>(status);
    char* url = nullptr;
    if (curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url) t.response.url = url;
    // File transfers have no HTTP status, so a successful one gets 200 to make ok() work for it.
    if (t.request.allowFile && t.response.url.rfind("file:", 0) == 0 && code == CURLE_OK) t.response.status = 200;
    // Tested before the result code, because stopping an oversized body makes libcurl report a
    // general write or callback error, which would otherwise end up as Transfer.
    if (t.tooLarge) {
      t.response.error = HttpError::TooLarge;
      t.response.errorText = "body larger than " + std::to_string(t.request.maxBodyBytes) + " bytes";
    } else if (code != CURLE_OK) {
      t.response.errorText = curl_easy_strerror(code);
      if (t.errorDetail[0]) t.response.errorText += std::string(": ") + t.errorDetail;
      switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
        // A local file that cannot be read is reported like a host that cannot be reached.
        case CURLE_FILE_COULDNT_READ_FILE: t.response.error = HttpError::Connect; break;
        case CURLE_OPERATION_TIMEDOUT: t.response.error = HttpError::Timeout; break;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH: t.response.error = HttpError::Tls; break;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT: t.response.error = HttpError::Invalid; break;
        default: t.response.error = HttpError::Transfer; break;
      }
    }
    // A failed request never delivers a partial body. The status and headers received so far are
    // kept.
    if (t.response.error != HttpError::None) t.response.body.clear();
  }

  // The loop waits on the transfers' sockets, and no longer than curl's own next timeout.
  void addWaits(Runtime::WaitSet& set) {
    bool busy = std::any_of(transfers.begin(), transfers.end(), [](const auto& t) { return !t.second->finished; });
    if (!busy) {
      // A transfer that ended before it started (it could not be added) still has its callback to run.
      if (!transfers.empty()) set.capMs(0);
      return;
    }
    long timeoutMs = -1;
    curl_multi_timeout(multi, &timeoutMs);
    // libcurl gives -1 when it has no time-out pending, and then sets no cap.
    if (timeoutMs >= 0) set.capMs(timeoutMs);
    fd_set readable, writable, failed;
    FD_ZERO(&readable);
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    int maxFd = -1;
    if (curl_multi_fdset(multi, &readable, &writable, &failed, &maxFd) != CURLM_OK || maxFd < 0) {
      // Busy with nothing to show (a name being resolved, a socket past the set's range): look again soon.
      set.capMs(1);
      return;
    }
    for (int fd = 0; fd <= maxFd; ++fd) {
      short events = 0;
      if (FD_ISSET(fd, &readable)) events |= POLLIN;
      if (FD_ISSET(fd, &writable)) events |= POLLOUT;
      if (FD_ISSET(fd, &failed)) events |= POLLPRI;
      if (events) set.add(fd, events);
    }
    // Idle time-outs are checked when the loop polls.
    for (const auto& [id, t] : transfers)
      if (!t->finished && t->request.idleTimeoutMs > 0) {
        auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - t->lastActivity);
        // The extra millisecond is there because poll tests for strictly more than the limit. With
        // a limit of 30000 and 12000 ms idle, the cap is 18001, so the loop wakes at 30001 and not
        // just short of the time-out.
        set.capMs(t->request.idleTimeoutMs + 1 - idle.count());
      }
  }

  void poll() {
    if (transfers.empty()) return;
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Transfer* t = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
      // The result is passed by value, which matters because finish removes the handle and that
      // invalidates msg.
      if (t) finish(*t, msg->data.result);
    }
    // Idle limits are checked after curl_multi_perform, so bytes that arrived in this very poll
    // still count as activity.
    auto now = SteadyClock::now();
    // A snapshot of ids, because callbacks may change the map during the loop below. Requests they
    // send are not in it and wait for the next poll.
    std::vector<HttpRequestId> ids;
    ids.reserve(transfers.size());
    for (auto& [id, t] : transfers) {
      ids.push_back(id);
      if (!t->finished && t->request.idleTimeoutMs > 0 &&
          now - t->lastActivity > std::chrono::milliseconds(t->request.idleTimeoutMs)) {
        finish(*t, CURLE_OPERATION_TIMEDOUT);
        t->response.errorText = "no data for " + std::to_string(t->request.idleTimeoutMs) + " ms";
      }
    }
    // Callbacks may send or cancel requests, so every id is looked up again before its callback.
    for (HttpRequestId id : ids) {
      auto it = transfers.find(id);
      if (it == transfers.end()) continue;
      Transfer& t = *it->second;
      // Runs when the count has changed since the last report. A successful transfer thus reports
      // its final count before completion, while a failed one goes straight to its completion
      // callback.
      if (t.progress && t.received != t.reported && (!t.finished || t.response.error == HttpError::None)) {
        t.reported = t.received;
        // Called through a copy, because the callback may cancel its own request and so destroy
        // the transfer that holds the original. For the same reason t must not be used after the
        // call.
        auto progress = t.progress;
        progress(static_cast<uint64_t>(t.received), static_cast<uint64_t>(std::max<curl_off_t>(0, t.expected)));
        it = transfers.find(id);
        if (it == transfers.end()) continue;
      }
      if (it->second->finished) {
        // Taken out of the map before the callback, so inFlight no longer counts it, while this
        // local pointer keeps the response alive until the callback returns.
        std::unique_ptr<Transfer> done = std::move(it->second);
        transfers.erase(it);
        if (done->done) done->done(done->response);
      }
    }
  }
};

// Both lambdas share ownership of the alive token, and the client keeps just a weak reference.
// They also capture this, so they must be removed before the client goes away.
HttpClient::HttpClient(Runtime& runtime) : m_impl(std::make_unique<Impl>(runtime)) {
  auto alive = std::make_shared<int>(0);
  m_impl->runtimeAlive = alive;
  m_impl->poller = runtime.addPoller([this, alive] { poll(); });
  m_impl->waitSource = runtime.addWaitSource([this, alive](Runtime::WaitSet& set) { m_impl->addWaits(set); });
}

HttpClient::~HttpClient() {
  // When the runtime is gone its reference dangles, so nothing may be called on it. The transfers
  // are still released when m_impl is destroyed.
  if (m_impl->runtimeAlive.expired()) return;
  m_impl->runtime.removePoller(m_impl->poller);
  m_impl->runtime.removeWaitSource(m_impl->waitSource);
}

HttpRequestId HttpClient::send(HttpRequest request, Done done, Progress progress) {
  return m_impl->send(std::move(request), std::move(done), std::move(progress));
}

bool HttpClient::cancel(HttpRequestId id) { return m_impl->cancel(id); }

// Includes transfers that have ended but still wait for their callback.
size_t HttpClient::inFlight() const { return m_impl->transfers.size(); }

bool HttpClient::runtimeAlive() const { return !m_impl->runtimeAlive.expired(); }

// The reference may be used only while runtimeAlive() is true.
Runtime& HttpClient::runtime() const { return m_impl->runtime; }

void HttpClient::poll() { m_impl->poll(); }

// Uses the request defaults, such as a 30000 ms idle limit, and reports no progress; call send
// directly to change either.
HttpRequestId HttpClient::get(std::string url, Done done, HttpHeaders headers) {
  HttpRequest r;
  r.url = std::move(url);
  r.headers = std::move(headers);
  return send(std::move(r), std::move(done));
}

HttpRequestId HttpClient::post(std::string url, std::string body, Done done, HttpHeaders headers) {
  HttpRequest r;
  r.method = "POST";
  r.url = std::move(url);
  r.body = std::move(body);
  r.headers = std::move(headers);
  return send(std::move(r), std::move(done));
}

}  // namespace platform
