/*
 * Runs a memory game laid over the crew village: a stage plays a random sequence of cells, and the
 * player must click them back in the same order before time or hearts run out. After the
 * tutorial's start call succeeds, control passes mostly through animation: frame scripts on the
 * stage logo, the cells and the popups call the next step, so frame indexes and labels must match
 * the art. m_isPlayed marks the answering phase, in which clicks and purchases count, and
 * m_finished lets a single result reach the server. A one-second countdown runs beside this and
 * ends the game as lost at zero. Purchases pause that countdown and start it again from the game's
 * own count of seconds left.
 */
#include "crew/CrewMiniGame.h"

#include <algorithm>
#include <cmath>

#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/NumberUtil.h"
#include "crew/CrewVillage.h"
#include "net/Crew.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/log/Log.h"
#include "platform/runtime/Clock.h"
#include "shell/main.h"

namespace dw {

namespace {

// The game's parts lie below the panel's own panel, panelMC.panelMc.
constexpr Screen::Part PARTS[] = {
  { "popupTutorial", Screen::Clip },
  { "popupWin", Screen::Clip },
  { "popupLose", Screen::Clip },
  { "popUpGetReward", Screen::Clip },
  { "stageLT", Screen::Text },
  { "Token.myTokenTxt", Screen::Text },
  { "payPanel.costLabel", Screen::Text },
  { "payPanel.costTxt", Screen::Text },
  { "payPanel.confirmBtn" },
  { "heartBarMC", Screen::Clip },
  { "heartBarMC.costLabel", Screen::Text },
  { "heartBarMC.costTxt", Screen::Text },
  { "heartBarMC.confirmBtn" },
  { "stageLogo", Screen::Clip },
  { "mainGameStageMc1", Screen::Holder },
  { "mainGameStageMc2", Screen::Holder },
  { "mainGameStageMc3", Screen::Holder },
  { "timer", Screen::Text },
};
constexpr std::string_view ROOT = "panelMC.panelMc";
DW_REGISTER_PARTS_UNDER(CrewMiniGame::NAME, ROOT, PARTS);

constexpr const char* TIME_PATTERN = "[time]s";
constexpr int PANEL_FRAME = 26;

// Gives null for a missing popup and also when the popup's current frame holds no "panel", so
// callers test the result.
std::shared_ptr<DisplayObjectContainer> panelOf(const std::shared_ptr<MovieClip>& popup) {
  return popup ? popup->getChild<DisplayObjectContainer>("panel") : nullptr;
}

// The crew village's minigame button opens the game over the village.
[[maybe_unused]] const bool registered = [] {
  // The callback holds the village weakly, so an open game does not keep it alive; once the
  // village is gone or destroyed, the refresh is skipped.
  CrewVillage::addCovering(std::string(CrewMiniGame::NAME), [](CrewVillage& village, const DisplayObjectPtr& root) {
    std::weak_ptr<CrewVillage> weak = std::static_pointer_cast<CrewVillage>(village.shared_from_this());
    CrewMiniGame::open(village.host(), root, [weak] {
      if (auto v = weak.lock(); v && !v->destroyed()) {
        v->initStatusDisplay();
        v->getMiniGameData();
      }
    });
  });
  return true;
}();

}  // namespace

// --- the countdown -------------------------------------------------------------------------------------------------

void EnergyRefillSystem::startTimer(const std::shared_ptr<DisplayObjectContainer>& holder, int64_t seconds,
                                    Callback complete, Callback tick, std::string pattern, bool updateSlot) {
  // With 0 or fewer seconds the complete callback runs at once, inside this call, and no interval
  // is made.
  m_holder = holder;
  m_seconds = std::max<int64_t>(0, seconds);
  m_complete = std::move(complete);
  m_tick = std::move(tick);
  m_pattern = std::move(pattern);
  m_updateSlot = updateSlot;
  if (m_seconds == 0) {
    stopTimer();
    if (auto done = m_complete) done();
    return;
  }
  // A running interval is kept along with its m_repeats; just the fields above are replaced. To
  // begin a fresh count, stop the timer first, as buy() does.
  if (m_timer) return;
  write();
  m_repeats = m_seconds;
  m_timer = m_runtime.setInterval(1000, [this] { onTick(); });
}

// Cancels without running the complete callback. The seconds and callbacks stay as they were, and
// a second call does no harm.
void EnergyRefillSystem::stopTimer() {
  if (m_timer) m_runtime.clearTimer(m_timer);
  m_timer = 0;
  m_repeats = 0;
}

// Started with 3 seconds, the ticks leave 2, 1 and 0; the third also brings m_repeats to 0, so the
// interval is cleared and then complete runs. Clearing first lets the callback start a new
// countdown.
void EnergyRefillSystem::onTick() {
  if (m_seconds > 0) {
    if (auto tick = m_tick) tick();
    --m_seconds;
  }
  if (m_updateSlot) write();
  if (--m_repeats > 0) return;
  stopTimer();
  if (auto done = m_complete) done();
}

// The holder is weak and its "timer" field is looked up on every write, so counting goes on
// without a display if either is gone. With the pattern "[time]s", 75 seconds are written as
// "75s".
void EnergyRefillSystem::write() {
  auto holder = m_holder.lock();
  auto field = holder ? holder->getChild<TextField>("timer") : nullptr;
  if (!field) return;
  std::string text = m_pattern;
  const int64_t shown = std::max<int64_t>(0, m_seconds % 3600);
  if (const auto at = text.find("[time]"); at != std::string::npos) text.replace(at, 6, std::to_string(shown));
  field->setText(text);
}

// --- building ------------------------------------------------------------------------------------------------------

CrewMiniGame::CrewMiniGame(main& shell, const DisplayObjectPtr& root, Opener opener)
    : Screen(shell, NAME, Options { .parts = PARTS, .movie = root, .root = ROOT }),
      m_opener(std::move(opener)),
      m_countdown(std::make_unique<EnergyRefillSystem>(shell.runtime())) {}

CrewMiniGame::~CrewMiniGame() = default;

std::shared_ptr<CrewMiniGame> CrewMiniGame::open(main& shell, const DisplayObjectPtr& root, Opener opener) {
  auto game = std::make_shared<CrewMiniGame>(shell, root, std::move(opener));
  shell.loader()->addChild(game);
  game->startGame();
  return game;
}

std::shared_ptr<MovieClip> CrewMiniGame::panelMC() const { return art()->getChild<MovieClip>("panelMC"); }

std::shared_ptr<DisplayObjectContainer> CrewMiniGame::panelMc() const {
  return std::dynamic_pointer_cast<DisplayObjectContainer>(childAt(""));
}

std::shared_ptr<MovieClip> CrewMiniGame::clip(std::string_view name) const { return part<MovieClip>(name); }

// Before the first stage, while m_currStage is below 1, this gives the board of stage 1.
std::shared_ptr<DisplayObjectContainer> CrewMiniGame::board() const {
  return part<DisplayObjectContainer>("mainGameStageMc" + std::to_string(std::max(1, m_currStage)));
}

std::shared_ptr<MovieClip> CrewMiniGame::cell(int number) const {
  auto b = board();
  return b ? b->getChild<MovieClip>("iconMc_" + std::to_string(number)) : nullptr;
}

// Draws distinct cell numbers from 0 to size - 1 by drawing again on a repeat. With size 9, a
// random 0.5 gives cell 4; a following 0.55 gives 4 again and is dropped. Cells must differ
// because onCell() ignores a cell already clicked, so a repeated one could not be answered.
std::vector<int> CrewMiniGame::drawSequence(int size, int step, PM_PRNG& random) {
  std::vector<int> drawn;
  if (size <= 0) return drawn;
  // Without this cap the loop would not end once all numbers were used up.
  step = std::min(step, size);
  while (static_cast<int>(drawn.size()) < step) {
    const int number = static_cast<int>(std::floor(NumberUtil::getRandom(random) * size));
    if (std::find(drawn.begin(), drawn.end(), number) == drawn.end()) drawn.push_back(number);
  }
  return drawn;
}

// --- set-up and the tutorial ---------------------------------------------------------------------------------------

void CrewMiniGame::startGame() {
  if (auto root = std::dynamic_pointer_cast<MovieClip>(art())) root->stop();
  if (auto panel = panelMC()) panel->gotoAndStop(PANEL_FRAME);
  if (auto panel = std::dynamic_pointer_cast<MovieClip>(panelMc())) panel->stop();
  auto tutorial = clip("popupTutorial");
  tutorial->gotoAndStop(11);
  // Whether the tutorial has its panel depends on the frame, so frame 5 is tried when frame 11 has
  // none.
  if (!panelOf(tutorial)) tutorial->gotoAndStop(5);
  // addFrameScript counts frames from 0 while gotoAndStop counts from 1, so totalFrames() - 1 is
  // the last frame. Reaching it rewinds the tutorial to frame 1.
  tutorial->addFrameScript(tutorial->totalFrames() - 1, guard([this] { clip("popupTutorial")->gotoAndStop(1); }));
  for (const char* name : { "popupLose", "popupWin", "popUpGetReward" }) clip(name)->gotoAndStop(1);
  // A clip's frame scripts hold it weakly: a script that held its own clip would keep both alive for ever.
  for (const char* name : { "popupWin", "popupLose" }) {
    auto popup = clip(name);
    std::weak_ptr<MovieClip> weak = popup;
    // A playing popup halts here until its button moves it on; the script at index 38 then rewinds
    // it to frame 1.
    popup->addFrameScript(12, guard([weak] {
                            if (auto self = weak.lock()) self->stop();
                          }));
    popup->addFrameScript(38, guard([weak] {
                            if (auto self = weak.lock()) self->gotoAndStop(1);
                          }));
  }
  auto flash = clip("popUpGetReward");
  std::weak_ptr<MovieClip> weakFlash = flash;
  flash->addFrameScript(7, guard([weakFlash] {
                          if (auto self = weakFlash.lock()) self->gotoAndStop(1);
                        }));

  part("stageLogo")->setVisible(false);
  auto view = panelOf(tutorial);
  text(view, "titleTxt", "Game Tutorial");
  if (auto inst = view ? view->getChild<MovieClip>("instMC") : nullptr) {
    inst->gotoAndStop(1);
    text(inst, "subTxt1", "Show the order \nof step");
    text(inst, "subTxt2", "Click the step \nby following order");
    text(inst, "subTxt3", "Show the order \nof step");
    text(inst, "subTxt4", "Click the step \nby following order");
    wireButton(
        inst->getChildByName("btnGo"),
        [this] {
          clip("popupTutorial")->gotoAndStop(1);
          // A start that is refused or lost ends the game.
          serve(Crew::request(&Crew::startMiniGame), [this](const service::Result& r) { onStart(r); },
                { .cover = false,
                  .needs = "c",
                  .refused =
                      [this](const service::Result& r) {
                        shell().showMessage(service::refusal(r));
                        backToCrewWar();
                      },
                  .faulted =
                      [this](const service::Error&) {
                        shell().showMessage(START_FAILED);
                        backToCrewWar();
                      },
                  .single = true });
        },
        "Start");
  }
  if (auto close = view ? view->getChildByName("btnClose") : nullptr) wire(close, [this] { backToCrewWar(); });
  loadPanelContent();
}

// Called at the start, on a stage change, when a result popup opens and after a purchase. It
// writes the figures and wires the buy buttons and the current board's cells anew, so clicks go to
// the stage on show.
void CrewMiniGame::loadPanelContent(bool keepClicked) {
  text("stageLT", "Stage " + std::to_string(m_currStage) + " / " + std::to_string(totalLevel));
  text("Token.myTokenTxt", std::to_string(Character::account_tokens.get()));
  text("payPanel.costLabel", "Cost");
  text("heartBarMC.costLabel", "Cost");
  text("payPanel.costTxt", std::to_string(TimeFree));
  text("heartBarMC.costTxt", std::to_string(HeartFree));
  Wiring& wiring = m_wirings.fresh("board");
  wiring.wireButton(
      part("payPanel.confirmBtn"), [this] { buyTime(); }, "Buy");
  wiring.wireButton(
      part("heartBarMC.confirmBtn"), [this] { buyHeart(); }, "Buy");
  // Before the first stage there are no cells to prepare, and stage() is not asked for one.
  if (m_currStage < 1) return;
  auto b = board();
  const int size = stage().size;
  // The cells clicked right so far in this stage keep their frame when asked.
  const auto clickedEnd = m_correctStep.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(
                                                      static_cast<size_t>(m_clickedStep), m_correctStep.size()));
  for (int n = 0; n < size; ++n) {
    auto c = b ? b->getChild<MovieClip>("iconMc_" + std::to_string(n)) : nullptr;
    if (!c) continue;
    // With the sequence 4, 1, 7 and two right clicks, cells 4 and 1 keep their frames while 7 and
    // the others return to "idle".
    const bool kept = keepClicked && std::find(m_correctStep.begin(), clickedEnd, n) != clickedEnd;
    if (!kept) c->gotoAndStop("idle");
    wiring.wire(c, [this, n] { onCell(n); });
    std::weak_ptr<MovieClip> weak = c;
    auto rest = guard([weak] {
      if (auto self = weak.lock()) self->gotoAndStop(1);
    });
    c->addFrameScript(0, rest);
    c->addFrameScript(21, rest);
    c->addFrameScript(22, guard([weak] {
                        if (auto self = weak.lock()) self->stop();
                      }));
    // This chains the demonstration: a cell passing this frame calls up the next one. During the
    // answering phase showNextStep() returns at once, so the script then has no effect.
    c->addFrameScript(14, guard([this] { showNextStep(); }));
    // Every cell of a solved sequence passes this frame, so nextStage() is called several times
    // and counts the calls.
    c->addFrameScript(30, guard([this] { nextStage(); }));
  }
}

// --- the attempt ---------------------------------------------------------------------------------------------------

void CrewMiniGame::onStart(const service::Result& reply) {
  // The two values from the start reply are kept because finishGame() sends them back with the
  // result.
  m_c = platform::at(*reply, "c");
  m_ts = platform::at(*reply, "t");
  clip("popupTutorial")->gotoAndPlay("exit");
  updateHeart();
  changeStage();
}

void CrewMiniGame::changeStage() {
  if (m_currStage + 1 > totalLevel) return;
  // Must come before the calls below, since stage(), board() and loadPanelContent() all go by
  // m_currStage.
  ++m_currStage;
  m_isPlayed = false;
  auto logos = clip("stageLogo");
  logos->setVisible(true);
  // All boards are hidden while the logo plays; onStage() shows the current one when the logo
  // reaches its scripted frame.
  for (int s = 1; s <= totalLevel; ++s) part("mainGameStageMc" + std::to_string(s))->setVisible(false);
  logos->gotoAndStop("stage" + std::to_string(m_currStage));
  if (auto logo = logos->getChild<MovieClip>("logo" + std::to_string(m_currStage))) {
    logo->addFrameScript(19, guard([this] { onStage(); }));
    logo->gotoAndPlay("show");
  }
  text("timer", std::to_string(stage().time) + "s");
  loadPanelContent();
}

void CrewMiniGame::onStage() {
  board()->setVisible(true);
  auto logos = clip("stageLogo");
  if (auto logo = logos->getChild<MovieClip>("logo" + std::to_string(m_currStage))) {
    // Drops the script that called this method, so the logo cannot start the same stage twice.
    logo->clearFrameScripts();
    logo->gotoAndStop("idle");
  }
  logos->setVisible(false);
  m_correctStep = drawSequence(stage().size, stage().step, m_random);
  m_currStep = 0;
  m_clickedStep = 0;
  m_calledFinishTime = 0;
  m_isPlayed = false;
  showNextStep();
}

// Called once by onStage() and then by each shown cell's frame script. With 3 steps, the first
// three calls show a cell each; the fourth, from the third cell, finds m_currStep at 3 and opens
// the answering phase with the countdown. stage().step must not exceed stage().size, or the index
// would run past m_correctStep.
void CrewMiniGame::showNextStep() {
  if (m_isPlayed || m_currStage < 1) return;
  if (m_currStep < stage().step) {
    if (auto c = cell(m_correctStep[static_cast<size_t>(m_currStep)])) c->gotoAndPlay("show");
    ++m_currStep;
    return;
  }
  m_isPlayed = true;
  m_clickedStep = 0;
  m_energyRefillRemainTime = stage().time;
  startCountdown(m_energyRefillRemainTime);
}

// The tick keeps m_energyRefillRemainTime level with the timer's own seconds, so that buy() can
// stop the timer and restart it from that figure. Running out counts as a loss.
void CrewMiniGame::startCountdown(int64_t seconds) {
  m_countdown->startTimer(panelMc(), seconds, guard([this] { finishGame(0); }),
                          guard([this] { --m_energyRefillRemainTime; }), TIME_PATTERN);
}

void CrewMiniGame::onCell(int number) {
  if (!m_isPlayed) return;
  auto c = cell(number);
  // A cell already answered stands at "click"; clicking it again costs no heart.
  if (!c || c->currentLabel() == "click") return;
  if (static_cast<size_t>(m_clickedStep) < m_correctStep.size() &&
      m_correctStep[static_cast<size_t>(m_clickedStep)] == number) {
    c->gotoAndPlay("click");
    ++m_clickedStep;
  } else {
    // A wrong click leaves m_clickedStep alone, so the player goes on from the same place in the
    // sequence.
    clip("popUpGetReward")->gotoAndPlay("show");
    --m_heartRemain;
    updateHeart();
    // Losing the last heart makes updateHeart() finish the game, which clears m_isPlayed; the
    // stage check below must not run then.
    if (!m_isPlayed) return;
  }
  if (m_clickedStep == stage().step) {
    // The stage is cleared: its answering phase ends here.
    m_isPlayed = false;
    // Otherwise the time could run out during the "correct" animation and lose a stage already
    // solved.
    m_countdown->stopTimer();
    for (int n : m_correctStep)
      if (auto done = cell(n)) done->gotoAndPlay("correct");
  }
}

void CrewMiniGame::updateHeart() {
  // The bar's frame rises as hearts fall: 3 left gives frame 1, 1 left gives frame 3 and none
  // gives frame 4. More than 3 also stays at frame 1.
  clip("heartBarMC")->gotoAndStop(std::clamp(4 - m_heartRemain, 1, 4));
  if (m_heartRemain > 0) return;
  m_countdown->stopTimer();
  finishGame(0);
}

void CrewMiniGame::nextStage() {
  // Waits for the last cell's animation: in a stage of 4 steps the first three calls return here
  // and the fourth goes on. onStage() sets the count back to 0.
  if (++m_calledFinishTime != stage().step) return;
  m_calledFinishTime = 0;
  if (m_currStage >= totalLevel) return finishGame(1);
  showResult({ "popupWin", "Stage Clear", "stageTxt", "Congratulations!", "btnNext", "Next" }, [this] {
    clip("popupWin")->gotoAndPlay("exit");
    changeStage();
  });
}

void CrewMiniGame::showResult(const ResultPopup& popup, std::function<void()> onButton) {
  auto shown = clip(popup.clip);
  // The texts and button are set from a frame script because the popup's panel is looked up once
  // that frame is reached. The script captures the clip's name and finds the clip again, so it
  // does not hold its own clip. It must be added before the popup starts playing.
  shown->addFrameScript(4, guard([this, popup, onButton = std::move(onButton)] {
                          auto view = panelOf(clip(popup.clip));
                          text(view, "titleTxt", popup.title);
                          text(view, popup.line, popup.lineText);
                          if (auto logo = view ? view->getChild<MovieClip>("logo") : nullptr) logo->gotoAndStop(22);
                          if (auto button = view ? view->getChildByName(popup.button) : nullptr)
                            m_wirings.fresh(popup.clip).wireButton(button, onButton, popup.caption);
                          loadPanelContent();
                        }));
  shown->gotoAndPlay("show");
}

void CrewMiniGame::finishGame(int result) {
  // Time and hearts can both run out, so later calls are dropped and one result is sent: 1 after
  // the last stage, 0 otherwise.
  if (m_finished) return;
  m_finished = true;
  m_isPlayed = false;
  m_countdown->stopTimer();
  const Value body = Crew::miniGameFinishBody(Value { { "c", m_c }, { "t", m_ts } }, result, platform::epochMs());
  // A finish answered without rewards, refused or lost is a game lost.
  serve(Crew::request(&Crew::finishMiniGame, body),
        [this](const service::Result& reply) {
          const Value& r = reply->is_object() ? platform::at(*reply, "r") : Value();
          // Rewards may come as an array or a string. A missing value, an empty array or an empty
          // string counts as none and leads to the lose popup, even after a cleared last stage.
          const bool rewards = (r.is_array() && !r.empty()) || (r.is_string() && !r.get<std::string>().empty());
          if (!rewards) return showLose();
          if (const std::string refused = Character::addRewards(r); !refused.empty())
            return shell().showMessage(refused);
          shell().giveReward(1, r);
          if (m_opener) m_opener();
          backToCrewWar();
        },
        { .refused = [this](const service::Result&) { showLose(); },
          .faulted = [this](const service::Error&) { showLose(); } });
}

void CrewMiniGame::showLose() {
  showResult({ "popupLose", "Mission Fail", "detailTxt", "Sorry, please try again.", "btnQuit", "OK" },
             [this] { backToCrewWar(); });
}

// --- purchases -----------------------------------------------------------------------------------------------------

void CrewMiniGame::buyTime() {
  if (!m_isPlayed) return shell().showMessage(WAIT_START);
  buy(BUY_TIME);
}

void CrewMiniGame::buyHeart() {
  if (m_heartRemain >= HEARTS) return shell().showMessage(HEART_FULL);
  if (!m_isPlayed) return shell().showMessage(WAIT_START);
  buy(BUY_HEART);
}

// Whatever the answer, the game goes on: a refused or lost purchase buys nothing. Time bought counts also once the
// game is over; a heart only while it goes on.
void CrewMiniGame::buy(int what) {
  // Time stands still while the purchase is under way. The handler below starts the countdown
  // again whether or not anything was bought, provided the answering phase is still on.
  m_countdown->stopTimer();
  const auto bought = [this, what](const service::Result& reply) {
    const bool paid = service::has(reply, "t");
    // The new token balance comes from the reply and is range-checked; if the check refuses it,
    // its message is shown and nothing is credited.
    const Typed<int64_t> tokens =
        paid ? Reply(*reply).read([](Figures& f) { return f.get("t", dw::range::tokens); }) : Typed<int64_t>(0);
    if (paid && !tokens) shell().showMessage(tokens.refusal());
    const bool got = paid && tokens, playing = m_isPlayed && !m_finished;
    if (got && (what == BUY_TIME || playing)) Character::account_tokens = static_cast<int32_t>(*tokens);
    if (got && what == BUY_TIME) m_energyRefillRemainTime += TIME_BOUGHT;
    if (!playing) return;
    // Any bought seconds were added above, so the restart includes them: with 12 left and nothing
    // bought, it resumes at 12.
    startCountdown(m_energyRefillRemainTime);
    if (!got) return;
    if (what == BUY_HEART) {
      ++m_heartRemain;
      updateHeart();
    }
    // The cells already clicked must keep their frames: onCell() knows them by the "click" label,
    // and a cell reset to "idle" would cost a heart if clicked again.
    loadPanelContent(true);
  };
  serve(Crew::request(&Crew::buyMiniGame, what), bought,
        { .refused = bought, .faulted = [bought](const service::Error&) { bought(std::nullopt); }, .single = true });
}

// --- leaving -------------------------------------------------------------------------------------------------------

void CrewMiniGame::teardown() {
  m_countdown->stopTimer();
  // Runs the opener on leaving whatever the result, so the village refreshes after a lost or
  // abandoned game too. It is cleared next so that nothing later can call it again.
  if (m_opener) m_opener();
  m_opener = nullptr;
  if (auto mc = panelMC()) GF::removeAllChild(mc.get());
}

}  // namespace dw
