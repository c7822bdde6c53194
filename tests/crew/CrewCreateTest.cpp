// Crew creation: the typed id as a clan search and a crew search read it and the page counts of both lists as
// tables; then against the local server's crew service, for a player in no crew, the crew building into crew
// creation, the list of crews taking requests paged, searched in the list, on the server and nowhere, a join
// request as the service receives it, the list opened again on its page and choice, and a crew founded into its
// crew village with the tokens lowered by the fee.
#include <gtest/gtest.h>

#include "Storage/Character.h"
#include "clan/ClanTable.h"
#include "crew/CrewCreate.h"
#include "shell/Confirmation.h"
#include "support/CrewFixture.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::MovieClip;

TEST(CrewCreateRules, IdsAsTheClanAndTheCrewSearchReadThemAndPageCounts) {
  struct Id {
    const char* typed;
    int64_t clan;
    std::optional<int64_t> crew;
  } ids[] = {
    { " 42 ", 42, 42 },
    { "42ab", 0, 42 },
    { "abc", 0, std::nullopt },
    { "0", 0, std::nullopt },
    { "-3", -3, std::nullopt },
    { "", 0, std::nullopt },
    { "1234567890123456", 1234567890123456, std::nullopt },
  };
  for (const Id& c : ids) {
    EXPECT_EQ(ClanTable::searchNumber(c.typed), c.clan) << "clan: " << c.typed;
    EXPECT_EQ(CrewCreate::searchId(c.typed), c.crew) << "crew: " << c.typed;
  }
  // The clan list shows 6 a page, the crew list 8; an empty list has no page.
  struct Pages {
    size_t entries;
    int clan, crew;
  } pages[] = { { 6, 1, 1 }, { 7, 2, 1 }, { 17, 3, 3 }, { 0, 0, 0 } };
  for (const Pages& p : pages) {
    EXPECT_EQ(ClanTable::pageCount(p.entries, 6), p.clan) << p.entries;
    EXPECT_EQ(ClanTable::pageCount(p.entries, CrewCreate::ROWS), p.crew) << p.entries;
  }
}

class CrewCreateServer : public CrewServerTest {
 protected:
  // Logged in as jiro (in no crew) and through the crew building into crew creation.
  std::shared_ptr<CrewCreate> openCreate() {
    enterVillage("jiro", "newbanner");
    if (HasFatalFailure()) return nullptr;
    pressCrewBuilding();
    EXPECT_TRUE(until([&] { return create() != nullptr; })) << shell->extSwfPanel;
    return create();
  }
  std::shared_ptr<CrewCreate> create() const {
    if (shell->extSwfPanel != CrewCreate::NAME || !shell->extClassLoaded) return nullptr;
    auto screen = std::dynamic_pointer_cast<CrewCreate>(std::static_pointer_cast<Destroyable>(shell->extClassLoaded));
    return screen && !screen->destroyed() ? screen : nullptr;
  }
  // A text of the list as it shows now (a row's frame brings texts of its own).
  static std::string listText(const CrewCreate& c, const std::string& path) {
    auto holder = c.part<platform::display::DisplayObjectContainer>("requestMemberListMc");
    auto field = std::dynamic_pointer_cast<platform::display::TextField>(holder->getChildByPath(path));
    return field ? field->text() : "<no " + path + ">";
  }
  void openList(CrewCreate& c) {
    click(c.part("btn_requestmembership"));
    ASSERT_TRUE(waitForReply());
    ASSERT_TRUE(c.part("requestMemberListMc")->visible());
  }
  void searchFor(CrewCreate& c, std::string_view typed) {
    type(c.part<platform::display::TextField>("requestMemberListMc.searchTxt"), typed);
    click(c.part("requestMemberListMc.searchBtn"));
  }
  std::string lastNotice() const {
    const auto all = notices();
    return all.empty() ? "<no notice>" : LAST_OF(all);
  }
};

TEST_F(CrewCreateServer, TheListPagedSearchedAndAJoinRequestAsTheServiceReceivesIt) {
  auto c = openCreate();
  ASSERT_TRUE(c);
  EXPECT_EQ(text(*c, "lbl_fees"), "500") << "the season's fee";
  EXPECT_EQ(text(*c, "lbl_create"), "Create Crew");
  EXPECT_TRUE(screen<Village>()->visible()) << "crew creation keeps the village and HUD";
  openList(*c);
  click(c->part("requestMemberListMc.btn_sendrequest"));
  // Each notice is read and closed by its button before the player clicks on.
  EXPECT_EQ(readLastNotice(), CrewCreate::SELECT_FIRST);
  EXPECT_EQ(c->allCrews().size(), 11u);
  EXPECT_EQ(listText(*c, "pageTxt"), "1/2");
  EXPECT_EQ(listText(*c, "clan_0.rankingTxt"), "1");
  EXPECT_EQ(listText(*c, "clan_0.idTxt"), "[303]");
  EXPECT_EQ(listText(*c, "clan_0.nameTxt"), "Iron Gale");
  EXPECT_EQ(listText(*c, "clan_1.totalMemberTxt"), "3/30") << "Ember Lantern, second by ranking";
  click(c->part("requestMemberListMc.nextPageBtn"));
  EXPECT_EQ(listText(*c, "pageTxt"), "2/2");
  EXPECT_TRUE(c->part("requestMemberListMc.clan_2")->visible());
  EXPECT_FALSE(c->part("requestMemberListMc.clan_3")->visible());
  click(c->part("requestMemberListMc.nextPageBtn"));
  EXPECT_EQ(listText(*c, "pageTxt"), "2/2");
  // Chosen on page 2, then the list closed and opened again: its page and choice stay.
  click(c->part("requestMemberListMc.clan_1"));
  const int64_t chosen = c->selectedCrewId();
  EXPECT_EQ(listText(*c, "lbl_request_remark"), "Send a request to " + listText(*c, "clan_1.nameTxt") + " crew?");
  EXPECT_EQ(frame(*c, "requestMemberListMc.clan_1"), 2);
  EXPECT_EQ(listText(*c, "clan_1.nameTxt"), "Night Kite") << "the chosen row keeps its texts";
  click(c->part("requestMemberListMc.closeBtn"));
  EXPECT_FALSE(c->part("requestMemberListMc")->visible());
  openList(*c);
  EXPECT_EQ(listText(*c, "pageTxt"), "2/2");
  EXPECT_EQ(c->selectedCrewId(), chosen);
  EXPECT_EQ(frame(*c, "requestMemberListMc.clan_1"), 2);

  // Found in the list (no call), only on the server, and nowhere.
  const size_t before = crewCalls().size();
  searchFor(*c, " 304 ");
  EXPECT_EQ(c->shownCrews().size(), 1u);
  EXPECT_EQ(listText(*c, "clan_0.nameTxt"), "Moss Step");
  EXPECT_EQ(listText(*c, "pageTxt"), "1/1");
  EXPECT_EQ(crewCalls().size(), before) << "found in the loaded list";
  searchFor(*c, "342cove");
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(listText(*c, "clan_0.nameTxt"), "Hidden Cove");
  EXPECT_EQ(listText(*c, "clan_0.rankingTxt"), "1");
  EXPECT_EQ(listText(*c, "pageTxt"), "1/1");
  searchFor(*c, "999");
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(readLastNotice(), CrewCreate::NOT_FOUND);
  EXPECT_EQ(c->shownCrews().size(), 11u) << "the search is cleared";
  EXPECT_EQ(listText(*c, "searchTxt"), "");
  for (const char* bad : { "abc", "0", "-3" }) {
    searchFor(*c, bad);
    EXPECT_EQ(readLastNotice(), CrewCreate::BAD_ID) << bad;
  }

  // The join request goes to the crew chosen before.
  click(c->part("requestMemberListMc.btn_sendrequest"));
  ASSERT_TRUE(waitForReply());
  const Value calls = crewCalls();
  std::vector<std::string> paths;
  for (size_t i = before; i < calls.size(); ++i) paths.push_back(platform::getString(calls[i], "path"));
  EXPECT_EQ(paths, (std::vector<std::string> { "/crew/request/available/342", "/crew/request/available/999",
                                               "/crew/player/request/" + std::to_string(chosen) }));
  EXPECT_EQ(lastNotice(), platform::getString(LAST_OF(calls)["answer"]["data"], "result"));
  EXPECT_EQ(lastNotice().rfind("Your request has been sent to ", 0), 0u);
}

TEST_F(CrewCreateServer, ACrewFoundedIntoItsVillageWithTheTokensLoweredByTheFee) {
  auto c = openCreate();
  ASSERT_TRUE(c);
  // The empty name is found out after the question.
  click(c->part("createClanBtn"));
  ASSERT_TRUE(c->confirmation());
  EXPECT_EQ(c->confirmation()->txt()->text(), "Are you sure want to create  crew for 500 tokens?");
  click(c->confirmation()->btn_confirm());
  EXPECT_EQ(readLastNotice(), CrewCreate::EMPTY_NAME);
  EXPECT_FALSE(c->confirmation());

  type(c->part<platform::display::TextField>("clanNameInput"), "Ember Lantern");
  click(c->part("createClanBtn"));
  click(c->confirmation()->btn_confirm());
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(readLastNotice(), "This crew name is already taken.");
  EXPECT_EQ(Character::account_tokens.get(), 1000) << "a refusal costs nothing";

  type(c->part<platform::display::TextField>("clanNameInput"), "Paper Lanterns");
  click(c->part("createClanBtn"));
  EXPECT_EQ(c->confirmation()->txt()->text(), "Are you sure want to create Paper Lanterns crew for 500 tokens?");
  click(c->confirmation()->btn_confirm());
  ASSERT_TRUE(until([&] { return crewVillage() != nullptr && !overlayUp(); }));
  EXPECT_TRUE(c->destroyed());
  EXPECT_EQ(Character::account_tokens.get(), 500) << "1000 less the fee of 500";
  EXPECT_EQ(crewText(*crewVillage(), "clanStatusMc.clanNameTxt"), "Paper Lanterns");
  const Value calls = crewCalls();
  bool founded = false;
  for (const Value& call : calls)
    if (call["path"] == "/crew/create" && call["answer"] == Value { { "status", "ok" } })
      founded = call["body"] == Value { { "name", "Paper Lanterns" } };
  EXPECT_TRUE(founded);
}

}  // namespace
}  // namespace dw::test
