#include "packages/ExoticSet.h"

#include "Managers/AmfManager.h"
#include "Managers/Tolvenhart.h"
#include "Storage/Character.h"
#include "com/utils/GF.h"
#include "components/PrizeSlot.h"
#include "platform/display/TextField.h"
#include "shell/Confirmation.h"
#include "shell/RewardReplies.h"
#include "shell/main.h"

namespace dw {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::TextField;

namespace {

// One class per named member, so that each registers under its own name.
template <size_t I>
class ExoticSetMember : public ExoticSet {
 public:
  ExoticSetMember(main& shell, const std::shared_ptr<DisplayObject>& movie) : ExoticSet(shell, movie, MEMBERS[I]) {}
};

// clang-format off
#define DW_SLOT(N) { "panelMC.panelMC.icon_" #N, Screen::Holder, Screen::REQUIRED }
constexpr Screen::Part PARTS[] = {
  { "panelMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.panelMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.panelMC.btnClose", Screen::Object, Screen::REQUIRED },
  { "panelMC.panelMC.goldMC", Screen::Object, Screen::REQUIRED },
  { "panelMC.panelMC.tokenMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.panelMC.tokenMC.tokenTxt", Screen::Text, Screen::REQUIRED },
  { "panelMC.panelMC.tokenMC.tokenBuy", Screen::Object, Screen::REQUIRED },
  { "panelMC.panelMC.tokenTxt", Screen::Text, Screen::REQUIRED },
  { "panelMC.panelMC.goldTxt", Screen::Text, Screen::REQUIRED },
  { "panelMC.panelMC.titleTxt", Screen::Text, Screen::REQUIRED },
  { "panelMC.panelMC.getMoreBtn", Screen::Object, Screen::REQUIRED },
  { "panelMC.panelMC.getMoreBtn1", Screen::Object, Screen::REQUIRED },
  DW_SLOT(0), DW_SLOT(1), DW_SLOT(2), DW_SLOT(3), DW_SLOT(4), DW_SLOT(5),
};
#undef DW_SLOT
// clang-format on

DW_REGISTER_FEATURE(ExoticSet::NAME, ExoticSet);
DW_REGISTER_FEATURE(ExoticSet::MEMBERS[0].name, ExoticSetMember<0>);
DW_REGISTER_FEATURE(ExoticSet::MEMBERS[1].name, ExoticSetMember<1>);
DW_REGISTER_FEATURE(ExoticSet::MEMBERS[2].name, ExoticSetMember<2>);
DW_REGISTER_FEATURE(ExoticSet::MEMBERS[3].name, ExoticSetMember<3>);
DW_REGISTER_FEATURE(ExoticSet::MEMBERS[4].name, ExoticSetMember<4>);
DW_REGISTER_FEATURE(ExoticSet::MEMBERS[5].name, ExoticSetMember<5>);
DW_REGISTER_FEATURE(ExoticSet::MEMBERS[6].name, ExoticSetMember<6>);
DW_REGISTER_FEATURE(ExoticSet::MEMBERS[7].name, ExoticSetMember<7>);
DW_REGISTER_FEATURE(ExoticSet::MEMBERS[8].name, ExoticSetMember<8>);
DW_REGISTER_FEATURE(ExoticSet::MEMBERS[9].name, ExoticSetMember<9>);
DW_REGISTER_PARTS(ExoticSet::NAME, PARTS);
DW_REGISTER_PARTS(ExoticSet::MEMBERS[0].name, PARTS);
DW_REGISTER_PARTS(ExoticSet::MEMBERS[1].name, PARTS);
DW_REGISTER_PARTS(ExoticSet::MEMBERS[2].name, PARTS);
DW_REGISTER_PARTS(ExoticSet::MEMBERS[3].name, PARTS);
DW_REGISTER_PARTS(ExoticSet::MEMBERS[4].name, PARTS);
DW_REGISTER_PARTS(ExoticSet::MEMBERS[5].name, PARTS);
DW_REGISTER_PARTS(ExoticSet::MEMBERS[6].name, PARTS);
DW_REGISTER_PARTS(ExoticSet::MEMBERS[7].name, PARTS);
DW_REGISTER_PARTS(ExoticSet::MEMBERS[8].name, PARTS);
DW_REGISTER_PARTS(ExoticSet::MEMBERS[9].name, PARTS);

// A price the token balance, held in 32 bits, can pay.
constexpr Range PRICE { "price", 0, 2147483647 };
// More items than any set holds; the art shows the first six.
constexpr size_t MOST_ITEMS = 100;
constexpr std::string_view UNKNOWN = "Unknown Error";

Screen::Art artOf(const std::shared_ptr<DisplayObject>& movie) {
  return std::dynamic_pointer_cast<DisplayObjectContainer>(movie);
}
std::string shown(const Value& v) { return v.is_null() || v.is_object() || v.is_array() ? "" : platform::toString(v); }
std::string slot(int i) { return "panelMC.panelMC.icon_" + std::to_string(i); }

void hudRedraw(main& shell) {
  if (auto* hud = dynamic_cast<CharacterHud*>(shell.HUD.get())) hud->setBasicData();
}

}  // namespace

// --- the package entry ------------------------------------------------------------------------------------------

Typed<std::optional<ExoticSet::Entry>> ExoticSet::readEntry(const Value& reply, std::string_view key) {
  return Reply(reply).read([&](Figures& f) -> std::optional<Entry> {
    const Value& packages = platform::at(reply, "packages");
    if (!packages.is_object()) return std::nullopt;
    const Value& raw = platform::at(packages, key);
    if (raw.is_null()) return std::nullopt;
    if (!raw.is_object()) {
      f.refuse("its package " + std::string(key) + " is no record");
      return std::nullopt;
    }
    Figures in = f.in(raw);
    Entry entry;
    entry.name = shown(platform::at(raw, "name"));
    entry.price = in.get("price", PRICE);
    for (const Value& item : in.list("items", MOST_ITEMS)) {
      if (!item.is_string()) {
        f.refuse("an item of its package " + std::string(key) + " is no id");
        break;
      }
      entry.items.push_back(item.get<std::string>());
    }
    return entry;
  });
}

std::string ExoticSet::confirmText(const Entry& entry) {
  return "Confirm buying " + entry.name + " for " + std::to_string(entry.price) + " Token(s)" + " ?";
}

// --- opening ----------------------------------------------------------------------------------------------------

ExoticSet::ExoticSet(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : ExoticSet(shell, movie, NAME, std::exchange(nextKey, std::string())) {}

ExoticSet::ExoticSet(main& shell, const std::shared_ptr<DisplayObject>& movie, const Member& member)
    : ExoticSet(shell, movie, member.name, std::string(member.key)) {}

ExoticSet::ExoticSet(main& shell, const std::shared_ptr<DisplayObject>& movie, std::string_view name, std::string key)
    : Screen(&shell, name, artOf(movie), PARTS), m_key(std::move(key)) {
  overlay(true);
  shell.amf_manager->service(std::string(GET), Value::array({ Character::char_id, Character::sessionkey }),
                             guard([this](const Value& reply) { onData(reply); }), false,
                             guard([this](const Value&) { dataFailed(LOAD_FAILED); }));
}

ExoticSet::~ExoticSet() = default;

std::string ExoticSet::p(std::string_view path) const { return "panelMC.panelMC." + std::string(path); }

void ExoticSet::setText(std::string_view path, std::string_view text) const { part<TextField>(p(path))->setText(text); }

void ExoticSet::overlay(bool on) {
  if (on == m_overlay) return;
  m_overlay = on;
  shell().loading(on);
}

void ExoticSet::onData(const Value& reply) {
  overlay(false);
  wire(p("btnClose"), [this] { destroy(); });
  Reply r(reply);
  if (!r.ok()) {
    if (r.status().value_or(0) > 1 && r.has("result")) return shell().showMessage(r.message());
    return shell().getError(r.error());
  }
  const auto read = readEntry(reply, m_key);
  if (!read) return shell().showMessage(read.refusal());
  if (!*read) return shell().showMessage(NOT_CONFIGURED);
  m_entry = **read;
  showSet();
}

// A call that ends in a fault brings no reply: the overlay comes down and the screen can be closed.
void ExoticSet::dataFailed(std::string_view message) {
  overlay(false);
  wire(p("btnClose"), [this] { destroy(); });
  shell().showMessage(message);
}

void ExoticSet::showSet() {
  part(p("goldMC"))->setVisible(false);
  part(p("tokenMC"))->setVisible(true);
  setText("tokenMC.tokenTxt", std::to_string(m_entry->price));
  wire(p("tokenMC.tokenBuy"), [this] { confirm(); });
  const size_t shownItems = std::min(m_entry->items.size(), static_cast<size_t>(SLOTS));
  for (size_t i = 0; i < shownItems; ++i)
    Tolvenhart::loadItemIcon(part<DisplayObjectContainer>(slot(static_cast<int>(i))), m_entry->items[i]);
  showBalances();
  setText("titleTxt", m_entry->name);
  wire(p("getMoreBtn"), [this] { shell().loadPanel("Panels.Recharge"); });
  wire(p("getMoreBtn1"), [this] { shell().loadPanel("Panels.Recharge"); });
}

void ExoticSet::showBalances() {
  setText("tokenTxt", std::to_string(Character::account_tokens.get()));
  setText("goldTxt", Character::character_gold.get());
}

// --- buying -----------------------------------------------------------------------------------------------------

void ExoticSet::confirm() {
  if (!m_entry || m_buying) return;
  closeConfirmation();
  m_confirmation = std::make_shared<Confirmation>();
  m_confirmation->txt()->setText(confirmText(*m_entry));
  wire(m_confirmation->btn_close(), [this] { closeConfirmation(); });
  wire(m_confirmation->btn_confirm(), [this] { buy(); });
  part<DisplayObjectContainer>("panelMC")->addChild(m_confirmation);
}

void ExoticSet::closeConfirmation() {
  if (!m_confirmation) return;
  auto gone = std::move(m_confirmation);
  gone->destroy();
}

void ExoticSet::buy() {
  closeConfirmation();
  if (!m_entry || m_buying) return;
  m_buying = true;
  overlay(true);
  shell().amf_manager->service(std::string(BUY), Value::array({ Character::char_id, Character::sessionkey, m_key }),
                               guard([this](const Value& reply) { onBought(reply); }), false,
                               guard([this](const Value&) { buyFailed(BUY_FAILED); }));
}

void ExoticSet::onBought(const Value& reply) {
  m_buying = false;
  overlay(false);
  Reply r(reply);
  if (!r.ok()) {
    if (r.status().value_or(0) > 1 && r.has("result")) return shell().showMessage(r.message());
    return shell().showMessage(r.has("error") ? shown(r.error()) : std::string(UNKNOWN));
  }
  const auto rewards = rewards::readRewards(reply);
  if (!rewards) return shell().showMessage(rewards.refusal());
  Character::addRewards(*rewards);
  shell().giveReward(1, *rewards, THEME);
  Character::account_tokens =
      static_cast<int32_t>(static_cast<int64_t>(Character::account_tokens.get()) - m_entry->price);
  showBalances();
  part(p("goldMC"))->setVisible(false);
  hudRedraw(shell());
}

void ExoticSet::buyFailed(std::string_view message) {
  m_buying = false;
  overlay(false);
  shell().showMessage(message);
}

// --- closing ----------------------------------------------------------------------------------------------------

void ExoticSet::teardown() {
  auto keepAlive = shared_from_this();
  main& m = shell();
  overlay(false);
  closeConfirmation();
  for (int i = 0; i < SLOTS; ++i) prize::emptyPrize(part(slot(i)));
  if (art()) {
    Tolvenhart::clearLoader(*art());
    Tolvenhart::clearEventListener(*art());
  }
  if (m.extContent == art())
    m.removeExternalSwfPanel();
  else if (art())
    art()->removeFromParent();
  m_entry.reset();
  GF::removeAllChild(part("panelMC").get());
}

}  // namespace dw
