#pragma once
// Class spaces of loaded movies: a space maps exported class names to makers, and asks its parent first, so a name
// defined higher up keeps that definition (a movie cannot replace the program's own classes). The platform's space
// is the top; the program's own space is its child; a movie is loaded into the program's space, a child of it, or
// a fresh space whose only parent is the platform's.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::display {
class DisplayObject;
}

namespace platform::movie {

class Movie;

class ClassSpace {
 public:
  using Maker = std::function<std::shared_ptr<display::DisplayObject>()>;

  static std::shared_ptr<ClassSpace> platformSpace();
  static std::shared_ptr<ClassSpace> applicationSpace();
  explicit ClassSpace(std::shared_ptr<ClassSpace> parent) : m_parent(std::move(parent)) {}
  static std::shared_ptr<ClassSpace> childOf(std::shared_ptr<ClassSpace> parent) {
    return std::make_shared<ClassSpace>(std::move(parent));
  }

  const std::shared_ptr<ClassSpace>& parent() const { return m_parent; }
  // Adds every exported class of the movie (names already defined here stay as they are). The space keeps the
  // movie alive.
  void addMovie(std::shared_ptr<const Movie> movie);
  void define(std::string name, Maker maker);
  bool hasDefinition(std::string_view name) const;
  // A new instance of the class, nullptr when no space up the chain defines it.
  std::shared_ptr<display::DisplayObject> make(std::string_view name) const;

 private:
  const Maker* find(std::string_view name) const;

  std::shared_ptr<ClassSpace> m_parent;
  std::unordered_map<std::string, Maker> m_makers;
  std::vector<std::shared_ptr<const Movie>> m_movies;
};

}  // namespace platform::movie
