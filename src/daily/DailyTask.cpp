/*
 * Shows the day's task and its reward as two views of one clip, each drawn by a script that runs
 * when its frame is entered. The fetched record is kept in m_task and a granted reward in
 * m_pending; both must be set before the clip jumps, because the frame scripts read them. Fetches
 * and claims carry sequence numbers, and a reply or timeout whose number is no longer current does
 * nothing. If the record enables the board, a TaskBoardView is placed over the panel and borrows
 * the reward frames for its own claims, with m_pendingBoard telling the two uses apart.
 */
#include "daily/DailyTask.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Storage/Character.h"
#include "amf/amfConnect.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "daily/TaskBoardView.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Event.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/render/Renderer.h"
#include "shell/Dialogue.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

using platform::display::KeyboardEvent;
using platform::display::Matrix;
using platform::display::Rectangle;
using platform::display::Shape;

DW_REGISTER_SCREEN(DailyTask::NAME, DailyTask);

namespace {

constexpr Screen::Part PARTS[] = {
  { "npcTxt", Screen::Text, Screen::REQUIRED },
};
DW_REGISTER_PARTS(DailyTask::NAME, PARTS);

constexpr std::string_view GET_DATA = "DailyTask.getData";
constexpr std::string_view CLAIM = "DailyTask.claimReward";
constexpr std::string_view REROLL = "DailyTask.rerollTask";
constexpr int GOLD_FRAME = 16, ITEM_FRAME = 17, SKILL_FRAME = 18, WEAPON_FRAME = 19;

// The figures of a daily task record that the screen uses; a record whose figures do not stand is refused whole.
struct TaskFigures {
  int64_t amount { 0 }, total { 0 };
};
Typed<TaskFigures> readTask(const Value& record) {
  return Reply(record).read([](Figures& f) {
    // The list is read only for its check against MOST_REWARDS; the rewards themselves are later
    // taken from the raw record.
    f.list("rewards", DailyTask::MOST_REWARDS);
    return TaskFigures { f.get("amount", range::amount, 0), f.get("total", range::amount, 0) };
  });
}

// Escapes text for the fields that take markup. Going character by character means an ampersand
// written by one replacement is not escaped again.
std::string html(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '&')
      out += "&amp;";
    else
      out.push_back(c);
  }
  return out;
}

bool nonEmptyList(const Value& v) { return v.is_array() && !v.empty(); }

// The object drawn with its own transform set aside into a transparent, smoothed bitmap of its bounds.
std::shared_ptr<platform::display::BitmapData> picture(DisplayObject& object) {
  // The bounds are taken with the object's own matrix set aside, and the matrix is put back before
  // anything else can go wrong with the measure, even when no picture results.
  const Matrix own = object.matrix();
  object.setMatrix({});
  const Rectangle bounds = object.getBounds(&object);
  object.setMatrix(own);
  if (bounds.width < 1 || bounds.height < 1) return nullptr;
  // Rounding up keeps the last partly covered column and row: a width of 80.2 needs 81 pixels.
  auto out = std::make_shared<platform::display::BitmapData>(static_cast<int>(std::ceil(bounds.width)),
                                                             static_cast<int>(std::ceil(bounds.height)), true, 0);
  // Moves the top left corner of the bounds to the bitmap's origin; an object whose bounds start
  // at x -5 is drawn 5 to the right.
  platform::drawIntoBitmap(*out, object, Matrix::translation(-bounds.x, -bounds.y), {}, true);
  return out;
}

}  // namespace

DailyTask::DailyTask(main& shell, const Value&) : Screen(shell, NAME, PARTS) {
  if (auto clip = std::dynamic_pointer_cast<MovieClip>(art())) {
    // The clip rests here until the first record arrives and showTaskFrame moves it on.
    clip->gotoAndStop(START_FRAME);
    clip->addFrameScript(TASK_FRAME - 1, guard([this] { onShow(); }));
    // Every reward frame runs the same handler, which picks its display from the pending reward
    // and not from the frame number. Scripts count from zero, hence the minus one.
    for (int f = GOLD_FRAME; f <= WEAPON_FRAME; ++f) clip->addFrameScript(f - 1, guard([this] { onReward(); }));
  }
  // The staff reroll key listens on the whole stage from the first time the screen is placed there.
  events().addListener(art(), Event::ADDED_TO_STAGE, guard([this](Event&) {
                         // The screen may be placed on the stage more than once; m_keys keeps the
                         // key listener from being added again.
                         if (m_keys || Character::account_type != 99) return;
                         auto stage = this->shell().stage();
                         if (!stage) return;
                         m_keys = true;
                         m_stageKeys = stage;
                         m_keyListener = stage->addEventListener(KeyboardEvent::KEY_DOWN, guard([this](Event& e) {
                                                                   if (auto* key = dynamic_cast<KeyboardEvent*>(&e))
                                                                     onDebugKey(key->keyCode);
                                                                 }));
                       }));
  getData(0);
}

int DailyTask::frame() const {
  auto clip = std::dynamic_pointer_cast<MovieClip>(art());
  return clip ? clip->currentFrame() : 0;
}

// The NPC line's field is found anew: the reward frames bring their own.
void DailyTask::npcText(std::string_view html) const {
  if (auto field = std::dynamic_pointer_cast<TextField>(childAt("npcTxt"))) field->setHtmlText(html);
}

// Sends a request whose handler also receives refused replies and must test the status itself. The
// cover is left to the callers, since it spans several requests. After a fault the caller's timer
// keeps running, so its timeout still decides about a retry or a check.
void DailyTask::send(std::string_view service, std::function<void(const Reply&)> reply) {
  call(std::string(service), nullptr, reply,
       Call { .cover = false, .refused = reply, .faulted = [this](const Value& f) {
               cover(false);
               shell().showMessage(amfConnect::faultText(f));
             } });
}

// --- the fetch -----------------------------------------------------------------------------------------------------

void DailyTask::getData(int attempt) {
  // If this try gets number 1, its timeout raises the number to 2 and the next try takes 3. A late
  // reply that still carries 1 is then dropped.
  const int seq = ++m_dataSeq;
  // The cover goes up once for the whole row of tries; onData, a fault or the last timeout takes
  // it down.
  if (attempt == 0) cover(true);
  stopTimer(m_dataTimer);
  m_dataTimer = after(REPLY_TIMEOUT_MS, [this, seq, attempt] {
    if (seq != m_dataSeq) return;
    m_dataTimer = 0;
    ++m_dataSeq;  // the try's reply is ignored from now on
    // Attempts count from 0, so the last one allowed is DATA_TRIES minus 1. After it the screen
    // closes, as there is no record to draw.
    if (attempt + 1 < DATA_TRIES) {
      getData(attempt + 1);
      return;
    }
    cover(false);
    shell().getError(Value(std::string(LOAD_FAILED)));
    destroy();
  });
  send(GET_DATA, [this, seq](const Reply& reply) {
    if (seq != m_dataSeq) return;
    ++m_dataSeq;
    stopTimer(m_dataTimer);
    onData(reply.raw());
  });
}

// Checks the status and then the figures before m_task is replaced. Either failure closes the
// screen.
void DailyTask::onData(const Value& raw) {
  cover(false);
  Reply reply(raw);
  if (!reply.ok()) {
    const std::string error = reply.text("error");
    shell().getError(Value(error.empty() ? std::string("Failed to load daily task.") : error));
    destroy();
    return;
  }
  if (const auto figures = readTask(raw); !figures) {
    shell().getError(Value(figures.refusal()));
    destroy();
    return;
  }
  m_task = raw;
  showTaskFrame();
}

// The frame script runs only on entry. A clip already on TASK_FRAME, as after a reroll, therefore
// has to be redrawn by a direct call.
void DailyTask::showTaskFrame() {
  m_view.removeAllEventListeners();
  auto clip = std::dynamic_pointer_cast<MovieClip>(art());
  if (clip && clip->currentFrame() != TASK_FRAME)
    clip->gotoAndStop(TASK_FRAME);  // entering it draws the view
  else
    onShow();
}

// --- the task view -------------------------------------------------------------------------------------------------

bool DailyTask::complete() const {
  // Complete means ready to be claimed: 5 of 5 counts while "claimed" is false, but no longer once
  // it is true. A record without that field is not complete either.
  if (m_task.is_null() || platform::getBool(m_task, "claimed")) return false;
  if (!platform::has(m_task, "claimed")) return false;
  const auto figures = readTask(m_task);
  return figures && figures->amount >= figures->total;
}

bool DailyTask::claimed() const { return !m_task.is_null() && platform::getBool(m_task, "claimed"); }

void DailyTask::layoutPanel() {
  const bool board = platform::getBool(m_task, "board_enabled");
  const double scale = board ? BOARD_SCALE : LAYOUT_SCALE;
  // The panel is scaled first and then centred on a stage of 1920 by 1080 with its scaled size. A
  // width of 1000 at scale 1.2 would leave (1920 - 1200) / 2 = 360 on the left.
  setScale(scale);
  setX((1920 - WIDTH * scale) / 2);
  // BOARD_DY is given in the panel's own units, so it grows with the scale like the height.
  setY((1080 - HEIGHT * scale) / 2 + (board ? BOARD_DY * scale : 0));
}

void DailyTask::label(const DisplayObjectPtr& button, std::string_view words) const {
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(button);
  if (!holder) return;
  // The text field of a button can bear one of several names, so the words are offered to all
  // three.
  for (const char* name : { "txt", "label", "btnTxt" }) text(holder, name, words);
  if (auto mask = std::dynamic_pointer_cast<MovieClip>(holder->getChildByName("clickMask"))) mask->stop();
}

// Draws the task from m_task and may run many times in the life of the screen. The old listeners
// go first, or a button that is still there would answer one click twice.
void DailyTask::onShow() {
  if (auto clip = std::dynamic_pointer_cast<MovieClip>(art())) clip->stop();
  m_view.removeAllEventListeners();
  const std::string npc = platform::getString(m_task, "npc_text");
  // The record's own line is passed on as markup. The fallback contains the character's name and
  // is escaped, so that a "<" in the name appears as a character.
  npcText(!npc.empty() ? npc : html("Complete your daily task and earn rewards, " + Character::character_name + "!"));
  layoutPanel();
  const bool board = platform::getBool(m_task, "board_enabled");
  text("showMc.lbl_dailytask_title", "Daily Task");
  show("showMc.lbl_dailytask_title", !board);
  const auto figures = readTask(m_task);
  const int64_t amount = figures ? figures->amount : 0, total = figures ? figures->total : 0;
  const std::string type = platform::getString(m_task, "task_type");
  const std::string a = std::to_string(amount), t = std::to_string(total);
  // An unknown type keeps its own name and the plain progress line. "Mission Completed" with 2 of
  // 5 gives "Missions : 2 / 5" and "Complete 5 missions today."
  std::string kind = type, description = "Progress: " + a + " / " + t;
  if (type == "XP Gained") {
    description = "Gain " + t + " XP today.";
  } else if (type == "Mission Completed") {
    kind = "Missions";
    description = "Complete " + t + " missions today.";
  } else if (type == "Challenge Done") {
    kind = "Challenges";
    description = "Complete " + t + " challenge(s) today.";
  }
  text("showMc.typeTxt", kind + " : " + a + " / " + t);
  text("showMc.descriptionTxt", description);
  const bool done = complete(), taken = claimed();
  if (auto gift = std::dynamic_pointer_cast<MovieClip>(childAt("showMc.giftMc"))) gift->gotoAndStop(done ? 2 : 1);
  auto button = childAt("showMc.claimRewardBtn");
  // done and taken exclude each other, since complete() is false for a claimed task. The button
  // stays clickable in all three states, and clickClaim chooses the answer.
  label(button, done ? "Claim Reward" : taken ? "Claimed" : "In Progress");
  m_view.addListener(button, EventHandler::CLICK, guard([this](Event&) { clickClaim(); }));
  m_view.addListener(childAt("showMc.closeBtn"), EventHandler::CLICK, guard([this](Event&) { destroy(); }));
  m_view.addListener(childAt("showMc.btn_infodailytask"), EventHandler::CLICK, guard([this](Event&) { openInfo(); }));
  if (board) {
    drawDailyBar();
    // The board is built once and kept; later visits to the task frame only bring its daily state
    // up to date. buildBoard can also end without a board, and is then tried again on the next
    // visit.
    if (!m_board)
      buildBoard();
    else
      m_board->syncDaily();
    placeInfoOnBoard();
  }
}

// The board's rows lie where the art keeps its "?" (drawn anew each time the task frame is entered): with the board
// it stands at the end of the tab bar.
void DailyTask::placeInfoOnBoard() {
  auto info = childAt("showMc.btn_infodailytask");
  if (!m_board || !info || !info->parent()) return;
  // The board and the "?" have different parents, so the target point goes through stage
  // coordinates into those of the button's parent.
  const auto to = info->parent()->globalToLocal(m_board->localToGlobal({ BOARD_INFO_X, BOARD_INFO_Y }));
  info->setX(to.x);
  info->setY(to.y);
}

void DailyTask::clickClaim() {
  if (complete())
    claimReward();
  else if (claimed())
    shell().getNotice(ALREADY_TODAY);
  else
    shell().getNotice(NOT_COMPLETE);
}

// With the board, the text goes there even when it is empty. Otherwise it is shown as a notice,
// and an empty one is replaced by the fixed weekly list.
void DailyTask::openInfo() {
  const std::string text = platform::getString(m_task, "info_text");
  if (m_board) {
    m_board->showInfo(text);
    return;
  }
  if (!text.empty()) {
    shell().getNotice(text);
    return;
  }
  shell().getNotice(
      "Mon: 100 Tokens, 50,000 Gold\nTue: 100 Tokens, 100 TP\nWed: 100 Tokens, 100 SS\nThu: 100 Tokens, 20 Moyai "
      "Coin\nFri/Sat/Sun: 100 Tokens, 100 TP, 100 SS, 10 Moyai Coin, 50,000 Gold");
}

// --- the claim -----------------------------------------------------------------------------------------------------

void DailyTask::claimReward() {
  // A claim is not repeated after a timeout, because the lost one may have been granted.
  // verifyDailyClaim fetches the record instead and compares.
  const int seq = ++m_claimSeq;
  cover(true);
  stopTimer(m_claimTimer);
  m_claimTimer = after(REPLY_TIMEOUT_MS, [this, seq] {
    if (seq != m_claimSeq) return;
    m_claimTimer = 0;
    ++m_claimSeq;  // a claim reply arriving later is ignored
    verifyDailyClaim();
  });
  send(CLAIM, [this, seq](const Reply& reply) {
    if (seq != m_claimSeq) return;
    ++m_claimSeq;
    stopTimer(m_claimTimer);
    cover(false);
    onClaim(reply.raw());
  });
}

void DailyTask::onClaim(const Value& raw) {
  Reply reply(raw);
  // Status 2 means the day was claimed already. It is tested before ok(), whose branch would
  // report it as a failure and leave the screen open.
  if (reply.is(2)) {
    const std::string result = reply.message();
    shell().getNotice(result.empty() ? std::string("Already claimed! Come back tomorrow.") : result);
    destroy();
    return;
  }
  if (!reply.ok()) {
    const std::string error = reply.text("error");
    shell().getError(Value(error.empty() ? std::string("Failed to claim reward.") : error));
    return;
  }
  // What the reward view adds must stand before anything is shown or kept.
  const std::string type = reply.text("reward_type");
  const auto figures = reply.read([&](Figures& f) {
    f.list("rewards", MOST_REWARDS);
    // onReward reads the amount again later; the range must be the same in both places, or a
    // reward accepted here could count as 0 there.
    return f.get("reward_amount", type == "tokens" ? range::tokens : range::amount, 0);
  });
  if (!figures) {
    shell().showMessage(figures.refusal());
    return;
  }
  // Must be set before the jump below, because entering the reward frame runs onReward, which
  // reads it.
  m_pending = raw;
  m_view.removeAllEventListeners();
  // Gold, experience, tokens and any type not named below use the gold frame.
  int target = GOLD_FRAME;
  if (type == "item" || type == "tp" || type == "ss")
    target = ITEM_FRAME;
  else if (type == "skill")
    target = SKILL_FRAME;
  else if (type == "weapon")
    target = WEAPON_FRAME;
  if (auto clip = std::dynamic_pointer_cast<MovieClip>(art())) clip->gotoAndStop(target);
}

void DailyTask::verifyDailyClaim() {
  // The state before the claim has to be noted now. A change from unclaimed to claimed is what
  // shows that the claim whose reply was lost went through.
  const bool before = claimed();
  // Uses the claim's own counter and timer, so a late claim reply stays ignored while the record
  // is fetched. There is one try only; its timeout closes the screen.
  const int seq = ++m_claimSeq;
  stopTimer(m_claimTimer);
  m_claimTimer = after(REPLY_TIMEOUT_MS, [this, seq] {
    if (seq != m_claimSeq) return;
    m_claimTimer = 0;
    ++m_claimSeq;
    cover(false);
    shell().getError(Value(std::string(CLAIM_LOST)));
    destroy();
  });
  send(GET_DATA, [this, seq, before](const Reply& reply) {
    if (seq != m_claimSeq) return;
    ++m_claimSeq;
    stopTimer(m_claimTimer);
    cover(false);
    onVerify(reply.raw(), before);
  });
}

void DailyTask::onVerify(const Value& raw, bool claimedBefore) {
  if (!Reply(raw).ok() || !readTask(raw)) {
    shell().getError(Value(std::string(CLAIM_LOST)));
    destroy();
    return;
  }
  const bool nowClaimed = platform::getBool(raw, "claimed");
  const Value& rewards = platform::at(raw, "rewards");
  // The rewards are added only on the change from unclaimed to claimed. If the day was already
  // claimed before, adding them would count them twice.
  if (nowClaimed && !claimedBefore && nonEmptyList(rewards)) {
    if (const std::string refused = Character::addRewards(rewards); !refused.empty()) return shell().getNotice(refused);
    if (auto* hud = dynamic_cast<CharacterHud*>(shell().HUD.get())) hud->setBasicData();
    shell().getNotice("Reward claimed: " + TaskBoardView::label(rewards));
    if (m_board) m_board->dailyClaimed();
  } else if (nowClaimed) {
    // The day is claimed, but the record names nothing to add: say so rather than that the claim failed.
    shell().getNotice(ALREADY_TODAY);
  } else {
    shell().getNotice(NOT_THROUGH);
  }
  // Replaced only after the comparison and the rewards are dealt with, so the task view then draws
  // the state the server reported.
  m_task = raw;
  showTaskFrame();
}

// --- the reward view -----------------------------------------------------------------------------------------------

void DailyTask::onReward() {
  if (auto clip = std::dynamic_pointer_cast<MovieClip>(art())) clip->stop();
  m_view.removeAllEventListeners();
  layoutPanel();
  text("rewardMc.lbl_dailytask_title", "Daily Task");
  npcText(html("Great work, " + Character::character_name + "! Here is your reward."));
  // m_pending holds a bare reward list for the board but a whole claim reply for the daily task,
  // so the two must be separated before it is read.
  if (m_pendingBoard) {
    boardReward();
    return;
  }
  if (m_pending.is_null()) return;
  Reply reply(m_pending);
  const std::string type = reply.text("reward_type");
  const Value& rewards = reply["rewards"];
  auto icons = childAt("rewardMc.iconsMc");
  auto iconsAt = [&](std::string_view state) { GF::gotoLabelSafe(icons.get(), state); };
  // A reply grants either a list of rewards or a single one described by type, amount and id. The
  // list wins when it is present and not empty.
  if (nonEmptyList(rewards)) {
    // The rewards are added before they are displayed, so a refused list is never shown as
    // received.
    if (const std::string refused = Character::addRewards(rewards); !refused.empty())
      return shell().showMessage(refused);
    iconsAt(type == "item" ? "item" : "gold");
    const std::string told = reply.text("reward_text");
    text("rewardMc.rewardTxt", told.empty() ? std::string("Rewards Claimed!") : told);
    shell().giveReward(1, rewards);
    if (m_board) {
      // With the board, its claim layer ends the daily claim.
      mockClaim(rewards, [this] { dailyClaimDone(); });
      if (auto* hud = dynamic_cast<CharacterHud*>(shell().HUD.get())) hud->setBasicData();
      return;
    }
  } else {
    const auto amount = reply.read(
        [&](Figures& f) { return f.get("reward_amount", type == "tokens" ? range::tokens : range::amount, 0); });
    const int64_t n = amount ? *amount : 0;
    const std::string a = std::to_string(n);
    const Value& id = reply["reward_id"];
    const bool hasId = !platform::toString(id).empty();
    std::string told = "Reward Claimed!";
    std::string state = "gold";
    if (type == "gold") {
      told = "+ " + a + " Gold";
      // Gold is kept as text and may not parse; then it counts as 0. A fraction is cut off first:
      // "1500.7" plus 200 becomes 1700.
      const double gold = platform::parseNumber(Character::character_gold.get());
      Character::character_gold = platform::numberToString((std::isfinite(gold) ? std::floor(gold) : 0) + double(n));
    } else if (type == "xp") {
      told = "+ " + a + " XP";
      shell().giveReward(1, Value::array({ "xp_" + a }));
    } else if (type == "tokens") {
      told = "+ " + a + " Tokens";
      // The sum is formed in 64 bits and capped before it goes back to 32: 2,147,483,000 plus
      // 1,000 would overflow and becomes 2,147,483,647.
      const int64_t sum =
          std::min<int64_t>(int64_t(Character::account_tokens.get()) + n, std::numeric_limits<int32_t>::max());
      Character::account_tokens = static_cast<int32_t>(sum);
    } else if (type == "tp" || type == "ss") {
      state = "item";
      told = "+ " + a + (type == "tp" ? " TP" : " SS");
    } else if (type == "item" || type == "skill" || type == "weapon") {
      state = type;
      told = type == "item" ? "Item Reward" : type == "skill" ? "Skill Reward" : "Weapon Reward";
      if (hasId) {
        const Value one = Value::array({ platform::toString(id) });
        if (const std::string refused = Character::addRewards(one); !refused.empty())
          return shell().showMessage(refused);
        shell().giveReward(1, one);
      }
    }
    iconsAt(state);
    text("rewardMc.rewardTxt", told);
  }
  show("rewardMc.shareBoxMC", false);
  show("rewardMc.btnMC", true);
  auto ok = childAt("rewardMc.btnMC.okBtn");
  if (auto clip = std::dynamic_pointer_cast<MovieClip>(ok)) clip->stop();
  label(ok, "OK");
  // By now the reward has been dealt with, so OK has nothing to do but close the screen.
  m_view.addListener(ok, EventHandler::CLICK, guard([this](Event&) { destroy(); }));
  if (auto* hud = dynamic_cast<CharacterHud*>(shell().HUD.get())) hud->setBasicData();
}

// --- the hosted board ---------------------------------------------------------------------------------------------

void DailyTask::drawDailyBar() {
  // The bar is drawn from scratch each time, so the old one must go first or the two would lie on
  // top of each other.
  if (m_dailyBar) m_dailyBar->removeFromParent();
  m_dailyBar = nullptr;
  auto view = std::dynamic_pointer_cast<DisplayObjectContainer>(childAt("showMc"));
  auto description = std::dynamic_pointer_cast<TextField>(childAt("showMc.descriptionTxt"));
  auto button = childAt("showMc.claimRewardBtn");
  if (!view || !description || !button) return;
  const Rectangle b = button->getBounds(view.get());
  // The gap runs from the bottom of the description's text, not of its whole field, to the top of the button.
  const double from = description->y() + description->textHeight() + 4, gap = b.y - from;
  // The bar is at most 14 high and leaves 2 free above and below. A gap of 30 gives 14, a gap of
  // 10 gives 6, and a gap of 7 gives no bar.
  const double h = std::min(14.0, gap - 4);
  if (h < 4) return;
  const double w = b.width * 0.9, x = b.x + (b.width - w) / 2, y = from + (gap - h) / 2;
  const auto figures = readTask(m_task);
  const double amount = figures ? static_cast<double>(figures->amount) : 0;
  // A total of at least 1 keeps the division below from dividing by zero.
  const double total = figures ? static_cast<double>(std::max<int64_t>(1, figures->total)) : 1;
  auto bar = std::make_shared<Shape>();
  bar->setName("dailyBar");
  bar->graphics().beginFill(0x140A05, 0.86);
  bar->graphics().drawRoundRect(0, 0, w, h, h);
  bar->graphics().endFill();
  // The fill lies 2 inside the track on each side: with a track of 104 and progress 30 of 60 it is
  // 50 wide. Progress beyond the total is held at the full width.
  const double fill = (w - 4) * std::clamp(amount / total, 0.0, 1.0);
  if (fill > 4) {
    bar->graphics().beginFill(0x3FBF2A);
    bar->graphics().drawRoundRect(2, 2, fill, h - 4, h - 4);
    bar->graphics().endFill();
  }
  bar->setMouseEnabled(false);
  bar->setX(x);
  bar->setY(y);
  view->addChild(bar);
  m_dailyBar = bar;
}

// Builds the board from pictures of the panel's own parts, so it needs the task frame's parts in
// place. If one is lacking it returns and m_board stays null.
void DailyTask::buildBoard() {
  auto close = childAt("showMc.closeBtn"), button = childAt("showMc.claimRewardBtn");
  auto gift = std::dynamic_pointer_cast<MovieClip>(childAt("showMc.giftMc"));
  if (!close || !button || !gift) return;
  // The button's picture without its texts, the book's on its first frame.
  std::vector<std::pair<std::shared_ptr<TextField>, std::string>> texts;
  // The texts are emptied only while the button is drawn; each is kept beside its field so that it
  // can be put back right after.
  if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(button))
    for (const char* name : { "txt", "label", "btnTxt" })
      if (auto t = std::dynamic_pointer_cast<TextField>(holder->getChildByName(name))) {
        texts.emplace_back(t, t->text());
        t->setText("");
      }
  auto buttonPicture = picture(*button);
  for (auto& [t, text] : texts) t->setText(text);
  // The gift may be showing its claimable frame, which has to be restored after the picture of
  // frame 1 is taken.
  const int frameShown = gift->currentFrame();
  gift->gotoAndStop(1);
  auto book = picture(*gift);
  gift->gotoAndStop(frameShown);
  const auto figures = readTask(m_task);
  const bool dailyClaimable = !claimed() && figures && figures->amount >= figures->total;
  // The board overwrites the NPC line while it is in use, so the daily line is saved for showDaily
  // to restore.
  if (auto npc = std::dynamic_pointer_cast<TextField>(childAt("npcTxt"))) m_dailyLine = npc->htmlText();
  TaskBoardView::Callbacks callbacks;
  callbacks.showDaily = guard([this](bool on) {
    for (const char* name : { "showMc.giftMc", "showMc.typeTxt", "showMc.descriptionTxt", "showMc.claimRewardBtn" })
      if (auto p = childAt(name)) p->setVisible(on);
    if (m_dailyBar) m_dailyBar->setVisible(on);
    if (on) npcText(m_dailyLine);
  });
  // The function passed as back is kept until backToBoard runs it, after the reward display has
  // ended.
  callbacks.claimScreen =
      guard([this](const Value& rewards, std::function<void()> back) { showBoardReward(rewards, std::move(back)); });
  // The board's lines are plain text and are escaped here. m_dailyLine was read back as markup, so
  // showDaily must not escape it again.
  callbacks.npc = guard([this](const std::string& text) { npcText(html(text)); });
  callbacks.closeHost = guard([this] { destroy(); });
  m_board = std::make_shared<TaskBoardView>(*this, buttonPicture, book, dailyClaimable, std::move(callbacks));
  // Lays the board's point (CLOSE_X, CLOSE_Y) on the top left corner of the panel's close button.
  // With the button at x 900 and CLOSE_X at 860, the board would stand at 40.
  const Rectangle at = close->getBounds(this);
  m_board->setX(at.x - TaskBoardView::CLOSE_X);
  m_board->setY(at.y - TaskBoardView::CLOSE_Y);
  // The board has to be a child before fitDialogueStrip runs, which looks up its index.
  addChild(m_board);
  fitDialogueStrip();
}

// The art's dialogue strip and portrait carry no names: they are known by where the art places them.
void DailyTask::fitDialogueStrip() {
  if (m_stripFitted || !m_board) return;
  // The strip and the NPC line are moved relative to where they stand, so a second run would push
  // them down once more.
  m_stripFitted = true;
  DisplayObjectPtr strip, portrait;
  for (const auto& child : art()->children()) {
    if (std::abs(child->x() - 2) < 0.01 && std::abs(child->y() - 426.3) < 0.01) strip = child;
    if (std::abs(child->x() - 87.65) < 0.01 && std::abs(child->y() - 543.45) < 0.01) portrait = child;
  }
  double shift = 0;
  if (strip) {
    const Rectangle own = strip->getBounds(strip.get());
    const double scale = scaleX() > 0 ? scaleX() : 1;
    // The strip is to span the whole stage although the panel is scaled. At scale 1.2 that is 1600
    // panel units, so a strip 800 wide is stretched by 2. The next line cancels the panel's offset
    // to put the left edge at stage x 0.
    if (own.width > 0) strip->setScaleX((1920 / scale) / own.width);
    strip->setX(-x() / scale - own.x * strip->scaleX());
    strip->setY(strip->y() + BOARD_BOTTOM_DY);
    // Stays 0 when the strip was not found, so the figure is lowered only together with it.
    shift = BOARD_BOTTOM_DY;
    if (auto npc = childAt("npcTxt")) npc->setY(npc->y() + BOARD_BOTTOM_DY);
  }
  if (portrait) portrait->setVisible(false);
  // The dialogue serves as the source of the figure, which is moved onto this screen; the object
  // itself is kept until teardown.
  m_dialogue = std::make_shared<Dialogue>(shell(), "shin");
  if (auto shin = m_dialogue->part("shin")) {
    shin->removeFromParent();
    shin->setVisible(true);
    shin->setRotation(0);
    shin->setScale(1);
    const Rectangle b = shin->getBounds(shin.get());
    // Fits the figure to a height of 284: one that is 568 high gets a scale of 0.5. A figure
    // without height keeps 1.
    const double scale = b.height > 0 ? 284 / b.height : 1;
    shin->setScale(scale);
    shin->setX(m_board->x() + 8 - b.x * scale);
    shin->setY(m_board->y() + 274 + shift - b.y * scale);
    shin->setMouseEnabled(false);
    if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(shin)) holder->setMouseChildren(false);
    shin->setName("boardShin");
    // Taking the board's own index puts the figure directly behind it.
    addChildAt(shin, getChildIndex(m_board.get()));
  }
}

void DailyTask::showBoardReward(const Value& rewards, std::function<void()> back) {
  m_boardReturn = std::move(back);
  // Anything but a list becomes an empty one, so the code that follows can index and count it.
  m_pending = rewards.is_array() ? rewards : Value::array();
  m_pendingBoard = true;
  const std::string first = m_pending.empty() ? std::string() : platform::toString(m_pending[0]);
  // The kind is what stands before the first underscore: "tokens_100" gives "tokens". Without an
  // underscore the whole string is the kind.
  const std::string kind = first.substr(0, first.find('_'));
  const int target = kind == "tokens" || kind == "gold" ? GOLD_FRAME : ITEM_FRAME;
  auto clip = std::dynamic_pointer_cast<MovieClip>(art());
  if (!clip) return;
  if (clip->currentFrame() == target)
    onReward();
  else
    clip->gotoAndStop(target);  // entering it runs the reward display
}

void DailyTask::boardReward() {
  const Value rewards = m_pending;
  if (const std::string refused = Character::addRewards(rewards); !refused.empty()) return shell().showMessage(refused);
  const std::string first = rewards.empty() ? std::string() : platform::toString(rewards[0]);
  const std::string kind = first.substr(0, first.find('_'));
  auto icons = std::dynamic_pointer_cast<DisplayObjectContainer>(childAt("rewardMc.iconsMc"));
  if (icons) {
    GF::gotoLabelSafe(icons.get(), kind == "tokens" || kind == "gold" ? "gold" : "item");
    if (kind == "tokens" && m_board) {
      for (const auto& child : icons->children()) {
        // Only parts that are visible now may enter m_hidden, because clearBoardLayers makes
        // everything in that list visible.
        if (!child->visible() || child->name() == "holder" || child->name() == "iconHolder") continue;
        if (child->getBounds(icons.get()).width >= 150) continue;
        child->setVisible(false);
        m_hidden.push_back(child);
      }
      // The chip is made only for its icon, which is taken out of it and placed on the reward
      // view.
      auto chip = m_board->chip("tokens_0", 104);
      if (chip && chip->numChildren() > 0) {
        auto icon = chip->getChildAt(0);
        chip->removeChild(icon.get());
        const Rectangle b = icon->getBounds(icon.get());
        // Puts the middle of the icon's bottom edge at (141, 151). An unscaled icon of 100 by 80
        // with its origin at the top left lands at x 91, y 71.
        icon->setX(141 - (b.x + b.width / 2) * icon->scaleX());
        icon->setY(151 - (b.y + b.height) * icon->scaleY());
        // mockClaim finds the icon by this name, so it must be in place before the call below.
        icon->setName("boardTokens");
        icons->addChild(icon);
        m_added.push_back(icon);
      }
    }
  }
  mockClaim(rewards, [this] { backToBoard(); });
  if (auto* hud = dynamic_cast<CharacterHud*>(shell().HUD.get())) hud->setBasicData();
}

// Puts the board's claim layer over the reward view and runs done when the layer calls back. What
// is hidden or added is recorded for clearBoardLayers. Without a board it does nothing.
void DailyTask::mockClaim(const Value& rewards, std::function<void()> done) {
  if (!m_board) return;
  for (const char* name : { "rewardMc.lbl_dailytask_title", "rewardMc.rewardTxt", "rewardMc.shareBoxMC",
                            "rewardMc.btnMC.forumBanner", "rewardMc.btnMC.okBtn" })
    if (auto p = childAt(name); p && p->visible()) {
      p->setVisible(false);
      m_hidden.push_back(p);
    }
  if (auto buttons = childAt("rewardMc.btnMC")) buttons->setVisible(true);
  m_board->setVisible(false);
  auto layer = m_board->claimLayer(rewards, guard(std::move(done)));
  layer->setX(m_board->x());
  layer->setY(m_board->y());
  addChild(layer);
  m_added.push_back(layer);
  // The layer writes the rewards itself: the reward view's own captions go, and its big token stands above the label.
  auto icons = std::dynamic_pointer_cast<DisplayObjectContainer>(childAt("rewardMc.iconsMc"));
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(layer);
  auto label = holder ? holder->getChildByName("lbl_rewards") : nullptr;
  if (!icons || !label) return;
  for (const auto& child : icons->children())
    if (std::dynamic_pointer_cast<TextField>(child) && child->visible()) {
      child->setVisible(false);
      m_hidden.push_back(child);
    }
  if (auto tokens = icons->getChildByName("boardTokens")) {
    // Both bounds are taken in the icons' coordinates, since label and token lie under different
    // parents.
    const Rectangle below = label->getBounds(icons.get()), own = tokens->getBounds(icons.get());
    constexpr double GAP = 6;
    // Moves the token up just enough to keep the gap: with the label at 200 and the token's bottom
    // at 210, it rises by 16. A token already clear of the label is not moved.
    if (own.y + own.height > below.y - GAP) tokens->setY(tokens->y() - (own.y + own.height - (below.y - GAP)));
  }
}

// Undoes what boardReward and mockClaim did to the view. Emptying both lists afterwards makes a
// second call harmless.
void DailyTask::clearBoardLayers() {
  for (const auto& hidden : m_hidden) hidden->setVisible(true);
  for (const auto& added : m_added) added->removeFromParent();
  m_hidden.clear();
  m_added.clear();
}

void DailyTask::backToBoard() {
  clearBoardLayers();
  m_pending = nullptr;
  m_pendingBoard = false;
  showTaskFrame();
  // The function is moved out and the member cleared before the call, because it may start another
  // board reward that stores a new return function.
  auto back = std::move(m_boardReturn);
  m_boardReturn = nullptr;
  if (back) back();
}

void DailyTask::dailyClaimDone() {
  clearBoardLayers();
  m_pending = nullptr;
  m_pendingBoard = false;
  m_view.removeAllEventListeners();
  if (m_board) {
    m_board->setVisible(true);
    m_board->dailyClaimed();
  }
  // The record is fetched again so that the task view is drawn from the server's state after the
  // claim; until the reply comes the clip stays on its reward frame.
  getData(0);
}

// --- the staff reroll ----------------------------------------------------------------------------------------------

void DailyTask::onDebugKey(uint32_t keyCode) {
  // The account type is tested again at each press, since the listener stays on the stage after
  // the test that added it.
  if (keyCode != REROLL_KEY || Character::account_type != 99) return;
  call(
      std::string(REROLL), nullptr, [this](const Reply& reply) { onRerolled(reply.raw()); },
      Call { .refused = [this](const Reply& reply) { onRerolled(reply.raw()); } });
}

// A failed reroll keeps the present task and leaves the screen open, unlike a failed fetch. m_task
// is replaced once the new figures have been accepted.
void DailyTask::onRerolled(const Value& raw) {
  Reply reply(raw);
  if (!reply.ok()) {
    const std::string error = reply.text("error");
    shell().getError(Value(error.empty() ? std::string("Reroll failed.") : error));
    return;
  }
  const auto figures = readTask(raw);
  if (!figures) {
    shell().showMessage(figures.refusal());
    return;
  }
  m_task = raw;
  shell().getNotice("Daily task rerolled: " + reply.text("task_type") + " (" + std::to_string(figures->total) + ")");
  showTaskFrame();
}

void DailyTask::teardown() {
  // The stage can outlive this screen, so its key listener has to be removed by hand. It is held
  // weakly and may be gone already.
  if (auto stage = m_stageKeys.lock(); stage && m_keyListener) stage->removeEventListener(m_keyListener);
  m_keyListener = 0;
  m_view.removeAllEventListeners();
  if (m_board) m_board->destroy();
  m_board = nullptr;
  if (m_dialogue) m_dialogue->destroy();
  m_dialogue = nullptr;
}

}  // namespace dw
