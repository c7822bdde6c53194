#pragma once
// Catalogues built apart from the ones in use, so that a worker can build one while the game thread goes on: each
// stage builds the catalogue of one game-data file from its document, touching nothing that a reader of the
// catalogue in use can see, and returns the step that puts the built catalogue in its place. The step runs on the
// game thread; until it runs, the catalogue in use is unchanged. GameDataCatalogues::stage finds them by file name.
#include <functional>
#include <memory>
#include <utility>

#include "Storage/data/DataTape.h"

namespace dw {

using PublishStep = std::function<void()>;

// Builds a fresh table with build(table) and returns the step that moves it into inUse. inUse is a catalogue's
// table of static storage, which outlives any step.
template <class Table, class Build>
PublishStep buildApart(Table& inUse, Build&& build) {
  auto built = std::make_shared<Table>();
  build(*built);
  return [&inUse, built] { inUse = std::move(*built); };
}

// The stages of the catalogues that keep more than one table (the others stage through CatalogueLibrary::stageData),
// each defined beside its catalogue.
namespace stages {
PublishStep library(TapeView doc);
PublishStep setEffect(TapeView doc);
}  // namespace stages

}  // namespace dw
