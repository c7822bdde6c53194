/*
 * Keeps a list that pairs each external root with its movie, so that make can find the movie by
 * the root's address and build a clip from it. The root is held weakly and the movie strongly.
 */
#include "shell/ExternalClasses.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/movie/Movie.h"

namespace dw::externalclasses {

namespace {

struct Remembered {
  std::weak_ptr<platform::display::DisplayObject> root;
  std::shared_ptr<const platform::movie::Movie> movie;
};

std::vector<Remembered>& remembered() {
  static std::vector<Remembered> list;
  return list;
}

}  // namespace

void remember(const platform::display::DisplayObjectPtr& root, std::shared_ptr<const platform::movie::Movie> movie) {
  auto& list = remembered();
  // Entries of dead roots are dropped here, which also releases their hold on the movies.
  std::erase_if(list, [](const Remembered& r) { return r.root.expired(); });
  if (root && movie) list.push_back({ root, std::move(movie) });
}

platform::display::DisplayObjectPtr make(const platform::display::DisplayObject& root, std::string_view className) {
  for (const Remembered& r : remembered()) {
    auto alive = r.root.lock();
    if (alive.get() == &root) return r.movie->hasClass(className) ? r.movie->make(className) : nullptr;
  }
  return nullptr;
}

}  // namespace dw::externalclasses
