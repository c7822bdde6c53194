/*
 * Gathers chat lines and hands them to the draw callback together. The first add registers a frame
 * listener through schedule; its tick runs flush, which removes the listener, formats the waiting
 * lines into the kept ones and redraws.
 */
#include "components/ChatLog.h"

#include <algorithm>
#include <utility>

#include "platform/runtime/Runtime.h"

namespace dw {

ChatLog::ChatLog(size_t most, Draw draw, Format format)
    : m_most(std::max<size_t>(1, most)), m_draw(std::move(draw)), m_format(std::move(format)) {}

// The listener holds this object's address, so it must be gone before the object is.
ChatLog::~ChatLog() { unschedule(); }

void ChatLog::add(std::string line) {
  m_waiting.push_back(std::move(line));
  if (m_waiting.size() > m_most) m_waiting.pop_front();
  schedule();
}

void ChatLog::clear() {
  unschedule();
  m_waiting.clear();
  m_lines.clear();
}

void ChatLog::flush() {
  unschedule();
  if (m_waiting.empty()) return;
  // What waited replaces as many of the oldest kept lines as it brings; all of them when it fills the chat alone.
  if (m_waiting.size() >= m_most) m_lines.clear();
  for (std::string& line : m_waiting) {
    m_lines.push_back(m_format ? m_format(line) : std::move(line));
    ++m_formatted;
    if (m_lines.size() > m_most) m_lines.pop_front();
  }
  // Emptied before the draw, so a line added from within the draw callback stays queued.
  m_waiting.clear();
  redraw();
}

void ChatLog::redraw() {
  ++m_draws;
  if (m_draw) m_draw(m_lines);
}

std::string ChatLog::joined(std::string_view heading, const std::deque<std::string>& lines) {
  size_t bytes = heading.size();
  for (const std::string& line : lines) bytes += line.size() + 1;
  std::string text;
  text.reserve(bytes);
  text += heading;
  for (const std::string& line : lines) {
    // With an empty heading the text does not open with a line break.
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

void ChatLog::schedule() {
  // A listener id other than zero means a draw is already due.
  if (m_frameListener) return;
  m_runtime = platform::Runtime::current();
  if (!m_runtime) return flush();
  m_frameListener = m_runtime->addFrameListener([this] { flush(); });
}

void ChatLog::unschedule() {
  if (m_frameListener && m_runtime) m_runtime->removeFrameListener(m_frameListener);
  m_frameListener = 0;
}

}  // namespace dw
