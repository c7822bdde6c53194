#pragma once
// The boss picker of a boss-event menu: the bosses of the event's record (bossevent::BossRow) and the signed start
// of the one picked. Two looks of the same flow:
// - figures: the bosses stand on the battle page (battleMC.enemy_0 ..); the one picked glows alone and its gold,
//   experience and drops are drawn on the page; the page opens on the first boss and its close drops the glow;
// - cards: the page lists the bosses on cards (enemy_i: its figure at frame i + 1, its name where the card has one);
//   a card opens the boss's detail (the page's `content`: its figure, level, name, description, gold, experience and
//   drops, no preview on a drop), whose close goes back to the list.
// The start sends the event's signed start for the boss picked (bossevent::sendStart; without a row of its own, the
// plain start with the reply's hash checked) under the cover; an accepted reply launches the boss's "EVENT" battle
// and closes the menu, any other is told and changes nothing.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "events/BossEvent.h"
#include "platform/display/Filters.h"
#include "shell/PartsTable.h"
#include "shell/ScreenView.h"

namespace dw::bossevent {

class BossEventMenu;

class BossPicker : public Screen::View {
 public:
  enum class Look { Figures, Cards };
  struct Row {
    std::string service;
    Look look { Look::Figures };
    int bosses { 2 }, drops { 5 };
    std::string page { "battleMC" };
    bool named { false };  // the figures or cards carry the boss's name
    std::string cardButton {};  // cards: what opens the detail below the card ("" the card itself)
    std::string figures {};  // cards: the holder of the gold, experience and drops below the detail ("" none)
    bool* plainFlag { nullptr };
    // A start the server granted whose check does not hold says VALIDATION_FAILED (unless the reply has a text of
    // its own) instead of the reply's refusal.
    bool namesFailedCheck { false };  // the flag of a plain start's battles (an event without a signed start row)
  };
  static constexpr std::string_view VALIDATION_FAILED = "Validation failed.";
  // What the player is told of a start reply that starts nothing.
  static std::string startRefusal(const platform::Value& reply, const StartAnswer& answer, bool namesFailedCheck);

  // A drop drawn by the menu (its preview rule): the slot's path and the gendered id.
  using DrawDrop = std::function<void(const std::string& slot, const std::string& id)>;

  // `shown` runs once the page (figures) or a boss's detail (cards) is drawn: the menu draws its energy there.
  BossPicker(BossEventMenu& host, Row row, DrawDrop drop, std::function<void()> shown = {});

  // The picker's parts below its page: the close, the start and the drops' figures, the bosses, and (cards) the
  // detail with its texts.
  static PartsTable parts(const Row& row);

  void setBosses(std::vector<BossRow> bosses) { m_bosses = std::move(bosses); }
  const std::vector<BossRow>& bosses() const { return m_bosses; }
  int picked() const { return m_picked; }
  // The glow of the boss picked.
  const platform::display::GlowFilter& glow() const { return m_glow; }
  void open();
  void close();
  void pick(int boss);
  void start();

 private:
  void drawFigures();
  void drawDetail();
  void onStartEventAmf(const platform::Value& reply);
  std::string detail() const { return m_row.page + ".content"; }

  BossEventMenu& m_menu;
  Row m_row;
  DrawDrop m_drop;
  std::function<void()> m_shown;
  std::vector<BossRow> m_bosses;
  int m_picked { 0 };
  platform::display::GlowFilter m_glow;
};

}  // namespace dw::bossevent
