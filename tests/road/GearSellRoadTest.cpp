// Selling and using items on the gear screen against the local server: the player sells shards from a stack of 250
// (at most 100 a sale), is refused the last copy of the worn weapon, uses pills 10 at a time (the account's bulk
// limit), and logging in again shows the lists and the gold as the server keeps them. The sell form is kept as
// snapshots/gear_sell.png. And the battle bag in a PvP battle: the chosen item reaches the PvP channel before the
// use call, and the owned count drops once the server said yes.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Combat/Battle_UI_Gear.h"
#include "Managers/OutfitManager.h"
#include "Managers/PvPBattleHandler.h"
#include "Storage/Library.h"
#include "Storage/OwnedList.h"
#include "gear/UI_Gear.h"
#include "platform/net/socketio/SocketIo.h"
#include "platform/render/Png.h"
#include "platform/render/Renderer.h"
#include "platform/zlib/Zlib.h"
#include "road/VillageRoad.h"
#include "shell/ItemBuyConfirmation.h"

namespace dw::test {
namespace {

class GearSellRoad : public VillageRoadTest {
 protected:
  GearSellRoad() : VillageRoadTest("dw_gear_sell_road") {}
  // The item catalogue of the local server's game data, as the start-up loads it.
  void SetUp() override {
    VillageRoadTest::SetUp();
    std::ifstream in(std::string(DW_BINARY_DIR) + "/gamedata/small/library.bin", std::ios::binary);
    const std::string packed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto inflated =
        platform::zlib::inflate(platform::ByteView(reinterpret_cast<const uint8_t*>(packed.data()), packed.size()));
    ASSERT_TRUE(inflated);
    Library::constructData(platform::Value::parse(platform::toText(*inflated)));
  }
  void TearDown() override {
    Library::reset();
    VillageRoadTest::TearDown();
  }
  bool settled() {
    return until([&] {
      return !gear->isLoading && gear->pendingItemLoads() == 0 &&
             (!gear->gearOutfit() || gear->gearOutfit()->pendingLoads() == 0);
    });
  }
  void press(const std::string& path) {
    click(gear->art()->getChildByPath(path));
    ASSERT_TRUE(settled());
  }
  void pressOnSlot(const std::string& id, const char* button) {
    const int first = (gear->currentPage - 1) * UI_Gear::PAGE_SIZE;
    for (int i = 0; i < UI_Gear::PAGE_SIZE && first + i < static_cast<int>(gear->selectedCategory.size()); ++i)
      if (OwnedList::entryId(gear->selectedCategory[static_cast<size_t>(first + i)]) == id) {
        auto target = gear->slot(i)->getChildByName(button);
        ASSERT_TRUE(target && target->visible()) << id << " " << button;
        click(target);
        return;
      }
    FAIL() << id << " is not on the page";
  }
  void popup(const std::string& part, int times = 1) {
    ASSERT_TRUE(gear->sellPanel());
    for (int i = 0; i < times; ++i) click(gear->sellPanel()->art()->getChildByPath(part));
  }
  int owned(const std::string& list, const std::string& id) {
    for (const std::string& e : OwnedList::split(list))
      if (OwnedList::entryId(e) == id) return OwnedList::entryCount(e);
    return 0;
  }
  std::shared_ptr<UI_Gear> gear;
};

TEST_F(GearSellRoad, SalesAndUsesAreDecidedAndKeptByTheServer) {
  enter();
  confirmLoginGift();
  ASSERT_EQ(owned(Character::character_materials, "material_1"), 250);
  ASSERT_EQ(Character::bulk_use_max, 10);
  const int price = Library::getItemInfo("material_1")->item_sell_price.toInt();
  const int gold = platform::parseInt(Character::character_gold.get());
  gear = std::dynamic_pointer_cast<UI_Gear>(shell->loadPanel(std::string(UI_Gear::NAME), true));
  ASSERT_TRUE(gear && settled());

  // Sell mode: 100 shards of 250, the most one sale takes.
  press("btn_sell_mode");
  press("mcMaterials");
  pressOnSlot("material_1", "btn_sell");
  popup("btn_next_10", 12);
  EXPECT_EQ(gear->sellPanel()->text("txt_quality")->text(), "100");
  EXPECT_EQ(gear->sellPanel()->text("txt_gold")->text(), std::to_string(100 * price));
  {
    if (!shell->parent()) stage->addChild(shell);
    shell->loader()->addChild(gear->sellPanel());  // the popup on top, as when it opened
    platform::Renderer renderer;
    std::error_code ignored;
    std::filesystem::create_directories(std::string(DW_BINARY_DIR) + "/snapshots", ignored);
    EXPECT_TRUE(
        platform::writePng(renderer.renderStage(*stage), std::string(DW_BINARY_DIR) + "/snapshots/gear_sell.png"));
  }
  popup("btn_sell");
  ASSERT_TRUE(waitForReply());
  ASSERT_TRUE(settled());
  EXPECT_EQ(errorCodeLine(), "");
  EXPECT_EQ(platform::parseInt(Character::character_gold.get()), gold + 100 * price);
  EXPECT_EQ(owned(Character::character_materials, "material_1"), 150);
  EXPECT_FALSE(gear->sellPanel());

  // The worn weapon's last copy: the server refuses, the popup stays and says what the next press sends.
  press("mcWeapon");
  pressOnSlot("wpn_05", "btn_sell");
  popup("btn_next");
  popup("btn_sell");
  ASSERT_TRUE(waitForReply());
  ASSERT_TRUE(gear->sellPanel());
  EXPECT_EQ(gear->sellPanel()->text("txt_quality")->text(), "1");
  EXPECT_NE(Character::character_weapons.find("wpn_05"), std::string::npos);
  popup("btn_close");

  // Using pills: 10 of 25 at once, the bulk limit of the account.
  press("btn_sell_mode");
  press("mcItems");
  pressOnSlot("item_2", "btn_use");
  popup("btn_next_10");
  EXPECT_EQ(gear->sellQuantity, 10);
  popup("btn_confirm");
  ASSERT_TRUE(until([&] { return owned(Character::character_consumables, "item_2") == 15; }));
  ASSERT_TRUE(settled());

  // What the server kept comes back with the next login.
  const std::string goldAfter = Character::character_gold;
  gear->destroy();
  Character::character_materials = Character::character_consumables = "";
  shell->logout();
  ASSERT_TRUE(until([&] { return screen<LoginManager>() != nullptr; }));
  shell->loader()->removeChildren();
  enter();
  EXPECT_EQ(owned(Character::character_materials, "material_1"), 150);
  EXPECT_EQ(owned(Character::character_consumables, "item_2"), 15);
  EXPECT_EQ(Character::character_gold.get(), goldAfter);
}

TEST_F(GearSellRoad, ABagItemInAPvPBattleReachesThePvPChannelBeforeItsUseCall) {
  enter();
  confirmLoginGift();
  auto socket = platform::SocketIo::socket(runtime, server.httpUrl("/pvp"));
  bool authed = false;
  socket->on("System.activePlayers", [&](const platform::SocketIoEvent&) { authed = true; });
  socket->onConnect = [&] {
    socket->emit("System.auth",
                 { { { "character_id", Character::char_id }, { "session_key", Character::sessionkey } } });
  };
  socket->connect();
  ASSERT_TRUE(until([&] { return authed; }));
  auto handler = std::make_shared<PvPBattleHandler>(PvPBattleHandler::overSocket(socket), "pvp-7");
  auto openBag = [&] { return shell->loadPanel(std::string(Battle_UI_Gear::NAME), true); };
  EXPECT_FALSE(handler->handleOpenGear(false, openBag)) << "not on the player's own turn";
  auto first = std::dynamic_pointer_cast<Battle_UI_Gear>(handler->handleOpenGear(true, openBag));
  auto bag = std::dynamic_pointer_cast<Battle_UI_Gear>(handler->handleOpenGear(true, openBag));
  ASSERT_TRUE(first && bag);
  EXPECT_TRUE(first->destroyed()) << "a new bag replaces the one before";
  const int before = owned(Character::character_consumables, "item_13");
  ASSERT_GT(before, 0);
  const auto& items = bag->character_usable_items();
  const auto at =
      std::find_if(items.begin(), items.end(), [](const std::string& e) { return e.rfind("item_13:", 0) == 0; });
  ASSERT_TRUE(at != items.end() && at - items.begin() < Battle_UI_Gear::PAGE_SIZE);
  click(bag->art()->getChildByPath("item_" + std::to_string(at - items.begin()) + ".btn_use"));
  ASSERT_TRUE(until([&] { return owned(Character::character_consumables, "item_13") == before - 1; }));
  EXPECT_TRUE(bag->destroyed());
  const platform::Value arrivals = send("DevServer.battleItemArrivals")["result"];
  const platform::Value expected =
      platform::Value::array({ { { "kind", "scroll" }, { "battle_id", "pvp-7" }, { "scroll_id", "item_13" } },
                               { { "kind", "use" }, { "item_id", "item_13" } } });
  EXPECT_EQ(arrivals, expected);
  handler.reset();
  socket->disconnect();
}

}  // namespace
}  // namespace dw::test
