/*
 * Sends a reward id to one of two preview pages and lets go of what each page holds. show() passes
 * both pages, the skill pane and m_outfits to showPreview(), which makes the choice.
 */
#include "events/bossmenu/Previews.h"

#include "com/utils/DisplayNames.h"
#include "components/SkillPreviewPane.h"
#include "events/PanelParts.h"

namespace dw::bossevent {

Previews::Previews(Screen& host, Row row) : View(host) {
  if (row.skillScale > 0)
    if (auto animation = host.part("previewMC.skillMc")) {
      animation->setScaleX(row.skillScale);
      animation->setScaleY(row.skillScale);
    }
  m_skill = std::make_unique<SkillPreviewPane>(shell(), events(), host.part<DisplayObjectContainer>("previewMC"),
                                               "btn_close", "btn_replay", true);
  wire(host.part("previewItemMC.btn_close"), [this] { closeItem(); });
}

Previews::~Previews() = default;

PartsTable Previews::parts() { return PartsTable {}.add(eventparts::SKILL_PREVIEW).add(eventparts::ITEM_PREVIEW); }

void Previews::show(const std::string& id) {
  Screen* menu = host();
  if (!menu) return;
  showPreview(id, menu->part("previewMC"), m_skill.get(), menu->part("previewItemMC"),
              menu->part<DisplayObjectContainer>("previewItemMC.char_mc"), m_outfits);
}

void Previews::closeItem() {
  // Only the hiding needs the menu; the composers are let go even when the host is gone.
  if (Screen* menu = host()) menu->part("previewItemMC")->setVisible(false);
  m_outfits.close();
}

void Previews::closeSkill() {
  // The pane is null after teardown(), so a late call does nothing.
  if (m_skill) m_skill->close();
}

void Previews::teardown() {
  // Has to come before the reset, after which closeSkill() would find no pane to close.
  closeSkill();
  m_skill.reset();
  m_outfits.close();
}

}  // namespace dw::bossevent
