#pragma once
// One download of an address into a file of application storage (a relative path, checked; written under a
// temporary name and moved into place). The done callback gets the file, the error callback a reason; the object
// lives until one of them has run.
#include <functional>
#include <memory>
#include <string>

#include "platform/net/http/HttpClient.h"

namespace dw {

class StoreAsset : public std::enable_shared_from_this<StoreAsset> {
 public:
  using Done = std::function<void(const std::string& file)>;
  using Failed = std::function<void(const std::string& reason)>;

  static std::shared_ptr<StoreAsset> download(const std::string& url, const std::string& file, Done done = {},
                                              Failed error = {});
  // Downloads running now.
  static size_t runningCount();

 private:
  StoreAsset() = default;
  void arrived(platform::HttpResponse& response);
  void fail(const std::string& reason);
  void release();

  std::string m_url;
  std::string m_file;
  Done m_done;
  Failed m_error;
  platform::HttpRequestId m_request { 0 };
};

}  // namespace dw
