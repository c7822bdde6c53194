/*
 * Supplies the parts from which a concrete chapter builds its story: begin sets up the maps and
 * opens the first dialogue, and runChain strings lines and clips together through callbacks. A won
 * chapter goes through finishStage and onFinishStageRes to leave, a lost one through
 * showFailDialog to the same leave. Steps that can arrive late test ended() or are wrapped in
 * guard, because dialogues, clips and replies come back after the call that began them.
 */
#include "missions/SpecialJouninChapter.h"

#include "Combat/CharacterModel.h"
#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "missions/ExamBattle.h"
#include "missions/ExamFinish.h"
#include "shell/main.h"

namespace dw {

// The chapter's maps and story clips are named by its Info; what every chapter's movie has is its panel.
constexpr Screen::Part PARTS[] = {
  { "panelMC", Screen::Clip, Screen::OPTIONAL },
};

// The base is built first and reads info.name before info is moved into m_info. A missing clip is
// logged and replaced by an empty one, so later code needs no null checks.
SpecialJouninChapter::SpecialJouninChapter(main& shell, const std::shared_ptr<MovieClip>& root, Info info)
    : WalkMapStage(shell, info.name, root, PARTS), m_info(std::move(info)) {
  panelMC = part<MovieClip>("panelMC");
  if (!panelMC) {
    Log::warning(m_info.name, "the chapter's movie has no panelMC");
    panelMC = std::make_shared<MovieClip>();
  }
  player_mc = shell.createPlayerMc();
  // One entry is pushed for each name, found or not, so the same index fits m_info.maps,
  // m_pictures and later m_maps.
  for (const std::string& name : m_info.maps) {
    auto picture = panelMC->getChild<MovieClip>(name);
    if (!picture) Log::warning(m_info.name, "the chapter's movie has no map " + name);
    m_pictures.push_back(picture ? picture : std::make_shared<MovieClip>());
  }
  for (const char* name : m_info.storyClips) {
    auto clip = root ? root->getChild<MovieClip>(name) : nullptr;
    if (!clip) {
      Log::warning(m_info.name, std::string("the chapter's movie has no story clip ") + name);
      clip = std::make_shared<MovieClip>();
    }
    clip->gotoAndStop(1);
    clip->setVisible(false);
    m_stories.push_back(clip);
  }
}

// Kept apart from the constructor because shared_from_this and the derived class's wireMaps and
// openingDialogue work only once the object is complete and owned. The maps are wired before the
// first one is entered.
void SpecialJouninChapter::begin() {
  hideMaps();
  auto self = std::static_pointer_cast<SpecialJouninChapter>(shared_from_this());
  for (const auto& picture : m_pictures) m_maps.push_back(ExamWalkMap::create(shell(), picture, self, WALK));
  wireMaps();
  openingDialogue();
  if (!m_maps.empty()) m_maps.front()->initMap();
}

// Both sizes bound the search, since m_maps is empty before begin and after teardown while the
// names remain.
std::shared_ptr<ExamWalkMap> SpecialJouninChapter::classMap(const std::string& picture) const {
  for (size_t i = 0; i < m_info.maps.size() && i < m_maps.size(); ++i)
    if (m_info.maps[i] == picture) return m_maps[i];
  return nullptr;
}

std::shared_ptr<MovieClip> SpecialJouninChapter::storyClip(const std::string& name) const {
  for (size_t i = 0; i < m_info.storyClips.size() && i < m_stories.size(); ++i)
    if (name == m_info.storyClips[i]) return m_stories[i];
  return nullptr;
}

// The index must lie within lines(): `then` runs only through the dialogue box, so a line that
// cannot be shown does not lead on to the next step.
void SpecialJouninChapter::showLine(const Line& line, std::function<void()> then) {
  if (ended()) return;
  const std::vector<std::string>& text = lines();
  if (line.index >= text.size()) {
    Log::warning(m_info.name, "the story has no line " + std::to_string(line.index));
    return;
  }
  shell().showDialogue({ text[line.index] }, then ? std::function<void()>(guard(std::move(then))) : nullptr,
                       line.portrait);
}

void SpecialJouninChapter::playStory(const Story& story, std::function<void()> then) {
  auto clip = storyClip(story.clip);
  if (!clip || ended()) return;
  // The clip holds this script, so a strong pointer inside it would keep the clip alive through
  // itself.
  std::weak_ptr<MovieClip> weakClip = clip;
  // Frame scripts count from 0 and stories from 1: a story ending at frame 40 gets its script at
  // 39.
  clip->addFrameScript(story.to - 1, guard([weakClip, then] {
                         auto played = weakClip.lock();
                         if (!played) return;
                         played->stop();
                         played->setVisible(false);
                         if (then) then();
                       }));
  clip->setVisible(true);
  clip->gotoAndPlay(story.from);
}

// Each step carries the rest of the chain in its own callback and calls back with at + 1. For two
// steps, at runs 0, 1 and then 2, where `done` is called; an empty chain calls it at once.
void SpecialJouninChapter::runChain(std::vector<Step> steps, std::function<void()> done, size_t at) {
  if (ended()) return;
  if (at >= steps.size()) {
    if (done) done();
    return;
  }
  // Copied before the lambda below moves the vector away.
  const Step step = steps[at];
  auto next = guard([this, steps = std::move(steps), done = std::move(done), at]() mutable {
    runChain(std::move(steps), std::move(done), at + 1);
  });
  if (step.story.clip)
    playStory(step.story, std::move(next));
  else
    showLine(step.line, std::move(next));
}

void SpecialJouninChapter::finishStage() {
  if (ended()) return;
  reportReply(FINISH_CALL,
              Value::array({ Character::sessionkey, Character::char_id, m_info.examStage, Value::array({}) }),
              guard([this](const Value& reply) { onFinishStageRes(reply); }));
}

void SpecialJouninChapter::onFinishStageRes(const Value& reply) {
  if (!ended()) onChapterReported(shell(), reply, [this] { leave(); });
}

void SpecialJouninChapter::showFailDialog() {
  if (ended()) return;
  showLine(m_info.fail, [this] { leave(); });
}

// The battle screen is closed first, while the chapter still stands; backToVillage then ends the
// stage.
void SpecialJouninChapter::leave() {
  closeExamBattle(shell());
  backToVillage();
}

void SpecialJouninChapter::teardown() {
  if (player_mc && player_mc->bodySlot()) {
    GF::removeAllChild(player_mc->bodySlot().get());
    player_mc->bodySlot()->removeFromParent();
  }
  for (const auto& picture : m_pictures) GF::removeAllChild(picture.get());
  GF::removeAllChild(panelMC.get());
  for (const auto& clip : m_stories) GF::removeAllChild(clip.get());
  m_maps.clear();
  // m_map is a plain pointer that owns nothing, so it is dropped together with the maps; mapClip
  // then answers null.
  m_map = nullptr;
  player_mc = nullptr;
}

std::shared_ptr<platform::display::DisplayObject> SpecialJouninChapter::mapClip() const {
  return m_map ? m_map->map_mc() : nullptr;
}

void SpecialJouninChapter::hideMaps() {
  for (const auto& picture : m_pictures)
    if (picture) picture->setVisible(false);
}

}  // namespace dw
