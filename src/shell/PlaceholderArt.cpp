#include "shell/PlaceholderArt.h"

#include "net/ShellServices.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/Timeline.h"

namespace dw::placeholder {

using namespace platform::display;

namespace {

constexpr uint32_t INK = 0x2b1d14, PARCHMENT = 0xf4ead2, EMBER = 0xd9622b, GOLD = 0xf2c46d, NIGHT = 0x1a1230;

std::shared_ptr<Shape> rect(double x, double y, double w, double h, uint32_t color, double alpha = 1) {
  auto s = std::make_shared<Shape>();
  s->graphics().beginFill(color, alpha);
  s->graphics().drawRect(x, y, w, h);
  s->graphics().endFill();
  return s;
}

template <class T>
std::shared_ptr<T> named(std::shared_ptr<T> object, const std::string& name, double x = 0, double y = 0) {
  object->setName(name);
  object->setPosition(x, y);
  return object;
}

std::shared_ptr<MovieClip> panel(double w, double h, int frames = 1) {
  auto clip = framesClip(frames);
  clip->addChild(rect(0, 0, w, h, INK, 0.94));
  clip->addChild(rect(6, 6, w - 12, h - 12, NIGHT, 0.9));
  return clip;
}

// A toast: the text fills in at frame 16, the toast goes at frame 49.
std::shared_ptr<MovieClip> messages() {
  auto clip = framesClip(49, { { "show", 1 } });
  clip->addChild(rect(560, 880, 800, 70, INK, 0.85));
  clip->addChild(named(textPart("msgTxt", "", 760, 50, 28, PARCHMENT), "msgTxt", 580, 890));
  return clip;
}

std::shared_ptr<MovieClip> smallMessage() {
  auto clip = framesClip(98);
  clip->addChild(rect(0, 0, 600, 60, INK, 0.85));
  clip->addChild(named(textPart("txt_msg", "...", 580, 44, 24, GOLD), "txt_msg", 10, 8));
  return clip;
}

std::shared_ptr<MovieClip> notice() {
  auto clip = framesClip(1);
  auto bg = framesClip(1);
  bg->addChild(rect(0, 0, 1950, 1100, 0x000000, 0.5));
  clip->addChild(named(bg, "bg"));
  auto box = panel(900, 420);
  box->setPosition(525, 340);
  clip->addChild(box);
  clip->addChild(named(textPart("txt_msg", "", 820, 280, 28, PARCHMENT), "txt_msg", 565, 380));
  clip->addChild(named(button("Close", 200, 56), "btn_close", 875, 680));
  return clip;
}

std::shared_ptr<MovieClip> update() {
  auto clip = panel(900, 420);
  clip->addChild(textPart("", "A new version of the game is out. Please update to keep playing.", 820, 200, 28, PARCHMENT));
  clip->getChildAt(clip->numChildren() - 1)->setPosition(40, 60);
  clip->addChild(named(button("Update", 240, 60), "btn_site", 330, 300));
  return clip;
}

std::shared_ptr<MovieClip> promotion() {
  auto clip = framesClip(1);
  auto bg = framesClip(1);
  bg->addChild(rect(0, 0, 1920, 1080, 0x000000, 0.6));
  clip->addChild(named(bg, "bg"));
  clip->addChild(rect(110, 120, 1700, 840, INK, 0.95));
  clip->addChild(named(textPart("loadingTxt", "Loading...", 400, 50, 30, PARCHMENT), "loadingTxt", 760, 500));
  clip->addChild(named(framesClip(1), "imageHolder", 125, 190));
  clip->addChild(named(textPart("titleTxt", "", 1500, 50, 32, GOLD), "titleTxt", 210, 130));
  clip->addChild(named(button("X", 60, 60), "btn_close", 1740, 130));
  return clip;
}

std::shared_ptr<MovieClip> confirmation() {
  auto clip = framesClip(1);
  clip->addChild(rect(0, 0, 1920, 1080, 0x000000, 0.5));
  auto box = panel(900, 400);
  box->setPosition(510, 340);
  clip->addChild(box);
  auto txtMc = framesClip(1);
  txtMc->addChild(named(textPart("txt", "", 820, 220, 28, PARCHMENT), "txt"));
  clip->addChild(named(txtMc, "txtMc", 550, 380));
  clip->addChild(named(button("Yes", 220, 60, 0x2f6b3a), "btn_confirm", 650, 640));
  clip->addChild(named(button("No", 220, 60), "btn_close", 1050, 640));
  return clip;
}

std::shared_ptr<MovieClip> loadingOverlay() {
  auto clip = framesClip(1);
  auto bg = framesClip(1);
  bg->addChild(rect(0, 0, 1920, 1080, 0x000000));
  clip->addChild(named(bg, "bg"));
  auto logo = framesClip(1);
  logo->addChild(rect(0, 0, 360, 120, EMBER));
  logo->addChild(named(textPart("", "DUSKWARDEN", 360, 120, 54, GOLD), "title", 0, 25));
  clip->addChild(named(logo, "logo", 780, 480));
  return clip;
}

}  // namespace

std::shared_ptr<MovieClip> framesClip(int frames, const std::vector<std::pair<std::string, int>>& labels) {
  auto timeline = std::make_shared<Timeline>();
  timeline->states.emplace_back();
  timeline->frames.resize(static_cast<size_t>(std::max(frames, 1)));
  Scene scene;
  scene.name = "Scene 1";
  scene.numFrames = timeline->totalFrames();
  for (const auto& [name, frame] : labels) scene.labels.push_back({ name, frame });
  timeline->scenes.push_back(std::move(scene));
  return std::make_shared<MovieClip>(std::move(timeline), nullptr);
}

std::shared_ptr<MovieClip> button(const std::string& label, double w, double h, uint32_t color) {
  auto clip = framesClip(2);
  clip->stop();
  auto idle = rect(0, 0, w, h, color);
  auto lit = rect(0, 0, w, h, 0xffffff, 0.25);
  lit->setVisible(false);
  clip->addChild(idle);
  clip->addChild(lit);
  clip->addFrameScript(0, [lit] { lit->setVisible(false); });
  clip->addFrameScript(1, [lit] { lit->setVisible(true); });
  clip->addChild(named(textPart("txt", label, w, h * 0.7, h * 0.42, PARCHMENT), "txt", 0, h * 0.15));
  return clip;
}

std::shared_ptr<TextField> textPart(const std::string& name, const std::string& text, double w, double h,
                                    double size, uint32_t color) {
  auto t = std::make_shared<TextField>();
  t->setName(name);
  t->setWidth(w);
  t->setHeight(h);
  t->setWordWrap(true);
  t->setMultiline(true);
  t->setSelectable(false);
  TextFormat f;
  f.size = size;
  f.color = color;
  f.align = TextAlign::Center;
  t->setDefaultTextFormat(f);
  t->setText(text);
  return t;
}

std::shared_ptr<MovieClip> drawn(std::string_view className) {
  if (className == "Popups.Messages") return messages();
  if (className == "Popup_msg") return smallMessage();
  if (className == "Panels.GetNotice") return notice();
  if (className == "Panels.Update") return update();
  if (className == "Panels.GetPromotion") return promotion();
  if (className == "Confirmation") return confirmation();
  if (className == "LoadingMC") return loadingOverlay();
  return nullptr;
}

std::shared_ptr<MovieClip> art(std::string_view className) {
  if (ShellServices* services = shell()) {
    if (auto clip = std::dynamic_pointer_cast<MovieClip>(services->makeArt(className))) return clip;
  }
  return drawn(className);
}

}  // namespace dw::placeholder
