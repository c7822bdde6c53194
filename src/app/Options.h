#pragma once
// Command line of the client.
#include <optional>
#include <string>

#include "platform/window/StageViewport.h"

namespace dw::app {

struct Options {
  bool headless { false };  // --headless: no window even where a display exists
  std::string snapshotPath;  // --snapshot FILE: save the stage as PNG after `frames` frames
  int frames { 0 };  // --frames N: frames to run (then the snapshot, if any, and quit); 0: until closed
  platform::ScaleMode scaleMode { platform::ScaleMode::ExactFit };  // --no-scale
  int windowWidth { 1280 };  // --size WxH
  int windowHeight { 720 };
  std::string server;  // --server URL: the game's web host (AMF gateway and content host)
  bool testScene { false };  // --test-scene: show the renderer's test movie instead of booting the game
  std::string scriptPath;  // --script FILE: play the input script, then quit
  std::string snapshotDir;  // --snapshot-dir DIR: where a script's relative snapshot names go ("": here)
  bool help { false };

  // Unknown or malformed arguments give nothing and the reason.
  static std::optional<Options> parse(int argc, const char* const* argv, std::string* error);
  static const char* usage();
};

}  // namespace dw::app
