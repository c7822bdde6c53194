#pragma once
// The static face of a game-data catalogue that keeps the records of one file in one table: building it from the
// file, merging the rows a later file adds, the staged build a worker runs, the counts and the reset. A catalogue
// derives from it, adds its own lookups over table(), and hides reset() where it keeps more than the table.
#include <cstddef>
#include <memory>

#include "Storage/CatalogueStages.h"
#include "Storage/data/Catalogue.h"

namespace dw {

template <class R>
class CatalogueLibrary {
 public:
  using Ptr = std::shared_ptr<R>;

  static void constructData(TapeView doc) { table().construct(doc); }
  static void constructData(const platform::Value& doc) { constructData(DocTape(doc).view()); }
  static int mergeData(TapeView doc) { return table().merge(doc); }
  static int mergeData(const platform::Value& doc) { return mergeData(DocTape(doc).view()); }
  // Builds a fresh table from doc; the step it returns puts that table in place of the one in use.
  static PublishStep stageData(TapeView doc) {
    return buildApart(table(), [&](auto& built) { built.construct(doc); });
  }
  static bool constructed() { return table().constructed(); }
  static size_t size() { return table().size(); }
  static size_t bytes() { return table().bytes(); }
  static void reset() { table().reset(); }

 protected:
  // The table in use: of static storage, so a staged build's step may move into it at any later time.
  static Catalogue<R>& table() {
    static Catalogue<R> t;
    return t;
  }
};

}  // namespace dw
