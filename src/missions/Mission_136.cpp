/*
 * Drives a stage of one walkable map, two battles run by the shell and a closing certificate.
 * Touching the hunter starts the first battle; the shell then calls back into dialogAfterBattle1,
 * finishExam or showFailDialog, and each plays its pages before the next step. The entry points
 * test ended() first, because dialogues and battles may return after the stage is over.
 */
#include "missions/Mission_136.h"

#include "Combat/CharacterModel.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "missions/ExamFinish.h"
#include "missions/ExamManager.h"
#include "missions/Mission_135.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_EXAM_STAGE(Mission_136::NAME, Mission_136);

namespace {

constexpr size_t BRIEFING_FIRST = 0, BRIEFING_LAST = 3;
constexpr size_t FAIL_LINE = 9, FAIL_LINE_2 = 10;

// The hunt's map, the certificate and the battle's background on the movie's root.
constexpr Screen::Part PARTS[] = {
  { "panelMC", Screen::Clip, Screen::REQUIRED },
  { "Map_1", Screen::Clip, Screen::OPTIONAL },
  { "BattleBG", Screen::Object, Screen::OPTIONAL },
};

}  // namespace

// --- the stage -----------------------------------------------------------------------------------------------------

std::shared_ptr<Mission_136> Mission_136::make(main& shell, const std::shared_ptr<MovieClip>& root) {
  // The map setup needs shared_from_this, which works only once a shared_ptr owns the stage, so it
  // cannot move into the constructor.
  std::shared_ptr<Mission_136> stage(new Mission_136(shell, root));
  stage->initMap();
  return stage;
}

Mission_136::Mission_136(main& shell, std::shared_ptr<MovieClip> root)
    : WalkMapStage(shell, NAME, std::move(root), PARTS) {
  // A required part, hence used without a null test, unlike the optional Map_1 and BattleBG.
  cert_mc = part<MovieClip>("panelMC");
  cert_mc->gotoAndStop(1);
  cert_mc->setVisible(false);
  player_mc = shell.createPlayerMc();
  map_1 = part<MovieClip>("Map_1");
  if (auto background = part("BattleBG")) background->setVisible(false);
  hideMaps();
}

void Mission_136::hideMaps() {
  if (map_1) map_1->setVisible(false);
}

void Mission_136::initMap() {
  classMap1 = ExamWalkMap::create(shell(), map_1, std::static_pointer_cast<Mission_136>(shared_from_this()), WALK);
  // Touching the hunter starts the hunt.
  classMap1->addTrigger(guard([this](ExamWalkMap& on) {
    if (!on.touches("NpcMc")) return;
    on.stopWalk();
    shell().startJouninStage5(1);
  }));
  // The end of an iterator range is exclusive, so the + 1 brings in the last page: pages 0 to 3,
  // four strings.
  std::vector<std::string> briefing(langFile.textArr.begin() + BRIEFING_FIRST,
                                    langFile.textArr.begin() + BRIEFING_LAST + 1);
  // No callback follows the briefing: the map is entered right after this call, and the battle
  // waits for the hunter's touch.
  shell().showDialogue(std::move(briefing), {}, "genzu");
  classMap1->initMap();
}

std::shared_ptr<platform::display::DisplayObject> Mission_136::mapClip() const { return map ? map->map_mc() : nullptr; }

// Each entry is a first page, a last page and the speaker, both pages included, so a change of
// speaker needs a new entry.
void Mission_136::dialogAfterBattle1() {
  if (ended()) return;
  chain(langFile.textArr,
        { { 4, 4, "mudo" }, { 5, 5, "kyotaro" }, { 6, 6, "mudo" }, { 7, 7, "kyotaro" }, { 8, 8, "mudo" } },
        [this] { startStage(); });
}

void Mission_136::startStage() {
  if (!ended()) shell().continueStage5Jounin(2);
}

void Mission_136::finishExam() {
  if (ended()) return;
  chain(langFile.textArr,
        { { 11, 11, "mudo" },
          { 12, 12, "kyotaro" },
          { 13, 13, "mudo" },
          { 14, 14, "shin" },
          { 15, 15, "genzu" },
          { 16, 17, "yudai" },
          { 18, 18, "kazekage" },
          { 19, 20, "mizukage" },
          { 21, 21, "tsuchikage" },
          { 22, 22, "yudai" } },
        [this] { showDone(); });
}

void Mission_136::showDone() {
  // An existing certificate blocks a second call, which would restart the animation.
  if (ended() || cert) return;
  // Made before the clip plays from frame 1, so it is in place when the animation reaches the
  // frames where it is filled and becomes clickable.
  cert = ExamCertificate::create(cert_mc, *this, CERTIFICATE, [this] { sendAmfFinish(); });
  cert_mc->gotoAndPlay(1);
  hideMaps();
  cert_mc->setVisible(true);
}

void Mission_136::sendAmfFinish() {
  if (ended() || m_sent) return;
  m_sent = true;
  // A refused report leaves the certificate on screen, its click spent.
  report("JouninExam.finishStage", teamStageReport(shell(), SERVER_STAGE), guard([this] { leave(); }));
}

// The two lines run as separate chains, so ended() is tested again between them.
void Mission_136::showFailDialog() {
  if (ended()) return;
  chain(langFile.textArr, { { FAIL_LINE, FAIL_LINE, "mudo" } }, [this] { showFailDialog2(); });
}

void Mission_136::showFailDialog2() {
  if (ended()) return;
  chain(langFile.textArr, { { FAIL_LINE_2, FAIL_LINE_2, "kyotaro" } }, [this] { leave(); });
}

void Mission_136::leave() {
  shell().removeAllChildsFromLoader();
  backToVillage();
}

// The walk stops first, while the figure and the map still exist. The pointer map does not own its
// target, so it is cleared together with classMap1 and mapClip then returns null.
void Mission_136::teardown() {
  if (classMap1) classMap1->stopWalk();
  if (player_mc && player_mc->bodySlot()) {
    GF::removeAllChild(player_mc->bodySlot().get());
    player_mc->bodySlot()->removeFromParent();
  }
  GF::removeAllChild(cert_mc.get());
  cert = nullptr;
  classMap1 = nullptr;
  map = nullptr;
  player_mc = nullptr;
}

}  // namespace dw
