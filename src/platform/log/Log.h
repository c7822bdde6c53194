#pragma once
// The client's log: info, warning, error and debug. Release builds print nothing; tests can capture lines.
#include <functional>
#include <string>
#include <string_view>

namespace platform {

class Log {
 public:
  enum class Level { Debug, Info, Warning, Error };

  static void info(std::string_view message) { write(Level::Info, message); }
  static void warning(std::string_view message) { write(Level::Warning, message); }
  static void error(std::string_view message) { write(Level::Error, message); }
  static void debug(std::string_view message) { write(Level::Debug, message); }
  static void write(Level level, std::string_view message);

  // Where lines go; the default prints to standard error unless printing is off.
  using Sink = std::function<void(Level, std::string_view)>;
  static void setSink(Sink sink);
  static void setEnabled(bool enabled);
  static bool enabled();
  static const char* levelName(Level level);
};

}  // namespace platform
