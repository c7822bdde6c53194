#include "crew/CrewHall.h"

#include <algorithm>
#include <cmath>

#include "Storage/Character.h"
#include "clan/ClanDonation.h"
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
#include "shell/main.h"

namespace dw {

using platform::Value;
using platform::display::DisplayObjectContainer;
using platform::display::DisplayObjectPtr;
using platform::display::MovieClip;
using platform::display::TextField;

namespace {

constexpr const char* IDLE = "idle";
constexpr const char* SHOW = "show";
constexpr size_t MOST_ROWS = 10000;
// The frames (0-based) where the art stops: the first, the profile after the opening, the other three tabs.
constexpr int PROFILE_FRAME = 11;
constexpr int TAB_FRAMES[] = { 16, 21, 26 };
constexpr const char* PROFILE_POPUPS[] = { "donateMc",      "addMemberMc", "managementMc", "recruitMc", "rewardMc",
                                           "donateTokenMc", "quitMC",      "detailMC",     "detailMC2" };
// The profile's buildings: the art's name stem, the village's building table key and the crew record's field.
struct Building {
  const char* stem;
  const char* key;
  const char* field;
};
constexpr Building BUILDINGS[] = { { "teahouse", "teahouseBtn", "tea_house" },
                                   { "KushiDango", "KushiDangoBtn", "kushi_dango" },
                                   { "bathhouse", "bathhouseBtn", "bath_house" },
                                   { "training", "trainingBtn", "training_centre" } };

constexpr std::string_view TABS[][2] = { { "profileBtn", "profile" },
                                         { "announcementBtn", "announcement" },
                                         { "memberListBtn", "member" },
                                         { "logBtn", "history" } };

std::string whole(const Value& v) {
  const double n = platform::toNumber(v);
  return platform::numberToString(std::isfinite(n) ? std::trunc(n) : 0);
}

std::string shown(const Value& v) { return v.is_null() ? "" : platform::toString(v); }

std::string errorOf(const service::Result& result) {
  return platform::toString(service::field(result, "errorMessage"));
}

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

void fillRequest(const std::shared_ptr<MovieClip>& row, const Value& r) {
  Screen::text(row, "idTxt", whole(platform::at(r, "char_id")));
  Screen::text(row, "NameTxt", shown(platform::at(r, "name")));
  Screen::text(row, "lvTxt", whole(platform::at(r, "level")));
}

// What the crew client's registry holds for the hall: it closes the hall when the crew area closes.
struct HallHandle : CrewScreen {
  CrewHall* hall { nullptr };
  void destroy() override {
    if (hall) hall->destroy();
  }
};

DisplayObjectPtr panelOf(const DisplayObjectPtr& root) {
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(root);
  return holder ? holder->getChild<MovieClip>("panelMC") : nullptr;
}

}  // namespace

// --- rules ---------------------------------------------------------------------------------------------------------

CrewHall::SlotOffer CrewHall::slotOffer(int64_t maxMembers) {
  const int64_t step = std::min<int64_t>(std::max<int64_t>(MAX_TOTAL_MEMBERS - maxMembers, 0), 10);
  const int64_t limit = maxMembers + step;
  return { limit, limit * SLOT_PRICE, step > 0 };
}

// --- building ------------------------------------------------------------------------------------------------------

CrewHall::CrewHall(main& host, CrewVillage& village, const DisplayObjectPtr& root)
    : Screen(host, NAME, Options { .movie = panelOf(root), .root = "panelMc" }),
      m_village(std::dynamic_pointer_cast<CrewVillage>(village.shared_from_this())),
      m_panel(std::dynamic_pointer_cast<MovieClip>(art())) {
  crew_data = Character::crew_data;
  char_data = Character::crew_char_data;
  auto handle = std::make_shared<HallHandle>();
  handle->hall = this;
  m_crewScreen = handle;
  Crew::instance().addUI("hall", handle);
  if (auto panel = village.panelMC()) panel->setVisible(false);
  if (!m_panel) {
    platform::Log::warning("crew hall: the movie has no panelMC");
    return;
  }
  m_panel->addFrameScript(0, guard([this] { m_panel->stop(); }));
  m_panel->addFrameScript(PROFILE_FRAME, guard([this] {
                            m_panel->stop();
                            if (m_opened) return;
                            m_opened = true;
                            initProfile();
                          }));
  for (int frame : TAB_FRAMES) m_panel->addFrameScript(frame, guard([this] { m_panel->stop(); }));
  m_panel->gotoAndPlay(2);
}

CrewHall::~CrewHall() = default;

std::shared_ptr<CrewVillage> CrewHall::village() const {
  auto v = m_village.lock();
  return v && !v->destroyed() ? v : nullptr;
}

bool CrewHall::leader() const { return crew::isLeader(crew_data); }
bool CrewHall::master() const { return service::sameId(platform::at(crew_data, "master_id"), Character::char_id); }

std::shared_ptr<DisplayObjectContainer> CrewHall::page() const {
  return std::dynamic_pointer_cast<DisplayObjectContainer>(childAt(""));
}

std::shared_ptr<MovieClip> CrewHall::clip(std::string_view path) const {
  return std::dynamic_pointer_cast<MovieClip>(childAt(path));
}

void CrewHall::idle(std::string_view popup) {
  if (auto c = clip(popup)) c->gotoAndStop(IDLE);
}

// The hall's questions lie over the hall, not in the tab's controls that a tab change replaces; the leaving question
// lies on the screen host.
void CrewHall::ask(std::string_view question, std::function<void()> onYes, bool onHost) {
  confirm(question, std::move(onYes));
  if (onHost)
    shell().loader()->addChild(confirmation());
  else
    addChild(confirmation());
}

bool CrewHall::refused(const service::Result& result, std::string_view prefix) {
  if (!service::has(result, "errorMessage")) return false;
  shell().getNotice(std::string(prefix) + errorOf(result));
  return true;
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

void CrewHall::goTo(std::string_view label, std::string_view button) {
  if (m_panel) m_panel->gotoAndStop(label);
  for (const auto& [name, tab] : TABS) {
    auto b = childAt(name);
    if (!b) continue;
    events().removeListener(b.get(), EventHandler::CLICK);
    const std::string target(tab);
    wire(b, [this, target] { showTab(target); });
    if (auto c = std::dynamic_pointer_cast<MovieClip>(b)) c->gotoAndStop(name == button ? "select" : "unselect");
  }
  if (auto closeBtn = childAt("closeBtn")) {
    events().removeListener(closeBtn.get(), EventHandler::CLICK);
    wire(closeBtn, [this] { close(); });
  }
}

void CrewHall::initProfile() {
  m_tab = "profile";
  goTo("profile", "profileBtn");
  for (const char* popup : PROFILE_POPUPS) idle(popup);
  text("nameTxt", shown(platform::at(crew_data, "name")));
  text("idTxt", whole(platform::at(crew_data, "id")));
  text("masterNameTxt",
       "[" + whole(platform::at(crew_data, "master_id")) + "] " + shown(platform::at(crew_data, "master_name")));
  const bool noElder = platform::toNumber(platform::at(crew_data, "elder_id")) == 0 ||
                       !std::isfinite(platform::toNumber(platform::at(crew_data, "elder_id")));
  text("elderNameTxt", noElder ? "-"
                               : "[" + whole(platform::at(crew_data, "elder_id")) + "] " +
                                     shown(platform::at(crew_data, "elder_name")));
  text("memberTxt", whole(platform::at(crew_data, "members")) + "/" + whole(platform::at(crew_data, "max_members")));
  text("goldTxt", whole(platform::at(crew_data, "golds")));
  text("tokenTxt", whole(platform::at(crew_data, "tokens")));
  auto v = village();
  const Value buildings = v ? v->buildingData : Value::object();
  for (const Building& b : BUILDINGS) {
    const int level = std::clamp(static_cast<int>(platform::toNumber(platform::at(crew_data, b.field))), 0, 3);
    if (auto picture = clip(std::string(b.stem) + "Mc")) picture->gotoAndStop("level_" + std::to_string(level));
    text(std::string(b.stem) + "Lv", "[Level " + std::to_string(level) + "]");
    const Value& row = platform::at(buildings, b.key);
    const Value& amounts = platform::at(row, "amount");
    const std::string amount = amounts.is_array() && static_cast<size_t>(level) < amounts.size()
                                   ? shown(amounts[static_cast<size_t>(level)])
                                   : "";
    text(std::string(b.stem) + "Des", "+" + amount + shown(platform::at(row, "description")));
  }
  for (const char* button : { "dismissBtn", "managementBtn", "inviteBtn" }) show(button, leader());
  show("quitBtn", !leader());
  if (auto detail = clip("detailMC"))
    m_rewardPages =
        std::make_unique<CrewRewardPages>(*this, detail, v ? v->tokenPoolData : Value(), v ? v->rewardData : Value());
  wire(childAt("rewardBtn"), [this] {
    if (m_rewardPages) m_rewardPages->showRewardDamageRank();
  });
  wire(childAt("faqBtn"), [this] { showDamageBonusFaq(); });
  wire(childAt("inviteBtn"), [this] { openRecruit(); });
  wire(childAt("managementBtn"), [this] { openManagement(); });
  wire(childAt("donateGoldBtn"), [this] { openDonate(true); });
  wire(childAt("donateTokenBtn"), [this] { openDonate(false); });
  wire(childAt("quitBtn"), [this] { openQuit(); });
  wire(childAt("dismissBtn"), [this] { openQuit(); });
}

void CrewHall::initAnnouncement() {
  m_tab = "announcement";
  goTo("announcement", "announcementBtn");
  show("saveBtn", false);
  auto field = std::dynamic_pointer_cast<TextField>(childAt("announcementTxt"));
  if (!field) return;
  field->setText(shown(platform::at(crew_data, "announcement")));
  field->setType(TextField::Type::Dynamic);
  field->setSelectable(true);
  if (!leader()) return;
  field->setType(TextField::Type::Input);
  show("saveBtn", true);
  wire(childAt("saveBtn"), [this] { saveAnnouncement(); });
}

// --- refresh and closing -------------------------------------------------------------------------------------------

void CrewHall::refreshData() {
  Crew::instance().getCrewData(guard([this](const service::Result& r, const service::Error& e) {
    cover(false);
    const Typed<crew::Records> records = crew::readCrewData(r);
    if (records) {
      Character::crew_data = crew_data = records->crew;
      Character::crew_char_data = char_data = records->member;
      if (auto v = village()) {
        v->crew_data = crew_data;
        v->char_data = char_data;
      }
      return showTab(m_tab);
    }
    if (e) {
      shell().showMessage("Unable to the refresh data");
      return closeWithVillage();
    }
    if (!records.refusal().empty()) shell().showMessage(records.refusal());
  }));
}

void CrewHall::close() {
  if (auto v = village()) {
    if (auto panel = v->panelMC()) panel->setVisible(true);
    v->initStatusDisplay();
  }
  destroy();
}

void CrewHall::closeWithVillage() {
  auto self = shared_from_this();
  if (auto v = village()) v->destroy();
  destroy();
}

// --- members -------------------------------------------------------------------------------------------------------

void CrewHall::initMember() {
  m_tab = "member";
  goTo("member_list", "memberListBtn");
  idle("recruitMc");
  cover(true);
  Crew::instance().getMembersInfo(guard([this](const service::Result& r, const service::Error&) { onMembers(r); }));
}

void CrewHall::onMembers(const service::Result& result) {
  cover(false);
  if (!service::has(result, "members")) {
    if (refused(result, "Error: ")) return;
    return shell().getError(Value("unknown error"));
  }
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
  text("totalMemberTxt", std::to_string(m_members.size()) + "/" + whole(platform::at(crew_data, "max_members")));
  wire(childAt("prevPageBtn"), [this] {
    m_members.previous();
    drawMembers();
  });
  wire(childAt("nextPageBtn"), [this] {
    m_members.next();
    drawMembers();
  });
  wire(childAt("removeBtn"), [this] { kick(); });
  wire(childAt("promoteBtn"), [this] { makeMaster(); });
  wire(childAt("promoteElderBtn"), [this] { makeElder(); });
  show("removeBtn", leader());
  show("promoteBtn", master());
  show("promoteElderBtn", master());
  drawMembers();
}

void CrewHall::drawMembers() {
  for (int row = 0; row < MEMBER_ROWS; ++row) {
    auto c = clip("member_" + std::to_string(row));
    if (!c) continue;
    c->setVisible(false);
    c->gotoAndStop(IDLE);
    const Value* member = m_members.at(row);
    if (!member) continue;
    c->setVisible(true);
    fillMember(c, *member);
    wire(c, [this, row] { selectMember(row); });
  }
  text("pageTxt", m_members.label("/"));
}

void CrewHall::selectMember(int row) {
  const Value* member = m_members.at(row);
  if (!member) return;
  for (int r = 0; r < MEMBER_ROWS; ++r)
    if (auto c = clip("member_" + std::to_string(r))) c->gotoAndStop(IDLE);
  if (auto c = clip("member_" + std::to_string(row))) {
    c->gotoAndStop("selected");
    fillMember(c, *member);
  }
  m_members.choose(row);
}

void CrewHall::kick() {
  if (m_members.chosenNumber() < 1) return shell().getNotice("Please select a member to kick");
  const int64_t charId = m_members.chosenNumber();
  ask("Are you sure that you want to kick this member from your crew?", [this, charId] {
    cover(true);
    Crew::instance().kickMember(Value(charId), guard([this](const service::Result& r, const service::Error& e) {
                                  cover(false);
                                  if (refused(r)) return;
                                  // Not carried out when the request never arrived: nothing changes.
                                  if (e) return shell().getError(Value("unknown error"));
                                  shell().showMessage("Member has been kicked");
                                  refreshData();
                                }));
  });
}

void CrewHall::makeMaster() {
  if (m_members.chosenNumber() < 1) return shell().getNotice("Please select a member to promote");
  const int64_t charId = m_members.chosenNumber();
  ask("Are you sure that you want to promote this member as Crew Master?", [this, charId] {
    cover(true);
    Crew::instance().changeCrewMaster(Value(charId), guard([this](const service::Result& r, const service::Error& e) {
                                        cover(false);
                                        if (refused(r)) return;
                                        if (e) return shell().getError(Value("unknown error"));
                                        shell().getNotice("Member has been promoted to Crew Master");
                                        closeWithVillage();
                                      }));
  });
}

void CrewHall::makeElder() {
  if (m_members.chosenNumber() < 1) return shell().getNotice("Please select a member to promote to elder");
  const int64_t charId = m_members.chosenNumber();
  ask("Are you sure that you want to promote this member as Crew Elder?", [this, charId] {
    cover(true);
    Crew::instance().promoteElder(Value(charId), guard([this](const service::Result& r, const service::Error& e) {
                                    cover(false);
                                    if (refused(r)) return;
                                    if (e) return shell().getError(Value("unknown error"));
                                    shell().getNotice("Member has been promoted to Crew Elder");
                                    close();
                                  }));
  });
}

// --- management: member slots and the rename -----------------------------------------------------------------------

void CrewHall::openManagement() {
  auto popup = clip("managementMc");
  if (!popup) return;
  popup->gotoAndStop(SHOW);
  show("managementMc.panelMc.crewRenameMC", false);
  show("managementMc.panelMc.btn_renameCrew", master());
  wire(childAt("managementMc.panelMc.btn_increaseMember"), [this] { openIncreaseMember(); });
  wire(childAt("managementMc.panelMc.btn_renameCrew"), [this] { openRename(); });
  wire(childAt("managementMc.panelMc.btn_close"), [this] { idle("managementMc"); });
}

void CrewHall::openIncreaseMember() {
  auto popup = clip("addMemberMc");
  if (!popup) return;
  popup->gotoAndStop(SHOW);
  const double current = platform::toNumber(platform::at(crew_data, "max_members"));
  const SlotOffer offer = slotOffer(std::isfinite(current) ? static_cast<int64_t>(current) : 0);
  const std::string in = "addMemberMc.panelMc.";
  text(in + "txt_MemberSlotUpgrade", std::to_string(offer.limit));
  text(in + "txt_TokenRequired", std::to_string(offer.price));
  text(in + "txt_YourToken", whole(platform::at(crew_data, "tokens")));
  // At the most slots there is nothing left to buy.
  show(in + "btn_BuyMemberSlot", offer.buy);
  wire(childAt(in + "getMoreBtn"), [this] { shell().loadPanel("Panels.Recharge"); });
  wire(childAt(in + "btn_BuyMemberSlot"), [this] { buySlots(); });
  wire(childAt(in + "closeBtn"), [this, in] {
    for (const char* b : { "closeBtn", "getMoreBtn", "btn_BuyMemberSlot" })
      if (auto button = childAt(in + b)) events().removeListener(button.get(), EventHandler::CLICK);
    idle("addMemberMc");
  });
}

void CrewHall::buySlots() {
  cover(true);
  Crew::instance().increaseMaxMembers(guard([this](const service::Result& r, const service::Error& e) {
    cover(false);
    if (refused(r)) return;
    if (e) return shell().getError(Value("unknown error"));
    if (!service::has(r, "max_members")) return;
    const Typed<int64_t> limit = Reply(*r).read([](Figures& f) { return f.get("max_members", range::count); });
    if (!limit) return shell().showMessage(limit.refusal());
    shell().giveMessage("You've successfuly upgrade max member to " + std::to_string(*limit));
    refreshData();
  }));
}

void CrewHall::openRename() {
  const std::string box = "managementMc.panelMc.crewRenameMC.";
  show("managementMc.panelMc.crewRenameMC", true);
  text(box + "warningTxt", "Attention:\n- Rename Crew Cost " + std::to_string(Character::crew_rename_cost) +
                               " Tokens\n- Rename Crew Will Cost Crew Tokens\n- 30 Days Cooldown After Rename\n- Crew "
                               "Rename is Closed 7 Days Before Final Day");
  wire(childAt(box + "btn_confirm"), [this] { confirmRename(); });
  wire(childAt(box + "btn_close"), [this, box] {
    text(box + "nameTxt", "");
    show("managementMc.panelMc.crewRenameMC", false);
  });
}

void CrewHall::confirmRename() {
  const std::string box = "managementMc.panelMc.crewRenameMC.";
  auto field = std::dynamic_pointer_cast<TextField>(childAt(box + "nameTxt"));
  const std::string name = field ? field->text() : "";
  ask("Are you sure that you want to change your crew name to " + name + " ?", [this, name, box] {
    cover(true);
    Crew::instance().renameCrew(name, guard([this, box](const service::Result& r, const service::Error& e) {
                                  cover(false);
                                  if (e) return shell().getError(Value("unknown error"));
                                  if (!r || !r->is_object()) {
                                    shell().showMessage("Crew Name Successfully Renamed!");
                                    text(box + "nameTxt", "");
                                    show("managementMc.panelMc.crewRenameMC", false);
                                    return refreshData();
                                  }
                                  if (refused(r)) return;
                                  shell().getNotice("Failed to rename crew. Please try again later");
                                }));
  });
}

void CrewHall::saveAnnouncement() {
  auto field = std::dynamic_pointer_cast<TextField>(childAt("announcementTxt"));
  const std::string typed = field ? field->text() : "";
  cover(true);
  Crew::instance().updateAnnouncement(typed, guard([this, typed](const service::Result& r, const service::Error& e) {
                                        cover(false);
                                        if (refused(r)) return;
                                        if (e) return shell().getError(Value("unknown error"));
                                        crew_data["announcement"] = typed;
                                        Character::crew_data["announcement"] = typed;
                                        if (auto f = std::dynamic_pointer_cast<TextField>(childAt("announcementTxt")))
                                          f->setText(typed);
                                        shell().showMessage("Announcement has been updated!");
                                        refreshData();
                                      }));
}

// --- leaving -------------------------------------------------------------------------------------------------------

void CrewHall::openQuit() {
  auto box = clip("quitMC");
  if (!box) return;
  box->gotoAndStop(SHOW);
  text("quitMC.titleTxt", master() ? "Type DISBAND to Confirm" : "Type QUIT to Confirm");
  text("quitMC.warningTxt", "Attention:\n- Must Type in Upper Case\n- Can't Quit/Disband Crew on Final Day");
  wire(childAt("quitMC.btn_confirm"), [this] { confirmQuit(); });
  wire(childAt("quitMC.btn_close"), [this] {
    for (const char* b : { "quitMC.btn_close", "quitMC.btn_confirm" })
      if (auto button = childAt(b)) events().removeListener(button.get(), EventHandler::CLICK);
    idle("quitMC");
  });
}

void CrewHall::confirmQuit() {
  auto field = std::dynamic_pointer_cast<TextField>(childAt("quitMC.quitTxt"));
  const bool disband = master();
  if (!field || field->text() != (disband ? "DISBAND" : "QUIT")) return shell().showMessage("Wrong confirmation text");
  ask(
      disband ? "Are you sure that you want to disband this crew?"
              : "Are you sure that you want to quit from your crew?",
      [this] {
        cover(true);
        Crew::instance().quitFromCrew(guard([this](const service::Result& r, const service::Error& e) {
          cover(false);
          if (refused(r, "Error: ")) return;
          // A request that never arrived left the player in the crew, signed in.
          if (e) return shell().getError(Value("unknown error"));
          auto self = shared_from_this();
          if (auto* client = Crew::current()) client->destroy();
          closeWithVillage();
        }));
      },
      true);
}

// --- the recruit popup: invitations and join requests --------------------------------------------------------------

void CrewHall::openRecruit() {
  auto popup = clip("recruitMc");
  if (!popup) return;
  popup->gotoAndStop(SHOW);
  if (auto field = std::dynamic_pointer_cast<TextField>(childAt("recruitMc.panelMc.charIdTxt")))
    field->setRestrict("0-9");
  wire(childAt("recruitMc.panelMc.closeBtn"), [this] { idle("recruitMc"); });
  wire(childAt("recruitMc.panelMc.btn_requestlist"), [this] { openRequests(); });
  wire(childAt("recruitMc.panelMc.inviteBtn"), [this] { invite(); });
}

void CrewHall::invite() {
  auto field = std::dynamic_pointer_cast<TextField>(childAt("recruitMc.panelMc.charIdTxt"));
  const std::string id = field ? field->text() : "";
  if (id.empty()) return shell().getNotice("Char ID can't be empty!");
  Crew::instance().inviteCharacter(Value(id), guard([this](const service::Result& r, const service::Error&) {
                                     if (!r || !r->is_object()) return;
                                     if (platform::getString(*r, "status") == "ok")
                                       shell().giveMessage("invitation has been sent");
                                     if (service::has(r, "errorMessage"))
                                       shell().getNotice("Unable to send invitation.\n" + errorOf(r));
                                   }));
}

void CrewHall::openRequests() {
  auto popup = clip("recruitMc");
  if (!popup) return;
  popup->gotoAndStop("accept_request_list");
  wire(childAt("recruitMc.panelMc.closeBtn"), [this] { idle("recruitMc"); });
  cover(true);
  Crew::instance().getMemberRequests(guard([this](const service::Result& r, const service::Error&) { onRequests(r); }));
}

void CrewHall::onRequests(const service::Result& result) {
  cover(false);
  if (!service::has(result, "requests")) {
    if (refused(result, "Error: ")) return;
    return shell().getError(Value("unknown error"));
  }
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
  m_requests.reset(*list);
  const std::string in = "recruitMc.panelMc.";
  wire(childAt(in + "prevPageBtn"), [this] {
    m_requests.previous();
    drawRequests();
  });
  wire(childAt(in + "nextPageBtn"), [this] {
    m_requests.next();
    drawRequests();
  });
  wire(childAt(in + "btn_accept"), [this] { answer(Answer::Accept); });
  wire(childAt(in + "btn_reject"), [this] { answer(Answer::Reject); });
  wire(childAt(in + "btn_rejectall"), [this] { answer(Answer::RejectAll); });
  drawRequests();
}

void CrewHall::drawRequests() {
  const std::string in = "recruitMc.panelMc.";
  for (int row = 0; row < REQUEST_ROWS; ++row) {
    auto c = clip(in + "request_" + std::to_string(row));
    if (!c) continue;
    c->setVisible(false);
    c->gotoAndStop(IDLE);
    const Value* request = m_requests.at(row);
    if (!request) continue;
    c->setVisible(true);
    fillRequest(c, *request);
    wire(c, [this, row] { selectRequest(row); });
  }
  text(in + "pageTxt", m_requests.label("/"));
}

void CrewHall::selectRequest(int row) {
  const Value* request = m_requests.at(row);
  if (!request) return;
  const std::string in = "recruitMc.panelMc.request_";
  for (int r = 0; r < REQUEST_ROWS; ++r)
    if (auto c = clip(in + std::to_string(r))) c->gotoAndStop(IDLE);
  if (auto c = clip(in + std::to_string(row))) {
    c->gotoAndStop("selected");
    fillRequest(c, *request);
  }
  m_requests.choose(row);
}

void CrewHall::answer(Answer kind) {
  if (kind != Answer::RejectAll && m_requests.chosenNumber() < 0) return shell().getNotice("Please select a member");
  struct Texts {
    const char* done;
    const char* failed;
  };
  const Texts texts = kind == Answer::Accept
                          ? Texts { "Member accepted", "Failed to accept the member. Please try again later" }
                      : kind == Answer::Reject
                          ? Texts { "Member rejected", "Failed to reject the request. Please try again later" }
                          : Texts { "All Member rejected", "Failed to reject the request. Please try again later" };
  auto reply = guard([this, texts](const service::Result& r, const service::Error&) {
    cover(false);
    if (service::has(r, "result")) {
      shell().getNotice(texts.done);
      m_requests.clear();
      return openRequests();
    }
    if (refused(r, "Error: ")) return;
    shell().getNotice(texts.failed);
  });
  cover(true);
  if (kind == Answer::Accept)
    Crew::instance().acceptMember(Value(m_requests.chosenNumber()), reply);
  else if (kind == Answer::Reject)
    Crew::instance().rejectMember(Value(m_requests.chosenNumber()), reply);
  else
    Crew::instance().rejectMembers(reply);
}

// --- donations -----------------------------------------------------------------------------------------------------

void CrewHall::openDonate(bool gold) {
  m_donateGold = gold;
  const std::string popup = gold ? "donateMc" : "donateTokenMc";
  auto c = clip(popup);
  if (!c) return;
  c->gotoAndStop(SHOW);
  const std::string in = popup + ".panelMc.";
  if (auto field = std::dynamic_pointer_cast<TextField>(childAt(in + "donateGoldTxt"))) field->setRestrict("0-9");
  text(in + "clanGoldTxt", whole(platform::at(crew_data, gold ? "golds" : "tokens")));
  text(in + "goldTxt",
       gold ? std::string(Character::character_gold.get()) : std::to_string(Character::account_tokens.get()));
  wire(childAt(in + "closeBtn"), [this] {
    idle("donateMc");
    idle("donateTokenMc");
  });
  wire(childAt(in + "donateBtn"), [this] { donate(); });
}

void CrewHall::donate() {
  const std::string in = std::string(m_donateGold ? "donateMc" : "donateTokenMc") + ".panelMc.";
  auto field = std::dynamic_pointer_cast<TextField>(childAt(in + "donateGoldTxt"));
  // The amount goes as typed: a large figure is not wrapped round into a small one, the service refuses it.
  const int64_t amount = ClanDonation::amountOf(field ? field->text() : "");
  if (amount < 1) return shell().getNotice("Amount need to be more than 0");
  const bool gold = m_donateGold;
  cover(true);
  auto reply = guard([this, gold](const service::Result& r, const service::Error& e) {
    cover(false);
    if (refused(r)) return;
    if (e) return shell().getError(Value("unknown error"));
    const char* key = gold ? "g" : "t";
    if (service::has(r, key)) {
      const Typed<int64_t> balance =
          Reply(*r).read([&](Figures& f) { return f.get(key, gold ? range::balance : range::tokens); });
      if (!balance) return shell().showMessage(balance.refusal());
      if (gold)
        Character::character_gold = std::to_string(*balance);
      else
        Character::account_tokens = static_cast<int32_t>(*balance);
      shell().getNotice(gold ? "Golds has been donated!" : "Tokens has been donated!");
      if (auto hud = Character::hud.lock()) hud->setBasicData();
    }
    idle("donateMc");
    idle("donateTokenMc");
    refreshData();
  });
  if (gold)
    Crew::instance().donateGolds(Value(amount), reply);
  else
    Crew::instance().donateTokens(Value(amount), reply);
}

// --- history and the damage bonus list -----------------------------------------------------------------------------

void CrewHall::initHistory() {
  m_tab = "history";
  goTo("history", "logBtn");
  Crew::instance().getHistory(guard([this](const service::Result& r, const service::Error&) {
    if (m_tab != "history") return;
    const Value histories = service::has(r, "histories") ? service::field(r, "histories") : Value("");
    if (auto field = std::dynamic_pointer_cast<TextField>(childAt("historyTxt")))
      field->setHtmlText(HtmlText::allowSimpleMarkup(history::shown(histories)));
  }));
  wire(childAt("btn_prev"), [this] {
    if (auto field = std::dynamic_pointer_cast<TextField>(childAt("historyTxt")))
      field->setScrollV(field->scrollV() - HISTORY_LINES);
  });
  wire(childAt("btn_next"), [this] {
    if (auto field = std::dynamic_pointer_cast<TextField>(childAt("historyTxt")))
      field->setScrollV(field->scrollV() + HISTORY_LINES);
  });
}

void CrewHall::showDamageBonusFaq() {
  auto v = village();
  const Value list = v ? v->damageBonusData : Value();
  if (!list.is_array() || list.empty()) return shell().showMessage("Coming Soon");
  auto popup = clip("detailMC2");
  if (!popup) return;
  popup->gotoAndStop("damageBonus");
  for (size_t n = 1; n <= list.size(); ++n) {
    const Value& entry = list[n - 1];
    const double damage = platform::toNumber(platform::at(entry, "damage"));
    text("detailMC2.panelMC.dmg" + std::to_string(n), Util::formatNumberWithDot(std::isfinite(damage) ? damage : 0));
    text("detailMC2.panelMC.lbl_tot" + std::to_string(n), shown(platform::at(entry, "description")));
  }
  auto closeBtn = childAt("detailMC2.panelMC.closeBtn");
  wire(closeBtn, [this, closeBtn] {
    if (closeBtn) events().removeListener(closeBtn.get(), EventHandler::CLICK);
    idle("detailMC2");
  });
}

// --- teardown ------------------------------------------------------------------------------------------------------

void CrewHall::teardown() {
  platform::Log::debug("DESTROY");
  if (auto handle = std::static_pointer_cast<HallHandle>(m_crewScreen)) handle->hall = nullptr;
  m_rewardPages.reset();
  if (m_panel) m_panel->clearFrameScripts();
  GF::removeAllChild(art().get());
}

// The hall opens from the crew village's hall building.
[[maybe_unused]] static const bool registered =
    (CrewVillage::addCovering(std::string(CrewHall::NAME),
                              [](CrewVillage& village, const DisplayObjectPtr& root) {
                                auto& host = AppManager::getInstance().main;
                                auto hall = std::make_shared<CrewHall>(host, village, root);
                                host.loader()->addChild(hall);
                              }),
     true);

}  // namespace dw
