#pragma once
// The game's logging facade: Log::info(this, "context", error) and so on. Every level discards what it is given,
// so nothing is printed or stored, in any build; callers rely on no result. (Platform diagnostics that a developer
// reads go through platform/log instead.)
#include <string_view>

namespace dw {

class Log {
 public:
  Log() = delete;

  template <class... Values>
  static void info(const Values&... values) {
    write("INFO", values...);
  }
  template <class... Values>
  static void warning(const Values&... values) {
    write("WARNING", values...);
  }
  template <class... Values>
  static void error(const Values&... values) {
    write("ERROR", values...);
  }
  template <class... Values>
  static void debug(const Values&... values) {
    write("DEBUG", values...);
  }

 private:
  template <class... Values>
  static void write(std::string_view level, const Values&...) {
    discard(level);
  }
  static void discard(std::string_view level);
};

}  // namespace dw
