// The room wardrobe of a PvP room on the local server's content and its "/pvp" channel: the room's gear record
// edited in place through the five item tabs (worn first, paging, the level lock, preview, equip, search) and sent
// whole on every close, Escape included; the order of the lists as a table.
#include "support/PresetFixture.h"

#include "Storage/Library.h"
#include "gear/PetInventory.h"
#include "platform/net/socketio/SocketIo.h"
#include "pvp/PvPWardrobe.h"
#include "shell/EscapeKeyManager.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;
using platform::display::TextField;

class PvPWardrobeTest : public PresetServerTest {
 protected:
  void SetUp() override {
    PresetServerTest::SetUp();
    stage->addChild(shell);
    socket = platform::SocketIo::socket(runtime, server.httpUrl("/pvp"));
    socket->on("Room.gear.set", [this](const platform::SocketIoEvent& e) { echoed.push_back(e.arg(0)); });
    socket->onConnect = [this] {
      socket->emit(
          "System.auth",
          { { { "character_id", Character::char_id }, { "session_key", Character::sessionkey }, { "ver", "1" } } });
    };
    socket->connect();
  }
  void TearDown() override {
    if (wardrobe) wardrobe->destroy();
    wardrobe.reset();
    socket->disconnect();
    PresetServerTest::TearDown();
  }
  // A room record as the room makes it, and the wardrobe over it.
  void openWardrobe() {
    gear = std::make_shared<Value>(Value { { "weapon", "wpn_05" },
                                           { "back_item", "back_01" },
                                           { "set", "set_01_0" },
                                           { "accessory", "accessory_01" },
                                           { "hair", "hair_01_0" },
                                           { "pet", "9003" },
                                           { "pet_swf", "pet_3" } });
    wardrobe = std::make_shared<PvPWardrobe>(*shell, [this](const std::string& event, Value payload) {
      sent.emplace_back(event, payload);
      socket->emit(event, Value::array({ std::move(payload) }));
    });
    shell->loader()->addChild(wardrobe);
    ASSERT_TRUE(wardrobe->missingParts().empty()) << FIRST_OF(wardrobe->missingParts());
    wardrobe->setEquippedGear(gear);
    settle();
  }
  void settle() {
    EXPECT_TRUE(runtime.runUntil([&] { return !wardrobe->isLoading && wardrobe->pendingLoads() == 0; }, 10000));
  }
  void press(const std::string& path) {
    click(wardrobe->art()->getChildByPath(path));
    settle();
  }
  std::string textOf(const std::string& path) const {
    auto field = std::dynamic_pointer_cast<TextField>(wardrobe->art()->getChildByPath(path));
    return field ? field->text() : "<none>";
  }
  bool shows(const std::string& path) const {
    auto part = wardrobe->art()->getChildByPath(path);
    return part && part->visible();
  }
  void edit(const std::string& path, const std::string& text) {
    std::dynamic_pointer_cast<TextField>(wardrobe->art()->getChildByPath(path))->setText(text);
  }
  std::vector<std::string> cells() const {
    std::vector<std::string> out;
    for (int i = 0; i < Wardrobe::PAGE_SIZE; ++i)
      if (auto id = wardrobe->cellId(i); !id.empty()) out.push_back(id);
    return out;
  }
  int cellOf(const std::string& id) const {
    for (int i = 0; i < Wardrobe::PAGE_SIZE; ++i)
      if (wardrobe->cellId(i) == id) return i;
    return -1;
  }
  size_t weaponParts() const {
    auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(wardrobe->body()->getChildByPath("weapon"));
    return holder ? static_cast<size_t>(holder->numChildren()) : 0;
  }

  std::shared_ptr<platform::SocketIoSocket> socket;
  std::vector<Value> echoed;
  std::vector<std::pair<std::string, Value>> sent;
  std::shared_ptr<Value> gear;
  std::shared_ptr<PvPWardrobe> wardrobe;
};

TEST_F(PvPWardrobeTest, TheItemTabsEditTheRoomRecordInPlaceAndEscapeSendsItWhole) {
  Character::character_lvl = "20";
  Character::character_weapons =
      "wpn_01:1,wpn_02:1,wpn_03:1,wpn_04:1,wpn_05:1,wpn_1:1,wpn_2:1,wpn_01:2,wpn_02:2,"
      "wpn_03:2,wpn_05:4";
  Character::character_accessories = "accessory_01:1,accessory_2:1";
  openWardrobe();
  EXPECT_EQ(textOf("txt_title"), "Kaito's Wardrobe");
  for (const char* hidden : { "btn_save", "btn_use", "txt_presetName" }) EXPECT_FALSE(shows(hidden)) << hidden;
  EXPECT_EQ(wardrobe->tabIndicator, "hair");
  EXPECT_EQ(cells(), (std::vector<std::string> { "hair_01_0", "hair_03_0" }));
  EXPECT_TRUE(shows("item_0.txt_equipped"));
  for (const char* tab : { "mcHairstyle", "mcSet", "mcBackItem", "mcWeapon", "mcAccessory", "mcPet" })
    EXPECT_EQ(wardrobe->part<MovieClip>(tab)->currentFrame(), 1) << "no tab marked at opening: " << tab;

  press("mcWeapon");
  EXPECT_EQ(wardrobe->part<MovieClip>("mcWeapon")->currentFrame(), 3);
  EXPECT_EQ(textOf("txt_page"), "1/2");
  // The record's weapon leads (its first entry), marked, without an equip button.
  EXPECT_EQ(FIRST_OF(cells()), "wpn_05");
  EXPECT_EQ(textOf("item_0.amtTxt"), "x1");
  EXPECT_TRUE(shows("item_0.txt_equipped"));
  EXPECT_FALSE(shows("item_0.btn_equip"));
  for (const char* page : { "0", "", "3" }) {
    edit("txt_goToPage", page);
    press("btn_to_page");
    EXPECT_EQ(wardrobe->currentPage, 1) << "go to \"" << page << "\"";
  }

  // Above the level: dark and locked, no equip; a click still previews it, and the record stays.
  const int locked = cellOf("wpn_04");
  ASSERT_GE(locked, 0);
  const std::string lockedCell = "item_" + std::to_string(locked);
  EXPECT_FALSE(shows(lockedCell + ".btn_equip"));
  EXPECT_TRUE(shows(lockedCell + ".lockMc"));
  press(lockedCell + ".clickmask");
  EXPECT_EQ(weaponParts(), 1u);
  EXPECT_EQ(platform::getString(*gear, "weapon"), "wpn_05");

  // Equip from page 2 under a search: page 1 again, the new weapon first and marked, the search dropped.
  press("btn_next");
  EXPECT_EQ(wardrobe->currentPage, 2);
  edit("txt_search", "tide");
  press("btn_search");
  EXPECT_EQ(cells(), (std::vector<std::string> { "wpn_02", "wpn_02" }));
  press("item_1.btn_equip");
  EXPECT_EQ(platform::getString(*gear, "weapon"), "wpn_02") << "into the room's own record";
  EXPECT_EQ(wardrobe->currentPage, 1);
  EXPECT_EQ(wardrobe->totalPage, 2);
  EXPECT_EQ(FIRST_OF(cells()), "wpn_02");
  EXPECT_TRUE(shows("item_0.txt_equipped"));

  // An accessory changes the record and nothing on the figure; one the catalogue lacks is equipped by its own id.
  press("mcAccessory");
  const size_t before = wardrobe->body()->numChildren();
  ASSERT_EQ(cellOf("accessory_2"), 1);
  press("item_1.btn_equip");
  EXPECT_EQ(platform::getString(*gear, "accessory"), "accessory_2");
  EXPECT_EQ(wardrobe->body()->numChildren(), before);

  // Escape closes as the close button does: the whole record, sent once, and the wardrobe gone.
  stage->handleKeyDown(EscapeKeyManager::ESCAPE);
  EXPECT_TRUE(wardrobe->destroyed());
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, "Room.gear.set");
  EXPECT_EQ(sent[0].second, *gear);
  ASSERT_TRUE(runtime.runUntil([&] { return !echoed.empty(); }, 5000));
  EXPECT_EQ(platform::getString(LAST_OF(echoed), "weapon"), "wpn_02");
  EXPECT_EQ(platform::getString(LAST_OF(echoed), "accessory"), "accessory_2");
}

TEST_F(PvPWardrobeTest, AnUntouchedCloseSendsTheRecordAsItCameEscapeClosesThePetPageAndADestroyedOneSendsNothing) {
  openWardrobe();
  const Value asItCame = *gear;
  press("btn_close");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].second, asItCame);

  // Escape while the pet page is open closes the wardrobe, and the pet page with it.
  openWardrobe();
  press("mcPet");
  ASSERT_TRUE(runtime.runUntil([&] { return wardrobe->petInventory() != nullptr; }, 10000));
  auto page = std::dynamic_pointer_cast<PetInventory>(wardrobe->petInventory());
  ASSERT_TRUE(page && page->isOpen());
  stage->handleKeyDown(EscapeKeyManager::ESCAPE);
  EXPECT_TRUE(wardrobe->destroyed());
  EXPECT_FALSE(page->isOpen());
  EXPECT_EQ(sent.size(), 2u);

  openWardrobe();
  press("mcPet");  // the pet panel starts loading again: the wardrobe loads it once per opening
  wardrobe->destroy();
  runtime.advance(500);
  EXPECT_EQ(sent.size(), 2u) << "the room's destroy sends nothing";
  EXPECT_EQ(wardrobe->petInventory(), nullptr) << "a pet panel that arrives late is dropped";
}

TEST(PvPWardrobeLists, TheRecordsItemLeadsUnlessItWearsNoBackItemOrAccessory) {
  struct Case {
    std::string back, acc;
    std::vector<std::string> in, out;
  } cases[] = {
    { "back_2", "accessory_1", {}, {} },
    { "back_2", "accessory_1", { "back_1:1", "back_2:1", "back_3:2" }, { "back_2:1", "back_1:1", "back_3:2" } },
    { "back_00", "accessory_1", { "back_1:1", "back_2:1" }, { "back_1:1", "back_2:1" } },
    { "back_2", "accessory_00", { "back_1:1", "back_2:1" }, { "back_1:1", "back_2:1" } },
    { "back_00", "accessory_1", { "accessory_2:1", "accessory_1:1" }, { "accessory_2:1", "accessory_1:1" } },
    { "back_00", "accessory_1", { "wpn_1:1", "wpn_9:1" }, { "wpn_9:1", "wpn_1:1" } },
    // The first worn entry leads, and a copy of it is not shown twice.
    { "back_2", "accessory_1", { "x_1", "wpn_9:1", "hair_1_0", "wpn_9:1" }, { "wpn_9:1", "x_1", "hair_1_0" } },
    { "back_2", "accessory_1", { "hair_4_0", "hair_7_0" }, { "hair_4_0", "hair_7_0" } },  // none worn
  };
  for (const Case& c : cases) {
    const Value gear { { "weapon", "wpn_9" },
                       { "set", "set_1_0" },
                       { "hair", "hair_1_0" },
                       { "back_item", c.back },
                       { "accessory", c.acc } };
    EXPECT_EQ(PvPWardrobe::sortItems(c.in, gear), c.out) << c.back << " " << c.acc << " " << c.in.size();
  }
}

}  // namespace
}  // namespace dw::test
