/*
 * Runs a seal hunt on a main map with four side maps, driven by the single counter total_seals.
 * The counter decides which exits of the main map open and on which side map the spot is showing.
 * Touching that spot opens the kekkai puzzle, and a seal gained comes in through incrementSeal.
 * When the count reaches SEALS, a last dialogue leads to the report and back to the village. Maps,
 * spots and triggers must all be set up by begin before the main map starts.
 */
#include "missions/Mission_134.h"

#include "Combat/CharacterModel.h"
#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "missions/ExamFinish.h"
#include "missions/ExamManager.h"
#include "platform/display/TextField.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_EXAM_STAGE(Mission_134::NAME, Mission_134);

// A side map's kekkai spot, as the puzzle sees it when it closes.
class Mission_134::Spot : public KekkaiSpot {
 public:
  // Takes a callback instead of the stage, so each spot can carry the index of its own side map.
  explicit Spot(std::function<void()> onExit) : m_onExit(std::move(onExit)) {}
  void onExit() override { m_onExit(); }

 private:
  std::function<void()> m_onExit;
};

namespace {

// The main map, the four side maps and the puzzle panel on the movie's root.
constexpr Screen::Part PARTS[] = {
  { "panelMC", Screen::Clip, Screen::REQUIRED },       { "panelMC.Kekkai", Screen::Clip, Screen::OPTIONAL },
  { "panelMC.Map_1", Screen::Clip, Screen::OPTIONAL }, { "panelMC.Map_3", Screen::Clip, Screen::OPTIONAL },
  { "panelMC.Map_5", Screen::Clip, Screen::OPTIONAL }, { "panelMC.Map_7", Screen::Clip, Screen::OPTIONAL },
  { "panelMC.Map_9", Screen::Clip, Screen::OPTIONAL },
};

}  // namespace

// begin needs shared_from_this, so it runs only after the shared_ptr here has taken ownership.
std::shared_ptr<Mission_134> Mission_134::make(main& shell, const std::shared_ptr<MovieClip>& root) {
  std::shared_ptr<Mission_134> stage(new Mission_134(shell, root));
  stage->begin();
  return stage;
}

Mission_134::Mission_134(main& shell, const std::shared_ptr<MovieClip>& root) : WalkMapStage(shell, NAME, root, PARTS) {
  panelMC = part<MovieClip>("panelMC");
  kekkaiMC = part<MovieClip>("panelMC.Kekkai");
  // An empty clip stands in for a missing panel, because hideMaps and openKekkai use kekkaiMC
  // without a null check.
  if (!kekkaiMC) kekkaiMC = std::make_shared<MovieClip>();
  player_mc = shell.createPlayerMc();
  kekkaiGame = Mission_134_NM::make(*this);
}

void Mission_134::begin() {
  auto self = std::static_pointer_cast<Mission_134>(shared_from_this());
  classMap1 = ExamWalkMap::create(shell(), part<MovieClip>("panelMC.Map_1"), self, MAIN_WALK);
  for (size_t i = 0; i < SIDES.size(); ++i) {
    m_sideMaps[i] =
        ExamWalkMap::create(shell(), part<MovieClip>("panelMC.Map_" + std::to_string(SIDES[i].map)), self, SIDE_WALK);
    // When the puzzle closes, showSpot decides again from the current count whether the spot
    // returns.
    m_spots[i] = std::make_shared<Spot>(guard([this, i] { showSpot(i); }));
  }
  // Must follow the creation of the maps, since hideMaps goes through classMap1 and each side map
  // unchecked.
  hideMaps();
  wireMainMap();
  for (size_t i = 0; i < SIDES.size(); ++i) wireSideMap(i);
  intro(0);
  classMap1->initMap();
}

// Takes the map's number in the art, not an index into SIDES; a number that is neither 1 nor
// listed there gives null.
std::shared_ptr<ExamWalkMap> Mission_134::classMap(int n) const {
  if (n == 1) return classMap1;
  for (size_t i = 0; i < SIDES.size(); ++i)
    if (SIDES[i].map == n) return m_sideMaps[i];
  return nullptr;
}

std::string Mission_134::storyLine(size_t line) const {
  return line < langFile.textArr.size() ? langFile.textArr[line] : std::string();
}

// Each page is a dialogue of its own whose continuation opens the next one; the chain stops when
// line reaches INTRO_LINES.
void Mission_134::intro(size_t line) {
  if (line >= INTRO_LINES) return;
  shell().showDialogue({ storyLine(line) }, guard([this, line] { intro(line + 1); }), "shin");
}

// --- the maps ------------------------------------------------------------------------------------------------------

void Mission_134::wireMainMap() {
  // The label belongs to the map, so it is rewritten on entry to show seals gained elsewhere.
  classMap1->onEnter = guard([this](ExamWalkMap&) { updateSeals(); });
  // The exits in their order; the first one touched decides. Their paths are made once, not on every step.
  std::array<std::string, SIDES.size()> exits;
  for (size_t i = 0; i < SIDES.size(); ++i) exits[i] = std::string("linkAreaMc.") + SIDES[i].link;
  // The paths are captured by value because the local array is gone once this method returns.
  classMap1->addTrigger(guard([this, exits](ExamWalkMap& on) {
    for (size_t i = 0; i < SIDES.size(); ++i) {
      if (!on.touches(exits[i])) continue;
      // At least, not exactly: an exit that has opened stays open as the count grows.
      if (total_seals >= SIDES[i].seals) {
        on.moveTo(m_sideMaps[i]);
      } else {
        on.stopWalk();
        shell().showMessage(MAP_LOCKED);
      }
      // Leaves after the first touched exit, open or locked, so one step cannot act on two of
      // them.
      return;
    }
  }));
}

void Mission_134::wireSideMap(size_t side) {
  m_sideMaps[side]->onEnter = guard([this, side](ExamWalkMap&) {
    updateSeals();
    showSpot(side);
  });
  m_sideMaps[side]->addTrigger(
      guard([this, side, back = std::string("linkAreaMc"), spot = std::string("npcMc")](ExamWalkMap& on) {
        // The way back is tested first and returns, so a step that leaves the map cannot open the
        // puzzle as well.
        if (on.touches(back)) {
          on.moveTo(classMap1);
          return;
        }
        // A hidden spot never counts as touched.
        if (on.touches(spot)) {
          on.stopWalk();
          openKekkai(side);
        }
      }));
}

// Here the count must match exactly, while the exit asks only for enough. With a side set to 2
// seals, the spot shows at 2 and is gone at 3, though the map can still be entered. A puzzle
// closed without a gain leaves the count at 2, and the spot comes back.
void Mission_134::showSpot(size_t side) {
  if (auto spot = m_sideMaps[side]->map_mc()->getChildByName("npcMc"))
    spot->setVisible(total_seals == SIDES[side].seals);
}

void Mission_134::openKekkai(size_t side) {
  // Hidden while the puzzle is up, so further steps on the spot cannot start it again.
  if (auto spot = m_sideMaps[side]->map_mc()->getChildByName("npcMc")) spot->setVisible(false);
  // Passed as a weak pointer because the stage holds kekkaiGame; a shared one kept there would tie
  // the two in a cycle and neither would be freed.
  std::weak_ptr<KekkaiStage> self = std::static_pointer_cast<Mission_134>(shared_from_this());
  kekkaiGame->init(shell(), kekkaiMC, self, SIDES[side].level, m_spots[side]);
  kekkaiMC->setVisible(true);
}

void Mission_134::hideMaps() {
  kekkaiMC->setVisible(false);
  classMap1->map_mc()->setVisible(false);
  for (const auto& side : m_sideMaps) side->map_mc()->setVisible(false);
}

void Mission_134::updateSeals() {
  // Before a map is current, and after teardown, there is no label to write.
  if (!m_map) return;
  if (auto label = m_map->map_mc()->getChild<TextField>("scrollTxt"))
    label->setText("Seals " + std::to_string(total_seals) + " / " + std::to_string(SEALS));
}

std::shared_ptr<platform::display::DisplayObject> Mission_134::mapClip() const {
  return m_map ? m_map->map_mc() : nullptr;
}

// --- seals and the finish ------------------------------------------------------------------------------------------

void Mission_134::incrementSeal() {
  if (ended()) return;
  ++total_seals;
  // Testing for equality starts the closing dialogue once, at the step that reaches SEALS; a count
  // beyond it would not start another.
  if (total_seals == SEALS) shell().showDialogue({ storyLine(PASS_LINE) }, guard([this] { finish(); }), "shin");
  updateSeals();
}

void Mission_134::finish() {
  report("JouninExam.finishStage",
         Value::array({ Character::sessionkey, Character::char_id, SERVER_STAGE, total_seals }),
         guard([this] { backToVillage(); }));
}

void Mission_134::teardown() {
  // Walking is stopped on the maps before their contents and the figure are taken away. The null
  // checks allow for a stage whose maps were not created.
  if (classMap1) classMap1->stopWalk();
  for (const auto& side : m_sideMaps)
    if (side) side->stopWalk();
  if (player_mc && player_mc->bodySlot()) {
    GF::removeAllChild(player_mc->bodySlot().get());
    player_mc->bodySlot()->removeFromParent();
  }
  if (classMap1) GF::removeAllChild(classMap1->map_mc().get());
  for (const auto& side : m_sideMaps)
    if (side) GF::removeAllChild(side->map_mc().get());
  GF::removeAllChild(panelMC.get());
  classMap1 = nullptr;
  m_sideMaps = {};
  m_spots = {};
  // Cleared together with the maps, so mapClip and updateSeals take their null paths from here on.
  m_map = nullptr;
  kekkaiGame = nullptr;
  player_mc = nullptr;
}

}  // namespace dw
