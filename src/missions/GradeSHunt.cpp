/*
 * Runs the walk-map hunts from two constant tables that list, per map, the enemies and the exits.
 * make() builds a stage and then initMap() creates one walk map per table row, hides them all,
 * wires them and enters the first. From there the walk maps call back: entering a map draws its
 * enemies, and the step triggers start a battle or move to another map. The kill flags tie the two
 * together, since setEnemyKilled() writes them and both the drawing and the exits read them.
 */
#include "missions/GradeSHunt.h"

#include "Combat/CharacterModel.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "missions/ExamManager.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_EXAM_STAGE(Mission_277::NAME, Mission_277);
DW_REGISTER_EXAM_STAGE(Mission_278::NAME, Mission_278);

// A layout has static storage because the stage keeps a pointer to it and the map callbacks keep
// references into its rows. In a row, { "link_1", 8, { 6 } } is an exit to Map_8 that needs kill
// flag 6, and an empty list is an exit without a condition.
const GradeSHunt::Layout& GradeSHunt::stage4() {
  // The gates fix the order: 1, 2, 3 (Map_6, off Map_3), 4 (Map_7, through Map_4), 5, 6 (on Map_4 once 5 has
  // fallen), 7.
  static const Layout layout {
    4,
    { "ene_453", "ene_451", "ene_454", "ene_452", "ene_454", "ene_453", "ene_454" },
    {
        { 1, { { "enemy_mc", 1, 0 } }, { { "link_1", 2, { 1 } } } },
        { 2, { { "enemy_mc", 2, 0 } }, { { "link_1", 3, { 2 } }, { "link_2", 1, {} } } },
        { 3, {}, { { "link_1", 4, { 3 } }, { "link_2", 2, {} }, { "link_3", 6, {} } } },
        { 6, { { "enemy_mc", 3, 0 } }, { { "link_1", 3, {} } } },
        { 4, { { "enemy_mc", 6, 5 } }, { { "link_1", 8, { 6 } }, { "link_2", 3, {} }, { "link_3", 7, {} } } },
        { 7, { { "enemy_mc", 4, 0 } }, { { "link_2", 5, { 4 } }, { "link_1", 4, {} } } },
        { 5, { { "enemy_mc", 5, 0 } }, { { "link_2", 7, {} } } },
        { 8, { { "enemy_mc", 7, 0 } }, { { "link_2", 4, {} } } },
    }
  };
  return layout;
}

const GradeSHunt::Layout& GradeSHunt::stage5() {
  // Map_1 holds three enemies at once, so its single exit asks for flags 1, 2 and 3 together; they
  // can fall in any order.
  static const Layout layout { 5,
                               { "ene_456", "ene_458", "ene_457", "ene_459" },
                               {
                                   { 1,
                                     { { "enemy_mc0", 1, 0 }, { "enemy_mc1", 2, 0 }, { "enemy_mc2", 3, 0 } },
                                     { { "link_1", 2, { 1, 2, 3 } } } },
                                   { 2, { { "enemy_mc", 4, 0 } }, { { "link_2", 1, {} } } },
                               } };
  return layout;
}

std::shared_ptr<Mission_277> Mission_277::make(main& shell, const std::shared_ptr<MovieClip>& root) {
  // Construction takes two steps because initMap() calls shared_from_this(), which needs a
  // shared_ptr that already owns the object.
  std::shared_ptr<Mission_277> stage(new Mission_277(shell, root, stage4()));
  stage->initMap();
  return stage;
}

std::shared_ptr<Mission_278> Mission_278::make(main& shell, const std::shared_ptr<MovieClip>& root) {
  std::shared_ptr<Mission_278> stage(new Mission_278(shell, root, stage5()));
  stage->initMap();
  return stage;
}

GradeSHunt::GradeSHunt(main& shell, const std::shared_ptr<MovieClip>& root, const Layout& layout)
    : WalkMapStage(shell, layout.stage == 4 ? Mission_277::NAME : Mission_278::NAME, root, MAP_PARTS),
      m_layout(&layout) {
  panelMC = part<MovieClip>("panelMC");
  // The figure exists before initMap() enters the first map, so playerFigure() has one to give by
  // then.
  player_mc = shell.createPlayerMc();
}

void GradeSHunt::initMap() {
  auto self = std::static_pointer_cast<GradeSHunt>(shared_from_this());
  for (const MapRow& row : m_layout->maps) {
    auto picture = part<MovieClip>("panelMC.Map_" + std::to_string(row.map));
    m_maps.emplace_back(row.map, ExamWalkMap::create(shell(), picture, self, WALK));
  }
  // Every map is hidden before the first is entered, so no other picture shows behind it.
  hideMaps();
  // m_maps was filled in table order, so index i names the same map in both lists. The map number
  // differs from the index: in stage 4 index 3 is Map_6.
  for (size_t i = 0; i < m_maps.size(); ++i) wireMap(*m_maps[i].second, m_layout->maps[i]);
  if (!m_maps.empty()) m_maps.front().second->initMap();
}

std::shared_ptr<ExamWalkMap> GradeSHunt::classMap(int n) const {
  for (const auto& [number, walkMap] : m_maps)
    if (number == n) return walkMap;
  // Null also comes back after teardown() has emptied the list.
  return nullptr;
}

void GradeSHunt::wireMap(ExamWalkMap& walkMap, const MapRow& row) {
  walkMap.onEnter = guard([this, &row](ExamWalkMap& entered) {
    for (const EnemyPlace& place : row.enemies) {
      // Skips a beaten enemy and one whose forerunner still stands. Enemy 6 on Map_4 has after =
      // 5, so it is drawn from the first entry after flag 5 is set; after = 0 sets no condition.
      if (enemyKilled(place.enemy) || (place.after && !enemyKilled(place.after))) continue;
      getMapEnemies(entered.holder(place.holder), place.enemy);
    }
  });
  // Enemies first, then the exits; every test runs on every step.
  for (const EnemyPlace& place : row.enemies)
    walkMap.addTrigger(guard([this, &place](ExamWalkMap& on) {
      if (on.touches(place.holder)) touchEnemy(on, place);
    }));
  for (const Exit& exit : row.exits)
    walkMap.addTrigger(guard([this, &exit](ExamWalkMap& on) {
      if (!on.touches(std::string("linkAreaMc.") + exit.link)) return;
      // One unset flag ends the test without moving the player. The flags are read at each touch,
      // so a gate opens without any new wiring.
      for (int gate : exit.gates)
        if (!enemyKilled(gate)) return;
      on.moveTo(classMap(exit.to));
    }));
}

void GradeSHunt::touchEnemy(ExamWalkMap& on, const EnemyPlace& place) {
  on.stopWalk();
  const int n = place.enemy;
  // The beaten enemy's picture must be gone when the map comes back after the fight. The last
  // battle (7 in stage 4, 4 in stage 5) ends the mission instead, so its picture stays.
  if (n != battles()) GF::removeAllChild(on.holder(place.holder).get());
  if (m_layout->stage == 4)
    shell().startStage4GradeSBattle(n);
  else
    shell().startStage5GradeSBattle(n);
}

void GradeSHunt::getMapEnemies(const std::shared_ptr<DisplayObjectContainer>& holder, int n) {
  // Numbers start at 1 and the picture list at 0; the range test keeps n - 1 inside the list.
  if (!holder || n < 1 || n > battles()) return;
  shell().getEnemy(m_layout->pictures[static_cast<size_t>(n - 1)], holder);
}

std::shared_ptr<platform::display::DisplayObject> GradeSHunt::mapClip() const {
  return m_map ? m_map->map_mc() : nullptr;
}

void GradeSHunt::setEnemyKilled(int n) {
  // Slot 0 is never set, and the eight slots just hold the seven battles of stage 4. Other numbers
  // are ignored.
  if (n >= 1 && n <= battles()) m_killed[static_cast<size_t>(n)] = true;
}

void GradeSHunt::hideMaps() {
  for (const auto& entry : m_maps) entry.second->map_mc()->setVisible(false);
}

void GradeSHunt::leave() {
  shell().resetExamBooleans();
  backToVillage();
}

void GradeSHunt::teardown() {
  if (player_mc && player_mc->bodySlot()) {
    GF::removeAllChild(player_mc->bodySlot().get());
    player_mc->bodySlot()->removeFromParent();
  }
  for (const auto& entry : m_maps) GF::removeAllChild(entry.second->map_mc().get());
  GF::removeAllChild(panelMC.get());
  m_maps.clear();
  // m_map is a plain pointer to an object that m_maps owned, so it is cleared along with the list.
  m_map = nullptr;
  player_mc = nullptr;
}

}  // namespace dw
