/*
 * Shows a staff panel that starts a battle against three enemies sharing one id. The id is typed
 * or picked by a boss button, and stats can be loaded from a chosen JSON file into the enemy data
 * in memory. Choosing and reading the file end in callbacks, which may come after the panel has
 * closed, so they hold the tool weakly and the log ignores lines without a panel. Starting checks
 * the id, the player's skills and the enemy's stats, closes the panel, and then sets up and starts
 * the battle. The overlay pointer marks whether the panel is open.
 */
#include "staff/TripleBossTest.h"

#include <cmath>
#include <cstdlib>

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BossTables.h"
#include "Storage/Character.h"
#include "Storage/EnemyInfo.h"
#include "com/utils/DisplayNames.h"
#include "platform/files/FileDialog.h"
#include "platform/runtime/Runtime.h"
#include "shell/main.h"
#include "staff/StaffWidgets.h"

namespace dw::staff {

using platform::display::TextFormat;

namespace {

// Takes spaces, tabs and line ends off both ends: " ene_501 " gives "ene_501", and text of nothing
// else gives an empty string.
std::string trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

// The scale input's text as a number; text that is no number counts as 0.
double scaleOf(const std::string& text) {
  if (text.empty()) return 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // The whole text has to be the number. The input allows several dots, so "1.2.3" can be typed;
  // strtod stops after "1.2" and the result is 0.
  if (end != text.c_str() + text.size() || !std::isfinite(value)) return 0;
  return value;
}

}  // namespace

std::shared_ptr<TripleBossTest> TripleBossTest::of(main& shell) {
  // The shell keeps the tool as a property, so it outlives its panel and the same one is reopened
  // next time.
  return toolOf<TripleBossTest>(shell, "staff.tripleBossTest");
}

TripleBossTest::~TripleBossTest() {
  // The panel's parent also holds it, so dropping the pointer alone would leave it on the screen.
  if (tripleTestOverlay) tripleTestOverlay->removeFromParent();
}

// Works as a switch: a second call closes the open panel. The account is checked first, so for
// other accounts it neither opens nor closes.
void TripleBossTest::openTripleBossTest() {
  if (Character::account_type != STAFF_ACCOUNT) return;
  if (tripleTestOverlay) {
    closeTripleBossTest();
    return;
  }
  buildTripleTestUI();
}

// Lays the panel out from top to bottom with a running y, puts it on the screen and writes the
// first log lines.
void TripleBossTest::buildTripleTestUI() {
  // The tool owns the panel and the panel owns its buttons. A strong pointer in a button's action
  // would close that circle and keep them all alive.
  std::weak_ptr<TripleBossTest> weak = weak_from_this();
  // Turns a method into a button action that does nothing once the tool is gone.
  auto act = [weak](void (TripleBossTest::*op)()) {
    return [weak, op] {
      if (auto self = weak.lock()) ((*self).*op)();
    };
  };
  auto panel = makeTestPanel(WIDTH, HEIGHT);
  panel->setName("tripleBossTest");
  panel->setX((main::STAGE_WIDTH - WIDTH) / 2);
  panel->setY((main::STAGE_HEIGHT - HEIGHT) / 2);
  double y = 20;
  // Puts an object at the running y and moves y on by the row's height, which includes the gap:
  // the title at 20 with a row of 44 puts the next line at 64. Objects that share a row are added
  // without it, and y moves once after them.
  auto place = [&](const std::shared_ptr<platform::display::DisplayObject>& object, double x, double height) {
    object->setX(x);
    object->setY(y);
    panel->addChild(object);
    y += height;
  };
  place(makeTestLabel("TRIPLE-BOSS BATTLE TEST   (F11)", 24, 0xFFD36B, true, 860), 20, 44);
  place(makeTestLabel("Enemy id of one movie with three limbs (e.g. ene_501, ene_533):", 16, 0xFFFFFF, false, 860), 20,
        32);
  tripleTestIdInput = makeTestInput("ene_501", 400, 30);
  place(tripleTestIdInput, 20, 40);
  auto scaleCaption = makeTestLabel("Scale", 16, 0xFFFFFF, false, 80);
  scaleCaption->setX(20);
  scaleCaption->setY(y);
  panel->addChild(scaleCaption);
  tripleTestScaleInput = makeTestInput("0.525", 120, 30);
  tripleTestScaleInput->setRestrict("0-9.");
  place(tripleTestScaleInput, 100, 44);
  panel->addChild(makeTestButton("Load test enemy.json", 20, y, 300, 44, act(&TripleBossTest::tripleTestBrowseJson)));
  y += 56;
  double x = 20;
  for (const Boss& boss : TRIPLE_TEST_BOSSES) {
    // The boss is captured by reference, so the table has to outlive the buttons.
    panel->addChild(makeTestButton(boss.button, x, y, 160, 44, [weak, &boss] {
      if (auto self = weak.lock()) self->pickTripleTestBoss(boss);
    }));
    x += 172;
  }
  y += 56;
  panel->addChild(
      makeTestButton("START 3-LIMB BATTLE", 20, y, 380, 50, act(&TripleBossTest::tripleTestStart), 0x2E7D32));
  panel->addChild(makeTestButton("CLOSE", 420, y, 160, 50, act(&TripleBossTest::closeTripleBossTest), 0x7A2A2A));
  y += 66;
  // The log takes the height that is left, less a margin of 20. The rows above add up to y = 358
  // here, so a change to any of them resizes the log.
  tripleTestStatus = makeTestInput("", 860, HEIGHT - y - 20, true);
  TextFormat mono;
  mono.font = "_typewriter";
  mono.size = 15;
  mono.color = 0x111111;
  tripleTestStatus->setDefaultTextFormat(mono);
  // Built as an input for its looks, then made dynamic: staff can select and copy the log but not
  // type in it.
  tripleTestStatus->setType(TextField::Type::Dynamic);
  tripleTestStatus->setWordWrap(true);
  tripleTestStatus->setSelectable(true);
  place(tripleTestStatus, 20, 0);
  // Set before the first log lines, because tripleTestLog drops lines while there is no overlay.
  tripleTestOverlay = panel;
  if (auto host = m_main->loader()) {
    // Placed beside the loader, above what is already there, when the loader has a parent;
    // otherwise inside the loader itself.
    if (auto* parent = host->parent())
      parent->addChild(panel);
    else
      host->addChild(panel);
  }
  tripleTestLog("Ready. Load a test enemy.json (or use stats already in memory).");
  tripleTestLog("The enemy's movie must be in the client's folder enemy/ under the enemy id.");
  tripleTestLog(EnemyInfo::hasEntry("ene_501") || EnemyInfo::hasEntry("ene_533")
                    ? "In-memory entries present for the default bosses."
                    : "No data for ene_501/ene_533 yet \u2014 load a test json.");
}

// Clears the pointers along with the panel, so a file read that ends later finds no log to write
// to. The tool itself stays alive, and calling this with no panel open does nothing.
void TripleBossTest::closeTripleBossTest() {
  if (tripleTestOverlay) tripleTestOverlay->removeFromParent();
  tripleTestOverlay = nullptr;
  tripleTestIdInput = nullptr;
  tripleTestScaleInput = nullptr;
  tripleTestStatus = nullptr;
}

void TripleBossTest::tripleTestLog(std::string_view line) {
  if (!tripleTestOverlay || !tripleTestStatus) return;
  tripleTestStatus->appendText(std::string(line) + "\n");
  // Scrolls to the end, so the newest line is in view.
  tripleTestStatus->setScrollV(tripleTestStatus->maxScrollV());
}

// Only fills in the id and reports whether stats are in memory; the battle waits for the start
// button.
void TripleBossTest::pickTripleTestBoss(const Boss& boss) {
  if (tripleTestIdInput) tripleTestIdInput->setText(boss.id);
  tripleTestLog(std::string(boss.button) + " -> " + boss.id +
                (EnemyInfo::hasEntry(boss.id) ? "  (live enemy.json data present)"
                                              : "  (NO DATA \u2014 load a test json first)"));
}

// Two steps that each end in a callback: choosing a file, then reading it. Each callback checks
// again that the tool still exists. An empty choice ends quietly, while a missing dialog or one
// that does not open is logged.
void TripleBossTest::tripleTestBrowseJson() {
  platform::FileDialog* dialog = platform::FileDialog::current();
  std::weak_ptr<TripleBossTest> weak = weak_from_this();
  const bool opened = dialog && dialog->browse({ { "Test enemy JSON (*.json)", "*.json" } }, false,
                                               [weak](std::vector<platform::FileDialog::File> files) {
                                                 auto self = weak.lock();
                                                 if (!self || files.empty()) return;
                                                 self->tripleTestJsonRef = files.front().path;
                                                 self->tripleTestLog("Loading " + files.front().name + " ...");
                                                 auto* rt = platform::Runtime::current();
                                                 if (!rt)
                                                   return self->tripleTestLog("Could not read the selected file.");
                                                 platform::readLocalFile(*rt, files.front().path,
                                                                         [weak](platform::Result<std::string> read) {
                                                                           auto test = weak.lock();
                                                                           if (!test) return;
                                                                           if (!read)
                                                                             test->onTripleTestJsonError(read.error());
                                                                           else
                                                                             test->onTripleTestJsonRead(*read);
                                                                         });
                                               });
  if (!opened) tripleTestLog("Browse error: no file dialog could open");
}

void TripleBossTest::onTripleTestJsonError(const std::string&) { tripleTestLog("Could not read the selected file."); }

// Accepts three shapes: an array of enemies, an object with an "enemies" entry, or a single enemy
// object, which becomes an array of one. The rows go into the enemy data in memory, and the file
// is only read.
void TripleBossTest::onTripleTestJsonRead(const std::string& bytes) {
  std::string why;
  Value doc = platform::parseJson(bytes, &why);
  if (doc.is_discarded()) {
    tripleTestLog("Invalid JSON: " + why);
    return;
  }
  if (!doc.is_array()) {
    if (doc.is_object() && doc.contains("enemies"))
      doc = doc["enemies"];
    else
      doc = Value::array({ doc });
  }
  // Covers an "enemies" entry that is itself a single object: {"enemies": {"id": "a"}} becomes an
  // array with that one row.
  if (!doc.is_array()) doc = Value::array({ doc });
  const int count = EnemyInfo::injectTestData(doc);
  tripleTestLog("Injected " + std::to_string(count) + " entr" + (count == 1 ? "y" : "ies") +
                " into memory (enemy.json untouched).");
  // Lists the ids found in the file, so staff can see what to type. Rows without an id are passed
  // over here.
  std::string ids = "IDs: ";
  for (const Value& row : doc)
    if (row.is_object() && row.contains("id")) ids += platform::toString(row["id"]) + "  ";
  tripleTestLog(ids);
}

// The checks come before any change, so a refused start leaves the panel open and the player's
// state as it was.
void TripleBossTest::tripleTestStart() {
  const std::string id = tripleTestIdInput ? trimmed(tripleTestIdInput->text()) : std::string();
  if (id.empty()) return tripleTestLog("Enter an enemy id first.");
  if (Character::character_skill_set.empty()) return tripleTestLog("Equip at least 1 skill before testing.");
  // Stats under the id itself or under the id with "_0" will do: "ene_501" passes when only
  // "ene_501_0" is in memory. With neither, the battle does not start.
  if (!EnemyInfo::hasEntry(id) && !EnemyInfo::hasEntry(id + "_0"))
    return tripleTestLog("WARNING: no stats in memory for " + id +
                         " \u2014 load a test json first (it would fight with zero stats).");
  const double scale = scaleOf(tripleTestScaleInput ? tripleTestScaleInput->text() : std::string());
  // Written on each start, so a scale from an earlier test does not stay: empty or malformed text
  // stores 0.
  BossTables::limbBossScaleOverride = scale > 0 ? scale : 0;
  Character::is_hard_mode = false;
  // Only the flag is changed. The rest of the record stays, and the background is read from it
  // below.
  if (Character::encyclopedia_battle.is_object()) Character::encyclopedia_battle["battle"] = false;
  Character::mission_level = Character::character_lvl;
  const std::string background = platform::getString(Character::encyclopedia_battle, "background");
  // The inputs are gone after this, so the id and scale have been read into locals before it.
  closeTripleBossTest();
  main& shell = *m_main;
  shell.combat = shell.loadPanel("Combat.Battle", true);
  // The battle is set up before players are added to its teams, and it starts only after both
  // teams are filled. The cast gives null if the loaded panel is not a Battle.
  BattleManager::init(std::dynamic_pointer_cast<Battle>(shell.combat), &shell, "TEST", background);
  BattleManager::addPlayerToTeam("player", "char_" + platform::toString(Character::char_id));
  Character::teammate_controllable = false;
  // The same id goes in three times, once for each limb of the boss.
  for (int slot = 0; slot < 3; ++slot) BattleManager::addPlayerToTeam("enemy", id);
  BattleManager::startBattle();
}

}  // namespace dw::staff
