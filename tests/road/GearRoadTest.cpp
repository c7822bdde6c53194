// The gear screen against the local server, driven by its own buttons: the player logs in, enters the village,
// opens the gear screen, equips a weapon, recolours the hair, takes off the back item and closes; the server keeps
// the outfit, and logging in again brings it back. Favourites are kept by the server too. The screen with the
// new outfit is kept as snapshots/gear.png.
#include <filesystem>

#include "Managers/OutfitManager.h"
#include "account/CharacterSelect.h"
#include "account/LoginManager.h"
#include "com/utils/Util.h"
#include "gear/UI_Gear.h"
#include "net/AssetLoaders.h"
#include "platform/render/Png.h"
#include "platform/render/Renderer.h"
#include "platform/widgets/ColorPicker.h"
#include "road/VillageRoad.h"
#include "support/ListReads.h"
#include "support/TempFolder.h"

namespace dw::test {
namespace {

using platform::display::DisplayObjectContainer;
using platform::display::TextField;

class GearRoad : public VillageRoadTest {
 protected:
  GearRoad() : VillageRoadTest("dw_gear_road") {}
  std::shared_ptr<UI_Gear> openGear() {
    auto gear = std::dynamic_pointer_cast<UI_Gear>(shell->loadPanel(std::string(UI_Gear::NAME), true));
    EXPECT_TRUE(gear);
    EXPECT_TRUE(settled(gear));
    return gear;
  }
  bool settled(const std::shared_ptr<UI_Gear>& gear) {
    return until([&] {
      return !gear->isLoading && gear->pendingItemLoads() == 0 &&
             (!gear->gearOutfit() || gear->gearOutfit()->pendingLoads() == 0);
    });
  }
  // The slot showing the item, by the level of the page it is on.
  std::shared_ptr<platform::display::DisplayObject> slotPart(const std::shared_ptr<UI_Gear>& gear,
                                                             const std::string& id, const char* part) {
    const int first = (gear->currentPage - 1) * UI_Gear::PAGE_SIZE;
    for (int i = 0; i < UI_Gear::PAGE_SIZE && first + i < static_cast<int>(gear->selectedCategory.size()); ++i)
      if (gear->selectedCategory[static_cast<size_t>(first + i)].rfind(id + ":", 0) == 0 ||
          gear->selectedCategory[static_cast<size_t>(first + i)] == id)
        return gear->slot(i)->getChildByName(part);
    return nullptr;
  }
  void press(const std::shared_ptr<UI_Gear>& gear, const std::string& path) {
    click(gear->art()->getChildByPath(path));
    ASSERT_TRUE(settled(gear));
  }
};

TEST_F(GearRoad, TheOutfitChosenOnTheScreenIsKeptByTheServerForTheNextLogin) {
  enter();
  confirmLoginGift();
  ASSERT_EQ(Character::character_weapon, "wpn_05");
  ASSERT_EQ(Character::character_back_item, "back_01");
  auto gear = openGear();
  ASSERT_TRUE(gear);
  EXPECT_EQ(FIRST_OF(gear->selectedCategory), "wpn_05:1") << "the worn weapon first";

  // Equip another weapon by its slot's button.
  auto equip = slotPart(gear, "wpn_02", "btn_equip");
  ASSERT_TRUE(equip && equip->visible());
  click(equip);
  ASSERT_TRUE(settled(gear));
  EXPECT_EQ(Character::character_weapon, "wpn_02");

  // Recolour the hair: the picker reports pure red.
  press(gear, "mcColor");
  auto picker = gear->picker(0, 1);
  ASSERT_TRUE(picker && picker->parent());
  picker->setSelectedColor(*platform::ColorPicker::parseHex("FF0000"));
  platform::display::Event change { std::string(platform::display::Event::CHANGE) };
  picker->dispatchEvent(change);
  EXPECT_EQ(Character::character_color_hair, "16711680|0");
  EXPECT_TRUE(shell->messages.empty());

  // Take off the back item.
  press(gear, "mcBackItem");
  press(gear, "btn_unequip");
  EXPECT_EQ(Character::character_back_item, "back_00");

  // A favourite, kept by the server.
  press(gear, "mcWeapon");
  auto favourite = slotPart(gear, "wpn_01", "btn_addFavorite");
  ASSERT_TRUE(favourite && favourite->visible());
  click(favourite);
  ASSERT_TRUE(waitForReply());
  ASSERT_TRUE(settled(gear));
  EXPECT_EQ(Character::character_item_favorites, "wpn_01");

  {
    if (!shell->parent()) stage->addChild(shell);
    platform::Renderer renderer;
    auto picture = renderer.renderStage(*stage);
    std::error_code ignored;
    std::filesystem::create_directories(std::string(DW_BINARY_DIR) + "/snapshots", ignored);
    EXPECT_TRUE(platform::writePng(picture, std::string(DW_BINARY_DIR) + "/snapshots/gear.png"));
  }

  // Close: the outfit goes to the server, the screen goes once it is kept.
  click(gear->art()->getChildByName("btn_close"));
  ASSERT_TRUE(waitForReply());
  EXPECT_TRUE(gear->destroyed());

  // Log in again: the outfit comes back from the server.
  Character::character_weapon = Character::character_back_item = Character::character_color_hair = "";
  Character::character_item_favorites = "";
  shell->logout();
  ASSERT_TRUE(until([&] { return screen<LoginManager>() != nullptr; }));
  shell->loader()->removeChildren();
  enter();
  EXPECT_EQ(Character::character_weapon, "wpn_02");
  EXPECT_EQ(Character::character_back_item, "back_00");
  EXPECT_EQ(Character::character_color_hair, "16711680|0");
  EXPECT_EQ(Character::character_accessory, "accessory_01");
  EXPECT_EQ(Character::character_item_favorites, "wpn_01");
}

}  // namespace
}  // namespace dw::test
