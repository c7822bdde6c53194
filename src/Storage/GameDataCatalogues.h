#pragma once
// The sixteen game-data files in build order, each with the catalogue that is built from it: one place for the
// loader, the tests and the benchmarks to build, merge and reset every catalogue.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Storage/data/DataTape.h"

namespace dw {

class GameDataCatalogues {
 public:
  // "skills", "library", "enemy", ... "animation", in the order they are built.
  static const std::vector<std::string>& fileNames();
  // Files whose local test rows may be merged, in merge order.
  static const std::vector<std::string>& testRowFiles();
  // Gives a parsed file to its catalogue's builder; false for a name that is not a game-data file.
  static bool construct(std::string_view name, TapeView doc);
  // Builds the catalogue of a file apart from the one in use, on any thread (see CatalogueStages.h), and returns the
  // step that puts it in place, to be run on the game thread; an empty step for a name that is not a game-data file.
  static std::function<void()> stage(std::string_view name, TapeView doc);
  // Merges test rows into the catalogue of a file; the count added (0 for files without test rows).
  static int mergeData(std::string_view name, TapeView doc);
  // Whether every catalogue has been built.
  static bool allConstructed();
  // Heap bytes held by all catalogues (an estimate; benchmarks measure the allocator).
  static size_t bytes();
  // Empties every catalogue and effect table (tests).
  static void resetAll();
};

}  // namespace dw
