#include "village/Social.h"

#include <algorithm>
#include <cstdlib>

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "Storage/MissionLibrary.h"
#include "com/amf/Reply.h"
#include "com/net/Deployment.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/HtmlText.h"
#include "com/utils/TalentLogoFix.h"
#include "components/HoverFrames.h"
#include "components/SkillScreenKit.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Graphics.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/loader/AssetLoader.h"
#include "platform/log/Log.h"
#include "platform/render/Png.h"
#include "profile/UI_Friend_Profile.h"
#include "shell/PartsTable.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"
#include "tools/TalentLogoLab.h"

namespace dw {

using namespace platform::display;
using skillkit::child;
using skillkit::clip;

DW_REGISTER_FEATURE(Social::NAME, Social);

namespace {

constexpr const char* LIST = "friendListMC";
constexpr const char* REQUESTS = "friendRequestMC";
constexpr const char* RECOMMENDS = "friendRecommendationMC";
constexpr const char* ADD = "addFriendMC";
constexpr const char* ALLOW_HINT =
    "Allow Recruit: your friends can recruit this character.\n\nKeep Recruits: friends you recruit stay on your squad "
    "after each battle.";
constexpr const char* FRIEND_BATTLE_MISSION = "temen_berantem";
constexpr const char* FRIEND_BATTLE_BACKGROUND = "mission_01";

constexpr Screen::Part FRIEND_LIST[] = {
  { "btn_prev" },
  { "btn_next" },
  { "allowMC" },
  { "btn_removeRecruit" },
  { "searchBtn" },
  { "clearSearch" },
  { "btn_unfriend" },
  { "btn_AddFriend" },
  { "btn_cancel" },
  { "btn_unfriendAll" },
  { "btn_unfriendSelected" },
  { "tick" },
  { "overlay" },
  { "confirmationMc" },
  { "confirmationMc.btn_confirm" },
  { "confirmationMc.btn_close" },
  { "allowHint" },
  { "keepMC", Screen::Object, Screen::OPTIONAL },
  { "keepHint", Screen::Object, Screen::OPTIONAL },
  { "txt_page", Screen::Text },
  { "txt_total_friend", Screen::Text },
  { "searchTxt", Screen::Text },
  { "confirmationMc.txt_reset", Screen::Text },
};
constexpr Screen::Part REQUEST_LIST[] = {
  { "btn_prev" },
  { "btn_next" },
  { "btn_acceptAll" },
  { "btn_rejectAll" },
  { "btn_select" },
  { "tick" },
  { "txt_total_request", Screen::Text },
  { "txt_page", Screen::Text },
};
constexpr Screen::Part RECOMMEND_LIST[] = { { "btn_prev" }, { "btn_next" }, { "txt_page", Screen::Text } };
constexpr Screen::Part ADD_FRIEND[] = {
  { "btn_search" },
  { "clearSearch" },
  { "btn_close" },
  { "btn_profile" },
  { "btn_addFriend" },
  { "search", Screen::Text },
  { "contentMC", Screen::Holder },
};
const PartsTable PARTS = [] {
  PartsTable t {
    { LIST, Screen::Holder }, { REQUESTS, Screen::Holder }, { RECOMMENDS, Screen::Holder }, { ADD, Screen::Holder },
    { "btn_close" },          { "btn_Friendship_Shop" }
  };
  for (std::string_view tab : Social::TABS) t.add({ { "btn_" + std::string(tab), Screen::Clip } });
  return t.add(FRIEND_LIST, LIST)
      .rows(std::string(LIST) + ".friend_", Social::FRIEND_SLOTS)
      .add(REQUEST_LIST, REQUESTS)
      .rows(std::string(REQUESTS) + ".request_", Social::REQUEST_SLOTS)
      .add(RECOMMEND_LIST, RECOMMENDS)
      .rows(std::string(RECOMMENDS) + ".recommend_", Social::RECOMMEND_SLOTS)
      .add(ADD_FRIEND, ADD);
}();
DW_REGISTER_PARTS_UNDER(Social::NAME, "panelMC", PARTS);

std::string at(std::string_view base, std::string_view name) { return std::string(base) + "." + std::string(name); }

int64_t idOf(const Value& v) {
  if (v.is_number_integer()) return v.get<int64_t>();
  return static_cast<int64_t>(platform::toNumber(v));
}

void showFrame(const DisplayObjectPtr& object, int frame) {
  if (auto* c = clip(object)) c->gotoAndStop(std::max(1, frame));
}
void showLabel(const DisplayObjectPtr& object, const std::string& label, const std::string& fallback) {
  auto* c = clip(object);
  if (!c) return;
  if (label.empty() || !c->gotoAndStop(label)) c->gotoAndStop(fallback);
}
// A tick box's mark.
bool ticked(const DisplayObjectPtr& box) {
  auto mark = child(box, "tick");
  return mark && mark->visible();
}
void setTick(const DisplayObjectPtr& box, bool on) { Screen::show(child(box, "tick"), on); }

std::shared_ptr<TextField> field(const DisplayObjectPtr& owner, std::string_view name) {
  return std::dynamic_pointer_cast<TextField>(child(owner, name));
}

// The first colour of a character's custom name colour as 0xRRGGBB; 0 for none.
uint32_t nameColour(const Value& charId) {
  const Value& entry = platform::at(Character::rgb_data, platform::toString(charId));
  const Value* colour = &entry;
  if (entry.is_object() && entry.contains("colors")) colour = &entry["colors"];
  if (colour->is_array()) {
    if (colour->empty()) return 0;
    colour = &(*colour)[0];
  }
  if (!colour->is_string()) return 0;
  const std::string text = colour->get<std::string>();
  if (text.size() != 7 || text[0] != '#') return 0;
  return static_cast<uint32_t>(std::strtoul(text.c_str() + 1, nullptr, 16));
}

// One page of a list reply, read whole before the screen keeps any of it: the page figures, the totals and every
// entry's id and level.
struct ListPage {
  int current = 0, total = 0, count = 0, limit = 0;
  Value entries = Value::array();
};

Typed<ListPage> readPage(const Value& raw, const char* listKey, bool counted, bool limited) {
  return Reply(raw).read([&](Figures& f) {
    ListPage p;
    const Value& page = platform::at(raw, "page");
    Figures pageFigures = f.in(page);
    p.current = static_cast<int>(pageFigures.get("current", range::page, 1));
    p.total = static_cast<int>(pageFigures.get("total", range::page, 1));
    if (counted) p.count = static_cast<int>(f.get("total", range::count, 0));
    if (limited) p.limit = static_cast<int>(f.get("limit", range::count, 0));
    p.entries = f.list(listKey, Social::MOST_ENTRIES);
    for (const Value& entry : p.entries) {
      Figures e = f.in(entry);
      e.get("id", range::id);
      e.in(platform::at(entry, "char")).get("level", range::level, 1);
    }
    return p;
  });
}

}  // namespace

void Social::refuse(const std::string& why) {
  // What the screen shows stays as it was.
  platform::Log::warning("friends: a list reply was refused: " + why);
  shell().showMessage(why);
}

Social::Social(main& host, const std::shared_ptr<DisplayObject>& movie)
    : Screen(host, NAME, Options { .parts = PARTS, .movie = movie, .root = "panelMC" }) {
  wire("btn_close", [this] { destroy(); });
  wire("btn_Friendship_Shop", [this] { shell().loadPanel("Panels.Friendship_Shop"); });
  for (std::string_view tab : TABS) {
    const std::string button = "btn_" + std::string(tab);
    wire(button, [this, tab] { selectTab(tab); });
    const HoverFrames look = hoverFrames(part(button));
    wire(button, look.over, MouseEvent::ROLL_OVER);
    wire(button, look.out, MouseEvent::ROLL_OUT);
  }
  for (const char* list : { LIST, REQUESTS, RECOMMENDS }) {
    wire(at(list, "btn_prev"), [this] { prevPage(); });
    wire(at(list, "btn_next"), [this] { nextPage(); });
  }
  auto reloadRequests = [this](bool firstPage) {
    return [this, firstPage](const Value& reply) {
      shell().showMessage(Reply(reply).message());
      if (firstPage) m_page = 1;
      sendList(m_page);
    };
  };
  wire(at(REQUESTS, "btn_acceptAll"),
       [this, reloadRequests] { send("FriendService.acceptAll", {}, reloadRequests(true)); });
  wire(at(REQUESTS, "btn_rejectAll"),
       [this, reloadRequests] { send("FriendService.removeAll", {}, reloadRequests(true)); });

  wire(at(LIST, "allowMC"), [this] { toggleRecruitable(); });
  if (part(at(LIST, "keepMC"))) wire(at(LIST, "keepMC"), [this] { toggleKeepRecruits(); });
  wire(at(LIST, "btn_removeRecruit"), [this] { removeRecruits(); });
  wire(at(LIST, "searchBtn"), [this] { search(); });
  wire(at(LIST, "clearSearch"), [this] {
    part<TextField>(at(LIST, "searchTxt"))->setText("");
    reloadFriends();
  });
  wire(at(LIST, "btn_unfriend"), [this] { enterSelectMode(); });
  wire(at(LIST, "btn_AddFriend"), [this] { openAddFriend(); });
  wire(at(LIST, "overlay"), [this] { closeOptions(); });
  wire(at(LIST, "confirmationMc.btn_close"), [this] {
    part(at(LIST, "confirmationMc"))->setVisible(false);
    part<TextField>(at(LIST, "confirmationMc.txt_reset"))->setText("");
  });
  wire(at(LIST, "confirmationMc.btn_confirm"), [this] { confirmUnfriendAll(); });

  Tolvenhart::showDynamicTooltip(part(at(LIST, "allowHint")), ALLOW_HINT);
  if (auto keepHint = part(at(LIST, "keepHint")))
    Tolvenhart::showDynamicTooltip(keepHint, "Keep recruited friends on your squad after each battle");
  Tolvenhart::showDynamicTooltip(part(at(LIST, "clearSearch")), "Clear search");
  if (auto keep = part(at(LIST, "keepMC"))) setTick(keep, Character::keep_recruits);

  hidePages();
  sendList(1);
  for (std::string_view tab : TABS) showFrame(part("btn_" + std::string(tab)), 1);
  setRemoveRecruitButton();
  showFrame(part("btn_allfriend"), 3);
}

Social::~Social() = default;

// --- calls --------------------------------------------------------------------------------------------------------

void Social::refused(const Reply& reply) {
  const std::string text = reply.message();
  shell().showMessage(text.empty() ? std::string(UNKNOWN_ERROR) : text);
}

void Social::send(const std::string& name, std::vector<Value> more, std::function<void(const Value&)> onOk) {
  Value args = Value::array();
  for (Value& v : more) args.push_back(std::move(v));
  call(
      name, std::move(args), [onOk = std::move(onOk)](const Reply& reply) { onOk(reply.raw()); },
      Call { .refused = [this](const Reply& reply) { refused(reply); } });
}

void Social::sendList(int page) {
  if (m_tab == "allfriend" || m_tab == "favorite")
    send(m_tab == "allfriend" ? "FriendService.friends" : "FriendService.getFavorite", { page },
         [this](const Value& r) { drawFriends(r); });
  else if (m_tab == "request")
    send("FriendService.friendRequests", { page }, [this](const Value& r) { drawRequests(r); });
  else
    send("FriendService.getRecommendations", { page }, [this](const Value& r) { drawRecommendations(r); });
}

void Social::reloadFriends() {
  send(m_tab == "allfriend" ? "FriendService.friends" : "FriendService.getFavorite", { m_page },
       [this](const Value& r) { drawFriends(r); });
}

// --- tabs and paging ----------------------------------------------------------------------------------------------

void Social::hidePages() {
  for (const char* page : { ADD, RECOMMENDS, REQUESTS, LIST }) part(page)->setVisible(false);
  part(at(LIST, "overlay"))->setVisible(false);
  part(at(LIST, "confirmationMc"))->setVisible(false);
}

void Social::selectTab(std::string_view tab) {
  m_page = 1;
  for (std::string_view t : TABS) showFrame(part("btn_" + std::string(t)), 1);
  hidePages();
  showFrame(part("btn_" + std::string(tab)), 3);
  m_tab = std::string(tab);
  sendList(1);
}

void Social::nextPage() {
  if (m_totalPage > m_page) ++m_page;
  sendList(m_page);
}

void Social::prevPage() {
  if (m_page > 1) --m_page;
  sendList(m_page);
}

// --- drawing ------------------------------------------------------------------------------------------------------

void Social::drawHead(const DisplayObjectPtr& owner, const Value& sets) {
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(child(owner, "holder"));
  if (!holder) return;
  holder->removeChildren();
  auto head = std::make_shared<OutfitManager>();
  head->fillHead(holder, platform::getString(sets, "hairstyle"), platform::getString(sets, "face", "face_01_0"),
                 platform::getString(sets, "hair_color", "0|0"), platform::getString(sets, "skin_color", "0|0"));
  m_heads.push_back(std::move(head));
}

void Social::drawEntry(const DisplayObjectPtr& slot, const Value& entry) {
  const Value& who = platform::at(entry, "char");
  const Value& sets = platform::at(entry, "sets");
  drawHead(slot, sets);
  if (auto name = field(slot, "txt_name"))
    name->setHtmlText(Character::colorifyText(platform::at(entry, "id"), platform::getString(who, "name"), name));
  if (auto level = field(slot, "txt_lvl"))
    level->setText("Lv. " + std::to_string(platform::toInt(platform::at(who, "level"))));
  showFrame(child(slot, "rankMC"), platform::toInt(platform::at(who, "rank")));
  showFrame(child(slot, "emblemMC"), platform::toInt(platform::at(entry, "account_type")) + 1);
}

void Social::tintFrame(const DisplayObjectPtr& slot, const Value& id) {
  auto owner = std::dynamic_pointer_cast<DisplayObjectContainer>(slot);
  auto bg = child(slot, "bg");
  auto border = child(slot, "border");
  if (!owner || !bg) return;
  const std::string gradientName = slot->name() + "_gradient";
  if (auto old = owner->getChildByName(gradientName)) owner->removeChild(old);
  const uint32_t colour = nameColour(id);
  if (colour == 0) {
    if (border) border->setColorTransform(ColorTransform {});
    return;
  }
  if (border) {
    ColorTransform tint;
    tint.setColor(colour);
    border->setColorTransform(tint);
  }
  const Rectangle box = bg->getBounds(owner.get());
  auto gradient = std::make_shared<Sprite>();
  gradient->setName(gradientName);
  GradientStyle style;
  style.colors = { colour, colour };
  style.alphas = { 0, 0.4 };
  style.ratios = { 0, 255 };
  style.matrix = GradientStyle::box(box.width, box.height, 0, box.x, box.y);
  gradient->graphics().beginGradientFill(style);
  gradient->graphics().drawRect(box.x, box.y, box.width, box.height);
  gradient->graphics().endFill();
  owner->addChildAt(gradient, owner->getChildIndex(bg.get()) + 1);
  gradient->setMask(bg);
}

void Social::showPage(const char* list, int current, int total) {
  m_page = current;
  m_totalPage = total;
  part(list)->setVisible(true);
  part<TextField>(at(list, "txt_page"))->setText(std::to_string(m_page) + "/" + std::to_string(m_totalPage));
}

void Social::drawSlots(const std::string& slotName, int slots, const Value& entries, const char* wiringName,
                       const SlotDrawer& drawSlot) {
  Wiring& wiring = m_wirings.fresh(wiringName);
  for (int n = 0; n < slots; ++n) {
    auto slot = part(slotName + std::to_string(n));
    slot->setVisible(false);
    if (static_cast<size_t>(n) >= entries.size()) continue;
    const Value& entry = entries[static_cast<size_t>(n)];
    slot->setVisible(true);
    drawEntry(slot, entry);
    drawSlot(wiring, slot, n, entry, idOf(platform::at(entry, "id")));
  }
}

void Social::drawFriends(const Value& raw) {
  const Typed<ListPage> page = readPage(raw, "friends", true, true);
  if (!page) return refuse(page.refusal());
  Reply reply(raw);
  if (reply.has("recruitable")) m_recruitable = reply.flag("recruitable");
  m_limitFriends = page->limit;
  m_totalFriends = page->count;
  m_friends = page->entries;
  showPage(LIST, page->current, page->total);
  closeOptions();
  part<TextField>(at(LIST, "txt_total_friend"))
      ->setText("Friend(s) : " + std::to_string(m_totalFriends) + "/" + std::to_string(m_limitFriends));
  setTick(part(at(LIST, "allowMC")), m_recruitable);
  for (const char* name : { "btn_cancel", "btn_unfriendAll", "btn_unfriendSelected", "tick" })
    part(at(LIST, name))->setVisible(m_selectMode);
  part(at(LIST, "btn_unfriend"))->setVisible(!m_selectMode);
  part(at(LIST, "btn_AddFriend"))->setVisible(!m_selectMode);
  if (m_selectMode) {
    part(at(LIST, "btn_removeRecruit"))->setVisible(false);
    updateSelectAll();
  } else {
    setRemoveRecruitButton();
  }
  drawSlots(at(LIST, "friend_"), FRIEND_SLOTS, m_friends, "friends",
            [this](Wiring& wiring, const DisplayObjectPtr& slot, int n, const Value& entry, int64_t id) {
              auto tick = child(slot, "tick");
              show(tick, m_selectMode);
              show(child(slot, "btn_recruit"), !m_selectMode);
              show(child(slot, "btn_option"), !m_selectMode);
              if (m_selectMode) {
                setTick(tick, std::find(m_selection.begin(), m_selection.end(), id) != m_selection.end());
                wiring.wire(tick, [this, n, id] { toggleEntry(n, id); });
              }
              show(child(slot, "optionMC"), false);
              tintFrame(slot, platform::at(entry, "id"));
              wiring.wire(child(slot, "btn_recruit"), [this, id] { recruit(id); });
              wiring.wire(child(slot, "btn_option"), [this, n, id] { openOptions(n, id); });
            });
}

void Social::drawRequests(const Value& raw) {
  const Typed<ListPage> page = readPage(raw, "invitations", true, false);
  if (!page) return refuse(page.refusal());
  m_totalRequests = page->count;
  m_requests = page->entries;
  showPage(REQUESTS, page->current, page->total);
  part<TextField>(at(REQUESTS, "txt_total_request"))->setText("Request(s) : " + std::to_string(m_totalRequests));
  part(at(REQUESTS, "btn_select"))->setVisible(false);
  part(at(REQUESTS, "tick"))->setVisible(false);
  auto reload = [this](const Value& r) {
    shell().showMessage(Reply(r).message());
    sendList(m_page);
  };
  drawSlots(at(REQUESTS, "request_"), REQUEST_SLOTS, m_requests, "requests",
            [this, reload](Wiring& wiring, const DisplayObjectPtr& slot, int, const Value&, int64_t id) {
              show(child(slot, "tick"), false);
              wiring.wire(child(slot, "btn_accept"),
                          [this, id, reload] { send("FriendService.acceptFriend", { id }, reload); });
              wiring.wire(child(slot, "btn_reject"),
                          [this, id, reload] { send("FriendService.removeFriend", { id }, reload); });
              wiring.wire(child(slot, "btn_profile"), [this, id] { openProfile(id, true); });
            });
}

void Social::drawRecommendations(const Value& raw) {
  const Typed<ListPage> page = readPage(raw, "recommendations", false, false);
  if (!page) return refuse(page.refusal());
  m_recommendations = page->entries;
  showPage(RECOMMENDS, page->current, page->total);
  drawSlots(at(RECOMMENDS, "recommend_"), RECOMMEND_SLOTS, m_recommendations, "recommendations",
            [this](Wiring& wiring, const DisplayObjectPtr& slot, int, const Value&, int64_t id) {
              wiring.wire(child(slot, "btn_addFriend"), [this, id] {
                send("FriendService.addFriend", { id },
                     [this](const Value& r) { shell().showMessage(Reply(r).message()); });
              });
              wiring.wire(child(slot, "btn_profile"), [this, id] { openProfile(id, true); });
            });
}

// --- option menu and profiles -------------------------------------------------------------------------------------

void Social::openOptions(int n, int64_t id) {
  closeOptions();
  m_selectedFriendId = id;
  m_selectedIndex = n;
  auto list = std::dynamic_pointer_cast<DisplayObjectContainer>(part(LIST));
  auto slot = part(at(LIST, "friend_" + std::to_string(n)));
  auto menu = child(slot, "optionMC");
  part(at(LIST, "overlay"))->setVisible(true);
  show(menu, true);
  m_selectedDepth = list->getChildIndex(slot.get());
  list->setChildIndex(slot.get(), list->numChildren() - 1);
  show(child(menu, "btn_favorite"), m_tab == "allfriend");
  show(child(menu, "btn_unfavorite"), m_tab == "favorite");
  Wiring& wiring = m_wirings.fresh("options");
  wiring.wire(child(menu, "btn_profile"), [this] { openProfile(m_selectedFriendId, false); });
  wiring.wire(child(menu, "btn_favorite"), [this] {
    send("FriendService.setFavorite", { m_selectedFriendId },
         [this](const Value& r) { shell().showMessage(Reply(r).message()); });
  });
  wiring.wire(child(menu, "btn_unfavorite"), [this] {
    send("FriendService.removeFavorite", { m_selectedFriendId }, [this](const Value& r) {
      shell().showMessage(Reply(r).message());
      send("FriendService.getFavorite", { m_page }, [this](const Value& list) { drawFriends(list); });
    });
  });
  wiring.wire(child(menu, "btn_battle"), [this] { startFriendBattle(); });
  wiring.wire(child(menu, "btn_unfriend"), [this] {
    send("FriendService.removeFriend", { m_selectedFriendId }, [this](const Value& r) {
      shell().showMessage(Reply(r).message());
      reloadFriends();
    });
  });
}

void Social::closeOptions() {
  part(at(LIST, "overlay"))->setVisible(false);
  if (m_selectedIndex < 0) return;
  auto list = std::dynamic_pointer_cast<DisplayObjectContainer>(part(LIST));
  auto slot = part(at(LIST, "friend_" + std::to_string(m_selectedIndex)));
  show(child(slot, "optionMC"), false);
  if (m_selectedDepth >= 0 && m_selectedDepth < list->numChildren()) list->setChildIndex(slot.get(), m_selectedDepth);
  m_selectedIndex = m_selectedDepth = -1;
}

void Social::openProfile(int64_t id, bool skillsHidden) {
  m_selectedFriendId = id;
  auto profile = std::make_shared<UI_Friend_Profile>(shell(), std::to_string(id), skillsHidden);
  shell().loader()->addChild(profile);
}

// --- removing friends ---------------------------------------------------------------------------------------------

void Social::enterSelectMode() {
  m_selectMode = true;
  part(at(LIST, "tick"))->setVisible(false);
  wire(at(LIST, "btn_unfriendSelected"), [this] { removeSelected(); });
  wire(at(LIST, "btn_unfriendAll"), [this] { part(at(LIST, "confirmationMc"))->setVisible(true); });
  wire(at(LIST, "btn_cancel"), [this] { cancelSelect(); });
  wire(at(LIST, "tick"), [this] { toggleAll(); });
  reloadFriends();
}

void Social::toggleEntry(int n, int64_t id) {
  auto tick = child(part(at(LIST, "friend_" + std::to_string(n))), "tick");
  const bool on = !ticked(tick);
  setTick(tick, on);
  auto it = std::find(m_selection.begin(), m_selection.end(), id);
  if (on && it == m_selection.end()) m_selection.push_back(id);
  if (!on && it != m_selection.end()) m_selection.erase(it);
  updateSelectAll();
}

void Social::toggleAll() {
  const bool wasOn = ticked(part(at(LIST, "tick")));
  for (size_t n = 0; n < m_friends.size() && n < static_cast<size_t>(FRIEND_SLOTS); ++n) {
    const int64_t id = idOf(platform::at(m_friends[n], "id"));
    auto it = std::find(m_selection.begin(), m_selection.end(), id);
    auto tick = child(part(at(LIST, "friend_" + std::to_string(n))), "tick");
    if (!wasOn && it == m_selection.end()) {
      m_selection.push_back(id);
      setTick(tick, true);
    } else if (wasOn && it != m_selection.end()) {
      m_selection.erase(it);
      setTick(tick, false);
    }
  }
  updateSelectAll();
}

void Social::updateSelectAll() {
  bool all = true;
  for (size_t n = 0; n < m_friends.size() && n < static_cast<size_t>(FRIEND_SLOTS); ++n)
    all = all && std::find(m_selection.begin(), m_selection.end(), idOf(platform::at(m_friends[n], "id"))) !=
                     m_selection.end();
  setTick(part(at(LIST, "tick")), all);
}

void Social::removeSelected() {
  if (m_selection.empty()) return shell().showMessage("Please select at least one friend to unfriend");
  Value ids = Value::array();
  for (int64_t id : m_selection) ids.push_back(id);
  send("FriendService.removeFriend", { std::move(ids) }, [this](const Value& r) {
    shell().showMessage(Reply(r).message());
    reloadFriends();
  });
}

void Social::cancelSelect() {
  m_selectMode = false;
  m_selection.clear();
  reloadFriends();
}

void Social::confirmUnfriendAll() {
  auto typed = part<TextField>(at(LIST, "confirmationMc.txt_reset"));
  if (typed->text() != UNFRIEND_ALL) return shell().getNotice("Wrong Input! Must Type UNFRIEND ALL in Uppercase");
  part(at(LIST, "confirmationMc"))->setVisible(false);
  typed->setText("");
  send("FriendService.unfriendAll", {}, [this](const Value& r) {
    reloadFriends();
    shell().showMessage(Reply(r).message());
  });
}

// --- search and the add-friend box --------------------------------------------------------------------------------

void Social::search() {
  const std::string text = part<TextField>(at(LIST, "searchTxt"))->text();
  if (text.empty()) return shell().showMessage("Type Friend ID or Name!");
  send("FriendService.search", { text }, [this](const Value& r) { drawFriends(r); });
}

void Social::openAddFriend() {
  auto box = part(ADD);
  box->setVisible(true);
  part(at(ADD, "btn_profile"))->setVisible(false);
  part(at(ADD, "btn_addFriend"))->setVisible(false);
  part(at(ADD, "contentMC"))->setVisible(false);
  wire(at(ADD, "btn_close"), [this] {
    part(ADD)->setVisible(false);
    part<TextField>(at(ADD, "search"))->setText("");
  });
  wire(at(ADD, "clearSearch"), [this] { part<TextField>(at(ADD, "search"))->setText(""); });
  wire(at(ADD, "btn_search"), [this] { findPlayer(); });
  wire(at(ADD, "btn_profile"), [this] { openProfile(m_selectedFriendId, true); });
  wire(at(ADD, "btn_addFriend"), [this] {
    send("FriendService.addFriend", { m_selectedFriendId },
         [this](const Value& r) { shell().showMessage(Reply(r).message()); });
  });
}

void Social::findPlayer() {
  // Sent as typed: the server answers for an id it knows and refuses anything else.
  const std::string text = part<TextField>(at(ADD, "search"))->text();
  send("CharacterService.getInfo", { text }, [this](const Value& r) {
    m_card = r;
    part(at(ADD, "btn_profile"))->setVisible(true);
    part(at(ADD, "btn_addFriend"))->setVisible(true);
    m_selectedFriendId = idOf(platform::at(platform::at(r, "character_data"), "character_id"));
    drawCard(r);
  });
}

void Social::drawCard(const Value& card) {
  auto content = part(at(ADD, "contentMC"));
  content->setVisible(true);
  const Value& data = platform::at(card, "character_data");
  const Value& sets = platform::at(card, "character_sets");
  const int account = platform::toInt(platform::at(card, "account_type"));
  drawHead(content, sets);
  if (auto name = field(content, "txt_name"))
    name->setHtmlText(
        Character::colorifyText(platform::at(data, "character_id"), platform::getString(data, "character_name"), name));
  if (auto level = field(content, "txt_lvl"))
    level->setText("Lv. " + std::to_string(platform::toInt(platform::at(data, "character_level"))));
  showFrame(child(content, "rankMC"), platform::toInt(platform::at(data, "character_rank")));
  showFrame(child(content, "emblemMC"), account + 1);
  for (int e = 1; e <= 3; ++e) {
    const int element = platform::toInt(platform::at(data, "character_element_" + std::to_string(e)));
    showFrame(child(content, "element_" + std::to_string(e)),
              e == 3 && (element == 0 || account == 0) ? 1 : element + 1);
  }
  drawTalents(content, data);
  const Value& senjutsu = platform::at(data, "character_senjutsu");
  showLabel(child(content, "senjutsuMC"), senjutsu.is_string() ? senjutsu.get<std::string>() : "", "learnSenjutsu");
  const Value& cls = platform::at(data, "character_class");
  showLabel(child(content, "classMC"), cls.is_string() ? cls.get<std::string>() : "", "classNull");
  if (auto pet = std::dynamic_pointer_cast<DisplayObjectContainer>(child(child(content, "petMC"), "holder"))) {
    pet->removeChildren();
    const std::string petId = platform::getString(platform::at(card, "pet_data"), "pet_swf");
    if (!petId.empty()) {
      Tolvenhart::loadIconSWF("pets", petId, pet, "PetStaticFullBody");
      pet->setScaleX(0.8);
      pet->setScaleY(0.8);
    }
  }
  loadBanner(content, platform::at(card, "clan"));
}

// Talents: the talent's logo drawn into its slot; without one, the frame labelled with the talent's id, or the empty
// frame (3 for the first talent, 4 for the others). A logo drawn for an earlier card goes first.
void Social::drawTalents(const DisplayObjectPtr& content, const Value& data) {
  for (int t = 1; t <= 3; ++t) {
    auto slot = std::dynamic_pointer_cast<MovieClip>(child(content, "talent_" + std::to_string(t)));
    if (!slot) continue;
    TalentLogoFix::clearFrom(slot.get());
    const Value& talent = platform::at(data, "character_talent_" + std::to_string(t));
    const std::string id = talent.is_string() ? talent.get<std::string>() : std::string();
    const int empty = t == 1 ? 3 : 4;
    if (id.empty() || id == "0") {
      slot->gotoAndStop(empty);
      continue;
    }
    if (auto logo = TalentLogoFix::renderInto(slot, id, "SOCIAL")) {
      TalentLogoLab::attach(logo, id, "SOCIAL");
      continue;
    }
    if (!slot->gotoAndStop(id)) slot->gotoAndStop(empty);
  }
}

// The clan's banner: an address on the content host (anything else is not fetched), loaded by the screen's own queue
// in place of whatever it held; once in, it goes into the emptied holder at half size with the clan's tooltip.
void Social::loadBanner(const DisplayObjectPtr& content, const Value& clan) {
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(child(content, "clanLogoHolder"));
  if (!holder) return;
  holder->removeChildren();
  Tolvenhart::clearDynamicTooltip(holder);
  if (m_queue) {
    m_queue->removeListener(m_bannerListener);
    m_queue->removeAll();
  }
  const Value& banner = platform::at(clan, "banner");
  const std::string address = banner.is_string() ? banner.get<std::string>() : std::string();
  if (!clan.is_object() || address.empty()) return;
  auto* assets = shell().platformServices().assets;
  if (!m_queue && assets) m_queue = assets->createUniqueQueue(main::QUEUE_CONNECTIONS, "social");
  if (!m_queue || !UI_Friend_Profile::onContentHost(address, m_queue->remoteAddress(""))) {
    platform::Log::warning("friends: clan banner not loaded from " + address);
    return;
  }
  const std::string tip =
      "[" + platform::toString(platform::at(clan, "id")) + "] " + HtmlText::escape(platform::getString(clan, "name"));
  platform::LoadOptions options;
  options.key = std::string(BANNER_KEY);
  m_queue->add(address, options);
  m_bannerListener = m_queue->addListener(
      platform::LoaderEventKind::ItemComplete, guard([this, holder, tip](const platform::LoaderEvent& e) {
        if (!e.item || e.item->key != BANNER_KEY) return;
        const std::string bytes = m_queue->takeContent(BANNER_KEY);
        auto picture = platform::decodePng(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        if (!picture) return platform::Log::warning("friends: the clan banner is no picture");
        holder->removeChildren();
        auto bitmap = std::make_shared<Bitmap>(std::make_shared<BitmapData>(std::move(*picture)), true);
        bitmap->setName(std::string(BANNER_KEY));
        bitmap->setScale(0.5);
        holder->addChild(bitmap);
        Tolvenhart::showDynamicTooltip(holder, tip);
      }));
  m_queue->start();
}

// --- recruits and the friend battle -------------------------------------------------------------------------------

void Social::toggleRecruitable() {
  send("FriendService.recruitable", {}, [this](const Value& r) {
    m_recruitable = Reply(r).flag("recruitable");
    setTick(part(at(LIST, "allowMC")), m_recruitable);
  });
}

void Social::toggleKeepRecruits() {
  send("FriendService.keepRecruits", {}, [this](const Value& r) {
    Character::keep_recruits = platform::at(r, "keep_recruits") == Value(true);
    if (auto keep = part(at(LIST, "keepMC"))) setTick(keep, Character::keep_recruits);
  });
}

void Social::recruit(int64_t id) {
  send("FriendService.recruitFriend", { id }, [this](const Value& r) {
    const Value& recruiters = platform::at(r, "recruiters");
    const Value& list = recruiters.is_array() && !recruiters.empty() ? recruiters[0] : platform::nullValue();
    const std::string check = recruiters.is_array() && recruiters.size() > 1 ? platform::toString(recruiters[1]) : "";
    const std::string first = list.is_array() && !list.empty() ? platform::toString(list[0]) : "";
    if (!list.is_array() || Deployment::resultDigest(first) != check) return shell().getError(204);
    Character::character_recruit_ids.clear();
    for (const Value& v : list) Character::character_recruit_ids.push_back(platform::toString(v));
    shell().showMessage("Friend Recruited");
    setRemoveRecruitButton();
    if (auto* hud = dynamic_cast<CharacterHud*>(shell().HUD.get())) hud->setBasicData();
  });
}

void Social::removeRecruits() {
  send("CharacterService.removeRecruitments", {}, [this](const Value& r) {
    shell().showMessage(Reply(r).message());
    Character::character_recruit_ids.clear();
    if (auto* hud = dynamic_cast<CharacterHud*>(shell().HUD.get())) hud->setBasicData();
    setRemoveRecruitButton();
  });
}

void Social::setRemoveRecruitButton() {
  part(at(LIST, "btn_removeRecruit"))->setVisible(!Character::character_recruit_ids.empty());
}

void Social::startFriendBattle() {
  if (platform::toInt(Value(Character::character_lvl)) < BATTLE_LEVEL)
    return shell().showMessage("You must be at least Lv. 10 to Challenge your friend");
  const std::string friendId = std::to_string(m_selectedFriendId);
  const std::string digest =
      Deployment::resultDigest(platform::toString(Character::char_id) + friendId + Character::sessionkey);
  // The session key goes last, after the digest.
  call(
      "FriendService.startBerantem", Value::array({ Character::char_id, friendId, digest, Character::sessionkey }),
      [this](const Reply& reply) { onBattleStarted(reply.raw()); },
      Call { .session = Session::None, .refused = [this](const Reply& reply) { refused(reply); } });
}

void Social::onBattleStarted(const Value& raw) {
  Reply reply(raw);
  Character::is_friend_berantem = true;
  Character::ext_event_panel = std::array<std::string, 2> { "Social", "Social" };
  Character::battle_code = reply.text("battle_code");
  Character::mission_id = FRIEND_BATTLE_MISSION;
  std::string background = FRIEND_BATTLE_BACKGROUND;
  if (auto mission = MissionLibrary::getMissionInfo(FRIEND_BATTLE_MISSION); mission && mission->msn_bg.present())
    background = mission->msn_bg.toString();
  main& host = shell();
  if (host.combat)
    if (auto* d = dynamic_cast<Destroyable*>(host.combat.get())) d->destroy();
  host.combat = host.loadPanel("Combat.Battle", true);
  BattleManager::init(std::dynamic_pointer_cast<Battle>(host.combat), &host, BattleVars::FRIENDLY_MATCH, background);
  BattleManager::addPlayerToTeam("player", "char_" + platform::toString(Character::char_id));
  BattleManager::addPlayerToTeam("enemy", "char_" + reply.text("friend_id"));
  BattleManager::startBattle();
  destroy();
}

void Social::teardown() {
  for (auto& head : m_heads)
    if (head) head->destroy();
  m_heads.clear();
  m_friends = m_requests = m_recommendations = m_card = Value();
  m_selection.clear();
  if (auto root = std::dynamic_pointer_cast<DisplayObjectContainer>(childAt(""))) root->removeChildren();
  if (m_queue) m_queue->clear();
  m_queue = nullptr;
}

}  // namespace dw
