// Jounin stages 4 and 5 as the player meets them (fixtures/scripts/jounin-stage45.txt through the application object
// against the local server, headless): the script logs in as kaito and goes into the village; there each stage is
// started as the exam board starts it (the server's start, then the stage loader with the stage of its reply). The
// script reads the temple's briefing, wins its team battle on auto battle and reads the pass; then, on the snake
// hunt, the briefing on the map, the walk to the hunter, the first battle until the rivals interrupt, the second
// battle, the closing scene and the certificate, whose click reports the stage. A picture of each step is saved
// under snapshots/jounin-stage45/; the server then counts both stages as passed.
//
// The jounin board is not in the client yet: the application here stands in for its start button. Once the village
// shows, it reports the first three stages passed as they report themselves, then starts stage 4; once the temple
// has ended in the village, it starts stage 5.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "amf/Reply.h"
#include "app/RealStart.h"
#include "missions/Mission_135.h"
#include "missions/Mission_136.h"
#include "platform/display/Event.h"
#include "platform/render/Png.h"
#include "shell/GetReward.h"
#include "shell/main.h"

namespace dw::test {
namespace {

using platform::Value;

class BoardStandIn : public app::Application {
 public:
  using Application::Application;
  int started { 0 };
  std::vector<std::string> refused;

 protected:
  void boot() override {
    Application::boot();
    stage().addEventListener(platform::display::Event::ENTER_FRAME, [this](platform::display::Event&) { onFrame(); });
  }

 private:
  bool inVillage() const {
    auto village = document() ? document()->keptScreen("Panels.Village") : nullptr;
    return village && village->parent() == document()->loader().get();
  }
  bool rewardPopupUp() const {
    for (const auto& child : document()->children())
      if (std::dynamic_pointer_cast<GetReward>(child)) return true;
    return false;
  }
  void onFrame() {
    if (m_asking || !document()) return;
    if (started == 0 && inVillage()) {
      if (m_villageSince < 0) m_villageSince = runtime().now();
      // The login gift's popup first: it comes with the village.
      if (runtime().now() - m_villageSince < GIFT_GRACE_MS || rewardPopupUp()) return;
      passEarlierStages(6);
      return;
    }
    auto temple = std::dynamic_pointer_cast<Mission_135>(document()->exam_stage);
    if (started == 4 && temple && temple->ended() && inVillage()) start(5);
  }
  void send(int serverStage, const std::string& method, Value extra, std::function<void(const Value&)> then) {
    m_asking = true;
    Value args = Value::array({ Character::sessionkey, Character::char_id, serverStage });
    if (!extra.is_null()) args.push_back(std::move(extra));
    document()->amf()->service("JouninExam." + method, std::move(args), [this, then](const Value& reply) {
      m_asking = false;
      then(reply);
    });
  }
  void passEarlierStages(int serverStage) {
    if (serverStage > 8) {
      // A team stage's report without the exam's two enemy ids is refused.
      send(9, "finishStage", Value::array({ "ene_45" }), [this](const Value& reply) {
        if (Reply(reply).ok()) refused.push_back("a report without the enemy ids was accepted");
        start(4);
      });
      return;
    }
    // The kekkai forest reports its four seals.
    send(serverStage, "finishStage", serverStage == 8 ? Value(4) : Value(nullptr), [this, serverStage](const Value& reply) {
      if (!Reply(reply).ok()) refused.push_back("finishStage " + std::to_string(serverStage));
      passEarlierStages(serverStage + 1);
    });
  }
  void start(int board) {
    started = board;
    send(board + 5, "startStage", nullptr, [this, board](const Value& reply) {
      if (Reply(reply).message() != "start_stage_" + std::to_string(board) ||
          !document()->loadJouninStage("stage" + std::to_string(board)))
        refused.push_back("startStage " + std::to_string(board + 5));
    });
  }

  static constexpr int64_t GIFT_GRACE_MS = 1500;
  int64_t m_villageSince { -1 };
  bool m_asking { false };
};

TEST(ScriptedJouninStages45, TheTempleAndTheSnakeHuntArePlayedToTheCertificateAndBothPassesReachTheServer) {
  const std::string folder = std::string(DW_BINARY_DIR) + "/snapshots/jounin-stage45";
  std::filesystem::remove_all(folder);
  RealStart start;
  ASSERT_TRUE(start.serverUp()) << start.serverError();
  BoardStandIn app(start.options(std::string(DW_SOURCE_DIR) + "/fixtures/scripts/jounin-stage45.txt", folder));
  ASSERT_EQ(app.run(), 0) << app.script()->error();
  EXPECT_TRUE(app.refused.empty()) << ::testing::PrintToString(app.refused);
  EXPECT_EQ(app.started, 5);
  auto hunt = std::dynamic_pointer_cast<Mission_136>(app.document()->exam_stage);
  ASSERT_TRUE(hunt);
  EXPECT_TRUE(hunt->ended());
  for (const char* picture :
       { "temple-briefing.png", "temple-battle.png", "temple-passed.png", "temple-village.png", "snake-briefing.png",
         "snake-map.png", "snake-battle-1.png", "snake-interrupted.png", "snake-battle-2.png", "snake-closing.png",
         "snake-certificate.png", "snake-village.png" }) {
    auto read = platform::readPng(folder + "/" + picture);
    ASSERT_TRUE(read) << picture;
    EXPECT_EQ(read->width(), 1920) << picture;
  }
  // What the server kept: both team stages passed (their reports carried the exam's two enemy ids).
  Value data;
  bool answered = false;
  app.document()->amf()->service("JouninExam.getData", Value::array({ Character::sessionkey, Character::char_id }),
                                 [&](const Value& reply) {
                                   data = reply;
                                   answered = true;
                                 });
  ASSERT_TRUE(app.runtime().runUntil([&] { return answered; }, 5000));
  ASSERT_TRUE(Reply(data).ok());
  EXPECT_EQ(platform::toInt(data["data"][3]["status"]), 2);
  EXPECT_EQ(platform::toInt(data["data"][4]["status"]), 2);
}

}  // namespace
}  // namespace dw::test
