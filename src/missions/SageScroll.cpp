/*
 * Drives the five-seal scroll from its opening to the server's answer. make builds the controller
 * and ties its life to the display list, while the constructor shuffles the seals and wires each
 * to pressSeal. A press moves m_next forward or spends a try, and the last right press calls
 * finish, which reports m_code. From there the reply goes to onFinished, a refusal leads into the
 * village, and a fault reopens only the last step. m_next, m_tries and m_sent together decide
 * whether a press counts.
 */
#include "missions/SageScroll.h"

#include <utility>
#include <vector>

#include "Combat/BattleFinish.h"
#include "Storage/Character.h"
#include "amf/amfConnect.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/NumberUtil.h"
#include "missions/ExamManager.h"
#include "platform/display/Event.h"
#include "platform/log/Log.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_EXAM_STAGE(SageScroll::NAME, SageScroll);

namespace {

std::string sealPath(int number) { return "scrollMc.seal_" + std::to_string(number); }

// The scroll and its seals are REQUIRED because the code dereferences them without a null check;
// the two texts and the exit button may be absent.
constexpr Screen::Part PARTS[] = {
  { "scrollMc", Screen::Holder, Screen::REQUIRED },      { "scrollMc.seal_1", Screen::Clip, Screen::REQUIRED },
  { "scrollMc.seal_2", Screen::Clip, Screen::REQUIRED }, { "scrollMc.seal_3", Screen::Clip, Screen::REQUIRED },
  { "scrollMc.seal_4", Screen::Clip, Screen::REQUIRED }, { "scrollMc.seal_5", Screen::Clip, Screen::REQUIRED },
  { "hintTxt", Screen::Text, Screen::OPTIONAL },         { "triesTxt", Screen::Text, Screen::OPTIONAL },
  { "btn_exit", Screen::Object, Screen::OPTIONAL },
};

}  // namespace

std::shared_ptr<SageScroll> SageScroll::make(main& shell, const std::shared_ptr<MovieClip>& root) {
  auto scroll = std::shared_ptr<SageScroll>(new SageScroll(shell, root));
  // The result popup's claim empties the screen host: the scroll ends with it.
  SageScroll* self = scroll.get();
  // The check on the target keeps the removal of another object from ending the scroll; only its
  // own removal counts.
  scroll->events().addListener(scroll, platform::display::Event::REMOVED, [self](platform::display::Event& e) {
    if (e.targetObject() == self) self->destroy();
  });
  return scroll;
}

SageScroll::SageScroll(main& shell, std::shared_ptr<MovieClip> root) : ExamStage(shell, NAME, std::move(root), PARTS) {
  // Copied once here, so the report sends the code the scroll was opened with even if the record's
  // battle code changes meanwhile.
  m_code = Character::battle_code;
  placeSeals();
  for (int k = 1; k <= SEALS; ++k) wire(sealPath(k), [this, k] { pressSeal(k); });
  wire("btn_exit", [this] { backToVillage(); });
  text("hintTxt", HINT);
  darken();
  showTries();
}

// The five seals swap places at random: their numbers, not their places, give the order.
void SageScroll::placeSeals() {
  // All places are read before a seal moves; otherwise a moved seal's new place would be collected
  // in place of its old one.
  std::vector<std::pair<double, double>> places;
  for (int k = 1; k <= SEALS; ++k) places.emplace_back(part(sealPath(k))->x(), part(sealPath(k))->y());
  // Swaps from index 4 down to 1, so each place is still used exactly once. If the old place of
  // seal_4 ends up at index 0, seal_1 stands there and still answers as number 1.
  for (int i = SEALS - 1; i > 0; --i) std::swap(places[static_cast<size_t>(i)], places[NumberUtil::randomInt(0, i)]);
  for (int k = 1; k <= SEALS; ++k) {
    const auto& [x, y] = places[static_cast<size_t>(k - 1)];
    part(sealPath(k))->setPosition(x, y);
  }
}

// --- the reading ---------------------------------------------------------------------------------------------------

void SageScroll::pressSeal(int number) {
  // A seal already lit is ignored and costs nothing. With m_next at 3, pressing 2 does nothing,
  // while pressing 5 takes the tries from 3 to 2 and sends m_next back to 1.
  if (m_sent || m_tries <= 0 || number < m_next) return;
  if (number != m_next) {
    --m_tries;
    m_next = 1;
    darken();
    showTries();
    if (m_tries <= 0) closeScroll(CLOSED);
    return;
  }
  part<MovieClip>(sealPath(number))->gotoAndStop(LIT);
  // The fifth right press takes m_next to 6, which is past SEALS, and starts the report.
  if (++m_next > SEALS) finish();
}

void SageScroll::darken() {
  for (int k = 1; k <= SEALS; ++k) part<MovieClip>(sealPath(k))->gotoAndStop(DARK);
}

void SageScroll::showTries() {
  text("triesTxt", std::to_string(m_tries) + (m_tries == 1 ? " try left" : " tries left"));
}

// --- the report ----------------------------------------------------------------------------------------------------

void SageScroll::finish() {
  // Set before the call, so no press counts while the answer is awaited.
  m_sent = true;
  call(
      "BattleSystem.finishSageScrollMiniGame", Value::array({ m_code }),
      [this](const Reply& reply) { onFinished(reply); },
      Call { .refused =
                 [this](const Reply& reply) {
                   // Told once the village stands: leaving empties the screen host, and what was told would go with it.
                   const std::optional<double> status = reply.status();
                   if (status && *status > 1) {
                     const std::string text = reply.message();
                     return closeScroll(text.empty() ? std::string_view(UNKNOWN_ERROR) : std::string_view(text));
                   }
                   main& m = shell();
                   const Value error = reply.error();
                   backToVillage();
                   m.getError(error);
                 },
             .faulted =
                 [this](const Value& fault) {
                   // Nothing was paid: the last seal goes dark again and may be pressed once more.
                   shell().showMessage(amfConnect::faultText(fault));
                   m_sent = false;
                   // Back from 6 to 5: the first four seals stay lit and only the fifth has to be
                   // pressed again.
                   m_next = SEALS;
                   part<MovieClip>(sealPath(SEALS))->gotoAndStop(DARK);
                 } });
}

// takeWonFinish gives back a text only when it refuses the reply; with none, the scroll has
// nothing more to do here.
void SageScroll::onFinished(const Reply& reply) {
  // The result popup stands over the scroll until its claim.
  if (auto refused = BattleFinish::takeWonFinish(shell(), reply.raw())) {
    platform::Log::warning("sage scroll: the finish reply was refused: " + *refused);
    closeScroll(*refused);
  }
}

// The message is read after backToVillage, which may end this scroll, so it must not view one of
// the scroll's own members. The callers pass constants or strings they hold themselves.
void SageScroll::closeScroll(std::string_view message) {
  main& m = shell();
  backToVillage();
  if (!message.empty()) m.showMessage(std::string(message));
}

}  // namespace dw
