/*
 * Runs a prize wheel: asks the server for the day's state, sends the spin, turns the wheel frame
 * by frame and books what the reply names. The constructor finds the art's parts, lays them out
 * and calls getData(), whose answer draws the streak board and switches the button. spin() starts
 * the request and the frame listener together; onSpin() parks a good reply in m_pendingSpin, and
 * step() waits for it before planning the stop. applySpin() books the figures, then asks for the
 * day again, which decides whether the button answers once more.
 */
#include "minigames/LuckyDraw2014.h"

#include <algorithm>
#include <cmath>

#include "Storage/Character.h"
#include "amf/ReplyBalance.h"
#include "com/amf/Reply.h"
#include "com/utils/CreateFilter.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;

DW_REGISTER_FEATURE(LuckyDraw2014::NAME, LuckyDraw2014);

namespace {

// What the placeholder art must bring; the screen itself takes every part as optional.
constexpr Screen::Part ART_PARTS[] = {
  { "panelMC", Screen::Clip },
  { "panelMC.panel", Screen::Holder },
  { "panelMC.panel.spinBtn", Screen::Object },
  { "panelMC.panel.rouletteMc", Screen::Object },
  { "panelMC.panel.pickerMc", Screen::Object },
  { "panelMC.panel.btnClose", Screen::Object },
  { "panelMC.panel.greenBoardMc.day_15", Screen::Clip },
  { "panelMC.panel.greenBoardMc.xtxt15", Screen::Text },
};
DW_REGISTER_PARTS(LuckyDraw2014::MOVIE, ART_PARTS);

constexpr Range STREAK { "streak day", -1000000, 1000000 };
constexpr Range SLICE { "slice", -1000000000, 1000000000 };
constexpr int PANEL_FRAME = 10;
// Degrees the pointer is pushed back from PICKER_REST at full speed: -30 - 25 = -55 at the start
// of a slice.
constexpr double PICKER_KNOCK = 25;

// A null holder fails the cast just as a non-container does, so lookups can be chained through art
// that lacks a part.
DisplayObjectPtr childOf(const DisplayObjectPtr& holder, std::string_view name) {
  auto* container = dynamic_cast<DisplayObjectContainer*>(holder.get());
  return container ? container->getChildByName(name) : nullptr;
}

// Anything but a text field, null included, is passed over, so callers need no test for optional
// parts.
void setText(const DisplayObjectPtr& object, std::string_view text) {
  if (auto* field = dynamic_cast<TextField*>(object.get())) field->setText(text);
}

std::shared_ptr<MovieClip> clipOf(const DisplayObjectPtr& object) {
  return std::dynamic_pointer_cast<MovieClip>(object);
}

// The screen's clip: the root's `panelMC`, else its first child.
DisplayObjectPtr artIn(const std::shared_ptr<DisplayObject>& movie) {
  auto root = std::dynamic_pointer_cast<DisplayObjectContainer>(movie);
  if (!root) return nullptr;
  if (auto named = root->getChildByName("panelMC")) return named;
  return root->numChildren() > 0 ? root->getChildAt(0) : nullptr;
}

// `panel` on frame 10 of the art, else on the first frame that has it.
DisplayObjectPtr panelIn(const DisplayObjectPtr& art) {
  auto clip = clipOf(art);
  if (!clip) return childOf(art, "panel");
  // Which children exist depends on the frame, so the clip is moved before each lookup and stays
  // on the frame where the panel was found.
  if (clip->totalFrames() >= PANEL_FRAME) clip->gotoAndStop(PANEL_FRAME);
  if (auto panel = childOf(art, "panel")) return panel;
  for (int frame = 1; frame <= clip->totalFrames(); ++frame) {
    clip->gotoAndStop(frame);
    if (auto panel = childOf(art, "panel")) return panel;
  }
  return nullptr;
}

}  // namespace

// Past the constructor's checks, art and panel are set. The others stay null where the art lacks
// them, so new code has to test them before use.
struct LuckyDraw2014::Parts {
  DisplayObjectPtr art, panel;
  DisplayObjectPtr btnClose, titleTxt, descTxt1, descTxt2, rewardMc, cbtMc, fullMaskMc, dayTxtMc, extraSpinMc, pickerMc,
      rouletteMc, spinBtn, greenBoardMc;
};

// Adding 1 before the integer division rounds up: days 1 and 2 give 1, day 5 gives 6 / 2 = 3, day
// 15 gives 16 / 2 = 8. The lower clamp turns day 0 or less into 1.
int LuckyDraw2014::multiplier(int day) { return std::clamp((day + 1) / 2, 1, MAX_MULTIPLIER); }

// Slices lie 36 degrees apart, with slice 0 at 358. Slice 1 gives 394, which wraps to 34; slice 9
// gives 682, which wraps to 322.
double LuckyDraw2014::sliceAngle(int slice) { return std::fmod(358 + 36.0 * slice, 360); }

// The wheel only turns forward, so the gap to the target is wrapped into 0 to 360 and two whole
// turns are added. From angle 360 to slice 1: target 34, present 0, distance 34 + 720 = 754.
LuckyDraw2014::Stop LuckyDraw2014::planStop(double wheelRot, int slice) {
  const double target = sliceAngle(slice);
  double present = std::fmod(wheelRot, 360);
  // fmod keeps the sign of its input, so -30 has to be lifted to 330 here.
  if (present < 0) present += 360;
  const double distance = std::fmod(target - present + 360, 360) + 720;
  // A quadratic ease-out starts at twice its average speed, so this length makes the slowing begin
  // at about SPEED, without a visible jump. 754 degrees give 167.6, rounded up to 168 frames.
  return Stop { distance, static_cast<int>(std::ceil(2 * distance / SPEED)) };
}

LuckyDraw2014::LuckyDraw2014(main& host, const std::shared_ptr<DisplayObject>& movie)
    : Screen(host, NAME, Options { .movie = movie }), m_parts(std::make_shared<Parts>()) {
  // Grey: no saturation left.
  m_dimFilter = { CreateFilter::getSaturationFilter(0) };
  Parts& p = *m_parts;
  p.art = artIn(movie);
  // Both early returns come before setUp() and getData(), so neither runs without art and a panel.
  if (!p.art) {
    host.getNotice(
        "Lucky Draw art is missing panelMC \xE2\x80\x94 the swfpanel on the server is not the CONVERTED "
        "Popup_LuckyDraw_2014.dwm.");
    destroy();
    return;
  }
  p.panel = panelIn(p.art);
  if (!p.panel) {
    host.getNotice(NO_PANEL);
    destroy();
    return;
  }
  GF::stopAll(p.art.get());
  for (auto [slot, name] : { std::pair { &p.btnClose, "btnClose" },
                             { &p.titleTxt, "titleTxt" },
                             { &p.descTxt1, "descTxt1" },
                             { &p.descTxt2, "descTxt2" },
                             { &p.rewardMc, "rewardMc" },
                             { &p.cbtMc, "cbtMc" },
                             { &p.fullMaskMc, "fullMaskMc" },
                             { &p.dayTxtMc, "dayTxtMc" },
                             { &p.extraSpinMc, "extraSpinMc" },
                             { &p.pickerMc, "pickerMc" },
                             { &p.rouletteMc, "rouletteMc" },
                             { &p.spinBtn, "spinBtn" },
                             { &p.greenBoardMc, "greenBoardMc" } })
    *slot = childOf(p.panel, name);
  setUp();
  getData();
}

void LuckyDraw2014::setUp() {
  Parts& p = *m_parts;
  // Fitted into the stage: at most 1.4 times, within 1750 by 1000, centred.
  if (DisplayObjectContainer* holder = p.art->parent()) {
    // The scale goes back to 1 first so that the box shows the natural size. A box of 1000 by 800
    // allows 1.75 across and 1.25 down, so 1.25 wins over 1.4. An empty box is skipped, as it
    // would be a divisor of zero.
    p.art->setScale(1);
    Rectangle box = p.art->getBounds(holder);
    if (box.width > 0 && box.height > 0) {
      p.art->setScale(std::min({ 1.4, 1750 / box.width, 1000 / box.height }));
      // Measured again because scaling also shifts the box when the art's origin is not at its
      // centre.
      box = p.art->getBounds(holder);
      p.art->setX(p.art->x() + 960 - (box.x + box.width / 2));
      p.art->setY(p.art->y() + 540 - (box.y + box.height / 2));
    }
  }
  if (p.btnClose) wire(p.btnClose, [this] { close(); });
  setText(p.titleTxt, "Daily Lucky Spin");
  setText(p.descTxt1,
          "*Each account can take part in the Daily Lucky Spin once a day; Premium users can spin twice a day.\n"
          "*Daily Lucky Spin renews every day at 00:00 Server Time.\n"
          "*If you do not login consecutively, the consecutive days login bonus will be reset.");
  setText(p.descTxt2, "Multiply your rewards up to 8X when you login for consecutive days. (Max. 15 days)");
  if (p.rewardMc) p.rewardMc->setVisible(false);
  if (p.cbtMc) p.cbtMc->setVisible(false);
  if (auto mask = clipOf(p.fullMaskMc)) mask->gotoAndStop(1);
  if (p.fullMaskMc) p.fullMaskMc->setVisible(false);
  if (auto day = clipOf(p.dayTxtMc))
    if (!day->gotoAndStop(std::string_view("en"))) day->gotoAndStop(1);
  if (auto extra = clipOf(p.extraSpinMc)) extra->gotoAndStop(1);
  if (auto extra = std::dynamic_pointer_cast<DisplayObjectContainer>(p.extraSpinMc)) {
    extra->setMouseEnabled(false);
    extra->setMouseChildren(false);
    if (auto button = extra->getChildByName("extraSpinBtn")) button->setVisible(false);
  }
  writePremiumNotice();
  if (p.pickerMc) p.pickerMc->setRotation(PICKER_REST);
}

void LuckyDraw2014::writePremiumNotice() {
  auto field = std::dynamic_pointer_cast<TextField>(childOf(m_parts->extraSpinMc, "lbl_loginnotice"));
  if (!field) return;
  TextFormat format = field->getTextFormat();
  // Text above size 12 shrinks by 2, so 14 becomes 12 and 13 becomes 11; a format without a size
  // is left as it is.
  if (format.size && *format.size > 12) format.size = *format.size - 2;
  field->setWordWrap(true);
  field->setMultiline(true);
  field->setAutoSize(TextField::AutoSize::Left);
  field->setY(3);
  field->setDefaultTextFormat(format);
  field->setText("Premium ninjas get 1 extra spin daily!");
  field->setTextFormat(format);
}

// --- the day ---------------------------------------------------------------------------------------------------------

void LuckyDraw2014::getData() {
  // A refusal: the server's text, or "Unknown error", in the notice.
  call(
      "DailyRoulette.getData", nullptr, [this](const Reply& reply) { onData(reply); },
      Call { .refused = [this](const Reply& reply) {
        shell().getNotice(reply.has("result") ? reply.message() : "Unknown error");
      } });
}

// Serves both the first opening and the refresh after a spin. A streak figure that is refused ends
// here with a notice, leaving board and button as they stand.
void LuckyDraw2014::onData(const Reply& reply) {
  const auto bonus = reply.read([](Figures& f) { return f.get("bonus", STREAK, 0); });
  if (!bonus) return shell().getNotice(bonus.refusal());
  // The cap is applied before the cast to int, so the day stays within 1 to 15: -4 becomes 1 and
  // 40 becomes 15.
  m_bonusDay = static_cast<int>(std::min<int64_t>(*bonus > 0 ? *bonus : 1, MAX_STREAK_DAYS));
  drawBoard();
  setSpinButton(reply.integer("can_spin") == 1);
}

void LuckyDraw2014::drawBoard() {
  const DisplayObjectPtr& board = m_parts->greenBoardMc;
  if (!board) return;
  setText(childOf(board, "titleTxt"), "Consecutive days Login Rewards");
  if (auto zh = childOf(board, "dayLoginMc_zh")) zh->setVisible(false);
  if (auto en = childOf(board, "dayLoginMc_en")) {
    en->setVisible(true);
    setText(childOf(en, "txt"), "Day");
    setText(childOf(en, "num"), std::to_string(m_bonusDay));
  }
  // On day 5, day_1 to day_4 show frame 1, day_5 shows frame 2 and the later ones are hidden,
  // while the multiplier labels are written for the whole board.
  for (int d = 1; d <= MAX_STREAK_DAYS; ++d) {
    const std::string times = "x" + std::to_string(multiplier(d));
    setText(childOf(board, "xtxt" + std::to_string(d)), times);
    auto day = childOf(board, "day_" + std::to_string(d));
    if (!day) continue;
    day->setVisible(d <= m_bonusDay);
    if (d > m_bonusDay) continue;
    // The jump comes before the text is set, so that the "txt" written to is the one on the chosen
    // frame.
    if (auto clip = clipOf(day)) clip->gotoAndStop(d == m_bonusDay ? 2 : 1);
    setText(childOf(day, "txt"), times);
  }
}

// The press handler is wired only in the enabled branch, under the same "spin" key that spin()
// drops. The dim filter and the come-back note go with the disabled state.
void LuckyDraw2014::setSpinButton(bool enabled) {
  Parts& p = *m_parts;
  if (!p.spinBtn) return;
  Wiring& wiring = m_wirings.fresh("spin");
  auto button = std::dynamic_pointer_cast<DisplayObjectContainer>(p.spinBtn);
  if (button) button->setMouseEnabled(enabled);
  if (enabled) {
    p.spinBtn->setFilters({});
    wiring.wire(p.spinBtn, [this] { spin(); });
    if (p.cbtMc) p.cbtMc->setVisible(false);
  } else {
    p.spinBtn->setFilters(m_dimFilter);
    if (p.cbtMc) {
      p.cbtMc->setVisible(true);
      setText(childOf(p.cbtMc, "cbtTxt"), COME_BACK);
    }
  }
}

// --- the spin --------------------------------------------------------------------------------------------------------

void LuckyDraw2014::spin() {
  Parts& p = *m_parts;
  if (m_spinActive || destroyed()) return;
  if (p.spinBtn) {
    m_wirings.drop("spin");
    if (auto button = std::dynamic_pointer_cast<DisplayObjectContainer>(p.spinBtn)) button->setMouseEnabled(false);
    p.spinBtn->setFilters(m_dimFilter);
  }
  if (auto mask = clipOf(p.fullMaskMc)) mask->gotoAndStop(mask->totalFrames());
  if (p.fullMaskMc) p.fullMaskMc->setVisible(true);
  m_pendingSpin = nullptr;
  m_fastFrames = 0;
  // -1 marks the full-speed phase; from 0 upwards the value counts the frames of the slowing.
  m_decelT = -1;
  m_wheelRot = p.rouletteMc ? p.rouletteMc->rotation() : 0;
  // Set before the request goes out, because onSpin() applies a success straight away when no spin
  // is active.
  m_spinActive = true;
  m_spinStartMs = shell().runtime().now();
  if (!m_frameListener) m_frameListener = shell().runtime().addFrameListener(guard([this] { step(); }));
  // The reply answers every status itself; a fault ends the spin as a timeout does.
  auto answer = [this](const Reply& reply) { onSpin(reply); };
  call("DailyRoulette.spin", nullptr, answer,
       Call { .cover = false, .refused = answer, .faulted = [this](const Value&) { fail(); } });
}

// One frame of the spin, in two phases: constant speed until the reply is in and FAST_FRAMES have
// passed, then the planned slowing. A reply on frame 10 still waits for frame 40, after a full
// turn of 40 * 9 = 360 degrees.
void LuckyDraw2014::step() {
  if (!m_parts->rouletteMc) return stopAnimation();
  // The time limit counts only while the reply is awaited; once it is in, the spin runs to its
  // end.
  if (m_decelT < 0 && m_pendingSpin.is_null() && shell().runtime().now() - m_spinStartMs > SPIN_TIMEOUT_MS)
    return fail();
  if (m_decelT < 0) {
    m_wheelRot += SPEED;
    ++m_fastFrames;
    if (!m_pendingSpin.is_null() && m_fastFrames >= FAST_FRAMES) {
      const Stop stop = planStop(m_wheelRot, m_sliceIndex);
      m_decelDist = stop.distance;
      m_decelLen = stop.frames;
      m_decelStart = m_wheelRot;
      m_decelT = 0;
    }
    return draw(SPEED);
  }
  ++m_decelT;
  const double t = static_cast<double>(m_decelT) / m_decelLen;
  // The last frame sets the planned end outright, so no rounding from the easing is left. The
  // animation is stopped before the reward is applied.
  if (t >= 1) {
    m_wheelRot = m_decelStart + m_decelDist;
    draw(0);
    stopAnimation();
    return applySpin();
  }
  // Position follows 2t - t*t, and the speed handed to draw() is its slope. With 754 degrees over
  // 168 frames, t = 0.5 gives 565.5 degrees covered and about 4.5 degrees a frame.
  m_wheelRot = m_decelStart + m_decelDist * (2 * t - t * t);
  draw(2 * m_decelDist / m_decelLen * (1 - t));
}

void LuckyDraw2014::draw(double speed) {
  Parts& p = *m_parts;
  if (p.rouletteMc) p.rouletteMc->setRotation(std::fmod(m_wheelRot, 360));
  if (!p.pickerMc) return;
  if (speed <= 0) return p.pickerMc->setRotation(PICKER_REST);
  // The flap springs back once per 36-degree slice, less strongly as the wheel slows. At full
  // speed it stands at -55 when a slice begins, at -42.5 halfway, and nears -30 at its end.
  p.pickerMc->setRotation(PICKER_REST -
                          PICKER_KNOCK * std::min(1.0, speed / SPEED) * (1 - std::fmod(m_wheelRot, 36) / 36));
}

// Clearing the id lets this run again without a second removal, and lets the next spin add its
// listener.
void LuckyDraw2014::stopAnimation() {
  m_spinActive = false;
  if (m_frameListener) shell().runtime().removeFrameListener(m_frameListener);
  m_frameListener = 0;
}

void LuckyDraw2014::onSpin(const Reply& reply) {
  if (reply.ok()) {
    struct Spin {
      int64_t slice, xp, tokens, gold;
    };
    // All four figures must pass before anything is kept. Tokens are only checked here;
    // applySpin() takes them from the raw reply.
    const auto got = reply.read([](Figures& f) {
      return Spin { f.get("reward", SLICE), f.get("xp", range::xp), f.get("tokens", range::tokens),
                    f.get("gold", range::balance) };
    });
    if (!got) {
      // A reply that does not stand is no prize: the spin ends as on a fault, and the day is asked again.
      shell().getNotice(got.refusal());
      stopAnimation();
      draw(0);
      if (m_parts->fullMaskMc) m_parts->fullMaskMc->setVisible(false);
      return getData();
    }
    // The remainder keeps the sign: 23 lands on slice 3, while -3 stays negative and falls back to
    // slice 0.
    const int slice = static_cast<int>(got->slice % 10);
    m_sliceIndex = slice < 0 ? 0 : slice;
    m_pendingSpin = reply.raw();
    m_pendingXp = got->xp;
    m_pendingGold = got->gold;
    // With the wheel still turning, step() picks the parked reply up; after a timeout nothing else
    // would, so it is applied here.
    if (!m_spinActive) applySpin();
    return;
  }
  stopAnimation();
  if (m_parts->fullMaskMc) m_parts->fullMaskMc->setVisible(false);
  if (reply.is(2)) {
    shell().giveMessage("You Can Spin Again Tomorrow!");
    setSpinButton(false);
  } else {
    shell().getNotice("Unknown Error");
  }
}

void LuckyDraw2014::applySpin() {
  // The pending reply is taken out and cleared before anything is paid, so a second call finds
  // null and pays nothing.
  if (m_pendingSpin.is_null() || destroyed()) return;
  const Value raw = std::move(m_pendingSpin);
  m_pendingSpin = nullptr;
  if (m_parts->fullMaskMc) m_parts->fullMaskMc->setVisible(false);
  Reply reply(raw);
  main& host = shell();
  Character::character_xp = std::to_string(m_pendingXp);
  setTokensFrom(raw, "tokens");
  Character::character_gold = std::to_string(m_pendingGold);
  host.giveReward(1, reply["reward_string"]);
  if (reply.flag("level_up")) {
    // The level is kept as text, so it is parsed, raised by one and written back: "41" becomes
    // "42".
    Character::character_lvl = std::to_string(platform::parseInt(Character::character_lvl) + 1);
    Character::character_xp = std::to_string(m_pendingXp);
    host.levelUp();
  }
  if (auto* hud = dynamic_cast<CharacterHud*>(host.HUD.get())) hud->setBasicData();
  getData();
}

// Reached from the time limit in step() and from a faulted call. Whichever comes second finds
// m_spinActive cleared and returns, so the notice appears once.
void LuckyDraw2014::fail() {
  if (destroyed() || !m_spinActive) return;
  stopAnimation();
  draw(0);
  if (m_parts->fullMaskMc) m_parts->fullMaskMc->setVisible(false);
  shell().getNotice(CONNECTION_PROBLEM);
  getData();
}

void LuckyDraw2014::close() { destroy(); }

void LuckyDraw2014::teardown() {
  main& host = shell();
  stopAnimation();
  // Dropped so that a parked prize is not applied after the screen has gone.
  m_pendingSpin = nullptr;
  host.removeExternalSwfPanel();
  const DisplayObjectPtr art = m_parts->art;
  GF::removeAllChild(art.get());
  if (art && art->parent()) art->parent()->setVisible(false);
  // Replaced by an empty set instead of a null pointer, so code that still reads m_parts finds
  // null parts. The local art pointer above keeps the clip alive until the end of this method.
  m_parts = std::make_shared<Parts>();
}

}  // namespace dw
