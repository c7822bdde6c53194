// The tutorial of a new character: one line of dialogue, the guided battle, three closing lines, then the server
// hears that the tutorial is done and the village opens. The battle itself is started by the battle engine, which
// registers its starter in main::tutorialBattleStarter (the shell does not include the battle's code). The training
// grounds' test battle is started the same way.
#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/log/Log.h"
#include "shell/main.h"

namespace dw {

void main::_showDialogueShin(std::vector<std::string> lines, std::function<void()> callback) {
  showDialogueNew(std::move(lines), std::move(callback), nullptr);
}

void main::startTutorialDialogue() {
  std::weak_ptr<DisplayObject> weak = weak_from_this();
  _showDialogueShin({ "[playername], the Academy's final exam is tomorrow. Before you can take it, you must learn "
                      "the basics of battle. Show me what you can do!" },
                    [weak] {
                      if (auto self = std::static_pointer_cast<main>(weak.lock())) self->startTutorialBattle();
                    });
}

void main::startTutorialBattle() {
  Character::mission_id = std::string(TUTORIAL_MISSION);
  Character::battle_code = std::string(TUTORIAL_BATTLE_CODE);
  if (!tutorialBattleStarter()) {
    platform::Log::error("tutorial: no battle engine to start the tutorial battle");
    return;
  }
  tutorialBattleStarter()(*this);
}

void main::showPostTutorialDialogue() {
  std::weak_ptr<DisplayObject> weak = weak_from_this();
  _showDialogueShin({ "Well done, [playername]! You have finished your basic training.",
                      "Remember: a ninja must think, adapt and act with precision in every battle.",
                      "The Academy has taught you what it can. Your path goes on beyond its walls!" },
                    [weak] {
                      if (auto self = std::static_pointer_cast<main>(weak.lock())) self->completeTutorial();
                    });
}

void main::completeTutorial() {
  Character::is_new_char = false;
  Character::mission_id.clear();
  if (tutorialFinished()) tutorialFinished()();
  if (amf_manager)
    amf_manager->service("Tutorial.complete", Value::array({ Character::char_id, Character::sessionkey }));
  leaveTutorialBattle();
  loadPanel("Panels.Village");
  loadPanel("Panels.HUD");
  stopAllBgm();
  startBgm();
}

void main::startTrainingGrounds() {
  if (Character::character_skill_set.empty()) {
    showMessage(TRAINING_NEEDS_SKILL);
    return;
  }
  Character::is_hard_mode = false;
  if (Character::encyclopedia_battle.is_object()) Character::encyclopedia_battle["battle"] = false;
  Character::mission_level = platform::parseInt(Character::character_lvl);
  if (!trainingBattleStarter()) {
    platform::Log::error("training grounds: no battle engine to start the training battle");
    return;
  }
  trainingBattleStarter()(*this);
}

void main::leaveTutorialBattle() {
  if (!combat) return;
  if (auto* battle = dynamic_cast<Destroyable*>(combat.get())) battle->destroy();
  combat = nullptr;
}

}  // namespace dw
