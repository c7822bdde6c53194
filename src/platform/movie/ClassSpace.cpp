/*
 * Builds the chain of class spaces and makes instances by name. The two static functions each hold
 * one space for the whole run, the program's as a child of the platform's. addMovie() and define()
 * fill a space's own table, and lookups go through find(), which climbs to the top space before it
 * looks here.
 */
#include "platform/movie/ClassSpace.h"

#include "platform/display/DisplayObject.h"
#include "platform/movie/Movie.h"

namespace platform::movie {

std::shared_ptr<ClassSpace> ClassSpace::platformSpace() {
  static auto space = std::make_shared<ClassSpace>(nullptr);
  return space;
}

std::shared_ptr<ClassSpace> ClassSpace::applicationSpace() {
  static auto space = std::make_shared<ClassSpace>(platformSpace());
  return space;
}

void ClassSpace::addMovie(std::shared_ptr<const Movie> movie) {
  if (!movie) return;
  for (const std::string& name : movie->classNames()) {
    // The maker holds the movie weakly because m_movies already owns it; a copied maker that
    // outlives the space gives nullptr.
    std::weak_ptr<const Movie> weak = movie;
    m_makers.try_emplace(name, [weak, name]() -> std::shared_ptr<display::DisplayObject> {
      auto m = weak.lock();
      return m ? m->make(name) : nullptr;
    });
  }
  m_movies.push_back(std::move(movie));
}

void ClassSpace::define(std::string name, Maker maker) {
  if (maker) m_makers.try_emplace(std::move(name), std::move(maker));
}

const ClassSpace::Maker* ClassSpace::find(std::string_view name) const {
  if (m_parent)
    if (const Maker* m = m_parent->find(name)) return m;
  auto it = m_makers.find(std::string(name));
  return it == m_makers.end() ? nullptr : &it->second;
}

bool ClassSpace::hasDefinition(std::string_view name) const { return find(name) != nullptr; }

std::shared_ptr<display::DisplayObject> ClassSpace::make(std::string_view name) const {
  const Maker* m = find(name);
  return m ? (*m)() : nullptr;
}

}  // namespace platform::movie
