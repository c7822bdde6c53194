#include "Managers/SetMain.h"

#include <algorithm>

#include "platform/display/Bitmap.h"
#include "platform/display/Shape.h"
#include "platform/display/Timeline.h"
#include "platform/movie/ClipClasses.h"

namespace dw {

using namespace platform::display;

DW_REGISTER_CLASS(platform::movie::ClipClasses, SetMain::CLASS_NAME, SetMain);

namespace {

struct PartOffsets {
  std::string_view part;
  Point a, b, c;
};

// The three picture-built sets differ only in where their pictures lie.
constexpr std::array<PartOffsets, 15> OFFSETS { {
    { "upper_body", { -28.92, -32.68 }, { -33, -35 }, { -35.5867, -32.68 } },
    { "lower_body", { -46.37, -15.46 }, { -38, -20 }, { -46.37, -15.46 } },
    { "left_upper_arm", { -11.01, -25.85 }, { -14, -31 }, { -12.01, -25.85 } },
    { "left_lower_arm", { -7.2, -19.15 }, { -8, -33 }, { -9.2, -19.15 } },
    { "left_hand", { -9.14, -10.05 }, { -12, -12 }, { -9.4733, -10.05 } },
    { "left_upper_leg", { -20.38, -32.15 }, { -15, -38 }, { -22.0467, -32.15 } },
    { "left_lower_leg", { -21.13, -30.9 }, { -18, -31 }, { -21.7967, -30.9 } },
    { "left_shoe", { -18.92, -11.75 }, { -9, -22 }, { -18.92, -16.4167 } },
    { "right_upper_arm", { -7.16, -19.7 }, { -11, -28 }, { -11.8267, -19.7 } },
    { "right_lower_arm", { -7.38, -17.55 }, { -10, -18 }, { -9.38, -17.55 } },
    { "right_hand", { -9.29, -10.31 }, { -11, -13 }, { -9.29, -10.31 } },
    { "right_upper_leg", { -16.28, -32.45 }, { -21, -46 }, { -16.28, -32.45 } },
    { "right_lower_leg", { -18.07, -31.55 }, { -19, -29 }, { -18.07, -31.55 } },
    { "right_shoe", { -18.51, -10.18 }, { -12, -23 }, { -18.51, -10.18 } },
    { "icon", { -50, -99.44 }, { -50, -99.44 }, { -50, -99.44 } },
} };

SetMain::Layout layoutOf(const Timeline& timeline) {
  for (const FrameLabel& label : timeline.scenes.front().labels) {
    if (label.frame != 1) continue;
    if (label.name == "B") return SetMain::Layout::B;
    if (label.name == "C") return SetMain::Layout::C;
  }
  return SetMain::Layout::A;
}

// The picture the art placed under a part's name in the first frame, made afresh.
std::shared_ptr<Bitmap> pictureOf(const Timeline& timeline, const SymbolMaker* maker, std::string_view part) {
  if (!maker || timeline.frames.empty()) return nullptr;
  const uint32_t state = timeline.frames.front().state;
  if (state >= timeline.states.size()) return nullptr;
  for (const Placement& p : timeline.states[state])
    if (p.name == part) return std::dynamic_pointer_cast<Bitmap>(maker->makeSymbol(p.symbol));
  return nullptr;
}

}  // namespace

std::optional<Point> SetMain::offset(Layout layout, std::string_view part) {
  auto it = std::find_if(OFFSETS.begin(), OFFSETS.end(), [&](const PartOffsets& o) { return o.part == part; });
  if (it == OFFSETS.end()) return std::nullopt;
  switch (layout) {
    case Layout::A: return it->a;
    case Layout::B: return it->b;
    case Layout::C: return it->c;
  }
  return std::nullopt;
}

// The clip shows none of its own timeline's placements: its children are the part clips built here.
SetMain::SetMain(std::shared_ptr<const Timeline> timeline, std::shared_ptr<const SymbolMaker> maker)
    : MovieClip(Timeline::single(), maker) {
  if (timeline && !timeline->scenes.empty()) m_layout = layoutOf(*timeline);
  for (std::string_view name : PART_NAMES) {
    auto clip = std::make_shared<MovieClip>();
    clip->setName(std::string(name));
    auto at = offset(m_layout, name);
    auto picture = at && timeline ? pictureOf(*timeline, maker.get(), name) : nullptr;
    if (picture) {
      picture->setSmoothing(true);
      picture->setPosition(at->x, at->y);
      picture->setScale(PICTURE_SCALE);
      if (name == "icon") {
        // The picture is registered at the bottom centre of a 100 by 100 box: only that square shows. A holder
        // shows every icon in the box from (0, 0) to (100, 100) of the icon part (the icon hub puts the part at
        // the holder's origin), so the picture and its mask stand in a box moved by (50, 100) inside the part.
        auto box = std::make_shared<Sprite>();
        box->setName(ICON_BOX_NAME);
        box->setPosition(-ICON_BOX.x, -ICON_BOX.y);
        auto mask = std::make_shared<Shape>();
        mask->graphics().beginFill(0x000000);
        mask->graphics().drawRect(ICON_BOX.x, ICON_BOX.y, ICON_BOX.width, ICON_BOX.height);
        mask->graphics().endFill();
        box->addChild(picture);
        box->addChild(mask);
        picture->setMask(mask);
        clip->addChild(box);
      } else {
        clip->addChild(picture);
      }
    }
    addChild(clip);
  }
}

std::shared_ptr<MovieClip> SetMain::part(std::string_view name) const {
  if (std::find(PART_NAMES.begin(), PART_NAMES.end(), name) == PART_NAMES.end()) return nullptr;
  return std::dynamic_pointer_cast<MovieClip>(getChildByName(name));
}

}  // namespace dw
