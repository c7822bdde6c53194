/*
 * Runs the crew's hall, which covers the village with four tabs on one movie timeline and popups
 * for donations, recruiting, member slots, renaming and leaving. goTo leads into each tab: it
 * moves the movie to the tab's frame and replaces m_page and m_popups, so looked-up parts and
 * handlers last for one showing of a tab. The hall draws from its own copies of the crew and
 * member records; refreshData fetches new ones, hands them to the village too and shows the
 * current tab again. Replies may arrive after the player has moved on, so onMembers, onRequests
 * and the history reply check the tab or popup before they draw.
 */
#include "crew/CrewHall.h"

#include <algorithm>
#include <cmath>

#include "Storage/Character.h"
#include "clan/ClanDonation.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/HistoryText.h"
#include "com/utils/HtmlText.h"
#include "com/utils/Util.h"
#include "crew/CrewRewardPages.h"
#include "crew/CrewVillage.h"
#include "net/Crew.h"
#include "platform/display/TextField.h"
#include "platform/log/Log.h"
#include "shell/AppManager.h"
#include "shell/Confirmation.h"
#include "shell/PartsTable.h"
#include "shell/ScreenView.h"
#include "shell/main.h"

namespace dw {

namespace {

// The controls every tab's page brings: the four tab buttons and the close.
const PartsTable TAB_PARTS = PartsTable { { "profileBtn", Screen::Clip },
                                          { "announcementBtn", Screen::Clip },
                                          { "memberListBtn", Screen::Clip },
                                          { "logBtn", Screen::Clip },
                                          { "closeBtn" } };
// The profile: the crew's figures, the four buildings, the buttons and the popups (whose own controls their "show"
// frames bring, so they are looked up when a popup opens).
const PartsTable PROFILE_PARTS = PartsTable(TAB_PARTS).add({
    { "nameTxt", Screen::Text },
    { "idTxt", Screen::Text },
    { "masterNameTxt", Screen::Text },
    { "elderNameTxt", Screen::Text },
    { "memberTxt", Screen::Text },
    { "goldTxt", Screen::Text },
    { "tokenTxt", Screen::Text },
    { "teahouseMc", Screen::Clip },
    { "teahouseLv", Screen::Text },
    { "teahouseDes", Screen::Text },
    { "KushiDangoMc", Screen::Clip },
    { "KushiDangoLv", Screen::Text },
    { "KushiDangoDes", Screen::Text },
    { "bathhouseMc", Screen::Clip },
    { "bathhouseLv", Screen::Text },
    { "bathhouseDes", Screen::Text },
    { "trainingMc", Screen::Clip },
    { "trainingLv", Screen::Text },
    { "trainingDes", Screen::Text },
    { "rewardBtn" },
    { "faqBtn" },
    { "inviteBtn" },
    { "managementBtn" },
    { "donateGoldBtn" },
    { "donateTokenBtn" },
    { "quitBtn" },
    { "dismissBtn" },
    { "donateMc", Screen::Clip },
    { "donateTokenMc", Screen::Clip },
    { "managementMc", Screen::Clip },
    { "addMemberMc", Screen::Clip },
    { "recruitMc", Screen::Clip },
    { "rewardMc", Screen::Clip },
    { "quitMC", Screen::Clip },
    { "detailMC", Screen::Clip },
    { "detailMC2", Screen::Clip },
});
const PartsTable ANNOUNCEMENT_PARTS = PartsTable(TAB_PARTS).add({ { "announcementTxt", Screen::Text }, { "saveBtn" } });
constexpr Screen::Part MEMBER_ROW[] = {
  { "nameTxt", Screen::Text },   { "staminaTxt", Screen::Text },      { "damageTxt", Screen::Text },
  { "killedTxt", Screen::Text }, { "donationGoldTxt", Screen::Text }, { "donationTokenTxt", Screen::Text },
  { "role", Screen::Clip },
};
// The row clips are numbered from 0, member_0 upward, which is how drawMembers and selectMember
// build their names.
const PartsTable MEMBER_PARTS = PartsTable(TAB_PARTS)
                                    .rows("member_", CrewHall::MEMBER_ROWS, MEMBER_ROW, Screen::Clip)
                                    .add({ { "prevPageBtn" },
                                           { "pageTxt", Screen::Text },
                                           { "nextPageBtn" },
                                           { "totalMemberTxt", Screen::Text },
                                           { "removeBtn" },
                                           { "promoteBtn" },
                                           { "promoteElderBtn" } });
const PartsTable HISTORY_PARTS =
    PartsTable(TAB_PARTS).add({ { "historyTxt", Screen::Text }, { "btn_prev" }, { "btn_next" } });

// Each tab's page: the art's frame label, its table and the button that marks it.
struct Tab {
  // name is what showTab and m_tab use, label the frame in the art. They differ for the members,
  // "member" against "member_list", so one cannot stand in for the other.
  std::string_view name, label, button;
  const PartsTable& parts;
};
// The first entry is what goTo falls back on for a name it does not find.
const Tab TABS[] = { { "profile", "profile", "profileBtn", PROFILE_PARTS },
                     { "announcement", "announcement", "announcementBtn", ANNOUNCEMENT_PARTS },
                     { "member", "member_list", "memberListBtn", MEMBER_PARTS },
                     { "history", "history", "logBtn", HISTORY_PARTS } };

// The art check holds each tab's page of the hall's movie to its table.
std::string pageArt(std::string_view label) { return std::string(CrewHall::NAME) + "#panelMC@" + std::string(label); }
// Two clips differ by one capital: panelMC is the clip whose timeline holds the tabs, panelMc the
// page inside it. The constructor uses the pair the same way. The labels here must match those in
// TABS.
DW_REGISTER_PARTS_UNDER(pageArt("profile"), "panelMc", PROFILE_PARTS);
DW_REGISTER_PARTS_UNDER(pageArt("announcement"), "panelMc", ANNOUNCEMENT_PARTS);
DW_REGISTER_PARTS_UNDER(pageArt("member_list"), "panelMc", MEMBER_PARTS);
DW_REGISTER_PARTS_UNDER(pageArt("history"), "panelMc", HISTORY_PARTS);

// What the crew client's registry holds for the hall: it closes the hall when the crew area closes.
struct HallHandle : CrewScreen {
  // A plain pointer that does not keep the hall alive. teardown sets it to null, after which a
  // destroy() from the registry does nothing.
  CrewHall* hall { nullptr };
  void destroy() override {
    if (hall) hall->destroy();
  }
};

// Gives null when the root is no container, which the constructor meets as a missing m_panel. It
// is a free function because its result is needed for the Screen base, before the hall's own
// members exist.
DisplayObjectPtr panelOf(const DisplayObjectPtr& root) {
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(root);
  return holder ? holder->getChild<MovieClip>("panelMC") : nullptr;
}

// The hall opens from the crew village's hall building.
[[maybe_unused]] const bool registered =
    (CrewVillage::addCovering(std::string(CrewHall::NAME),
                              [](CrewVillage& village, const DisplayObjectPtr& root) {
                                // Made through make_shared because closeWithVillage and
                                // confirmQuit call shared_from_this, which needs a shared owner.
                                auto& host = AppManager::getInstance().main;
                                auto hall = std::make_shared<CrewHall>(host, village, root);
                                host.loader()->addChild(hall);
                              }),
     true);

constexpr const char* IDLE = "idle";
constexpr const char* SHOW = "show";
// The upper bound handed to the reading of both the member list and the join requests.
constexpr size_t MOST_ROWS = 10000;
// The frames (0-based) where the art stops: the first, the profile after the opening, the other three tabs.
constexpr int PROFILE_FRAME = 11;
// addFrameScript counts frames from 0, while gotoAndStop and gotoAndPlay count from 1, so script
// index 16 belongs to frame 17.
constexpr int TAB_FRAMES[] = { 16, 21, 26 };
constexpr const char* PROFILE_POPUPS[] = { "donateMc",      "addMemberMc", "managementMc", "recruitMc", "rewardMc",
                                           "donateTokenMc", "quitMC",      "detailMC",     "detailMC2" };
// The profile's buildings: the art's name stem, the village's building table key and the crew record's field.
struct Building {
  const char* stem;
  const char* key;
  const char* field;
};
// Art, village table and crew record each spell a building their own way. The third row reads its
// level from bath_house, its amounts from bathhouseBtn, and fills bathhouseMc, bathhouseLv and
// bathhouseDes.
constexpr Building BUILDINGS[] = { { "teahouse", "teahouseBtn", "tea_house" },
                                   { "KushiDango", "KushiDangoBtn", "kushi_dango" },
                                   { "bathhouse", "bathhouseBtn", "bath_house" },
                                   { "training", "trainingBtn", "training_centre" } };

constexpr std::string_view REFRESH_FAILED = "Unable to the refresh data";

// For fields that must show a figure: 7.9 is cut to "7", and a value that is not finite becomes
// "0".
std::string whole(const Value& v) {
  const double n = platform::toNumber(v);
  return platform::numberToString(std::isfinite(n) ? std::trunc(n) : 0);
}

// For free text: null shows as a blank field instead of the word for it.
std::string shown(const Value& v) { return v.is_null() ? "" : platform::toString(v); }

// A row's texts, written again whenever the row changes frame (a frame may bring fields of its own).
void fillMember(const std::shared_ptr<MovieClip>& row, const Value& m) {
  Screen::text(row, "nameTxt", shown(platform::at(m, "name")));
  Screen::text(row, "staminaTxt", whole(platform::at(m, "stamina")));
  Screen::text(row, "damageTxt", whole(platform::at(m, "damage")));
  Screen::text(row, "killedTxt", whole(platform::at(m, "boss_kill")));
  Screen::text(row, "donationGoldTxt", whole(platform::at(m, "gold_donated")));
  Screen::text(row, "donationTokenTxt", whole(platform::at(m, "token_donated")));
  // The list marks no roles.
  if (auto role = row->getChild<MovieClip>("role")) role->gotoAndStop(1);
}

// The request rows spell their name field NameTxt with a capital, unlike the member rows' nameTxt.
// Like fillMember, this has to run after the row's frame is set.
void fillRequest(const std::shared_ptr<MovieClip>& row, const Value& r) {
  Screen::text(row, "idTxt", whole(platform::at(r, "char_id")));
  Screen::text(row, "NameTxt", shown(platform::at(r, "name")));
  Screen::text(row, "lvTxt", whole(platform::at(r, "level")));
}

}  // namespace

// --- rules ---------------------------------------------------------------------------------------------------------

CrewHall::SlotOffer CrewHall::slotOffer(int64_t maxMembers) {
  // At most ten slots are added at a time, and fewer near the maximum: 25 below it gives a step of
  // 10, 4 below gives 4, and at or above it gives 0, which also turns buy off.
  const int64_t step = std::min<int64_t>(std::max<int64_t>(MAX_TOTAL_MEMBERS - maxMembers, 0), 10);
  const int64_t limit = maxMembers + step;
  // The price covers the whole new limit and not just the added slots: going from 20 to 30 costs
  // 30 * SLOT_PRICE.
  return { limit, limit * SLOT_PRICE, step > 0 };
}

// --- building ------------------------------------------------------------------------------------------------------

CrewHall::CrewHall(main& host, CrewVillage& village, const DisplayObjectPtr& root)
    : Screen(host, NAME, Options { .movie = panelOf(root), .root = "panelMc" }),
      m_village(std::dynamic_pointer_cast<CrewVillage>(village.shared_from_this())),
      m_panel(std::dynamic_pointer_cast<MovieClip>(art())) {
  // Copies, not references: later changes to Character's records do not reach the hall by
  // themselves, so refreshData and saveAnnouncement write the hall's copies as well.
  crew_data = Character::crew_data;
  char_data = Character::crew_char_data;
  auto handle = std::make_shared<HallHandle>();
  // Set before the handle is registered, so the registry never holds one from here that has yet to
  // learn its hall.
  handle->hall = this;
  m_crewScreen = handle;
  Crew::instance().addUI("hall", handle);
  // The village stays in place beneath with its panel hidden; close() makes that panel visible
  // again.
  if (auto panel = village.panelMC()) panel->setVisible(false);
  if (!m_panel) {
    platform::Log::warning("crew hall: the movie has no panelMC");
    return;
  }
  m_panel->addFrameScript(0, guard([this] { m_panel->stop(); }));
  // goTo moves the movie to the profile's label, which can run this script again. m_opened is
  // therefore set before initProfile; otherwise the tab would keep starting itself over.
  m_panel->addFrameScript(PROFILE_FRAME, guard([this] {
                            m_panel->stop();
                            if (m_opened) return;
                            m_opened = true;
                            initProfile();
                          }));
  for (int frame : TAB_FRAMES) m_panel->addFrameScript(frame, guard([this] { m_panel->stop(); }));
  // Frame 1 carries the script that stops the movie, so the opening is played from the frame after
  // it.
  m_panel->gotoAndPlay(2);
}

CrewHall::~CrewHall() = default;

// Holding the weak pointer's target is not enough: a village already destroyed may still have an
// owner somewhere. It counts as gone here, so callers have one null check to make.
std::shared_ptr<CrewVillage> CrewHall::village() const {
  auto v = m_village.lock();
  return v && !v->destroyed() ? v : nullptr;
}

// Two ranks gate the controls. leader() opens dismissing, management, invitations, kicking and
// editing the announcement; master() opens the promotions and the rename, and decides between the
// words DISBAND and QUIT.
bool CrewHall::leader() const { return crew::isLeader(crew_data); }
bool CrewHall::master() const { return service::sameId(platform::at(crew_data, "master_id"), Character::char_id); }

// The empty path stands for the root of the page itself, the panelMc clip.
std::shared_ptr<DisplayObjectContainer> CrewHall::page() const {
  return std::dynamic_pointer_cast<DisplayObjectContainer>(childAt(""));
}

// Gives null when what lies at the path is no MovieClip, so callers test the result before they
// use it.
std::shared_ptr<MovieClip> CrewHall::clip(std::string_view path) const {
  return std::dynamic_pointer_cast<MovieClip>(childAt(path));
}

// Closing a popup means putting its clip back on the idle frame. A page without that clip is
// passed over, which lets callers name popups that the tab on show may not have.
void CrewHall::idle(std::string_view popup) {
  if (auto c = clip(popup)) c->gotoAndStop(IDLE);
}

// Asked for at each opening, because the frame change brings new controls and handlers on the
// earlier ones would not reach them.
Wiring& CrewHall::popup(std::string_view popup) { return m_popups.fresh(popup); }

// goTo clears m_popups, so a null result tells a late reply that the popup it was meant for is
// gone.
Wiring* CrewHall::opened(std::string_view popup) const { return m_popups.find(popup); }

// The hall's questions lie over the hall, not in the tab's controls that a tab change replaces; the leaving question
// lies on the screen host.
void CrewHall::ask(std::string_view question, std::function<void()> onYes, bool onHost) {
  // The question has to be set up first, since confirmation() is what is then laid over the hall
  // or the host.
  confirm(question, std::move(onYes));
  if (onHost)
    shell().loader()->addChild(confirmation());
  else
    addChild(confirmation());
}

// --- tabs ----------------------------------------------------------------------------------------------------------

void CrewHall::showTab(std::string_view tab) {
  if (tab == "profile")
    initProfile();
  else if (tab == "announcement")
    initAnnouncement();
  else if (tab == "member")
    initMember();
  else if (tab == "history")
    initHistory();
}

// The tab's frame, its page made anew (its parts and its wiring, the popups' with it) and the tab buttons marked.
void CrewHall::goTo(std::string_view tab) {
  // An unknown name ends up on the profile, and m_tab then says "profile" too, so a later refresh
  // shows the tab that is really on screen.
  const Tab* chosen = &TABS[0];
  for (const Tab& t : TABS)
    if (t.name == tab) chosen = &t;
  m_tab = std::string(chosen->name);
  // The movie must be on the tab's frame before the Page is made, because the parts looked up are
  // those of the frame on show.
  if (m_panel) m_panel->gotoAndStop(chosen->label);
  m_popups.clear();
  m_page =
      std::make_unique<Page>(*this, childAt(""), chosen->parts, std::string(NAME) + " " + std::string(chosen->label));
  // The button of the tab already on show is wired as well, so clicking it builds that tab again.
  // The captured name is a view of a literal in TABS and outlives the handlers.
  for (const Tab& t : TABS) {
    auto button = tabPart<MovieClip>(t.button);
    m_page->wire(button, [this, name = t.name] { showTab(name); });
    button->gotoAndStop(t.button == chosen->button ? "select" : "unselect");
  }
  m_page->wire(tabPart("closeBtn"), [this] { close(); });
}

void CrewHall::initProfile() {
  goTo("profile");
  // Runs after goTo, as the popup clips to put away are those of the new page.
  for (const char* popup : PROFILE_POPUPS) idle(popup);
  tabPart<TextField>("nameTxt")->setText(shown(platform::at(crew_data, "name")));
  tabPart<TextField>("idTxt")->setText(whole(platform::at(crew_data, "id")));
  tabPart<TextField>("masterNameTxt")
      ->setText("[" + whole(platform::at(crew_data, "master_id")) + "] " +
                shown(platform::at(crew_data, "master_name")));
  // An elder_id of 0, or one that is no finite number, means the crew has no elder and shows "-"
  // in place of an id and name.
  const bool noElder = platform::toNumber(platform::at(crew_data, "elder_id")) == 0 ||
                       !std::isfinite(platform::toNumber(platform::at(crew_data, "elder_id")));
  tabPart<TextField>("elderNameTxt")
      ->setText(noElder ? "-"
                        : "[" + whole(platform::at(crew_data, "elder_id")) + "] " +
                              shown(platform::at(crew_data, "elder_name")));
  tabPart<TextField>("memberTxt")
      ->setText(whole(platform::at(crew_data, "members")) + "/" + whole(platform::at(crew_data, "max_members")));
  tabPart<TextField>("goldTxt")->setText(whole(platform::at(crew_data, "golds")));
  tabPart<TextField>("tokenTxt")->setText(whole(platform::at(crew_data, "tokens")));
  auto v = village();
  // With the village gone the table is an empty object; the levels still show, but the amounts and
  // descriptions stay blank.
  const Value buildings = v ? v->buildingData : Value::object();
  for (const Building& b : BUILDINGS) {
    const std::string stem = b.stem;
    // Held to 0 to 3 so that the label built from it stays between level_0 and level_3: a recorded
    // level of 5 shows as level_3 and "[Level 3]".
    const int level = std::clamp(static_cast<int>(platform::toNumber(platform::at(crew_data, b.field))), 0, 3);
    tabPart<MovieClip>(stem + "Mc")->gotoAndStop("level_" + std::to_string(level));
    tabPart<TextField>(stem + "Lv")->setText("[Level " + std::to_string(level) + "]");
    const Value& row = platform::at(buildings, b.key);
    const Value& amounts = platform::at(row, "amount");
    // The level itself is the index, so level 2 takes the third amount and level 0 the first. A
    // missing table or a short list leaves the amount blank.
    const std::string amount = amounts.is_array() && static_cast<size_t>(level) < amounts.size()
                                   ? shown(amounts[static_cast<size_t>(level)])
                                   : "";
    tabPart<TextField>(stem + "Des")->setText("+" + amount + shown(platform::at(row, "description")));
  }
  for (const char* button : { "dismissBtn", "managementBtn", "inviteBtn" }) tabPart(button)->setVisible(leader());
  // A leader sees dismissBtn and everybody else quitBtn. Both open the same popup, which picks its
  // wording by master().
  tabPart("quitBtn")->setVisible(!leader());
  // Built again with each showing of the profile, because detailMC belongs to the page that goTo
  // has just made.
  m_rewardPages = std::make_unique<CrewRewardPages>(*this, tabPart<MovieClip>("detailMC"),
                                                    v ? v->tokenPoolData : Value(), v ? v->rewardData : Value());
  m_page->wire(tabPart("rewardBtn"), [this] {
    if (m_rewardPages) m_rewardPages->showRewardDamageRank();
  });
  m_page->wire(tabPart("faqBtn"), [this] { showDamageBonusFaq(); });
  m_page->wire(tabPart("inviteBtn"), [this] { openRecruit(); });
  m_page->wire(tabPart("managementBtn"), [this] { openManagement(); });
  m_page->wire(tabPart("donateGoldBtn"), [this] { openDonate(true); });
  m_page->wire(tabPart("donateTokenBtn"), [this] { openDonate(false); });
  m_page->wire(tabPart("quitBtn"), [this] { openQuit(); });
  m_page->wire(tabPart("dismissBtn"), [this] { openQuit(); });
}

void CrewHall::initAnnouncement() {
  goTo("announcement");
  auto field = tabPart<TextField>("announcementTxt");
  // The tab starts out read-only for everybody, with the save button hidden. The lines after the
  // leader check then open it, so an early return leaves a field that can be selected but not
  // edited.
  tabPart("saveBtn")->setVisible(false);
  field->setText(shown(platform::at(crew_data, "announcement")));
  field->setType(TextField::Type::Dynamic);
  field->setSelectable(true);
  if (!leader()) return;
  field->setType(TextField::Type::Input);
  tabPart("saveBtn")->setVisible(true);
  m_page->wire(tabPart("saveBtn"), [this] { saveAnnouncement(); });
}

// --- refresh and closing -------------------------------------------------------------------------------------------

void CrewHall::refreshData() {
  // The common end of a kick, a slot purchase, a rename, a saved announcement and a donation: it
  // brings the records up to date and redraws.
  serve(Crew::request(&Crew::getCrewData),
        [this](const service::Result& r) {
          const Typed<crew::Records> records = CrewVillage::keepRecords(shell(), r);
          if (!records) return;
          // Hall and village keep separate copies, so both must be written or the village would
          // show old figures once the hall closes.
          crew_data = records->crew;
          char_data = records->member;
          if (auto v = village()) {
            v->crew_data = crew_data;
            v->char_data = char_data;
          }
          // Uses the tab on show when the reply arrives, not the one the request started from.
          // Building it again also clears the popups, and on the member tab it asks for the member
          // list anew.
          showTab(m_tab);
        },
        { .cover = false, .faulted = [this](const service::Error&) {
           // Without fresh records neither screen has figures to rely on, so after the message the
           // hall closes together with the village.
           shell().showMessage(REFRESH_FAILED);
           closeWithVillage();
         } });
}

void CrewHall::close() {
  // The ordinary way out, back into the village: its panel, hidden by the constructor, is shown
  // again and its status display set up anew, as the hall may have changed the records.
  if (auto v = village()) {
    if (auto panel = v->panelMC()) panel->setVisible(true);
    v->initStatusDisplay();
  }
  destroy();
}

void CrewHall::closeWithVillage() {
  // Holds the hall until both calls are through, since destroying the village may release an owner
  // of the hall while this method is still running.
  auto self = shared_from_this();
  if (auto v = village()) v->destroy();
  destroy();
}

// --- members -------------------------------------------------------------------------------------------------------

void CrewHall::initMember() {
  goTo("member");
  idle("recruitMc");
  // Rows, page buttons and rank buttons are left alone until the reply comes; onMembers wires and
  // draws them.
  serve(Crew::request(&Crew::getMembersInfo), [this](const service::Result& r) { onMembers(r); },
        { .prefix = "Error: ", .needs = "members" });
}

void CrewHall::onMembers(const service::Result& result) {
  // The player may have changed tabs while the request ran, and the parts named below belong to
  // the member page.
  if (m_tab != "member") return;
  const Typed<Value> list = service::readEntries(*result, "members", MOST_ROWS, [](Figures& g) {
    g.get("char_id", range::id);
    g.get("stamina", crew::range::stamina, 0);
    g.get("damage", range::balance, 0);
    g.get("boss_kill", range::count, 0);
    g.get("gold_donated", range::balance, 0);
    g.get("token_donated", range::balance, 0);
  });
  if (!list) return shell().showMessage(list.refusal());
  // A fresh list: the member chosen on the one before (perhaps kicked since) goes with it.
  m_members.reset(*list);
  // The first figure counts the entries loaded, not the crew record's members field; the limit
  // does come from the record.
  tabPart<TextField>("totalMemberTxt")
      ->setText(std::to_string(m_members.size()) + "/" + whole(platform::at(crew_data, "max_members")));
  m_page->wire(tabPart("prevPageBtn"), [this] {
    m_members.previous();
    drawMembers();
  });
  m_page->wire(tabPart("nextPageBtn"), [this] {
    m_members.next();
    drawMembers();
  });
  m_page->wire(tabPart("removeBtn"), [this] { kick(); });
  m_page->wire(tabPart("promoteBtn"), [this] { makeMaster(); });
  m_page->wire(tabPart("promoteElderBtn"), [this] { makeElder(); });
  // Set by rank each time the list arrives, so a refresh after a change of rank also changes which
  // buttons show.
  tabPart("removeBtn")->setVisible(leader());
  tabPart("promoteBtn")->setVisible(master());
  tabPart("promoteElderBtn")->setVisible(master());
  drawMembers();
}

void CrewHall::drawMembers() {
  for (int row = 0; row < MEMBER_ROWS; ++row) {
    auto c = tabPart<MovieClip>("member_" + std::to_string(row));
    c->setVisible(false);
    c->gotoAndStop(IDLE);
    // at() takes a row of the current page and gives null beyond the last member; such a row stays
    // hidden and idle, as set just above.
    const Value* member = m_members.at(row);
    if (!member) continue;
    c->setVisible(true);
    fillMember(c, *member);
    // Only the row number is captured; selectMember looks the member up at the time of the click,
    // so the handler fits whatever page is on show.
    m_page->wire(c, [this, row] { selectMember(row); });
  }
  tabPart<TextField>("pageTxt")->setText(m_members.label("/"));
}

void CrewHall::selectMember(int row) {
  const Value* member = m_members.at(row);
  if (!member) return;
  // All rows go back to idle first, which leaves one marked row however many were clicked before.
  for (int r = 0; r < MEMBER_ROWS; ++r) tabPart<MovieClip>("member_" + std::to_string(r))->gotoAndStop(IDLE);
  auto chosen = tabPart<MovieClip>("member_" + std::to_string(row));
  chosen->gotoAndStop("selected");
  fillMember(chosen, *member);
  m_members.choose(row);
}

void CrewHall::onChosenMember(std::string_view unchosen, std::string_view question, MemberCall call,
                              std::function<void()> done) {
  // The id is taken before the question opens. The answer then concerns the member chosen at that
  // moment, even if the list is loaded or drawn again meanwhile.
  const int64_t charId = m_members.chosenNumber();
  // An id below 1 means nobody is chosen, and the caller's own wording says so without a question
  // being asked.
  if (charId < 1) return shell().getNotice(unchosen);
  // Three steps follow one another: the question, the request on yes, and done once the service
  // has answered. done is moved in and then copied for the reply, which outlives this call.
  ask(question, [this, charId, call, done = std::move(done)] {
    // Not carried out when the request never arrived: nothing changes.
    serve(Crew::request(call, Value(charId)), [done](const service::Result&) { done(); }, { .single = true });
  });
}

void CrewHall::kick() {
  onChosenMember("Please select a member to kick", "Are you sure that you want to kick this member from your crew?",
                 &Crew::kickMember, [this] {
                   shell().showMessage("Member has been kicked");
                   refreshData();
                 });
}

// No refresh follows here: the copies in the hall and the village still name the old master, and
// both screens are closed instead.
void CrewHall::makeMaster() {
  onChosenMember("Please select a member to promote",
                 "Are you sure that you want to promote this member as Crew Master?", &Crew::changeCrewMaster, [this] {
                   shell().getNotice("Member has been promoted to Crew Master");
                   closeWithVillage();
                 });
}

void CrewHall::makeElder() {
  onChosenMember("Please select a member to promote to elder",
                 "Are you sure that you want to promote this member as Crew Elder?", &Crew::promoteElder, [this] {
                   shell().getNotice("Member has been promoted to Crew Elder");
                   close();
                 });
}

// --- management: member slots and the rename -----------------------------------------------------------------------

void CrewHall::openManagement() {
  // The popup's controls come with its show frame, so the frame change must precede each childAt
  // and show below; the other popups follow the same order.
  tabPart<MovieClip>("managementMc")->gotoAndStop(SHOW);
  show("managementMc.panelMc.crewRenameMC", false);
  // Leaders may open management, but the rename button is shown to the master alone.
  show("managementMc.panelMc.btn_renameCrew", master());
  Wiring& wiring = popup("managementMc");
  wiring.wire(childAt("managementMc.panelMc.btn_increaseMember"), [this] { openIncreaseMember(); });
  wiring.wire(childAt("managementMc.panelMc.btn_renameCrew"), [this] { openRename(); });
  wiring.wire(childAt("managementMc.panelMc.btn_close"), [this] { idle("managementMc"); });
}

void CrewHall::openIncreaseMember() {
  tabPart<MovieClip>("addMemberMc")->gotoAndStop(SHOW);
  // A limit that is not finite counts as 0 slots for the offer.
  const double current = platform::toNumber(platform::at(crew_data, "max_members"));
  const SlotOffer offer = slotOffer(std::isfinite(current) ? static_cast<int64_t>(current) : 0);
  const std::string in = "addMemberMc.panelMc.";
  text(in + "txt_MemberSlotUpgrade", std::to_string(offer.limit));
  text(in + "txt_TokenRequired", std::to_string(offer.price));
  // This is the crew's token balance and not the player's, which openDonate reads from
  // Character::account_tokens.
  text(in + "txt_YourToken", whole(platform::at(crew_data, "tokens")));
  // At the most slots there is nothing left to buy.
  show(in + "btn_BuyMemberSlot", offer.buy);
  Wiring& wiring = popup("addMemberMc");
  wiring.wire(childAt(in + "getMoreBtn"), [this] { shell().loadPanel("Panels.Recharge"); });
  wiring.wire(childAt(in + "btn_BuyMemberSlot"), [this] { buySlots(); });
  wiring.wire(childAt(in + "closeBtn"), [this] { idle("addMemberMc"); });
}

void CrewHall::buySlots() {
  serve(Crew::request(&Crew::increaseMaxMembers),
        [this](const service::Result& r) {
          // A reply without max_members ends here without a message, and the popup stays as it
          // was.
          if (!service::has(r, "max_members")) return;
          const Typed<int64_t> limit = Reply(*r).read([](Figures& f) { return f.get("max_members", range::count); });
          if (!limit) return shell().showMessage(limit.refusal());
          shell().giveMessage("You've successfuly upgrade max member to " + std::to_string(*limit));
          // The profile and the popup still hold the old limit; building the tab again replaces
          // the one and closes the other.
          refreshData();
        },
        { .single = true });
}

void CrewHall::openRename() {
  const std::string box = "managementMc.panelMc.crewRenameMC.";
  show("managementMc.panelMc.crewRenameMC", true);
  text(box + "warningTxt", "Attention:\n- Rename Crew Cost " + std::to_string(Character::crew_rename_cost) +
                               " Tokens\n- Rename Crew Will Cost Crew Tokens\n- 30 Days Cooldown After Rename\n- Crew "
                               "Rename is Closed 7 Days Before Final Day");
  // Wired under a name of its own although the box lies inside managementMc, so opening it leaves
  // the management popup's handlers in place.
  Wiring& wiring = popup("crewRenameMC");
  wiring.wire(childAt(box + "btn_confirm"), [this] { confirmRename(); });
  wiring.wire(childAt(box + "btn_close"), [this, box] {
    text(box + "nameTxt", "");
    show("managementMc.panelMc.crewRenameMC", false);
  });
}

void CrewHall::confirmRename() {
  const std::string box = "managementMc.panelMc.crewRenameMC.";
  auto field = std::dynamic_pointer_cast<TextField>(childAt(box + "nameTxt"));
  // Taken before the question, and the same text is sent on yes, so the crew is renamed to exactly
  // the name the player was asked about.
  const std::string name = field ? field->text() : "";
  ask("Are you sure that you want to change your crew name to " + name + " ?", [this, name, box] {
    serve(Crew::request(&Crew::renameCrew, name),
          [this, box](const service::Result& r) {
            // The service answers a rename with an empty body.
            if (r->is_object()) return shell().getNotice("Failed to rename crew. Please try again later");
            shell().showMessage("Crew Name Successfully Renamed!");
            text(box + "nameTxt", "");
            show("managementMc.panelMc.crewRenameMC", false);
            refreshData();
          },
          { .single = true });
  });
}

void CrewHall::saveAnnouncement() {
  auto field = tabPart<TextField>("announcementTxt");
  const std::string typed = field->text();
  serve(Crew::request(&Crew::updateAnnouncement, typed),
        [this, typed](const service::Result&) {
          // Both copies are written at once: the hall's for this showing, Character's for the next
          // hall that is built. The refresh below then replaces them with the service's records.
          crew_data["announcement"] = typed;
          Character::crew_data["announcement"] = typed;
          // Off the announcement tab the field does not exist. The text set is the one that was
          // sent, not what may have been typed since.
          if (m_tab == "announcement") tabPart<TextField>("announcementTxt")->setText(typed);
          shell().showMessage("Announcement has been updated!");
          refreshData();
        },
        { .single = true });
}

// --- leaving -------------------------------------------------------------------------------------------------------

void CrewHall::openQuit() {
  tabPart<MovieClip>("quitMC")->gotoAndStop(SHOW);
  // confirmQuit chooses the expected word by the same master() test, so title and check agree.
  text("quitMC.titleTxt", master() ? "Type DISBAND to Confirm" : "Type QUIT to Confirm");
  text("quitMC.warningTxt", "Attention:\n- Must Type in Upper Case\n- Can't Quit/Disband Crew on Final Day");
  Wiring& wiring = popup("quitMC");
  wiring.wire(childAt("quitMC.btn_confirm"), [this] { confirmQuit(); });
  wiring.wire(childAt("quitMC.btn_close"), [this] { idle("quitMC"); });
}

void CrewHall::confirmQuit() {
  auto field = std::dynamic_pointer_cast<TextField>(childAt("quitMC.quitTxt"));
  const bool disband = master();
  // Compared letter by letter, so "quit" is refused where "QUIT" is asked for, and a missing field
  // counts as a wrong text.
  if (!field || field->text() != (disband ? "DISBAND" : "QUIT")) return shell().showMessage("Wrong confirmation text");
  ask(
      disband ? "Are you sure that you want to disband this crew?"
              : "Are you sure that you want to quit from your crew?",
      [this] {
        // A request that never arrived left the player in the crew, signed in.
        serve(Crew::request(&Crew::quitFromCrew),
              [this](const service::Result&) {
                // Destroying the crew client can come back through HallHandle and destroy this
                // hall, so self keeps it alive for closeWithVillage.
                auto self = shared_from_this();
                if (auto* client = Crew::current()) client->destroy();
                closeWithVillage();
              },
              { .prefix = "Error: ", .single = true });
      },
      true);
}

// --- the recruit popup: invitations and join requests --------------------------------------------------------------

void CrewHall::openRecruit() {
  tabPart<MovieClip>("recruitMc")->gotoAndStop(SHOW);
  if (auto field = std::dynamic_pointer_cast<TextField>(childAt("recruitMc.panelMc.charIdTxt")))
    field->setRestrict("0-9");
  Wiring& wiring = popup("recruitMc");
  wiring.wire(childAt("recruitMc.panelMc.closeBtn"), [this] { idle("recruitMc"); });
  wiring.wire(childAt("recruitMc.panelMc.btn_requestlist"), [this] { openRequests(); });
  wiring.wire(childAt("recruitMc.panelMc.inviteBtn"), [this] { invite(); });
}

void CrewHall::invite() {
  auto field = std::dynamic_pointer_cast<TextField>(childAt("recruitMc.panelMc.charIdTxt"));
  const std::string id = field ? field->text() : "";
  if (id.empty()) return shell().getNotice("Char ID can't be empty!");
  serve(Crew::request(&Crew::inviteCharacter, Value(id)),
        [this](const service::Result& r) {
          // A status of "ok" is what counts as sent; a different answer shows no message from
          // here.
          if (r->is_object() && platform::getString(*r, "status") == "ok")
            shell().giveMessage("invitation has been sent");
        },
        { .cover = false, .prefix = "Unable to send invitation.\n", .single = true });
}

void CrewHall::openRequests() {
  tabPart<MovieClip>("recruitMc")->gotoAndStop("accept_request_list");
  // accept_request_list is another frame of the same clip with controls of its own, so the close
  // button has to be looked up and wired again.
  Wiring& wiring = popup("recruitMc");
  wiring.wire(childAt("recruitMc.panelMc.closeBtn"), [this] { idle("recruitMc"); });
  serve(Crew::request(&Crew::getMemberRequests), [this](const service::Result& r) { onRequests(r); },
        { .prefix = "Error: ", .needs = "requests" });
}

void CrewHall::onRequests(const service::Result& result) {
  // Entries that are no objects are skipped. The others go through the id and level ranges for
  // their check and are kept as they were sent.
  const Typed<Value> list = Reply(*result).read([](Figures& f) {
    Value out = Value::array();
    for (const Value& request : f.list("requests", MOST_ROWS)) {
      if (!request.is_object()) continue;
      Figures g = f.in(request);
      g.get("char_id", range::id);
      g.get("level", range::level, 1);
      out.push_back(request);
    }
    return out;
  });
  if (!list) return shell().showMessage(list.refusal());
  // Checked before m_requests is touched: if the tab changed while the request ran, the reply is
  // dropped and nothing is drawn.
  Wiring* wiring = opened("recruitMc");
  if (!wiring) return;
  m_requests.reset(*list);
  const std::string in = "recruitMc.panelMc.";
  wiring->wire(childAt(in + "prevPageBtn"), [this] {
    m_requests.previous();
    drawRequests();
  });
  wiring->wire(childAt(in + "nextPageBtn"), [this] {
    m_requests.next();
    drawRequests();
  });
  wiring->wire(childAt(in + "btn_accept"), [this] { answer(Answer::Accept); });
  wiring->wire(childAt(in + "btn_reject"), [this] { answer(Answer::Reject); });
  wiring->wire(childAt(in + "btn_rejectall"), [this] { answer(Answer::RejectAll); });
  drawRequests();
}

void CrewHall::drawRequests() {
  const std::string in = "recruitMc.panelMc.";
  Wiring* wiring = opened("recruitMc");
  for (int row = 0; row < REQUEST_ROWS; ++row) {
    // These rows are looked up by path at each drawing, as the popup's table names none of them; a
    // missing one is skipped, while the rest are still drawn.
    auto c = clip(in + "request_" + std::to_string(row));
    if (!c) continue;
    c->setVisible(false);
    c->gotoAndStop(IDLE);
    const Value* request = m_requests.at(row);
    if (!request) continue;
    c->setVisible(true);
    fillRequest(c, *request);
    if (wiring) wiring->wire(c, [this, row] { selectRequest(row); });
  }
  text(in + "pageTxt", m_requests.label("/"));
}

void CrewHall::selectRequest(int row) {
  const Value* request = m_requests.at(row);
  if (!request) return;
  const std::string in = "recruitMc.panelMc.request_";
  // Clears the mark on each row, then marks one and fills it again, since its selected frame may
  // bring other fields.
  for (int r = 0; r < REQUEST_ROWS; ++r)
    if (auto c = clip(in + std::to_string(r))) c->gotoAndStop(IDLE);
  if (auto c = clip(in + std::to_string(row))) {
    c->gotoAndStop("selected");
    fillRequest(c, *request);
  }
  m_requests.choose(row);
}

void CrewHall::answer(Answer kind) {
  // Rejecting all needs no choice. For the other two a number below 0 means that no request has
  // been chosen.
  if (kind != Answer::RejectAll && m_requests.chosenNumber() < 0) return shell().getNotice("Please select a member");
  struct Texts {
    const char* done;
    const char* failed;
  };
  // Both texts are pointers to literals, so the handlers can hold a copy that stays valid after
  // this call returns.
  const Texts texts = kind == Answer::Accept
                          ? Texts { "Member accepted", "Failed to accept the member. Please try again later" }
                      : kind == Answer::Reject
                          ? Texts { "Member rejected", "Failed to reject the request. Please try again later" }
                          : Texts { "All Member rejected", "Failed to reject the request. Please try again later" };
  const Value chosen(m_requests.chosenNumber());
  serve(kind == Answer::Accept   ? Crew::request(&Crew::acceptMember, chosen)
        : kind == Answer::Reject ? Crew::request(&Crew::rejectMember, chosen)
                                 : Crew::request(&Crew::rejectMembers),
        [this, texts](const service::Result&) {
          shell().getNotice(texts.done);
          // Emptied before the reload, so a request just answered cannot be drawn or chosen again
          // in the meantime.
          m_requests.clear();
          // The list comes again while the popup still shows it.
          if (opened("recruitMc")) openRequests();
        },
        { .prefix = "Error: ",
          .needs = "result",
          .faulted = [this, texts](const service::Error&) { shell().getNotice(texts.failed); },
          .single = true });
}

// --- donations -----------------------------------------------------------------------------------------------------

void CrewHall::openDonate(bool gold) {
  // Remembered for donate(), which serves both popups and learns from it which one to read and
  // which request to send.
  m_donateGold = gold;
  const std::string popupName = gold ? "donateMc" : "donateTokenMc";
  tabPart<MovieClip>(popupName)->gotoAndStop(SHOW);
  const std::string in = popupName + ".panelMc.";
  // Both popups use the same field names, so donateGoldTxt, clanGoldTxt and goldTxt hold tokens
  // when the token popup is open.
  if (auto field = std::dynamic_pointer_cast<TextField>(childAt(in + "donateGoldTxt"))) field->setRestrict("0-9");
  text(in + "clanGoldTxt", whole(platform::at(crew_data, gold ? "golds" : "tokens")));
  // The player's own balance, beside the crew's on the line above. Gold is kept as text and tokens
  // as a number, hence the two conversions.
  text(in + "goldTxt",
       gold ? std::string(Character::character_gold.get()) : std::to_string(Character::account_tokens.get()));
  Wiring& wiring = popup(popupName);
  wiring.wire(childAt(in + "closeBtn"), [this] {
    idle("donateMc");
    idle("donateTokenMc");
  });
  wiring.wire(childAt(in + "donateBtn"), [this] { donate(); });
}

void CrewHall::donate() {
  const std::string in = std::string(m_donateGold ? "donateMc" : "donateTokenMc") + ".panelMc.";
  auto field = std::dynamic_pointer_cast<TextField>(childAt(in + "donateGoldTxt"));
  // The amount goes as typed: a large figure is not wrapped round into a small one, the service refuses it.
  const int64_t amount = ClanDonation::amountOf(field ? field->text() : "");
  if (amount < 1) return shell().getNotice("Amount need to be more than 0");
  // Copied for the reply, because opening the other popup while the request runs would change
  // m_donateGold.
  const bool gold = m_donateGold;
  serve(Crew::request(gold ? &Crew::donateGolds : &Crew::donateTokens, Value(amount)),
        [this, gold](const service::Result& r) {
          const char* key = gold ? "g" : "t";
          // The key holds the player's new balance, "g" for gold and "t" for tokens. A reply
          // without it changes no balance and shows no notice, but the popups still close and the
          // records are fetched.
          if (service::has(r, key)) {
            const Typed<int64_t> balance =
                Reply(*r).read([&](Figures& f) { return f.get(key, gold ? range::balance : range::tokens); });
            // A refused figure returns before anything is written, so the old balance and the open
            // popup stay.
            if (!balance) return shell().showMessage(balance.refusal());
            // A balance's write redraws the HUD.
            if (gold)
              Character::character_gold = std::to_string(*balance);
            else
              Character::account_tokens = static_cast<int32_t>(*balance);
            shell().getNotice(gold ? "Golds has been donated!" : "Tokens has been donated!");
          }
          idle("donateMc");
          idle("donateTokenMc");
          refreshData();
        },
        { .single = true });
}

// --- history and the damage bonus list -----------------------------------------------------------------------------

void CrewHall::initHistory() {
  goTo("history");
  serve(Crew::request(&Crew::getHistory),
        [this](const service::Result& r) {
          // A reply for a tab already left is dropped, since historyTxt exists on the history page
          // alone.
          if (m_tab != "history") return;
          const Value histories = service::has(r, "histories") ? service::field(r, "histories") : Value("");
          // The service's text is set as HTML, so it goes through allowSimpleMarkup after
          // history::shown has turned the value into text.
          tabPart<TextField>("historyTxt")->setHtmlText(HtmlText::allowSimpleMarkup(history::shown(histories)));
        },
        { .cover = false });
  // The scroll buttons do not wait for the reply. Each press moves the view by HISTORY_LINES from
  // where it stands.
  m_page->wire(tabPart("btn_prev"), [this] {
    auto field = tabPart<TextField>("historyTxt");
    field->setScrollV(field->scrollV() - HISTORY_LINES);
  });
  m_page->wire(tabPart("btn_next"), [this] {
    auto field = tabPart<TextField>("historyTxt");
    field->setScrollV(field->scrollV() + HISTORY_LINES);
  });
}

void CrewHall::showDamageBonusFaq() {
  auto v = village();
  const Value list = v ? v->damageBonusData : Value();
  // Covers a village that is gone as well as a list that is missing or empty; the popup's frame is
  // not touched then.
  if (!list.is_array() || list.empty()) return shell().showMessage("Coming Soon");
  tabPart<MovieClip>("detailMC2")->gotoAndStop("damageBonus");
  // The art numbers its fields from 1 and the list from 0: the first entry, list[0], fills dmg1
  // and lbl_tot1.
  for (size_t n = 1; n <= list.size(); ++n) {
    const Value& entry = list[n - 1];
    const double damage = platform::toNumber(platform::at(entry, "damage"));
    text("detailMC2.panelMC.dmg" + std::to_string(n), Util::formatNumberWithDot(std::isfinite(damage) ? damage : 0));
    text("detailMC2.panelMC.lbl_tot" + std::to_string(n), shown(platform::at(entry, "description")));
  }
  popup("detailMC2").wire(childAt("detailMC2.panelMC.closeBtn"), [this] { idle("detailMC2"); });
}

// --- teardown ------------------------------------------------------------------------------------------------------

void CrewHall::teardown() {
  // Cleared first, so a destroy() from the crew client's registry can no longer reach a hall that
  // is going away. The cast fits because the constructor stored a HallHandle.
  if (auto handle = std::static_pointer_cast<HallHandle>(m_crewScreen)) handle->hall = nullptr;
  // Goes before m_page, from whose detailMC the reward pages were built.
  m_rewardPages.reset();
  m_popups.clear();
  m_page.reset();
  // The frame scripts capture this, so they must not stay on a clip that could still play after
  // the hall is gone.
  if (m_panel) m_panel->clearFrameScripts();
  GF::removeAllChild(art().get());
}

}  // namespace dw
