#pragma once
// What a won event battle pays on its road, against what its boss card promised and what the Victory shows: the card's
// gold and XP figures read off the stage at the card's picture, the Victory's figures and drawn drops at the win's
// picture, and the finish the local server paid (DevServer.finishCalls). A battle that pays nothing, a Victory that
// shows other figures than the server paid, and a card that promises other figures than the battle pays all fail.
//
// EVENT_PAY is the table of every event road that wins a boss battle: each road test that plays one watches its
// pictures with a PayOnRoad of its row and asks it at the end.
//
//   PayOnRoad pay(eventPay("shadow-circus.txt"));
//   auto run = playRoad("shadow-circus.txt", pictures, [&](const std::string& p, RoadRun& r) { pay.at(p, r); });
//   ASSERT_TRUE(run);
//   pay.expectPaid(*run);
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "RewardSlotsOnRoad.h"
#include "RoadScript.h"
#include "app/ScriptPlayer.h"
#include "platform/display/TextField.h"
#include "support/ListReads.h"

namespace dw::test {

struct EventPay {
  const char* script;
  const char* card;  // the picture that shows the boss card's reward, or null where the event's card shows none
  const char* won;  // the picture of the Victory
  const char* finish;  // the finish call that pays the battle
  // The card's figures, as scripts name parts (the topmost shown one of the name).
  const char* cardGold = "goldMc.txt";
  const char* cardXp = "xpMc.txt";
};

// Every event road that wins a boss battle, with the picture of the card of the boss it fights (the fourth
// anniversary's cards show no figures).
inline constexpr EventPay EVENT_PAY[] = {
  { "event-menu.txt", "kyunoki.png", "kyunoki-won.png", "PhantomKyunokiEvent2026.finishBattle" },
  { "halloween.txt", "halloween-boss-1.png", "halloween-won.png", "HalloweenEvent2025.finishBattle" },
  { "yinyang.txt", "yinyang-boss.png", "yinyang-won.png", "YinYangEvent.finishBattle" },
  { "summer-2025-battle-won.txt", "summer-2025-boss.png", "summer-2025-won.png", "SummerEvent2025.finishBattle" },
  { "independence-battle-won.txt", "independence-boss.png", "independence-won.png",
    "IndependenceEvent2025.finishBattle" },
  { "summer-2026-battle-won.txt", "summer-2026-boss.png", "summer-2026-won.png", "SummerEvent2026.finishBattle" },
  { "easter-battle-won.txt", "easter-boss.png", "easter-won.png", "EasterEvent2026.finishBattle" },
  { "hanami.txt", "hanami-boss.png", "hanami-won.png", "HanamiEvent2026.finishBattle" },
  { "confronting-death.txt", "confronting-death-boss.png", "confronting-death-won.png",
    "ConfrontingDeathEvent2025.finishBattle" },
  { "winter-event.txt", "winter-boss.png", "winter-won.png", "ChristmasEvent2025.finishBattle" },
  { "feast-of-gratitude.txt", "feast-boss.png", "feast-won.png", "ThanksGivingEvent2025.finishBattle" },
  { "anniversary.txt", "anniversary-refreshed.png", "anniversary-won.png", "AnniversaryEvent2026.finishBattle" },
  { "monster-hunter.txt", "monster-hunter.png", "monster-hunter-won.png", "MonsterHunterEvent2023.finishBattle",
    "detailGoldTxt", "detailXpTxt" },
  { "shadow-circus.txt", "circus-boss-1.png", "circus-won.png", "ShadowCircusEvent2026.finishBattle" },
  { "world-cup.txt", "worldcup-boss-1.png", "worldcup-won.png", "WorldCupEvent2026.finishBattle" },
  { "world-master-games.txt", "games-bosses.png", "games-won.png", "WorldMasterGames2025.finishBattle",
    "bossMC.boss_0.detailMc0.goldMc.txt", "bossMC.boss_0.detailMc0.xpMc.txt" },
  { "fortune-festival.txt", "fortune-boss.png", "fortune-won.png", "FortuneFestivalEvent.finishBattle" },
  { "anniversary4th.txt", nullptr, "anniversary4th-won.png", "AnniversaryEvent2026.finishBattle" },
};

// The row of the script (a test of a road outside the table fails).
inline const EventPay& eventPay(std::string_view script) {
  for (const EventPay& row : EVENT_PAY)
    if (script == row.script) return row;
  ADD_FAILURE() << script << " wins no event battle the table knows";
  return ITEM_OF(EVENT_PAY, 0);
}

class PayOnRoad {
 public:
  explicit PayOnRoad(const EventPay& row) : m_row(row) {}

  // As each picture is saved: the card's figures at its picture, the Victory at the win's.
  void at(const std::string& picture, RoadRun& run) {
    const auto& stage = run.app->stage();
    if (m_row.card && picture == m_row.card) {
      m_cardGold = figure(stage, m_row.cardGold);
      m_cardXp = figure(stage, m_row.cardXp);
    }
    if (picture == m_row.won) m_won = victoryShown(stage);
  }

  // The won battle paid XP and gold, the Victory showed what the server paid and drew each drop it paid, and the card
  // promised it.
  void expectPaid(RoadRun& run) const {
    SCOPED_TRACE(m_row.script);
    EXPECT_EQ(m_won.status, "Victory !") << m_row.won;
    const auto finishes = replyTo(run, "DevServer.finishCalls", nullptr);
    ASSERT_TRUE(finishes);
    platform::Value paid;
    size_t count = 0;
    for (const platform::Value& call : (*finishes)["result"])
      if (call["call"] == m_row.finish) {
        paid = call["answer"];
        ++count;
      }
    ASSERT_EQ(count, 1u) << "one finish of " << m_row.finish;
    ASSERT_EQ(paid["status"], 1) << paid.dump();
    const platform::Value& result = paid["result"];
    ASSERT_TRUE(result.is_array() && result.size() == 3) << paid.dump();
    const std::string xp = platform::toString(result[0]), gold = platform::toString(result[1]);
    EXPECT_GT(std::atoll(xp.c_str()), 0) << "a won battle pays XP: " << paid.dump();
    EXPECT_GT(std::atoll(gold.c_str()), 0) << "a won battle pays gold: " << paid.dump();
    EXPECT_EQ(m_won.xp, xp) << "the Victory shows the XP paid";
    EXPECT_EQ(m_won.gold, gold) << "the Victory shows the gold paid";
    EXPECT_EQ(m_won.itemSlots.size(), result[2].size()) << "each drop paid is drawn: " << result[2].dump();
    if (!m_row.card) return;
    EXPECT_EQ(m_cardXp, m_won.xp) << "the card (" << m_row.card << ") promises the XP the battle pays";
    EXPECT_EQ(m_cardGold, m_won.gold) << "the card (" << m_row.card << ") promises the gold the battle pays";
  }

  const std::string& cardXp() const { return m_cardXp; }
  const std::string& cardGold() const { return m_cardGold; }
  const VictoryShown& won() const { return m_won; }

 private:
  static std::string figure(const platform::display::Stage& stage, const char* path) {
    auto field = std::dynamic_pointer_cast<platform::display::TextField>(app::ScriptPlayer::findPart(stage, path));
    return field ? field->text() : std::string("<no ") + path + ">";
  }

  EventPay m_row;
  std::string m_cardGold = "<no card picture>", m_cardXp = "<no card picture>";
  VictoryShown m_won { "<no Victory picture>", "", "", {} };
};

}  // namespace dw::test
