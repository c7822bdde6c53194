/*
 * Runs a draw made of two server commands joined by one animation clip. startLuckyChoice brings
 * the right-hand prize and starts the clip, which stops at its pick frame; a ball click there
 * sends chooseLuckyBall, whose reply grants the prize and sends the clip to a ball's opening. The
 * clip's frame actions call back into the screen and draw what m_right and m_left hold at that
 * moment, so both are set before the clip is started. A prize still waiting in the first record
 * joins the same path at continueLuckyChoice. Beside the draw, a pager over m_others fills the
 * prize list.
 */
#include "events/Anniversary4th_LuckyChoice.h"

#include <algorithm>
#include <utility>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "events/Anniversary4th_GachaLists.h"
#include "events/BossEvent.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

using anniversary4th::idText;

DW_REGISTER_SCREEN(Anniversary4th_LuckyChoice::NAME, Anniversary4th_LuckyChoice);

namespace {

constexpr std::string_view ANIMATION = "playDrawAnimation";
constexpr std::string_view LEFT = "leftBall", RIGHT = "rightBall";
// More prizes than any list the draw can give.
constexpr size_t MOST_PRIZES = 1000;

// n("coinsMc.coin_", 3) gives "coinsMc.coin_3".
std::string n(std::string_view prefix, int i, std::string_view child = "") {
  return std::string(prefix) + std::to_string(i) + (child.empty() ? "" : "." + std::string(child));
}
// ball(LEFT, "iconMc0") gives "playDrawAnimation.leftBall.iconMc0".
std::string ball(std::string_view which, std::string_view child = "") {
  return std::string(ANIMATION) + "." + std::string(which) + (child.empty() ? "" : "." + std::string(child));
}

// Built at the first call and kept. The 18 fixed names, 5 coins, 8 grand slots, 30 page slots and
// 62 winners' parts make 123 paths.
const std::vector<std::string>& partNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out = { "txt_tokens",
                                     "coinsMc",
                                     "play_coin_1",
                                     "play_token_20",
                                     "btn_Recharge",
                                     "btn_history",
                                     "btn_rewards",
                                     "btn_close",
                                     std::string(ANIMATION),
                                     ball(LEFT),
                                     ball(LEFT, "questionMarkMc"),
                                     ball(LEFT, "iconMc0"),
                                     ball(RIGHT),
                                     ball(RIGHT, "iconMc0"),
                                     "rewardListMC",
                                     "rewardListMC.btn_prev",
                                     "rewardListMC.btn_next",
                                     "rewardListMC.btn_close" };
    // Coins are numbered from 1, coin_1 to coin_5, while the prize slots below start at 0.
    for (int i = 1; i <= Anniversary4th_LuckyChoice::COINS; ++i) out.push_back(n("coinsMc.coin_", i));
    for (int i = 0; i < Anniversary4th_LuckyChoice::GRAND_SLOTS; ++i) out.push_back(n("rewardListMC.iconMC", i));
    for (int i = 0; i < Anniversary4th_LuckyChoice::PAGE; ++i) out.push_back(n("rewardListMC.icon", i));
    for (std::string& name : anniversary4th::winnerPartNames()) out.push_back(std::move(name));
    return out;
  }();
  return names;
}

// Chooses a part's kind from the last piece of its path: "rewardListMC.btn_prev" is judged as
// "btn_prev" and becomes an Object. A name without a dot is judged whole, since rfind then gives
// npos and npos + 1 wraps to 0.
Screen::Kind kindOf(std::string_view name) {
  const std::string_view last = name.substr(name.rfind('.') + 1);
  if (last.starts_with("txt_") || last == "no" || last == "lv" || last == "facebookName" || last == "rDate")
    return Screen::Text;
  if (last == ANIMATION || last == LEFT || last == RIGHT || last == "questionMarkMc") return Screen::Clip;
  // The test for "MC" minds case, so "rewardListMC" passes it but "coinsMc" does not and has to be
  // named. The clips ending in "Mc" or named otherwise were already taken by the line before.
  if (last.starts_with("icon") || last.ends_with("MC") || last == "coinsMc" || last == "mcWorld") return Screen::Holder;
  return Screen::Object;
}

// A function-local static, so the table exists as soon as anything asks for it, whatever the order
// in which static objects are set up.
const PartsTable& partsTable() {
  static const PartsTable table = anniversary4th::requiredParts(partNames(), kindOf);
  return table;
}
DW_REGISTER_PARTS(Anniversary4th_LuckyChoice::NAME, partsTable());

// A list of prize ids; an entry that names no prize refuses the reply.
std::vector<std::string> prizeList(Figures& f, const Value& list, std::string_view what) {
  std::vector<std::string> out;
  // A null list counts as an empty one. Anything else that is no list, or is longer than
  // MOST_PRIZES, refuses the reply.
  if (list.is_null()) return out;
  if (!list.is_array() || list.size() > MOST_PRIZES) {
    f.refuse("its " + std::string(what) + " is no list of prizes");
    return out;
  }
  for (const Value& v : list) {
    out.push_back(idText(v));
    if (out.back().empty()) f.refuse("a prize of its " + std::string(what) + " names nothing");
  }
  return out;
}

}  // namespace

Anniversary4th_LuckyChoice::Anniversary4th_LuckyChoice(main& host, const Value&)
    : Anniversary4thScreen(host, NAME, partsTable()) {}

Anniversary4th_LuckyChoice::~Anniversary4th_LuckyChoice() = default;

// Puts the screen in its resting state, with both panels hidden and the clips at frame 1, and asks
// for the record. The wiring done here lasts for the screen's life; the ball clicks and the click
// that resets a shown draw are wired later, by the hooks.
void Anniversary4th_LuckyChoice::setUp() {
  refreshTokens();
  part("mcWorld")->setVisible(false);
  part("rewardListMC")->setVisible(false);
  // The draw's hooks: frame actions of the animation's art.
  auto animation = part<MovieClip>(ANIMATION);
  wire(
      animation, [this] { displayRightHandRewardStart(); }, "displayRightHandRewardStart");
  wire(
      animation, [this] { stopRightHandRewardStart(); }, "stopRightHandRewardStart");
  wire(
      animation, [this] { stopAndDisplay(); }, "stopAndDisplayLeftHandReward");
  // Both openings end in the same handler, because by then m_left and m_right hold both prizes
  // whichever ball was taken.
  wire(
      animation, [this] { stopAndDisplay(); }, "stopAndDisplayRightHandReward");
  // The clips must stand still until a draw begins: playing now, the animation would reach its
  // reveal hook with no prize in m_right.
  toFirstFrames(false);
  command(
      "getLuckyChoiceData", Value::array(), [this](const Reply& reply) { getLuckyChoiceDataResponse(reply.raw()); },
      Replies::Every);
  wire("rewardListMC.btn_prev", [this] { changeRewardsPage(-1); });
  wire("rewardListMC.btn_next", [this] { changeRewardsPage(1); });
  // The pager calls back through drawn, so the page buttons and the record only tell the pager
  // what changed and showRewards does the drawing.
  m_pager.attach(*this, { .drawn = [this] { showRewards(); } });
  wire("rewardListMC.btn_close", [this] { part("rewardListMC")->setVisible(false); });
  wire("mcWorld.btn_close", [this] { part("mcWorld")->setVisible(false); });
  // The button's own name is sent as the kind of play, and startLuckyChoiceResponse compares the
  // reply's playType with the same text.
  wire("play_coin_1", [this] { playLuckyChoice("play_coin_1"); });
  wire("play_token_20", [this] { playLuckyChoice("play_token_20"); });
  wire("btn_Recharge", [this] { recharge(); });
  wire("btn_history", [this] { onHistory(); });
  wire("btn_rewards", [this] { part("rewardListMC")->setVisible(true); });
  wire("btn_close", [this] { closeTo(); });
}

// --- the record and the prize list --------------------------------------------------------------------------------

void Anniversary4th_LuckyChoice::getLuckyChoiceDataResponse(const Value& reply) {
  struct Record {
    int64_t coins { 0 };
    std::vector<std::string> grand, others;
    std::string waiting;
  };
  // Read without a status test: a record is taken from whatever reply brings one.
  static const Value none = Value::object();
  const Value& found = platform::at(reply, "data");
  // The empty object gives the reader something to read when the reply has no record; the refusal
  // inside the reader then decides the outcome.
  const Value& data = found.is_object() ? found : none;
  const auto got = Reply(data).read([&found, &data](Figures& f) {
    Record r;
    if (!found.is_object()) f.refuse("it holds no lucky-choice record");
    // The 0 is the default for a record without coins; the reply to a start is read without one.
    r.coins = f.get("coins", range::count, 0);
    const Value& rewards = platform::at(data, "rewards");
    r.grand = prizeList(f, platform::at(rewards, "grand_rewards"), "grand prizes");
    r.others = prizeList(f, platform::at(rewards, "other_rewards"), "other prizes");
    r.waiting = idText(platform::at(data, "right_hand_reward"));
    return r;
  });
  if (!got) return shell().showMessage(got.refusal());
  drawCoins(got->coins);
  auto list = part<DisplayObjectContainer>("rewardListMC");
  // Grand prizes do not page: the first eight go straight into iconMC0 to iconMC7, and any further
  // ones are not drawn.
  for (size_t i = 0; i < got->grand.size() && i < static_cast<size_t>(GRAND_SLOTS); ++i)
    anniversary4th::drawPrize(shell(), list->getChildByName(n("iconMC", static_cast<int>(i))), got->grand[i]);
  // The prizes must be in place before the pager is told their number, because drawing a page
  // looks them up in m_others. At 30 a page, 65 prizes make pages of 30, 30 and 5.
  m_others = got->others;
  m_pager.show(m_others.size());
  // A paid draw whose pick was never made plays again up to the pick.
  if (!got->waiting.empty()) continueLuckyChoice(got->waiting);
}

// With 3 coins, coin_1 to coin_3 are lit and coin_4 and coin_5 dimmed; 5 or more light all five,
// and 0 dims them all.
void Anniversary4th_LuckyChoice::drawCoins(int64_t coins) {
  for (int i = 1; i <= COINS; ++i) anniversary4th::setDimmed(shell(), *part(n("coinsMc.coin_", i)), i > coins);
}

// All 30 slots are visited for each page, so that a short page hides the slots a fuller one had
// filled.
void Anniversary4th_LuckyChoice::showRewards() {
  for (int i = 0; i < PAGE; ++i) showReward(i, m_pager.row(i));
}

// Only the sign of step counts: the pager moves one step forward for a positive value and one back
// otherwise.
void Anniversary4th_LuckyChoice::changeRewardsPage(int step) { m_pager.step(step > 0); }

// k is an index into m_others, or empty when the page has no prize for this slot. The slot is
// emptied in either case, so no icon or amount of the former page stays behind.
void Anniversary4th_LuckyChoice::showReward(int i, std::optional<size_t> k) {
  auto slot = part(n("rewardListMC.icon", i));
  slot->setVisible(k.has_value());
  anniversary4th::emptyPrize(slot);
  if (k) anniversary4th::drawPrize(shell(), slot, m_others[*k]);
}

// --- the draw -----------------------------------------------------------------------------------------------------

void Anniversary4th_LuckyChoice::playLuckyChoice(std::string_view button) {
  // Nothing on the screen changes yet; coins, tokens and the animation wait for the reply.
  command("startLuckyChoice", Value::array({ std::string(button) }),
          [this](const Reply& reply) { startLuckyChoiceResponse(reply); });
}

void Anniversary4th_LuckyChoice::startLuckyChoiceResponse(const Reply& reply) {
  struct Start {
    int64_t coins { 0 };
    std::string playType, right;
  };
  const auto got = reply.read([&reply](Figures& f) {
    Start s;
    s.coins = f.get("coins", range::count);
    s.playType = idText(reply["playType"]);
    s.right = idText(reply["right_hand_reward"]);
    // The right-hand prize is required because the reveal draws it before the pick. An empty
    // playType is let through and merely lowers no tokens.
    if (s.right.empty()) f.refuse("it names no right-hand prize");
    return s;
  });
  if (!got) return shell().showMessage(got.refusal());
  drawCoins(got->coins);
  // Only a token play lowers the token count here, by TOKEN_PRICE. What a coin play costs is
  // already in the coin figure the reply brought.
  if (got->playType == "play_token_20") {
    lowerTokens(TOKEN_PRICE);
    refreshTokens();
  }
  continueLuckyChoice(got->right);
}

// Starts a reveal, for a fresh play and for one left waiting alike. m_left is cleared because the
// left prize is known only once the pick is answered, and until then leftHandReward() must not
// give that of the former draw.
void Anniversary4th_LuckyChoice::continueLuckyChoice(const std::string& right) {
  m_right = right;
  m_left.clear();
  // A new reveal ends a shown draw: the click that would put it back to frame 1 goes with it.
  events().removeListener(part(ANIMATION).get(), EventHandler::CLICK);
  toFirstFrames(true);
}

// Runs while the animation goes on playing. Only the right prize is known, so the left slot is
// hidden to keep an icon from a former draw out of sight.
void Anniversary4th_LuckyChoice::displayRightHandRewardStart() {
  drawBall(RIGHT, m_right);
  part(ball(LEFT, "iconMc0"))->setVisible(false);
}

// Holds the clip at the pick frame, where it stays until chooseLuckyBallResponse moves it.
void Anniversary4th_LuckyChoice::stopRightHandRewardStart() {
  part<MovieClip>(ANIMATION)->stop();
  drawBall(RIGHT, m_right);
  part(ball(LEFT, "iconMc0"))->setVisible(false);
  // This hook runs in each draw but the balls are wired only in the first. Their handlers then
  // stay, which is why chooseBall has to check the frame itself.
  if (m_ballsWired) return;
  m_ballsWired = true;
  wire(ball(LEFT), [this] { chooseBall(LEFT); });
  wire(ball(RIGHT), [this] { chooseBall(RIGHT); });
}

void Anniversary4th_LuckyChoice::chooseBall(std::string_view which) {
  auto animation = part<MovieClip>(ANIMATION);
  // Both tests are needed: the clip must be at frame 70 and stopped there. A click at frame 40 of
  // the reveal, or at 75 with the prizes shown, sends nothing.
  if (animation->currentFrame() != PICK_FRAME || animation->isPlaying()) return;
  command("chooseLuckyBall", Value::array({ std::string(which) }),
          [this](const Reply& reply) { chooseLuckyBallResponse(reply); });
}

void Anniversary4th_LuckyChoice::chooseLuckyBallResponse(const Reply& reply) {
  struct Pick {
    std::string ball, left, right;
    Value reward;
  };
  const auto got = reply.read([&reply](Figures& f) {
    Pick p;
    p.ball = idText(reply["ball"]);
    p.left = idText(reply["left_hand_reward"]);
    p.right = idText(reply["right_hand_reward"]);
    const Value& won = reply["reward_got"];
    // A null reward_got becomes an empty list, so the pick goes on with nothing to grant. Any
    // other value that gives no ids refuses the reply.
    auto ids = won.is_null() ? std::optional<Value>(Value::array()) : bossevent::rewardIds(won);
    if (!ids)
      f.refuse("the prize it grants is no list of ids");
    else
      p.reward = std::move(*ids);
    return p;
  });
  if (!got) return shell().showMessage(got.refusal());
  // addRewards answers with a text, empty when the grant went through. Otherwise the text is told
  // and the handler ends, with the prizes unchanged and the clip still at the pick frame.
  if (const std::string refused = Character::addRewards(got->reward); !refused.empty())
    return shell().showMessage(refused);
  m_left = got->left;
  m_right = got->right;
  refreshTokens();
  // The ball named in the reply decides the opening, not the one clicked: "leftBall" plays from
  // frame 73 to the stop at 75, otherwise the clip plays from 84 to 86.
  part<MovieClip>(ANIMATION)->gotoAndPlay(got->ball == LEFT ? LEFT_OPENING : RIGHT_OPENING);
}

// drawBall makes its slot visible, which brings back the left slot hidden since the reveal. The
// reset click is wired only now, so a click during the reveal or the opening cannot put the clip
// back.
void Anniversary4th_LuckyChoice::stopAndDisplay() {
  part<MovieClip>(ANIMATION)->stop();
  drawBall(RIGHT, m_right);
  drawBall(LEFT, m_left);
  wire(ANIMATION, [this] { resetDraw(); });
}

void Anniversary4th_LuckyChoice::resetDraw() {
  // The click is removed with the draw it belonged to; left in place, it would reset the next draw
  // in the middle of its reveal.
  events().removeListener(part(ANIMATION).get(), EventHandler::CLICK);
  toFirstFrames(false);
}

void Anniversary4th_LuckyChoice::toFirstFrames(bool playing) {
  // The balls and the question mark are clips with timelines of their own, so moving the outer
  // animation alone would leave them at the frames they had reached.
  for (const std::string& path : { std::string(ANIMATION), ball(LEFT), ball(LEFT, "questionMarkMc"), ball(RIGHT) }) {
    auto clip = part<MovieClip>(path);
    if (playing)
      clip->gotoAndPlay(1);
    else
      clip->gotoAndStop(1);
  }
}

void Anniversary4th_LuckyChoice::drawBall(std::string_view which, const std::string& prize) {
  auto slot = part(ball(which, "iconMc0"));
  slot->setVisible(true);
  anniversary4th::drawPrize(shell(), slot, prize);
}

// --- winners ------------------------------------------------------------------------------------------------------

void Anniversary4th_LuckyChoice::onHistory() {
  // The panel opens before the reply is there. Until then its rows keep what they last showed, and
  // a refused history leaves it open with the message told.
  part("mcWorld")->setVisible(true);
  command("getLuckyDrawHistory", Value::array(), [this](const Reply& reply) { getLuckyDrawHistoryResponse(reply); });
}

void Anniversary4th_LuckyChoice::getLuckyDrawHistoryResponse(const Reply& reply) {
  anniversary4th::showWinners(
      shell(), [this](const std::string& path) { return part(path); }, reply.raw());
}

// --- shared -------------------------------------------------------------------------------------------------------

void Anniversary4th_LuckyChoice::refreshTokens() {
  text("txt_tokens", std::to_string(Character::account_tokens.get()));
}

}  // namespace dw
