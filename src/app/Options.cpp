/*
 * Turns the command line into an Options value, or into a refusal with its reason. parse() starts
 * from the defaults in Options and lets each argument overwrite one setting, so a later repeat of
 * an option wins. The first bad argument ends the parse and nothing of the half-filled Options
 * gets out. Options that take a value consume the argument after them.
 */
#include "Options.h"

#include <charconv>
#include <string_view>

namespace dw::app {

namespace {
// Accepts the text only when the number uses all of it: "12" passes, while "12x", "+5", " 5" and
// "" fail. `out` may be written even on failure ("12x" leaves 12 in it), so callers must look at
// the result first.
bool readInt(std::string_view text, int& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}
}  // namespace

const char* Options::usage() {
  return "usage: duskwarden [--headless] [--snapshot FILE] [--frames N] [--no-scale] [--size WxH]\n"
         "                  [--server URL] [--test-scene] [--script FILE] [--snapshot-dir DIR]\n"
         "  --headless       run without a window (also the default where no display exists)\n"
         "  --snapshot FILE  save the stage as a PNG picture after N frames (1 unless --frames says)\n"
         "  --frames N       run N frames of the game (counted once it is on the stage), then quit\n"
         "  --no-scale       show the stage at one pixel per window pixel instead of fitting it to the window\n"
         "  --size WxH       size of the window\n"
         "  --server URL     the game's web host, also the content host (default: $DUSKWARDEN_WEB_HOST)\n"
         "  --test-scene     show the renderer's test movie instead of the game\n"
         "  --script FILE    play an input script (docs/input-scripts.md), then quit; 1 when a step fails\n"
         "  --snapshot-dir DIR  where the script's snapshots go (default: the current folder)\n";
}

std::optional<Options> Options::parse(int argc, const char* const* argv, std::string* error) {
  Options o;
  auto fail = [&](std::string why) -> std::optional<Options> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // Moves `i` on, so the loop does not read the value as an option again. Whatever comes next is
    // taken, even when it starts with dashes.
    auto value = [&](std::string_view& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string_view v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--no-scale") {
      o.scaleMode = platform::ScaleMode::NoScale;
    } else if (a == "--test-scene") {
      o.testScene = true;
    } else if (a == "--server") {
      if (!value(v) || !(v.starts_with("http://") || v.starts_with("https://")))
        return fail("--server needs an http:// or https:// address");
      o.server = std::string(v);
      while (!o.server.empty() && o.server.back() == '/') o.server.pop_back();
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on after the help flag, so a bad argument further on still gives a refusal.
      o.help = true;
    } else if (a == "--snapshot") {
      if (!value(v) || v.empty()) return fail("--snapshot needs a file name");
      o.snapshotPath = std::string(v);
    } else if (a == "--script") {
      if (!value(v) || v.empty()) return fail("--script needs a file name");
      o.scriptPath = std::string(v);
    } else if (a == "--snapshot-dir") {
      if (!value(v) || v.empty()) return fail("--snapshot-dir needs a folder");
      o.snapshotDir = std::string(v);
    } else if (a == "--frames") {
      if (!value(v) || !readInt(v, o.frames) || o.frames < 1) return fail("--frames needs a whole number above 0");
    } else if (a == "--size") {
      // For "1280x720" x is 4, and the two sides read as 1280 and 720. The split is at the first
      // x, so "1x2x3" fails on "2x3".
      size_t x = 0;
      if (!value(v) || (x = v.find('x')) == std::string_view::npos || !readInt(v.substr(0, x), o.windowWidth) ||
          !readInt(v.substr(x + 1), o.windowHeight) || o.windowWidth < 1 || o.windowHeight < 1)
        return fail("--size needs WIDTHxHEIGHT");
    } else {
      return fail("unknown argument " + std::string(a));
    }
  }
  return o;
}

}  // namespace dw::app
