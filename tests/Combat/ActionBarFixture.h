#pragma once
// An action bar on a headless battle screen: a character unit whose body actions are journalled, skill movies of
// our format that arrive 10 ms after they are asked for, a skill catalogue and talent and senjutsu rows of a few
// skills, and helpers to click bar parts and read the toasts.
#include "support/BattleFixture.h"
#include "support/StageClick.h"
#include "support/Toasts.h"

#include "Combat/ActionsManager.h"
#include "Combat/BattleTimer.h"
#include "Combat/CharacterManager.h"
#include "Combat/SkillHandler.h"
#include "Storage/SkillLevelTables.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "shell/Messages.h"
#include "support/ListReads.h"

namespace dw::test {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;

// A character unit whose body actions are counted; its chaos and tease go to its bar, as a character's do.
class BarUnit : public FieldUnit {
 public:
  BarUnit(std::string team, int slot) : FieldUnit(UnitKind::Character, team, slot, "char_" + std::to_string(slot)) {
    level = 45;
  }
  // The character's record, read through a character manager as the real unit reads it.
  void record(platform::Value r) {
    character_manager = std::make_shared<CharacterManager>(std::move(r));
    character_manager->setModel(shared_from_this());
  }
  void attackWithWeapon() override { journal.push_back("weapon"); }
  void chargePlayer() override { journal.push_back("charge"); }
  void playRun() override { journal.push_back("run"); }
  void reloadInfo() override { journal.push_back("reload"); }
  void handleChaos() override { actions_manager->handleChaos(); }
  void handleTease() override { actions_manager->handleTease(); }
  std::vector<std::string> journal;
};

// A skill movie of our format: the clip exported under the skill id (six frames), and an icon.
inline std::string skillMovie(const std::string& id, bool withClip = true) {
  Value symbols = Value::array();
  if (withClip)
    symbols.push_back(
        Value { { "type", "clip" }, { "class", id }, { "frames", Value::array({ Value { { "repeat", 6 } } }) } });
  symbols.push_back(Value { { "type", "clip" }, { "class", "icon" } });
  return Value { { "format", "dwmovie" }, { "version", 1 }, { "symbols", symbols } }.dump();
}

class ActionBar : public BattleTest {
 public:
  void SetUp() override {
    BattleTest::SetUp();
    // On the stage, so that the skill clips' timelines run.
    stage->addChild(shell);
    SkillLibrary::constructData(Value::parse(R"([
      {"id":"skill_1","name":"Wind Blade","type":"1","cp_cost":20,"cooldown":3,"damage":40,
       "target":"Enemy","anims":{"hit":[3]}},
      {"id":"skill_2","name":"Fire Ball","type":"2","cp_cost":30,"cooldown":2,
       "target":"Enemy","anims":{"hit":[3]}},
      {"id":"skill_3","name":"Rock Fist","type":"6","cp_cost":10,"cooldown":2,
       "target":"Enemy","anims":{"hit":[3]}},
      {"id":"skill_4","name":"Self Heal","type":"5","cp_cost":10,"cooldown":2,
       "target":"Self","anims":{"hit":[3]}},
      {"id":"skill_4003","name":"Heavy Blow","type":"10","cp_cost":0,"cooldown":4,
       "target":"Enemy","anims":{"hit":[3]}},
      {"id":"skill_4000","name":"Medic","type":"10","cp_cost":0,"cooldown":4,
       "target":"Self","anims":{"hit":[3]}},
      {"id":"skill_3001","name":"Sage Strike","type":"1","cooldown":3,"anims":{"hit":[3]}}
    ])"));
    TalentSkillLevel::constructData(Value::parse(R"([
      {"id":"skill_1010:1","talent_skill_name":"Plain A","type":"extreme","cooldown":3,"skill_cooldown":3,
       "talent_skill_cp_cost":2,"anims":{"hit":[3]}},
      {"id":"skill_1011:1","talent_skill_name":"Plain B","type":"extreme","cooldown":3,"skill_cooldown":3,
       "talent_skill_cp_cost":2.5,"anims":{"hit":[3]}},
      {"id":"skill_1012:1","talent_skill_name":"Secret","type":"secret","cooldown":3,"skill_cooldown":3,
       "talent_skill_cp_cost":1,"anims":{"hit":[3]}},
      {"id":"skill_1013:1","talent_skill_name":"Quiet","type":"extreme","cooldown":0,"skill_cooldown":0},
      {"id":"skill_1023:1","talent_skill_name":"Revive","type":"extreme","cooldown":5,"skill_cooldown":5},
      {"id":"skill_1029:1","talent_skill_name":"Team Revive","type":"extreme","cooldown":5,"skill_cooldown":5,
       "talent_skill_cp_cost":1,"anims":{"hit":[3]}},
      {"id":"skill_1005:1","talent_skill_name":"Extreme","type":"extreme","cooldown":3,"skill_cooldown":3,
       "talent_skill_cp_cost":1,"anims":{"hit":[3]}},
      {"id":"skill_1018:1","talent_skill_name":"Mirror","type":"extreme","cooldown":3,"skill_cooldown":3,
       "talent_skill_cp_cost":1,"anims":{"hit":[3]}}
    ])"));
    SenjutsuSkillLevel::constructData(Value::parse(R"([
      {"id":"skill_3001:1","name":"Sage Strike","cooldown":3,"sp_cost":40,"target":"Enemy","anims":{"hit":[3]}},
      {"id":"skill_3002:1","name":"Sage Body","cooldown":0,"sp_cost":0}
    ])"));
    for (const char* id : { "skill_1", "skill_2", "skill_3", "skill_4", "skill_4003", "skill_4000", "skill_1010",
                            "skill_1011", "skill_1012", "skill_1013", "skill_1023", "skill_1029", "skill_1005",
                            "skill_1018", "skill_3001", "skill_3002" })
      movies[id] = skillMovie(id);
    movies["skill_broken"] = skillMovie("skill_broken", false);
    ActionsManager::loadSkillMovie = [this](const std::string& id, ActionsManager::SkillMovieDone done) {
      requests.push_back(id);
      ++pending;
      // Each movie arrives a little later, as a real load does.
      battle->scheduleTimeout(10, [this, id, done] {
        --pending;
        auto it = movies.find(id);
        if (it == movies.end()) return done({});
        auto movie = platform::movie::Movie::load(it->second);
        ASSERT_TRUE(movie) << movie.error;
        done({ movie.movie, movie.movie->makeRoot() });
      });
    };
    battle = openBattle("MISSION", {}, {});
    battle->linkUnits();
    BattleManager::BATTLE_VARS->BATTLE_MODE = "MISSION";
    Battle::coopSend = [this](const Value& record) { sent.push_back(record); };
  }
  void TearDown() override {
    for (auto& unit : bars)
      if (unit->actions_manager) unit->actions_manager->destroy();
    ActionsManager::loadSkillMovie = nullptr;
    Battle::coopSend = nullptr;
    TalentSkillLevel::reset();
    SenjutsuSkillLevel::reset();
    BattleTest::TearDown();
  }

  // A character of the record in a slot, with its bar made and loaded.
  std::shared_ptr<BarUnit> character(const Value& sets, const Value& inventory = Value::object(), int slot = 0,
                                     const Value& info = Value::object(), std::string team = "player") {
    auto unit = std::make_shared<BarUnit>(team, slot);
    bars.push_back(unit);
    units.push_back(unit);
    unit->record(Value { { "character_data", Value { { "character_level", 45 }, { "character_talent_1", "" } } },
                         { "character_sets", sets },
                         { "character_inventory", inventory } });
    unit->character_info = info;
    auto& health = *unit->health_manager;
    health.max_hp = health.current_hp = 3000;
    health.max_cp = health.current_cp = 500;
    health.max_sp = 100;
    battle->placeUnit(team, slot, unit, std::make_shared<platform::display::Sprite>());
    (team == "player" ? battle->character_team_players : battle->enemy_team_players).push_back(unit);
    unit->actions_manager = std::make_shared<ActionsManager>(team, slot, unit);
    unit->actions_manager->init();
    return unit;
  }
  // Lets every pending movie arrive, one after another.
  void loadAll() {
    for (int i = 0; i < 100 && pending > 0; ++i) runtime.advance(10);
  }
  std::shared_ptr<DisplayObjectContainer> slot(const std::string& name, const std::string& bar = "actionBar") {
    return std::dynamic_pointer_cast<DisplayObjectContainer>(
        std::dynamic_pointer_cast<DisplayObjectContainer>(battle->part(bar))->getChildByName(name));
  }
  std::string itemOf(const std::string& name) {
    auto s = slot(name);
    const std::string* item = s ? s->property<std::string>("item_id") : nullptr;
    return item ? *item : "";
  }
  bool hasIcon(const std::string& name) {
    auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(slot(name)->getChildByName("holder"));
    return holder && holder->numChildren() == 1;
  }
  // A click on a bar part, as the player makes it.
  void click(const std::string& name, const std::string& bar = "actionBar") {
    auto target = slot(name, bar);
    ASSERT_TRUE(target) << name;
    ASSERT_TRUE(dw::test::clickOnStage(target));
  }
  void clickObject(const std::shared_ptr<DisplayObject>& target) { ASSERT_TRUE(dw::test::clickOnStage(target)); }
  // The toasts shown since the last call, taken off the screen host.
  std::vector<std::string> takeMessages() { return takeToasts(*shell); }
  std::string lastMessage() {
    auto all = takeMessages();
    return all.empty() ? "" : LAST_OF(all);
  }
  static Value sets(std::initializer_list<const char*> skills) {
    Value list = Value::array();
    for (const char* s : skills) list.push_back(s);
    return Value { { "skills", list }, { "weapon", "wpn_1" }, { "clothing", "set_1_0" } };
  }

  std::shared_ptr<Battle> battle;
  std::map<std::string, std::string> movies;
  std::vector<std::string> requests;
  int pending { 0 };
  std::vector<Value> sent;
  std::vector<std::shared_ptr<BarUnit>> bars;
};

}  // namespace dw::test
