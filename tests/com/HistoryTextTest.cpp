// A group's history as its hall shows it: a text newest first with every entry kept, a list as given.
#include <gtest/gtest.h>

#include "com/utils/HistoryText.h"

namespace dw {
namespace {

using platform::Value;

TEST(HistoryText, TextsNewestFirstAndListsAsGiven) {
  struct Case {
    Value histories;
    const char* shown;
  } cases[] = {
    // The service's own form: each entry behind a separator, the newest last.
    { "<br />a<br />b", "b<br />a<br />" },
    { "<br />a<br />b<br />c", "c<br />b<br />a<br />" },
    // An entry before the first separator is an entry too.
    { "a<br />b", "b<br />a<br />" },
    { "a<br />b<br />c", "c<br />b<br />a<br />" },
    // An empty piece after the last separator stays an (empty) entry.
    { "<br />a<br />", "<br />a<br />" },
    { "a<br />b<br />", "<br />b<br />a<br />" },
    // Without a separator: one entry; nothing is one empty entry.
    { "only one", "only one<br />" },
    { "", "<br />" },
    { Value(), "<br />" },
    // The other separator is no separator of a text.
    { "a<br/>b", "a<br/>b<br />" },
    { Value::array({ "a", "b", "c" }), "a<br/>b<br/>c" },
    { Value::array({ "a", Value(), 7 }), "a<br/><br/>7" },
    { Value::array(), "" },
  };
  for (const Case& c : cases) EXPECT_EQ(history::shown(c.histories), c.shown) << c.histories.dump();
}

}  // namespace
}  // namespace dw
