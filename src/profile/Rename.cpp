#include "profile/Rename.h"

#include <algorithm>
#include <utility>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "amf/Reply.h"
#include "platform/display/TextField.h"
#include "shell/Confirmation.h"
#include "shell/main.h"

namespace dw {

using platform::Value;
using platform::display::DisplayObjectContainer;
using platform::display::TextField;

DW_REGISTER_SCREEN(Rename::NAME, Rename);

namespace {

// clang-format off
constexpr Screen::Part PARTS[] = {
  { "btn_close", Screen::Object, Screen::REQUIRED },
  { "btn_rename", Screen::Object, Screen::REQUIRED },
  { "btn_getBadge", Screen::Object, Screen::REQUIRED },
  { "charHolder", Screen::Holder, Screen::REQUIRED },
  { "new_charname", Screen::Text, Screen::REQUIRED },
  { "txt_badges", Screen::Text, Screen::REQUIRED },
  { "buyItemMC", Screen::Holder, Screen::REQUIRED },
  { "buyItemMC.btnClose", Screen::Object, Screen::REQUIRED },
  { "buyItemMC.btnNext", Screen::Object, Screen::REQUIRED },
  { "buyItemMC.btnPrev", Screen::Object, Screen::REQUIRED },
  { "buyItemMC.buyBtn", Screen::Object, Screen::REQUIRED },
  { "buyItemMC.numTxt", Screen::Text, Screen::REQUIRED },
  { "buyItemMC.tokenCost.txt_token", Screen::Text, Screen::REQUIRED },
};
// clang-format on
DW_REGISTER_PARTS(Rename::NAME, PARTS);

Value selectedCharId() {
  const auto index = Character::selected_char;
  return index >= 0 && static_cast<size_t>(index) < Character::char_ids.size()
             ? Character::char_ids[static_cast<size_t>(index)]
             : Value(Character::char_id);
}

}  // namespace

int Rename::badgesNeeded() { return Character::account_type == 0 ? 3 : 1; }

Rename::Rename(main& shell, const Value&) : Screen(shell, NAME, PARTS) {
  part("buyItemMC")->setVisible(false);
  showBadges();
  if (auto head = shell.getPlayerHead()) part<DisplayObjectContainer>("charHolder")->addChild(head);
  wire("btn_close", [this] { destroy(); });
  wire("btn_rename", [this] { askRename(); });
  wire("btn_getBadge", [this] { openPurchase(); });
}

void Rename::showBadges() {
  part<TextField>("txt_badges")->setText(std::to_string(Character::getEssentialAmount(MATERIAL_RENAME)));
}

// --- the purchase panel --------------------------------------------------------------------------------------------

void Rename::openPurchase() {
  part("buyItemMC")->setVisible(true);
  if (!m_purchaseWired) {
    m_purchaseWired = true;
    wire("buyItemMC.btnClose", [this] { closePurchase(); });
    wire("buyItemMC.btnNext", [this] { changeAmount(1); });
    wire("buyItemMC.btnPrev", [this] { changeAmount(-1); });
    wire("buyItemMC.buyBtn", [this] { buyBadges(); });
  }
  showAmount();
}

void Rename::closePurchase() {
  part("buyItemMC")->setVisible(false);
  m_amount = 1;
  showAmount();
}

void Rename::changeAmount(int delta) {
  if (delta > 0)
    m_amount += delta;
  else if (m_amount > 1)
    m_amount = std::max(1, m_amount + delta);
  showAmount();
}

void Rename::showAmount() {
  m_cost = m_price * m_amount;
  part<TextField>("buyItemMC.numTxt")->setText(std::to_string(m_amount));
  part<TextField>("buyItemMC.tokenCost.txt_token")->setText(std::to_string(m_cost));
}

void Rename::buyBadges() {
  // The reply answers the amount and cost sent, whatever the panel shows by then.
  const int amount = m_amount, cost = m_cost;
  shell().loading(true);
  shell().amf()->service(std::string(BUY_CALL), Value::array({ Character::sessionkey, Character::char_id, amount }),
                         guard([this, amount, cost](const Value& reply) { onBadgesBought(reply, amount, cost); }));
}

void Rename::onBadgesBought(const Value& raw, int amount, int cost) {
  shell().loading(false);
  Reply reply(raw);
  if (reply.ok()) {
    shell().giveMessage(std::to_string(amount) + " Rename Badge Succesfully Bought!");
    Character::account_tokens = Character::account_tokens.get() - cost;
    Character::addEssentials(MATERIAL_RENAME, amount);
    showBadges();
    if (auto* hud = dynamic_cast<CharacterHud*>(shell().HUD.get())) hud->setBasicData();
    closePurchase();
    return;
  }
  if (reply.is(2)) return shell().giveMessage("You Don't Have Enough Token");
  shell().giveMessage(platform::toString(reply.error()));
}

// --- renaming ------------------------------------------------------------------------------------------------------

void Rename::askRename() {
  if (part<TextField>("new_charname")->text().empty()) return shell().getNotice("Nickname cannot be empty!");
  if (m_pop) m_pop->destroy();
  m_pop = std::make_shared<Confirmation>();
  m_pop->txt()->setText(std::string("Are you sure that you want to change your nickname for ") +
                        (badgesNeeded() == 3 ? "3 rename badges?" : "1 rename badges?"));
  std::weak_ptr<Confirmation> pop = m_pop;
  wire(m_pop->btn_close(), [this, pop] {
    if (auto p = pop.lock()) p->destroy();
    if (m_pop == pop.lock()) m_pop = nullptr;
  });
  wire(m_pop->btn_confirm(), [this] { sendRename(); });
  addChild(m_pop);
}

void Rename::sendRename() {
  if (m_pop) std::exchange(m_pop, nullptr)->destroy();
  std::string name = part<TextField>("new_charname")->text();
  shell().loading(true);
  shell().amf()->service(std::string(RENAME_CALL), Value::array({ Character::sessionkey, selectedCharId(), name }),
                         guard([this, name](const Value& reply) { onRenamed(reply, name); }));
}

void Rename::onRenamed(const Value& raw, const std::string& name) {
  shell().loading(false);
  Reply reply(raw);
  if (reply.ok()) {
    shell().getNotice(reply.message());
    Character::character_name = name;
    const auto index = Character::selected_char;
    if (index >= 0 && static_cast<size_t>(index) < Character::character_names.size())
      Character::character_names[static_cast<size_t>(index)] = name;
    Character::removeEssentials(MATERIAL_RENAME, badgesNeeded());
    if (auto* hud = dynamic_cast<CharacterHud*>(shell().HUD.get())) {
      hud->loadFrame();
      hud->setBasicData();
    }
  } else if (reply.status().value_or(0) > 1) {
    const bool has = reply.has("result") && !reply["result"].is_null();
    shell().showMessage(has ? reply.message() : "Unknown Error");
  } else {
    shell().getError(reply.error());
  }
  destroy();
}

void Rename::teardown() {
  if (m_pop) std::exchange(m_pop, nullptr)->destroy();
  removeChildren();
}

}  // namespace dw
