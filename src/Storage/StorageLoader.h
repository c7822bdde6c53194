#pragma once
// The start-up task that fetches the sixteen game-data files, inflates and parses them, and builds every
// catalogue from them before the login screen opens. Each file is inflated and parsed on a worker as soon as it
// arrives; the catalogues are built on the game thread, one file per step in the fixed order, once every download
// is in. It never gives up: a failed download, a stalled run (no new
// byte for 20 one-second ticks) or a file that does not inflate, parse or build starts the whole set again, while
// the splash says what is happening. Once everything is built it merges local test rows (staff and test builds
// only), reports the downloaded sizes ("Analytics.libraries") and completes.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/loader/AssetLoader.h"
#include "Storage/StorageLoaderDecoder.h"
#include "platform/runtime/Runtime.h"
#include "tasks/ITask.h"

namespace dw {

class AmfManager;

class StorageLoader : public ITask, public std::enable_shared_from_this<StorageLoader> {
 public:
  static constexpr const char* TESTING_DIR = "testing";
  static constexpr int STALL_SECONDS = 20;
  static constexpr int SLOW_ATTEMPTS = 3;
  static constexpr int CONNECTIONS = 15;
  static constexpr int64_t TICK_MS = 1000;

  // Fails with "Cannot reinit" (std::logic_error) once a loader has started a run in this program.
  // amf: where "Analytics.libraries" goes (the shell's AmfManager); none sends through a call layer of its own.
  static std::shared_ptr<StorageLoader> create(AmfManager* amf = nullptr);
  ~StorageLoader() override;

  void start(std::shared_ptr<ProgressSink> splash) override;
  void complete() override;

  // True once every catalogue has been built by a loader of this program.
  static bool completed();
  // True from the first download run on.
  static bool started();
  // A run without a splash (nothing is reported when it ends); nothing happens once a loader has started.
  static void init();
  // Clears the started flag and begins a run without a splash.
  static void reload();

  // Local test rows are merged only in staff builds, or where a test turns them on.
  static void setTestRowsEnabled(bool enabled);
  static bool testRowsEnabled();
  // Forgets the class-wide flags (tests).
  static void resetForTests();

  int attempt() const { return m_attempt; }
  bool running() const { return m_queue != nullptr; }
  const std::shared_ptr<platform::LoaderQueue>& queue() const { return m_queue; }

 private:
  explicit StorageLoader(AmfManager* amf);
  std::string addressOf(const std::string& name) const;
  void beginRun();
  void tick();
  void restart(const std::string& reason);
  void onProgress();
  void onFileLoaded(const std::string& key);
  void onDecoded(uint64_t run, size_t index, DecodedFile file);
  void onAllLoaded();
  void buildNext(size_t index);
  void buildFile(size_t index);
  void stopBuilding();
  void mergeTestRows();
  void finish();
  void detachQueue();
  void stopWatchdog();
  void cleanUp();
  void status(const std::string& text);

  AmfManager* m_amf;
  std::shared_ptr<ProgressSink> m_splash;
  std::shared_ptr<platform::LoaderQueue> m_queue;
  std::vector<platform::LoaderQueue::ListenerToken> m_listeners;
  platform::TimerId m_watchdog { 0 };
  platform::TimerId m_buildStep { 0 };
  int64_t m_lastBytes { -1 };
  int m_idleSeconds { 0 };
  uint64_t m_progressBytes { 0 };
  int m_attempt { 0 };
  std::vector<std::pair<std::string, uint64_t>> m_sizes;
  bool m_reported { false };
  // The run now going on: results of an earlier run are dropped.
  uint64_t m_run { 0 };
  std::unique_ptr<GameDataDecoder> m_decoder;
  // Per file, in build order: the compressed length once downloaded, and the decoded file until it is built.
  std::vector<uint64_t> m_bodySizes;
  std::vector<std::optional<DecodedFile>> m_decoded;
  bool m_building { false };
  size_t m_waitingFor { SIZE_MAX };  // the build step that waits for its file's decode
};

}  // namespace dw
