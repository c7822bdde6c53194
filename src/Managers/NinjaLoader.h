#pragma once
// Icon movies into a row of numbered slots, one after another: the icon of ids[i] goes into the slot label + i of
// the holder (the holder itself when the label is ""), the slot made visible first. Each completion starts the
// next load, so a row arrives in order and never asks the content host for more than one icon at a time.
//
// What a caller may rely on:
// - One icon per slot. A load still out after WATCHDOG_MS is cancelled before the same icon is asked for again,
//   so a slow server never puts a second icon into a slot; a load that fails is asked for again at once. After
//   MAX_ATTEMPTS in all the slot is left as it was and the row goes on with the next id.
// - The watchdog runs only for a loader made with a frame source (the screen whose rows it fills); without one
//   an attempt waits as long as the asset loader does before it counts as failed.
// - A slot the holder lacks, or an id that does not name a movie, is skipped with a warning; the row goes on.
// - The loader keeps itself alive until its row is done; destroy() stops it at once: no icon arrives afterwards,
//   every filled slot is emptied (all of its children) and the ids are forgotten. While a load is under way the
//   queue it waits on keeps it instead, so a row whose asset loader ends (and with it the queue and its answers)
//   ends with it, and lets its slots go.
//
// Icon movies: "<folder>/<id>.dwm", fetched on demand (Util::ensureLocal); the icon is an instance of the movie's
// exported class "icon", or else its main timeline's part `icon`.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/loader/AssetLoader.h"
#include "platform/runtime/Runtime.h"

namespace dw {

class NinjaLoader : public std::enable_shared_from_this<NinjaLoader> {
 public:
  using DisplayObjectPtr = platform::display::DisplayObjectPtr;
  using ContainerPtr = std::shared_ptr<platform::display::DisplayObjectContainer>;

  static constexpr int64_t WATCHDOG_MS = 8000;
  static constexpr int MAX_ATTEMPTS = 3;
  static constexpr const char* MOVIE_EXTENSION = ".dwm";

  // frameSource: the screen the row belongs to, or none (no watchdog).
  static std::shared_ptr<NinjaLoader> create(DisplayObjectPtr frameSource = nullptr);

  // Starts the row at startIndex. With a startIndex above 0 only the first id is loaded, into the slot
  // label + startIndex.
  void loadIcons(std::vector<std::string> ids, ContainerPtr holder, std::string label, std::string folder = "items",
                 size_t startIndex = 0);
  void destroy();

  // The slots that received an icon, in order.
  std::vector<ContainerPtr> filledSlots() const;
  bool loading() const { return m_loading; }
  size_t curr_loading() const { return m_position; }
  // Attempts started for the icon being loaded now.
  int attempts() const { return m_attempt; }

  // The icon of an icon movie's bytes (see above), or null with the reason.
  static DisplayObjectPtr makeIcon(const std::string& bytes, std::string& why);

 private:
  explicit NinjaLoader(DisplayObjectPtr frameSource) : _parent(std::move(frameSource)) {}
  void startLoading();
  void onAddress(uint64_t attempt, const std::string& address);
  void item_completeIcon(uint64_t attempt, const ContainerPtr& slot);
  void onFailed(uint64_t attempt, const std::string& why);
  void checkLoading(uint64_t attempt);
  void retryOrSkip(const std::string& why);
  void next();
  void cancelAttempt();
  platform::Runtime* runtime() const;

  std::weak_ptr<platform::display::DisplayObject> _parent;
  bool m_watchdog { false };
  std::vector<std::string> icons;
  ContainerPtr holder;
  std::string lbl, path;
  size_t m_position { 0 };
  int m_attempt { 0 };
  uint64_t m_serial { 0 };  // of the attempt under way; answers of older attempts find nothing
  std::weak_ptr<platform::display::DisplayObjectContainer> m_slot;
  std::weak_ptr<platform::LoaderQueue> m_queue;  // the asset loader's, whose listeners hold this loader
  platform::TimerId m_timer { 0 };
  std::vector<std::weak_ptr<platform::display::DisplayObjectContainer>> holders;
  bool m_destroyed { false };
  bool m_loading { false };
  std::shared_ptr<NinjaLoader> m_self;  // held while the row loads, but for the time a queue holds it
};

}  // namespace dw
