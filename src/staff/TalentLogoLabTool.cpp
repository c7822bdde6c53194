/*
 * Lets staff adjust drawn talent logos by key and read the result in a band on the stage. The logo
 * register calls in through two hooks: when a logo is attached, the tool takes its stage at once
 * or waits some frames for it, and when the register lets go, the tool removes its listeners and
 * band. Once a stage is hooked, keys change the current logo and redraw the band, whose own frame
 * event checks that the logo is still on the stage and drives automatic stepping. All of this
 * shares one state object. The band is kept for the next hook.
 */
#include "staff/TalentLogoLabTool.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "Storage/GameData.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/TalentLogoFix.h"
#include "platform/display/Graphics.h"
#include "platform/display/Stage.h"
#include "platform/log/Log.h"
#include "platform/movie/ClassSpace.h"
#include "platform/runtime/Runtime.h"
#include "staff/LabKit.h"
#include "tools/TalentLogoLab.h"

namespace dw::staff {

using platform::display::KeyboardEvent;
using platform::display::Stage;

namespace {

constexpr uint32_t KEY_TAB = 9, KEY_LEFT = 37, KEY_UP = 38, KEY_RIGHT = 39, KEY_DOWN = 40, KEY_A = 65, KEY_E = 69,
                   KEY_F = 70, KEY_P = 80, KEY_Q = 81, KEY_R = 82, KEY_PAD_PLUS = 107, KEY_PAD_MINUS = 109,
                   KEY_EQUALS = 187, KEY_MINUS = 189, KEY_OPEN = 219, KEY_CLOSE = 221;

// The stage is held weakly, so the lab does not keep it alive. A listener id of 0 means that none
// is registered, which drawReadout relies on to add the frame listener just once.
struct Lab {
  std::weak_ptr<Stage> stage;
  platform::display::EventListenerId keyListener { 0 }, frameListener { 0 };
  std::shared_ptr<Sprite> band;
  std::shared_ptr<TextField> text;
  // No value means not built yet; an empty list means built with nothing found, and it is not
  // built again until uninstall.
  std::optional<std::vector<std::string>> talents;
  bool autoMode { false };
  int tick { 0 };
  // A logo off the stage when it was attached, and the frames of its wait.
  struct Wait {
    std::weak_ptr<DisplayObject> logo;
    platform::ListenerId listener { 0 };
    // The runtime the listener was added to, kept so that the wait is removed from that same one.
    platform::Runtime* runtime { nullptr };
  };
  std::vector<Wait> waits;
};
Lab g_lab;

void trace(const std::string& line) { platform::Log::debug("[TLAB] " + line); }

std::string onOff(bool on) { return on ? "ON" : "OFF"; }

void drawReadout();

// Runs on each frame event of the band. The stage check comes first, so a closed screen ends the
// lab before an automatic step could touch its logo.
void frameCheck() {
  auto logo = TalentLogoLab::current();
  if (!logo || !logo->stage()) return TalentLogoLab::detach();
  if (!g_lab.autoMode) return;
  // Steps on the frame where the count reaches AUTO_FRAMES, then counts again from 0.
  if (++g_lab.tick < TalentLogoLab::AUTO_FRAMES) return;
  g_lab.tick = 0;
  TalentLogoLabTool::step(1);
}

void drawReadout() {
  try {
    auto stage = g_lab.stage.lock();
    if (!stage) return;
    if (!g_lab.band) {
      g_lab.band = std::make_shared<Sprite>();
      g_lab.band->setName("talentLogoLab");
      g_lab.band->graphics().beginFill(0x000000);
      g_lab.band->graphics().drawRect(0, 0, TalentLogoLabTool::BAND_WIDTH, TalentLogoLabTool::BAND_HEIGHT);
      g_lab.band->setMouseEnabled(false);
      g_lab.band->setMouseChildren(false);
      g_lab.text = labkit::overlayText("talentLogoLabText", 8, 5, 14);
      g_lab.text->setBackground(false);
      g_lab.band->addChild(g_lab.text);
    }
    // The position is set only when the band is about to join the stage; later redraws leave it
    // alone.
    if (g_lab.band->parent() != stage.get()) g_lab.band->setPosition(10, 10);
    stage->addChild(g_lab.band);  // added, or moved to the top
    // Missing at the first draw and again after onDetached has cleared the id. Without this test
    // each redraw would add another listener, and automatic stepping would count several times per
    // frame.
    if (!g_lab.frameListener)
      g_lab.frameListener = g_lab.band->addEventListener(Event::ENTER_FRAME, [](Event&) { frameCheck(); });
    const auto& list = TalentLogoLabTool::talents();
    const std::string& id = TalentLogoLab::currentId();
    auto at = std::find(list.begin(), list.end(), id);
    // Counted from 1 for the reader: the first talent of the list shows 1, and 0 means that the
    // current id is not in the list.
    const size_t position = at == list.end() ? 0 : static_cast<size_t>(at - list.begin()) + 1;
    g_lab.text->setText(
        "TALENT LOGO LAB [" + TalentLogoLab::table() + "]  slot " + std::to_string(TalentLogoLab::index() + 1) + "/" +
        std::to_string(TalentLogoLab::attached().size()) + "   talent " + std::to_string(position) + "/" +
        std::to_string(list.size()) + "  id=" + id +
        "\n[ ]=prev/next TALENT  TAB=slot  arrows=move  +/-=scale  Q/E=rotate  R=reset  P=print  A=auto(" +
        onOff(g_lab.autoMode) + ")  F=pixelfit(" + onOff(TalentLogoFix::PIXEL_FIT) + ")\n" + TalentLogoLab::line());
    trace("readout " + TalentLogoLab::table() + " slot " + std::to_string(TalentLogoLab::index() + 1) + " id=" + id);
  } catch (const std::exception& e) { trace(std::string("readout failed: ") + e.what()); }
}

void hookStage(const std::shared_ptr<Stage>& stage) {
  // The old key listener goes first. Attaching several logos on one stage hooks it several times,
  // and a listener left behind would make one key press move the logo twice.
  if (auto held = g_lab.stage.lock(); held && g_lab.keyListener) held->removeEventListener(g_lab.keyListener);
  g_lab.stage = stage;
  g_lab.keyListener = stage->addEventListener(KeyboardEvent::KEY_DOWN, [](Event& e) {
    if (auto* key = dynamic_cast<KeyboardEvent*>(&e)) TalentLogoLabTool::onKey(key->keyCode, key->shiftKey);
  });
  trace("hooked the stage");
  drawReadout();
}

// Ends the wait of a logo (of every logo for null), and those of logos that are gone.
void endWait(const DisplayObject* logo) {
  std::erase_if(g_lab.waits, [&](Lab::Wait& w) {
    auto held = w.logo.lock();
    // Only a living logo other than the one asked for keeps its wait. An entry whose logo is gone
    // is removed whichever logo was given.
    if (logo && held && held.get() != logo) return false;
    if (w.runtime) w.runtime->removeFrameListener(w.listener);
    return true;
  });
}

// A logo already on a stage hooks that stage at once. Otherwise an earlier wait for the same logo
// is ended first, so that each logo has one wait at most. Without a current runtime there are no
// frames to count and the logo is not waited for.
void onAttached(const DisplayObjectPtr& logo) {
  if (auto* stage = logo->stage()) return hookStage(std::static_pointer_cast<Stage>(stage->shared_from_this()));
  // Wait for the logo to reach the stage, counting frames.
  endWait(logo.get());
  platform::Runtime* runtime = platform::Runtime::current();
  if (!runtime) return;
  auto frames = std::make_shared<int>(0);
  // Held weakly, so waiting does not keep alive a logo whose screen has dropped it.
  std::weak_ptr<DisplayObject> weak = logo;
  const platform::ListenerId id = runtime->addFrameListener([weak, frames] {
    auto held = weak.lock();
    Stage* stage = held ? held->stage() : nullptr;
    if (stage) {
      trace("waited " + std::to_string(*frames) + " frames for the stage");
      // Taken into a local before endWait removes this very listener; from there on only the local
      // is used.
      auto hooked = std::static_pointer_cast<Stage>(stage->shared_from_this());
      endWait(held.get());
      hookStage(hooked);
    } else if (!held || ++*frames > TalentLogoLabTool::WAIT_FRAMES) {
      trace("gave up waiting for the stage");
      endWait(held.get());
    }
  });
  g_lab.waits.push_back({ logo, id, runtime });
}

// Undoes hookStage and drawReadout. The ids go back to 0 so that the next hook registers afresh,
// and automatic stepping is switched off so that it does not carry over to the next screen. The
// band and its text stay for reuse.
void onDetached() {
  if (g_lab.band && g_lab.frameListener) g_lab.band->removeEventListener(g_lab.frameListener);
  g_lab.frameListener = 0;
  if (auto stage = g_lab.stage.lock(); stage && g_lab.keyListener) stage->removeEventListener(g_lab.keyListener);
  g_lab.keyListener = 0;
  if (g_lab.band) g_lab.band->removeFromParent();
  g_lab.stage.reset();
  g_lab.autoMode = false;
  g_lab.tick = 0;
}

// True while an input field has the focus, so that letters such as Q, E or R typed there do not
// change the logo.
bool typingIntoAField() {
  auto stage = g_lab.stage.lock();
  auto* field = stage ? dynamic_cast<TextField*>(stage->focus().get()) : nullptr;
  return field && field->type() == TextField::Type::Input;
}

}  // namespace

void TalentLogoLabTool::install() {
  TalentLogoLab::hooks.attached = onAttached;
  TalentLogoLab::hooks.detached = onDetached;
}

void TalentLogoLabTool::uninstall() {
  // Detaching comes while the hooks are still set, so that onDetached can take the listeners off
  // the stage. The waits are ended before the state is replaced, because their listener ids are
  // held in it.
  TalentLogoLab::detach();
  TalentLogoLab::hooks = {};
  endWait(nullptr);
  g_lab = Lab {};
}

std::shared_ptr<Sprite> TalentLogoLabTool::band() { return g_lab.band; }

std::shared_ptr<TextField> TalentLogoLabTool::readout() { return g_lab.text; }

bool TalentLogoLabTool::hooked() { return !g_lab.stage.expired(); }

bool TalentLogoLabTool::autoMode() { return g_lab.autoMode; }

const std::vector<std::string>& TalentLogoLabTool::talents() {
  if (g_lab.talents) return *g_lab.talents;
  // Created before the lookup, so a failure leaves an empty list that later calls return without
  // trying again.
  g_lab.talents.emplace();
  try {
    auto info = GameData::get("talent_info");
    auto space = platform::movie::ClassSpace::applicationSpace();
    if (info && info->is_object() && space)
      for (const auto& [key, value] : info->items())
        if (space->hasDefinition(key + "_logo")) g_lab.talents->push_back(key);
    std::sort(g_lab.talents->begin(), g_lab.talents->end());
  } catch (const std::exception& e) {
    g_lab.talents->clear();
    trace(std::string("no talent list: ") + e.what());
  }
  return *g_lab.talents;
}

// Walks the list in the given direction until a talent draws in the logo's slot, then makes that
// drawing the current logo. At most one full round is made; if nothing draws, the current logo and
// the readout stay as they are.
void TalentLogoLabTool::step(int direction) {
  const auto& list = talents();
  auto logo = TalentLogoLab::current();
  if (list.empty() || !logo || !logo->parent()) return;
  auto slot = std::static_pointer_cast<DisplayObjectContainer>(logo->parent()->shared_from_this());
  const int size = static_cast<int>(list.size());
  auto at = std::find(list.begin(), list.end(), TalentLogoLab::currentId());
  int position = at == list.end() ? 0 : static_cast<int>(at - list.begin());
  for (int tries = 0; tries < size; ++tries) {
    // The second remainder handles a negative step: from 0 with -1 in a list of 5, (-1 % 5 + 5) %
    // 5 = 4. An id outside the list counts as position 0, so a step forward from it begins at 1.
    position = ((position + direction) % size + size) % size;
    const std::string& id = list[static_cast<size_t>(position)];
    if (auto placed = TalentLogoFix::renderInto(slot, id, TalentLogoLab::table())) {
      TalentLogoLab::replaceCurrent(placed, id);
      drawReadout();
      return;
    }
  }
}

void TalentLogoLabTool::onKey(uint32_t keyCode, bool shift) {
  auto logo = TalentLogoLab::current();
  if (!logo || typingIntoAField()) return;
  // Shift makes each step ten times larger: 10 pixels, 0.1 of scale or 10 degrees.
  const double move = shift ? 10 : 1, scale = shift ? 0.1 : 0.01, turn = shift ? 10 : 1;
  switch (keyCode) {
    case KEY_LEFT: logo->setX(logo->x() - move); break;
    case KEY_RIGHT: logo->setX(logo->x() + move); break;
    case KEY_UP: logo->setY(logo->y() - move); break;
    case KEY_DOWN: logo->setY(logo->y() + move); break;
    case KEY_EQUALS:
    case KEY_PAD_PLUS:
      logo->setScaleX(logo->scaleX() + scale);
      logo->setScaleY(logo->scaleY() + scale);
      break;
    case KEY_MINUS:
    case KEY_PAD_MINUS:
      logo->setScaleX(logo->scaleX() - scale);
      logo->setScaleY(logo->scaleY() - scale);
      break;
    case KEY_Q: logo->setRotation(logo->rotation() - turn); break;
    case KEY_E: logo->setRotation(logo->rotation() + turn); break;
    case KEY_R:
      logo->setPosition(0, 0);
      logo->setScale(1);
      logo->setRotation(0);
      break;
    case KEY_P: trace(TalentLogoLab::line()); break;
    case KEY_F:
      // The fitting mode is shared by all logos, so each attached one is refitted, not just the
      // current one.
      TalentLogoFix::PIXEL_FIT = !TalentLogoFix::PIXEL_FIT;
      for (const TalentLogoLab::Attached& a : TalentLogoLab::attached())
        TalentLogoFix::refit(a.logo.lock(), a.talentId, TalentLogoLab::table());
      break;
    case KEY_A:
      g_lab.autoMode = !g_lab.autoMode;
      // The first automatic step after switching on comes after a full count of AUTO_FRAMES.
      g_lab.tick = 0;
      break;
    // Returns directly, because a successful step draws the readout itself.
    case KEY_OPEN: return step(-1);
    case KEY_CLOSE: return step(1);
    case KEY_TAB: {
      const int count = static_cast<int>(TalentLogoLab::attached().size());
      // Goes round through the attached logos: from index 2 of 3, (2 + 1) % 3 = 0. With one logo
      // or none there is nothing to switch to.
      if (count > 1) TalentLogoLab::select((TalentLogoLab::index() + 1) % count);
      break;
    }
    default: return;
  }
  drawReadout();
}

}  // namespace dw::staff
