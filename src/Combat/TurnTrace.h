#pragma once
// A diagnostic trace of a battle's progress, off unless switched on: the engine, the skill clips, the action bar
// and the units mark what happens (a turn's actor, a load, a cast, a frame problem) with a short tag and text. The
// trace keeps the last CAPACITY lines, shows the last VISIBLE_LINES on an overlay over the shell, raises an alarm
// when a running match has gone STALL_MS without a mark, and, with TCP_ENABLED, feeds the lines to local
// debugging tools over a loopback socket (the first free port of TCP_PORT and the TCP_PORT_TRIES - 1 above it).
//
//   [12.045] TURN: actor=player#0 autoBattle=false match=true
//
// Nothing in the game switches it on; a developer sets ENABLED (and TCP_ENABLED) in a debugging build. The socket
// sink opens only in a build with the staff tools (Character::DEBUG_TOOLS); elsewhere TCP_ENABLED binds nothing
// and the trace reports its sink as off. Every failure inside the trace is swallowed: it never interrupts the battle.
#include <cstdint>
#include <string>
#include <string_view>

namespace dw {

class TurnTrace {
 public:
  static inline bool ENABLED = false;
  static inline int64_t STALL_MS = 12000;
  static inline size_t CAPACITY = 60;
  static inline size_t VISIBLE_LINES = 14;
  static inline bool TCP_ENABLED = false;
  static inline int TCP_PORT = 7777;
  static inline int TCP_PORT_TRIES = 4;

  static constexpr uint32_t NORMAL_COLOUR = 0x66FF66, ALARM_COLOUR = 0xFF5555;

  // The battle screen was set up / torn down.
  static void begin();
  static void end();
  // Tags in use: "BATTLE", "TURN", "SETUP", "LOAD", "CAST", "FRAME", "CHAIN", "ENEMY", "NPC", "AUTO".
  static void mark(std::string_view tag, std::string_view text);
  // "!! what -> error" ("?" for an empty error).
  static void fail(std::string_view tag, std::string_view what, std::string_view error);
  // A turn was given.
  static void actor(std::string_view team, int slot);
  // Every line kept, joined by line breaks.
  static std::string dump();
  // The port the socket sink listens on, or -1.
  static int boundPort();
  // Whether the stall alarm is up.
  static bool stalled();
  // The overlay's text as shown (for tests and the staff).
  static std::string overlayText();
  // Drops every line, the overlay, the timer and the socket (tests).
  static void reset();
};

}  // namespace dw
