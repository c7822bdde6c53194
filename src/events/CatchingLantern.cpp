/*
 * Runs a minigame in which objects fall down the stage and the player drags a basket under them,
 * then reports the result and shows the rewards. Spawning is a chain: scheduleNextSpawn sets a
 * delayed call, spawnObject starts one fall as a tween and schedules the next. The fall's updates
 * test the basket, so an object goes on to catchObject or onObjectMissed, which change the shared
 * score, combo, hearts and effect end times that the refresh methods draw. m_playing spans
 * startGame to endGame; m_ending marks the pause after an instant kill. The finish reply is
 * handled even when the screen has closed.
 */
#include "events/CatchingLantern.h"

#include <algorithm>
#include <cmath>

#include "Managers/AmfManager.h"
#include "Managers/REVAD.h"
#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "com/amf/Reply.h"
#include "com/utils/CreateFilter.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/LabelText.h"
#include "events/BossEvent.h"
#include "events/MinigameHost.h"
#include "events/PanelParts.h"
#include "platform/display/Event.h"
#include "platform/display/Graphics.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/Timeline.h"
#include "platform/tween/DisplayTween.h"
#include "shell/EscapeKeyManager.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

namespace {

// The result's three figures and its prize slots; the score display and the hearts are drawn where the art has them.
constexpr Screen::Part FIGURE[] = { { "icon", Screen::Clip },
                                    { "txt_desc", Screen::Text },
                                    { "txt_value", Screen::Text } };
// These paths are relative to one result slot; the table below repeats them for each iconMc_ slot.
constexpr Screen::Part RESULT_SLOT[] = { { "icon", Screen::Holder },
                                         { "icon.amountTxt", Screen::Text },
                                         { "icon.ownedTxt", Screen::Text },
                                         { "icon.btn_preview" },
                                         { "icon.rewardIcon.iconHolder", Screen::Holder },
                                         { "icon.skillIcon.iconHolder", Screen::Holder } };
// Parts marked OPTIONAL may be missing from the art, so the code tests them for null before use.
// The resultMC parts are not optional, and renderResult uses them without a test; making one
// optional means adding a test there.
const PartsTable PARTS =
    PartsTable { { "basketMC", Screen::Clip, Screen::OPTIONAL },
                 { "scoreMC", Screen::Holder, Screen::OPTIONAL },
                 { "scoreMC.txt_score", Screen::Text, Screen::OPTIONAL },
                 { "comboMC.txt_score", Screen::Text, Screen::OPTIONAL },
                 { "heartMC", Screen::Holder, Screen::OPTIONAL },
                 { "resultMC", Screen::Holder },
                 { "resultMC.btn_close" },
                 { "resultMC.lanternCaughtMC", Screen::Holder },
                 { "resultMC.lanternScoreMC", Screen::Holder },
                 { "resultMC.lanternComboMC", Screen::Holder } }
        .rows("heartMC.heart_", CatchingLantern::MAX_HEARTS, eventparts::NONE, Screen::Clip, 0, Screen::OPTIONAL)
        .add(FIGURE, "resultMC.lanternCaughtMC")
        .add(FIGURE, "resultMC.lanternScoreMC")
        .add(FIGURE, "resultMC.lanternComboMC")
        .rows("resultMC.iconMc_", CatchingLantern::REWARD_SLOTS, RESULT_SLOT);
DW_REGISTER_PARTS(CatchingLantern::NAME, PARTS);

// A fall starts one object radius above the stage and ends one radius below it, so a miss is
// counted only after the object's position has passed the bottom edge.
constexpr double FALL_FROM = -CatchingLantern::OBJ_RADIUS;
constexpr double FALL_TO = CatchingLantern::STAGE_H + CatchingLantern::OBJ_RADIUS;
constexpr double OBJECT_SCALE = 0.8;
constexpr double ICON_SCALE = 0.7;
constexpr double TEXT_RISE = 90, TEXT_SECONDS = 0.8, POP_SECONDS = 0.25, POP_RISE = 60;
// Where the icon row and the venom text stand when the art has no hearts or score display.
constexpr double FALLBACK_ICON_X = 40, FALLBACK_ICON_Y = 40, FALLBACK_VENOM_X = 300, FALLBACK_VENOM_Y = 200;
constexpr std::string_view FLOAT_FONT = "Franklin Gothic Demi";
constexpr double FLOAT_SIZE = 44;

// A frame chosen uniformly among all frames of the clip.
int randomFrame(const MovieClip& clip, double r) {
  // A clip that reports no frames counts as one, which also keeps the clamp's bounds in order.
  // With 4 frames, r = 0.5 gives 1 + floor(2.0) = frame 3; r = 1 would give 5, and the clamp holds
  // it at 4.
  const int frames = std::max(1, clip.totalFrames());
  return std::clamp(1 + static_cast<int>(std::floor(r * frames)), 1, frames);
}

std::string heartName(int i) { return "heartMC.heart_" + std::to_string(i); }

constexpr size_t MOST_REWARDS = 100;
// The finish reply's reward list, read once: anything but a list (or none) refuses the reply.
Typed<Value> readRewards(const Reply& reply) {
  return reply.read([](Figures& f) { return f.list("rewards", MOST_REWARDS); });
}

}  // namespace

// --- the rules ---------------------------------------------------------------------------------------------------

CatchingLantern::Difficulty CatchingLantern::difficulty(int n) {
  // The callers pass the number of lanterns caught, so time and misses do not make the game
  // harder. The first bound above n wins: 9 takes the second row and 10 the third. The bounds must
  // stay in ascending order, or a later row could never be reached.
  if (n < 8) return { 1.2, 3.4, 0 };
  if (n < 10) return { 1.2, 3.4, 0.18 };
  if (n < 25) return { 0.95, 2.9, 0.18 };
  if (n < 45) return { 0.7, 2.4, 0.28 };
  if (n < 70) return { 0.6, 2.2, 0.35 };
  if (n < 100) return { 0.6, 2, 0.35 };
  return { 0.5, 1.5, 0.35 };
}

int CatchingLantern::pickCategory(double yokaiChance, const Draw& draw) {
  // Each test makes its own draw, so a later chance applies only to what the earlier tests let
  // through: at a yokai chance of 0.18, the buff chance acts on the remaining 82%. A chance of 0
  // never passes, because a draw is at least 0.
  if (draw() < yokaiChance) return CAT_DEBUFF;
  if (draw() < BUFF_SPAWN_CHANCE) return CAT_BUFF;
  if (draw() < GOLDEN_CHANCE) return CAT_GOLDEN;
  return CAT_LANTERN;
}

std::string_view CatchingLantern::yokaiKind(const Draw& draw) {
  // The instant kill is tested first; what remains is split evenly between the normal and the
  // venom kind by a second draw.
  if (draw() < INSTAKILL_FRAME_CHANCE) return LBL_YOKAI_INSTAKILL;
  return draw() < 0.5 ? LBL_YOKAI_NORMAL : LBL_YOKAI_VENOM;
}

bool CatchingLantern::catches(double bx, double by, double x, double y) {
  // bx is the middle of the basket and by its top edge. The object's own position is tested, from
  // one radius above the top edge down to the basket's height below it, both ends included; a
  // position exactly on the left or right edge is not caught.
  return by - OBJ_RADIUS <= y && y <= by + BASKET_H && bx - BASKET_W / 2 < x && x < bx + BASKET_W / 2;
}

double CatchingLantern::dragged(double x, double delta) {
  // The limits are half a basket in from each side, because x is the basket's middle: the whole
  // width stays on the stage however far the pointer goes.
  return std::clamp(x + delta, BASKET_W / 2, STAGE_W - BASKET_W / 2);
}

int CatchingLantern::basketFrame(int64_t score) {
  return score >= BASKET_SCORE_LOTS ? 3 : score >= BASKET_SCORE_SOME ? 2 : 1;
}

std::string CatchingLantern::countdownText(int64_t msLeft) {
  // Rounds up, so a running effect does not read "0s": 1 ms left gives 1000 / 1000 = "1s", 1000 ms
  // gives "1s" and 1001 ms gives "2s". Zero or less gives "0s".
  const int64_t seconds = msLeft <= 0 ? 0 : (msLeft + 999) / 1000;
  return std::to_string(seconds) + "s";
}

std::string CatchingLantern::digestText(std::string_view charId, int64_t score, int64_t lanterns, int64_t bestCombo,
                                        std::string_view code) {
  // For character 7 with score 120, 5 lanterns, best combo 3 and code ab, the text is
  // "7_120_5_3_ab". The underscores keep neighbouring figures apart, so 12 and 0 cannot read like
  // 1 and 20.
  return std::string(charId) + "_" + std::to_string(score) + "_" + std::to_string(lanterns) + "_" +
         std::to_string(bestCombo) + "_" + std::string(code);
}

// --- building ----------------------------------------------------------------------------------------------------

CatchingLantern::CatchingLantern(main& shell, std::weak_ptr<MinigameHost> host, const DisplayObjectPtr& art,
                                 ClassMaker classes, uint32_t seed)
    : Screen(shell, NAME, Options { .parts = PARTS, .movie = art, .hidesVillage = true }),
      m_host(std::move(host)),
      m_classes(std::move(classes)),
      m_random(seed) {
  // The source of chance must be in place before startGame, which sets the spawning going. All
  // draws come from the one seeded generator, so an added or removed draw shifts the later ones
  // for the same seed.
  m_draw = [this] { return std::generate_canonical<double, 32>(m_random); };
  escapeKeys().addListener(this->art(), [this] { closePanel(); });
  m_activeObjects.clear();
  // The layers must exist before the game starts: spawnObject and refreshBuffIcons add children to
  // them without a null test.
  buildLayers();
  startGame();
}

CatchingLantern::~CatchingLantern() = default;

platform::Runtime& CatchingLantern::runtime() const { return *platform::Runtime::current(); }
// May be null, and the users here test for it; without a tweener nothing is scheduled to spawn.
platform::Tweener* CatchingLantern::tweener() const { return platform::Tweener::shared(); }
int64_t CatchingLantern::now() const { return runtime().now(); }
// An end time of 0 means the effect is not running. The end moment itself is already off: with
// until = 5000 the effect is on at 4999 and off at 5000.
bool CatchingLantern::isOn(int64_t until) const { return until > 0 && now() < until; }

std::shared_ptr<MovieClip> CatchingLantern::clip(std::string_view path) const { return part<MovieClip>(path); }

void CatchingLantern::buildLayers() {
  auto root = art();
  // The layers and their children ignore the mouse, since they only show things; dragging is read
  // from the click mask alone.
  auto layer = [&](std::shared_ptr<Sprite>& out, int index) {
    out = std::make_shared<Sprite>();
    out->setMouseEnabled(false);
    out->setMouseChildren(false);
    root->addChildAt(out, index);
  };
  // The falling objects pass under the score, the combo and the hearts: a lantern spawned at the top would otherwise
  // hide the figures the player reads while it falls past them.
  int under = root->numChildren();
  // Finds the lowest of the counters that the art has. With none of them, the object layer goes on
  // top of the existing children.
  for (const char* name : { "scoreMC", "comboMC", "heartMC" })
    if (auto counter = root->getChildByName(name)) under = std::min(under, root->getChildIndex(counter.get()));
  layer(m_objectLayer, under);
  // numChildren is read again for each layer, so the buff icons land above all that is there so
  // far and the effects above the buff icons.
  layer(m_buffLayer, root->numChildren());
  layer(m_fxLayer, root->numChildren());
  // The rectangle is fully transparent but still filled, which gives the sprite an area that the
  // pointer can hit anywhere on the stage. It is added last and so lies above the result panel
  // too; renderResult has to hide it before the close button can be reached.
  m_clickMask = std::make_shared<Sprite>();
  m_clickMask->graphics().beginFill(0, 0);
  m_clickMask->graphics().drawRect(0, 0, STAGE_W, STAGE_H);
  m_clickMask->graphics().endFill();
  root->addChild(m_clickMask);
  part(("resultMC"))->setVisible(false);
  if (auto basket = clip("basketMC")) {
    basket->setMouseEnabled(false);
    basket->setMouseChildren(false);
    basket->gotoAndStop(1);
  }
  events().addListener(m_clickMask, MouseEvent::MOUSE_DOWN, [this](platform::display::Event& e) {
    if (auto* m = dynamic_cast<MouseEvent*>(&e)) onDragStart(m->localX);
  });
}

// --- the game ----------------------------------------------------------------------------------------------------

void CatchingLantern::startGame() {
  // The order matters. initHearts sets the drawn count to the full number before refreshHud
  // compares it, so no heart breaks at the start, and m_playing must be true before
  // scheduleNextSpawn, which otherwise returns at once.
  m_score = 0;
  m_combo = m_bestCombo = m_totalLanternCaught = 0;
  m_hearts = MAX_HEARTS;
  m_slowdownUntil = m_doubleUntil = 0;
  stopVenom();
  removeAllBuffIcons();
  initHearts();
  m_ending = false;
  m_playing = true;
  refreshHud();
  // This tick counts the icons' seconds down and removes the icon of an effect that has run out;
  // the effects themselves end by the clock, through isOn.
  m_hudTimer = every(HUD_TICK_MS, [this] { refreshBuffIcons(); });
  scheduleNextSpawn();
}

double CatchingLantern::currentSpawnDelay() const { return difficulty(m_totalLanternCaught).spawnDelay; }
double CatchingLantern::currentYokaiChance() const { return difficulty(m_totalLanternCaught).yokaiChance; }
double CatchingLantern::currentFallDuration() const {
  const double fall = difficulty(m_totalLanternCaught).fallDuration;
  // The duration is read when an object spawns, so the slowdown changes only objects that spawn
  // while it is on; those already falling keep their speed.
  return isOn(m_slowdownUntil) ? fall / SLOWDOWN_FACTOR : fall;
}

void CatchingLantern::scheduleNextSpawn() {
  // One call is pending at a time, and its delay is read anew for each spawn, so the pace follows
  // the lanterns caught so far.
  if (!m_playing || !tweener()) return;
  m_spawnCall = tweener()->delayedCall(currentSpawnDelay(), guard([this] {
                                         // The call has fired, so its handle is cleared before
                                         // anything can try to kill it.
                                         m_spawnCall = 0;
                                         spawnObject();
                                       }),
                                       this);
}

void CatchingLantern::spawnObject() {
  // Returning here also breaks the chain, because the next spawn is scheduled only at the end of
  // this method.
  if (!m_playing || m_ending) return;
  const int cat = pickCategory(currentYokaiChance(), [this] { return draw(); });
  Object object = makeObject(cat);
  if (object) {
    auto& c = *object->clip;
    c.setScaleX(OBJECT_SCALE);
    c.setScaleY(OBJECT_SCALE);
    // The lowest x is half a basket plus the inset and the highest is the same distance from the
    // right side, so each object falls within reach of the basket's middle. A stage of 1000, a
    // basket of 200 and an inset of 20 would give 120 to 880.
    c.setX(BASKET_W / 2 + SPAWN_EDGE_INSET + draw() * (STAGE_W - BASKET_W - 2 * SPAWN_EDGE_INSET));
    c.setY(FALL_FROM);
    c.setMouseEnabled(false);
    c.setMouseChildren(false);
    // Read after makeObject has stopped the clip on its frame: the label of the frame shown
    // decides what a catch will do in applyBuff and applyDebuff.
    object->effect = c.currentLabel();
    m_objectLayer->addChild(object->clip);
    m_activeObjects.push_back(object);
    if (auto* t = tweener()) {
      // The callbacks hold the object weakly, so the tween does not keep it alive and a late call
      // after its removal does nothing.
      std::weak_ptr<Falling> weak = object;
      platform::TweenOptions options;
      options.ease = platform::ease::linear;
      options.onUpdate = guard([this, weak] {
        if (auto o = weak.lock()) onObjectUpdate(o);
      });
      options.onComplete = guard([this, weak] {
        if (auto o = weak.lock()) onObjectMissed(o);
      });
      // The handle is kept so that catchObject can stop the fall.
      object->fall =
          platform::tweenTo(*t, object->clip, currentFallDuration(), { { "y", FALL_TO } }, std::move(options));
    }
  }
  scheduleNextSpawn();
}

CatchingLantern::Object CatchingLantern::makeObject(int cat) {
  // The category is used as the index, so the names must stand in the order of the CAT_ values.
  static constexpr std::string_view CLASSES[] = { "Lantern", "LanternGolden", "LanternYokai", "LanternBuffs" };
  auto made = m_classes ? std::dynamic_pointer_cast<MovieClip>(m_classes(CLASSES[cat])) : nullptr;
  // Without a class from the art, an empty clip takes its place; it still falls and can be caught
  // or missed.
  if (!made) made = std::make_shared<MovieClip>();
  auto object = std::make_shared<Falling>();
  object->clip = made;
  object->cat = cat;
  if (cat == CAT_DEBUFF) {
    const std::string_view kind = yokaiKind([this] { return draw(); });
    bool labelled = false;
    for (const auto& l : made->currentLabels())
      if (l.name == kind) labelled = true;
    // When the art has no frame with the drawn label, a random frame is shown instead. The effect
    // then comes from that frame's label and not from the kind drawn here, so picture and effect
    // agree.
    if (labelled)
      made->gotoAndStop(kind);
    else
      made->gotoAndStop(randomFrame(*made, draw()));
  } else {
    made->gotoAndStop(randomFrame(*made, draw()));
  }
  return object;
}

void CatchingLantern::basketOrigin(double& bx, double& by) const {
  if (auto basket = part("basketMC")) {
    bx = basket->x();
    by = basket->y();
  } else {
    // The art may have no basket; the catch test and the miss effect then use a fixed spot in the
    // middle, 160 above the bottom.
    bx = STAGE_W / 2;
    by = STAGE_H - 160;
  }
}

void CatchingLantern::onObjectUpdate(const Object& object) {
  // A caught object stays in m_activeObjects until its pop has finished, so the caught flag keeps
  // it from scoring twice. During the pause after an instant kill nothing can be caught.
  if (!m_playing || m_ending || object->caught) return;
  double bx = 0, by = 0;
  basketOrigin(bx, by);
  if (catches(bx, by, object->clip->x(), object->clip->y())) catchObject(object);
}

void CatchingLantern::catchObject(const Object& object) {
  // The object is marked and its fall stopped before anything else. A fall left running would
  // reach the bottom and call onObjectMissed, which resets the combo and takes a heart, and it
  // would also compete with the pop for y.
  object->caught = true;
  if (auto* t = tweener(); t && object->fall) t->kill(object->fall);
  object->fall = 0;
  const double x = object->clip->x(), y = object->clip->y();
  switch (object->cat) {
    case CAT_LANTERN:
    case CAT_GOLDEN: {
      // Both kinds of lantern lengthen the combo and raise the difficulty count. The combo adds
      // nothing to the points; it is kept for the display and the finish report.
      ++m_combo;
      m_bestCombo = std::max(m_bestCombo, m_combo);
      ++m_totalLanternCaught;
      int points = object->cat == CAT_GOLDEN ? SCORE_GOLDEN : SCORE_LANTERN;
      if (isOn(m_doubleUntil)) points *= DOUBLE_POINT_FACTOR;
      addScore(points);
      popObject(object, true);
      spawnFloatingScore(x, y, points);
      refreshHud();
      break;
    }
    case CAT_BUFF: applyBuff(object); break;
    default: applyDebuff(object); break;
  }
}

void CatchingLantern::applyBuff(const Object& object) {
  const double x = object->clip->x(), y = object->clip->y();
  // The end time is set from now, not added to the time left: a second buff of the same kind
  // restarts its duration. Any label other than the double one counts as the slowdown.
  if (object->effect == LBL_BUFF_DOUBLE) {
    m_doubleUntil = now() + BUFF_DURATION_MS;
    spawnFloatingText(x, y, "x2 POINT!", COLOR_DOUBLE_GLOW);
  } else {
    m_slowdownUntil = now() + BUFF_DURATION_MS;
    spawnFloatingText(x, y, "SLOW!", COLOR_SLOWDOWN_GLOW);
  }
  popObject(object, true);
  // Shows the icon at once instead of at the next HUD tick.
  refreshBuffIcons();
}

void CatchingLantern::applyDebuff(const Object& object) {
  const double x = object->clip->x(), y = object->clip->y();
  m_combo = 0;
  if (object->effect == LBL_YOKAI_INSTAKILL) {
    // Set first, so that catching and spawning stop while the message shows. m_playing stays true,
    // because endGame returns early without it. The hearts are set to 0 directly, since loseHeart
    // would call endGame at once and skip the pause.
    m_ending = true;
    popObject(object, false);
    spawnFloatingText(x, y, "GAME OVER!", COLOR_SCORE_MINUS);
    m_hearts = 0;
    refreshHearts();
    refreshHud();
    stopVenom();
    refreshBuffIcons();
    if (auto* t = tweener()) {
      if (m_spawnCall) t->kill(m_spawnCall);
      m_spawnCall = 0;
      m_endCall = t->delayedCall(INSTAKILL_END_S, guard([this] {
                                   m_endCall = 0;
                                   endGame();
                                 }),
                                 this);
    }
  } else if (object->effect == LBL_YOKAI_VENOM) {
    popObject(object, false);
    spawnFloatingText(x, y, "VENOM!", COLOR_VENOM);
    // The catch itself costs no points; the venom timer takes them tick by tick.
    startVenom();
    refreshBuffIcons();
    refreshHud();
  } else {
    popObject(object, false);
    addScore(SCORE_YOKAI_NORMAL);
    spawnFloatingScore(x, y, SCORE_YOKAI_NORMAL);
    refreshHud();
  }
}

void CatchingLantern::onObjectMissed(const Object& object) {
  const double x = object->clip->x();
  // The fall has completed, so there is no tween left to kill. The object is removed before the
  // tests below, so it leaves the stage whatever its kind.
  object->fall = 0;
  removeObject(object);
  // Only lanterns cost a heart and the combo; letting a yokai or a buff fall past has no effect on
  // the game.
  if (!m_playing || (object->cat != CAT_LANTERN && object->cat != CAT_GOLDEN)) return;
  m_combo = 0;
  double bx = 0, by = 0;
  basketOrigin(bx, by);
  // Shown at the height of the basket, since the object itself is already below the stage.
  spawnMissEffect(x, by);
  loseHeart();
  refreshHud();
}

void CatchingLantern::removeObject(const Object& object) {
  // The callers pass a reference they hold themselves, taken from a weak pointer. Passing an
  // element of m_activeObjects would not do: the erase changes that element while it is still
  // needed on the next line.
  std::erase(m_activeObjects, object);
  object->clip->removeFromParent();
}

void CatchingLantern::loseHeart() {
  if (!m_playing) return;
  m_hearts = std::max(0, m_hearts - 1);
  refreshHearts();
  if (m_hearts == 0) endGame();
}

// The score stops at 0: with 3 points, a loss of 5 leaves 0 and not -2.
void CatchingLantern::addScore(int64_t amount) { m_score = std::max<int64_t>(0, m_score + amount); }

void CatchingLantern::startVenom() {
  m_venomUntil = now() + VENOM_DURATION_MS;
  // Venom caught while venom is running only moves the end time; the timer in place goes on, so
  // the losses do not come twice as fast.
  if (!m_venomTimer) m_venomTimer = every(VENOM_TICK_MS, [this] { onVenomTick(); });
}

void CatchingLantern::onVenomTick() {
  // The end is tested before the loss, so a tick that falls on or after the end time takes no
  // points.
  if (!m_playing || now() >= m_venomUntil) {
    stopVenom();
    refreshBuffIcons();
    return;
  }
  // Whole numbers with both bounds included, which is what the + 1 is for. With bounds of 2 and 5,
  // a draw of 0.99 gives 2 + floor(3.96) = 5; without it the upper bound would not come up.
  const int loss = VENOM_MIN_LOSS + static_cast<int>(std::floor(draw() * (VENOM_MAX_LOSS - VENOM_MIN_LOSS + 1)));
  addScore(-loss);
  spawnVenomLoss(loss);
  refreshHud();
}

void CatchingLantern::stopVenom() {
  m_venomUntil = 0;
  stopTimer(m_venomTimer);
}

void CatchingLantern::endGame() {
  // The first call ends the game and later ones do nothing, so the finish is sent once even when
  // the last heart and the delayed end of an instant kill both lead here.
  if (!m_playing) return;
  m_playing = false;
  stopVenom();
  removeAllBuffIcons();
  if (auto* t = tweener(); t && m_spawnCall) t->kill(m_spawnCall);
  m_spawnCall = 0;
  for (const Object& o : m_activeObjects) {
    // Stops both the falls and the pops of caught objects; their callbacks would otherwise work on
    // a list that is being emptied.
    if (auto* t = tweener()) t->killTweensOf(o->clip.get());
    o->clip->removeFromParent();
  }
  m_activeObjects.clear();
  stopTimer(m_hudTimer);
  onGameOverAmf();
}

// --- the basket --------------------------------------------------------------------------------------------------

void CatchingLantern::onDragStart(double x) {
  // A second press during a drag is ignored, so the listeners below are not added twice.
  if (!m_playing || m_dragging) return;
  m_dragging = true;
  m_lastPointerX = x;
  auto move = [this](platform::display::Event& e) {
    if (auto* m = dynamic_cast<MouseEvent*>(&e)) onDragMove(m->stageX);
  };
  auto end = [this](platform::display::Event&) { onDragEnd(); };
  events().addListener(m_clickMask, MouseEvent::MOUSE_MOVE, move);
  events().addListener(m_clickMask, MouseEvent::MOUSE_UP, end);
  events().addListener(m_clickMask, MouseEvent::RELEASE_OUTSIDE, end);
  // The release may happen over something other than the mask, so the stage is listened to as
  // well. These listeners live only as long as the drag; each one added here needs its removal in
  // onDragEnd.
  if (auto* stage = art()->stage()) events().addListener(stage->shared_from_this(), MouseEvent::MOUSE_UP, end);
}

void CatchingLantern::onDragMove(double x) {
  if (!m_dragging) return;
  const double delta = x - m_lastPointerX;
  // The basket moves by the pointer's distance and does not jump to it. The position is stored
  // even when the basket is held at the edge: 50 further out and then 10 back moves it 10 back at
  // once.
  m_lastPointerX = x;
  moveBasketBy(delta);
}

void CatchingLantern::onDragEnd() {
  // May be called with no drag under way, as renderResult and teardown do.
  if (!m_dragging) return;
  m_dragging = false;
  events().removeListener(m_clickMask.get(), MouseEvent::MOUSE_MOVE);
  events().removeListener(m_clickMask.get(), MouseEvent::MOUSE_UP);
  events().removeListener(m_clickMask.get(), MouseEvent::RELEASE_OUTSIDE);
  if (auto* stage = art()->stage()) events().removeListener(stage, MouseEvent::MOUSE_UP);
}

void CatchingLantern::moveBasketBy(double delta) {
  if (auto basket = part("basketMC")) basket->setX(dragged(basket->x(), delta));
}

// --- the display -------------------------------------------------------------------------------------------------

void CatchingLantern::refreshHud() {
  if (auto t = part<TextField>("scoreMC.txt_score")) t->setText(std::to_string(m_score));
  if (auto t = part<TextField>("comboMC.txt_score")) t->setText(std::to_string(m_combo));
  refreshHearts();
  // The frame is changed only when it differs. It follows the score both ways, so losing points
  // can empty the basket again.
  if (auto basket = clip("basketMC"); basket && basket->currentFrame() != basketFrame(m_score))
    basket->gotoAndStop(basketFrame(m_score));
}

void CatchingLantern::initHearts() {
  m_prevHearts = MAX_HEARTS;
  for (int i = 0; i < MAX_HEARTS; ++i)
    if (auto heart = clip(heartName(i))) {
      heart->setVisible(true);
      heart->gotoAndStop(1);
    }
}

void CatchingLantern::refreshHearts() {
  // Breaks only the hearts lost since the last call: from 3 to 1, hearts 1 and 2 break and heart 0
  // stays. loseHeart and refreshHud both come here, and the stored count keeps the second call
  // from starting the animation again.
  for (int i = std::max(0, m_hearts); i < std::min(m_prevHearts, MAX_HEARTS); ++i)
    if (auto heart = clip(heartName(i))) breakHeart(heart);
  m_prevHearts = m_hearts;
}

void CatchingLantern::breakHeart(const std::shared_ptr<MovieClip>& heart) {
  const int last = heart->totalFrames();
  // A clip with one frame has no breaking animation, so the heart just disappears.
  if (last <= 1) return heart->setVisible(false);
  std::weak_ptr<MovieClip> weak = heart;
  // Frame scripts count from 0, so last - 1 is the last frame. The script hides the heart there
  // and removes itself. It holds the clip weakly, because the clip holds the script and a strong
  // pointer would keep both alive.
  heart->addFrameScript(last - 1, [weak, last] {
    if (auto h = weak.lock()) {
      h->stop();
      h->setVisible(false);
      h->addFrameScript(last - 1, nullptr);
    }
  });
  heart->gotoAndPlay(1);
}

void CatchingLantern::refreshBuffIcons() {
  struct Row {
    // A reference to the member, so creating or dropping an icon through the row changes the
    // screen's own pointer.
    DisplayObjectPtr& icon;
    int64_t until;
    std::string_view className;
  };
  Row rows[] = { { m_slowIcon, m_slowdownUntil, "LanternSpeedDownBuff" },
                 { m_doubleIcon, m_doubleUntil, "LanternDoubleBuff" },
                 { m_venomIcon, m_venomUntil, "LanternVenomDebuff" } };
  auto hearts = part("heartMC");
  const double rowX = hearts ? hearts->x() : FALLBACK_ICON_X;
  const double rowY = (hearts ? hearts->y() : FALLBACK_ICON_Y) + BUFF_ICON_OFFSET_Y;
  for (Row& row : rows) {
    if (isOn(row.until)) {
      // The icon is made once, when its effect is first seen running; later calls only rewrite its
      // text.
      if (!row.icon) {
        row.icon = m_classes ? m_classes(row.className) : nullptr;
        if (!row.icon) row.icon = std::make_shared<MovieClip>();
        row.icon->setMouseEnabled(false);
        if (auto c = std::dynamic_pointer_cast<DisplayObjectContainer>(row.icon)) c->setMouseChildren(false);
        row.icon->setScaleX(ICON_SCALE);
        row.icon->setScaleY(ICON_SCALE);
        row.icon->setY(rowY);
        m_buffLayer->addChild(row.icon);
      }
      if (auto c = std::dynamic_pointer_cast<DisplayObjectContainer>(row.icon))
        if (auto txt = std::dynamic_pointer_cast<TextField>(c->getChildByName("txt")))
          txt->setText(countdownText(row.until - now()));
    } else if (row.icon) {
      row.icon->removeFromParent();
      row.icon.reset();
    }
  }
  // Placed after all rows are settled, so the icons stand side by side without gaps: with slowdown
  // and venom on, venom takes the second place, and moves to the first when the slowdown ends.
  int k = 0;
  for (Row& row : rows)
    if (row.icon) row.icon->setX(rowX + (k++) * BUFF_ICON_SPACING);
}

void CatchingLantern::removeAllBuffIcons() {
  for (DisplayObjectPtr* icon : { &m_slowIcon, &m_doubleIcon, &m_venomIcon }) {
    if (*icon) (*icon)->removeFromParent();
    icon->reset();
  }
}

void CatchingLantern::spawnFloatingScore(double x, double y, int64_t points) {
  // Only the plus sign is written here; a negative number brings its own minus.
  if (points >= 0)
    spawnFloatingText(x, y, "+" + std::to_string(points), COLOR_SCORE_PLUS);
  else
    spawnFloatingText(x, y, std::to_string(points), COLOR_SCORE_MINUS);
}

void CatchingLantern::spawnFloatingText(double x, double y, const std::string& text, uint32_t colour) {
  if (!m_fxLayer) return;
  auto field = labelText({ .font = std::string(FLOAT_FONT), .size = FLOAT_SIZE, .color = colour, .bold = true }, text,
                         TextField::AutoSize::Left);
  field->setFilters(
      { CreateFilter::getGlowFilter(Value { { "color", 0 }, { "strength", 400 }, { "blurX", 2 }, { "blurY", 2 } }) });
  // The width is known only once the field has its text, so the centring on x comes after it is
  // made.
  field->setX(x - field->width() / 2);
  field->setY(y - 30);
  floatAway(field);
}

void CatchingLantern::floatAway(const std::shared_ptr<DisplayObject>& effect) {
  m_fxLayer->addChild(effect);
  auto* t = tweener();
  if (!t) return;
  std::weak_ptr<DisplayObject> weak = effect;
  platform::TweenOptions options;
  options.ease = platform::ease::linear;
  // Needs no guard, unlike the callbacks of the falling objects: it touches only the effect and
  // not the screen.
  options.onComplete = [weak] {
    if (auto e = weak.lock()) e->removeFromParent();
  };
  platform::tweenTo(*t, effect, TEXT_SECONDS, { { "y", effect->y() - TEXT_RISE }, { "alpha", 0 } }, std::move(options));
}

void CatchingLantern::spawnVenomLoss(int loss) {
  auto score = part("scoreMC");
  // The loss is shown beside the score display, because no object on the stage belongs to it.
  const double x = score ? score->x() + 200 : FALLBACK_VENOM_X;
  const double y = score ? score->y() + 140 : FALLBACK_VENOM_Y;
  spawnFloatingText(x, y, "-" + std::to_string(loss), COLOR_VENOM);
}

void CatchingLantern::popObject(const Object& object, bool grow) {
  auto* t = tweener();
  std::weak_ptr<Falling> weak = object;
  // The object leaves the list only when its pop is over; without a tweener that happens at once.
  auto done = guard([this, weak] {
    if (auto o = weak.lock()) removeObject(o);
  });
  if (!t) return done();
  // Buffs and lanterns swell and yokai shrink. These are final scales, not factors: an object at
  // 0.8 goes to 1.4 or 0.4.
  const double scale = grow ? 1.4 : 0.4;
  platform::TweenOptions options;
  options.onComplete = done;
  platform::tweenTo(*t, object->clip, POP_SECONDS,
                    { { "y", object->clip->y() - POP_RISE }, { "alpha", 0 }, { "scaleX", scale }, { "scaleY", scale } },
                    std::move(options));
}

void CatchingLantern::spawnMissEffect(double x, double y) {
  auto miss = m_classes ? m_classes("LanternMiss") : nullptr;
  if (!miss || !m_fxLayer) return;
  miss->setMouseEnabled(false);
  miss->setX(x);
  miss->setY(y);
  floatAway(miss);
}

// --- the finish --------------------------------------------------------------------------------------------------

void CatchingLantern::onGameOverAmf() {
  m_finishing = true;
  main& sh = shell();
  sh.loading(true);
  const std::string charId = platform::toString(Character::char_id);
  const std::string code = Character::battle_code;
  // The digest is made of the same figures that are sent below, in the same order. A figure
  // changed in one place and not in the other would make the two disagree.
  const std::string digest = REVAD::hash(digestText(charId, m_score, m_totalLanternCaught, m_bestCombo, code));
  // The reply is not tied to the screen: Escape may close the game while the call is under way, and the overlay
  // and the rewards the server granted must still be taken care of. Only a screen still open draws the result.
  std::weak_ptr<CatchingLantern> self = std::static_pointer_cast<CatchingLantern>(shared_from_this());
  main* shellPtr = &sh;
  sh.amf_manager->service(std::string(FINISH),
                          Value::array({ Character::char_id, Character::sessionkey, m_score, m_totalLanternCaught,
                                         m_bestCombo, digest, code }),
                          [self, shellPtr](const Value& reply) {
                            // An open game grants the rewards and draws the result itself. After
                            // closing, only the loading cover, the grant and the HUD are left to
                            // do, and a refused or unreadable reply ends silently.
                            auto game = self.lock();
                            if (game && !game->destroyed()) return game->onGameOverResponse(reply);
                            shellPtr->loading(false);
                            const Reply r(reply);
                            const auto rewards = readRewards(r);
                            if (!r.ok() || !rewards) return;
                            if (const std::string refused = Character::addRewards(*rewards); !refused.empty())
                              return shellPtr->showMessage(refused);
                            bossevent::refreshHud(*shellPtr);
                          });
}

void CatchingLantern::onGameOverResponse(const Value& raw) {
  const Reply reply(raw);
  const auto rewards = readRewards(reply);
  // An unreadable list is handed on as its refusal text with an empty array, so nothing is
  // granted. After any refusal the panel closes without a result.
  if (!bossevent::grantFinish(shell(), reply, rewards.refusal(), rewards ? *rewards : Value::array()))
    return closePanel();
  renderResult(raw);
}

void CatchingLantern::renderResult(const Value& raw) {
  // A drag still under way when the result appears is ended first. The mask then has to go, since
  // it would take the clicks meant for the close button below it.
  onDragEnd();
  m_clickMask->setVisible(false);
  m_clickMask->graphics().clear();
  part("resultMC")->setVisible(true);
  // The three rows share one kind of icon clip, and the frame picks the picture for each.
  clip("resultMC.lanternCaughtMC.icon")->gotoAndStop(1);
  clip("resultMC.lanternScoreMC.icon")->gotoAndStop(2);
  clip("resultMC.lanternComboMC.icon")->gotoAndStop(3);
  struct Figure {
    std::string_view part, desc;
    int64_t value;
  };
  for (const Figure& f : { Figure { "lanternCaughtMC", "Lantern Caught", m_totalLanternCaught },
                           Figure { "lanternScoreMC", "Total Score", m_score },
                           Figure { "lanternComboMC", "Highest Combo", m_bestCombo } }) {
    const std::string base = "resultMC." + std::string(f.part);
    part<TextField>(base + ".txt_desc")->setText(std::string(f.desc));
    part<TextField>(base + ".txt_value")->setText(std::to_string(f.value));
  }
  wire("resultMC.btn_close", [this] { closePanel(); });
  // The rewards were granted with the reply.
  const auto read = readRewards(Reply(raw));
  const Value rewards = read ? *read : Value::array();
  bossevent::refreshHud(shell());
  const size_t count = rewards.is_array() ? rewards.size() : 0;
  for (int i = 0; i < REWARD_SLOTS; ++i) {
    const std::string slot = "resultMC.iconMc_" + std::to_string(i);
    part(slot)->setVisible(false);
    // Slots past the rewards stay hidden. Rewards beyond the number of slots are granted but not
    // shown.
    if (static_cast<size_t>(i) >= count) continue;
    const std::string id = platform::toString(rewards[static_cast<size_t>(i)]);
    part(slot)->setVisible(true);
    part<TextField>(slot + ".icon.amountTxt")->setText("");
    auto owned = part<TextField>(slot + ".icon.ownedTxt");
    owned->setVisible(false);
    if (bossevent::owned(id)) {
      owned->setVisible(true);
      owned->setText("Owned");
    }
    part(slot + ".icon.btn_preview")->setVisible(false);
    Tolvenhart::loadItemIcon(part<DisplayObjectContainer>(slot + ".icon"), id);
  }
}

void CatchingLantern::closePanel() {
  // The close button, Escape and a refused reply can all lead here, so a second call must do
  // nothing.
  if (destroyed()) return;
  // The game goes first and the menu shows itself after: the game's destroy shows the village and the HUD again,
  // which a menu still open would otherwise have under it.
  auto host = m_host.lock();
  // The host is locked before this line because teardown resets m_host. Afterwards only the local
  // pointer is used, not the screen's members.
  destroy();
  if (host) host->showThisPanel();
}

void CatchingLantern::teardown() {
  // Cleared here without going through endGame, so a game closed while it is running sends no
  // finish and earns nothing.
  m_playing = false;
  for (int i = 0; i < REWARD_SLOTS; ++i) {
    const std::string slot = "resultMC.iconMc_" + std::to_string(i) + ".icon.";
    GF::removeAllChild(part(slot + "rewardIcon.iconHolder").get());
    GF::removeAllChild(part(slot + "skillIcon.iconHolder").get());
  }
  // Takes the listener off the stage, which outlives this screen.
  onDragEnd();
  auto* t = tweener();
  for (const Object& o : m_activeObjects) {
    if (t) t->killTweensOf(o->clip.get());
    o->clip->removeFromParent();
  }
  m_activeObjects.clear();
  removeAllBuffIcons();
  for (int i = 0; i < MAX_HEARTS; ++i)
    if (auto heart = clip(heartName(i))) {
      // A heart may be in the middle of breaking; it is stopped and its script on the last frame
      // taken off.
      heart->stop();
      heart->addFrameScript(heart->totalFrames() - 1, nullptr);
    }
  if (t) {
    if (m_fxLayer)
      for (int i = 0; i < m_fxLayer->numChildren(); ++i) t->killTweensOf(m_fxLayer->getChildAt(i).get());
    if (m_objectLayer)
      for (int i = 0; i < m_objectLayer->numChildren(); ++i) t->killTweensOf(m_objectLayer->getChildAt(i).get());
    if (m_spawnCall) t->kill(m_spawnCall);
    // Otherwise the delayed end of an instant kill would still be pending after the screen is
    // closed.
    if (m_endCall) t->kill(m_endCall);
  }
  m_spawnCall = m_endCall = 0;
  stopVenom();
  m_host.reset();
  // Comes last, because the lookups by name above need the art's children in place.
  GF::removeAllChild(art().get());
}

}  // namespace dw
