/*
 * Shows a popup that sells energy refills and a higher energy maximum. setData() turns a record
 * into two cost lists, and the buttons reach those lists by index, so list order and button order
 * must agree. A click goes through buy(), which checks the cost locally and calls the server; only
 * an accepted call reaches onBought(), which deducts the cost from the local Character and closes
 * the popup.
 */
#include "coop/RecoverEnergy.h"

#include <algorithm>

#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "coop/PVE_Menu.h"
#include "platform/display/TextField.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_SCREEN(RecoverEnergy::NAME, RecoverEnergy);

namespace {

constexpr const char* RESTORE_BUTTONS[] = { "restoreEnergyBtn0", "restoreEnergyBtn1", "restoreEnergyBtn2" };
constexpr const char* RAISE_BUTTONS[] = { "upgradeEnergyBtn0", "upgradeEnergyBtn1" };

constexpr Screen::Part PARTS[] = {
  { "currentEnergyText", Screen::Text },   { "maxEnergyText", Screen::Text },
  { "iconMc0", Screen::Holder },           { "iconMc1", Screen::Holder },
  { "iconMc2", Screen::Holder },           { "iconMc3", Screen::Holder },
  { "iconMc4", Screen::Holder },           { "restoreEnergyBtn0", Screen::Object },
  { "restoreEnergyBtn1", Screen::Object }, { "restoreEnergyBtn2", Screen::Object },
  { "upgradeEnergyBtn0", Screen::Object }, { "upgradeEnergyBtn1", Screen::Object },
  { "btn_close", Screen::Object },
};
DW_REGISTER_PARTS(RecoverEnergy::NAME, PARTS);

constexpr std::string_view TOKENS = "tokens_";

bool isPiece(std::string_view id) { return id.starts_with("essential_") || id.starts_with("material_"); }

int32_t held(std::string_view id) {
  return id.starts_with("essential_") ? Character::getEssentialAmount(id) : Character::getMaterialAmount(id);
}

// The bare id stays in requirement because it is sent to the server and parsed again later; only
// shown gets the count. With 3 held, "essential_64" is shown as "essential_64_3", while
// "tokens_50" stays as it is.
RecoverEnergy::Cost cost(std::string id) {
  RecoverEnergy::Cost c { id, id };
  if (isPiece(id)) c.shown += "_" + std::to_string(held(id));
  return c;
}

}  // namespace

// --- wiring ---------------------------------------------------------------------------------------------------------

RecoverEnergy::RecoverEnergy(main& shell, const Value& argument) : Screen(shell, NAME, PARTS) {
  fit();
  wire("btn_close", [this] { close(false); });
  // The handlers keep the index, not the cost, because setData() rebuilds the lists. The range
  // check makes a click do nothing while a list is empty.
  for (size_t i = 0; i < std::size(RESTORE_BUTTONS); ++i)
    wire(RESTORE_BUTTONS[i], [this, i] {
      if (i < m_restore.size()) buy(m_restore[i], true);
    });
  for (size_t i = 0; i < std::size(RAISE_BUTTONS); ++i)
    wire(RAISE_BUTTONS[i], [this, i] {
      if (i < m_raise.size()) buy(m_raise[i], false);
    });
  if (argument.is_object()) setData(argument);
}

void RecoverEnergy::fit() {
  const auto box = art() ? art()->getBounds(art().get()) : platform::display::Rectangle {};
  // Art without a size would mean a division by zero below, so scale and position are left alone.
  if (box.width <= 0 || box.height <= 0) return;
  const double scale =
      std::min({ MOST_SCALE, main::STAGE_WIDTH * FIT / box.width, main::STAGE_HEIGHT * FIT / box.height });
  setScaleX(scale);
  setScaleY(scale);
  // Centres the scaled art. Subtracting box.x * scale makes up for art that does not start at its
  // own origin: with x = -50 and scale 2 the popup moves 100 further right.
  setPosition((main::STAGE_WIDTH - box.width * scale) / 2 - box.x * scale,
              (main::STAGE_HEIGHT - box.height * scale) / 2 - box.y * scale);
}

// --- the data -------------------------------------------------------------------------------------------------------

void RecoverEnergy::setData(const Value& record) {
  m_competition = platform::getString(record, "competition");
  const int32_t energy = platform::getInt(record, "energy");
  const int32_t most = platform::getInt(record, "max_energy");
  m_restore.clear();
  m_raise.clear();
  int ceiling = 0;
  // For another competition both lists stay empty and the ceiling stays 0, which hides all the
  // purchase buttons.
  if (m_competition == "pve") {
    for (const char* id : { "essential_64", "essential_75", "tokens_50" }) m_restore.push_back(cost(id));
    for (const char* id : { "essential_84", "tokens_500" }) m_raise.push_back(cost(id));
    ceiling = PVE_CEILING;
  }
  part<TextField>("currentEnergyText")
      ->setText("Current Energy: " + std::to_string(energy) + "/" + std::to_string(most));
  part<TextField>("maxEnergyText")->setText("Max Energy: " + std::to_string(most));
  // Restore costs come first, so for "pve" iconMc0 to iconMc2 show them and iconMc3 and iconMc4
  // show the raise costs. The pointers hold because neither list changes after this.
  std::vector<const Cost*> icons;
  for (const Cost& c : m_restore) icons.push_back(&c);
  for (const Cost& c : m_raise) icons.push_back(&c);
  for (size_t i = 0; i < icons.size() && i < 5; ++i)
    Tolvenhart::loadItemIcon(part<DisplayObjectContainer>("iconMc" + std::to_string(i)), icons[i]->requirement);
  for (size_t i = 0; i < std::size(RESTORE_BUTTONS); ++i)
    part(RESTORE_BUTTONS[i])->setVisible(i < m_restore.size() && canPay(m_restore[i].requirement) && energy < most);
  // Unlike the restore buttons, these stay visible when the cost cannot be paid; buy() turns such
  // a click down.
  for (size_t i = 0; i < std::size(RAISE_BUTTONS); ++i)
    part(RAISE_BUTTONS[i])->setVisible(i < m_raise.size() && ceiling > 0 && most < ceiling);
}

// For "tokens_50" the text after the prefix gives 50, so at least 50 account tokens are needed. An
// id of no known kind can never be paid.
bool RecoverEnergy::canPay(const std::string& requirement) {
  if (isPiece(requirement)) return held(requirement) >= 1;
  if (requirement.starts_with(TOKENS))
    return Character::account_tokens >= Character::intOf(std::string_view(requirement).substr(TOKENS.size()));
  return false;
}

// --- buying ---------------------------------------------------------------------------------------------------------

void RecoverEnergy::buy(const Cost& c, bool restore) {
  // Checked again at the click, since the buttons only reflect the amounts held when setData()
  // ran. The reply handler below copies the cost, as the list entry may be gone by the time it
  // runs.
  if (!canPay(c.requirement)) return shell().showMessage(REQUIREMENTS);
  // A refusal shows the server's words when it gives some, and the popup stays.
  call(
      std::string(SERVICE),
      Value::array({ restore ? "restoreEnergy" : "upgradeMaxEnergy", m_competition, c.requirement,
                     Tolvenhart::generateRandomString(CODE_LENGTH) }),
      [this, c](const Reply&) { onBought(c); },
      Call { .session = Session::InCommand, .refused = [this](const Reply& reply) {
              if (reply.has("result")) shell().showMessage(reply.message());
            } });
}

void RecoverEnergy::onBought(const Cost& c) {
  // canPay() let through only pieces and tokens, so the last branch can rely on the token prefix:
  // 1200 tokens less "tokens_500" leaves 700.
  if (c.requirement.starts_with("essential_"))
    Character::removeEssentials(c.requirement);
  else if (c.requirement.starts_with("material_"))
    Character::removeMaterials(c.requirement);
  else
    Character::account_tokens =
        Character::account_tokens - Character::intOf(std::string_view(c.requirement).substr(TOKENS.size()));
  close(true);
}

void RecoverEnergy::close(bool bought) {
  // The shell and the competition are taken before destroy(), so nothing after it reads this
  // popup's members.
  main& host = shell();
  const std::string competition = m_competition;
  destroy();
  if (!bought || competition != "pve") return;
  // The cast gives null when there is no lobby, and then nothing is reloaded.
  if (auto lobby = std::dynamic_pointer_cast<PVE_Menu>(host.pveMenu); lobby && lobby->isActive) lobby->getData();
}

}  // namespace dw
