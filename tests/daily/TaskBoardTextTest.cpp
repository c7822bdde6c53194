// The task board's texts: amounts grouped by thousands, reward lists written out, times left, entries split and
// summed by kind, and reward lines read back into entries (all or nothing).
#include <gtest/gtest.h>

#include "daily/TaskBoardView.h"

namespace dw::test {
namespace {

using platform::Value;
using Entries = std::vector<std::string>;

// The fraction is dropped before grouping, so 50000.9 gives 50,000 and not 50,001. A minus sign
// stays in front of the groups.
TEST(TaskBoardText, AmountsAreRoundedDownAndGroupedByThree) {
  const std::pair<double, const char*> cases[] = {
    { 0, "0" }, { 999, "999" }, { 1000, "1,000" }, { 50000.9, "50,000" }, { 1234567, "1,234,567" }, { -1500, "-1,500" },
  };
  for (const auto& [n, text] : cases) EXPECT_EQ(TaskBoardView::fmt(n), text) << n;
}

TEST(TaskBoardText, SpanReadsWholeMinutesAsDaysHoursAndTwoDigitMinutes) {
  // The first row is 90061 seconds: one day, one hour, one minute and a leftover second that is
  // not shown. The day part appears only from 86400 seconds up, while hours are written even when
  // zero. A negative span reads as zero.
  const std::pair<double, const char*> cases[] = {
    { 86400 + 3600 + 60 + 1, "1d 1h 01m" },
    { 59, "0h 00m" },
    { 3600, "1h 00m" },
    { 3599, "0h 59m" },
    { 2 * 86400, "2d 0h 00m" },
    { -30, "0h 00m" },
    { 600, "0h 10m" },
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(TaskBoardView::span(seconds), text) << seconds;
}

TEST(TaskBoardText, LabelNamesCurrenciesAndItemsWithTheirCounts) {
  // A colon marks the count where there is one, so material_874 keeps its underscore. Without a
  // colon the number after the underscore is the count, which is why pet_7 reads as seven. A kind
  // with no display name shows its raw id.
  const std::pair<Entries, const char*> cases[] = {
    { { "tokens_100", "material_874:10" }, "100 Tokens, 10 Moyai Coin" },
    { { "gold_50000", "tp_100", "ss_5", "xp_2500" }, "50,000 Gold, 100 TP, 5 SS, 2,500 XP" },
    { { "item_13:2" }, "2 item_13" },
    { { "pet_7" }, "7 pet" },
    { {}, "" },
  };
  for (const auto& [list, text] : cases) EXPECT_EQ(TaskBoardView::label(list), text) << text;
  EXPECT_EQ(TaskBoardView::label(Value::array({ "tokens_100", "gold_2000" })), "100 Tokens, 2,000 Gold");
  EXPECT_EQ(TaskBoardView::label(Value("tokens_100")), "") << "anything but a list names nothing";
}

TEST(TaskBoardText, SumSpecsAddsPerKindInTheBoardsOrder) {
  // The item comes first in the input but last in the result, and 100 + 900 gold merge into one
  // colon-form entry.
  EXPECT_EQ(TaskBoardView::sumSpecs(
                { "item_13:2", "gold_100", "material_874:5", "tokens_50", "gold_900", "item_13:1", "tokens_25" }),
            (Entries { "tokens:75", "gold:1000", "material_874:5", "item_13:3" }));
  EXPECT_EQ(TaskBoardView::splitSpec("material_874:10"), (std::pair<std::string, double> { "material_874", 10 }));
  EXPECT_EQ(TaskBoardView::splitSpec("tokens_100"), (std::pair<std::string, double> { "tokens", 100 }));
}

TEST(TaskBoardText, ParseRewardTextReadsEveryPartOrNothing) {
  // A comma inside a number only groups digits; the entries are parted by a comma and a space. One
  // unknown name discards the valid parts too, and empty text gives nullopt, not an empty list.
  const std::pair<const char*, std::optional<Entries>> cases[] = {
    { "100 Tokens, 50,000 Gold", Entries { "tokens:100", "gold:50000" } },
    { "100 Tokens, 100 TP, 100 SS, 10 Moyai Coin, 50,000 Gold",
      Entries { "tokens:100", "tp:100", "ss:100", "material_874:10", "gold:50000" } },
    { " 20 Moyai Coin ", Entries { "material_874:20" } },
    { "100 Tokens, 3 Ramen", std::nullopt },
    { "Tokens 100", std::nullopt },
    { "1.5 Gold", std::nullopt },
    { "", std::nullopt },
    { "100  Tokens", std::nullopt },
  };
  for (const auto& [text, entries] : cases) EXPECT_EQ(TaskBoardView::parseRewardText(text), entries) << text;
}

}  // namespace
}  // namespace dw::test
