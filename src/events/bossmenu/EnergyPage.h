#pragma once
// The energy page of a boss-event menu: the refill of one energy (the question with its price, the call, the figure
// its reply brings read with its range, the price taken from the player's tokens only once the server has said so,
// and the HUD drawn again) and the parts fragment of the page that shows the energy. What the menu draws of it (its
// hearts and token texts, which stand in different places in each menu's art) stays the menu's: it comes back through
// `refilled`. A menu with two energies (its battles and a minigame) keeps one page for each.
//
//   m_energyPage = std::make_unique<bossevent::EnergyPage>(*this, bossevent::EnergyPage::Row { .service = SERVICE },
//                                                          [this](int64_t energy) { m_energy = energy; drawHearts(); });
//   wire("battleMC.heartBtn", [this] { m_energyPage->ask(); });
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "shell/PartsTable.h"
#include "shell/ScreenView.h"

namespace dw::bossevent {

class EnergyPage : public Screen::View {
 public:
  static constexpr int64_t PRICE = 50;
  struct Row {
    std::string service;  // the event's service ("HanamiEvent2026")
    std::string method { "refillEnergy" };  // its refill ("refillMinigameEnergy" for a minigame's energy)
    int64_t price { PRICE };
  };

  EnergyPage(Screen& host, Row row, std::function<void(int64_t energy)> refilled);

  // The page's parts below its holder: the refill button, the token text and the hearts heart_0 .. heart_<n-1>.
  static PartsTable parts(int hearts);
  // "Are you sure to refill full energy for 50 tokens?"
  static std::string question(int64_t price);

  // The price of the refill (a menu whose reply names it sets it from there).
  void setPrice(int64_t price) { m_row.price = price; }
  int64_t price() const { return m_row.price; }
  // Asks the question (the menu's own wording when given) over the menu (Screen::confirm: closed first by Escape,
  // and with the menu), and refills on Yes. A menu with a way of asking of its own asks with question(price()) and
  // calls refill() on Yes.
  void ask();
  void ask(std::string_view question);
  // The call itself: the reply's energy is handed to `refilled` once the price is taken; a refusal is told and an
  // unreadable figure says so, and neither changes anything.
  void refill();

 private:
  Row m_row;
  std::function<void(int64_t)> m_refilled;
};

}  // namespace dw::bossevent
