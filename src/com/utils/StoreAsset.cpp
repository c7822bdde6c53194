/*
 * Fetches a file over HTTP, stores its body and reports through one of two callbacks. download
 * registers the object in running() and sends the request; arrived checks the reply and writes the
 * file. Both outcomes pass through release, which unregisters the object before the callback runs.
 * That set holds the strong reference that keeps a waiting download alive.
 */
#include "com/utils/StoreAsset.h"

#include <set>

#include "com/net/Network.h"
#include "com/utils/Util.h"
#include "platform/files/Files.h"
#include "platform/log/Log.h"

namespace dw {
namespace {

std::set<std::shared_ptr<StoreAsset>>& running() {
  static std::set<std::shared_ptr<StoreAsset>> downloads;
  return downloads;
}

}  // namespace

std::shared_ptr<StoreAsset> StoreAsset::download(const std::string& url, const std::string& file, Done done,
                                                 Failed error) {
  const std::string relative = Util::relativePath(file);
  // A bad argument is reported at once, inside this call, before anything is registered.
  if (url.empty() || relative.empty()) {
    if (error) error("Invalid url or path");
    return nullptr;
  }
  std::shared_ptr<StoreAsset> self(new StoreAsset());
  self->m_url = url;
  self->m_file = relative;
  self->m_done = std::move(done);
  self->m_error = std::move(error);
  running().insert(self);
  platform::HttpRequest request;
  request.url = url;
  // The callback holds only a weak reference, leaving running() as the owner.
  std::weak_ptr<StoreAsset> weak = self;
  self->m_request = Network::http().send(std::move(request), [weak](platform::HttpResponse& response) {
    if (auto download = weak.lock()) download->arrived(response);
  });
  return self;
}

void StoreAsset::arrived(platform::HttpResponse& response) {
  // release erases the set's reference, so this one keeps the object alive to the end of the
  // method.
  auto self = shared_from_this();
  if (response.error != platform::HttpError::None || !response.ok()) {
    std::string reason = response.error != platform::HttpError::None ? response.errorText
                                                                     : "HTTP status " + std::to_string(response.status);
    platform::Log::warning("Download error: " + m_url + " " + reason);
    fail(reason);
    return;
  }
  // An empty body counts as a failure even when the status is a success.
  if (response.body.empty()) {
    platform::Log::warning("Unable to save: " + m_url);
    fail("No data received");
    return;
  }
  auto written = platform::files::applicationStorage().write(m_file, response.body);
  if (!written) {
    platform::Log::warning("Unable to open/save to a file: " + m_url + " " + m_file + " " + written.error());
    fail(written.error());
    return;
  }
  // Taken out first because release clears the callbacks; the callback then sees a runningCount
  // without this download.
  Done done = std::move(m_done);
  const std::string file = m_file;
  release();
  if (done) done(file);
}

void StoreAsset::fail(const std::string& reason) {
  Failed error = std::move(m_error);
  release();
  if (error) error(reason);
}

void StoreAsset::release() {
  m_done = nullptr;
  m_error = nullptr;
  m_request = 0;
  running().erase(shared_from_this());
}

size_t StoreAsset::runningCount() { return running().size(); }

}  // namespace dw
