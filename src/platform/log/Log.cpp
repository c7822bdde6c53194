/*
 * Sends each log line to the installed sink if there is one, otherwise to standard error while
 * printing is on; a sink still receives lines when printing is off.
 */
#include "platform/log/Log.h"

#include <cstdio>
#include <mutex>

namespace platform {

namespace {
std::mutex g_mutex;
Log::Sink g_sink;
#ifdef DW_RELEASE
bool g_enabled = false;
#else
bool g_enabled = true;
#endif
}  // namespace

const char* Log::levelName(Level level) {
  switch (level) {
    case Level::Debug: return "debug";
    case Level::Info: return "info";
    case Level::Warning: return "warning";
    case Level::Error: return "error";
  }
  return "?";
}

void Log::write(Level level, std::string_view message) {
  std::lock_guard lock(g_mutex);
  // The sink runs with the mutex held, so it must not log or call setSink itself: std::mutex is
  // not recursive.
  if (g_sink) {
    g_sink(level, message);
    return;
  }
  if (!g_enabled) return;
  std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(message.size()), message.data());
}

void Log::setSink(Sink sink) {
  std::lock_guard lock(g_mutex);
  g_sink = std::move(sink);
}

void Log::setEnabled(bool enabled) { g_enabled = enabled; }
bool Log::enabled() { return g_enabled; }

}  // namespace platform
