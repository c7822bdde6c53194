#include "shell/CooldownManager.h"

#include <algorithm>

#include "platform/display/TextField.h"

namespace dw {

namespace {

std::string twoDigits(int64_t n) { return n < 10 ? "0" + std::to_string(n) : std::to_string(n); }

}  // namespace

CooldownManager::CooldownManager(std::shared_ptr<platform::display::DisplayObjectContainer> holder, int32_t secondsLeft,
                                 std::vector<std::string> modes, platform::Runtime* runtime)
    : m_holder(std::move(holder)),
      m_secondsLeft(secondsLeft),
      m_modes(std::move(modes)),
      m_runtime(runtime ? runtime : platform::Runtime::current()) {
  cooldown();
}

CooldownManager::~CooldownManager() {
  if (m_runtime && m_next) m_runtime->clearTimer(m_next);
}

void CooldownManager::cooldown() {
  // A step asked for while the next one is pending takes its place: one chain only, and no timer left behind
  // that could outlive the countdown.
  if (m_runtime && m_next) m_runtime->clearTimer(m_next);
  m_next = 0;
  if (!m_active || m_secondsLeft <= 0) return;
  --m_secondsLeft;
  formatTime();
  if (m_runtime)
    m_next = m_runtime->setTimeout(STEP_MS, [this] {
      m_next = 0;
      cooldown();
    });
}

bool CooldownManager::shows(char unit) const {
  return std::any_of(m_modes.begin(), m_modes.end(),
                     [unit](const std::string& m) { return m.size() == 1 && m[0] == unit; });
}

void CooldownManager::formatTime() {
  if (!m_holder) return;
  // Each unit is read within the next larger one, whether that one is shown or not: with "H" and "M" alone, a day
  // and more shows only the hours within the day.
  const int64_t left = std::max<int64_t>(m_secondsLeft, 0);
  const bool d = shows('D'), h = shows('H'), m = shows('M');
  const int64_t days = left / 86400, hours = left % 86400 / 3600, minutes = left % 3600 / 60, seconds = left % 60;
  auto write = [this](const char* field, int64_t value, const char* unit) {
    if (auto text = m_holder->getChild<platform::display::TextField>(field)) text->setText(twoDigits(value) + unit);
  };
  if (d) write("daysTxt", days, "D");
  if (h) write("hoursTxt", hours, "H");
  if (m) write("minutesTxt", minutes, "M");
  if (shows('S')) write("secondsTxt", seconds, "S");
}

void CooldownManager::stopCooldown() {
  m_active = false;
  if (m_runtime && m_next) m_runtime->clearTimer(m_next);
  m_next = 0;
}

}  // namespace dw
