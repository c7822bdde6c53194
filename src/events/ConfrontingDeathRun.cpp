// The shell's operations of the Confronting Death run: a scene of the story played by the dialogue player, and a
// battle of the run. The run: the menu's accepted start (counter 0) plays "scene_1", whose end starts "battle_1"; the
// battle engine hands a won first battle to the chain step "loadConfrontingDeathDialogue" with 2 ("scene_2", whose end
// starts "battle_2"), sends the finish of the second, and hands an accepted finish to the same step with 3
// ("scene_3", over the reward popup). A lost battle ends the run with the engine's lost popup.
#include <memory>
#include <string>

#include "Combat/Battle.h"
#include "Storage/Character.h"
#include "Storage/GameData.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/Log.h"
#include "events/BossEvent.h"
#include "events/ConfrontingDeathDialogue.h"
#include "platform/movie/Movie.h"
#include "shell/main.h"

namespace dw {

using platform::movie::Movie;

namespace {

constexpr std::string_view RECORD = "confrontingdeath2025";
constexpr std::string_view DIALOGUE_MOVIE = "swfpanels/ConfrontingDeathDialogue.dwm";
constexpr std::string_view CHAIN_STEP = "loadConfrontingDeathDialogue";

// The scene the battle end's step names: 2 after the first battle, 3 after the accepted finish.
std::string sceneOfStep(int step) { return "scene_" + std::to_string(step); }

// The battle's number (1 or 2) from its name; 0 for any other name.
int battleNumber(const std::string& battle) {
  if (battle == "battle_1") return 1;
  if (battle == "battle_2") return 2;
  return 0;
}

}  // namespace

void main::loadConfrontingDeathDialogue(const std::string& scene) {
  confronting_death_scene = scene;
  auto queue = getLoader("panels");
  if (!queue) {
    Log::warning(this, "loadConfrontingDeathDialogue", "no panels queue");
    showMessage(SCREEN_LOAD_FAILED);
    return;
  }
  std::weak_ptr<main> self = std::static_pointer_cast<main>(shared_from_this());
  auto fail = [self](const std::string& why) {
    Log::warning("loadConfrontingDeathDialogue", why);
    if (auto m = self.lock()) m->showMessage(SCREEN_LOAD_FAILED);
  };
  // The panel queue is emptied once the scene's movie is in.
  loadMovieOnce(
      queue, std::string(DIALOGUE_MOVIE),
      [self, fail](const std::shared_ptr<Movie>& movie) {
        auto m = self.lock();
        if (!m) return;
        auto root = movie->makeRoot();
        if (!root) return fail("the movie has no root");
        auto player = std::make_shared<ConfrontingDeathDialogue>(*m, root, m->confronting_death_scene);
        m->loader()->addChild(root);
        player->start();
      },
      fail, true);
}

void main::startConfrontingDeathBattle(const std::string& battle) {
  const int number = battleNumber(battle);
  const auto record = GameData::get(RECORD);
  const Value& bosses = record ? platform::at(*record, "bosses") : Value();
  const std::vector<std::string> enemies = bossevent::recordTexts(platform::at(platform::at(bosses, "id"), battle));
  const std::vector<std::string> backgrounds = bossevent::recordTexts(platform::at(bosses, "background"));
  if (number == 0 || enemies.empty() || backgrounds.size() < static_cast<size_t>(number)) {
    // A run the record cannot make: back to the village rather than a battle without enemies.
    Log::warning(this, "startConfrontingDeathBattle", "the record has no " + battle);
    leaveBattleToVillage();
    showMessage("The event's battle could not be read.");
    return;
  }
  // The battle end hands the run back by this name: the scene after the first battle, and after the finish.
  main* m = this;
  battleChains[std::string(CHAIN_STEP)] = [m](int step) { m->loadConfrontingDeathDialogue(sceneOfStep(step)); };
  if (combat) {
    if (auto* previous = dynamic_cast<Destroyable*>(combat.get())) previous->destroy();
    combat = nullptr;
  }
  ++confronting_death_battle_counter;
  // The battle code of the run's start stays: the engine's finish names it.
  const std::string code = Character::battle_code;
  bossevent::startEventBattle(*this, Character::is_confronting_death_event, code,
                              backgrounds[static_cast<size_t>(number - 1)], enemies);
}

}  // namespace dw
