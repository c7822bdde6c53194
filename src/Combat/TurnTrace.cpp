/*
 * Keeps a rolling log of battle events in one shared record and passes each line to an overlay
 * and, when open, a socket. begin() clears the log and starts the timer and the socket; mark()
 * stamps, stores and sends a line, then redraws, and fail() and actor() only build text for it. A
 * one-second timer raises the alarm when a running match stays quiet too long, and the next mark
 * lowers it. end() stops the timer and hides the overlay but keeps the log and the socket, which
 * last until reset().
 */
#include "Combat/TurnTrace.h"

#include <cstdio>
#include <deque>
#include <memory>

#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Storage/Character.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "platform/net/tcp/LineServer.h"
#include "platform/runtime/Runtime.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;

namespace {

struct Trace {
  std::deque<std::string> lines;
  int64_t startMs { 0 };
  int64_t lastMarkMs { 0 };
  bool stalled { false };
  platform::TimerId stallTimer { 0 };
  // Not owned. It records which runtime issued stallTimer and is used only after it has been found
  // equal to the current one.
  platform::Runtime* timerRuntime { nullptr };
  std::shared_ptr<Sprite> holder;
  std::shared_ptr<TextField> text;
  std::unique_ptr<platform::LineServer> sink;
};

Trace& trace() {
  static Trace t;
  return t;
}

// Milliseconds on the runtime's clock, or 0 when no runtime is current.
int64_t now() {
  platform::Runtime* rt = platform::Runtime::current();
  return rt ? rt->now() : 0;
}

// 3007 ms becomes "[3.007]"; a negative time is shown as zero.
std::string stamp(int64_t elapsedMs) {
  if (elapsedMs < 0) elapsedMs = 0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "[%lld.%03lld]", static_cast<long long>(elapsedMs / 1000),
                static_cast<long long>(elapsedMs % 1000));
  return buf;
}

void send(const std::string& line) {
  Trace& t = trace();
  if (t.sink) t.sink->broadcast(line);
}

void append(std::string line) {
  Trace& t = trace();
  // Sent first, because the line is moved into the deque next.
  send(line);
  t.lines.push_back(std::move(line));
  while (t.lines.size() > TurnTrace::CAPACITY) t.lines.pop_front();
}

// Built once and kept through detach(), so later battles reuse the same overlay until reset().
void makeOverlay() {
  Trace& t = trace();
  if (t.holder) return;
  t.holder = std::make_shared<Sprite>();
  t.holder->setName("turnTrace");
  t.holder->setPosition(10, 10);
  // The overlay lies over the game, so it takes no mouse input and clicks reach what is beneath.
  t.holder->setMouseEnabled(false);
  t.holder->setMouseChildren(false);
  auto backdrop = std::make_shared<Shape>();
  backdrop->graphics().beginFill(0x000000, 0.72);
  // The height follows VISIBLE_LINES at the time of building: 14 lines give 14 * 20 + 70 = 350.
  backdrop->graphics().drawRect(0, 0, 900, static_cast<double>(TurnTrace::VISIBLE_LINES) * 20 + 70);
  backdrop->graphics().endFill();
  t.holder->addChild(backdrop);
  t.text = std::make_shared<TextField>();
  t.text->setPosition(8, 6);
  TextFormat format;
  format.font = "_typewriter";
  format.size = 15;
  format.color = TurnTrace::NORMAL_COLOUR;
  t.text->setDefaultTextFormat(format);
  t.text->setAutoSize(TextField::AutoSize::Left);
  t.text->setMultiline(true);
  t.text->setWordWrap(false);
  t.text->setSelectable(false);
  t.text->setMouseEnabled(false);
  t.holder->addChild(t.text);
}

// Without a shell the holder stays unattached, and the next redraw() tries again.
void attach() {
  Trace& t = trace();
  makeOverlay();
  if (t.holder->parent()) return;
  auto shell = BattleManager::getMain();
  if (shell) shell->addChild(t.holder);
}

void detach() {
  Trace& t = trace();
  if (t.holder) t.holder->removeFromParent();
}

void redraw() {
  Trace& t = trace();
  attach();
  // Moved to the top on each redraw, since anything added to the shell later would cover it.
  if (auto* parent = t.holder->parent()) parent->setChildIndex(t.holder.get(), parent->numChildren() - 1);
  std::string shown;
  // The comparison keeps the unsigned subtraction from wrapping: 60 lines with 14 visible start at
  // index 46, while 5 lines start at 0.
  const size_t from = t.lines.size() > TurnTrace::VISIBLE_LINES ? t.lines.size() - TurnTrace::VISIBLE_LINES : 0;
  for (size_t i = from; i < t.lines.size(); ++i) shown += t.lines[i] + "\n";
  t.text->setText(shown);
  t.text->setTextColor(t.stalled ? TurnTrace::ALARM_COLOUR : TurnTrace::NORMAL_COLOUR);
}

void checkStall() {
  Trace& t = trace();
  // Silence counts only while a match runs, and the alarm is raised once per stall, not on each
  // tick.
  if (!TurnTrace::ENABLED || t.stalled || !BattleVars::MATCH_RUNNING) return;
  const int64_t quiet = now() - t.lastMarkMs;
  if (quiet < TurnTrace::STALL_MS) return;
  t.stalled = true;
  // These lines go through append() and not mark(), which would reset the quiet time and lower the
  // alarm just raised.
  append("");
  append("*** NO TURN PROGRESS FOR " + std::to_string(quiet / 1000) + "s ***");
  append("*** last event above is where it died ***");
  redraw();
}

void startStallTimer() {
  Trace& t = trace();
  platform::Runtime* rt = platform::Runtime::current();
  if (!rt) return;
  // An existing timer is kept only if it lives on the current runtime; after a change of runtime a
  // new one is set.
  if (t.timerRuntime == rt && rt->hasTimer(t.stallTimer)) return;
  t.timerRuntime = rt;
  t.stallTimer = rt->setInterval(1000, [] {
    // The timer callback runs outside the public methods' own catch blocks, so it needs one
    // itself.
    try {
      checkStall();
    } catch (...) {}
  });
}

void stopStallTimer() {
  Trace& t = trace();
  // The id means something only to the runtime that issued it. If another is current, the id is
  // just forgotten.
  if (t.timerRuntime && t.timerRuntime == platform::Runtime::current()) t.timerRuntime->clearTimer(t.stallTimer);
  t.timerRuntime = nullptr;
  t.stallTimer = 0;
}

void startSink() {
  Trace& t = trace();
  // A listening socket is a door into the battle's internals: only the staff's builds open it.
  if (!TurnTrace::TCP_ENABLED || !Character::DEBUG_TOOLS || t.sink) return;
  platform::Runtime* rt = platform::Runtime::current();
  if (!rt) return;
  for (int i = 0; i < TurnTrace::TCP_PORT_TRIES && !t.sink; ++i) {
    const int port = TurnTrace::TCP_PORT + i;
    // Checked before the cast to 16 bits, which would turn 65536 into 0.
    if (port <= 0 || port > 65535) continue;
    t.sink = platform::LineServer::listen(*rt, static_cast<uint16_t>(port));
  }
  if (!t.sink) return;
  // A client that connects late first gets the kept lines, then each new one as append() sends it.
  t.sink->onConnect([](platform::LineServer& server, platform::LineServer::ClientId client) {
    const Trace& tr = trace();
    server.send(client, "--- TurnTrace attached, replaying " + std::to_string(tr.lines.size()) + " events ---");
    for (const std::string& line : tr.lines) server.send(client, line);
    server.send(client, "--- live ---");
  });
}

}  // namespace

void TurnTrace::begin() {
  if (!ENABLED) return;
  try {
    Trace& t = trace();
    t.lines.clear();
    // Both start at the same moment, so stamps count from the battle's start and the stall time
    // doesn't include the gap since the last battle.
    t.startMs = t.lastMarkMs = now();
    t.stalled = false;
    attach();
    startStallTimer();
    startSink();
    // Asked after startSink(), so that the first line reports the port really bound.
    const int port = boundPort();
    mark("BATTLE", std::string("begin  sink=") + (port >= 0 ? "tcp:" + std::to_string(port) : "off"));
  } catch (...) {}
}

// Doesn't look at ENABLED, so a trace switched off during a battle still loses its timer and
// overlay.
void TurnTrace::end() {
  try {
    send("--- battle end ---");
    stopStallTimer();
    detach();
  } catch (...) {}
}

void TurnTrace::mark(std::string_view tag, std::string_view text) {
  if (!ENABLED) return;
  try {
    Trace& t = trace();
    t.lastMarkMs = now();
    // Cleared before redraw(), which picks the text colour from it.
    t.stalled = false;
    append(stamp(t.lastMarkMs - t.startMs) + " " + std::string(tag) + ": " + std::string(text));
    redraw();
  } catch (...) {}
}

void TurnTrace::fail(std::string_view tag, std::string_view what, std::string_view error) {
  if (!ENABLED) return;
  mark(tag, "!! " + std::string(what) + " -> " + (error.empty() ? std::string("?") : std::string(error)));
}

void TurnTrace::actor(std::string_view team, int slot) {
  if (!ENABLED) return;
  mark("TURN", "actor=" + std::string(team) + "#" + std::to_string(slot) +
                   " autoBattle=" + (BattleVars::AUTO_BATTLE ? "true" : "false") +
                   " match=" + (BattleVars::MATCH_RUNNING ? "true" : "false"));
}

std::string TurnTrace::dump() {
  const std::deque<std::string>& lines = trace().lines;
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
  return out;
}

int TurnTrace::boundPort() {
  const Trace& t = trace();
  return t.sink ? t.sink->port() : -1;
}

bool TurnTrace::stalled() { return trace().stalled; }

// Empty while the overlay is detached, although the text field keeps its last content.
std::string TurnTrace::overlayText() {
  const Trace& t = trace();
  return t.text && t.holder && t.holder->parent() ? t.text->text() : std::string();
}

void TurnTrace::reset() {
  stopStallTimer();
  // Has to come before the holder is released below, since detaching goes through it.
  detach();
  Trace& t = trace();
  t.sink.reset();
  t.lines.clear();
  t.stalled = false;
  t.holder.reset();
  t.text.reset();
}

}  // namespace dw
