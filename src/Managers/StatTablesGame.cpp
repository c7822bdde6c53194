// The stat rules' view of the running game's catalogues.
#include "Managers/StatTables.h"

namespace dw {
namespace {

// Until the catalogues are built, items and skills have no rows and count nothing.
class GameStatTables final : public StatTables {
 public:
  GearRows weaponRows(std::string_view) const override { return {}; }
  GearRows backItemRows(std::string_view) const override { return {}; }
  GearRows accessoryRows(std::string_view) const override { return {}; }
  std::vector<platform::Value> setRows(const WornGear&, bool) const override { return {}; }
  const platform::Value* talentLevelRow(std::string_view, std::string_view) const override { return nullptr; }
  const platform::Value* senjutsuLevelRow(std::string_view, std::string_view) const override { return nullptr; }
};

}  // namespace

const StatTables& StatTables::game() {
  static const GameStatTables tables;
  return tables;
}

}  // namespace dw
