#include "village/Village2.h"

#include "Storage/Character.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_FEATURE(Village2::NAME, Village2);

namespace {

constexpr Screen::Part PARTS[] = {
  { "btn_Cooperative", Screen::Object },
  { "btn_back", Screen::Object },
};
DW_REGISTER_PARTS("village2", PARTS);

Screen::Art artOf(const std::shared_ptr<platform::display::DisplayObject>& movie) {
  return std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(movie);
}

}  // namespace

Village2::Village2(main& host, const std::shared_ptr<platform::display::DisplayObject>& movie)
    : Screen(&host, NAME, artOf(movie), PARTS) {
  wire("btn_Cooperative", [this] { openCooperative(); });
  wire("btn_back", [this] { back(); });
}

void Village2::openCooperative() {
  if (Character::intOf(Character::character_lvl) < COOP_LEVEL) return shell().getNotice(COOP_LOCK);
  shell().pveMenu = shell().loadPanel("Panels.PVE_Menu", true);
}

void Village2::back() {
  auto keep = shared_from_this();
  main& host = shell();
  if (art() && art()->parent()) art()->removeFromParent();
  host.removeExternalSwfPanel();
  destroy();
}

}  // namespace dw
