#pragma once
// The road of an exam board over the local server (the chunin and the jounin exam): the board opened from its HUD
// button, the exam service's calls as the board sends them (the session key and the character id first), a
// stage's report with the figures its controller sends, and the promotion claimed on the board once every stage is
// passed.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "com/amf/Reply.h"
#include "road/VillageRoad.h"
#include "shell/GetReward.h"
#include "shell/Screen.h"

namespace dw::test {

template <class Board>
class ExamBoardRoad : public VillageRoadTest {
 protected:
  // service: "ChuninExam"; button: the board's button on the HUD.
  ExamBoardRoad(const std::string& storageTag, std::string service, std::string button)
      : VillageRoadTest(storageTag), m_service(std::move(service)), m_button(std::move(button)) {}

  std::shared_ptr<Board> board() {
    if (!shell->extClassLoaded) return nullptr;
    return std::dynamic_pointer_cast<Board>(std::static_pointer_cast<Destroyable>(shell->extClassLoaded));
  }
  platform::display::DisplayObjectPtr hudButton() {
    auto hud = std::dynamic_pointer_cast<Screen>(shell->HUD);
    EXPECT_TRUE(hud);
    return hud ? hud->part(m_button) : nullptr;
  }
  // Opens the board from the HUD and waits for its five stage records.
  std::shared_ptr<Board> openBoard() {
    auto button = hudButton();
    if (!button) return nullptr;
    click(button);
    EXPECT_TRUE(until([&] { return board() && board()->records().size() == 5 && !overlayUp(); }));
    return board();
  }
  platform::Value call(const std::string& method, platform::Value args = platform::Value::array()) {
    platform::Value full = platform::Value::array({ Character::sessionkey, Character::char_id });
    for (const platform::Value& a : args) full.push_back(a);
    return send(m_service + "." + method, full);
  }
  // The report of a passed stage, with the figures its controller sends.
  platform::Value finish(int serverStage, platform::Value figures) {
    platform::Value args = platform::Value::array({ serverStage });
    for (const platform::Value& f : figures) args.push_back(f);
    return call("finishStage", args);
  }
  // Every stage passed: the board's claim promotes the character to the rank with the tokens added, shows the
  // rewards, and the server refuses a second claim.
  void claimPromotion(const std::string& rank, int32_t tokensAdded, const std::string& promoteCall) {
    auto exam = openBoard();
    ASSERT_TRUE(exam);
    auto claim = exam->art()->getChildByPath("panelMC.panel.btnClaim");
    ASSERT_TRUE(claim->visible());
    const int32_t tokens = Character::account_tokens.get();
    click(claim);
    ASSERT_TRUE(until([&] { return Character::character_rank == rank && !overlayUp(); }));
    EXPECT_FALSE(claim->visible());
    EXPECT_EQ(Character::account_tokens.get(), tokens + tokensAdded);
    EXPECT_TRUE(screen<GetReward>()) << "the rewards are shown";
    EXPECT_TRUE(Reply(call(promoteCall)).is(2)) << "claimed once";
  }

 private:
  std::string m_service, m_button;
};

}  // namespace dw::test
