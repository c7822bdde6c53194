/*
 * Runs a timed popping game on a clip of its own: the constructor stops the art, puts the first
 * slimes on the field and starts two timers, the spawn chain and the one-second clock. Each slime
 * holds one entry of m_slots from place until death, and death frees that entry and starts a
 * further chain. Clicks raise the score at once through pop. When the clock reaches zero,
 * sendResult sends the score, and the reply goes to onResult if the game is still open or is
 * settled inside the callback if it is not. m_won, set once a finish is granted, ends all
 * spawning.
 */
#include "events/PetFrenzy.h"

#include <algorithm>
#include <cmath>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "events/BossEvent.h"
#include "events/MinigameHost.h"
#include "events/PanelParts.h"
#include "platform/display/TextField.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

namespace {

constexpr Screen::Part PARTICLE[] = { { "mc", Screen::Clip } };
// Paths are relative to panelMC. The slimes are not listed because place makes them at run time,
// so their inner clips are looked up with child instead of part.
const PartsTable PARTS = PartsTable { { "timer", Screen::Text },
                                      { "t.t.t", Screen::Text },
                                      { "pointBar.bar" },
                                      { "bg.bg.totem", Screen::Clip },
                                      { "winPopupMC", Screen::Holder },
                                      { "winPopupMC.rankMC", Screen::Clip },
                                      { "winPopupMC.scoreTxt", Screen::Text },
                                      { "winPopupMC.btn_claim" } }
                             .rows("bg.particle", 4, PARTICLE, Screen::Object)
                             .rows("winPopupMC.iconMc", PetFrenzy::REWARD_SLOTS, eventparts::PRIZE);
DW_REGISTER_PARTS_UNDER(PetFrenzy::NAME, "panelMC", PARTS);

// Upper bound given to the list read of a reply's rewards; the popup itself draws no more than
// REWARD_SLOTS of them.
constexpr size_t MOST_REWARDS = 100;

// Null when the clip is null, the path leads nowhere or the object there is no MovieClip, so
// callers test the result and art without an optional piece still works.
std::shared_ptr<MovieClip> child(const std::shared_ptr<MovieClip>& clip, std::string_view path) {
  return clip ? std::dynamic_pointer_cast<MovieClip>(clip->getChildByPath(path)) : nullptr;
}

// The last frame of the clip's label, as a 0-based frame index; -1 without the label.
int lastFrameOf(const std::shared_ptr<MovieClip>& clip, std::string_view label) {
  const auto range = Tolvenhart::getLabelFrames(clip.get(), label);
  return range ? range->end - 1 : -1;
}

struct Result {
  int64_t energy;
  Value rewards;
};

// The finish reply's figures, read once; a reply whose figures do not stand is refused as a whole.
Typed<Result> readResult(const Reply& reply) {
  return reply.read([](Figures& f) {
    return Result { f.get("current_energy", range::count), f.list("rewards", MOST_REWARDS) };
  });
}

}  // namespace

// Each bound belongs to the lower rank: 80 is still "B" and 81 is "A", and only 121 or more gives
// "S".
std::string_view PetFrenzy::rankOf(int64_t score) {
  if (score <= 20) return "E";
  if (score <= 40) return "D";
  if (score <= 60) return "C";
  if (score <= 80) return "B";
  if (score <= 120) return "A";
  return "S";
}

// A score of 30 gives 30 / 120 = 0.25. From 120 on the bar stays at 1.0 while the score itself
// keeps counting.
double PetFrenzy::barScale(int64_t score) { return std::clamp(static_cast<double>(score) / MAX_SCORE, 0.0, 1.0); }

// Slots 0 to 7 come to 200 or less, so there the random height (200 to 400 from place) decides.
// Slot 12 gives -500 + 1200 = 700, which beats any such height, and slot 15 would give 1000 but is
// held at 900.
double PetFrenzy::slimeY(int slot, int randomHeight) {
  return std::max(static_cast<double>(randomHeight), std::min(-500.0 + 100.0 * slot, 900.0));
}

// The host is held weakly, so an open game does not keep its menu alive. With a fixed seed the
// draws repeat only while they are made in the same order, so adding or moving a draw changes the
// whole game that follows.
PetFrenzy::PetFrenzy(main& shell, std::weak_ptr<MinigameHost> host, const DisplayObjectPtr& art, ClassMaker classes,
                     uint32_t seed)
    : Screen(shell, NAME, Options { .parts = PARTS, .movie = art, .root = "panelMC" }),
      m_host(std::move(host)),
      m_classes(std::move(classes)),
      m_random(seed) {
  part("winPopupMC")->setVisible(false);
  part<MovieClip>("bg.bg.totem")->gotoAndStop(1);
  part("pointBar.bar")->setScaleX(barScale(m_score));
  // This is a number of attempts, not of slimes: a spawn whose random picks all hit taken slots
  // adds nothing, so fewer than 8 may stand at the start.
  const int first = randomInt(8, 15);
  for (int i = 0; i < first; ++i) spawn();
  startChain();
  part<TextField>("timer")->setText(std::to_string(m_secondsLeft) + "s");
  m_clock = every(1000, [this] { tick(); });
  for (int i = 0; i < 4; ++i) {
    auto mc = part<MovieClip>("bg.particle" + std::to_string(i) + ".mc");
    // Frames count from 1 here, so particles 0 to 3 stop on frames 1 to 4. The holder around the
    // clip is hidden, not the clip itself.
    mc->gotoAndStop(i + 1);
    if (auto particle = mc->parent()) particle->setVisible(false);
  }
}

PetFrenzy::~PetFrenzy() = default;

std::shared_ptr<DisplayObjectContainer> PetFrenzy::panel() const {
  // The empty path names the screen's root, which the constructor's options set to panelMC.
  return std::dynamic_pointer_cast<DisplayObjectContainer>(childAt(""));
}

// Asking for 32 bits takes one value of the 32-bit generator for each number.
double PetFrenzy::random01() { return std::generate_canonical<double, 32>(m_random); }
// Both ends are included, which is why slot draws end at SLOTS - 1 and colour draws start at 1.
int PetFrenzy::randomInt(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

int PetFrenzy::slimeCount() const {
  // A popped slime still counts until its "die" animation ends, because death is what empties the
  // slot.
  return static_cast<int>(std::count_if(m_slots.begin(), m_slots.end(), [](const auto& s) { return s != nullptr; }));
}

// --- the field ---------------------------------------------------------------------------------------------------

void PetFrenzy::startChain() {
  if (m_won || destroyed()) return;
  // The wait is 2000 ms plus a whole number of ms from the spread; a draw of 0.5 gives 2500.
  const int64_t delay = CHAIN_DELAY_MS + static_cast<int64_t>(std::floor(random01() * CHAIN_SPREAD_MS));
  after(delay, [this] {
    // Tested again because the game may have been won during the wait. Otherwise the chain renews
    // itself whether or not spawn found a slot, and since each death adds another chain, slimes
    // come faster the more are popped.
    if (m_won) return;
    spawn();
    startChain();
  });
}

bool PetFrenzy::spawn() {
  if (m_won) return false;
  // Random picks instead of a search for a free slot, so a nearly full field slows spawning down.
  // With 12 of 16 slots taken, all fifteen tries miss in about 0.75^15, or 1.3 percent, of the
  // calls.
  for (int t = 0; t < SPAWN_TRIES; ++t) {
    const int slot = randomInt(0, SLOTS - 1);
    if (!m_slots[static_cast<size_t>(slot)]) {
      place(slot);
      return true;
    }
  }
  return false;
}

void PetFrenzy::place(int slot) {
  auto slime = m_classes ? std::dynamic_pointer_cast<MovieClip>(m_classes("Slimes")) : nullptr;
  // Without the class an empty clip takes the slot; hookSlime passes over the labels and parts it
  // lacks.
  if (!slime) slime = std::make_shared<MovieClip>();
  const int colour = randomInt(1, COLOURS);
  hookSlime(slime, colour);
  panel()->addChild(slime);
  slime->setX(std::clamp(240 + 1280 * random01(), 0.0, 1920.0));
  slime->setY(slimeY(slot, randomInt(200, 400)));
  // The slot must be filled before relayer runs, since relayer orders the slimes it finds in
  // m_slots.
  m_slots[static_cast<size_t>(slot)] = slime;
  relayer(slime);
}

void PetFrenzy::relayer(const std::shared_ptr<MovieClip>& placed) {
  // The new slime goes just beneath the field's two topmost children first; then, from the lowest slot up, each
  // slime is put there again, so that every slime lies under those two and a higher slot in front of a lower one.
  // (Putting them from the highest slot down at count - 3 - k lets a slime added on top push one of the two below
  // an older slime, over the result popup.)
  auto field = panel();
  // With 10 children this is index 7, which leaves 8 and 9 for the two on top. The lower bound of
  // 0 covers a field with fewer than three children.
  const int beneathTopTwo = std::max(0, field->numChildren() - 3);
  field->setChildIndex(placed.get(), beneathTopTwo);
  for (const auto& slime : m_slots)
    if (slime) field->setChildIndex(slime.get(), beneathTopTwo);
}

// Frame scripts and listeners hold the clips weakly: a script kept by a clip that owned the same
// clip would never let it be freed. Script positions count from 0, while gotoAndStop counts from
// 1.
void PetFrenzy::hookSlime(const std::shared_ptr<MovieClip>& slime, int colour) {
  std::weak_ptr<MovieClip> weak = slime;
  if (const int stand = lastFrameOf(slime, "stand"); stand >= 0)
    slime->addFrameScript(stand, [weak] {
      if (auto s = weak.lock()) s->gotoAndPlay("stand");
    });
  if (const int die = lastFrameOf(slime, "die"); die >= 0)
    slime->addFrameScript(die, guard([this, weak] {
                            if (auto s = weak.lock()) death(s);
                          }));
  // Runs whenever the first frame is entered and sets the colour there, on both the body and the
  // eyes.
  slime->addFrameScript(0, [weak, colour] {
    auto s = weak.lock();
    if (auto body = child(s, "body")) body->gotoAndStop(colour);
    if (auto color = child(s, "body.eyes.color")) color->gotoAndStop(colour);
  });
  auto eyes = child(slime, "body.eyes");
  if (eyes) {
    std::weak_ptr<MovieClip> weakEyes = eyes;
    // Makes the eyes jump to `to` at the end of a label. "idle" and "oh" repeat themselves and
    // "phew" falls back to "idle"; "hit" gets no script here.
    auto loop = [weakEyes](std::string_view label, std::string_view to) {
      if (auto e = weakEyes.lock(); e && lastFrameOf(e, label) >= 0)
        e->addFrameScript(lastFrameOf(e, label), [weakEyes, to = std::string(to)] {
          if (auto again = weakEyes.lock()) again->gotoAndPlay(to);
        });
    };
    loop("idle", "idle");
    loop("oh", "oh");
    loop("phew", "idle");
  }
  if (auto body = child(slime, "body")) {
    wire(
        body,
        [weakEyes = std::weak_ptr<MovieClip>(eyes)] {
          if (auto e = weakEyes.lock()) e->gotoAndPlay("oh");
        },
        platform::display::MouseEvent::MOUSE_OVER);
    wire(
        body,
        [weakEyes = std::weak_ptr<MovieClip>(eyes)] {
          if (auto e = weakEyes.lock()) e->gotoAndPlay("phew");
        },
        platform::display::MouseEvent::MOUSE_OUT);
    wire(body, [this, weak, colour] {
      if (auto s = weak.lock()) pop(s, colour);
    });
  }
}

// The point counts at the click, but the slot stays taken until the last "die" frame calls death.
// The bubbles are looked up after the jump to "die", and those the art lacks are skipped.
void PetFrenzy::pop(const std::shared_ptr<MovieClip>& slime, int colour) {
  if (auto eyes = child(slime, "body.eyes")) eyes->gotoAndPlay("hit");
  slime->gotoAndPlay("die");
  addPoint();
  for (int b = 0; b < BUBBLES; ++b)
    if (auto color = child(slime, "bubble" + std::to_string(b) + ".color")) color->gotoAndStop(colour);
}

void PetFrenzy::death(const std::shared_ptr<MovieClip>& slime) {
  const auto at = std::find(m_slots.begin(), m_slots.end(), slime);
  // A slime no longer in a slot has already been dealt with, so a second call neither frees
  // anything nor starts another chain.
  if (at == m_slots.end()) return;
  // The listeners and the eyes' scripts go first, while the body can still be found by its path;
  // removeChildren below takes it away.
  if (auto body = child(slime, "body")) {
    events().removeListener(body.get(), EventHandler::CLICK);
    events().removeListener(body.get(), platform::display::MouseEvent::MOUSE_OVER);
    events().removeListener(body.get(), platform::display::MouseEvent::MOUSE_OUT);
    if (auto eyes = child(slime, "body.eyes")) eyes->clearFrameScripts();
  }
  slime->clearFrameScripts();
  slime->stop();
  slime->removeChildren();
  slime->removeFromParent();
  at->reset();
  startChain();
}

void PetFrenzy::addPoint() {
  ++m_score;
  part<TextField>("t.t.t")->setText(std::to_string(m_score));
  part("pointBar.bar")->setScaleX(barScale(m_score));
}

// --- the clock and the result ------------------------------------------------------------------------------------

void PetFrenzy::tick() {
  if (m_secondsLeft <= 0) return;
  --m_secondsLeft;
  part<TextField>("timer")->setText(std::to_string(m_secondsLeft) + "s");
  if (m_secondsLeft > 0) return;
  stopTimer(m_clock);
  sendResult();
}

void PetFrenzy::sendResult() {
  main& sh = shell();
  sh.loading(true);
  const std::string charId = platform::toString(Character::char_id);
  // The score is signed and sent in the same call, from the same m_score, so the digest and the
  // argument below agree even if more slimes are popped before the reply.
  const std::string digest = bossevent::digest(charId + "|" + Character::sessionkey + "|" + std::to_string(m_score) +
                                               "|" + Character::battle_code);
  // The reply is not tied to the screen: the menu may have closed the game meanwhile, and the overlay and what the
  // server granted must still be taken care of; only a game still open draws its popup.
  std::weak_ptr<PetFrenzy> self = std::static_pointer_cast<PetFrenzy>(shared_from_this());
  std::weak_ptr<MinigameHost> host = m_host;
  main* shellPtr = &sh;
  sh.amf_manager->service(std::string(FINISH),
                          Value::array({ Character::char_id, Character::sessionkey, m_score, digest }),
                          [self, host, shellPtr](const Value& raw) {
                            if (auto game = self.lock(); game && !game->destroyed()) return game->onResult(raw);
                            shellPtr->loading(false);
                            const Reply reply(raw);
                            const auto result = readResult(reply);
                            // With the game gone, a refused or unreadable reply ends here without
                            // a message.
                            if (!reply.ok() || !result) return;
                            // A non-empty text means the rewards were not taken; it is shown, and
                            // the host's energy is left as it was.
                            if (const std::string refused = Character::addRewards(result->rewards); !refused.empty())
                              return shellPtr->showMessage(refused);
                            if (auto h = host.lock()) h->minigameResponse["energy"] = result->energy;
                            bossevent::refreshHud(*shellPtr);
                          });
}

void PetFrenzy::onResult(const Value& raw) {
  const Reply reply(raw);
  const auto result = readResult(reply);
  // The result is dereferenced further down without another test, so an unread reply has to end
  // here: its refusal and an empty reward list are handed to grantFinish, and a false answer
  // closes the game.
  if (!bossevent::grantFinish(shell(), reply, result.refusal(), result ? result->rewards : Value::array()))
    return closePanel();
  m_won = true;
  part("winPopupMC")->setVisible(true);
  if (auto host = m_host.lock()) host->minigameResponse["energy"] = result->energy;
  // The frames of rankMC are labelled in lower case: a score of 85 is rank "A" and stops on "a".
  // The cast to unsigned char is there because tolower is undefined for negative values.
  std::string rank(getRank());
  std::transform(rank.begin(), rank.end(), rank.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  part<MovieClip>("winPopupMC.rankMC")->gotoAndStop(rank);
  part<TextField>("winPopupMC.scoreTxt")->setText(std::to_string(m_score));
  wire("winPopupMC.btn_claim", [this] { closePanel(); });
  bossevent::refreshHud(shell());
  const Value& rewards = result->rewards;
  for (int i = 0; i < REWARD_SLOTS; ++i) {
    const std::string slot = "winPopupMC.iconMc" + std::to_string(i);
    // Three rewards fill slots 0 to 2 and hide 3 and 4; rewards past the fifth are not drawn.
    if (static_cast<size_t>(i) >= rewards.size()) {
      part(slot)->setVisible(false);
      continue;
    }
    const std::string id = platform::toString(rewards[static_cast<size_t>(i)]);
    part(slot)->setVisible(true);
    Tolvenhart::loadItemIcon(part<DisplayObjectContainer>(slot), id);
    part<TextField>(slot + ".amountTxt")->setText("");
    part(slot + ".btn_preview")->setVisible(false);
    auto owned = part<TextField>(slot + ".ownedTxt");
    owned->setVisible(bossevent::owned(id));
    if (owned->visible()) owned->setText("Owned");
  }
  stopTimer(m_clock);
}

void PetFrenzy::closePanel() {
  if (destroyed()) return;
  // The host is used before destroy because teardown lets go of m_host. A host that no longer
  // exists is skipped.
  if (auto host = m_host.lock()) host->showThisPanel();
  destroy();
}

void PetFrenzy::teardown() {
  for (auto& slime : m_slots)
    if (slime) {
      // Scripts are cleared before the reference is dropped, so a clip still held elsewhere has no
      // script left to run.
      slime->clearFrameScripts();
      slime.reset();
    }
  m_host.reset();
  GF::removeAllChild(art().get());
}

}  // namespace dw
