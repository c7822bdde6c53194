#pragma once
// A scene of the Confronting Death story, the movie swfpanels/ConfrontingDeathDialogue (parts under panelMC): the
// scene's lines one a click between two speakers, the one who speaks at full colour and the other dimmed, the
// background following the lines that name a place; at the end of "scene_1" and "scene_2" it puts the player into
// the run's next battle (main::startConfrontingDeathBattle with "battle_1" or "battle_2"), after "scene_3" nothing.
// The lines are the list under the scene's name in `dialogues` of the game data's "confrontingdeath2025": each
// {npc, position ("left", else the right side), dialogue, optional scene (a frame label or number of bg)}. The shell
// builds it (main::loadConfrontingDeathDialogue) on the movie's root, which it puts on top of the screen host; the
// player itself is not on the display and keeps itself until its scene is over. Art: fixtures/art/SeasonalEvents.cpp.
//
// The portraits npc_left and npc_right show a frame labelled by each speaker's name, frame 2 before a side has spoken.
#include <memory>
#include <string>
#include <string_view>

#include "platform/display/ColorTransform.h"
#include "platform/display/Event.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class ConfrontingDeathDialogue : public Screen {
 public:
  static constexpr std::string_view NAME = "ConfrontingDeathDialogue";
  static constexpr std::string_view RECORD = "confrontingdeath2025";
  static constexpr int UNSPOKEN_FRAME = 2;
  static constexpr double DIMMED = 0.4;

  // The transform of a portrait: red, green and blue times the multiplier, each with an offset of +1.
  static platform::display::ColorTransform portraitColour(double multiplier);
  // The battle that follows a scene: "battle_1" after "scene_1", "battle_2" after "scene_2", "" after any other.
  static std::string battleAfter(std::string_view scene);

  ConfrontingDeathDialogue(main& shell, const std::shared_ptr<platform::display::DisplayObject>& root,
                           std::string scene);
  ~ConfrontingDeathDialogue() override;

  // Shows the first line (or ends a scene without lines at once).
  void start();
  const std::string& scene() const { return m_scene; }
  size_t lineIndex() const { return m_index; }
  size_t lines() const { return m_lines.is_array() ? m_lines.size() : 0; }

 private:
  void next();
  void showLine();
  void end();
  void teardown() override;

  std::string m_scene;
  platform::Value m_lines;
  size_t m_index { 0 };
  std::shared_ptr<platform::display::DisplayObject> m_clickmask;
  platform::display::EventListenerId m_click { 0 };
  // The player holds itself while its scene plays: the shell keeps no reference to it.
  std::shared_ptr<ConfrontingDeathDialogue> m_self;
};

}  // namespace dw
