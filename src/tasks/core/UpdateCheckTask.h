#pragma once
// A check of the launcher's manifest on the game's web host ("/launcher/manifest.json"), fetched as text on a
// loader queue of its own with one connection. A failed fetch completes the task; a fetched manifest is left as it
// is (the launcher does the updating). It keeps the start-up task contract, but no slot of the chain holds it.
#include <memory>
#include <string>
#include <string_view>

#include "platform/loader/AssetLoader.h"
#include "tasks/ITask.h"

namespace dw {

class UpdateCheckTask : public ITask, public std::enable_shared_from_this<UpdateCheckTask> {
 public:
  static constexpr const char* PATH = "/launcher/manifest.json";
  static constexpr const char* ITEM = "manifest";

  static std::shared_ptr<UpdateCheckTask> create() { return std::shared_ptr<UpdateCheckTask>(new UpdateCheckTask()); }
  ~UpdateCheckTask() override;
  void start(std::shared_ptr<ProgressSink> splash) override;
  void complete() override;

  // The text with & < > " ' written as the XML entities &amp; &lt; &gt; &quot; &apos;.
  static std::string escapeXml(std::string_view text);

  const std::shared_ptr<platform::LoaderQueue>& queue() const { return m_queue; }

 private:
  UpdateCheckTask();

  std::unique_ptr<platform::AssetLoader> m_assets;
  std::shared_ptr<platform::LoaderQueue> m_queue;
  bool m_done { false };
};

}  // namespace dw
