/*
 * Plays the level-up clip and lets its frame actions set the pace: onFrame fills in one text at a
 * time, the level from Character and the other figures from a StatManager made for this popup. The
 * last frame stops the clip and wires the confirm button, which destroys the popup; teardown then
 * drops the actions and the stats.
 */
#include "shell/LevelUp.h"

#include "Managers/StatManager.h"
#include "Storage/Character.h"
#include "com/utils/GF.h"
#include "platform/display/TextField.h"

namespace dw {

using namespace platform::display;

DW_REGISTER_SCREEN(LevelUp::NAME, LevelUp);

namespace {

constexpr Screen::Part PARTS[] = {
  { "txt_lvl", Screen::Text, Screen::REQUIRED },       { "txt_hp", Screen::Text, Screen::REQUIRED },
  { "txt_cp", Screen::Text, Screen::REQUIRED },        { "txt_agility", Screen::Text, Screen::REQUIRED },
  { "btn_confirm", Screen::Object, Screen::REQUIRED },
};
DW_REGISTER_PARTS(LevelUp::NAME, PARTS);

}  // namespace

LevelUp::LevelUp(main& shell, const platform::Value&)
    : Screen(shell, NAME, PARTS),
      m_clip(std::dynamic_pointer_cast<MovieClip>(art())),
      m_stats(std::make_unique<StatManager>(this)) {
  setWidth(2100);
  setHeight(1080);
  setPosition(-100, 0);
  if (!m_clip) return;
  // The actions live in the clip, which only this popup holds, and teardown drops them.
  for (int frame : { 1, LEVEL_FRAME, HP_FRAME, CP_FRAME, AGILITY_FRAME, LAST_FRAME }) {
    // Frame scripts count from 0 and the constants from 1, so LEVEL_FRAME 57 is registered at 56.
    m_clip->addFrameScript(frame - 1, [this, frame] { onFrame(frame); });
  }
  m_clip->play();
}

LevelUp::~LevelUp() = default;

void LevelUp::onFrame(int frame) {
  auto show = [this](std::string_view part, const std::string& text) { this->part<TextField>(part)->setText(text); };
  auto stat = [this](std::string_view name) { return platform::toString(m_stats->calculate_stats(name)); };
  switch (frame) {
    case 1: m_clip->play(); break;
    case LEVEL_FRAME: show("txt_lvl", Character::character_lvl); break;
    case HP_FRAME: show("txt_hp", stat("hp")); break;
    case CP_FRAME: show("txt_cp", stat("cp")); break;
    case AGILITY_FRAME: show("txt_agility", stat("agility")); break;
    case LAST_FRAME:
      m_clip->stop();
      // Should the last frame run again, the flag keeps the button from being wired twice.
      if (!m_confirmable) {
        m_confirmable = true;
        wire("btn_confirm", [this] { destroy(); });
      }
      break;
    default: break;
  }
}

void LevelUp::teardown() {
  if (m_clip) {
    m_clip->clearFrameScripts();
    m_clip->stop();
  }
  m_stats.reset();
  GF::removeAllChild(this);
}

}  // namespace dw
