/*
 * Gives the battle art its behaviour by tying exported clip names to classes, so a clip made under
 * such a name hides its buttons, stops or reports by itself. Most of the work is done in
 * constructors, through frame scripts and hidden children. The banner and the scrolls also need
 * calls from their owner: setUp() before the banner reaches its last frame, and updateDisplay()
 * for each new scroll count.
 */
#include "shell/BattleClips.h"

#include <string>

#include "com/utils/DisplayNames.h"
#include "platform/movie/ClipClasses.h"

namespace dw {

using platform::movie::ClipClasses;

DW_REGISTER_CLASS(ClipClasses, Animation::CLASS_NAME, Animation);
DW_REGISTER_CLASS(ClipClasses, CharHpHolder::CLASS_NAME, CharHpHolder);
DW_REGISTER_CLASS(ClipClasses, EnemyHpHolder::CLASS_NAME, EnemyHpHolder);
DW_REGISTER_CLASS(ClipClasses, ScrollScript::CLASS_NAME, ScrollScript);
DW_REGISTER_CLASS(ClipClasses, "damagedeal", RisingNumber);
DW_REGISTER_CLASS(ClipClasses, "healing", RisingNumber);

namespace {

// Called from the holders' constructors, so it reaches only children the MovieClip base has
// already placed; a missing one is skipped.
void hideHolderButtons(MovieClip& holder) {
  for (const char* name : { "btnEffectsTooltip", "btn_info" })
    if (auto part = holder.getChildByName(name)) part->setVisible(false);
}

}  // namespace

// --- the banner --------------------------------------------------------------------------------------------------

Animation::Animation(std::shared_ptr<const platform::display::Timeline> timeline,
                     std::shared_ptr<const platform::display::SymbolMaker> maker)
    : MovieClip(std::move(timeline), std::move(maker)) {
  // Frame scripts count from 0, so frame 18 is index 17.
  addFrameScript(LAST_FRAME - 1, [this] { lastFrame(); });
}

// Without this call the banner has no start flag and no host, and merely stops on its last frame.
void Animation::setUp(Owner owner, bool isStart) {
  battlemanager = std::move(owner);
  is_start = isStart;
}

void Animation::lastFrame() {
  stop();
  // A starting banner stays where it is; taking it away is left to the owner.
  if (is_start) {
    if (battlemanager.startBattle) battlemanager.startBattle();
    return;
  }
  auto host = battlemanager.screenHost.lock();
  if (!host) return;
  // Kept alive to the end of its own frame action.
  auto self = shared_from_this();
  // Removed only if it sits directly on that host; under another parent it stays there, but still
  // drops its owner.
  if (parent() == host.get()) host->removeChild(self);
  destroy();
}

void Animation::destroy() {
  // Releases whatever the startBattle callback captured. With the flag cleared as well, a later
  // lastFrame() finds no host and returns.
  battlemanager = {};
  is_start = false;
}

// --- holders and scrolls -----------------------------------------------------------------------------------------

CharHpHolder::CharHpHolder(std::shared_ptr<const platform::display::Timeline> timeline,
                           std::shared_ptr<const platform::display::SymbolMaker> maker)
    : MovieClip(std::move(timeline), std::move(maker)) {
  hideHolderButtons(*this);
}

EnemyHpHolder::EnemyHpHolder(std::shared_ptr<const platform::display::Timeline> timeline,
                             std::shared_ptr<const platform::display::SymbolMaker> maker)
    : MovieClip(std::move(timeline), std::move(maker)) {
  hideHolderButtons(*this);
}

ScrollScript::ScrollScript(std::shared_ptr<const platform::display::Timeline> timeline,
                           std::shared_ptr<const platform::display::SymbolMaker> maker)
    : MovieClip(std::move(timeline), std::move(maker)) {}

void ScrollScript::updateDisplay(int n) {
  for (int i = 1; i <= SCROLLS; ++i) {
    auto scroll = std::dynamic_pointer_cast<MovieClip>(getChildByName("scroll_" + std::to_string(i)));
    if (!scroll) continue;
    // Lights from the high end: n = 2 gives i > 3, so scroll_4 and scroll_5. The range test
    // matters for n above 5, which would otherwise light all five.
    const bool lit = n >= 1 && n <= SCROLLS && i > SCROLLS - n;
    scroll->gotoAndStop(lit ? 1 : 2);
  }
}

// --- rising numbers ----------------------------------------------------------------------------------------------

RisingNumber::RisingNumber(std::shared_ptr<const platform::display::Timeline> timeline,
                           std::shared_ptr<const platform::display::SymbolMaker> maker)
    : MovieClip(std::move(timeline), std::move(maker)) {
  // Index 40 is frame 41; a shorter clip gets no script, as it has no such frame.
  if (totalFrames() >= STOP_FRAME) addFrameScript(STOP_FRAME - 1, [this] { stop(); });
}

}  // namespace dw
