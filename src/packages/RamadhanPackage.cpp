#include "packages/RamadhanPackage.h"

#include "Managers/AmfManager.h"
#include "Managers/Tolvenhart.h"
#include "Storage/Character.h"
#include "Storage/GameData.h"
#include "com/utils/GF.h"
#include "components/PrizeSlot.h"
#include "components/SkillPreviewPane.h"
#include "platform/display/TextField.h"
#include "platform/runtime/Runtime.h"
#include "shell/Confirmation.h"
#include "shell/main.h"

namespace dw {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::TextField;

DW_REGISTER_FEATURE(RamadhanPackage::NAME, RamadhanPackage);

namespace {

// clang-format off
#define DW_SLOT(N) \
  { "panelMC.iconMC_" #N, Screen::Holder, Screen::REQUIRED }, \
  { "panelMC.iconMC_" #N ".amountTxt", Screen::Text, Screen::REQUIRED }, \
  { "panelMC.iconMC_" #N ".ownedTxt", Screen::Text, Screen::REQUIRED }, \
  { "panelMC.iconMC_" #N ".btn_preview", Screen::Object, Screen::REQUIRED }
constexpr Screen::Part PARTS[] = {
  { "panelMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.btn_close", Screen::Object, Screen::REQUIRED },
  { "panelMC.getMoreBtn", Screen::Object, Screen::REQUIRED },
  { "panelMC.tokenTxt", Screen::Text, Screen::REQUIRED },
  { "panelMC.priceMC.btn_buy_0", Screen::Object, Screen::REQUIRED },
  { "panelMC.priceMC.btn_buy_1", Screen::Object, Screen::REQUIRED },
  { "panelMC.priceMC.btn_emblem", Screen::Object, Screen::REQUIRED },
  { "panelMC.priceMC.tick", Screen::Object, Screen::REQUIRED },
  { "panelMC.priceMC.price_0", Screen::Text, Screen::REQUIRED },
  { "panelMC.priceMC.price_1", Screen::Text, Screen::REQUIRED },
  { "panelMC.previewMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.previewMC.skillMc", Screen::Holder, Screen::REQUIRED },
  { "panelMC.previewMC.btn_close", Screen::Object, Screen::REQUIRED },
  { "panelMC.previewMC.btn_replay", Screen::Object, Screen::REQUIRED },
  { "panelMC.previewItemMC", Screen::Object, Screen::REQUIRED },
  DW_SLOT(0), DW_SLOT(1), DW_SLOT(2), DW_SLOT(3), DW_SLOT(4), DW_SLOT(5),
};
#undef DW_SLOT
// clang-format on
DW_REGISTER_PARTS(RamadhanPackage::NAME, PARTS);

// A price the token balance, held in 32 bits, can pay.
constexpr Range PRICE { "price", 0, 2147483647 };
constexpr size_t MOST_REWARDS = 100;
constexpr std::string_view UNKNOWN = "Unknown Error";

Screen::Art artOf(const std::shared_ptr<DisplayObject>& movie) {
  return std::dynamic_pointer_cast<DisplayObjectContainer>(movie);
}
std::string shown(const Value& v) { return v.is_null() || v.is_object() || v.is_array() ? "" : platform::toString(v); }
std::string slot(size_t i) { return "panelMC.iconMC_" + std::to_string(i); }
std::string gendered(std::string id) {
  for (size_t at = id.find("%s"); at != std::string::npos; at = id.find("%s", at + 1))
    id.replace(at, 2, std::to_string(Character::character_gender));
  return id;
}
std::vector<std::string> contents(const RamadhanPackage::Package& package) {
  std::vector<std::string> out;
  for (const std::string& id : package.rewards) out.push_back(gendered(id));
  return out;
}
Value listOf(const std::vector<std::string>& ids) {
  Value list = Value::array();
  for (const std::string& id : ids) list.push_back(id);
  return list;
}
std::string failure(const Reply& r) {
  return r.has("result") && !r.message().empty() ? r.message() : std::string(UNKNOWN);
}

}  // namespace

Typed<RamadhanPackage::Package> RamadhanPackage::readPackage(const Value& entry) {
  return Reply(entry).read([&](Figures& f) {
    Package out;
    const Value& paket = platform::at(entry, "paket");
    if (!paket.is_object()) {
      f.refuse("the package has no definition");
      return out;
    }
    Figures in = f.in(paket);
    out.name = shown(platform::at(paket, "name"));
    const Value& prices = in.list("price", 2);
    if (prices.size() != 2) {
      f.refuse("its price is no pair");
      return out;
    }
    out.price[0] = in.of(prices[0], "free price", PRICE);
    out.price[1] = in.of(prices[1], "premium price", PRICE);
    for (const Value& id : in.list("rewards", MOST_REWARDS)) {
      if (!id.is_string()) {
        f.refuse("a reward of the package is no id");
        break;
      }
      out.rewards.push_back(id.get<std::string>());
    }
    return out;
  });
}

std::string RamadhanPackage::confirmText(const Package& package, int64_t price) {
  return "Confirm buying " + package.name + " for " + std::to_string(price) + " tokens?";
}

// --- opening ----------------------------------------------------------------------------------------------------

RamadhanPackage::RamadhanPackage(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(&shell, NAME, artOf(movie), PARTS) {
  const auto read = readPackage(*GameData::get(GAME_DATA));
  if (!read) {
    // Not opened: nothing shows, and the screen leaves the host as soon as the host has placed it.
    if (art()) art()->setVisible(false);
    shell.runtime().setTimeout(0, guard([this] { destroy(); }));
    return;
  }
  m_package = *read;
  m_preview = std::make_unique<SkillPreviewPane>(shell, events(), part<DisplayObjectContainer>(p("previewMC")),
                                                 "btn_close", "btn_replay");
  part(p("previewMC"))->setVisible(false);
  // The item preview stays hidden: only skills have a preview button.
  part(p("previewItemMC"))->setVisible(false);
  shell.handleVillageHUDVisibility(false);
  wire(p("btn_close"), [this] { destroy(); });
  overlay(true);
  shell.amf_manager->service(std::string(GET), Value::array({ Character::char_id, Character::sessionkey }),
                             guard([this](const Value& reply) { onData(reply); }), false, guard([this](const Value&) {
                               overlay(false);
                               this->shell().showMessage(LOAD_FAILED);
                             }));
}

RamadhanPackage::~RamadhanPackage() = default;

void RamadhanPackage::overlay(bool on) {
  if (on == m_overlay) return;
  m_overlay = on;
  shell().loading(on);
}

void RamadhanPackage::onData(const Value& reply) {
  overlay(false);
  Reply r(reply);
  if (!r.ok()) return shell().showMessage(failure(r));
  m_bought = r.flag("package_bought");
  m_ready = true;
  setUp();
}

void RamadhanPackage::setUp() {
  part(p("previewMC"))->setVisible(false);
  part<TextField>(p("tokenTxt"))->setText(std::to_string(Character::account_tokens.get()));
  wire(p("getMoreBtn"), [this] { shell().loadPanel("Panels.Recharge"); });
  const std::vector<std::string> ids = contents(*m_package);
  for (size_t i = 0; i < static_cast<size_t>(SLOTS); ++i) {
    auto holder = part<DisplayObjectContainer>(slot(i));
    holder->setVisible(i < ids.size());
    part<TextField>(slot(i) + ".amountTxt")->setText("");
    part<TextField>(slot(i) + ".ownedTxt")->setText("");
    prize::emptyPrize(holder);
    if (i >= ids.size()) continue;
    const std::string& id = ids[i];
    auto preview = part(slot(i) + ".btn_preview");
    preview->setVisible(id.find("skill_") != std::string::npos);
    if (preview->visible()) wire(preview, [this, id] { m_preview->play(id); });
    Tolvenhart::loadItemIcon(holder, id);
    if (Character::hasSkill(id) > 0 || Character::isItemOwned(id))
      part<TextField>(slot(i) + ".ownedTxt")->setText("Owned");
  }
  const bool free = Character::account_type == 0;
  part(p("priceMC.btn_buy_0"))->setVisible(free && !m_bought);
  part(p("priceMC.btn_buy_1"))->setVisible(!free && !m_bought);
  part(p("priceMC.btn_emblem"))->setVisible(free);
  part(p("priceMC.tick"))->setVisible(m_bought);
  part<TextField>(p("priceMC.price_0"))->setText(std::to_string(m_package->price[0]));
  part<TextField>(p("priceMC.price_1"))->setText(std::to_string(m_package->price[1]));
  wire(p("priceMC.btn_emblem"), [this] { shell().loadPanel("Panels.Recharge"); });
  wire(p("priceMC.btn_buy_0"), [this] { confirm(); });
  wire(p("priceMC.btn_buy_1"), [this] { confirm(); });
}

// --- buying -----------------------------------------------------------------------------------------------------

void RamadhanPackage::confirm() {
  if (!m_ready || m_bought || m_buying) return;
  closeConfirmation();
  m_confirmedPrice = m_package->price[Character::priceIndex() == 0 ? 0 : 1];
  m_confirmation = std::make_shared<Confirmation>();
  m_confirmation->txt()->setText(confirmText(*m_package, m_confirmedPrice));
  wire(m_confirmation->btn_close(), [this] { closeConfirmation(); });
  wire(m_confirmation->btn_confirm(), [this] { buy(); });
  part<DisplayObjectContainer>("panelMC")->addChild(m_confirmation);
}

void RamadhanPackage::closeConfirmation() {
  if (!m_confirmation) return;
  auto gone = std::move(m_confirmation);
  gone->destroy();
}

void RamadhanPackage::buy() {
  closeConfirmation();
  if (!m_ready || m_bought || m_buying) return;
  m_buying = true;
  overlay(true);
  shell().amf_manager->service(std::string(BUY), Value::array({ Character::char_id, Character::sessionkey }),
                               guard([this](const Value& reply) { onBought(reply); }), false,
                               guard([this](const Value&) {
                                 m_buying = false;
                                 overlay(false);
                                 shell().showMessage(BUY_FAILED);
                               }));
}

void RamadhanPackage::onBought(const Value& reply) {
  m_buying = false;
  overlay(false);
  Reply r(reply);
  if (!r.ok()) return shell().showMessage(failure(r));
  const Value rewards = listOf(contents(*m_package));
  shell().giveReward(1, rewards, THEME);
  Character::addRewards(rewards);
  m_bought = true;
  Character::account_tokens =
      static_cast<int32_t>(static_cast<int64_t>(Character::account_tokens.get()) - m_confirmedPrice);
  setUp();
  if (auto* hud = dynamic_cast<CharacterHud*>(shell().HUD.get())) hud->setBasicData();
}

// --- closing ----------------------------------------------------------------------------------------------------

void RamadhanPackage::teardown() {
  auto keepAlive = shared_from_this();
  main& m = shell();
  if (m_preview) {
    if (m_preview->waiting()) m.loading(false);
    m_preview->close();
    m_preview.reset();
  }
  overlay(false);
  closeConfirmation();
  for (size_t i = 0; i < static_cast<size_t>(SLOTS); ++i) prize::emptyPrize(part(slot(i)));
  if (art()) {
    Tolvenhart::clearLoader(*art());
    Tolvenhart::clearEventListener(*art());
  }
  if (m_package) m.handleVillageHUDVisibility(true);
  if (m.extContent == art())
    m.removeExternalSwfPanel();
  else if (art())
    art()->removeFromParent();
  m_package.reset();
  GF::removeAllChild(part("panelMC").get());
}

}  // namespace dw
