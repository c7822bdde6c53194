#pragma once
// The lines of a chat as they arrive and as its field shows them, for every text chat of the game (the co-op lobby
// and room, the raid's box, the PvP lobby and room). A server may hand over any number of lines at once; the chat
// keeps its last `most` and draws them once a frame:
// - add() only queues the line as it came; a queue longer than `most` drops its oldest line at once, so the lines a
//   chat does not keep are dropped before anything is made of them;
// - at the next frame the lines that waited are formatted (the chat's markup filter, say) and join the kept ones,
//   and the field is drawn once, from the kept lines, however many came within the frame.
// The frame is the runtime's own tick (a listener added while lines wait); without a runtime the line is drawn at
// once. clear() forgets the lines and the waiting draw; the owner calls it when its field goes.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace platform {
class Runtime;
}

namespace dw {

class ChatLog {
 public:
  using Format = std::function<std::string(const std::string& line)>;
  using Draw = std::function<void(const std::deque<std::string>& lines)>;

  // Keeps at most `most` lines (at least one); format is applied to each line kept (none: the line as it came).
  ChatLog(size_t most, Draw draw, Format format = {});
  ~ChatLog();
  ChatLog(const ChatLog&) = delete;
  ChatLog& operator=(const ChatLog&) = delete;

  void add(std::string line);
  // Every line and the waiting draw forgotten; the field is not drawn.
  void clear();
  // Draws now what waits for the next frame (nothing when nothing waits).
  void flush();
  // Draws the kept lines again (a field shown again).
  void redraw();

  // The heading and the lines below it, one a line: a chat field's text.
  static std::string joined(std::string_view heading, const std::deque<std::string>& lines);

  // The kept lines, formatted, oldest first, as last drawn.
  const std::deque<std::string>& lines() const { return m_lines; }
  size_t waiting() const { return m_waiting.size(); }
  size_t most() const { return m_most; }
  // The work done so far, for a test that bounds what a flood costs: the draws and the lines formatted.
  uint64_t draws() const { return m_draws; }
  uint64_t formatted() const { return m_formatted; }

 private:
  void schedule();
  void unschedule();

  size_t m_most;
  Draw m_draw;
  Format m_format;
  std::deque<std::string> m_lines;
  std::deque<std::string> m_waiting;
  platform::Runtime* m_runtime { nullptr };  // the runtime whose frame the draw waits for
  uint64_t m_frameListener { 0 };
  uint64_t m_draws { 0 }, m_formatted { 0 };
};

}  // namespace dw
