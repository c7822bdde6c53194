// Founding and joining a clan: the id and page rules as tables, then against the local server's clan service a clan
// founded from the clan creation screen into its village, and the clans taking requests searched in the loaded list,
// on the server and nowhere, with a join request as the service received it.
#include <gtest/gtest.h>

#include "Storage/Character.h"
#include "clan/ClanCreate.h"
#include "clan/ClanRequest.h"
#include "clan/ClanTable.h"
#include "shell/Confirmation.h"
#include "support/ClanFixture.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::TextField;

TEST(ClanFoundingRules, SearchIdsPageCountsRewardsAndFee) {
  struct Id {
    const char* typed;
    int64_t clan;
  } ids[] = { { " 42 ", 42 }, { "42ab", 0 }, { "abc", 0 }, { "0", 0 }, { "-3", -3 } };
  for (const Id& id : ids) EXPECT_EQ(ClanTable::searchNumber(id.typed), id.clan) << '"' << id.typed << '"';

  struct Pages {
    size_t entries;
    int six;
  } pages[] = { { 6, 1 }, { 7, 2 }, { 17, 3 }, { 0, 0 } };
  for (const Pages& p : pages) EXPECT_EQ(ClanTable::pageCount(p.entries, ClanRequest::ROWS), p.six) << p.entries;

  EXPECT_EQ(ClanCreate::rewards(0),
            (std::array<std::string, 5> { "wpn_400", "back_100", "hair_78_0", "set_300_0", "skill_01" }));
  EXPECT_EQ(ITEM_OF(ClanCreate::rewards(1), 2), "hair_78_1");
  EXPECT_EQ(ITEM_OF(ClanCreate::rewards(1), 3), "set_300_1");
  EXPECT_EQ(ClanCreate::feeText(400), "Fee:  400 Tokens");
}

class ClanFounding : public ClanServerTest {
 protected:
  // In the village as jiro (in no clan), then through the clan building to clan creation.
  std::shared_ptr<ClanCreate> openCreation() {
    enterVillage("jiro", "newbanner");
    if (HasFatalFailure()) return nullptr;
    pressClanBuilding();
    return screen<ClanCreate>();
  }
  std::shared_ptr<ClanRequest> openRequests(ClanCreate& create) {
    click(create.part("btn_clan_list"));
    auto list = screen<ClanRequest>();
    EXPECT_TRUE(list && waitForReply());
    return list;
  }
  void search(ClanRequest& list, const std::string& typed) {
    type(list.part<TextField>("panel.txt_search"), typed);
    click(list.part("panel.btn_search"));
  }
  // The names the rows show, hidden rows left out.
  std::vector<std::string> rowNames(const ClanRequest& list) {
    std::vector<std::string> out;
    for (int r = 0; r < ClanRequest::ROWS; ++r) {
      auto row = list.part<platform::display::DisplayObjectContainer>("panel.clan_" + std::to_string(r));
      if (row->visible()) out.push_back(row->getChild<TextField>("clan_name")->text());
    }
    return out;
  }
};

TEST_F(ClanFounding, AClanFoundedUnderItsNameOpensItsVillageWithTheFeePaid) {
  auto create = openCreation();
  ASSERT_TRUE(create);
  EXPECT_EQ(text(*create, "feeTxt"), "Fee:  400 Tokens");
  EXPECT_EQ(Character::account_tokens.get(), 1000);

  // An empty name is refused only after the confirmation, and nothing is sent.
  click(create->part("btn_create"));
  ASSERT_TRUE(create->confirmation());
  EXPECT_EQ(create->confirmation()->txt()->text(), ClanCreate::QUESTION);
  EXPECT_TRUE(notices().empty());
  click(create->confirmation()->btn_confirm());
  EXPECT_EQ(notices(), (std::vector<std::string> { std::string(ClanCreate::EMPTY_NAME) }));
  EXPECT_FALSE(overlayUp());
  dismissNotices();

  type(create->part<TextField>("clan_name"), "Paper Cranes");
  click(create->part("btn_create"));
  click(create->confirmation()->btn_confirm());
  ASSERT_TRUE(until([&] { return clanVillage() != nullptr; }));
  auto village = clanVillage();
  EXPECT_TRUE(create->destroyed());
  EXPECT_EQ(Character::account_tokens.get(), 600);
  EXPECT_EQ(text(*village, "txt_clan_name"), "Paper Cranes");
  EXPECT_EQ(text(*village, "txt_members"), "1 / 10");
  EXPECT_EQ(text(*village, "txt_tokens"), "600");
  const Value calls = clanCalls();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[1]["path"], "/clan/create");
  EXPECT_EQ(calls[1]["body"], (Value { { "name", "Paper Cranes" } }));
  EXPECT_EQ(calls[1]["answer"], "ok");
  EXPECT_EQ(calls[2]["path"], "/clan/player/clan");
}

TEST_F(ClanFounding, ATakenNameIsTheServicesRefusalAndKeepsTheTokens) {
  auto create = openCreation();
  ASSERT_TRUE(create);
  type(create->part<TextField>("clan_name"), "lantern hall");
  click(create->part("btn_create"));
  click(create->confirmation()->btn_confirm());
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(notices(), (std::vector<std::string> { "This clan name is already taken." }));
  EXPECT_EQ(Character::account_tokens.get(), 1000);
  EXPECT_FALSE(create->destroyed());
}

TEST_F(ClanFounding, SearchesInTheListOnTheServerAndNowhereThenAJoinRequest) {
  auto create = openCreation();
  ASSERT_TRUE(create);
  auto list = openRequests(*create);
  ASSERT_TRUE(list);
  EXPECT_TRUE(create->destroyed()) << "the list takes the creation screen's place";
  const std::vector<std::string> firstPage { "Lantern Hall", "Mist Lotus", "Iron Bark",
                                             "Red Kite",     "Stone Well", "Quiet Fox" };
  EXPECT_EQ(rowNames(*list), firstPage);
  EXPECT_EQ(text(*list, "panel.txt_page"), "1 / 2");
  click(list->part("panel.btn_next"));
  EXPECT_EQ(rowNames(*list), (std::vector<std::string> { "Ash Crane" }));
  click(list->part("panel.btn_next"));
  EXPECT_EQ(text(*list, "panel.txt_page"), "2 / 2") << "no page after the last";

  // In the loaded list: no server call.
  const size_t before = clanCalls().size();
  search(*list, "503");
  EXPECT_EQ(rowNames(*list), (std::vector<std::string> { "Iron Bark" }));
  EXPECT_EQ(text(*list, "panel.txt_page"), "1 / 1");
  EXPECT_EQ(clanCalls().size(), before);

  // Only on the server: an unlisted clan.
  search(*list, "508");
  EXPECT_EQ(LAST_OF(shell->messages), ClanTable::SEARCHING);
  ASSERT_TRUE(until([&] { return rowNames(*list) == std::vector<std::string> { "Hidden Moon" }; }));
  EXPECT_EQ(LAST_OF(clanPaths()), "/clan/request/available/508");
  EXPECT_TRUE(notices().empty());

  // Nowhere.
  search(*list, "999");
  ASSERT_TRUE(until([&] { return !notices().empty(); }));
  EXPECT_EQ(notices(), (std::vector<std::string> { std::string(ClanTable::NOT_FOUND) }));
  EXPECT_EQ(text(*list, "panel.txt_page"), "1 / 0");
  dismissNotices();

  // An empty search brings the full list back from page 1.
  search(*list, "");
  EXPECT_EQ(rowNames(*list), firstPage);
  EXPECT_EQ(text(*list, "panel.txt_page"), "1 / 2");

  // A choice lost by paging asks for a choice.
  click(list->part("panel.clan_1"));
  click(list->part("panel.btn_next"));
  click(list->part("panel.btn_request"));
  EXPECT_EQ(notices(), (std::vector<std::string> { std::string(ClanTable::SELECT_FIRST) }));
  dismissNotices();

  click(list->part("panel.btn_prev"));
  click(list->part("panel.clan_1"));
  EXPECT_EQ(list->selectedClanId(), 502);
  EXPECT_EQ(frame(*list, "panel.clan_1"), 2);
  click(list->part("panel.btn_request"));
  ASSERT_TRUE(until([&] { return !notices().empty() && !overlayUp(); }));
  EXPECT_EQ(readNotices(), (std::vector<std::string> { "Your request has been sent to Mist Lotus." }));
  const Value calls = clanCalls();
  bool requested = false;
  for (const Value& call : calls)
    if (call["path"] == "/clan/player/request/502") {
      requested = true;
      EXPECT_EQ(call["char_id"], 72201);
    }
  EXPECT_TRUE(requested);
  EXPECT_EQ(LAST_OF(clanPaths()), "/clan/request/available") << "the list is loaded again";

  // Closing lands on a new clan creation screen.
  click(list->part("panel.btn_close"));
  EXPECT_TRUE(list->destroyed());
  auto again = screen<ClanCreate>();
  ASSERT_TRUE(again);
  EXPECT_NE(again, create);
}

}  // namespace
}  // namespace dw::test
