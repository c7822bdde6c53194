#pragma once
// The previews of a boss-event menu: a skill's animation on the skill page (previewMC: its close and replay, the
// animation's holder skillMc, on the page's own load queue) and any other reward worn by the player's figure on the
// item page (previewItemMC: its close and the figure char_mc, dressed by composers that its close lets go). show()
// picks the page by the id, as every prize slot's preview button of the menu asks.
//
//   m_previews = std::make_unique<bossevent::Previews>(*this, bossevent::Previews::Row { .skillScale = 1.3 });
//   bossevent::drawPrize(shell(), events(), slot, { id }, [this](const std::string& id) { m_previews->show(id); });
#include <memory>
#include <string>

#include "events/BossEvent.h"
#include "shell/PartsTable.h"
#include "shell/ScreenView.h"

namespace dw {
class SkillPreviewPane;
}

namespace dw::bossevent {

class Previews : public Screen::View {
 public:
  struct Row {
    double skillScale { 0 };  // the animation's scale on its page (0: as the art has it)
  };

  Previews(Screen& host, Row row);
  ~Previews() override;

  // The two pages' parts below the menu's root.
  static PartsTable parts();

  // The reward's preview: a skill's on the skill page, any other on the item page.
  void show(const std::string& id);
  // The item page hidden, its figure's composers let go.
  void closeItem();
  // The skill's animation ended and its page hidden.
  void closeSkill();

  const SkillPreviewPane* skill() const { return m_skill.get(); }
  // The composers dressing the item page's figure.
  size_t outfits() const { return m_outfits.size(); }

 protected:
  void teardown() override;

 private:
  std::unique_ptr<SkillPreviewPane> m_skill;
  OutfitPreview m_outfits;
};

}  // namespace dw::bossevent
