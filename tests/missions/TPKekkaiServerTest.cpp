// The rune seal against the local server on the test's clock: a seal dealt by "TPKekkai.start", its movie from the
// content host, the server's counts in the history, and both ends, a win that pays TP and a tenth miss that fails
// the seal, each back in the village.
#include <gtest/gtest.h>

#include "missions/TPKekkai.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "support/AccountShopsFixture.h"
#include "support/DialogueSteps.h"

namespace dw::test {
namespace {

using platform::Value;

// Each test enters the game, requests a seal itself and hands the reply to the screen, which then
// sends every guess to the server by itself. A guess is pressed on the movie's own buttons and
// counts as done once the screen's guess count has risen, so the history can be read right after
// it. Between guesses a test waits until the screen is no longer busy, because the result is still
// being shown.
class TPKekkaiServerTest : public AccountShopsTest {
 protected:
  TPKekkaiServerTest() : AccountShopsTest("dw_tp_kekkai_server_test") {}

  void openSeal() {
    enter("kazan", "emberfall");
    const Value start = send("TPKekkai.start", Value::array({ Character::char_id, Character::sessionkey }));
    ASSERT_EQ(platform::at(start, "status"), 1) << start.dump();
    kekkai = TPKekkai::open(*shell, start);
    ASSERT_TRUE(kekkai);
    ASSERT_TRUE(until([&] { return kekkai->kekkai() != nullptr; })) << lastMessage();
    ASSERT_TRUE(dialogueOpen(*shell));
    shell->nextDialog();
  }
  void guess(std::initializer_list<int> runes) {
    for (int r : runes) click(kekkai->kekkai()->getChildByPath("runeBtn_" + std::to_string(r)));
    // Read before the press, so that the wait below sees this guess and not an earlier one.
    const int before = kekkai->guessCount();
    click(kekkai->kekkai()->getChildByPath("sealMc.sealBtnMc.btnMc"));
    ASSERT_TRUE(until([&] { return kekkai->guessCount() > before; })) << lastMessage();
  }
  std::string counts(int row) const {
    auto text = [&](const char* notice) {
      auto field = std::dynamic_pointer_cast<platform::display::TextField>(
          kekkai->kekkai()->getChildByPath("history_" + std::to_string(row) + "." + notice + ".txt"));
      // A missing notice reads "?", which shows up in the failure text instead of ending the test
      // on a null field.
      return field ? field->text() : "?";
    };
    return text("greenNotice") + "/" + text("yellowNotice");
  }
  bool inVillage() const { return shell->keptScreen("Panels.Village") && shell->keptScreen("Panels.HUD"); }

  std::shared_ptr<TPKekkai> kekkai;
};

TEST_F(TPKekkaiServerTest, TheSealIsFoundAndPaysItsTP) {
  openSeal();
  const int tp = platform::parseInt(Character::character_tp);
  // The seal is 3, 1, 4, 2. Here all four runes are in it but none in its place, giving 0/4; next,
  // 3 and 1 are placed and 5 and 6 are not in it, giving 2/0.
  guess({ 1, 2, 3, 4 });
  EXPECT_EQ(counts(1), "0/4");
  playUntil([&] { return !kekkai->busy(); });
  guess({ 3, 1, 5, 6 });
  EXPECT_EQ(counts(2), "2/0");
  playUntil([&] { return !kekkai->busy(); });
  guess({ 3, 1, 4, 2 });
  EXPECT_EQ(counts(3), "4/0");
  EXPECT_EQ(platform::parseInt(Character::character_tp), tp + 40);
  ASSERT_TRUE(playUntil([&] { return dialogueOpen(*shell); }));
  EXPECT_EQ(shell->dialogue_texts, std::vector<std::string> { "The kekkai is unsealed! You earned 40 TP." });
  shell->nextDialog();
  EXPECT_TRUE(kekkai->left());
  EXPECT_TRUE(inVillage());
}

TEST_F(TPKekkaiServerTest, TenMissesFailTheSeal) {
  openSeal();
  for (int i = 0; i < 10; ++i) {
    guess({ 6, 6, 6, 6 });
    // After the tenth miss the closing words are awaited instead of a free row.
    if (i < 9) {
      ASSERT_TRUE(playUntil([&] { return !kekkai->busy(); }));
    }
  }
  EXPECT_NE(counts(10), "4/0");
  ASSERT_TRUE(playUntil([&] { return dialogueOpen(*shell); }));
  EXPECT_EQ(shell->dialogue_texts,
            std::vector<std::string> { "The kekkai held. Rest and try again - a new seal awaits." });
  shell->nextDialog();
  EXPECT_TRUE(kekkai->left());
  EXPECT_TRUE(inVillage());
}

}  // namespace
}  // namespace dw::test
