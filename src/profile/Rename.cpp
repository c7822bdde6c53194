/*
 * Swaps rename badges for a new character name and sells those badges on a panel inside the same
 * popup. Opening the panel, changing the amount and closing it all end in showAmount(), which
 * derives the cost from the amount. Both server calls capture the values of the moment they are
 * sent, and their reply handlers work from those captures instead of the fields. Stored tokens,
 * badges and names change only after an accepted reply. A purchase leaves the popup open, while
 * any rename reply destroys it.
 */
#include "profile/Rename.h"

#include <algorithm>
#include <utility>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "platform/display/TextField.h"
#include "shell/main.h"

namespace dw {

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

// The negative test must come before the cast, since -1 as a size_t would be a huge index. With no
// valid selection the current character's own id is used.
Value selectedCharId() {
  const auto index = Character::selected_char;
  return index >= 0 && static_cast<size_t>(index) < Character::char_ids.size()
             ? Character::char_ids[static_cast<size_t>(index)]
             : Value(Character::char_id);
}

}  // namespace

int Rename::badgesNeeded() { return Character::account_type == 0 ? 3 : 1; }

Rename::Rename(main& shell, const Value&) : Screen(shell, NAME, PARTS) {
  // The panel starts hidden and its buttons stay unwired until the first openPurchase().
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
  // The flag keeps a second opening from wiring the buttons again, which could make one click on
  // next count twice.
  if (!m_purchaseWired) {
    m_purchaseWired = true;
    wire("buyItemMC.btnClose", [this] { closePurchase(); });
    wire("buyItemMC.btnNext", [this] { changeAmount(1); });
    wire("buyItemMC.btnPrev", [this] { changeAmount(-1); });
    wire("buyItemMC.buyBtn", [this] { buyBadges(); });
  }
  // Needed before any purchase: m_cost is 0 until showAmount() has run once.
  showAmount();
}

void Rename::closePurchase() {
  part("buyItemMC")->setVisible(false);
  // The next opening starts from one badge again, whatever was chosen before.
  m_amount = 1;
  showAmount();
}

// The amount never drops below 1: from 2 a delta of -1 gives 1, and at 1 a further decrease
// changes nothing. There is no upper limit here.
void Rename::changeAmount(int delta) {
  if (delta > 0)
    m_amount += delta;
  else if (m_amount > 1)
    m_amount = std::max(1, m_amount + delta);
  showAmount();
}

void Rename::showAmount() {
  // At the price of 200, three badges cost 600. buyBadges() reads this field, so a change of the
  // amount has to pass through here.
  m_cost = m_price * m_amount;
  part<TextField>("buyItemMC.numTxt")->setText(std::to_string(m_amount));
  part<TextField>("buyItemMC.tokenCost.txt_token")->setText(std::to_string(m_cost));
}

void Rename::buyBadges() {
  // The reply answers the amount and cost sent, whatever the panel shows by then.
  const int amount = m_amount, cost = m_cost;
  // The session key comes first here; the reply answers every status itself.
  auto answer = [this, amount, cost](const Reply& reply) { onBadgesBought(reply.raw(), amount, cost); };
  // The same handler serves accepted and refused replies, so onBadgesBought() sorts out the status
  // by itself.
  call(std::string(BUY_CALL), Value::array({ Character::sessionkey, Character::char_id, amount }), answer,
       Call { .session = Session::None, .refused = answer });
}

void Rename::onBadgesBought(const Value& raw, int amount, int cost) {
  // A refusal is told in the small message and leaves the panel open.
  const Reply reply(raw);
  // Status 2 is picked out before the general failure test, which would otherwise show the reply's
  // error instead of this text.
  if (reply.is(2)) return shell().giveMessage("You Don't Have Enough Token");
  if (!reply.ok()) return shell().giveMessage(platform::toString(reply.error()));
  shell().giveMessage(std::to_string(amount) + " Rename Badge Succesfully Bought!");
  // The local balance and badge count are adjusted here without asking the server again, by the
  // amount and cost captured at sending.
  Character::account_tokens = Character::account_tokens.get() - cost;
  Character::addEssentials(MATERIAL_RENAME, amount);
  showBadges();
  // Also resets the amount to 1, which is harmless to the values above because they came in as
  // arguments.
  closePurchase();
}

// --- renaming ------------------------------------------------------------------------------------------------------

void Rename::askRename() {
  if (part<TextField>("new_charname")->text().empty()) return shell().getNotice("Nickname cannot be empty!");
  confirm(std::string("Are you sure that you want to change your nickname for ") +
              (badgesNeeded() == 3 ? "3 rename badges?" : "1 rename badges?"),
          [this] { sendRename(); });
}

void Rename::sendRename() {
  // The entry is read again once the question is confirmed, and this copy is both sent and later
  // stored.
  std::string name = part<TextField>("new_charname")->text();
  // The session key comes first here; the reply answers every status itself.
  auto answer = [this, name](const Reply& reply) { onRenamed(reply.raw(), name); };
  call(std::string(RENAME_CALL), Value::array({ Character::sessionkey, selectedCharId(), name }), answer,
       Call { .session = Session::None, .refused = answer });
}

void Rename::onRenamed(const Value& raw, const std::string& name) {
  // The popup closes after any reply; a refusal is told.
  const Reply reply(raw);
  if (!reply.ok()) {
    tell(reply);
  } else {
    shell().getNotice(reply.message());
    Character::character_name = name;
    const auto index = Character::selected_char;
    // The name is kept in two places, the current character and the list of characters; the list
    // entry is updated only when the selection is a valid index.
    if (index >= 0 && static_cast<size_t>(index) < Character::character_names.size())
      Character::character_names[static_cast<size_t>(index)] = name;
    Character::removeEssentials(MATERIAL_RENAME, badgesNeeded());
    // The cast gives null when the HUD is absent or of another type, and the refresh is then
    // skipped.
    if (auto* hud = dynamic_cast<CharacterHud*>(shell().HUD.get())) {
      hud->loadFrame();
      hud->setBasicData();
    }
  }
  // Comes last because the steps above still use this screen.
  destroy();
}

void Rename::teardown() { removeChildren(); }

}  // namespace dw
