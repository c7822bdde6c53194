// The clan hall's join requests and invitations against the local server's clan service: the page count from the
// reply's total, rows and element lamps, answers that need a choice, a refused accept that keeps the confirmation,
// the reload a second after a success (and none once the popup closed), a plain member's stale view, and the invite
// box's lookups and invitation as the service receives them.
#include <gtest/gtest.h>

#include "clan/ClanMemberRequest.h"
#include "shell/Confirmation.h"
#include "support/ClanFixture.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObjectContainer;
using platform::display::TextField;

// A page holds eight rows and a started page counts as a whole one: 8 requests fit on one page, 9
// need two, 17 need three. A total of 0 gives 0 pages, not one empty page.
TEST(ClanMemberRequestRules, PagesFollowTheTotal) {
  const std::pair<int64_t, int> cases[] = { { 0, 0 }, { 1, 1 }, { 8, 1 }, { 9, 2 }, { 17, 3 } };
  for (const auto& [total, pages] : cases) EXPECT_EQ(ClanMemberRequest::pagesOf(total), pages) << total;
}

class ClanRequests : public ClanServerTest {
 protected:
  // Waits for the first list reply before handing the popup over, so a caller finds its rows
  // filled. If the click opened nothing, the result is null and nothing is waited for; callers
  // assert on it.
  std::shared_ptr<ClanMemberRequest> openRequests(ClanHall& hall) {
    click(hall.part("generalMC.btn_invite"));
    auto popup = child<ClanMemberRequest>(hall);
    if (popup) { EXPECT_TRUE(waitForReply()); }
    return popup;
  }
  static bool shown(const Screen& s, const std::string& name) { return s.part(name)->visible(); }
  // Adds up the visible flags of the row clips member_0 to member_7. Rows past the end of the list
  // have to be hidden for this to match, so the second page of nine requests counts 1.
  int visibleRows(const ClanMemberRequest& popup) {
    int n = 0;
    for (int r = 0; r < ClanMemberRequest::ROWS; ++r) n += shown(popup, "member_" + std::to_string(r));
    return n;
  }
  // Compares whole paths. A count of "/clan/request/all" therefore leaves out
  // "/clan/request/all/reject", which matters where the tests count reloads of the list.
  int callsOf(const std::string& path) {
    int n = 0;
    for (const std::string& p : clanPaths()) n += p == path;
    return n;
  }
  // Looks the confirmation up afresh at each call, so the same expression tells whether it is
  // still open after a refusal and gone after a success.
  std::shared_ptr<Confirmation> confirmationOf(ClanMemberRequest& popup) { return child<Confirmation>(popup); }
};

TEST_F(ClanRequests, PagesRowsAndAnAcceptThatIsRefusedThenTaken) {
  auto hall = openHall("shinobu", "lanternhall");
  ASSERT_TRUE(hall);
  // The popup is opened by hand here, because openRequests would wait for the reply and the page
  // text from before it could no longer be read.
  click(hall->part("generalMC.btn_invite"));
  auto popup = child<ClanMemberRequest>(*hall);
  ASSERT_TRUE(popup);
  EXPECT_EQ(text(*popup, "txt_page"), "0 / 0") << "before the first reply";
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(text(*popup, "txt_page"), "1 / 2");
  EXPECT_EQ(visibleRows(*popup), 8);
  EXPECT_EQ(text(*popup, "member_0.member_id"), "80801");
  EXPECT_EQ(text(*popup, "member_0.member_name"), "Hotaru");
  EXPECT_TRUE(shown(*popup, "member_0.emblemMc"));
  EXPECT_FALSE(shown(*popup, "member_1.emblemMc"));
  // Hotaru's elements are 1, 3 and 0: the first and the third lamp.
  const int lamps[] = { 2, 1, 2, 1, 1 };
  // Frame 2 is a lit lamp and frame 1 a dark one. The element 0 stands for no lamp, so three
  // values light two lamps. The clips count from 1 and the array from 0.
  for (int e = 1; e <= 5; ++e) EXPECT_EQ(frame(*popup, "member_0.element_" + std::to_string(e)), lamps[e - 1]) << e;

  click(popup->part("btn_accept"));
  EXPECT_EQ(notices(), (std::vector<std::string> { std::string(ClanMemberRequest::SELECT_FIRST) }));
  EXPECT_FALSE(confirmationOf(*popup));
  // The notice has to go before the next press of accept, since the check further down expects
  // exactly one notice.
  dismissNotices();
  // A page change clears the choice.
  click(popup->part("member_1"));
  EXPECT_EQ(popup->selectedIndex(), 1);
  click(popup->part("btn_next"));
  // Read straight after the click with no wait for a reply, so the second page has to be drawn at
  // once.
  EXPECT_EQ(text(*popup, "txt_page"), "2 / 2");
  EXPECT_EQ(visibleRows(*popup), 1);
  // The choice is a row on the page, with -1 for none. Row 1 carried over to this page would point
  // at an empty row, as the ninth request stands alone in row 0.
  EXPECT_EQ(popup->selectedIndex(), -1);
  click(popup->part("btn_accept"));
  EXPECT_EQ(notices().size(), 1u);
  dismissNotices();

  // Row 0 now means the ninth request, and the path spoiled below names 80809. The page has to
  // count when the row is turned into an id: the row number alone would lead to 80801, the first
  // request of page one.
  click(popup->part("member_0"));
  EXPECT_EQ(frame(*popup, "member_0"), 2);
  click(popup->part("btn_accept"));
  ASSERT_TRUE(confirmationOf(*popup));
  EXPECT_EQ(confirmationOf(*popup)->txt()->text(), "Are you sure that you want to accept this request?");
  spoil("/clan/request/80809/accept", "reply", Value { { "errorMessage", "The clan is at war." } });
  click(confirmationOf(*popup)->btn_confirm());
  // Waits for the loading cover to go as well as for the notice, because a cover still up would
  // take the next click.
  ASSERT_TRUE(until([&] { return !notices().empty() && !overlayUp(); }));
  EXPECT_EQ(notices(), (std::vector<std::string> { "Error: The clan is at war." }));
  ASSERT_TRUE(confirmationOf(*popup)) << "a refusal keeps the confirmation";
  dismissNotices();
  // The same confirmation is pressed again without a new choice, so the refusal must have left the
  // chosen request in place. This time the service's own reply comes through.
  click(confirmationOf(*popup)->btn_confirm());
  ASSERT_TRUE(until([&] { return !notices().empty() && !overlayUp(); }));
  EXPECT_EQ(notices(), (std::vector<std::string> { "Member accepted" }));
  EXPECT_FALSE(confirmationOf(*popup));
  // A success empties the rows straight away. They stay empty until the delayed reload, so nobody
  // can answer a request from the outdated list in between.
  EXPECT_EQ(visibleRows(*popup), 0);
  EXPECT_EQ(hall->tab(), "general");
  EXPECT_TRUE(popup->reloadPending());
  // The count is taken before the clock moves. One millisecond short of the delay it must be
  // unchanged, and the last millisecond sets the reload off.
  const int lists = callsOf("/clan/request/all");
  runtime.advance(ClanMemberRequest::RELOAD_MS - 1);
  EXPECT_EQ(callsOf("/clan/request/all"), lists);
  runtime.advance(1);
  // Eight of the nine requests are left, which makes one page, and the popup is back on page 1
  // although the accept was given on page 2.
  ASSERT_TRUE(until([&] { return text(*popup, "txt_page") == "1 / 1"; }));
  EXPECT_EQ(visibleRows(*popup), 8);
  // Confirmed twice but counted once: the spoiled attempt does not appear among the service's
  // calls.
  EXPECT_EQ(callsOf("/clan/request/80809/accept"), 1);
}

TEST_F(ClanRequests, RejectAllNeedsNoChoiceAndAClosedPopupReloadsNothing) {
  auto hall = openHall("isamu", "secondseat");
  ASSERT_TRUE(hall);
  auto popup = openRequests(*hall);
  ASSERT_TRUE(popup);
  EXPECT_TRUE(shown(*popup, "btn_accept")) << "the elder answers too";
  click(popup->part("btn_rejectAll"));
  ASSERT_TRUE(confirmationOf(*popup));
  EXPECT_EQ(confirmationOf(*popup)->txt()->text(), "Are you sure that you want to reject all requests?");
  click(confirmationOf(*popup)->btn_confirm());
  ASSERT_TRUE(until([&] { return !notices().empty() && !overlayUp(); }));
  EXPECT_EQ(readNotices(), (std::vector<std::string> { "Member has been rejected" }));
  // Taken after the rejection succeeded and before the close, so a reload started by the pending
  // timer would show as one call more.
  const int lists = callsOf("/clan/request/all");
  click(popup->part("btn_close"));
  EXPECT_TRUE(popup->destroyed());
  runtime.advance(ClanMemberRequest::RELOAD_MS * 2);
  // The condition is never true, so the runtime runs for its whole limit. That gives a stray
  // request time to reach the service before the calls are counted.
  runtime.runUntil([] { return false; }, 200);
  EXPECT_EQ(callsOf("/clan/request/all"), lists) << "no reload after the close";
  EXPECT_EQ(LAST_OF(clanPaths()), "/clan/request/all/reject");
}

TEST_F(ClanRequests, AMemberWithStaleRecordsSeesNoAcceptAndTheListIsRefused) {
  auto hall = openHall("kaede", "mossgate");
  ASSERT_TRUE(hall);
  EXPECT_FALSE(shown(*hall, "generalMC.btn_invite"));
  // The invite button is hidden from a plain member, so the popup is built and added by hand, as
  // if the hall still held older rights. The refusal then has to come from the service, while the
  // popup hides accept on its own.
  auto popup = std::make_shared<ClanMemberRequest>(*shell, clanVillage().get(), *hall);
  hall->addChild(popup);
  ASSERT_TRUE(until([&] { return !notices().empty() && !overlayUp(); }));
  EXPECT_FALSE(shown(*popup, "btn_accept"));
  EXPECT_EQ(notices(), (std::vector<std::string> { "Error: Only the clan master and the elder may do this." }));
}

TEST_F(ClanRequests, TheInviteBoxLooksCharactersUpAndSendsTheInvitation) {
  auto hall = openHall("shinobu", "lanternhall");
  ASSERT_TRUE(hall);
  auto popup = openRequests(*hall);
  ASSERT_TRUE(popup);
  click(popup->part("btn_invite_member"));
  EXPECT_TRUE(shown(*popup, "addMemberMC"));
  // The result panel and the invite button stay hidden until a lookup finds somebody, so there is
  // no invitation without a character to send it to.
  EXPECT_FALSE(shown(*popup, "addMemberMC.characterInfo"));
  EXPECT_FALSE(shown(*popup, "addMemberMC.btn_invite_member"));

  type(popup->part<TextField>("addMemberMC.search"), "abc");
  click(popup->part("addMemberMC.btn_search"));
  ASSERT_TRUE(until([&] { return !notices().empty() && !overlayUp(); }));
  EXPECT_EQ(notices(), (std::vector<std::string> { "This player could not be found." }));
  EXPECT_FALSE(shown(*popup, "addMemberMC.characterInfo"));
  dismissNotices();

  // Kuro plays a free account: the third element clip and the badge stay on their first frames.
  struct Found {
    const char* id;
    const char* name;
    int rank, element1, element2, element3, emblem;
  } found[] = { { "80001", "Hana", 6, 6, 2, 4, 2 }, { "80002", "<b>Kuro</b>", 3, 3, 1, 1, 1 } };
  // Both lookups use the same panel, and the order matters. The second character must bring the
  // third element from frame 4 back to 1 and the badge from 2 to 1, which shows that nothing is
  // left over from the first.
  for (const Found& f : found) {
    SCOPED_TRACE(f.id);
    type(popup->part<TextField>("addMemberMC.search"), f.id);
    click(popup->part("addMemberMC.btn_search"));
    ASSERT_TRUE(until([&] { return shown(*popup, "addMemberMC.characterInfo") && !overlayUp(); }));
    EXPECT_EQ(popup->foundCharId(), f.id);
    // The second name contains tags and must read back unchanged, so a name is shown as plain text
    // and not taken as markup.
    EXPECT_EQ(text(*popup, "addMemberMC.characterInfo.txt_name"), f.name);
    EXPECT_EQ(frame(*popup, "addMemberMC.characterInfo.rankMC"), f.rank);
    EXPECT_EQ(frame(*popup, "addMemberMC.characterInfo.element_1"), f.element1);
    EXPECT_EQ(frame(*popup, "addMemberMC.characterInfo.element_2"), f.element2);
    EXPECT_EQ(frame(*popup, "addMemberMC.characterInfo.element_3"), f.element3);
    EXPECT_EQ(frame(*popup, "addMemberMC.characterInfo.emblemMC"), f.emblem);
    EXPECT_EQ(frame(*popup, "addMemberMC.characterInfo.talent_1"), 4);
    EXPECT_TRUE(shown(*popup, "addMemberMC.btn_invite_member"));
  }
  auto face = popup->part<DisplayObjectContainer>("addMemberMC.characterInfo.holder.face");
  ASSERT_TRUE(until([&] { return face->numChildren() > 0; })) << "the face movie's part";

  // The invitation goes to the character found last, 80002. A success is told in a small message,
  // a refusal in a notice.
  click(popup->part("addMemberMC.btn_invite_member"));
  ASSERT_TRUE(until([&] { return !smallMessages().empty(); }));
  EXPECT_EQ(LAST_OF(smallMessages()), "Invitation has been sent");
  click(popup->part("addMemberMC.btn_invite_member"));
  ASSERT_TRUE(until([&] { return !notices().empty(); }));
  EXPECT_EQ(readNotices(),
            (std::vector<std::string> { "Unable to send Invitation.\nThis character has been invited already." }));
  // Both presses count, because nothing is spoiled here: the second refusal is the service's own
  // answer to a repeated invitation.
  EXPECT_EQ(callsOf("/clan/invite-character/80002"), 2);

  // The box's close takes the whole popup away.
  click(popup->part("addMemberMC.btn_close"));
  EXPECT_TRUE(popup->destroyed());
  EXPECT_FALSE(hall->destroyed());
}

}  // namespace
}  // namespace dw::test
