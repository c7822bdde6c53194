#pragma once
// The start-up task that fetches the sixteen game-data files, inflates and parses them, and builds every catalogue from
// them before the login screen opens. Each file is inflated, parsed and built into a catalogue apart from the one in
// use on a worker as soon as it arrives; the built catalogues are put in place on the game thread, one file per step in
// the fixed order, once every download is in, so nothing of a run that restarts is seen. It never gives up: a failed
// download, a stalled run (no new byte for 20 one-second ticks) or a file that does not inflate, parse or build starts
// the whole set again, while the splash says what is happening. Runs begin at least a growing delay apart (1 s after
// the first restart, doubling up to 30 s), so a server that fails at once is not asked a hundred times a second; the
// splash counts the wait down. A stalled run has waited long enough. Once everything is built it merges local test rows
// (staff and test builds only), reports the downloaded sizes ("Analytics.libraries") and completes.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Storage/StorageLoaderDecoder.h"
#include "platform/loader/AssetLoader.h"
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
  static constexpr int64_t FIRST_RETRY_DELAY_MS = 1000;
  static constexpr int64_t MAX_RETRY_DELAY_MS = 30000;
  // Bounds fitted to game data (the largest file is a few hundred kilobytes packed, a few megabytes as text): a
  // body or a text past them is refused as damaged.
  // (the text's bound is the decoder's, GameDataDecoder::MAX_TEXT_BYTES).
  static constexpr size_t MAX_BODY_BYTES = size_t(16) << 20;

  // The shortest time from the start of one run to the start of the next after restart number `attempt` (1 on).
  static int64_t retryDelayMs(int attempt);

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
  // Between a restart and the run it waits for.
  bool waiting() const { return m_retryTimer != 0; }
  const std::shared_ptr<platform::LoaderQueue>& queue() const { return m_queue; }

 private:
  explicit StorageLoader(AmfManager* amf);
  std::string addressOf(const std::string& name) const;
  void beginRun();
  void tick();
  // unreadable: the run ended on game data that arrived but cannot be read or built.
  void restart(const std::string& reason, bool unreadable = false);
  void waitTick();
  void retryStatus();
  void onProgress();
  void onFileLoaded(const std::string& key);
  void onDecoded(uint64_t run, size_t index, DecodedFile file);
  void onAllLoaded();
  void buildNext(size_t index);
  void buildFile(size_t index);
  void stopBuilding();
  void mergeTestRows();
  // Once the whole set is built: gives back the memory that decoding it held.
  static void letGoOfDecodingMemory();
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
  platform::TimerId m_retryTimer { 0 };
  int64_t m_runStartedMs { 0 };
  int64_t m_retryAtMs { 0 };
  int64_t m_lastBytes { -1 };
  int m_idleSeconds { 0 };
  uint64_t m_progressBytes { 0 };
  int m_attempt { 0 };
  bool m_unreadable { false };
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
