#include "shell/PlaceholderArt.h"

#include "net/ShellServices.h"
#include "platform/display/TextField.h"
#include "platform/display/Timeline.h"
#include "platform/movie/ClassSpace.h"

namespace dw::placeholder {

using namespace platform::display;

namespace {

enum class Kind { Text, Clip };

struct Part {
  const char* path;  // "txtMc.txt": a part inside a part
  Kind kind;
};

struct Surface {
  std::string_view className;
  int frames;
  std::vector<std::pair<std::string, int>> labels;
  std::vector<Part> parts;
};

// The table is built on first use and then shared. Within a surface a parent must come before its
// nested parts ("txtMc" before "txtMc.txt"), because bare() adds parts in order and looks the
// parent up by name.
const std::vector<Surface>& surfaces() {
  static const std::vector<Surface> all = {
    { "Popups.Messages", 49, { { "show", 1 } }, { { "msgTxt", Kind::Text } } },
    { "Popup_msg", 98, {}, { { "txt_msg", Kind::Text } } },
    { "Panels.GetNotice", 1, {}, { { "bg", Kind::Clip }, { "txt_msg", Kind::Text }, { "btn_close", Kind::Clip } } },
    { "Panels.Update", 1, {}, { { "btn_site", Kind::Clip } } },
    { "Panels.GetPromotion",
      1,
      {},
      { { "bg", Kind::Clip },
        { "loadingTxt", Kind::Text },
        { "imageHolder", Kind::Clip },
        { "titleTxt", Kind::Text },
        { "btn_close", Kind::Clip } } },
    { "Confirmation",
      1,
      {},
      { { "txtMc", Kind::Clip },
        { "txtMc.txt", Kind::Text },
        { "btn_confirm", Kind::Clip },
        { "btn_close", Kind::Clip } } },
    { "LoadingMC", 1, {}, { { "bg", Kind::Clip }, { "logo", Kind::Clip } } },
  };
  return all;
}

}  // namespace

std::shared_ptr<MovieClip> framesClip(int frames, const std::vector<std::pair<std::string, int>>& labels) {
  auto timeline = std::make_shared<Timeline>();
  timeline->states.emplace_back();
  // A count of zero or less still gives one frame, so the clip always has a frame to stand on.
  timeline->frames.resize(static_cast<size_t>(std::max(frames, 1)));
  Scene scene;
  scene.name = "Scene 1";
  scene.numFrames = timeline->totalFrames();
  for (const auto& [name, frame] : labels) scene.labels.push_back({ name, frame });
  timeline->scenes.push_back(std::move(scene));
  return std::make_shared<MovieClip>(std::move(timeline), nullptr);
}

std::shared_ptr<MovieClip> bare(std::string_view className) {
  for (const Surface& s : surfaces()) {
    if (s.className != className) continue;
    auto clip = framesClip(s.frames, s.labels);
    for (const Part& p : s.parts) {
      std::string_view path = p.path;
      DisplayObjectContainer* parent = clip.get();
      // Only the first dot splits the path: "txtMc.txt" finds the child "txtMc" and adds a part
      // named "txt" to it. A path without a dot goes straight onto the clip.
      if (size_t dot = path.find('.'); dot != std::string_view::npos) {
        parent = clip->getChild<DisplayObjectContainer>(std::string(path.substr(0, dot))).get();
        path = path.substr(dot + 1);
      }
      DisplayObjectPtr part;
      if (p.kind == Kind::Text)
        part = std::make_shared<TextField>();
      else
        part = framesClip(1);
      part->setName(std::string(path));
      parent->addChild(part);
    }
    return clip;
  }
  return nullptr;
}

std::shared_ptr<MovieClip> art(std::string_view className) {
  ShellServices* services = shell();
  auto made =
      services ? services->makeArt(className) : platform::movie::ClassSpace::applicationSpace()->make(className);
  if (auto clip = std::dynamic_pointer_cast<MovieClip>(made)) return clip;
  return bare(className);
}

}  // namespace dw::placeholder
