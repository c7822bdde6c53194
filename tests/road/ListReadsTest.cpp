// The checked reads of the tests' lists (support/ListReads.h): a read of a list too short for it records a fatal
// failure at its line naming the list and what it held, and ends the test; a read that fits reads the item itself.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/value/Value.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;

std::vector<std::string> shown() { return { "Saved." }; }

TEST(ListReads, AReadOfAListTooShortFailsNamingTheList) {
  std::vector<std::string> messages;
  const std::deque<int> two { 4, 5 };
  const Value reply = Value::parse(R"({ "status": 1 })");
  const Value args = Value::array({ 70001 });
  const Value nothing;
  struct Case {
    std::function<void()> read;
    const char* failure;
  } cases[] = {
    { [&] { (void)LAST_OF(messages); }, "messages has no last item: it is empty" },
    { [&] { (void)FIRST_OF(messages); }, "messages has no first item: it is empty" },
    { [&] { (void)ITEM_OF(two, 2); }, "two has no item 2: it has 2 items" },
    { [&] { (void)ITEM_OF(shown(), 1); }, "shown() has no item 1: it has 1 item" },
    { [&] { (void)ITEM_OF(reply, 0); }, "reply has no item 0: it is not a list but object" },
    { [&] { (void)LAST_OF(nothing); }, "nothing has no last item: it is not a list but null" },
    { [&] { (void)ITEM_OF(args, 1); }, "args has no item 1: it has 1 item" },
    { [&] { (void)ITEM_OF(two, -1); }, "two has no item -1" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failure);
    ::testing::TestPartResultArray failures;
    bool ended = false;
    {
      ::testing::ScopedFakeTestPartResultReporter reporter(
          ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
      try {
        c.read();
      } catch (const ShortList& e) { ended = std::string(e.what()).starts_with(c.failure); }
    }
    EXPECT_TRUE(ended) << "the read ends the test";
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.GetTestPartResult(0).fatally_failed());
    const std::string message = failures.GetTestPartResult(0).message();
    EXPECT_EQ(message.substr(0, message.find('\n')), c.failure) << "the message's first line (the trace follows)";
    EXPECT_TRUE(std::string(failures.GetTestPartResult(0).file_name()).ends_with("ListReadsTest.cpp"));
  }
}

// A list the test holds is read in place, whatever kind of list it is; a list made for the read gives a copy.
TEST(ListReads, AReadThatFitsReadsTheItem) {
  std::vector<int> numbers { 1, 2, 3 };
  LAST_OF(numbers) = 9;
  ITEM_OF(numbers, 0) = 7;
  EXPECT_EQ(numbers, (std::vector<int> { 7, 2, 9 }));
  Value rows = Value::array({ Value::object(), 2 });
  ITEM_OF(rows, 0)["clothing"] = "set_1_1";
  EXPECT_EQ(rows, Value::parse(R"([{ "clothing": "set_1_1" }, 2])"));
  std::vector<bool> flags(3);
  ITEM_OF(flags, 2) = true;
  EXPECT_EQ(flags, (std::vector<bool> { false, false, true }));
  int fds[2] = { 3, 4 };
  EXPECT_EQ(LAST_OF(fds), 4);
  const std::array<std::string, 2> names { "a", "b" };
  EXPECT_EQ(&FIRST_OF(names), names.data());
  std::deque<std::unique_ptr<int>> owned;
  owned.push_back(std::make_unique<int>(5));
  EXPECT_EQ(*FIRST_OF(owned), 5);
  static_assert(!std::is_reference_v<decltype(FIRST_OF(shown()))>, "an item of a list made for the read is a copy");
  EXPECT_EQ(FIRST_OF(shown()), "Saved.");
}

}  // namespace
}  // namespace dw::test
