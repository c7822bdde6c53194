#pragma once
// Start-up task: the server's event catalogue ("EventsService.get") into Character::event_data, with the banner
// picture of every seasonal event. Banners are copied into application storage ("tmp/" and the banner's file name)
// one at a time, so later starts read them from disk; a copy in the application folder or in storage is never
// downloaded again. Then every banner loads, in parallel, from its copy or else from its address, and each seasonal
// entry that got its picture carries the picture's key (EventBanners) in `image`. The task always completes, once;
// what arrives after that is ignored.
//
// Banner file names come from the server: a name that is "." or "..", holds a "/", a backslash or a control
// character is refused (logged, and the entry counts as having no banner), so nothing is fetched or written for it.
// So is an address that is not http or https once resolved against the content host (a relative `img` is a path
// there): only the banner copies in "tmp/" load from local files. Only the first MOST_BANNERS seasonal entries get
// their banner; the rest count as having none. The loading step counts out of the banners it
// loads, so its status line ends at 100% with the splash.
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/loader/AssetLoader.h"
#include "platform/value/Value.h"
#include "tasks/ITask.h"

namespace dw {

class AmfManager;
class StoreAsset;
class ShellServices;

class ImageDownloadTask : public ITask, public std::enable_shared_from_this<ImageDownloadTask> {
 public:
  static constexpr const char* CALL = "EventsService.get";
  static constexpr std::string_view STORAGE_FOLDER = "tmp/";
  static constexpr std::string_view ITEM_PREFIX = "img:";
  // The most seasonal banners loaded: a catalogue of more would hold the splash for minutes.
  static constexpr size_t MOST_BANNERS = 32;

  // The task's queue (a name of its own, 12 connections) is made here, from the shell's loader.
  static std::shared_ptr<ImageDownloadTask> create(ShellServices& shell);
  ~ImageDownloadTask() override;

  void start(std::shared_ptr<ProgressSink> splash) override;
  void complete() override;

  // The banner file name of an address: the part after its last "/", the whole address when it has no "/";
  // "" for an empty address and for a name that could not stand alone in "tmp/" (see above).
  static std::string bannerFileName(std::string_view img);

  const std::shared_ptr<platform::LoaderQueue>& tempLoader() const { return m_tempLoader; }

 private:
  struct Download {
    size_t index;
    std::string address, file;
  };

  explicit ImageDownloadTask(ShellServices& shell);
  void status(const std::string& text);
  void increase(double fraction);
  void onReply(const platform::Value& reply);
  void onFault();
  void queueDownloads();
  void downloadNext();
  void downloadEnded(size_t index, bool ok);
  void loadBanners();
  void bannerEnded(const std::shared_ptr<platform::LoaderItem>& item, bool ok);
  void storeAndComplete();
  size_t seasonalCount() const;
  platform::Value& seasonal();

  ShellServices* m_main;
  std::shared_ptr<ProgressSink> m_splash;
  std::shared_ptr<platform::LoaderQueue> m_tempLoader;
  std::unique_ptr<AmfManager> m_ownAmf;
  platform::Value m_data;
  std::vector<std::string> m_files;  // the banner file name of each seasonal entry ("" for none)
  std::vector<std::string> m_addresses;  // and the http or https address of its banner
  size_t m_loaded { 0 }, m_added { 0 };
  int m_downloading { 0 };
  std::deque<Download> m_downloadQueue;
  std::map<size_t, std::shared_ptr<StoreAsset>> m_pendingDownloads;
  std::vector<platform::LoaderQueue::ListenerToken> m_tokens;
  bool m_done { false };
};

}  // namespace dw
