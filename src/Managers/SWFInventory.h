#pragma once
// A pet's body movie (pets/<id>.dwm) in a class space of its own, whose only parent is the platform's: every pet
// keeps its classes ("PetStaticFullBody", "Skill_0".."Skill_5") to itself, and none of them reaches the client's.
// On iOS the movie's classes go below the client's space instead, as every movie there does.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/movie/ClassSpace.h"
#include "platform/movie/Movie.h"

namespace dw {

class SWFInventory {
 public:
  struct Loaded {
    std::string petId;
    std::shared_ptr<const platform::movie::Movie> movie;
    std::shared_ptr<platform::movie::ClassSpace> classSpace;
  };
  using Done = std::function<void(const Loaded&)>;
  static constexpr const char* MOVIE_EXTENSION = ".dwm";

  SWFInventory() = delete;

  // onComplete once the movie has loaded; never when it fails (the failure goes to the debug log).
  static void load(std::string petId, Done onComplete);
  static std::string getItemPath(std::string_view id);
  // The space a pet movie's classes go into.
  static std::shared_ptr<platform::movie::ClassSpace> petClassSpace();
};

}  // namespace dw
