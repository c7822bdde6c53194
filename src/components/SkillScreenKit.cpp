/*
 * Fills and empties the skill screens' detail card and list cells, and gives their parts the hover
 * look. Catalogue fields pass through text(), so a missing or null one shows as an empty text. The
 * functions keep no state of their own: what they change lives in the display objects, the
 * listener registry and the shared tooltip.
 */
#include "components/SkillScreenKit.h"

#include "com/utils/DisplayNames.h"
#include "com/utils/EventHandler.h"
#include "components/HoverFrames.h"
#include "platform/display/Event.h"
#include "shell/Tolvenhart.h"
#include "shell/ToolTip.h"
#include "shell/main.h"

namespace dw::skillkit {

void fillDetail(const DisplayObjectPtr& card, const std::string& id) {
  card->setVisible(true);
  auto info = SkillLibrary::getSkillInfo(id);
  if (auto holder = iconHolder(card)) {
    // Emptied before the load, so that the previous skill's icon does not stay in the holder
    // beside the new one.
    holder->removeChildren();
    Tolvenhart::loadItemIcon(holder, id, "icon");
  }
  // Frames count from 1, so a type of 0 or less is held to frame 1, while type 3 goes to frame 3.
  if (auto* type = clip(child(card, "iconType"))) type->gotoAndStop(std::max(1, info->skill_type.toInt()));
  setText(card, "txt_name", text(info->skill_name));
  setText(card, "txt_level", text(info->skill_level));
  setText(card, "txt_cp", text(info->skill_cp_cost));
  setText(card, "txt_dmg", text(info->skill_damage));
  setText(card, "txt_cd", text(info->skill_cooldown));
  setText(card, "txt_description", text(info->skill_description));
}

void clearDetail(const DisplayObjectPtr& card) {
  card->setVisible(false);
  for (auto name : { "txt_name", "txt_level", "txt_cp", "txt_dmg", "txt_cd", "txt_description" })
    setText(card, name, "");
  if (auto holder = iconHolder(card)) holder->removeChildren();
}

void clearCell(EventHandler& events, const std::shared_ptr<platform::display::MovieClip>& clip,
               const std::shared_ptr<platform::display::DisplayObjectContainer>& holder) {
  if (holder) holder->removeChildren();
  clip->setVisible(false);
  clip->gotoAndStop(1);
  // Cells are reused from page to page; a listener left on would still act for the skill shown
  // before.
  for (auto type :
       { EventHandler::CLICK, platform::display::MouseEvent::MOUSE_OVER, platform::display::MouseEvent::MOUSE_OUT })
    events.removeListener(clip.get(), type);
  if (auto equip = clip->getChildByName("btn_equip_skill")) events.removeListener(equip.get(), EventHandler::CLICK);
}

void hover(main& shell, const DisplayObjectPtr& target, bool over, const std::string* tooltip) {
  showHoverFrame(target, over);
  // Without a text the shared tooltip is left as it is, neither shown nor hidden.
  if (!tooltip) return;
  auto tip = ToolTip::getInstance();
  if (!over) return tip->hide();
  tip->showFollowing(shell.stage().get(), 350, *tooltip);
}

}  // namespace dw::skillkit
