#include "shops/ChainedStore.h"

#include <algorithm>

#include "Managers/AmfManager.h"
#include "Managers/Tolvenhart.h"
#include "Storage/Character.h"
#include "Storage/Library.h"
#include "Storage/SkillLibrary.h"
#include "com/utils/GF.h"
#include "components/PrizeSlot.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/Confirmation.h"
#include "shell/main.h"

namespace dw {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;
using platform::display::TextField;

namespace {

template <const ChainedStore::Member& M>
class StoreMember : public ChainedStore {
 public:
  StoreMember(main& shell, const std::shared_ptr<DisplayObject>& movie) : ChainedStore(shell, movie, M) {}
};
using ItemStore = StoreMember<ChainedStore::ITEM_STORE>;
using LimitedStore = StoreMember<ChainedStore::LIMITED_STORE>;

constexpr std::string_view LAYOUTS[] = { "leftone", "twoboxupdateleft", "threeboxupdateleft", "fourboxupdateleft" };

// clang-format off
#define DW_OFFER(L, N) \
  { "panelMC.panel." L ".Item_" #N ".Icon_0", Screen::Holder, Screen::REQUIRED }, \
  { "panelMC.panel." L ".Item_" #N ".skillName", Screen::Text, Screen::REQUIRED }, \
  { "panelMC.panel." L ".Item_" #N ".tick", Screen::Object, Screen::REQUIRED }, \
  { "panelMC.panel." L ".Item_" #N ".skill.price_1", Screen::Text, Screen::REQUIRED }, \
  { "panelMC.panel." L ".Item_" #N ".skill.price_2", Screen::Text, Screen::REQUIRED }, \
  { "panelMC.panel." L ".Item_" #N ".skill.getEmblemBtn", Screen::Object, Screen::REQUIRED }, \
  { "panelMC.panel." L ".Item_" #N ".skill.buyBtn_1", Screen::Holder, Screen::REQUIRED }, \
  { "panelMC.panel." L ".Item_" #N ".skill.buyBtn_1.buyBtn_1", Screen::Object, Screen::REQUIRED }, \
  { "panelMC.panel." L ".Item_" #N ".skill.buyBtn_2", Screen::Holder, Screen::REQUIRED }, \
  { "panelMC.panel." L ".Item_" #N ".skill.buyBtn_2.buyBtn_1", Screen::Object, Screen::REQUIRED }
#define DW_SLOT(N) { "panelMC.panel.listMC.skill_" #N, Screen::Holder, Screen::REQUIRED }, \
  { "panelMC.panel.listMC.skill_" #N ".amountTxt", Screen::Text, Screen::REQUIRED }, \
  { "panelMC.panel.listMC.skill_" #N ".ownedTxt", Screen::Text, Screen::REQUIRED }
constexpr Screen::Part PARTS[] = {
  { "panelMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.panel", Screen::Holder, Screen::REQUIRED },
  { "panelMC.panel.closeBtn", Screen::Object, Screen::REQUIRED },
  { "panelMC.panel.btn_skill_list", Screen::Object, Screen::REQUIRED },
  { "panelMC.panel.btn_refresh", Screen::Object, Screen::REQUIRED },
  { "panelMC.panel.getMoreBtn", Screen::Object, Screen::REQUIRED },
  { "panelMC.panel.leftone", Screen::Holder, Screen::REQUIRED },
  { "panelMC.panel.twoboxupdateleft", Screen::Holder, Screen::REQUIRED },
  { "panelMC.panel.threeboxupdateleft", Screen::Holder, Screen::REQUIRED },
  { "panelMC.panel.fourboxupdateleft", Screen::Holder, Screen::REQUIRED },
  DW_OFFER("leftone", 0),
  DW_OFFER("twoboxupdateleft", 0), DW_OFFER("twoboxupdateleft", 1),
  DW_OFFER("threeboxupdateleft", 0), DW_OFFER("threeboxupdateleft", 1), DW_OFFER("threeboxupdateleft", 2),
  DW_OFFER("fourboxupdateleft", 0), DW_OFFER("fourboxupdateleft", 1), DW_OFFER("fourboxupdateleft", 2),
  DW_OFFER("fourboxupdateleft", 3),
  { "panelMC.panel.notopen", Screen::Object, Screen::REQUIRED },
  { "panelMC.panel.noneTxt", Screen::Text, Screen::REQUIRED },
  { "panelMC.panel.bgnotopen", Screen::Object, Screen::REQUIRED },
  { "panelMC.panel.tokenTxt", Screen::Text, Screen::REQUIRED },
  { "panelMC.panel.emblemleftTxt", Screen::Text, Screen::REQUIRED },
  { "panelMC.panel.txt_refresh_count", Screen::Text, Screen::REQUIRED },
  { "panelMC.panel.leftdayTxt", Screen::Text, Screen::REQUIRED },
  { "panelMC.panel.lefthourTxt", Screen::Text, Screen::REQUIRED },
  { "panelMC.panel.leftminTxt", Screen::Text, Screen::REQUIRED },
  { "panelMC.panel.listMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.panel.listMC.btn_close", Screen::Object, Screen::REQUIRED },
  { "panelMC.panel.listMC.btnPrevPage", Screen::Object, Screen::REQUIRED },
  { "panelMC.panel.listMC.btnNextPage", Screen::Object, Screen::REQUIRED },
  { "panelMC.panel.listMC.txt_title", Screen::Text, Screen::REQUIRED },
  { "panelMC.panel.listMC.txt_ownedSkillTotal", Screen::Text, Screen::REQUIRED },
  { "panelMC.panel.listMC.txt_page", Screen::Text, Screen::REQUIRED },
  DW_SLOT(0), DW_SLOT(1), DW_SLOT(2), DW_SLOT(3), DW_SLOT(4), DW_SLOT(5), DW_SLOT(6), DW_SLOT(7), DW_SLOT(8),
  DW_SLOT(9), DW_SLOT(10), DW_SLOT(11), DW_SLOT(12), DW_SLOT(13), DW_SLOT(14),
};
#undef DW_SLOT
#undef DW_OFFER
// clang-format on

DW_REGISTER_FEATURE(ChainedStore::ITEM_STORE.name, ItemStore);
DW_REGISTER_FEATURE(ChainedStore::LIMITED_STORE.name, LimitedStore);
DW_REGISTER_PARTS(ChainedStore::ITEM_STORE.name, PARTS);
DW_REGISTER_PARTS(ChainedStore::LIMITED_STORE.name, PARTS);

constexpr Range PRICE { "price", 0, 2147483647 };
constexpr Range SECONDS { "time left", -range::EXACT, range::EXACT };
constexpr size_t MOST_ITEMS = 100, MOST_PACKAGES = 10000;
constexpr std::string_view UNKNOWN = "Unknown Error";

Screen::Art artOf(const std::shared_ptr<DisplayObject>& movie) {
  return std::dynamic_pointer_cast<DisplayObjectContainer>(movie);
}
std::string shown(const Value& v) { return v.is_null() || v.is_object() || v.is_array() ? "" : platform::toString(v); }
std::string resultOr(const Reply& r) {
  return r.has("result") && !r.message().empty() ? r.message() : std::string(UNKNOWN);
}
void hudRedraw(main& shell) {
  if (auto* hud = dynamic_cast<CharacterHud*>(shell.HUD.get())) hud->setBasicData();
}

}  // namespace

// --- rules ------------------------------------------------------------------------------------------------------

Typed<ChainedStore::Draw> ChainedStore::readDraw(const Value& reply) {
  return Reply(reply).read([&](Figures& f) {
    Draw d;
    d.endTime = f.get("end_time", SECONDS, 0);
    d.refreshCost = f.get("refresh_cost", PRICE, 0);
    d.refreshCount = f.get("refresh_count", range::count, 0);
    d.discounts = shown(platform::at(reply, "discounts"));
    for (const Value& raw : f.list("items", MOST_ITEMS)) {
      if (!raw.is_object() || !platform::at(raw, "code").is_string()) {
        f.refuse("an offer has no id");
        break;
      }
      Figures in = f.in(raw);
      Offer o;
      o.code = platform::at(raw, "code").get<std::string>();
      const Value& prices = in.list("prices", 2);
      if (prices.size() != 2) {
        f.refuse("the prices of an offer are no pair");
        break;
      }
      o.prices[0] = in.of(prices[0], "free price", PRICE);
      o.prices[1] = in.of(prices[1], "premium price", PRICE);
      if (d.offers.size() < static_cast<size_t>(MOST_OFFERS)) d.offers.push_back(std::move(o));
    }
    return d;
  });
}

Typed<std::vector<ChainedStore::Listed>> ChainedStore::readList(const Value& reply) {
  return Reply(reply).read([&](Figures& f) {
    std::vector<Listed> out;
    for (const Value& raw : f.list("packages", MOST_PACKAGES)) {
      if (!raw.is_object() || !platform::at(raw, "advanced_skill").is_string()) {
        f.refuse("a package has no id");
        break;
      }
      out.push_back({ platform::at(raw, "advanced_skill").get<std::string>(), Reply(raw).flag("owned") });
    }
    return out;
  });
}

std::string_view ChainedStore::layoutFor(size_t offers) {
  return offers == 0 ? std::string_view() : LAYOUTS[std::min<size_t>(offers, MOST_OFFERS) - 1];
}

std::vector<ChainedStore::Look> ChainedStore::chain(const std::vector<bool>& held, bool market) {
  std::vector<Look> out;
  for (size_t i = 0; i < held.size(); ++i) {
    Look look { i == 0 || held[i - 1], held[i] };
    // In the market an offer counts as had when its skill or a later one of the chain is owned.
    if (market)
      for (size_t later = i; later < held.size(); ++later) look.held = look.held || held[later];
    out.push_back(look);
  }
  return out;
}

int ChainedStore::priceColumn(int accountType) { return accountType >= 1 ? 2 : 1; }

std::array<int64_t, 3> ChainedStore::countdown(int64_t seconds) {
  const int64_t t = std::max<int64_t>(0, seconds);
  const int64_t days = t / 86400, hours = (t - days * 86400) / 3600, minutes = (t - days * 86400 - hours * 3600) / 60;
  return { days, hours, minutes };
}

// --- opening ----------------------------------------------------------------------------------------------------

ChainedStore::ChainedStore(main& shell, const std::shared_ptr<DisplayObject>& movie, const Member& member)
    : Screen(&shell, member.name, artOf(movie), PARTS), m_member(member) {
  part(p("listMC"))->setVisible(false);
  wire(p("closeBtn"), [this] { destroy(); });
  load();
}

ChainedStore::~ChainedStore() = default;

void ChainedStore::overlay(bool on) {
  if (on == m_overlay) return;
  m_overlay = on;
  shell().loading(on);
}

void ChainedStore::load() {
  ++m_loads;
  overlay(true);
  shell().amf_manager->service(call("getPackageData"), Value::array({ Character::char_id, Character::sessionkey }),
                               guard([this](const Value& reply) { onDraw(reply); }), false, guard([this](const Value&) {
                                 overlay(false);
                                 shell().showMessage(LOAD_FAILED);
                                 destroy();
                               }));
}

void ChainedStore::onDraw(const Value& reply) {
  overlay(false);
  Reply r(reply);
  if (!r.ok()) {
    if (r.status().value_or(0) > 1) {
      shell().showMessage(resultOr(r));
      return destroy();
    }
    return shell().getError(r.error());
  }
  const auto read = readDraw(reply);
  if (!read) return shell().showMessage(read.refusal());
  m_draw = *read;
  m_seconds = m_draw->endTime;
  showStore();
}

void ChainedStore::showStore() {
  wire(p("btn_skill_list"), [this] { openList(); });
  wire(p("btn_refresh"), [this] { confirmRefresh(); });
  m_layout = std::string(layoutFor(m_draw->offers.size()));
  for (std::string_view layout : LAYOUTS) part(p(layout))->setVisible(layout == m_layout);
  const bool closed = m_draw->offers.empty();
  for (const char* art : { "notopen", "noneTxt", "bgnotopen" }) part(p(art))->setVisible(closed);
  if (closed) part<TextField>(p("noneTxt"))->setText(m_member.closedText);
  drawOffers();
  if (m_timer) shell().runtime().clearTimer(std::exchange(m_timer, 0));
  step();
  part<TextField>(p("txt_refresh_count"))->setText("Refresh x" + std::to_string(m_draw->refreshCount));
}

bool ChainedStore::heldAt(size_t i) const {
  const std::string& id = m_draw->offers[i].code;
  if (m_member.market) return Character::hasSkill(id) > 0;
  if (m_purchased.count(id)) return true;
  const std::string kind = id.substr(0, id.find('_'));
  return kind != "skill" && Character::isItemOwned(id);
}

std::string ChainedStore::offerName(const std::string& code) const {
  std::string name;
  if (m_member.market) {
    if (auto row = SkillLibrary::getSkillInfo(code)) name = shown(platform::at(row->toValue(), "skill_name"));
  } else if (auto row = Library::getItemInfo(code)) {
    name = shown(platform::at(row->toValue(), "item_name"));
  }
  return name.empty() || name == "null" ? code : name;
}

void ChainedStore::drawOffers() {
  part<TextField>(p("tokenTxt"))->setText(std::to_string(Character::account_tokens.get()));
  part<TextField>(p("emblemleftTxt"))->setText("Emblem " + m_draw->discounts + "% OFF");
  wire(p("getMoreBtn"), [this] { shell().loadPanel("Panels.Recharge"); });
  if (m_layout.empty()) return;
  std::vector<bool> held;
  for (size_t i = 0; i < m_draw->offers.size(); ++i) held.push_back(heldAt(i));
  const auto looks = chain(held, m_member.market);
  const bool premium = Character::account_type >= 1;
  for (size_t i = 0; i < m_draw->offers.size(); ++i) {
    const Offer& offer = m_draw->offers[i];
    const std::string slot = m_layout + ".Item_" + std::to_string(i) + ".";
    auto icon = part<DisplayObjectContainer>(p(slot + "Icon_0"));
    prize::emptyPrize(icon);
    const bool skill = offer.code.rfind("skill_", 0) == 0;
    // The art's looks of a special reward and of a skill that can be had, where the art has them.
    const auto look = [](const std::shared_ptr<MovieClip>& clip, std::string_view label) {
      if (clip && Tolvenhart::getLabelFrames(clip.get(), label)) clip->gotoAndStop(label);
    };
    if (auto reward = icon->getChild<DisplayObjectContainer>("rewardIcon")) {
      reward->setVisible(!skill);
      look(reward->getChild<MovieClip>("colorType"), "special");
    }
    if (auto skillIcon = icon->getChild<MovieClip>("skillIcon")) {
      skillIcon->setVisible(skill);
      look(skillIcon, "enable");
    }
    part<TextField>(p(slot + "skillName"))->setText(offerName(offer.code));
    part<TextField>(p(slot + "skill.price_1"))->setText(std::to_string(offer.prices[0]));
    part<TextField>(p(slot + "skill.price_2"))->setText(std::to_string(offer.prices[1]));
    for (int column = 1; column <= 2; ++column) {
      const std::string container = slot + "skill.buyBtn_" + std::to_string(column);
      part(p(container))->setVisible(true);
      auto button = part(p(container + ".buyBtn_1"));
      if (looks[i].buyable)
        wireButton(
            button, [this, i, column] { confirmBuy(i, column); }, "Buy");
      else
        shell().initButtonDisable(button, {}, "Buy");
    }
    part(p(slot + "tick"))->setVisible(looks[i].held);
    auto emblem = part(p(slot + "skill.getEmblemBtn"));
    emblem->setVisible(!premium && !looks[i].held);
    if (!premium)
      wireButton(
          emblem, [this] { shell().loadPanel("Panels.Recharge"); }, "GET EMBLEM");
    part(p(slot + "skill.buyBtn_1"))->setVisible(!looks[i].held && !premium);
    part(p(slot + "skill.buyBtn_2"))->setVisible(!looks[i].held && premium);
    Tolvenhart::loadItemIcon(icon, offer.code);
  }
}

// --- buying -----------------------------------------------------------------------------------------------------

void ChainedStore::confirmBuy(size_t offer, int column) {
  if (m_buying || !m_draw || offer >= m_draw->offers.size()) return;
  closeConfirmation();
  const Offer& o = m_draw->offers[offer];
  m_confirmation = std::make_shared<Confirmation>();
  m_confirmation->txt()->setText("Confirm buying " + offerName(o.code) + " for " +
                                 std::to_string(o.prices[column - 1]) + " Tokens ?");
  wire(m_confirmation->btn_close(), [this] { closeConfirmation(); });
  wire(m_confirmation->btn_confirm(), [this, offer, column] { buy(offer, column); });
  part<DisplayObjectContainer>("panelMC")->addChild(m_confirmation);
}

void ChainedStore::closeConfirmation() {
  if (!m_confirmation) return;
  auto gone = std::move(m_confirmation);
  gone->destroy();
}

void ChainedStore::buy(size_t offer, int column) {
  closeConfirmation();
  if (m_buying) return;
  m_buying = true;
  shell().amf_manager->service(call("buyPackage"),
                               Value::array({ Character::char_id, Character::sessionkey, m_draw->offers[offer].code }),
                               guard([this, offer, column](const Value& reply) { onBought(offer, column, reply); }),
                               false, guard([this](const Value&) {
                                 m_buying = false;
                                 shell().showMessage(CALL_FAILED);
                               }));
}

void ChainedStore::onBought(size_t offer, int column, const Value& reply) {
  m_buying = false;
  Reply r(reply);
  if (!r.ok()) {
    if (r.status().value_or(0) > 1) return shell().showMessage(r.message());
    return shell().getError(r.error());
  }
  const std::string id = m_draw->offers[offer].code;
  shell().giveReward(1, Value::array({ id }));
  if (m_member.market) {
    Character::updateSkills(id, true);
    if (offer > 0) Character::updateSkills(m_draw->offers[offer - 1].code, false);
  } else {
    Character::addRewards(Value::array({ id }));
    m_purchased.insert(id);
    if (offer > 0) m_purchased.erase(m_draw->offers[offer - 1].code);
  }
  Character::account_tokens = static_cast<int32_t>(static_cast<int64_t>(Character::account_tokens.get()) -
                                                   m_draw->offers[offer].prices[column - 1]);
  hudRedraw(shell());
  drawOffers();
}

// --- the package list -------------------------------------------------------------------------------------------

void ChainedStore::openList() {
  overlay(true);
  shell().amf_manager->service(call("getAllPackagesList"), Value::array({ Character::char_id, Character::sessionkey }),
                               guard([this](const Value& reply) { onList(reply); }), false, guard([this](const Value&) {
                                 overlay(false);
                                 shell().showMessage(CALL_FAILED);
                               }));
}

void ChainedStore::onList(const Value& reply) {
  overlay(false);
  Reply r(reply);
  if (!r.ok()) return shell().showMessage(r.message());
  const auto read = readList(reply);
  if (!read) return shell().showMessage(read.refusal());
  m_list = *read;
  part(p("listMC"))->setVisible(true);
  wire(p("listMC.btn_close"), [this] { closeList(); });
  wire(p("listMC.btnNextPage"), [this] {
    if (m_listPage < m_listPages) ++m_listPage, fillList();
  });
  wire(p("listMC.btnPrevPage"), [this] {
    if (m_listPage > 1) --m_listPage, fillList();
  });
  part<TextField>(p("listMC.txt_title"))->setText(m_member.listTitle);
  const auto owned = std::count_if(m_list.begin(), m_list.end(), [](const Listed& l) { return l.owned; });
  part<TextField>(p("listMC.txt_ownedSkillTotal"))
      ->setText(std::to_string(owned) + " / " + std::to_string(m_list.size()) + std::string(m_member.ownedEnding));
  m_listPage = 1;
  m_listPages = std::max(1, static_cast<int>((m_list.size() + LIST_SLOTS - 1) / LIST_SLOTS));
  fillList();
}

void ChainedStore::fillList() {
  part<TextField>(p("listMC.txt_page"))->setText(std::to_string(m_listPage) + "/" + std::to_string(m_listPages));
  for (int s = 0; s < LIST_SLOTS; ++s) {
    const std::string slot = "listMC.skill_" + std::to_string(s);
    auto holder = part<DisplayObjectContainer>(p(slot));
    prize::emptyPrize(holder);
    holder->setVisible(false);
    part<TextField>(p(slot + ".amountTxt"))->setText("");
    part<TextField>(p(slot + ".ownedTxt"))->setText("");
    const size_t index = static_cast<size_t>((m_listPage - 1) * LIST_SLOTS + s);
    if (index >= m_list.size()) continue;
    holder->setVisible(true);
    Tolvenhart::loadItemIcon(holder, m_list[index].id);
    if (m_list[index].owned) part<TextField>(p(slot + ".ownedTxt"))->setText("Owned");
  }
}

void ChainedStore::closeList() {
  part(p("listMC"))->setVisible(false);
  for (int s = 0; s < LIST_SLOTS; ++s) prize::emptyPrize(part(p("listMC.skill_" + std::to_string(s))));
}

// --- refresh ----------------------------------------------------------------------------------------------------

void ChainedStore::confirmRefresh() {
  if (!m_draw) return;
  closeConfirmation();
  m_confirmation = std::make_shared<Confirmation>();
  m_confirmation->txt()->setText(std::string(m_member.refreshQuestion) + std::to_string(m_draw->refreshCost) +
                                 " tokens?");
  wire(m_confirmation->btn_close(), [this] { closeConfirmation(); });
  wire(m_confirmation->btn_confirm(), [this] { refresh(); });
  part<DisplayObjectContainer>("panelMC")->addChild(m_confirmation);
}

void ChainedStore::refresh() {
  closeConfirmation();
  overlay(true);
  shell().amf_manager->service(call("refreshPackage"), Value::array({ Character::char_id, Character::sessionkey }),
                               guard([this](const Value& reply) { onRefreshed(reply); }), false,
                               guard([this](const Value&) {
                                 overlay(false);
                                 shell().showMessage(CALL_FAILED);
                               }));
}

void ChainedStore::onRefreshed(const Value& reply) {
  overlay(false);
  Reply r(reply);
  if (!r.ok()) return shell().showMessage(resultOr(r));
  shell().showMessage("Store refreshed");
  Character::account_tokens =
      static_cast<int32_t>(static_cast<int64_t>(Character::account_tokens.get()) - m_draw->refreshCost);
  hudRedraw(shell());
  m_reloadedAtZero = false;
  load();
}

// --- the countdown ----------------------------------------------------------------------------------------------

void ChainedStore::step() {
  m_timer = 0;
  if (!m_seconds) return;
  const auto [days, hours, minutes] = countdown(*m_seconds);
  part<TextField>(p("leftdayTxt"))->setText(std::to_string(days));
  part<TextField>(p("lefthourTxt"))->setText(std::to_string(hours));
  part<TextField>(p("leftminTxt"))->setText(std::to_string(minutes));
  if (*m_seconds <= 0) return;
  m_timer = shell().runtime().setTimeout(STEP_MS, guard([this] {
                                           m_timer = 0;
                                           *m_seconds -= STEP_MS / 1000;
                                           if (*m_seconds > 0) return step();
                                           *m_seconds = 0;
                                           step();
                                           // Counted down to 0 on this screen: the next draw is asked for once.
                                           if (!std::exchange(m_reloadedAtZero, true)) load();
                                         }));
}

// --- closing ----------------------------------------------------------------------------------------------------

void ChainedStore::teardown() {
  auto keepAlive = shared_from_this();
  main& m = shell();
  if (m_timer) m.runtime().clearTimer(std::exchange(m_timer, 0));
  m_seconds.reset();
  overlay(false);
  closeConfirmation();
  if (art()) {
    Tolvenhart::clearLoader(*art());
    Tolvenhart::clearEventListener(*art());
  }
  if (m.extContent == art())
    m.removeExternalSwfPanel();
  else if (art())
    art()->removeFromParent();
  m_draw.reset();
  m_list.clear();
  GF::removeAllChild(part("panelMC").get());
}

}  // namespace dw
