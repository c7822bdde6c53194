// The panel that closes a PvP battle: a battle the local server runs to its end on both fighters' clients, the
// rewards credited to the fighter and not to a watcher, the rematch handshake as a table of what a player does and
// what the client answers, and a rematch both accept starting the next battle with the old panel closed and no
// return to the lobby.
#include <gtest/gtest.h>

#include "Managers/PvPBattleManager.h"
#include "Storage/Character.h"
#include "pvp/BattleResult.h"
#include "pvp/InviteNotices.h"
#include "pvp/battle/Battle.h"
#include "pvp/battle/CharacterManager.h"
#include "support/ListReads.h"
#include "support/PvPFixture.h"

namespace dw::test {
namespace {

using multiplayer::Battle;
using platform::Value;
using platform::display::MouseEvent;
using platform::display::MovieClip;
using platform::display::TextField;

class PvPResultTest : public PvPTest {
 protected:
  // Tears the standalone panel down before the base fixture, since that panel was added to the
  // shell's loader. The null check covers tests that never call result(). A test that already
  // destroyed its panel causes a second destroy here, and a repeated destroy must not send another
  // rematch answer.
  void TearDown() override {
    if (panel) panel->destroy();
    panel.reset();
    PvPTest::TearDown();
  }

  // Gives null both when no battle handler is set and when the handler's result is not a
  // BattleResult. The waits can therefore poll it from before the battle ends, and a null after a
  // rematch shows that the old panel was let go.
  std::shared_ptr<BattleResult> shownResult() const {
    auto handler = PvPBattleManager::BATTLE_HANDLER;
    return handler ? std::dynamic_pointer_cast<BattleResult>(handler->result()) : nullptr;
  }
  // Dispatches the click straight at the target, with no hit test, so a covered or hidden part
  // would still hear it. A caller that cares whether the player could reach the part checks
  // visibility first. A null target fails the test but leaves only this helper; the caller carries
  // on.
  static void press(const platform::display::DisplayObjectPtr& target) {
    ASSERT_TRUE(target);
    MouseEvent e { std::string(MouseEvent::CLICK) };
    target->dispatchEvent(e);
  }
  // A missing field comes back as a marker holding its path, so a comparison fails with the path
  // in its message rather than on a null pointer.
  static std::string textIn(const BattleResult& r, const std::string& path) {
    auto field = std::dynamic_pointer_cast<TextField>(r.art()->getChildByPath(path));
    return field ? field->text() : "<no " + path + ">";
  }
  // Null when the shown face has no rematch area, or when that area's current frame has no child
  // of this name. The table test reads that null as "no offer on show".
  static platform::display::DisplayObjectPtr rematchPart(const BattleResult& r, const std::string& name) {
    auto area = std::dynamic_pointer_cast<MovieClip>(r.art()->getChildByPath(r.face() + ".rematchMC"));
    return area ? area->getChildByName(name) : nullptr;
  }

  // A panel on its own over the live connection, its battle emits caught.
  std::shared_ptr<BattleResult> result(const Value& record, bool fought = true) {
    // A new catcher for each panel keeps one case's answers out of the next one's count. It is set
    // on the socket before the panel exists, so nothing the panel emits can slip past it. A panel
    // still held from an earlier call is not destroyed here, only its pointer is replaced, so the
    // caller destroys it first.
    emits = std::make_shared<BattleEmits>();
    PvPSocket::getInstance()->setReplay(emits);
    panel = std::make_shared<BattleResult>(*shell);
    shell->loader()->addChild(panel);
    panel->setResultData(record, fought);
    return panel;
  }

  // Kaito hosts a custom room on the local server, Hoshiro (the other player) joins it ready, and the host starts
  // the battle; both clients say they are ready, so the server runs it.
  void startCustomBattle(OtherPlayer& hoshiro) {
    // Each step waits for the server's reply before the next is sent, because the two players talk
    // over separate connections and their messages have no order between them. The assertions end
    // only this helper, so a failed step shows up again in the caller's later checks.
    auto pvp = PvPSocket::getInstance();
    pvp->emit("Room.create", { Value { { "settings", Value { { "stage", "mission_1055" }, { "mode", "casual" } } },
                                       { "password", "" } } });
    // The id is made by the server, so it has to be read from the lobby's room record once that
    // has arrived.
    ASSERT_TRUE(waitFor([&] { return !platform::getString(lobby->roomInfo(), "room_id").empty(); }));
    const std::string room = platform::getString(lobby->roomInfo(), "room_id");
    hoshiro.emit("Room.join", Value { { "id", room }, { "password", "" } });
    ASSERT_TRUE(waitFor([&] { return hoshiro.last("Room.joinedAsEnemy"); }));
    hoshiro.emit("Room.ready", Value::object());
    ASSERT_TRUE(waitFor([&] { return hoshiro.last("Room.allReady"); }));
    pvp->emit("Battle.start", Value::array({ room }));
    ASSERT_TRUE(waitFor([&] { return battle() && battle()->ready(); }));
    // The other client gets its start record on its own connection, possibly later than ours. It
    // must be in before readyAsHoshiro(), which dereferences it.
    ASSERT_TRUE(waitFor([&] { return hoshiro.count("Battle.started") > 0; }));
    readyAsHoshiro(hoshiro);
  }
  // Needs a "Battle.started" already received on this socket: the battle id is read from the
  // latest one without a null check.
  void readyAsHoshiro(OtherPlayer& hoshiro) {
    const std::string id = platform::getString(*hoshiro.last("Battle.started"), "battleId");
    for (int n = 0; n < 2; ++n) hoshiro.emit("Battle.readyToFight", Value { { "battle_id", id } });
  }

  std::shared_ptr<BattleResult> panel;
  std::shared_ptr<BattleEmits> emits;
};

// Runs two battles in one room. The first is played out and ends in an accepted rematch, which
// must swap battles without passing through the lobby. The second ends by the opponent running and
// is closed by hand, which must pass through it.
TEST_F(PvPResultTest, ABattleTheLocalServerEndsShowsOnBothSidesAndARematchBothAcceptStartsTheNextInPlace) {
  open();
  auto hoshiro = other();
  ASSERT_TRUE(waitFor([&] { return lobby->character != nullptr; }));
  // The totals start from figures that are not zero, so a reward that replaced a total would
  // differ from one added to it: gold 1000 + 500 = 1500, xp 50 + 240 = 290, points 7 + 12 = 19.
  Character::character_gold = "1000";
  Character::character_xp = "50";
  Character::character_pvp_point = 7;
  startCustomBattle(*hoshiro);
  // Kept as a copy because battle() will later give the rematch's battle, and the id is how the
  // two are told apart.
  const std::string firstBattle = battle()->start().battleId;

  // The rounds run on the server until Hoshiro has no HP left; each side gets its own end record.
  ASSERT_TRUE(waitFor([&] { return shownResult() != nullptr; }, 20000));
  auto first = shownResult();
  EXPECT_EQ(first->face(), "victoryMC");
  EXPECT_TRUE(first->visible());
  EXPECT_EQ(first->parent(), shell->loader().get()) << "the panel lies on the screen host above the battle";
  EXPECT_EQ(textIn(*first, "victoryMC.goldMc.txt"), "500");
  EXPECT_EQ(textIn(*first, "victoryMC.txt_trophy"), "12");
  EXPECT_EQ(Character::character_gold.get(), "1500");
  EXPECT_EQ(Character::character_xp, "290");
  EXPECT_EQ(Character::character_pvp_point, 19);
  EXPECT_TRUE(first->rematchOpen());
  ASSERT_TRUE(waitFor([&] { return hoshiro->last("Battle.ended"); }));
  const Value& theirs = *hoshiro->last("Battle.ended");
  // The record's id is the winner's, so the loser's record also carries Kaito's id, while the
  // trophy change is the loser's own: -8 against the winner's 12.
  EXPECT_EQ(platform::toInt(theirs["id"]), 70001) << "Kaito won on Hoshiro's side too";
  EXPECT_EQ(platform::toInt(theirs["trophy"]), -8);
  EXPECT_EQ(theirs["rematch"], true);

  // Kaito asks for the rematch; Hoshiro is invited and accepts; the server starts the next battle on both sides.
  press(rematchPart(*first, "btn_rematch"));
  // The button goes as soon as it is pressed, before the other player has answered, so the request
  // cannot be repeated while the waiting message stands.
  EXPECT_FALSE(rematchPart(*first, "btn_rematch")->visible());
  ASSERT_FALSE(messages().empty());
  EXPECT_EQ(LAST_OF(messages()), BattleResult::WAITING);
  ASSERT_TRUE(waitFor([&] { return hoshiro->last("Battle.rematch.invited"); }));
  EXPECT_EQ(platform::getString((*hoshiro->last("Battle.rematch.invited"))["host"], "name"), "Kaito");
  hoshiro->emit("Battle.rematch.answer", Value { { "accept", true } });
  // Compares ids because battle() may still give the first battle until the swap, and a plain null
  // check would pass on that one at once.
  ASSERT_TRUE(waitFor([&] { return battle() && battle()->start().battleId != firstBattle; }));
  EXPECT_TRUE(first->destroyed());
  EXPECT_FALSE(first->parent()) << "the old panel left the screen host";
  EXPECT_FALSE(shownResult());
  EXPECT_FALSE(lobby->visible());
  EXPECT_FALSE(lobby->inLobby()) << "no trip to the lobby between the two battles";
  EXPECT_EQ(PvPBattleManager::getBattle(), lobby->battleUI);
  // The other player's socket keeps its events across both battles, so the second start is the one
  // that brings the count to two.
  ASSERT_TRUE(waitFor([&] { return hoshiro->count("Battle.started") == 2; }));
  ASSERT_TRUE(waitFor([&] { return battle()->ready(); }));

  // The second battle: Hoshiro runs, so Kaito wins again; the panel's close goes back to the lobby this time.
  const std::string second = battle()->start().battleId;
  hoshiro->emit("Battle.action.run", Value { { "battle_id", second } });
  ASSERT_TRUE(waitFor([&] { return shownResult() != nullptr; }, 20000));
  auto last = shownResult();
  press(last->art()->getChildByPath("victoryMC.btn_close"));
  EXPECT_TRUE(last->destroyed());
  EXPECT_FALSE(lobby->battleUI);
  EXPECT_TRUE(lobby->visible());
  EXPECT_TRUE(lobby->inLobby());
  // The second win pays on top of the first: 1500 + 500 = 2000.
  EXPECT_EQ(Character::character_gold.get(), "2000");
  ASSERT_TRUE(waitFor([&] { return hoshiro->count("Battle.rematch.closed") > 0; }))
      << "the close answered no, which ends the offer for the other side";
}

// What a player does on the panel, and the rematch answers the client sends for it.
enum class Step { Rematch, Invite, Accept, Reject, OfferClosed, Close, Claim, ForRematch, Destroy };

// Each case builds its own panel, plays the steps on it and compares the answers caught with the
// list in the table. The cases share the rule that a panel sends at most one refusal, and none
// once its offer is over or it was closed for the rematch.
TEST_F(PvPResultTest, TheRematchAnswersFollowWhatThePlayerDoes) {
  open();
  // An empty answers list means silence, which differs from { false }, an explicit no. For
  // "rematch then close" the press sends accept true and the close then withdraws it with accept
  // false, giving { true, false }. For "a rejected notice, then the close" the rejection has
  // already said no, so the close adds nothing and one false remains.
  struct Case {
    const char* name;
    Value rematch;
    std::vector<Step> steps;
    std::vector<bool> answers;  // the "accept" of each "Battle.rematch.answer", in order
    bool noticeShown;  // the rematch notice stood at some point
  } cases[] = {
    { "closing answers no once", true, { Step::Close, Step::Close, Step::Destroy }, { false }, false },
    { "claim is a close", true, { Step::Claim }, { false }, false },
    { "rematch then close", true, { Step::Rematch, Step::Close }, { true, false }, false },
    { "an accepted notice", true, { Step::Invite, Step::Accept, Step::Close }, { true, false }, true },
    { "a rejected notice, then the close",
      true,
      { Step::Invite, Step::Reject, Step::Rematch, Step::Close },
      { false },
      true },
    { "the server ends the offer", true, { Step::Invite, Step::OfferClosed, Step::Rematch, Step::Close }, {}, true },
    { "closed for the rematch", true, { Step::ForRematch, Step::Destroy, Step::Close }, {}, false },
    { "destroyed, then closed for the rematch", true, { Step::Destroy, Step::ForRematch }, { false }, false },
    { "no offer in the record", Value(), { Step::Invite, Step::Rematch, Step::Close }, {}, false },
    { "an offer given as text", "true", { Step::Invite, Step::Close }, {}, false },
    { "an offer given as 1", 1, { Step::Invite, Step::Close }, {}, false },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Value record { { "id", 70001 }, { "trophy", 4 } };
    // A null in the table leaves the key out of the record altogether, so that case tests an
    // absent offer and not a null one.
    if (!c.rematch.is_null()) record["rematch"] = c.rematch;
    auto r = result(record);
    // An offer counts only as a real boolean true. The text "true" and the number 1 must leave the
    // rematch closed, and then the button is absent too.
    EXPECT_EQ(rematchPart(*r, "btn_rematch") != nullptr, r->rematchOpen()) << "frame 2 holds the rematch button";
    bool noticeShown = false;
    for (Step step : c.steps) {
      auto notice = r->art()->getChildByPath("inviteMC");
      switch (step) {
        case Step::Rematch:
          // Pressed only when present and visible, as a player would have to, since press() itself
          // does not look. After a rejection or an ended offer this step may therefore do nothing.
          if (auto button = rematchPart(*r, "btn_rematch"); button && button->visible()) press(button);
          break;
        case Step::Invite:
          // receive() hands the event to the client's listeners directly, so the table needs no
          // second player and no waiting.
          PvPSocket::getInstance()->receive(BattleResult::REMATCH_INVITED,
                                            Value { { "host", Value { { "name", "Hoshiro" }, { "level", 65 } } } });
          break;
        case Step::Accept: press(r->art()->getChildByPath("inviteMC.btn_accept")); break;
        case Step::Reject: press(r->art()->getChildByPath("inviteMC.btn_reject")); break;
        case Step::OfferClosed: PvPSocket::getInstance()->receive(BattleResult::REMATCH_CLOSED, nullptr); break;
        // Can run on a panel that is already destroyed, as in the first case's second close. The
        // art is still reachable then, and the press must bring no second answer.
        case Step::Close: press(r->art()->getChildByPath(r->face() + ".btn_close")); break;
        case Step::Claim: press(rematchPart(*r, "btn_claim")); break;
        case Step::ForRematch: r->closeForRematch(); break;
        case Step::Destroy: r->destroy(); break;
      }
      // Looked at after every step and remembered, because a later step can take the notice down
      // before the case ends.
      if (!r->destroyed() && r->invites() && !r->invites()->stack().empty()) noticeShown = true;
    }
    std::vector<bool> answers;
    for (const Value& a : emits->of(BattleResult::REMATCH_ANSWER)) answers.push_back(a["accept"] == true);
    EXPECT_EQ(answers, c.answers);
    EXPECT_EQ(noticeShown, c.noticeShown);
    EXPECT_TRUE(r->destroyed());
    // With the panel gone, a late offer or its end must reach nobody: the number of answers stays
    // what the table expects.
    PvPSocket::getInstance()->receive(BattleResult::REMATCH_CLOSED, nullptr);
    PvPSocket::getInstance()->receive(BattleResult::REMATCH_INVITED, Value::object());
    EXPECT_EQ(emits->of(BattleResult::REMATCH_ANSWER).size(), c.answers.size()) << "a closed panel hears nothing";
    PvPSocket::getInstance()->setReplay(nullptr);
  }
}

TEST_F(PvPResultTest, TheFaceAndTheRewardsFollowTheRecordAndOnlyAFoughtBattlePays) {
  open();
  ASSERT_TRUE(waitFor([&] { return lobby->character != nullptr; }));
  // The amounts are powers of two, so the sum tells which rewards were paid: all six give 1 + 2 +
  // 4 + 8 + 16 + 32 = 63, while the four with icons alone would give 15.
  const Value six = Value::array({ "gold_1", "gold_2", "gold_4", "gold_8", "gold_16", "gold_32" });
  // Two gold texts stand for different things: "--" is what the art holds when the record brings
  // no usable rewards, and "0" is written when rewards came without a gold figure. The credited
  // columns are differences from the starting totals, not the totals.
  struct Case {
    const char* name;
    Value record;
    bool fought;
    const char* face;
    const char* goldText;  // the shown face's gold text
    const char* trophyText;
    int icons;
    int64_t goldCredited;
    int pointsCredited;
  } cases[] = {
    { "a won battle",
      Value {
          { "id", 70001 }, { "rewards", Value { { "gold", 500 }, { "xp", 40 }, { "points", 9 } } }, { "trophy", 12 } },
      true, "victoryMC", "500", "12", 0, 500, 9 },
    { "six rewards: four icons, all six paid", Value { { "id", 70101 }, { "rewards", Value { { "etc", six } } } }, true,
      "defeatMC", "0", "0", 4, 63, 0 },
    { "no rewards: the art's texts, nothing paid", Value { { "id", 70001 }, { "trophy", -8 } }, true, "victoryMC", "--",
      "-8", 0, 0, 0 },
    { "a watched battle shows but pays nothing",
      Value { { "id", 70001 }, { "rewards", Value { { "gold", 500 }, { "points", 9 }, { "etc", six } } } }, false,
      "victoryMC", "500", "0", 4, 0, 0 },
    { "no record at all", Value(), true, "defeatMC", "--", "0", 0, 0, 0 },
    { "no winner", Value { { "rewards", Value { { "gold", 5 } } } }, true, "defeatMC", "5", "0", 0, 5, 0 },
    { "a gold figure that does not stand", Value { { "id", 70001 }, { "rewards", Value { { "gold", -5 } } } }, true,
      "defeatMC", "--", "0", 0, 0, 0 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Character::character_gold = "1000";
    Character::character_pvp_point = 1;
    // Messages pile up over the cases, so only growth past this count belongs to the current one.
    const size_t toasts = messages().size();
    auto r = result(c.record, c.fought);
    EXPECT_EQ(r->face(), c.face);
    EXPECT_TRUE(r->art()->getChildByName(c.face)->visible());
    EXPECT_EQ(textIn(*r, std::string(c.face) + ".goldMc.txt"), c.goldText);
    EXPECT_EQ(textIn(*r, std::string(c.face) + ".txt_trophy"), c.trophyText);
    int icons = 0;
    // Each visible flag adds 0 or 1, which gives the number of icons on show. The loop ends at the
    // panel's own limit, so rewards past it are checked through the gold credited.
    for (int i = 0; i < BattleResult::ICONS; ++i)
      icons += r->art()->getChildByPath(std::string(c.face) + ".iconMc_" + std::to_string(i))->visible();
    EXPECT_EQ(icons, c.icons);
    EXPECT_EQ(Character::character_gold.get(), std::to_string(1000 + c.goldCredited));
    EXPECT_EQ(Character::character_pvp_point, 1 + c.pointsCredited);
    // Whether a refusal is expected is read from the case's name, so renaming that row without
    // changing this text would turn the expectation round.
    const bool refused = std::string(c.name).find("does not stand") != std::string::npos;
    EXPECT_EQ(messages().size() > toasts, refused) << "a record that does not read says so";
    // Destroyed here because result() would only replace the pointer and leave this panel on the
    // loader for the next case.
    r->destroy();
    PvPSocket::getInstance()->setReplay(nullptr);
  }
}

}  // namespace
}  // namespace dw::test
