/*
 * Plays a code-breaking game on a panel of clips. init draws the hidden pattern and lays out the
 * slots, pickRune fills the guess from the left, and check scores a full guess and hands over to
 * solved or failed. m_open and m_paused together gate the input, and one shared pause timer delays
 * what follows a check. init has to run before the other steps, since it sets the panel, the stage
 * and the level that they read.
 */
#include "missions/Mission_134_NM.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/NumberUtil.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "shell/main.h"

namespace dw {

namespace {

constexpr int SLOTS = 5;
constexpr double SLOT_SCALE = 1.5;
// Rune k shows on frame k + 1 of a rune clip; frame 1 is blank.
constexpr int BLANK = 1;
int frameOf(int rune) { return rune + 1; }

}  // namespace

// Two passes: the first collects the runes that sit in their right slot, the second counts each
// distinct remaining rune of the guess that occurs in the pattern. Pattern 1 2 3 with guess 2 2 1
// gives green 1 (slot 2) and yellow 1 (rune 1); the 2 in slot 1 adds nothing because rune 2 is
// already green.
Mission_134_NM::Score Mission_134_NM::score(const std::vector<int>& pattern, const std::vector<int>& guess) {
  Score counts;
  std::vector<int> greenRunes;
  for (size_t i = 0; i < guess.size() && i < pattern.size(); ++i)
    if (guess[i] == pattern[i]) {
      ++counts.green;
      greenRunes.push_back(guess[i]);
    }
  std::vector<int> seen;
  for (int rune : guess) {
    if (std::find(seen.begin(), seen.end(), rune) != seen.end()) continue;
    seen.push_back(rune);
    const bool inPattern = std::find(pattern.begin(), pattern.end(), rune) != pattern.end();
    const bool green = std::find(greenRunes.begin(), greenRunes.end(), rune) != greenRunes.end();
    if (inPattern && !green) ++counts.yellow;
  }
  return counts;
}

// Draws without replacement, so each number comes out exactly once; equal bounds give a single
// number.
std::vector<int> Mission_134_NM::getRandomSequence(int min, int max) {
  if (min > max) throw std::invalid_argument("Max value should be greater than Min value!");
  std::vector<int> left;
  for (int n = min; n <= max; ++n) left.push_back(n);
  std::vector<int> out;
  while (!left.empty()) {
    // The index is the random fraction of what is left: with 1 to 6 left, 0.5 gives index 3, the
    // number 4. The cap keeps the index valid should the product reach the size.
    const size_t at = std::min(left.size() - 1, static_cast<size_t>(std::floor(NumberUtil::getRandom() * left.size())));
    out.push_back(left[at]);
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return out;
}

std::shared_ptr<Mission_134_NM> Mission_134_NM::make(Screen& host) {
  return std::shared_ptr<Mission_134_NM>(new Mission_134_NM(host));
}

Mission_134_NM::~Mission_134_NM() = default;

// Null when there is no panel, no such part, or a part that is not a MovieClip. Callers test for
// it, so a panel lacking some parts still plays.
std::shared_ptr<MovieClip> Mission_134_NM::clip(const std::string& path) const {
  return panelMC ? std::dynamic_pointer_cast<MovieClip>(panelMC->getChildByPath(path)) : nullptr;
}

// Slots count from 1 here, while the array and the clip names rune0 to rune4 count from 0.
std::shared_ptr<MovieClip> Mission_134_NM::slot(int j) const {
  return j >= 1 && j <= SLOTS ? m_slots[static_cast<size_t>(j - 1)] : nullptr;
}

void Mission_134_NM::setText(const std::string& path, const std::string& text) const {
  if (!panelMC) return;
  if (auto field = std::dynamic_pointer_cast<TextField>(panelMC->getChildByPath(path))) field->setText(text);
}

// Stopping the previous timer first leaves at most one pause pending. The id is cleared before f
// runs, so f may start a new pause without its id being wiped afterwards.
void Mission_134_NM::afterPause(std::function<void()> f) {
  stopTimer(m_pause);
  m_pause = after(PAUSE_MS, [this, f = std::move(f)] {
    m_pause = 0;
    f();
  });
}

// --- opening -------------------------------------------------------------------------------------------------------

void Mission_134_NM::init(main& shell, std::shared_ptr<MovieClip> panel, std::weak_ptr<KekkaiStage> stage, int lv,
                          std::weak_ptr<KekkaiSpot> map) {
  m_main = std::static_pointer_cast<main>(shell.shared_from_this());
  if (panelMC != panel) {
    // Another panel: its slots are found once, wherever they stand, since an opening moves them into the row.
    events().removeAllEventListeners();
    m_slots = {};
  }
  // A null panel becomes an empty clip, so the direct panelMC calls below stay valid and simply
  // find no parts.
  panelMC = panel ? std::move(panel) : std::make_shared<MovieClip>();
  m_stage = std::move(stage);
  m_map = std::move(map);
  // Levels 1 to 4 give patterns of 2 to 5 runes, which fit both the five slots and the six
  // distinct runes.
  level = std::clamp(lv, 1, MAX_LEVEL);
  // A pause left from the previous opening would otherwise close or reset the puzzle now being
  // opened.
  stopTimer(m_pause);
  m_open = true;
  m_paused = false;

  completed = false;
  if (auto hint = panelMC->getChildByName("hintMc")) hint->setVisible(false);
  if (auto seal = clip("sealMc")) seal->gotoAndStop(level);
  if (auto button = clip("sealMc.sealBtnMc")) button->gotoAndStop(1);
  if (auto check = clip("sealMc.sealBtnMc.btnMc")) check->gotoAndStop(CHECK_INACTIVE);
  for (int s = 1; s <= SLOTS; ++s)
    if (auto socket = clip("sealMc.rune_" + std::to_string(s))) socket->gotoAndStop(BLANK);

  patternHistory.clear();
  generatedPattern.clear();
  selectedPattern.clear();
  for (int row = 1; row <= MAX_GUESSES; ++row) {
    const std::string path = "history_" + std::to_string(row);
    for (int s = 1; s <= SLOTS; ++s)
      if (auto rune = clip(path + ".rune_" + std::to_string(s))) rune->gotoAndStop(BLANK);
    setText(path + ".greenNotice.txt", "0");
    setText(path + ".yellowNotice.txt", "0");
  }

  const std::vector<int> order = getRandomSequence(ALL_COLOR.front(), ALL_COLOR.back());
  // The front of a shuffled 1 to 6 has no repeats, which score relies on. At level 2 the order 4 1
  // 6 2 5 3 gives the pattern 4 1 6.
  generatedPattern.assign(order.begin(), order.begin() + length());
  auto row = std::dynamic_pointer_cast<DisplayObjectContainer>(panelMC->getChildByPath("selectedPatternHolder"));
  for (int j = 1; j <= SLOTS; ++j) {
    // The cache is needed because slots beyond the pattern's length stay detached from the panel,
    // where a later, longer pattern could not find them by name.
    auto& cached = m_slots[static_cast<size_t>(j - 1)];
    if (!cached) cached = clip("rune" + std::to_string(j - 1));
    if (!cached && row)
      cached = std::dynamic_pointer_cast<MovieClip>(row->getChildByName("rune" + std::to_string(j - 1)));
    // The row holds exactly the pattern's slots.
    if (cached) cached->removeFromParent();
  }
  for (int j = 1; j <= length(); ++j) {
    auto s = slot(j);
    if (!s) continue;
    s->gotoAndStop(BLANK);
    if (auto txt = s->getChild<TextField>("txt")) txt->setText(std::to_string(j));
    // The row starts further left as it grows: level 1 puts its slots at 210 and 320, level 4 runs
    // from 120 to 560.
    s->setX(240 + 110 * (j - 1) - 30 * level);
    s->setScaleX(SLOT_SCALE);
    s->setScaleY(SLOT_SCALE);
    if (row) row->addChild(s);
  }

  for (int k = 1; k <= static_cast<int>(ALL_COLOR.size()); ++k) {
    auto button = panelMC->getChildByName("runeBtn_" + std::to_string(k));
    if (!button) continue;
    if (k > choose) {
      button->setVisible(false);
      continue;
    }
    events().addListener(button, MouseEvent::CLICK, [this, k](Event&) { pickRune(k); });
  }
  if (auto clear = panelMC->getChildByName("clearBtn"))
    events().addListener(clear, MouseEvent::CLICK, [this](Event&) { clearGuess(); });
  // Comes after the slots are in the row, since it blanks only slots that have a parent, and
  // before the highlight, which reads the curPos it sets back to 1.
  resetGuess();
  refreshHighlight();
}

// --- the guess -----------------------------------------------------------------------------------------------------

void Mission_134_NM::pickRune(int rune) {
  // Picks are also ignored once the guess is full, so selectedPattern never grows past the
  // pattern's length here.
  if (!takesInput() || rune < 1 || rune > choose) return;
  if (static_cast<int>(selectedPattern.size()) >= length()) return;
  selectedPattern.push_back(rune);
  if (auto s = slot(curPos)) {
    s->gotoAndStop(frameOf(rune));
    if (auto highlight = s->getChild<MovieClip>("highlightMc")) highlight->gotoAndStop("idle");
    if (auto txt = s->getChild<TextField>("txt")) txt->setText("");
  }
  // The check button gets its listener only with the last rune, and curPos then stays on the last
  // slot. At level 1 the first pick moves curPos to 2 and the second arms the button.
  if (static_cast<int>(selectedPattern.size()) == length()) {
    if (auto button = clip("sealMc.sealBtnMc.btnMc")) {
      events().addListener(button, MouseEvent::CLICK, [this](Event&) { check(); });
      button->gotoAndStop(CHECK_ACTIVE);
    }
    return;
  }
  ++curPos;
  refreshHighlight();
}

void Mission_134_NM::refreshHighlight() {
  for (int j = 1; j <= length(); ++j)
    if (auto s = slot(j))
      if (auto highlight = s->getChild<MovieClip>("highlightMc")) {
        if (j == curPos)
          highlight->gotoAndPlay("show");
        else
          highlight->gotoAndStop("idle");
      }
}

// The input test sits here and not in resetGuess, because the retry after a wrong guess calls
// resetGuess while the puzzle is still paused.
void Mission_134_NM::clearGuess() {
  if (takesInput()) resetGuess();
}

// The highlight stays where it was until the next rune is picked.
void Mission_134_NM::resetGuess() {
  selectedPattern.clear();
  curPos = 1;
  if (auto button = clip("sealMc.sealBtnMc")) button->gotoAndStop(1);
  if (auto check = clip("sealMc.sealBtnMc.btnMc")) {
    check->gotoAndStop(CHECK_INACTIVE);
    // Disarms the check until the next guess is full; pickRune adds the listener anew each time.
    events().removeListener(check.get(), EventHandler::CLICK);
  }
  for (int s = 1; s <= SLOTS; ++s)
    if (auto socket = clip("sealMc.sealBtnMc.rune_" + std::to_string(s))) {
      socket->setVisible(s <= length());
      socket->gotoAndStop(BLANK);
    }
  for (int j = 1; j <= length(); ++j)
    if (auto s = slot(j); s && s->parent()) {
      s->gotoAndStop(BLANK);
      if (auto txt = s->getChild<TextField>("txt")) txt->setText(std::to_string(j));
    }
}

// --- checking ------------------------------------------------------------------------------------------------------

void Mission_134_NM::check() {
  if (!takesInput() || static_cast<int>(selectedPattern.size()) != length()) return;
  if (patternHistory.size() >= static_cast<size_t>(MAX_GUESSES)) return;
  const std::vector<int> guess = selectedPattern;
  patternHistory.push_back(guess);
  // The size after the push is the row number counted from 1, so the first guess goes to history_1
  // and the tenth to history_10.
  const size_t n = patternHistory.size();
  const Score counts = score(generatedPattern, guess);
  showHistory(n, guess, counts);
  // Set before either outcome. Only a retry and the next init clear it, so a solved or lost puzzle
  // stays shut to input.
  m_paused = true;
  if (counts.green == length())
    solved();
  else
    failed(n);
}

void Mission_134_NM::showHistory(size_t row, const std::vector<int>& guess, Score counts) {
  const std::string path = "history_" + std::to_string(row);
  for (size_t i = 0; i < guess.size(); ++i)
    if (auto rune = clip(path + ".rune_" + std::to_string(i + 1))) rune->gotoAndStop(frameOf(guess[i]));
  setText(path + ".greenNotice.txt", std::to_string(counts.green));
  setText(path + ".yellowNotice.txt", std::to_string(counts.yellow));
}

// The seal is added at once, while the map hears of the exit only after the pause, so the count is
// already up when onExit runs. selectedPattern still holds the full solution here because the
// pause blocks clearing it.
void Mission_134_NM::solved() {
  if (auto stage = m_stage.lock()) stage->incrementSeal();
  if (auto button = clip("sealMc.sealBtnMc")) button->gotoAndStop("unlock");
  for (int i = 1; i <= length(); ++i)
    if (auto socket = clip("sealMc.rune_" + std::to_string(i)))
      socket->gotoAndStop(frameOf(selectedPattern[static_cast<size_t>(i - 1)]));
  completed = true;
  afterPause([this] { close(); });
}

void Mission_134_NM::close() {
  m_open = false;
  if (panelMC) panelMC->setVisible(false);
  if (auto map = m_map.lock()) map->onExit();
}

// Guesses 1 to 9 lead to a cleared row after the pause; the tenth ends the puzzle and shows the
// failure line without a pause.
void Mission_134_NM::failed(size_t guesses) {
  if (auto button = clip("sealMc.sealBtnMc")) button->gotoAndStop("fail");
  if (guesses < static_cast<size_t>(MAX_GUESSES)) {
    afterPause([this] {
      resetGuess();
      m_paused = false;
    });
    return;
  }
  m_open = false;
  auto shell = m_main.lock();
  auto stage = m_stage.lock();
  if (!shell || !stage) return;
  // The dialogue's callback holds neither the puzzle nor a strong reference to the stage, so it
  // does nothing if the stage is gone by the time the line is closed.
  std::weak_ptr<KekkaiStage> weakStage = stage;
  shell->showDialogue(
      { stage->storyLine(FAIL_LINE) },
      [weakStage] {
        if (auto s = weakStage.lock()) s->endStage();
      },
      "shin");
}

}  // namespace dw
