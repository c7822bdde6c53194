#pragma once
// One unit movie on its way (an NPC's "npcs/<id>", a pet's "pets/<id>"), fetched on the shell's "combat" queue. The
// callback runs once, on the game thread: with the movie, or with none and the reason. Dropping the request (or the
// unit that holds it) cancels it and its callback never runs.
#include <functional>
#include <memory>
#include <string>

#include "platform/loader/AssetLoader.h"
#include "platform/movie/Movie.h"

namespace dw {

class UnitMovieLoad {
 public:
  using Done = std::function<void(std::shared_ptr<const platform::movie::Movie> movie, const std::string& why)>;
  static constexpr const char* EXTENSION = ".dwm";

  // The folder with its "/" ("npcs/"), the movie id and what to do when it has come.
  UnitMovieLoad(std::string folder, std::string id, Done done);
  ~UnitMovieLoad();
  UnitMovieLoad(const UnitMovieLoad&) = delete;
  UnitMovieLoad& operator=(const UnitMovieLoad&) = delete;

 private:
  void finish(std::shared_ptr<const platform::movie::Movie> movie, const std::string& why);
  void stop();

  std::shared_ptr<platform::LoaderQueue> m_queue;
  std::string m_key;
  platform::LoaderQueue::ListenerToken m_complete { 0 }, m_error { 0 };
  Done m_done;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace dw
