/*
 * Runs the clan hall's popup for join requests and for inviting a character by id. The constructor
 * wires the buttons and asks for the list; the reply fills m_members, m_page and m_pages, from
 * which displayMembers draws a page. Picking a row sets the index that askToAnswer turns into a
 * character id; that id goes through a confirmation to send and, on success, to onAnswered, which
 * schedules a fresh list. The invite box keeps state of its own: searchCharacter hides the old
 * card, searchCallback fills m_charId and m_charSets, and only then is sendInvite wired to its
 * button.
 */
#include "clan/ClanMemberRequest.h"

#include <cmath>

#include "Managers/AssetsLoader.h"
#include "Storage/Character.h"
#include "clan/ClanHall.h"
#include "clan/ClanVillage.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "net/Clan.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/log/Log.h"
#include "shell/PartsTable.h"
#include "shell/main.h"

namespace dw {

namespace {

constexpr Screen::Part ROW[] = {
  { "member_id", Screen::Text },  { "member_name", Screen::Text }, { "member_level", Screen::Text },
  { "emblemMc", Screen::Object }, { "element_1", Screen::Clip },   { "element_2", Screen::Clip },
  { "element_3", Screen::Clip },  { "element_4", Screen::Clip },   { "element_5", Screen::Clip },
};
// Names relative to the character card. PARTS puts addMemberMC.characterInfo in front of them and
// card() builds the same full paths at run time, so the two prefixes must stay equal.
constexpr Screen::Part CARD[] = {
  { "lvlMC.txt_lvl", Screen::Text }, { "txt_name", Screen::Text },      { "rankMC", Screen::Clip },
  { "element_1", Screen::Clip },     { "element_2", Screen::Clip },     { "element_3", Screen::Clip },
  { "emblemMC", Screen::Clip },      { "talent_1", Screen::Clip },      { "talent_2", Screen::Clip },
  { "talent_3", Screen::Clip },      { "holder.hair", Screen::Holder }, { "holder.back_hair", Screen::Holder },
  { "holder.face", Screen::Holder },
};
const PartsTable PARTS = PartsTable {}
                             .rows("member_", ClanMemberRequest::ROWS, ROW, Screen::Clip)
                             .add({
                                 { "txt_page", Screen::Text },
                                 { "btn_accept" },
                                 { "btn_reject" },
                                 { "btn_rejectAll" },
                                 { "btn_close" },
                                 { "btn_next" },
                                 { "btn_prev" },
                                 { "btn_invite_member" },
                                 { "addMemberMC", Screen::Holder },
                                 { "addMemberMC.search", Screen::Text },
                                 { "addMemberMC.btn_search" },
                                 { "addMemberMC.btn_close" },
                                 { "addMemberMC.btn_invite_member" },
                                 { "addMemberMC.characterInfo", Screen::Holder },
                             })
                             .add(CARD, "addMemberMC.characterInfo");
DW_REGISTER_PARTS(ClanMemberRequest::NAME, PARTS);

constexpr size_t MOST_REQUESTS = 10000;
// The upper bound matches the five element clips of a row, and 0 stands for no element: it lights
// no clip there.
constexpr Range ELEMENT { "element", 0, 5 };
constexpr Range FLAG { "emblem", 0, 1 };
constexpr Range RANK { "rank", 0, 100 };
constexpr Range ACCOUNT_TYPE { "account type", 0, 100 };

std::string row(int r) { return "member_" + std::to_string(r); }
std::string card(std::string_view part) { return "addMemberMC.characterInfo." + std::string(part); }

std::string shown(const Value& v) { return v.is_null() ? "" : platform::toString(v); }

// Gives the hall only while it can still be used: one that is destroyed but still referenced
// elsewhere counts as gone, just like one already freed.
std::shared_ptr<ClanHall> alive(const std::weak_ptr<ClanHall>& hall) {
  auto h = hall.lock();
  return h && !h->destroyed() ? h : nullptr;
}

}  // namespace

// Rounds up, so a partly filled last page counts: 16 requests give (16 + 7) / 8 = 2 pages and 17
// give 24 / 8 = 3. Zero or a negative total gives 0, which shows as "0 / 0" before the first
// reply.
int ClanMemberRequest::pagesOf(int64_t total) { return total > 0 ? static_cast<int>((total + ROWS - 1) / ROWS) : 0; }

// The hall must already be owned by a shared_ptr, since shared_from_this is called on it here. It
// is kept weakly, so the popup does not prolong the hall's life.
ClanMemberRequest::ClanMemberRequest(main& shell, ClanVillage* village, ClanHall& hall)
    : ClanPopup(shell, NAME, PARTS, village), m_hall(std::dynamic_pointer_cast<ClanHall>(hall.shared_from_this())) {
  // The role is looked at once, while the popup is built. For anybody but master and elder the
  // accept button is hidden and gets no handler; the reject buttons are wired for everyone.
  if (clan::isMaster(Character::clan_data) || clan::isElder(Character::clan_data))
    wire("btn_accept", [this] { askToAnswer(Answer::Accept); });
  else
    part("btn_accept")->setVisible(false);
  wire("btn_reject", [this] { askToAnswer(Answer::Reject); });
  wire("btn_rejectAll", [this] { askToAnswer(Answer::RejectAll); });
  wire("btn_close", [this] { close(); });
  wire("btn_next", [this] { changePage(1); });
  wire("btn_prev", [this] { changePage(-1); });
  wire("btn_invite_member", [this] { openInviteBox(); });
  // The handler captures the row, not a request: which request the row means is worked out from
  // the page on show at the time of the click.
  for (int r = 0; r < ROWS; ++r) wire(row(r), [this, r] { selectMember(r); });
  hideRows();
  part<TextField>("txt_page")->setText("0 / 0");
  getMembersTable();
  part("addMemberMC")->setVisible(false);
}

// --- the list ------------------------------------------------------------------------------------------------------

void ClanMemberRequest::getMembersTable() {
  serve(Clan::request(&Clan::getMemberRequests),
        [this](const service::Result& r) {
          struct List {
            Value requests;
            int64_t total;
          };
          // The figures read from each request are only checked, and the untouched request is what
          // gets stored. The defaults given here therefore do not end up in m_members, and
          // displayMembers must cope with absent fields itself.
          const Typed<List> list = Reply(*r).read([](Figures& f) {
            List out { Value::array(), f.get("total", range::count, 0) };
            for (const Value& request : f.list("requests", MOST_REQUESTS)) {
              Figures g = f.in(request);
              g.get("char_id", range::id);
              g.get("level", range::level, 1);
              g.get("emblem", FLAG, 0);
              for (const char* element : { "element_1", "element_2", "element_3" }) g.get(element, ELEMENT, 0);
              out.requests.push_back(request);
            }
            return out;
          });
          // A refused reply leaves the list, the page and the choice as they were.
          if (!list) return shell().showMessage(list.refusal());
          m_members = list->requests;
          m_page = 1;
          // The page count follows the reply's total, not the length of its list.
          m_pages = pagesOf(list->total);
          displayMembers();
        },
        { .prefix = "Error: ", .needs = "requests" });
}

void ClanMemberRequest::hideRows() {
  for (int r = 0; r < ROWS; ++r) {
    // Frame 1 is the unmarked look and selectMember uses frame 2, so going back to 1 also takes
    // the mark off a chosen row.
    auto clip = part<MovieClip>(row(r));
    clip->gotoAndStop(1);
    clip->setVisible(false);
  }
}

// Draws the current page from m_members without asking the server. Every row is hidden first and
// only those with a request are shown again, so a short last page leaves no rows of the previous
// page behind. The choice is dropped too, since the rows now stand for other requests.
void ClanMemberRequest::displayMembers() {
  part<TextField>("txt_page")->setText(std::to_string(m_page) + " / " + std::to_string(m_pages));
  hideRows();
  m_selected = -1;
  for (int r = 0; r < ROWS; ++r) {
    // Page 2, row 3 is index 3 + 1 * 8 = 11. As the page count comes from the reply's total, a
    // page may lie beyond the end of the list; its rows simply stay hidden.
    const size_t index = static_cast<size_t>(r + (m_page - 1) * ROWS);
    if (m_page < 1 || index >= m_members.size()) continue;
    const Value& request = m_members[index];
    const std::string name = row(r);
    part<MovieClip>(name)->setVisible(true);
    part<TextField>(name + ".member_id")->setText(shown(platform::at(request, "char_id")));
    part<TextField>(name + ".member_name")->setText(platform::getString(request, "name"));
    part<TextField>(name + ".member_level")->setText(shown(platform::at(request, "level")));
    part(name + ".emblemMc")->setVisible(platform::toNumber(platform::at(request, "emblem")) == 1);
    // The clips are reused from page to page, so all five go back to frame 1 before this request's
    // elements are lit.
    for (int e = 1; e <= 5; ++e) part<MovieClip>(name + ".element_" + std::to_string(e))->gotoAndStop(1);
    for (const char* element : { "element_1", "element_2", "element_3" }) {
      // The value picks the clip, not the field's position: element_1 = 3 and element_2 = 5 light
      // clips 3 and 5. Two equal values light one clip, and 0 lights none.
      const int v = static_cast<int>(platform::toNumber(platform::at(request, element)));
      if (v >= 1 && v <= 5) part<MovieClip>(name + ".element_" + std::to_string(v))->gotoAndStop(2);
    }
  }
}

// Moves the mark from the old row to the new one and notes the choice twice: m_selectedRow is the
// row on screen, for the mark, and m_selected the index in the list, for the answer. Row 2 on page
// 3 gives 2 + 2 * 8 = 18.
void ClanMemberRequest::selectMember(int r) {
  if (m_selectedRow >= 0) part<MovieClip>(row(m_selectedRow))->gotoAndStop(1);
  part<MovieClip>(row(r))->gotoAndStop(2);
  m_selectedRow = r;
  m_selected = r + (m_page - 1) * ROWS;
}

// Stops at both ends without wrapping round. A real change of page goes through displayMembers and
// so loses the choice; a press at either end keeps it.
void ClanMemberRequest::changePage(int step) {
  if (step > 0 && m_page < m_pages)
    ++m_page, displayMembers();
  else if (step < 0 && m_page > 1)
    --m_page, displayMembers();
  part<TextField>("txt_page")->setText(std::to_string(m_page) + " / " + std::to_string(m_pages));
}

// --- answers -------------------------------------------------------------------------------------------------------

void ClanMemberRequest::askToAnswer(Answer answer) {
  // m_selected is checked against the list as well as against -1, because it indexes m_members
  // below. Rejecting all needs no choice, and its id may then be null; send does not use it.
  const bool chosen = m_selected >= 0 && static_cast<size_t>(m_selected) < m_members.size();
  if (answer != Answer::RejectAll && !chosen) return shell().getNotice(SELECT_FIRST);
  const char* question = answer == Answer::Accept   ? "Are you sure that you want to accept this request?"
                         : answer == Answer::Reject ? "Are you sure that you want to reject this request?"
                                                    : "Are you sure that you want to reject all requests?";
  // The request answered is the one chosen when the question was asked.
  const Value charId = chosen ? platform::at(m_members[static_cast<size_t>(m_selected)], "char_id") : Value();
  confirm(
      question, [this, answer, charId] { send(answer, charId); }, OnYes::StaysOpen);
}

// A failed answer keeps the confirmation and the choice: the player may confirm again.
void ClanMemberRequest::send(Answer answer, const Value& charId) {
  serve(answer == Answer::Accept   ? Clan::request(&Clan::acceptMember, charId)
        : answer == Answer::Reject ? Clan::request(&Clan::rejectMember, charId)
                                   : Clan::request(&Clan::rejectMembers),
        [this, answer](const service::Result&) { onAnswered(answer); },
        { .prefix = "Error: ",
          .needs = "result",
          .faulted =
              [this, answer](const service::Error&) {
                shell().getNotice(answer == Answer::Accept ? "Failed to accept the member. Please try again later"
                                                           : "Failed to reject the request. Please try again later");
              },
          .single = true });
}

// Runs after a successful answer. The rows are hidden at once, while m_members still holds the old
// list until the delayed reload replaces it.
void ClanMemberRequest::onAnswered(Answer answer) {
  shell().getNotice(answer == Answer::Accept ? "Member accepted" : "Member has been rejected");
  hideRows();
  // Each reload waits equally long, so they fire in the order they were armed and the one now
  // running is the front entry. It is taken out before the request, so that reloadPending no
  // longer counts it.
  m_reloads.push_back(after(RELOAD_MS, [this] {
    if (!m_reloads.empty()) m_reloads.erase(m_reloads.begin());
    getMembersTable();
  }));
  // With no index left, askToAnswer turns accept and reject away until a row is picked again, so a
  // request just answered is not sent twice by a stale choice.
  m_selected = -1;
  m_selectedRow = -1;
  if (auto hall = alive(m_hall)) hall->displayTab("general");
  if (auto v = village()) v->setDisplay();
  closeConfirmation();
}

// --- the invite box ------------------------------------------------------------------------------------------------

void ClanMemberRequest::openInviteBox() {
  // The card and its invite button stay hidden until a search succeeds; the button gets its
  // handler only in searchCallback.
  part("addMemberMC")->setVisible(true);
  part("addMemberMC.characterInfo")->setVisible(false);
  part("addMemberMC.btn_invite_member")->setVisible(false);
  wire("addMemberMC.btn_search", [this] { searchCharacter(); });
  // The box's close takes the popup away without redrawing the hall or the village.
  wire("addMemberMC.btn_close", [this] { destroy(); });
}

void ClanMemberRequest::searchCharacter() {
  // Hidden before the call goes out, so while the search runs, or after it fails, the earlier
  // character can be neither seen nor invited. m_charId itself keeps the last character found.
  part("addMemberMC.characterInfo")->setVisible(false);
  part("addMemberMC.btn_invite_member")->setVisible(false);
  // The id as typed: the game server looks it up and answers for an id it does not know. Every answer is read
  // alike: one without a character says why, in the server's words or as not found.
  const std::string typed = part<TextField>("addMemberMC.search")->text();
  auto searched = [this](const Reply& reply) { searchCallback(reply.raw()); };
  call("CharacterService.getInfo", Value::array({ typed }), searched, Call { .refused = searched });
}

void ClanMemberRequest::searchCallback(const Value& reply) {
  // Takes accepted and refused replies alike: what decides is whether character_data is an object.
  // Nothing is stored until the figures have passed their ranges, so a bad reply leaves the last
  // found character's data alone.
  const Value& data = platform::at(reply, "character_data");
  if (!data.is_object()) {
    const std::string result = platform::getString(reply, "result");
    return shell().getNotice(result.empty() ? std::string(NOT_FOUND) : result);
  }
  struct Card {
    int64_t id, level, rank, element1, element2, element3, accountType;
  };
  // The character's figures come from character_data through c, but account_type lies beside it in
  // the reply and is read through f.
  const Typed<Card> got = Reply(reply).read([&](Figures& f) {
    Figures c = f.in(data);
    return Card { c.get("character_id", range::id),         c.get("character_level", range::level, 1),
                  c.get("character_rank", RANK, 1),         c.get("character_element_1", ELEMENT, 0),
                  c.get("character_element_2", ELEMENT, 0), c.get("character_element_3", ELEMENT, 0),
                  f.get("account_type", ACCOUNT_TYPE, 0) };
  });
  if (!got) return shell().showMessage(got.refusal());
  m_charId = std::to_string(got->id);
  m_charData = data;
  m_charSets = platform::at(reply, "character_sets");
  wire("addMemberMC.btn_invite_member", [this] { sendInvite(); });
  part("addMemberMC.btn_invite_member")->setVisible(true);
  part("addMemberMC.characterInfo")->setVisible(true);
  part<TextField>(card("lvlMC.txt_lvl"))->setText(std::to_string(got->level));
  part<TextField>(card("txt_name"))->setText(platform::getString(data, "character_name"));
  part<MovieClip>(card("rankMC"))->gotoAndStop(static_cast<int>(got->rank));
  // Frames count from 1 and elements from 0, hence the + 1: element 0 shows frame 1 and element 3
  // shows frame 4.
  part<MovieClip>(card("element_1"))->gotoAndStop(static_cast<int>(got->element1) + 1);
  part<MovieClip>(card("element_2"))->gotoAndStop(static_cast<int>(got->element2) + 1);
  // The third element shows only for a nonzero account type; with type 0 the clip stays on frame 1
  // whatever the reply says.
  part<MovieClip>(card("element_3"))->gotoAndStop(got->accountType == 0 ? 1 : static_cast<int>(got->element3) + 1);
  part<MovieClip>(card("emblemMC"))->gotoAndStop(static_cast<int>(got->accountType) + 1);
  for (const char* talent : { "talent_1", "talent_2", "talent_3" }) part<MovieClip>(card(talent))->gotoAndStop(4);
  loadPart(platform::getString(m_charSets, "hairstyle"), "hair");
  loadPart(platform::getString(m_charSets, "face"), "face");
}

// The hair movie's `hair` (and `back_hair`, when it has one) replace the first child of their holders and take the
// hair colours; the face movie's `face` replaces every child of its holder.
void ClanMemberRequest::loadPart(const std::string& id, const std::string& kind) {
  // A character without this item, or with an id that names no movie, gets no load, and the holder
  // keeps what it has.
  if (id.empty() || !AssetsLoader::isMovieId(id)) return;
  shell().loadPanelAssetSwf("items/" + id + ".dwm", guard([this, kind](const DisplayObjectPtr& root) {
                              auto movie = std::dynamic_pointer_cast<DisplayObjectContainer>(root);
                              if (!movie) {
                                platform::Log::error(kind == "hair" ? "hair model error " : "face model error");
                                return;
                              }
                              const std::string colours = platform::getString(m_charSets, "hair_color");
                              auto place = [&](const std::string& name, bool replaceAll) {
                                auto piece = movie->getChildByName(name);
                                // Gives false, with the holder untouched, when the movie lacks the
                                // piece or the card lacks the holder. The caller logs that for
                                // hair and face but ignores it for back_hair, which a hair movie
                                // may do without.
                                auto holder = part<DisplayObjectContainer>(card("holder." + name));
                                if (!piece || !holder) return false;
                                if (replaceAll)
                                  GF::removeAllChild(holder.get());
                                else if (holder->numChildren() > 0)
                                  holder->removeChildAt(0);
                                if (name != "face") AssetsLoader::addHairColor(piece.get(), colours);
                                // Index 0 puts the new piece at the back, beneath any children the
                                // holder has kept.
                                holder->addChildAt(piece, 0);
                                return true;
                              };
                              if (kind == "face") {
                                if (!place("face", true)) platform::Log::error("face model error");
                                return;
                              }
                              if (!place("hair", false)) platform::Log::error("hair model error ");
                              place("back_hair", false);
                            }));
}

void ClanMemberRequest::sendInvite() {
  if (m_charId.empty()) return shell().getNotice("No char_id!");
  serve(Clan::request(&Clan::inviteCharacter, m_charId),
        [this](const service::Result& r) {
          if (service::isText(r, "ok")) shell().giveMessage("Invitation has been sent");
        },
        { .cover = false, .prefix = "Unable to send Invitation.\n", .single = true });
}

// --- closing -------------------------------------------------------------------------------------------------------

void ClanMemberRequest::close() {
  // Hall and village are fetched before destroy, because teardown drops both links; fetched later,
  // they would come back null and neither would be redrawn.
  auto hall = alive(m_hall);
  auto v = village();
  destroy();
  if (hall) hall->displayTab("general");
  if (v) v->setDisplay();
}

void ClanMemberRequest::teardown() {
  m_reloads.clear();
  m_members = Value::array();
  m_hall.reset();
  ClanPopup::teardown();
  removeChildren();
}

}  // namespace dw
