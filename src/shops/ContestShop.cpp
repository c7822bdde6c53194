#include "shops/ContestShop.h"

#include <cmath>
#include <tuple>

#include "Managers/AmfManager.h"
#include "Managers/Tolvenhart.h"
#include "Storage/Character.h"
#include "Storage/Library.h"
#include "com/utils/GF.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/Confirmation.h"
#include "shell/main.h"

namespace dw {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::MouseEvent;
using platform::display::MovieClip;
using platform::display::TextField;

namespace {

// clang-format off
#define DW_SLOT(N) \
  { "panelMC.item_" #N, Screen::Holder, Screen::REQUIRED }, \
  { "panelMC.item_" #N ".itemName", Screen::Text, Screen::REQUIRED }, \
  { "panelMC.item_" #N ".ownedTxt", Screen::Text, Screen::REQUIRED }, \
  { "panelMC.item_" #N ".tokenMC", Screen::Holder, Screen::REQUIRED }, \
  { "panelMC.item_" #N ".tokenMC.tokenTxt", Screen::Text, Screen::REQUIRED }, \
  { "panelMC.item_" #N ".tokenMC.tokenBuy", Screen::Object, Screen::REQUIRED }, \
  { "panelMC.item_" #N ".goldMC", Screen::Holder, Screen::REQUIRED }, \
  { "panelMC.item_" #N ".goldMC.goldTxt", Screen::Text, Screen::REQUIRED }, \
  { "panelMC.item_" #N ".goldMC.goldBuy", Screen::Object, Screen::REQUIRED }, \
  { "panelMC.item_" #N ".rewardIcon.colorType", Screen::Clip, Screen::REQUIRED }, \
  { "panelMC.item_" #N ".rewardIcon.iconHolder", Screen::Holder, Screen::REQUIRED }
constexpr Screen::Part PARTS[] = {
  { "panelMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.mcWeapon", Screen::Clip, Screen::REQUIRED },
  { "panelMC.mcBackItem", Screen::Clip, Screen::REQUIRED },
  { "panelMC.btn_prev", Screen::Object, Screen::REQUIRED },
  { "panelMC.btn_next", Screen::Object, Screen::REQUIRED },
  { "panelMC.txt_page", Screen::Text, Screen::REQUIRED },
  { "panelMC.tokenTxt", Screen::Text, Screen::REQUIRED },
  { "panelMC.goldTxt", Screen::Text, Screen::REQUIRED },
  { "panelMC.getMoreBtn", Screen::Object, Screen::REQUIRED },
  { "panelMC.getMoreBtn1", Screen::Object, Screen::REQUIRED },
  { "panelMC.closeBtn", Screen::Object, Screen::REQUIRED },
  DW_SLOT(0), DW_SLOT(1), DW_SLOT(2), DW_SLOT(3), DW_SLOT(4),
};
#undef DW_SLOT
// clang-format on

DW_REGISTER_FEATURE(ContestShop::NAME, ContestShop);
DW_REGISTER_PARTS(ContestShop::NAME, PARTS);

constexpr int SELECTED_FRAME = 3, HOVER_FRAME = 2;
constexpr size_t MOST_ITEMS = 1000;
constexpr std::string_view UNKNOWN = "Unknown Error";

Screen::Art artOf(const std::shared_ptr<DisplayObject>& movie) {
  return std::dynamic_pointer_cast<DisplayObjectContainer>(movie);
}
std::string slot(int s) { return "item_" + std::to_string(s); }
int64_t whole(double n) { return std::isfinite(n) ? static_cast<int64_t>(n) : 0; }
std::vector<std::string> idsOf(const Value& list) {
  std::vector<std::string> ids;
  if (!list.is_array() || list.size() > MOST_ITEMS) return ids;
  for (const Value& v : list)
    if (v.is_string()) ids.push_back(v.get<std::string>());
  return ids;
}
// The catalogue's name of an item, its id when the catalogue has none.
std::string nameOf(std::string_view id) {
  const auto row = Library::getItemInfo(id);
  const std::string name = row && row->item_name.present() ? row->item_name.toString() : "";
  return name.empty() || name == "null" ? std::string(id) : name;
}
void hudRedraw(main& shell) {
  if (auto* hud = dynamic_cast<CharacterHud*>(shell.HUD.get())) hud->setBasicData();
}

}  // namespace

ContestShop::Price ContestShop::priceOf(std::string_view id) {
  const auto row = Library::getItemInfo(id);
  if (!row) return {};
  const int64_t gold = whole(row->item_price_gold.number());
  if (gold > 0) return { gold, true };
  return { whole(row->item_price_tokens.number()), false };
}

std::pair<std::vector<std::string>, std::vector<std::string>> ContestShop::readLists(const Value& reply) {
  return { idsOf(platform::at(reply, "wpn_items")), idsOf(platform::at(reply, "back_items")) };
}

std::string ContestShop::confirmText(std::string_view name, const Price& price) {
  return "Are you sure that you want to buy " + std::string(name) + " for " + std::to_string(price.amount) +
         (price.gold ? " Gold" : " Token");
}

// --- opening ----------------------------------------------------------------------------------------------------

ContestShop::ContestShop(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(&shell, NAME, artOf(movie), PARTS) {
  shell.handleVillageHUDVisibility(false);
  part<MovieClip>(p("mcWeapon"))->gotoAndStop(SELECTED_FRAME);
  part<MovieClip>(p("mcBackItem"))->gotoAndStop(1);
  for (const auto& [tab, weapons] : { std::pair { "mcWeapon", true }, std::pair { "mcBackItem", false } }) {
    wire(p(tab), [this, weapons = weapons] { selectTab(weapons); });
    wire(
        p(tab), [this, tab = tab] { hover(tab, true); }, MouseEvent::MOUSE_OVER);
    wire(
        p(tab), [this, tab = tab] { hover(tab, false); }, MouseEvent::MOUSE_OUT);
  }
  wire(p("btn_prev"), [this] { pageBy(-1); });
  wire(p("btn_next"), [this] { pageBy(1); });
  wire(p("getMoreBtn"), [this] { this->shell().loadPanel("Panels.Recharge"); });
  wire(p("getMoreBtn1"), [this] { this->shell().loadExternalSwfPanel("Headquarter", "Headquarter"); });
  wire(p("closeBtn"), [this] { destroy(); });
  shell.amf_manager->service(std::string(GET), Value::array({ Character::char_id, Character::sessionkey }),
                             guard([this](const Value& reply) { onData(reply); }), false,
                             guard([this](const Value&) { drawPage(); }));
}

ContestShop::~ContestShop() = default;

std::string ContestShop::p(std::string_view path) const { return "panelMC." + std::string(path); }
void ContestShop::setText(std::string_view path, std::string_view text) const {
  part<TextField>(p(path))->setText(text);
}

void ContestShop::onData(const Value& reply) {
  // Whatever the answer, the page is drawn: a refused list leaves both lists empty.
  if (Reply(reply).ok()) std::tie(m_weaponIds, m_backIds) = readLists(reply);
  drawPage();
}

void ContestShop::selectTab(bool weapons) {
  part<MovieClip>(p("mcWeapon"))->gotoAndStop(1);
  part<MovieClip>(p("mcBackItem"))->gotoAndStop(1);
  part<MovieClip>(p(weapons ? "mcWeapon" : "mcBackItem"))->gotoAndStop(SELECTED_FRAME);
  m_weapons = weapons;
  m_page = 1;
  drawPage();
}

void ContestShop::hover(std::string_view tab, bool over) {
  auto clip = part<MovieClip>(p(tab));
  if (clip->currentFrame() == SELECTED_FRAME) return;
  clip->gotoAndStop(over ? HOVER_FRAME : 1);
}

void ContestShop::drawPage() {
  const auto& ids = selected();
  setText("tokenTxt", std::to_string(Character::account_tokens.get()));
  setText("goldTxt", Character::character_gold.get());
  for (int s = 0; s < SLOTS; ++s) {
    const std::string item = slot(s);
    const size_t index = static_cast<size_t>(s + (m_page - 1) * SLOTS);
    auto holder = part(p(item));
    holder->setVisible(index < ids.size());
    auto icon = part<DisplayObjectContainer>(p(item + ".rewardIcon.iconHolder"));
    GF::removeAllChild(icon.get());
    if (index >= ids.size()) continue;
    const std::string& id = ids[index];
    const Price price = priceOf(id);
    part(p(item + ".ownedTxt"))->setVisible(false);
    part(p(item + ".tokenMC"))->setVisible(!price.gold);
    part(p(item + ".goldMC"))->setVisible(price.gold);
    setText(item + (price.gold ? ".goldMC.goldTxt" : ".tokenMC.tokenTxt"), std::to_string(price.amount));
    auto active = part(p(item + (price.gold ? ".goldMC.goldBuy" : ".tokenMC.tokenBuy")));
    auto idle = part(p(item + (price.gold ? ".tokenMC.tokenBuy" : ".goldMC.goldBuy")));
    shell().initButtonDisable(idle, {}, "Buy");
    shell().initButtonOn(
        events(), active, [this, s](platform::display::Event&) { confirm(s); }, "Buy");
    if (Character::isItemOwned(id)) {
      setText(item + ".ownedTxt", "Owned");
      part(p(item + ".ownedTxt"))->setVisible(true);
    }
    setText(item + ".itemName", nameOf(id));
    part<MovieClip>(p(item + ".rewardIcon.colorType"))->gotoAndStop("special");
    Tolvenhart::loadItemIcon(icon, id, "icon");
  }
  m_pages = static_cast<int>((ids.size() + SLOTS - 1) / SLOTS);
  setText("txt_page", std::to_string(m_page) + "/" + std::to_string(m_pages));
}

void ContestShop::pageBy(int by) {
  if ((by > 0 && m_pages > m_page) || (by < 0 && m_page > 1)) {
    m_page += by;
    drawPage();
  }
  setText("txt_page", std::to_string(m_page) + "/" + std::to_string(m_pages));
}

// --- buying -----------------------------------------------------------------------------------------------------

void ContestShop::confirm(int s) {
  const size_t index = static_cast<size_t>(s + (m_page - 1) * SLOTS);
  if (m_buying || index >= selected().size()) return;
  m_item = selected()[index];
  m_price = priceOf(m_item);
  closeConfirmation();
  m_confirmation = std::make_shared<Confirmation>();
  m_confirmation->txt()->setText(confirmText(nameOf(m_item), m_price));
  wire(m_confirmation->btn_close(), [this] { closeConfirmation(); });
  wire(m_confirmation->btn_confirm(), [this] { buy(); });
  part<DisplayObjectContainer>("panelMC")->addChild(m_confirmation);
}

void ContestShop::closeConfirmation() {
  if (!m_confirmation) return;
  auto gone = std::move(m_confirmation);
  gone->destroy();
}

void ContestShop::buy() {
  closeConfirmation();
  if (m_buying || m_item.empty()) return;
  m_buying = true;
  shell().amf_manager->service(std::string(BUY), Value::array({ Character::char_id, Character::sessionkey, m_item }),
                               guard([this](const Value& reply) { onBought(reply); }), false,
                               guard([this](const Value&) {
                                 m_buying = false;
                                 shell().showMessage(BUY_FAILED);
                               }));
}

void ContestShop::onBought(const Value& raw) {
  m_buying = false;
  const Reply reply(raw);
  if (!reply.ok()) {
    if (reply.status().value_or(0) > 1) return shell().showMessage(reply.message());
    return shell().getError(reply.error());
  }
  shell().showMessage(reply.message());
  const std::string kind = m_item.substr(0, m_item.find('_'));
  if (kind == "wpn")
    Character::addWeapon(m_item);
  else if (kind == "back")
    Character::addBack(m_item);
  if (m_price.gold) {
    Character::character_gold =
        std::to_string(whole(platform::parseNumber(Character::character_gold.get())) - m_price.amount);
  } else {
    Character::account_tokens =
        static_cast<int32_t>(static_cast<int64_t>(Character::account_tokens.get()) - m_price.amount);
  }
  shell().giveReward(1, Value::array({ m_item }));
  hudRedraw(shell());
  drawPage();
}

// --- closing ----------------------------------------------------------------------------------------------------

void ContestShop::teardown() {
  auto keepAlive = shared_from_this();
  main& m = shell();
  m.handleVillageHUDVisibility(true);
  closeConfirmation();
  for (int s = 0; s < SLOTS; ++s)
    GF::removeAllChild(part<DisplayObjectContainer>(p(slot(s) + ".rewardIcon.iconHolder")).get());
  if (art()) {
    Tolvenhart::clearLoader(*art());
    Tolvenhart::clearEventListener(*art());
  }
  if (m.extContent == art())
    m.removeExternalSwfPanel();
  else if (art())
    art()->removeFromParent();
  m_weaponIds.clear();
  m_backIds.clear();
  GF::removeAllChild(part("panelMC").get());
}

}  // namespace dw
