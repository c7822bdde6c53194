/*
 * Runs the founding screen for a player without a crew: founding takes the cost from the local
 * balance, and the list panel pages, searches and applies to crews taking requests. The list's
 * controls are wired when its reply arrives, not in the constructor. m_all keeps the crews as
 * loaded and m_shown the ones on show; drawPage turns m_shown, m_page and m_selected into rows, so
 * code that changes one of them draws again. Founding passes through askCreate, create and
 * onCreated, and the crew's records must be in Character before the village opens and this screen
 * is destroyed.
 */
#include "crew/CrewCreate.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "Storage/Character.h"
#include "Storage/GameData.h"
#include "clan/ClanTable.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "crew/CrewRewardPages.h"
#include "net/Crew.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/Confirmation.h"
#include "shell/PartsTable.h"
#include "shell/ScreenRegistry.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_FEATURE(CrewCreate::NAME, CrewCreate);

namespace {

constexpr Screen::Part ROW[] = {
  { "rankingTxt", Screen::Text },
  { "idTxt", Screen::Text },
  { "nameTxt", Screen::Text },
  { "totalMemberTxt", Screen::Text },
};
// Kept apart from PARTS so that the whole table can be hung under requestMemberListMc; the paths
// that list() and row() build must match these names.
const PartsTable LIST = PartsTable {}
                            .rows("clan_", CrewCreate::ROWS, ROW, Screen::Clip)
                            .add({
                                { "searchTxt", Screen::Text },
                                { "searchBtn" },
                                { "backBtn" },
                                { "prevPageBtn" },
                                { "nextPageBtn" },
                                { "pageTxt", Screen::Text },
                                { "lbl_request_remark", Screen::Text },
                                { "btn_sendrequest" },
                                { "closeBtn" },
                            });
const PartsTable PARTS =
    PartsTable {
      { "lbl_create", Screen::Text },
      { "lbl_enter", Screen::Text },
      { "lbl_fees", Screen::Text },
      { "lbl_token", Screen::Text },
      { "clanNameInput", Screen::Text },
      { "createClanBtn" },
      { "lbl_requestclan", Screen::Text },
      { "lbl_requestclan_description", Screen::Text },
      { "btn_requestmembership" },
      { "lbl_clanranking", Screen::Text },
      { "lbl_clanranking_description", Screen::Text },
      { "rewardBtn" },
      { "lbl_clanShop", Screen::Text },
      { "btn_clanshop" },
      { "getMoreBtn" },
      { "closeBtn" },
      { "detailMC", Screen::Clip },
      { "requestMemberListMc", Screen::Holder },
    }
        .add(LIST, "requestMemberListMc");
// The same root name that the constructor hands to Screen, so the registered table and the paths
// looked up at run time start from one clip.
DW_REGISTER_PARTS_UNDER(CrewCreate::NAME, "panelMC", PARTS);

// Paths are relative to panelMC: list("pageTxt") gives "requestMemberListMc.pageTxt" and row(3)
// gives "requestMemberListMc.clan_3".
std::string list(std::string_view path) { return "requestMemberListMc." + std::string(path); }
std::string row(int r) { return list("clan_" + std::to_string(r)); }

// Cuts toward zero, so 12.9 shows as "12", and a value that does not come out finite shows as "0".
// search() compares ids in this same form.
std::string whole(const Value& v) {
  const double n = platform::toNumber(v);
  return platform::numberToString(std::isfinite(n) ? std::trunc(n) : 0);
}

// The crews of a list reply with their figures read, numbered by their place in it.
Typed<Value> readCrews(const Value& reply) {
  // The results of the get calls are dropped: they put the figures through their ranges, while the
  // entry passed on is the crew as it was sent. A refused reply reaches callers as a false Typed
  // with its text in refusal().
  return Reply(reply).read([](Figures& f) {
    Value out = Value::array();
    for (const Value& crew : f.list("crews", ClanTable::MOST)) {
      if (!crew.is_object()) continue;
      Figures g = f.in(crew);
      g.get("id", range::id);
      g.get("members", range::count, 0);
      g.get("max_members", range::count, 0);
      Value entry = crew;
      // Counted from the entries kept so far, so a skipped one leaves no gap: a crew, a stray
      // number and a second crew come out ranked 1 and 2. It replaces a ranking the crew carried
      // itself.
      entry["ranking"] = static_cast<int64_t>(out.size()) + 1;
      out.push_back(std::move(entry));
    }
    return out;
  });
}

}  // namespace

std::optional<int64_t> CrewCreate::searchId(std::string_view typed) {
  size_t from = 0, to = typed.size();
  while (from < to && std::isspace(static_cast<unsigned char>(typed[from]))) ++from;
  while (to > from && std::isspace(static_cast<unsigned char>(typed[to - 1]))) --to;
  // Counting stops at the first character that is no digit: " 42abc " gives 42, while "abc42" has
  // no leading digits and gives none. Leading zeros count toward the limit of 15.
  size_t digits = 0;
  while (from + digits < to && std::isdigit(static_cast<unsigned char>(typed[from + digits]))) ++digits;
  // More digits than any id has are no id either, rather than a figure wrapped round.
  if (digits == 0 || digits > 15) return std::nullopt;
  // Fifteen digits reach at most 999999999999999, far inside int64_t, so the sum cannot overflow.
  // "42" runs 0, 4, 42.
  int64_t id = 0;
  for (size_t i = from; i < from + digits; ++i) id = id * 10 + (typed[i] - '0');
  if (id <= 0) return std::nullopt;
  return id;
}

// --- building ------------------------------------------------------------------------------------------------------

CrewCreate::CrewCreate(main& host, const std::shared_ptr<DisplayObject>& movie)
    : Screen(host, NAME, Options { .parts = PARTS, .movie = movie, .root = "panelMC", .external = true }) {
  // Without crew data the token pool stays a null Value and the reward pages are built with that.
  const auto data = GameData::get("crew");
  const Value tokenPool = data ? platform::at(*data, "token_pool") : Value();
  // The rewardBtn handler and rewardPages() use this pointer directly, so it must be set before
  // either can run; teardown drops it.
  m_rewardPages = std::make_unique<CrewRewardPages>(*this, part<MovieClip>("detailMC"), tokenPool,
                                                    Crew::instance().getRewardData());
  m_rewardPages->closeRewards();
  text("lbl_create", "Create Crew");
  text("lbl_enter", "Enter Crew Name: ");
  text("lbl_fees", std::to_string(Character::crew_create_cost));
  text("lbl_token", "Tokens");
  text("lbl_requestclan", "Request Join Crew");
  text("lbl_requestclan_description", "Select a crew to apply for membership");
  text("lbl_clanranking", "Crew Reward");
  text("lbl_clanranking_description", "Shows a reward of current season");
  text("lbl_clanShop", "Crew Shop");
  // Stays hidden until openList has a reply it accepts, which is also when the controls inside get
  // their handlers.
  part("requestMemberListMc")->setVisible(false);
  wire("createClanBtn", [this] { askCreate(); });
  wire("btn_requestmembership", [this] { openList(); });
  wire("rewardBtn", [this] { m_rewardPages->showRewardDamageRank(); });
  wire("btn_clanshop", [this] { shell().loadPanel("Panels.CrewShop"); });
  wire("getMoreBtn", [this] { shell().loadPanel("Panels.Recharge"); });
  wire("closeBtn", [this] { destroy(); });
}

// Defined here because the header only forward declares CrewRewardPages, and destroying the
// unique_ptr needs the complete type.
CrewCreate::~CrewCreate() = default;

// --- the crew list -------------------------------------------------------------------------------------------------

void CrewCreate::openList() {
  // Each opening loads the crews again, as closeList empties both lists. A refused reply shows its
  // message and returns before the panel is made visible.
  serve(Crew::request(&Crew::getCrewsForRequest),
        [this](const service::Result& r) {
          const Typed<Value> crews = readCrews(*r);
          if (!crews) return shell().showMessage(crews.refusal());
          m_all = *crews;
          part("requestMemberListMc")->setVisible(true);
          Tolvenhart::showDynamicTooltip(part(list("backBtn")), "Clear search");
          wire(list("nextPageBtn"), [this] {
            if (m_page < m_pages) ++m_page, drawPage();
          });
          wire(list("prevPageBtn"), [this] {
            if (m_page > 1) --m_page, drawPage();
          });
          wire(list("btn_sendrequest"), [this] { sendRequest(); });
          wire(list("searchBtn"), [this] { search(); });
          wire(list("backBtn"), [this] { clearSearch(); });
          wire(list("closeBtn"), [this] { closeList(); });
          // r is captured by value and select() works out the crew from the page at the time of
          // the click, so turning the page needs no new wiring.
          for (int r = 0; r < ROWS; ++r) wire(row(r), [this, r] { select(r); });
          // The page shown last stays when the list opens again.
          m_shown = m_all;
          m_pages = ClanTable::pageCount(m_shown.size(), ROWS);
          // The reloaded list may be shorter: page 5 of a list that now has 3 pages becomes 3. The
          // inner max keeps the upper bound at 1 or more, since std::clamp needs its low bound not
          // to exceed its high one.
          m_page = std::clamp(m_page, 1, std::max(1, m_pages));
          drawPage();
        },
        { .prefix = "Server Error: ", .needs = "crews" });
}

// Used for search results and for going back to the full list; both start at page 1, unlike
// openList. m_selected is left alone, so a crew chosen earlier stays chosen even when the new list
// lacks it.
void CrewCreate::showList(Value crews) {
  m_shown = std::move(crews);
  m_page = 1;
  drawPage();
}

void CrewCreate::drawPage() {
  // Counted again here because showList replaces m_shown without touching m_pages.
  m_pages = ClanTable::pageCount(m_shown.size(), ROWS);
  for (int r = 0; r < ROWS; ++r) {
    auto clip = part<MovieClip>(row(r));
    // Hidden and idle first, so rows beyond the end of a short last page keep nothing of the page
    // before.
    clip->setVisible(false);
    clip->gotoAndStop("idle");
    // Pages count from 1 and rows from 0: row 2 of page 3 is 2 + 2 * 8 = 18, the nineteenth crew.
    const size_t index = static_cast<size_t>(r + (m_page - 1) * ROWS);
    if (index >= m_shown.size()) continue;
    const Value& crew = m_shown[index];
    // The mark follows the crew's id and not its row, so it comes back after paging away or
    // searching.
    const bool chosen = service::sameId(platform::at(crew, "id"), Value(m_selected));
    clip->gotoAndStop(chosen ? "selected" : "idle");
    clip->setVisible(true);
    // The row's texts of the frame on show (each frame brings its own).
    text(clip, "rankingTxt", whole(platform::at(crew, "ranking")));
    text(clip, "idTxt", "[" + whole(platform::at(crew, "id")) + "]");
    text(clip, "nameTxt", platform::getString(crew, "name"));
    text(clip, "totalMemberTxt", whole(platform::at(crew, "members")) + "/" + whole(platform::at(crew, "max_members")));
  }
  part<TextField>(list("pageTxt"))->setText(std::to_string(m_page) + "/" + std::to_string(m_pages));
}

void CrewCreate::select(int r) {
  const size_t index = static_cast<size_t>(r + (m_page - 1) * ROWS);
  if (index >= m_shown.size()) return;
  // A reference into m_shown, still used after drawPage below. That holds because drawPage leaves
  // m_shown as it is; replacing the list in between would leave the reference dangling.
  const Value& crew = m_shown[index];
  m_selected = static_cast<int64_t>(platform::toNumber(platform::at(crew, "id")));
  // A row's frame brings its texts anew: the page is drawn again with the choice.
  drawPage();
  part<TextField>(list("lbl_request_remark"))
      ->setText("Send a request to " + platform::getString(crew, "name") + " crew?");
}

void CrewCreate::sendRequest() {
  // The choice outlives closeList, so after reopening the panel a request can go to the crew
  // chosen before without a new click.
  if (m_selected == -1) return shell().getNotice(SELECT_FIRST);
  serve(
      Crew::request(&Crew::sendRequestToCrew, Value(m_selected)),
      [this](const service::Result& r) { shell().getNotice(platform::getString(service::field(r, "data"), "result")); },
      { .prefix = "Error: ", .needs = "data", .single = true });
}

void CrewCreate::search() {
  const auto id = searchId(part<TextField>(list("searchTxt"))->text());
  if (!id) return shell().getNotice(BAD_ID);
  // Writing the parsed number back out drops leading zeros: "007" becomes "7", the form whole()
  // gives the ids it is compared with.
  const std::string text = std::to_string(*id);
  Value found = Value::array();
  // Looks through m_all and not m_shown, so a second search is not narrowed by the result of the
  // first.
  for (const Value& crew : m_all)
    if (whole(platform::at(crew, "id")) == text) found.push_back(crew);
  // Shown even when nothing matched: the rows go blank while the server is asked, and the
  // emptiness of m_shown decides on the next line whether to ask at all.
  showList(found);
  if (!m_shown.empty()) return;
  // A refusal clears the search as finding none does.
  serve(Crew::request(&Crew::searchCrewsForRequest, text),
        [this](const service::Result& r) {
          // A reply that is no object counts as an empty list and so ends in the not-found notice
          // instead of a refusal.
          const Typed<Value> crews = r->is_object() ? readCrews(*r) : Typed<Value>(Value::array());
          if (!crews) return shell().showMessage(crews.refusal());
          if (crews->empty()) {
            clearSearch();
            return shell().getNotice(NOT_FOUND);
          }
          // The first crew alone, ranked 1 unless the reply ranks it.
          Value crew = (*crews)[0];
          // readCrews has already written its own number over the ranking, so the one the service
          // gave has to be taken from the raw reply.
          const Value& own = platform::at(service::field(r, "crews")[0], "ranking");
          crew["ranking"] = own.is_null() ? Value(1) : own;
          showList(Value::array({ crew }));
        },
        { .refused =
              [this](const service::Result& r) {
                clearSearch();
                tellRefusal(shell(), r, "Error: ");
              },
          .faulted = [this](const service::Error&) { shell().getNotice(SEARCH_FAILED); } });
}

// Goes back to the crews already loaded, without a new request.
void CrewCreate::clearSearch() {
  part<TextField>(list("searchTxt"))->setText("");
  showList(m_all);
}

void CrewCreate::closeList() {
  part("requestMemberListMc")->setVisible(false);
  // m_page and m_selected are deliberately not reset with the lists: openList picks the page up
  // again through its clamp.
  m_all = Value::array();
  m_shown = Value::array();
}

// --- founding ------------------------------------------------------------------------------------------------------

void CrewCreate::askCreate() {
  const std::string name = part<TextField>("clanNameInput")->text();
  confirm(
      "Are you sure want to create " + name + " crew for " + std::to_string(Character::crew_create_cost) + " tokens?",
      [this] {
        // Read again on confirmation, so the crew gets the name that stands in the field then,
        // which need not be the one quoted in the question.
        const std::string typed = part<TextField>("clanNameInput")->text();
        if (typed.empty()) return shell().getNotice(EMPTY_NAME);
        create(typed);
      });
}

void CrewCreate::create(const std::string& name) {
  serve(Crew::request(&Crew::createCrew, name), [this](const service::Result& r) { onCreated(r); }, { .single = true });
}

void CrewCreate::onCreated(const service::Result& result) {
  // Without a status of "ok" nothing is charged and the screen stays open for another try.
  if (!service::has(result, "status") || platform::toString(service::field(result, "status")) != "ok") return;
  // The balance's write redraws the HUD.
  const int64_t left = static_cast<int64_t>(Character::account_tokens.get()) - Character::crew_create_cost;
  // The subtraction runs in 64 bits and is floored at 0: with a cost of 500, a local balance of
  // 300 gives -200 and is stored as 0.
  Character::account_tokens = static_cast<int32_t>(std::max<int64_t>(left, 0));
  serve(Crew::request(&Crew::getCrewData),
        [this](const service::Result& r) {
          // Keeps the screen alive until this handler returns, since destroy() may release the
          // last other owner while the lambda still runs.
          auto self = shared_from_this();
          const Typed<crew::Records> records = crew::readCrewData(r);
          if (records) {
            // Both records are written before the village panel loads; CrewHall copies its own
            // records from these two when it is built.
            Character::crew_data = records->crew;
            Character::crew_char_data = records->member;
            shell().loadExternalSwfPanel("CrewVillage", "CrewVillage");
            return destroy();
          }
          // A refusal with a text leaves the screen open under its notice; one without a text just
          // closes the screen.
          if (!records.refusal().empty()) return shell().getNotice(records.refusal());
          destroy();
        },
        { .faulted = [this](const service::Error&) {
          // The crew stands: the founding screen has nothing left to found.
          auto self = shared_from_this();
          tellFault(shell());
          destroy();
        } });
}

// --- closing -------------------------------------------------------------------------------------------------------

void CrewCreate::teardown() { m_rewardPages.reset(); }

}  // namespace dw
