// The crew hall: the member slot offers as a table; then against the local server's
// crew service the hall from the crew village's hall building as the master, the elder and a plain member see it,
// the join requests paged and answered, an invitation, the donations, the management (slots, rename, elder, a new
// master), a kick, and a leave as the service receives them, with a leave lost on its way that changes nothing.
#include <gtest/gtest.h>

#include "Storage/Character.h"
#include "crew/CrewHall.h"
#include "shell/Confirmation.h"
#include "support/CrewFixture.h"
#include "support/HostileMarkup.h"
#include "support/ListReads.h"
#include "village/HUD.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::MovieClip;
using platform::display::TextField;

// The expected offers follow one rule: below 40 the offer is the next multiple of ten above the
// present maximum, and from 40 on it is the present maximum with the flag false. The price is ten
// times the slots offered, not the slots added, so 35 gives 40 for 400 and 45 gives 45 for 450,
// not for sale.
TEST(CrewHallRules, SlotOffers) {
  struct Offer {
    int64_t max;
    CrewHall::SlotOffer offer;
  } offers[] = {
    { 20, { 30, 300, true } },  { 35, { 40, 400, true } },  { 39, { 40, 400, true } },
    { 40, { 40, 400, false } }, { 45, { 45, 450, false } }, { 0, { 10, 100, true } },
  };
  for (const Offer& o : offers) EXPECT_EQ(CrewHall::slotOffer(o.max), o.offer) << o.max;
}

// Helpers for tests that play the hall by clicks and read back what it shows and what the crew
// service received. openHall comes first, since it logs in and sets village. The string helpers
// return a marker for a part that is not there, so a wrong path fails with a readable text instead
// of a null access.
class CrewHallServer : public CrewServerTest {
 protected:
  // Into the crew village as the account, then its hall building, until the profile shows.
  std::shared_ptr<CrewHall> openHall(std::string_view user, std::string_view password) {
    // Kept in the fixture rather than in a local, because the tests ask after the hall has closed
    // whether the village shows again or was destroyed too.
    village = enterCrewVillage(user, password);
    // A fatal ASSERT cannot stand in a function that returns a value, so failure goes back as null
    // and each test asserts the hall it gets.
    if (!village) return nullptr;
    click(village->part("clanHallBtn"));
    EXPECT_TRUE(until([&] { return screen<CrewHall>() != nullptr; }));
    auto hall = screen<CrewHall>();
    if (!hall) return nullptr;
    // The opening plays on the frames of the virtual clock, a third of a second, then the profile shows.
    runtime.advance(200);
    // 200 ms is short of the third of a second the opening takes, so no tab is set yet. The 300 ms
    // that follow bring the total to 500, past its end.
    EXPECT_EQ(hall->tab(), "") << "still opening";
    runtime.advance(300);
    EXPECT_EQ(hall->tab(), "profile");
    if (hall) { EXPECT_FALSE(village->panelMC()->visible()) << "the hall covers the village"; }
    return hall;
  }
  // Gives "<no path>" when the path leads nowhere or to something other than a text field. The
  // kick test relies on this: "<no memberTxt>" there proves that the profile is not the tab on
  // show.
  static std::string textOf(const CrewHall& hall, std::string_view path) {
    auto field = std::dynamic_pointer_cast<TextField>(hall.at(path));
    return field ? field->text() : "<no " + std::string(path) + ">";
  }
  // A part that does not exist counts as hidden, so a false result does not tell a hidden control
  // from a missing one.
  static bool shown(const CrewHall& hall, std::string_view path) {
    auto part = hall.at(path);
    return part && part->visible();
  }
  static std::string labelOf(const CrewHall& hall, std::string_view path) {
    auto c = hall.clip(path);
    return c ? c->currentLabel() : "<none>";
  }
  // Declaring type here hides the inherited one of that name, so the call has to name
  // LoginRoadTest to reach it.
  void type(const CrewHall& hall, std::string_view path, std::string_view value) {
    LoginRoadTest::type(std::dynamic_pointer_cast<TextField>(hall.at(path)), value);
  }
  // The question must be open already. A failed ASSERT leaves this helper but not the test that
  // called it, so the test runs on after the failure.
  void confirm(CrewHall& hall) {
    ASSERT_TRUE(hall.confirmation());
    click(hall.confirmation()->btn_confirm());
  }
  // The paths of the crew service's calls from the hall's own, in their order.
  std::vector<std::string> pathsSince(size_t from) {
    // Pass the crewCalls() size noted earlier as from: it is the index of the first call made
    // after that moment. With no call since, the result is empty.
    std::vector<std::string> out;
    const Value calls = crewCalls();
    for (size_t i = from; i < calls.size(); ++i) out.push_back(platform::getString(calls[i], "path"));
    return out;
  }
  // Reads the latest notice and leaves it open, so it can be polled inside until, where the marker
  // covers the time before any notice has come. Tests that use it this way close the notices
  // afterwards.
  std::string lastNotice() const {
    const auto all = notices();
    return all.empty() ? "<no notice>" : LAST_OF(all);
  }
  // The member rows come with a reply, so the wait has to precede any look at them. The tests call
  // this before touching a row or a promote button.
  void showMembers(CrewHall& hall) {
    click(hall.at("memberListBtn"));
    ASSERT_TRUE(waitForReply());
    ASSERT_EQ(hall.tab(), "member");
  }

  // Holding a share keeps the object alive after its screen has ended, so destroyed() can still be
  // asked.
  std::shared_ptr<CrewVillage> village;
};

// What each role sees on the profile, the member list, the management popup and the quit box.
struct Role {
  const char* user;
  const char* password;
  // leader is true for the master and the elder alike, master for the master alone. The elder's
  // row, true and false, is the one that tells the two sets of controls apart.
  bool leader, master;
  const char* quitTitle;
};

// WithParamInterface is used instead of TestWithParam because CrewHallServer is already a test
// fixture, and a second Test base would clash with it.
class CrewHallRoles : public CrewHallServer, public ::testing::WithParamInterface<Role> {};

// One walk through the tabs and popups, run once per role. What all roles share is compared with
// fixed texts, and what differs is compared with the fields of Role, so a change of rights belongs
// in the table below and not in the body.
TEST_P(CrewHallRoles, TheTabsShowTheControlsOfTheRole) {
  const Role& r = GetParam();
  auto hall = openHall(r.user, r.password);
  ASSERT_TRUE(hall);
  EXPECT_EQ(labelOf(*hall, "profileBtn"), "select");
  EXPECT_EQ(labelOf(*hall, "logBtn"), "unselect");
  EXPECT_EQ(textOf(*hall, "nameTxt"), "Ember Lantern");
  EXPECT_EQ(textOf(*hall, "idTxt"), "301");
  EXPECT_EQ(textOf(*hall, "masterNameTxt"), "[72001] Shinobu");
  EXPECT_EQ(textOf(*hall, "elderNameTxt"), "[72301] Isamu");
  EXPECT_EQ(textOf(*hall, "memberTxt"), "3/30");
  EXPECT_EQ(textOf(*hall, "goldTxt"), "1800000");
  EXPECT_EQ(labelOf(*hall, "teahouseMc"), "level_2");
  EXPECT_EQ(textOf(*hall, "teahouseLv"), "[Level 2]");
  EXPECT_EQ(textOf(*hall, "teahouseDes"), "+20% maximum HP");
  EXPECT_EQ(textOf(*hall, "trainingDes"), "+30% damage");
  for (const char* button : { "dismissBtn", "managementBtn", "inviteBtn" })
    EXPECT_EQ(shown(*hall, button), r.leader) << button;
  // The exact opposite of dismissBtn: a role sees one of the two buttons, never both.
  EXPECT_EQ(shown(*hall, "quitBtn"), !r.leader);
  for (const char* everyone : { "donateGoldBtn", "donateTokenBtn", "rewardBtn", "faqBtn" })
    EXPECT_TRUE(shown(*hall, everyone)) << everyone;

  // Both buttons open the same box, and its title follows the role, not the button: the elder
  // presses dismissBtn like the master but is asked for QUIT, not DISBAND.
  click(hall->at(r.leader ? "dismissBtn" : "quitBtn"));
  EXPECT_EQ(textOf(*hall, "quitMC.titleTxt"), r.quitTitle);
  // The box lies over the tabs: it is closed before they are clicked.
  click(hall->at("quitMC.btn_close"));
  EXPECT_EQ(labelOf(*hall, "quitMC"), "idle");
  // A plain member has no management button to press, so the popup is looked at for leaders alone.
  // Within it the elder finds the slots but not the rename.
  if (r.leader) {
    click(hall->at("managementBtn"));
    EXPECT_EQ(labelOf(*hall, "managementMc"), "show");
    EXPECT_EQ(shown(*hall, "managementMc.panelMc.btn_renameCrew"), r.master);
    EXPECT_TRUE(shown(*hall, "managementMc.panelMc.btn_increaseMember"));
    click(hall->at("managementMc.panelMc.btn_close"));
    EXPECT_EQ(labelOf(*hall, "managementMc"), "idle");
  }

  click(hall->at("announcementBtn"));
  EXPECT_EQ(hall->tab(), "announcement");
  EXPECT_EQ(textOf(*hall, "announcementTxt"), "Castle two at nightfall.");
  EXPECT_EQ(shown(*hall, "saveBtn"), r.leader);
  auto field = std::dynamic_pointer_cast<TextField>(hall->at("announcementTxt"));
  ASSERT_TRUE(field);
  // Compares both ways: the field must take input for a leader and must not for a plain member,
  // who reads the same text.
  EXPECT_EQ(field->type() == TextField::Type::Input, r.leader);

  showMembers(*hall);
  EXPECT_EQ(textOf(*hall, "totalMemberTxt"), "3/30");
  EXPECT_EQ(textOf(*hall, "pageTxt"), "1/1");
  EXPECT_EQ(textOf(*hall, "member_0.nameTxt"), "Shinobu");
  // Three members fill member_0 to member_2, so the fourth row is the first that has to be hidden.
  EXPECT_FALSE(shown(*hall, "member_3"));
  EXPECT_EQ(shown(*hall, "removeBtn"), r.leader);
  EXPECT_EQ(shown(*hall, "promoteBtn"), r.master);
  EXPECT_EQ(shown(*hall, "promoteElderBtn"), r.master);
  click(hall->at("member_2"));
  EXPECT_EQ(labelOf(*hall, "member_2"), "selected");
  EXPECT_EQ(textOf(*hall, "member_2.nameTxt"), "Kaede") << "the chosen row keeps its texts";
  // The choice is held as the member's id, not as a row number, which is why it can outlast
  // paging.
  EXPECT_EQ(hall->selectedMember(), 72101);
  click(hall->at("nextPageBtn"));
  EXPECT_EQ(textOf(*hall, "pageTxt"), "1/1") << "no page past the last";
  EXPECT_EQ(hall->selectedMember(), 72101) << "paging keeps the choice";

  click(hall->at("logBtn"));
  // The log is filled after the click, so the test polls for an entry instead of reading at once.
  ASSERT_TRUE(until([&] { return textOf(*hall, "historyTxt").find("Kaede joined") != std::string::npos; }));
  const std::string history = textOf(*hall, "historyTxt");
  // The later event has to stand first: the joining is found at a smaller position than the
  // founding, so the newest entry is on top.
  EXPECT_LT(history.find("Kaede joined"), history.find("Shinobu founded")) << history;

  // Closing ends the hall alone. The village was hidden beneath it, not destroyed, and has to show
  // again.
  click(hall->at("closeBtn"));
  EXPECT_TRUE(hall->destroyed());
  EXPECT_TRUE(village->panelMC()->visible());
  EXPECT_FALSE(village->destroyed());
}

// The user name becomes the end of the test's name, as in .../kaede. GoogleTest needs these
// endings to be unique and free of spaces and signs, so a new row needs a user that fits.
INSTANTIATE_TEST_SUITE_P(Roles, CrewHallRoles,
                         ::testing::Values(Role { "shinobu", "lanternhall", true, true, "Type DISBAND to Confirm" },
                                           Role { "isamu", "secondseat", true, false, "Type QUIT to Confirm" },
                                           Role { "kaede", "mossgate", false, false, "Type QUIT to Confirm" }),
                         [](const ::testing::TestParamInfo<Role>& info) { return std::string(info.param.user); });

// Played as the elder, which shows that answering requests does not take the master. The lists
// shrink from 9 to 8 to 7 to none, and the paths at the end prove the order of answers and
// reloads.
TEST_F(CrewHallServer, JoinRequestsPagedAndAnsweredAndAnInvitation) {
  auto hall = openHall("isamu", "secondseat");
  ASSERT_TRUE(hall);
  click(hall->at("inviteBtn"));
  EXPECT_EQ(labelOf(*hall, "recruitMc"), "show");
  click(hall->at("recruitMc.panelMc.inviteBtn"));
  EXPECT_EQ(readLastNotice(), "Char ID can't be empty!");
  // Counted just before the first invitation, so the comparison at the end begins with that call.
  const size_t before = crewCalls().size();
  type(*hall, "recruitMc.panelMc.charIdTxt", "72201");
  click(hall->at("recruitMc.panelMc.inviteBtn"));
  ASSERT_TRUE(until([&] { return !smallMessages().empty(); }));
  EXPECT_EQ(LAST_OF(smallMessages()), "invitation has been sent");
  // The id is still in the field, so this click sends the same invitation again. The refusal comes
  // as a notice, while the success before it came as a small message.
  click(hall->at("recruitMc.panelMc.inviteBtn"));
  ASSERT_TRUE(until([&] { return lastNotice().rfind("Unable to send invitation.\n", 0) == 0; }));
  EXPECT_EQ(readLastNotice(), "Unable to send invitation.\nThis character has been invited already.");

  click(hall->at("recruitMc.panelMc.btn_requestlist"));
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(labelOf(*hall, "recruitMc"), "accept_request_list");
  // Nine requests at eight a page make two pages, with the ninth, Kenji, alone on the second.
  EXPECT_EQ(hall->requests().size(), 9u);
  EXPECT_EQ(textOf(*hall, "recruitMc.panelMc.pageTxt"), "1/2");
  EXPECT_EQ(textOf(*hall, "recruitMc.panelMc.request_0.NameTxt"), "Hotaru");
  EXPECT_EQ(textOf(*hall, "recruitMc.panelMc.request_0.idTxt"), "82001");
  click(hall->at("recruitMc.panelMc.nextPageBtn"));
  EXPECT_EQ(textOf(*hall, "recruitMc.panelMc.pageTxt"), "2/2");
  EXPECT_TRUE(shown(*hall, "recruitMc.panelMc.request_0"));
  EXPECT_FALSE(shown(*hall, "recruitMc.panelMc.request_1"));
  EXPECT_EQ(textOf(*hall, "recruitMc.panelMc.request_0.NameTxt"), "Kenji");
  click(hall->at("recruitMc.panelMc.btn_accept"));
  EXPECT_EQ(readLastNotice(), "Please select a member");

  // Kenji accepted, then Hotaru rejected, then the rest: each answer reloads the list.
  click(hall->at("recruitMc.panelMc.request_0"));
  EXPECT_EQ(hall->selectedRequest(), 82009);
  EXPECT_EQ(textOf(*hall, "recruitMc.panelMc.request_0.NameTxt"), "Kenji");
  click(hall->at("recruitMc.panelMc.btn_accept"));
  // An answer takes two calls, the answer itself and the reload of the list. The notice speaks for
  // the first and the new size for the second, so waiting for the notice alone could read the old
  // rows.
  ASSERT_TRUE(until([&] { return lastNotice() == "Member accepted" && !overlayUp() && hall->requests().size() == 8; }));
  EXPECT_TRUE(closeNotices(*shell));
  // The reload drops the choice, so a request has to be chosen again before the next answer. Page
  // 2 is gone as well, since eight requests fit on one page.
  EXPECT_EQ(hall->selectedRequest(), -1);
  EXPECT_EQ(textOf(*hall, "recruitMc.panelMc.pageTxt"), "1/1");
  click(hall->at("recruitMc.panelMc.request_0"));
  click(hall->at("recruitMc.panelMc.btn_reject"));
  ASSERT_TRUE(until([&] { return lastNotice() == "Member rejected" && !overlayUp() && hall->requests().size() == 7; }));
  EXPECT_TRUE(closeNotices(*shell));
  click(hall->at("recruitMc.panelMc.btn_rejectall"));
  ASSERT_TRUE(until([&] { return lastNotice() == "All Member rejected" && !overlayUp() && hall->requests().empty(); }));
  EXPECT_TRUE(closeNotices(*shell));
  // An empty list still reads 1/1 here, whereas ClanTable::pageCount gives 0 for no entries.
  EXPECT_EQ(textOf(*hall, "recruitMc.panelMc.pageTxt"), "1/1");
  EXPECT_FALSE(shown(*hall, "recruitMc.panelMc.request_0"));
  // A refusal keeps the view.
  spoil("/crew/request/all/reject", "reply", Value { { "errorMessage", "Too many requests" } });
  click(hall->at("recruitMc.panelMc.btn_rejectall"));
  ASSERT_TRUE(until([&] { return lastNotice() == "Error: Too many requests" && !overlayUp(); }));
  EXPECT_TRUE(closeNotices(*shell));

  // The refused reject-all leaves no path in this list, and no reload follows it: the last entry
  // is the reload after the reject-all that succeeded.
  EXPECT_EQ(pathsSince(before),
            (std::vector<std::string> { "/crew/request/72201/invite", "/crew/request/72201/invite", "/crew/request/all",
                                        "/crew/request/82009/accept", "/crew/request/all", "/crew/request/82001/reject",
                                        "/crew/request/all", "/crew/request/all/reject", "/crew/request/all" }));
  click(hall->at("recruitMc.panelMc.closeBtn"));
  EXPECT_EQ(labelOf(*hall, "recruitMc"), "idle");
}

TEST_F(CrewHallServer, TheRewardPagesAndTheDamageBonusList) {
  auto hall = openHall("kaede", "mossgate");
  ASSERT_TRUE(hall);
  click(hall->at("rewardBtn"));
  EXPECT_EQ(labelOf(*hall, "detailMC"), "damageRank");
  EXPECT_EQ(textOf(*hall, "detailMC.panelMC.lbl_first_prize_1"), "30% of token pool");
  EXPECT_EQ(textOf(*hall, "detailMC.panelMC.lbl_first_prize_2"), "50.000 Merit");
  // The prizes can be read right after the click, but the pool is waited for, since its numbers
  // are not there at once.
  ASSERT_TRUE(until([&] { return textOf(*hall, "detailMC.panelMC.lbl_date") == "Total Token Pool: 12500 + 2000"; }));
  click(hall->at("detailMC.panelMC.closeBtn"));
  EXPECT_EQ(labelOf(*hall, "detailMC"), "idle");
  click(hall->at("faqBtn"));
  EXPECT_EQ(labelOf(*hall, "detailMC2"), "damageBonus");
  EXPECT_EQ(textOf(*hall, "detailMC2.panelMC.dmg2"), "20");
  EXPECT_EQ(textOf(*hall, "detailMC2.panelMC.lbl_tot2"), "Castle 2 held");
  click(hall->at("detailMC2.panelMC.closeBtn"));
  EXPECT_EQ(labelOf(*hall, "detailMC2"), "idle");
}

TEST_F(CrewHallServer, DonationsSetTheBalanceFromTheReplyAndRefreshTheProfile) {
  auto hall = openHall("kaede", "mossgate");
  ASSERT_TRUE(hall);
  click(hall->at("donateTokenBtn"));
  EXPECT_EQ(labelOf(*hall, "donateTokenMc"), "show");
  // clanGoldTxt holds the crew's tokens and goldTxt the player's own, whatever their names say.
  // Both are the starting points for the sums below.
  EXPECT_EQ(textOf(*hall, "donateTokenMc.panelMc.clanGoldTxt"), "4200");
  EXPECT_EQ(textOf(*hall, "donateTokenMc.panelMc.goldTxt"), "800");
  // An empty field counts as zero. Neither amount reaches the service, as the list of donations at
  // the end shows.
  for (const char* amount : { "", "0" }) {
    type(*hall, "donateTokenMc.panelMc.donateGoldTxt", amount);
    click(hall->at("donateTokenMc.panelMc.donateBtn"));
    EXPECT_EQ(readLastNotice(), "Amount need to be more than 0") << amount;
  }
  // 900 is more than the player's 800, yet it is sent: the refusal is the service's own, so this
  // path does appear among the donations.
  type(*hall, "donateTokenMc.panelMc.donateGoldTxt", "900");
  click(hall->at("donateTokenMc.panelMc.donateBtn"));
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(readLastNotice(), "You do not have enough tokens.");
  EXPECT_EQ(labelOf(*hall, "donateTokenMc"), "show") << "a refusal keeps the popup";
  type(*hall, "donateTokenMc.panelMc.donateGoldTxt", "300");
  click(hall->at("donateTokenMc.panelMc.donateBtn"));
  // The crew's tokens go from 4200 to 4500 when the profile is refreshed, which may come later
  // than the notice, so both are waited for. The player's own fall from 800 to 500.
  ASSERT_TRUE(until([&] { return lastNotice() == "Tokens has been donated!" && textOf(*hall, "tokenTxt") == "4500"; }));
  EXPECT_TRUE(closeNotices(*shell));
  EXPECT_EQ(Character::account_tokens.get(), 500);
  // The HUD (hidden under the crew area) follows the balance the reply set.
  auto hud = std::dynamic_pointer_cast<HUD>(shell->keptScreen("Panels.HUD"));
  ASSERT_TRUE(hud);
  EXPECT_EQ(hud->part<TextField>("txt_token")->text(), "500");
  EXPECT_EQ(labelOf(*hall, "donateTokenMc"), "idle");

  click(hall->at("donateGoldBtn"));
  EXPECT_EQ(textOf(*hall, "donateMc.panelMc.goldTxt"), "120000");
  type(*hall, "donateMc.panelMc.donateGoldTxt", "20000");
  click(hall->at("donateMc.panelMc.donateBtn"));
  ASSERT_TRUE(
      until([&] { return lastNotice() == "Golds has been donated!" && textOf(*hall, "goldTxt") == "1820000"; }));
  // Gold is compared as text, unlike the tokens: 120000 less 20000. The crew's side rises from
  // 1800000 to 1820000.
  EXPECT_EQ(std::string(Character::character_gold.get()), "100000");
  EXPECT_EQ(hud->part<TextField>("txt_gold")->text(), "100000");
  std::vector<std::string> donations;
  // Filtered by the start of the path, because logging in, opening the hall and refreshing the
  // profile make crew calls of their own.
  for (const Value& call : crewCalls())
    if (platform::getString(call, "path").rfind("/crew/player/donate/", 0) == 0)
      donations.push_back(platform::getString(call, "path"));
  EXPECT_EQ(donations, (std::vector<std::string> { "/crew/player/donate/900/tokens", "/crew/player/donate/300/tokens",
                                                   "/crew/player/donate/20000/golds" }));
}

TEST_F(CrewHallServer, SlotsARenameAKickAndANewElderAsTheServiceReceivesThem) {
  auto hall = openHall("shinobu", "lanternhall");
  ASSERT_TRUE(hall);
  click(hall->at("managementBtn"));
  click(hall->at("managementMc.panelMc.btn_increaseMember"));
  // The crew has 30 slots, so the rule tabled in SlotOffers gives 40 for 400.
  EXPECT_EQ(textOf(*hall, "addMemberMc.panelMc.txt_MemberSlotUpgrade"), "40");
  EXPECT_EQ(textOf(*hall, "addMemberMc.panelMc.txt_TokenRequired"), "400");
  EXPECT_EQ(textOf(*hall, "addMemberMc.panelMc.txt_YourToken"), "4200");
  click(hall->at("addMemberMc.panelMc.btn_BuyMemberSlot"));
  ASSERT_TRUE(until([&] { return textOf(*hall, "memberTxt") == "3/40"; })) << "the refresh redraws the profile";
  EXPECT_EQ(LAST_OF(smallMessages()), "You've successfuly upgrade max member to 40");
  EXPECT_EQ(labelOf(*hall, "addMemberMc"), "idle");
  click(hall->at("managementBtn"));
  click(hall->at("managementMc.panelMc.btn_increaseMember"));
  EXPECT_EQ(textOf(*hall, "addMemberMc.panelMc.txt_MemberSlotUpgrade"), "40");
  EXPECT_FALSE(shown(*hall, "addMemberMc.panelMc.btn_BuyMemberSlot")) << "at 40 nothing is left to buy";
  click(hall->at("addMemberMc.panelMc.closeBtn"));

  // The rename: an empty body is success; the rename box asks first.
  click(hall->at("managementMc.panelMc.btn_renameCrew"));
  // rfind with position 0 matches at the very start or not at all, so this compares the opening of
  // the warning and leaves the rest of it open.
  EXPECT_EQ(textOf(*hall, "managementMc.panelMc.crewRenameMC.warningTxt")
                .rfind("Attention:\n- Rename Crew Cost 2000 Tokens\n- Rename Crew Will Cost Crew Tokens", 0),
            0u);
  type(*hall, "managementMc.panelMc.crewRenameMC.nameTxt", "Ember Court");
  click(hall->at("managementMc.panelMc.crewRenameMC.btn_confirm"));
  ASSERT_TRUE(hall->confirmation());
  EXPECT_EQ(hall->confirmation()->txt()->text(),
            "Are you sure that you want to change your crew name to Ember Court ?");
  confirm(*hall);
  ASSERT_TRUE(until([&] { return textOf(*hall, "nameTxt") == "Ember Court"; }));
  EXPECT_EQ(LAST_OF(shell->messages), "Crew Name Successfully Renamed!");
  EXPECT_EQ(textOf(*hall, "tokenTxt"), "1800") << "4200 less 400 for the slots and 2000 for the name";

  // With nobody chosen each action asks for a member and sends nothing.
  showMembers(*hall);
  // Counted after the member list has come. As the paths at the end begin with the kick, they also
  // prove that the three clicks without a choice sent nothing.
  const size_t before = crewCalls().size();
  struct Unchosen {
    const char* button;
    const char* notice;
  } unchosen[] = { { "removeBtn", "Please select a member to kick" },
                   { "promoteBtn", "Please select a member to promote" },
                   { "promoteElderBtn", "Please select a member to promote to elder" } };
  for (const Unchosen& u : unchosen) {
    click(hall->at(u.button));
    EXPECT_EQ(readLastNotice(), u.notice);
    EXPECT_FALSE(hall->confirmation());
  }
  // Kaede kicked: the list comes again from page 1.
  click(hall->at("member_2"));
  click(hall->at("removeBtn"));
  EXPECT_EQ(hall->confirmation()->txt()->text(), "Are you sure that you want to kick this member from your crew?");
  confirm(*hall);
  // The kick is followed by two reloads, the crew and then its members. The size of 2 appears with
  // the second, so the wait covers both.
  ASSERT_TRUE(until([&] { return hall->members().size() == 2 && !overlayUp(); }));
  EXPECT_EQ(LAST_OF(shell->messages), "Member has been kicked");
  EXPECT_EQ(hall->selectedMember(), -1) << "the kicked member is chosen no more";
  EXPECT_EQ(textOf(*hall, "memberTxt"), "<no memberTxt>") << "the member tab is the one redrawn";
  EXPECT_EQ(textOf(*hall, "totalMemberTxt"), "2/40");
  // Isamu made elder again ends the hall; the village shows.
  click(hall->at("member_1"));
  click(hall->at("promoteElderBtn"));
  confirm(*hall);
  // Unlike the kick, this is followed by no reload: the hall ends, and promote-elder is the last
  // path the service receives.
  ASSERT_TRUE(until([&] { return hall->destroyed() && !overlayUp(); }));
  EXPECT_EQ(lastNotice(), "Member has been promoted to Crew Elder");
  EXPECT_TRUE(village->panelMC()->visible());
  EXPECT_EQ(pathsSince(before),
            (std::vector<std::string> { "/crew/player/kick/72101", "/crew/player/crew", "/crew/player/crew/members",
                                        "/crew/player/promote-elder/72301" }));
}

// Handing over the crew goes further than naming an elder: the crew village ends together with the
// hall, and the player stands in the ordinary village.
TEST_F(CrewHallServer, ANewMasterEndsTheHallAndTheVillage) {
  auto hall = openHall("shinobu", "lanternhall");
  ASSERT_TRUE(hall);
  showMembers(*hall);
  click(hall->at("member_1"));
  click(hall->at("promoteBtn"));
  EXPECT_EQ(hall->confirmation()->txt()->text(), "Are you sure that you want to promote this member as Crew Master?");
  confirm(*hall);
  ASSERT_TRUE(until([&] { return hall->destroyed() && village->destroyed() && !overlayUp(); }));
  EXPECT_EQ(lastNotice(), "Member has been promoted to Crew Master");
  EXPECT_TRUE(screen<Village>());
  EXPECT_EQ(platform::getString(LAST_OF(crewCalls()), "path"), "/crew/player/switch-master/72301");
}

// Covers the three ways a leave can go: a wrong word stops it before the question, an unreadable
// reply leaves hall, village and crew session as they were, and a good reply ends all three.
TEST_F(CrewHallServer, ALeaveLostOnItsWayChangesNothingThenALeaveEndsInTheVillage) {
  auto hall = openHall("kaede", "mossgate");
  ASSERT_TRUE(hall);
  click(hall->at("quitBtn"));
  // The word is compared with its case: "quit" is refused and "QUIT" accepted.
  type(*hall, "quitMC.quitTxt", "quit");
  click(hall->at("quitMC.btn_confirm"));
  EXPECT_EQ(LAST_OF(shell->messages), "Wrong confirmation text");
  EXPECT_FALSE(hall->confirmation());
  type(*hall, "quitMC.quitTxt", "QUIT");
  click(hall->at("quitMC.btn_confirm"));
  ASSERT_TRUE(hall->confirmation());
  EXPECT_EQ(hall->confirmation()->txt()->text(), "Are you sure that you want to quit from your crew?");
  EXPECT_EQ(hall->confirmation()->parent(), shell->loader().get()) << "the second question stands on the screen host";
  // Set before the confirmation, because that click sends the call. It spoils one reply: the
  // second leave below is answered normally without anything being reset.
  spoil("/crew/player/quit", "unreadable");
  confirm(*hall);
  ASSERT_TRUE(until([&] { return !errorScreens().empty(); }));
  dismissErrors();
  EXPECT_FALSE(hall->destroyed());
  EXPECT_FALSE(village->destroyed());
  ASSERT_TRUE(Crew::current()) << "still signed in to the crew service";

  // The box is still open with QUIT in its field, so the leave is repeated without typing the word
  // again.
  click(hall->at("quitMC.btn_confirm"));
  confirm(*hall);
  ASSERT_TRUE(until([&] { return hall->destroyed() && village->destroyed() && !overlayUp(); }));
  EXPECT_FALSE(Crew::current());
  EXPECT_TRUE(screen<Village>());
  const Value calls = crewCalls();
  EXPECT_EQ(platform::getString(LAST_OF(calls), "path"), "/crew/player/quit");
  EXPECT_EQ(LAST_OF(calls)["answer"], (Value { { "status", "ok" } }));
}

// A crew history whose entries carry markup of their own shows each entry's tags as text.
class CrewHallHostileMarkup : public hostile::MarkupServer<CrewHallServer> {
 protected:
  // GoogleTest runs this once, before the first test of the suite, so the altered histories are in
  // place before any hall is opened.
  static void SetUpTestSuite() { serveHistories("crews.json", "crews"); }
};

TEST_F(CrewHallHostileMarkup, HistoryShowsTheServersTagsAsText) {
  auto hall = openHall("shinobu", "lanternhall");
  ASSERT_TRUE(hall);
  click(hall->at("logBtn"));
  // Waits for text from inside an entry, so the check below runs on a filled history and not on an
  // empty field.
  ASSERT_TRUE(until([&] { return textOf(*hall, "historyTxt").find("word") != std::string::npos; }));
  auto field = std::dynamic_pointer_cast<TextField>(hall->at("historyTxt"));
  ASSERT_TRUE(field);
  hostile::expectShownAsText(*field);
}

}  // namespace
}  // namespace dw::test
