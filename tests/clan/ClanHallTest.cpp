// The clan hall: the history order and the reward board as tables, then against the local server's clan service the
// tabs as the master, the elder and a plain member see them, and the management as the service receives it: a kick,
// the elder unmade and made, a rename, a leave and a disband, a swap lost on its way, and the close into the village.
#include <gtest/gtest.h>

#include <algorithm>

#include "Storage/Character.h"
#include "clan/ClanHall.h"
#include "shell/Confirmation.h"
#include "shell/Messages.h"
#include "support/ClanFixture.h"
#include "support/HostileMarkup.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::TextField;

// The text is cut at the breaks and the pieces are put back in reverse, each followed by a break.
// A leading break adds no empty entry at the end, so the first two cases give the same result,
// while a trailing one leaves an empty piece that comes first. Text without a break is returned
// unchanged.
TEST(ClanHallRules, HistoryNewestFirstWithEveryEntry) {
  struct Case {
    const char* text;
    const char* shown;
  } cases[] = {
    { "a<br />b<br />c", "c<br />b<br />a<br />" },
    { "<br />a<br />b<br />c", "c<br />b<br />a<br />" },
    { "a<br />b<br />", "<br />b<br />a<br />" },
    { "only one", "only one" },
  };
  for (const Case& c : cases) EXPECT_EQ(ClanHall::historyNewestFirst(c.text), c.shown) << c.text;
}

TEST(ClanHallRules, RewardBoardDefaultsAndTheSeasonsFigures) {
  struct Row {
    const char* tokens;
    const char* reputation;
    const char* amount;
  } defaults[] = {
    { "1200 Tokens", "500,000", "" },  { "1000 Tokens", "375,000", "" },  { "800 Tokens", "200,000", "" },
    { "600 Tokens", "50,000", "25x" }, { "500 Tokens", "10,000", "10x" },
  };
  // With no season data the board falls back to built-in figures. Only the last two rows carry an
  // amount.
  const auto rows = ClanHall::rewardRows(nullptr);
  ASSERT_EQ(rows.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(rows[i].tokens, defaults[i].tokens) << i;
    EXPECT_EQ(rows[i].reputation, std::string(defaults[i].reputation) + " Reputation points\nto get:") << i;
    EXPECT_EQ(rows[i].amount, defaults[i].amount) << i;
  }
  EXPECT_EQ(rows[0].title, "Champion");
  EXPECT_EQ(rows[4].title, "5th - 10th");
  EXPECT_EQ(ClanHall::rewardIcons(nullptr), (std::vector<std::string> { "skill_6001", "wpn_6004", "back_6001" }));

  // The keys count in opposite directions. tokens_1 belongs to the top row, but m5_rep also lands
  // in the top row and m1_reward in the bottom one, so row i takes the m figures numbered 5 - i. A
  // reward's amount is what follows the colon: material_69:30 gives 30x.
  const Value season { { "tokens_1", 3000 },
                       { "m5_rep", "1234567" },
                       { "m1_reward", "material_69:30" },
                       { "m2_reward", "material_69" },
                       { "m4_reward", "wpn_9" } };
  const auto own = ClanHall::rewardRows(season);
  EXPECT_EQ(ITEM_OF(own, 0).tokens, "3000 Tokens");
  EXPECT_EQ(ITEM_OF(own, 0).reputation, "1,234,567 Reputation points\nto get:");
  EXPECT_EQ(ITEM_OF(own, 4).amount, "30x");
  EXPECT_EQ(ITEM_OF(own, 3).amount, "") << "an id without an amount";
  // Once season data is given, a missing reward leaves its icon empty instead of bringing back the
  // default. The m4 reward fills the second place.
  EXPECT_EQ(ClanHall::rewardIcons(season), (std::vector<std::string> { "", "wpn_9", "" }));
}

// The figures are the cost, the tax and their sum. The tax is kept to whole tokens: 10 * 100 =
// 1000 at 0.1234 is 123.4, which counts as 123 and makes 1123.
TEST(ClanHallRules, OnigiriGiftFiguresAndSteps) {
  struct Figures {
    int64_t price, amount;
    double taxRate;
    ClanHall::GiftFigures figures;
  } figures[] = {
    { 10, 100, 0.15, { 1000, 150, 1150 } },
    { 10, 100, 0.1234, { 1000, 123, 1123 } },
    { 7, 300, 0, { 2100, 0, 2100 } },
  };
  for (const Figures& f : figures) EXPECT_EQ(ClanHall::giftFigures(f.price, f.amount, f.taxRate), f.figures);
  // With 250 remaining the amount goes 100, 200 and no further; it never goes below 100, even above the most.
  struct Step {
    // Here most is what the member can still receive; a step that would pass it leaves the amount
    // as it was.
    int64_t amount, most;
    bool up;
    int64_t next;
  } steps[] = { { 100, 250, true, 200 },
                { 200, 250, true, 200 },
                { 200, 250, false, 100 },
                { 100, 250, false, 100 },
                { 100, 50, true, 100 } };
  for (const Step& s : steps)
    EXPECT_EQ(ClanHall::giftStep(s.amount, s.most, s.up), s.next) << s.amount << (s.up ? " up" : " down");
}

class ClanHallServer : public ClanServerTest {
 protected:
  // Shows the members tab and chooses the member of that name.
  void choose(ClanHall& hall, const std::string& name) {
    click(hall.part("btn_members"));
    // The reply must be in before the rows are read. A failed assertion here ends only this
    // helper, not the test that called it.
    ASSERT_TRUE(waitForReply());
    for (int r = 0; r < ClanHall::MEMBER_ROWS; ++r) {
      auto row = hall.part<platform::display::DisplayObjectContainer>("membersMC")
                     ->getChild<platform::display::DisplayObjectContainer>("member_" + std::to_string(r));
      // A hidden row is passed over whatever name it holds. Returning with the click means the
      // failure below is reached only when no visible row matches; other pages are not searched.
      if (row && row->visible() && row->getChild<TextField>("member_name")->text() == name) return click(row);
    }
    FAIL() << "no member " << name;
  }
  // Gives null when no confirmation is open, which the leave test uses to show that a wrong word
  // goes no further.
  std::shared_ptr<Confirmation> confirmationOf(ClanHall& hall) { return child<Confirmation>(hall); }
  bool shown(ClanHall& hall, const std::string& name) { return hall.part(name)->visible(); }
};

// What each role sees: the invite button, the announcement's buttons and editing, and the member actions on a chosen
// plain member and on the elder.
struct Role {
  const char* user;
  const char* password;
  // The invite flag also decides whether the gift button is expected, since both belong to the
  // master and the elder. demoteOnElder is checked with the elder chosen, kickAndPromote with a
  // plain member chosen.
  bool invite, announce, kickAndPromote, demoteOnElder;
};

// Joins the hall helpers with a Role parameter, so the one test body below runs once for each
// role.
class ClanHallRoles : public ClanHallServer, public ::testing::WithParamInterface<Role> {};

TEST_P(ClanHallRoles, TheTabsShowTheControlsOfTheRole) {
  const Role& r = GetParam();
  auto hall = openHall(r.user, r.password);
  ASSERT_TRUE(hall);
  EXPECT_EQ(hall->tab(), "general");
  // Frame 1 marks the tab that is open and frame 2 one that is not.
  EXPECT_EQ(frame(*hall, "btn_general"), 1);
  EXPECT_EQ(frame(*hall, "btn_members"), 2);
  EXPECT_EQ(text(*hall, "generalMC.clan_name"), "Lantern Hall");
  EXPECT_EQ(text(*hall, "generalMC.clan_id"), "501");
  EXPECT_EQ(text(*hall, "generalMC.clan_master"), "Shinobu");
  EXPECT_EQ(text(*hall, "generalMC.clan_elder"), "Isamu");
  EXPECT_EQ(text(*hall, "generalMC.hotspringlvl"), "Level 2");
  EXPECT_EQ(text(*hall, "generalMC.hotspringdesc"), "+60% maximum HP");
  EXPECT_EQ(frame(*hall, "generalMC.traininghallmc"), 4);
  EXPECT_EQ(shown(*hall, "generalMC.btn_invite"), r.invite);
  for (const char* everyone :
       { "generalMC.btn_quit", "generalMC.btn_gold", "generalMC.btn_token", "generalMC.btn_manage" })
    EXPECT_TRUE(shown(*hall, everyone)) << everyone;

  click(hall->part("btn_announcement"));
  EXPECT_EQ(text(*hall, "announcementMC.announcementTxt"), "Clan battles every evening. Bring onigiri!");
  EXPECT_EQ(shown(*hall, "announcementMC.btn_save"), r.announce);
  EXPECT_EQ(shown(*hall, "announcementMC.btn_publish"), r.announce);
  // Saving needs more than a visible button: the text field itself is an input field only for
  // roles that may edit the announcement.
  EXPECT_EQ(hall->part<TextField>("announcementMC.announcementTxt")->type() == TextField::Type::Input, r.announce);
  EXPECT_FALSE(shown(*hall, "generalMC"));

  // For the plain member's run this is her own row, and she still gets the profile button but no
  // management actions.
  choose(*hall, "Kaede");
  EXPECT_EQ(text(*hall, "membersMC.txt_total_members"), "5");
  EXPECT_EQ(text(*hall, "membersMC.txt_page"), "1 / 1");
  EXPECT_TRUE(shown(*hall, "membersMC.btn_profile"));
  EXPECT_EQ(shown(*hall, "membersMC.btn_remove"), r.kickAndPromote);
  EXPECT_EQ(shown(*hall, "membersMC.btn_promote"), r.kickAndPromote);
  EXPECT_FALSE(shown(*hall, "membersMC.btn_demote"));
  EXPECT_EQ(shown(*hall, "membersMC.btn_send"), r.invite) << "the gift, for the master and the elder";
  choose(*hall, "Isamu");
  EXPECT_EQ(shown(*hall, "membersMC.btn_demote"), r.demoteOnElder);
  // Promote is hidden for each role here, because the chosen member already is the elder.
  EXPECT_FALSE(shown(*hall, "membersMC.btn_promote"));
}

// The flags follow the order of the fields in Role. The last argument names each run after its
// login; such names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Roles, ClanHallRoles,
                         ::testing::Values(Role { "shinobu", "lanternhall", true, true, true, true },
                                           Role { "isamu", "secondseat", true, true, false, false },
                                           Role { "kaede", "mossgate", false, false, false, false }),
                         [](const ::testing::TestParamInfo<Role>& info) { return std::string(info.param.user); });

TEST_F(ClanHallServer, HistoryAnnouncementAndTheCloseIntoTheVillage) {
  auto hall = openHall("shinobu", "lanternhall");
  ASSERT_TRUE(hall);
  click(hall->part("btn_history"));
  // The history panel is not shown at once after the click, so the test waits for it before
  // reading the text.
  ASSERT_TRUE(until([&] { return shown(*hall, "historyMC"); }));
  const std::string history = text(*hall, "historyMC.historyTxt");
  const auto newest = history.find("Kaede joined"), oldest = history.find("Shinobu founded");
  // Both positions are checked before they are compared. npos is the largest value of its type, so
  // a missing oldest entry would otherwise pass as coming after the newest.
  ASSERT_NE(newest, std::string::npos) << history;
  ASSERT_NE(oldest, std::string::npos) << history << ": the oldest entry is shown too";
  EXPECT_LT(newest, oldest);

  click(hall->part("btn_announcement"));
  type(hall->part<TextField>("announcementMC.announcementTxt"), "War at eight.");
  click(hall->part("announcementMC.btn_save"));
  ASSERT_TRUE(until([&] { return !notices().empty(); }));
  EXPECT_EQ(readNotices(), (std::vector<std::string> { std::string(ClanHall::UPDATED) }));
  click(hall->part("announcementMC.btn_publish"));
  // The save's refresh may answer first and take the overlay down: the publish's own answer is waited for.
  ASSERT_TRUE(until([&] { return !shell->messages.empty() && !overlayUp(); }));
  EXPECT_EQ(LAST_OF(shell->messages), ClanHall::PUBLISHED);
  const auto saves = clanCalls();
  // Each save call overwrites the flag, so the last one decides. It stays false if no save was
  // sent.
  bool saved = false;
  for (const Value& call : saves)
    if (call["path"] == "/clan/announcement/save")
      saved = call["body"] == Value { { "announcement", "War at eight." } };
  EXPECT_TRUE(saved);

  click(hall->part("btn_close"));
  ASSERT_TRUE(until([&] { return hall->destroyed() && !overlayUp(); }));
  // The record kept for the village holds the saved text, so leaving the hall does not bring back
  // the old announcement.
  EXPECT_EQ(platform::getString(Character::clan_data, "announcement"), "War at eight.");
  EXPECT_TRUE(clanVillage());
  EXPECT_EQ(clanVillage()->parent(), shell->loader().get());
}

TEST_F(ClanHallServer, AKickTheElderUnmadeAndMadeARenameAndALostSwap) {
  auto hall = openHall("shinobu", "lanternhall");
  ASSERT_TRUE(hall);
  // The elder unmade, then Kaede made elder: each message names the member it was asked for.
  choose(*hall, "Isamu");
  click(hall->part("membersMC.btn_demote"));
  ASSERT_TRUE(until([&] { return !smallMessages().empty() && !overlayUp(); }));
  EXPECT_EQ(LAST_OF(smallMessages()), "Isamu is no longer an elder.");
  // With Isamu a plain member again, the same row now offers promotion.
  EXPECT_TRUE(shown(*hall, "membersMC.btn_promote"));
  choose(*hall, "Kaede");
  click(hall->part("membersMC.btn_promote"));
  // The first message stays in the list, so waiting for any message would end at once. A count of
  // two waits for the one about Kaede.
  ASSERT_TRUE(until([&] { return smallMessages().size() == 2 && !overlayUp(); }));
  EXPECT_EQ(LAST_OF(smallMessages()), "Kaede is promoted as elder!");
  // The message comes before the hall's own record is renewed, so the new elder's name has to be
  // waited for separately.
  ASSERT_TRUE(until([&] { return text(*hall, "generalMC.clan_elder") == "Kaede"; })) << "the refresh's leaders";

  // A swap lost on its way is no swap: the hall stays and the player is told.
  click(hall->part("btn_general"));
  click(hall->part("generalMC.btn_manage"));
  // The reply must be spoiled before the confirmation is pressed, since that press sends the
  // request.
  spoil("/clan/swap-master", "unreadable");
  click(hall->part("clanManagementMC.btn_swapMaster"));
  ASSERT_TRUE(confirmationOf(*hall));
  EXPECT_EQ(confirmationOf(*hall)->txt()->text(), "Are you sure that you want to swap master and elder?");
  click(confirmationOf(*hall)->btn_confirm());
  // An unreadable reply raises an error screen, not a notice, and it is dismissed so that the
  // rename can go on in the same hall.
  ASSERT_TRUE(until([&] { return !errorScreens().empty(); }));
  dismissErrors();
  EXPECT_FALSE(hall->destroyed());
  EXPECT_EQ(text(*hall, "generalMC.clan_master"), "Shinobu");

  // The rename: the clan's tokens pay; the tab keeps the old name until the record is loaded again.
  click(hall->part("clanManagementMC.btn_renameClan"));
  // The first two lines of the warning are 42 characters long, 11 and 31 with their line ends; the
  // rest is not compared.
  EXPECT_EQ(text(*hall, "clanManagementMC.clanRenameMC.warningTxt").substr(0, 42),
            "Attention:\n- Rename Clan Cost 3000 Tokens\n");
  type(hall->part<TextField>("clanManagementMC.clanRenameMC.nameTxt"), "Lantern Court");
  click(hall->part("clanManagementMC.clanRenameMC.btn_confirm"));
  // The rename dialog's own button only opens the confirmation. The request goes out with this
  // second press.
  click(confirmationOf(*hall)->btn_confirm());
  ASSERT_TRUE(waitForReply());
  ASSERT_FALSE(shell->messages.empty());
  EXPECT_EQ(shell->messages.back(), ClanHall::RENAMED);
  EXPECT_EQ(text(*hall, "generalMC.clan_name"), "Lantern Hall");
  EXPECT_FALSE(shown(*hall, "clanManagementMC"));

  // The kick ends in the village with the new figures.
  choose(*hall, "Genji");
  click(hall->part("membersMC.btn_remove"));
  ASSERT_TRUE(confirmationOf(*hall));
  EXPECT_EQ(confirmationOf(*hall)->txt()->text(), "Are you sure that you want to remove Genji from your clan?");
  click(confirmationOf(*hall)->btn_confirm());
  ASSERT_TRUE(until([&] { return hall->destroyed() && !overlayUp(); }));
  // The clan had five members, so four are left after the kick. The village also shows the new
  // name, which the hall's general tab did not yet have.
  EXPECT_EQ(text(*clanVillage(), "txt_members"), "4 / 20");
  EXPECT_EQ(text(*clanVillage(), "txt_clan_name"), "Lantern Court");

  std::vector<std::string> carried;
  for (const Value& call : clanCalls()) {
    const std::string path = platform::getString(call, "path");
    // Only member actions and the rename are kept, so the swap and the loading calls do not appear
    // in the list.
    if (path.rfind("/clan/member/", 0) == 0 || path == "/clan/rename") carried.push_back(path);
  }
  // Unmaking and making an elder use the same path: the first call takes the rank from Isamu and
  // the second gives it to Kaede.
  EXPECT_EQ(carried, (std::vector<std::string> { "/clan/member/72301/promote-elder", "/clan/member/72101/promote-elder",
                                                 "/clan/rename", "/clan/member/80011/kick" }));
}

TEST_F(ClanHallServer, TheOnigiriGiftAsTheServiceReceivesIt) {
  auto hall = openHall("shinobu", "lanternhall");
  ASSERT_TRUE(hall);
  choose(*hall, "Kaede");
  ASSERT_TRUE(shown(*hall, "membersMC.btn_send"));
  click(hall->part("membersMC.btn_send"));
  // The dialog shows figures from the server, so the test waits for both the panel and the end of
  // the request.
  ASSERT_TRUE(until([&] { return shown(*hall, "sendOnigiriMC") && !overlayUp(); }));
  EXPECT_EQ(text(*hall, "sendOnigiriMC.member_name"), "Kaede");
  EXPECT_EQ(text(*hall, "sendOnigiriMC.onigiri_limit"), "Kaede can receive 500 more onigiri today.");
  EXPECT_EQ(text(*hall, "sendOnigiriMC.numTxt"), "100");
  // At 10 tokens each, 100 onigiri cost 1000, and the 15 percent tax adds 150. One step up gives
  // 200, so 2000 + 300 = 2300.
  EXPECT_EQ(text(*hall, "sendOnigiriMC.tax"), "Price: 1000 + 150 Tax");
  EXPECT_EQ(text(*hall, "sendOnigiriMC.tokenCost"), "1150");
  click(hall->part("sendOnigiriMC.btnNext"));
  EXPECT_EQ(text(*hall, "sendOnigiriMC.tokenCost"), "2300");
  // The balance is read before the first press, so the later checks measure only what the gift
  // costs.
  const int32_t tokens = Character::account_tokens.get();
  // An account the dialog turns away is told so, and nothing is sent.
  const int32_t type = Character::account_type, emblem = Character::emblem_duration;
  // These fields are shared state outside the hall, so their old values are kept and put back
  // before the second press, which needs an account that the dialog accepts.
  Character::account_type = 0;
  Character::emblem_duration = -1;
  click(hall->part("sendOnigiriMC.btn_send"));
  EXPECT_EQ(smallMessages(), (std::vector<std::string> { "Must be Permanent Emblem User!" }));
  EXPECT_FALSE(overlayUp()) << "no request is under way";
  EXPECT_EQ(Character::account_tokens.get(), tokens);
  Character::account_type = type;
  Character::emblem_duration = emblem;
  click(hall->part("sendOnigiriMC.btn_send"));
  ASSERT_TRUE(until([&] { return smallMessages().size() == 2 && !overlayUp(); }));
  EXPECT_EQ(LAST_OF(smallMessages()), "200 Onigiri Successfully Sent!");
  // The limit falls by the amount sent, 500 - 200 = 300, without the dialog being opened again.
  EXPECT_EQ(text(*hall, "sendOnigiriMC.onigiri_limit"), "Kaede can receive 300 more onigiri today.");
  EXPECT_EQ(Character::account_tokens.get(), tokens - 2300);
  EXPECT_EQ(text(*hall, "sendOnigiriMC.char_tokens"), std::to_string(tokens - 2300));
  EXPECT_TRUE(shown(*hall, "sendOnigiriMC")) << "the dialog stays open";
  EXPECT_EQ(LAST_OF(clanPaths()), "/clan/member/72101/onigiri/gift/200");
  const std::vector<std::string> paths = clanPaths();
  // Checking the last path alone would not show a gift sent twice, so the calls are counted.
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "/clan/member/72101/onigiri/gift/200"), 1)
      << "the turned-away press sent nothing";
  click(hall->part("sendOnigiriMC.btn_close"));
  EXPECT_FALSE(shown(*hall, "sendOnigiriMC"));
}

TEST_F(ClanHallServer, ALeaveNeedsTheWordAndEndsInTheVillage) {
  auto hall = openHall("kaede", "mossgate");
  ASSERT_TRUE(hall);
  click(hall->part("generalMC.btn_quit"));
  EXPECT_EQ(text(*hall, "quitMC.titleTxt"), "Type QUIT to Confirm");
  // The word is compared with its case: quit in small letters is refused before any confirmation
  // opens.
  type(hall->part<TextField>("quitMC.quitTxt"), "quit");
  click(hall->part("quitMC.btn_confirm"));
  ASSERT_FALSE(shell->messages.empty());
  EXPECT_EQ(shell->messages.back(), ClanHall::WRONG_WORD);
  EXPECT_FALSE(confirmationOf(*hall));
  type(hall->part<TextField>("quitMC.quitTxt"), "QUIT");
  click(hall->part("quitMC.btn_confirm"));
  ASSERT_TRUE(confirmationOf(*hall));
  EXPECT_EQ(confirmationOf(*hall)->txt()->text(), "Are you sure that you want to quit from your clan?");
  click(confirmationOf(*hall)->btn_confirm());
  ASSERT_TRUE(until([&] { return hall->destroyed() && !overlayUp(); }));
  // A player without a clan lands in the ordinary village, not the clan's.
  EXPECT_FALSE(clanVillage());
  EXPECT_TRUE(screen<Village>());
  // Quitting is the last clan call, so no clan data is requested after the player has left.
  EXPECT_EQ(LAST_OF(clanPaths()), "/clan/player/quit");
}

TEST_F(ClanHallServer, ADisbandAsTheServiceReceivesIt) {
  auto hall = openHall("shinobu", "lanternhall");
  ASSERT_TRUE(hall);
  click(hall->part("generalMC.btn_quit"));
  EXPECT_EQ(text(*hall, "quitMC.titleTxt"), "Type DISBAND to Confirm");
  // The word a plain member would type is wrong here, since the expected word depends on the role.
  type(hall->part<TextField>("quitMC.quitTxt"), "QUIT");
  click(hall->part("quitMC.btn_confirm"));
  ASSERT_FALSE(shell->messages.empty());
  EXPECT_EQ(shell->messages.back(), ClanHall::WRONG_WORD) << "the master disbands";
  type(hall->part<TextField>("quitMC.quitTxt"), "DISBAND");
  click(hall->part("quitMC.btn_confirm"));
  click(confirmationOf(*hall)->btn_confirm());
  // The confirmation sends the request, and the hall is gone only once the answer has been
  // handled.
  ASSERT_TRUE(until([&] { return hall->destroyed() && !overlayUp(); }));
  EXPECT_TRUE(screen<Village>());
  const Value calls = clanCalls();
  EXPECT_EQ(LAST_OF(calls)["path"], "/clan/player/disband");
  EXPECT_EQ(LAST_OF(calls)["answer"], (Value { { "result", "ok" } }));
  // The clan is gone: the clan building leads to clan creation now.
  pressClanBuilding();
  // The panel's class name is enough to show where the building leads; the creation screen itself
  // is not used.
  EXPECT_EQ(shell->panel_class, "Panels.ClanCreate");
}

// A clan history whose entries carry markup of their own shows each entry's tags as text.
class ClanHallHostileMarkup : public hostile::MarkupServer<ClanHallServer> {
 protected:
  // Runs once before the first test of this suite, so the changed histories are in place when the
  // hall asks for them.
  static void SetUpTestSuite() { serveHistories("clans.json", "clans"); }
};

TEST_F(ClanHallHostileMarkup, HistoryShowsTheServersTagsAsText) {
  auto hall = openHall("shinobu", "lanternhall");
  ASSERT_TRUE(hall);
  click(hall->part("btn_history"));
  auto field = hall->part<TextField>("historyMC.historyTxt");
  // The field exists before the history has arrived, so the test waits for a word from the served
  // entries. Checking an empty field would prove nothing about the tags.
  ASSERT_TRUE(until([&] { return field->text().find("word") != std::string::npos; }));
  hostile::expectShownAsText(*field);
}

}  // namespace
}  // namespace dw::test
