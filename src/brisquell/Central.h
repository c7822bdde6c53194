#pragma once
// Shared references that mission movies read by this class's qualified name ("brisquell.Central"). The mission
// runner sets main, battle and mission to its own adapters before it loads a mission movie; the client sets none of
// the others, so a movie that reads them gets nothing.
#include <any>

namespace dw::brisquell {

class Central {
 public:
  Central() = delete;

  static inline std::any main;
  static inline std::any battle;
  static inline std::any mission;
  static inline std::any skill;
  static inline std::any panel;
  static inline std::any map;
  static inline std::any token;
  static inline std::any sns;
  static inline std::any clan;
  static inline std::any socket;
  static inline std::any client;
};

}  // namespace dw::brisquell
