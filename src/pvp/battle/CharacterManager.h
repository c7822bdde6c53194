#pragma once
// The PvP fighter record: the server's fighter record (pvp/PvPEvents.h) put into the form the battle's character
// questions read (char_id, character_data, character_sets), with the body it is drawn by. While a spectated or replayed
// battle shows another fighter's viewpoint, getID answers the substitute id (setCharId, undone by revertCharId).
#include <memory>
#include <optional>
#include <string>

#include "Combat/base/CharacterManagerBase.h"
#include "platform/display/DisplayObject.h"
#include "pvp/PvPEvents.h"

namespace dw::multiplayer {

// (In the namespace multiplayer, beside the PvE battle's own CharacterManager in Combat/.)
class CharacterManager : public CharacterManagerBase {
 public:
  explicit CharacterManager(pvp::Fighter fighter);

  const pvp::Fighter& fighter() const { return m_fighter; }
  int32_t getID() const;
  void setCharId(int64_t id) { m_substitute = id; }
  void revertCharId() { m_substitute.reset(); }

  const std::string& getSpecialClass() const { return m_fighter.specialClass; }
  const std::string& getSenjutsu() const { return m_fighter.senjutsu; }
  double getMaxHP() const { return m_fighter.statOf("maxHp"); }
  double getMaxCP() const { return m_fighter.statOf("maxCp"); }
  // A later update overwrites only the stats this record already has.
  void updateStats(const platform::Value& stat);

  void setModel(platform::display::DisplayObjectPtr model) { m_model = std::move(model); }
  const platform::display::DisplayObjectPtr& model() const { return m_model; }
  void destroy() override;

  // The record in the battle questions' form.
  static platform::Value baseRecord(const pvp::Fighter& fighter);

 private:
  pvp::Fighter m_fighter;
  std::optional<int64_t> m_substitute;
  platform::display::DisplayObjectPtr m_model;
};

}  // namespace dw::multiplayer
