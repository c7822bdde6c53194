#include "missions/ExamBoard.h"

#include <algorithm>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "shell/PartsTable.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;

namespace {

constexpr const char* PANEL = "panel.";
constexpr const char* PANE = "panel.rightPanel";
constexpr const char* STAGE_PREFIX = "start_stage_";

constexpr Screen::Part PANE_PARTS[] = {
  { "tabMc", Screen::Clip }, { "titleTxt", Screen::Text }, { "msgTxt", Screen::Text }, { "btnStart" }, { "completeMC" },
};
// The board's parts, below the movie's panelMC.
const PartsTable PARTS = PartsTable {}.add(PartsTable { { "btnClose" }, { "btnClaim" } }
                                               .numbered("stage", ExamBoard::STAGES, Screen::Clip, 1)
                                               .add({ { "rightPanel", Screen::Holder } })
                                               .add(PANE_PARTS, "rightPanel"),
                                           "panel");

std::string stagePath(int stage) { return std::string(PANEL) + "stage" + std::to_string(stage); }
std::string panePath(std::string_view child) { return std::string(PANE) + "." + std::string(child); }

// The third piece of the text split at "_", read as a whole number; -1 when there is none.
int thirdPiece(const std::string& text) {
  size_t from = 0;
  for (int piece = 0; piece < 2; ++piece) {
    const size_t at = text.find('_', from);
    if (at == std::string::npos) return -1;
    from = at + 1;
  }
  const std::string third = text.substr(from, text.find('_', from) - from);
  return third.empty() ? -1 : platform::parseInt(third);
}

}  // namespace

std::span<const Screen::Part> ExamBoard::parts() { return PARTS; }

ExamBoard::ExamBoard(main& shell, std::string_view name, Art art, const Exam& exam)
    : Screen(shell, name, Options { .parts = PARTS, .movie = std::move(art), .root = "panelMC", .external = true }),
      m_exam(exam) {}

std::string ExamBoard::serviceOf(std::string_view method) const {
  return std::string(m_exam.service) + "." + std::string(method);
}

std::shared_ptr<MovieClip> ExamBoard::stageClip(int stage) const {
  if (stage < 1 || stage > STAGES) return nullptr;
  return part<MovieClip>(stagePath(stage));
}

std::string ExamBoard::statusOf(int stage) const {
  if (!response.is_array() || stage < 1 || static_cast<size_t>(stage) > response.size()) return "";
  return platform::toString(platform::at(response[static_cast<size_t>(stage - 1)], "status"));
}

// --- opening -------------------------------------------------------------------------------------------------------

// The exam calls take the session key before the character's id; a fault leaves the board as it was.
Screen::Call ExamBoard::examCall(std::function<void(const Reply&)> refused) {
  return Call { .session = Session::None, .refused = std::move(refused), .faulted = [this](const Value&) {
                 onFault();
               } };
}

void ExamBoard::requestData() {
  // Any refusal leaves the board empty behind the error screen, its close button unwired.
  call(
      serviceOf("getData"), Value::array({ Character::sessionkey, Character::char_id }),
      [this](const Reply& reply) { onData(reply); },
      examCall([this](const Reply& reply) { shell().getError(reply.error()); }));
}

void ExamBoard::onData(const Reply& reply) {
  const Value& data = reply["data"];
  response = data.is_array() ? data : Value::array();
  fill();
}

void ExamBoard::fill() {
  part(PANE)->setVisible(false);
  wire(std::string(PANEL) + "btnClose", [this] { close(); });
  part(std::string(PANEL) + "btnClaim")->setVisible(false);
  bool passed = true;
  const int handled = std::min<int>(STAGES, static_cast<int>(response.size()));
  for (int stage = 1; stage <= handled; ++stage) {
    auto clip = stageClip(stage);
    clip->gotoAndStop(FRAME_NORMAL);
    const std::string status = statusOf(stage);
    if (status != PASSED && status != OPEN) {
      clip->gotoAndStop(FRAME_LOCKED);
      passed = false;
      continue;
    }
    if (auto tick = clip->getChildByName("tickMC")) tick->setVisible(status == PASSED);
    if (status != PASSED) passed = false;
    clip->setUseHandCursor(true);
    wire(
        clip, [this, stage] { pointStage(stage, true); }, MouseEvent::MOUSE_OVER);
    wire(
        clip, [this, stage] { pointStage(stage, false); }, MouseEvent::MOUSE_OUT);
    wire(clip, [this, stage] { pickStage(stage); });
  }
  // Only the first record says whether the promotion was claimed.
  const Value& first = platform::at(response, size_t { 0 });
  if (passed && platform::has(first, "claimed") && platform::toString(platform::at(first, "claimed")) == "0") {
    part(std::string(PANEL) + "btnClaim")->setVisible(true);
    m_wirings.fresh("claim").wire(part(std::string(PANEL) + "btnClaim"), [this] { claimPromotion(); });
  }
}

// --- stages and the description pane -------------------------------------------------------------------------------

void ExamBoard::pointStage(int stage, bool over) {
  auto clip = stageClip(stage);
  if (!clip || clip->currentFrame() == FRAME_PICKED || clip->currentFrame() == FRAME_LOCKED) return;
  clip->gotoAndStop(over ? FRAME_POINTED : FRAME_NORMAL);
}

void ExamBoard::pickStage(int stage) {
  const std::string status = statusOf(stage);
  auto clip = stageClip(stage);
  if (!clip || (status != PASSED && status != OPEN)) return;
  // A picked stage keeps its frame until the board closes, also once another stage is picked.
  clip->gotoAndStop(FRAME_PICKED);
  m_target = stage;
  part(PANE)->setVisible(true);
  part<MovieClip>(panePath("tabMc"))->gotoAndStop(stage);
  const bool done = status == PASSED;
  part(panePath("btnStart"))->setVisible(!done);
  part(panePath("completeMC"))->setVisible(done);
  const StageText& text = m_exam.texts[static_cast<size_t>(stage - 1)];
  part<TextField>(panePath("titleTxt"))->setText(text.title);
  part<TextField>(panePath("msgTxt"))->setText(text.message);
  wire(panePath("btnStart"), [this] { startStage(); });
}

// --- starting a stage ----------------------------------------------------------------------------------------------

void ExamBoard::startStage() {
  const int stage = m_target;
  if (stage < 1 || stage > STAGES) return;
  // The loader refuses a player without an equipped skill; asking it first keeps the attempt unspent.
  if (!shell().canStartExamStage()) return;
  call(
      serviceOf("startStage"),
      Value::array({ Character::sessionkey, Character::char_id, stage + m_exam.serverStageOffset }),
      [this, stage](const Reply& reply) { onStart(reply, stage); }, examCall({}));
}

void ExamBoard::onStart(const Reply& reply, int stage) {
  const std::string result = reply.message();
  // A reply that names another stage is not this start's.
  if (thirdPiece(result) != stage || result != STAGE_PREFIX + std::to_string(stage)) return;
  openStage("stage" + std::to_string(stage));
  close();
}

// --- the promotion -------------------------------------------------------------------------------------------------

void ExamBoard::claimPromotion() {
  // Hidden until the board opens again, whatever the server answers.
  part(std::string(PANEL) + "btnClaim")->setVisible(false);
  m_wirings.drop("claim");
  call(
      serviceOf(m_exam.promoteCall), Value::array({ Character::sessionkey, Character::char_id }),
      [this](const Reply& reply) { promote(reply["rewards"]); }, examCall({}));
}

// A fault instead of a reply: the board stays as it was, behind the error screen.
void ExamBoard::onFault() { shell().getError(); }

// --- closing -------------------------------------------------------------------------------------------------------

void ExamBoard::close() { destroy(); }

void ExamBoard::teardown() {
  m_target = 0;
  response = nullptr;
}

}  // namespace dw
