#pragma once
// A small world for the tests of the shell's registries and feedback surfaces: a runtime on a virtual clock, a
// stage, a sound manager whose device counts the voices it starts, and the generated art library.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/movie/ClassSpace.h"
#include "platform/movie/Movie.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Runtime.h"
#include "platform/sound/SoundManager.h"
#include "shell/Messages.h"
#include "shell/Notices.h"
#include "support/StageClick.h"
#include "support/StraightClicks.h"

namespace dw::feedback_test {

class CountingBackend final : public platform::SoundBackend {
 public:
  const char* name() const override { return "counting"; }
  Decoded decode(const std::vector<uint8_t>&) override { return { ++m_samples, 200, "" }; }
  void release(int) override {}
  int start(int, int64_t, bool, double volume) override {
    volumes.push_back(volume);
    return ++m_voices;
  }
  void setVolume(int, double) override {}
  void stop(int) override {}
  bool finished(int) override { return false; }

  std::vector<double> volumes;  // one per voice started

 private:
  int m_samples { 0 };
  int m_voices { 0 };
};

// The generated art library in the program's class space, as the client has it once it has loaded (once per
// process; the class space keeps what it was given).
inline bool useArtLibrary() {
  static const bool loaded = [] {
    auto library = platform::movie::Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/library.dwm");
    if (library) platform::movie::ClassSpace::applicationSpace()->addMovie(library.movie);
    return static_cast<bool>(library);
  }();
  return loaded;
}

struct World {
  std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
  platform::Runtime runtime { clock };
  CountingBackend* device = new CountingBackend;
  platform::SoundManager sounds { runtime, std::unique_ptr<platform::SoundBackend>(device) };
  std::shared_ptr<platform::display::Stage> stage = platform::display::Stage::create(&runtime);

  World() {
    useArtLibrary();
    runtime.makeCurrent();
    sounds.loadBytes("sfx:click", { 'R', 'I', 'F', 'F' }, "sfx");
  }
  // Voices started at a volume above zero.
  size_t clicksHeard() const {
    size_t n = 0;
    for (double v : device->volumes) n += v > 0;
    return n;
  }
};

inline std::shared_ptr<platform::display::MovieClip> clip(const std::string& name = "") {
  auto c = std::make_shared<platform::display::MovieClip>();
  c->setName(name);
  return c;
}

inline std::shared_ptr<platform::display::TextField> text(const std::string& name, const std::string& value = "") {
  auto t = std::make_shared<platform::display::TextField>();
  t->setName(name);
  t->setText(value);
  return t;
}

inline void click(platform::display::DisplayObject& target) { EXPECT_TRUE(dw::test::clickPart(target)); }

inline void mouse(platform::display::DisplayObject& target, std::string_view type) {
  platform::display::MouseEvent e { std::string(type) };
  target.dispatchEvent(e);
}

// The texts of every notice shown under the object, in order.
inline void collectNotices(const platform::display::DisplayObject& object, std::vector<std::string>& out) {
  if (auto* notice = dynamic_cast<const GetNotice*>(&object)) {
    out.push_back(notice->txt_msg()->text());
    return;
  }
  if (auto* container = dynamic_cast<const platform::display::DisplayObjectContainer*>(&object))
    for (const auto& child : container->children()) collectNotices(*child, out);
}

// The texts of the toasts in a screen host, each brought to the frame that writes its text.
inline std::vector<std::string> toastTexts(const platform::display::DisplayObjectContainer& host) {
  std::vector<std::string> out;
  for (const auto& child : host.children())
    if (auto toast = std::dynamic_pointer_cast<Messages>(child)) {
      toast->showMessageNow();
      out.push_back(toast->art()->getChild<platform::display::TextField>("msgTxt")->text());
    }
  return out;
}

// Whether a toast or a small message in the screen host, or a notice under the root, shows the text.
inline bool showsMessage(const platform::display::DisplayObjectContainer& host,
                         const platform::display::DisplayObject& root, const std::string& text) {
  std::vector<std::string> all = toastTexts(host);
  for (const auto& child : host.children())
    if (auto popup = std::dynamic_pointer_cast<Popup_msg>(child)) all.push_back(popup->text());
  collectNotices(root, all);
  return std::find(all.begin(), all.end(), text) != all.end();
}

}  // namespace dw::feedback_test
