/*
 * Asks the player to confirm an energy refill and sends it; the reply handler in refill() then
 * settles the tokens and the HUD before it hands the new energy to m_refilled, so the menu's
 * callback already sees the reduced token count.
 */
#include "events/bossmenu/EnergyPage.h"

#include <utility>

#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "events/BossEvent.h"
#include "shell/main.h"

namespace dw::bossevent {

EnergyPage::EnergyPage(Screen& host, Row row, std::function<void(int64_t)> refilled)
    : View(host), m_row(std::move(row)), m_refilled(std::move(refilled)) {}

PartsTable EnergyPage::parts(int hearts) {
  return PartsTable { { "heartBtn" }, { "tokenTxt", Screen::Text } }.numbered("heart_", hearts, Screen::Object);
}

std::string EnergyPage::question(int64_t price) {
  return "Are you sure to refill full energy for " + std::to_string(price) + " tokens?";
}

void EnergyPage::ask() { ask(question(m_row.price)); }

void EnergyPage::ask(std::string_view text) {
  confirm(text, [this] { refill(); });
}

void EnergyPage::refill() {
  // Taken when the call goes out, so a setPrice() made while the reply is pending does not alter
  // what this refill deducts.
  const int64_t price = m_row.price;
  call(
      m_row.service + "." + m_row.method, Value::array(),
      [this, price](const Reply& reply) {
        const auto energy = reply.read([](Figures& f) { return f.get("energy", range::count); });
        if (!energy) return shell().showMessage(energy.refusal());
        Character::account_tokens = static_cast<int32_t>(Character::account_tokens.get() - price);
        refreshHud(shell());
        if (m_refilled) m_refilled(*energy);
      },
      toldShort(shell()));
}

}  // namespace dw::bossevent
