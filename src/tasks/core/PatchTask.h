#pragma once
// The last start-up task and the home of the platform tests and of the asset download addresses. The manifest-
// driven patch run is dormant: start() completes at once, before it returns, writing nothing. What the rest of the
// client uses at any time are the statics: the platform tests, the download-all mode file, the download address
// of a relative path and the record of files fetched on demand.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/runtime/Runtime.h"
#include "platform/value/Value.h"
#include "tasks/ITask.h"

namespace dw {

class PatchTask : public ITask, public std::enable_shared_from_this<PatchTask> {
 public:
  static constexpr const char* STATE_FILE = "patch_state.json";
  static constexpr const char* MODE_FILE = "patch_mode.json";
  static constexpr int64_t NET_TIMEOUT_MS = 8000;
  static constexpr int MAX_FILES_PER_LAUNCH = 400;
  static constexpr int64_t WATCHDOG_MS = 20000;
  static constexpr int PARALLEL = 8;
  static constexpr int64_t FLUSH_DELAY_MS = 3000;

  // The web host's patch manifest.
  static std::string MANIFEST_URL();

  // From the platform prefix of the runtime's version text ("AND ...", "IOS ...", "LNX ...", "WIN ...").
  static bool isAndroid();
  static bool isIOS();
  static bool isNativeMobile() { return isAndroid() || isIOS(); }
  static const std::string& runtimeVersion();
  static void setRuntimeVersion(std::string text);

  // Records the download-all choice of the options screen in the mode file; a failure is ignored.
  static void downloadAll();
  static bool downloadAllSet();

  // The download address of a relative path: the manifest's base with "?v=" and the checksum once a manifest has
  // been read, otherwise the content host.
  static std::string fetchUrl(std::string_view relative);
  // A file fetched on demand: remembered for the state file when the manifest lists it.
  static void noteFetched(std::string_view relative);

  void start(std::shared_ptr<ProgressSink> splash) override;
  void complete() override;

 private:
  static void flushFetched();

  std::shared_ptr<ProgressSink> m_splash;
  std::map<std::string, std::string> m_state;
  int m_installed { 0 };
  int m_adopted { 0 };
  int m_corrected { 0 };
  bool m_done { false };
  platform::TimerId m_watchdog { 0 };
};

}  // namespace dw
