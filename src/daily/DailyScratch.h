#pragma once
// The daily scratch card "Panels.DailyScratch", opened from the HUD's btn_DailyScratch: three covered cards and the
// day's free scratches. The server decides the prize of each scratch ("DailyScratch.scratch"); the card the player
// chose reveals it up to REVEAL_FRAME, where the prize popup opens and the prize is added to the player record. The
// screen counts the scratches left down itself after each confirmed prize.
//
// A prize the server granted is the player's: a card closed before its reveal, or a reply that comes after the
// close, still adds it to the record.
//
// Art (fixtures/art/DailyScratch.cpp), the class's own clip with the parts of the table in DailyScratch.cpp: the
// streak view `loginView` shows frame n for n days, the tickets view `ticketMc` the labels "left_1" to "left_9", a
// card the labels "idle" and "select"; the prize list `rewardMc` holds the slots `iconMC0` ... A prize slot holds
// `rewardIcon` and `skillIcon` (each with an `iconHolder`) and the texts `amtTxt` and `ownedTxt`, always hidden.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/Value.h"
#include "shell/Screen.h"
#include "shell/ScreenView.h"

namespace dw {

class DailyScratch : public Screen {
 public:
  static constexpr std::string_view NAME = "Panels.DailyScratch";
  static constexpr int BONUS_SCRATCH = 1;
  static constexpr int CARDS = 3;
  static constexpr int REVEAL_FRAME = 24;
  static constexpr int MOST_LABEL = 9;

  DailyScratch(main& shell, const platform::Value& argument);

  // The tickets view for a number of scratches: the label shown, whether the bonus badge shows, and the text.
  struct Tickets {
    std::string label;
    bool bonus;
    std::string text;
  };
  static Tickets ticketsOf(int64_t tickets);

  void scratch(int card);
  void confirmPrize();
  void openPrizeList();
  void closePrizeList();

  int64_t tickets() const { return m_ticket; }
  int selectedScratch() const { return m_selected; }
  const std::string& obtainedReward() const { return m_obtained; }
  bool cardsOpen() const { return m_cardsOpen; }

 private:
  void onData(const Reply& reply);
  void refused(const Reply& reply);
  void checkScratch();
  void setCards(bool open);
  void onScratch(const Reply& reply);
  void onRevealed(int card);
  void drawPrize(const platform::display::DisplayObjectPtr& slot, const std::string& id);
  void emptyPrize(const platform::display::DisplayObjectPtr& slot);
  void teardown() override;

  std::vector<std::string> m_grandPrize, m_rewards;
  int64_t m_ticket { 0 };
  bool m_haveData { false };
  int m_selected { -1 };
  std::string m_obtained;
  bool m_prizeAdded { false };
  bool m_cardsOpen { false };
  // The prize popup's button, wired while the prize shows.
  Wirings m_wirings { *this };
};

}  // namespace dw
