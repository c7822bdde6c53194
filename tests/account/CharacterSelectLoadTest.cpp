// Loading a character: the orderings of the owned lists, the recruit digest, and replies that do not load.
#include "Storage/EventBanners.h"
#include "Storage/Library.h"
#include "account/CharacterSelect.h"
#include "support/ListReads.h"
#include "support/LoginFixture.h"

namespace dw::test {
namespace {

using platform::Value;

// Tests on this fixture begin with the select's own list call already answered, so the replies
// they hand over afterwards are the ones being judged.
class CharacterLoadTest : public LoginRoadTest {
 protected:
  // The character select opened, its roster call answered.
  std::shared_ptr<CharacterSelect> openSelect() {
    shell->loadPanel("Panels.CharacterSelect");
    std::shared_ptr<CharacterSelect> select;
    // The loader can hold other children too, so the cast picks the select out; if there were
    // several, the last one would be taken.
    for (const auto& child : shell->loader()->children())
      if (auto s = std::dynamic_pointer_cast<CharacterSelect>(child)) select = s;
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. The callers
    // therefore test the returned pointer themselves before they use it.
    EXPECT_TRUE(select);
    EXPECT_TRUE(waitForReply());
    return select;
  }
};

TEST_F(CharacterLoadTest, CharacterDataThatDoesNotLoadAndRecruitsThatFailTheirDigest) {
  auto select = openSelect();
  ASSERT_TRUE(select);
  // The roster call shows the overlay until its reply; without a session the list is refused.
  ASSERT_EQ(errorScreens().size(), 1u);
  EXPECT_EQ(ITEM_OF(errorScreens(), 0)->errorTitle()->text(), "Connection Error");
  EXPECT_EQ(ITEM_OF(errorScreens(), 0)->errorMsg()->text(), "You have disconnected from the server.");
  EXPECT_EQ(errorCodeLine(), "Error Code: Invalid session");
  dismissErrors();

  // An empty errorCode means that no code line may be on show. An empty message means that the
  // shell's messages are not checked in that round. The rows trace status 0 with a reason, which
  // shows that reason, status 0 without one, which falls back to 2000, and status 3, whose result
  // text becomes a plain message.
  struct Case {
    Value reply;
    std::string message, errorCode;
  } cases[] = {
    { { { "status", 0 }, { "error", "Invalid session" } }, "", "Error Code: Invalid session" },
    { { { "status", 0 } }, "", "Error Code: 2000" },
    { { { "status", 3 }, { "result", "Character is locked" } }, "Character is locked", "" },
  };
  for (const Case& c : cases) {
    dismissErrors();
    shell->messages.clear();
    // The reply is passed straight to the handler, so no server call takes part in these rounds.
    select->getLoginResponse(c.reply);
    EXPECT_EQ(errorCodeLine(), c.errorCode) << c.reply.dump();
    if (!c.message.empty()) { EXPECT_EQ(shell->messages, std::vector<std::string> { c.message }); }
    EXPECT_TRUE(select->parent()) << "the select stays for another try";
  }

  bool ok = true;
  // The pair is the list of recruits followed by its digest. The digest here is made from "501",
  // the first id alone, and is accepted although the list also holds "502".
  Value pair = Value::array({ Value::array({ { { "recruited_char_id", "501" } }, { { "recruited_char_id", "502" } } }),
                              LoginRoadShell::hash("501") });
  EXPECT_EQ(Character::createArrayForRecruiters(pair, LoginRoadShell::hash, ok),
            (std::vector<std::string> { "501", "502" }));
  EXPECT_TRUE(ok);
  // Only the digest changes and the list stays as it was, so the refusal that follows can come
  // from nothing but the comparison.
  ITEM_OF(pair, 1) = "forged";
  Character::createArrayForRecruiters(pair, LoginRoadShell::hash, ok);
  EXPECT_FALSE(ok);
  // The flag is still false from the forged pair, so finding it true afterwards shows that the
  // call sets it on success too.
  Character::createArrayForRecruiters(Value::array(), LoginRoadShell::hash, ok);
  EXPECT_TRUE(ok) << "no recruits";

  dismissErrors();
  // The pair still carries the forged digest here. The status is 1, so the error screen with code
  // 204 comes from the digest and not from a refused login.
  select->getLoginResponse({ { "status", 1 }, { "recruiters", pair }, { "events", { { "tutorial_complete", 1 } } } });
  EXPECT_TRUE(Character::character_recruit_ids.empty()) << "a forged list is not kept";
  ASSERT_EQ(errorScreens().size(), 1u);
  EXPECT_EQ(errorCodeLine(), "Error Code: 204");
}

TEST_F(LoginRoadTest, CatalogueRefreshKeepsLoadedBannersAndLoadsTheMissingOnesLate) {
  // The banner store is shared by the whole process, so it is emptied before the test and again at
  // its end.
  EventBanners::clear();
  const std::string kept = server.httpUrl("/events/lantern.png"), late = server.httpUrl("/events/harvest.png"),
                    missing = server.httpUrl("/events/none.png");
  EventBanners::put(kept, std::make_shared<platform::display::BitmapData>(1, 1));
  // The old entry has its "image" set, while the new entries below carry none. The image checked
  // on the first new entry must therefore have been put there by the refresh.
  Character::event_data = { { "seasonal",
                              Value::array({ { { "panel", "LanternEvent" }, { "img", kept }, { "image", kept } } }) },
                            { "packages", Value::array({ { { "code", "old" } } }) } };
  // Five entries cover the cases: a picture already in the store, two that share one address, one
  // address that fails and one that is empty. That leaves two addresses to load, the late one and
  // the missing one.
  Value entries = Value::array({ { { "panel", "LanternEvent" }, { "img", kept } },
                                 { { "panel", "HarvestMoonEvent" }, { "img", late } },
                                 { { "panel", "Gone" }, { "img", missing } },
                                 { { "panel", "SpringBloom" }, { "img", "" } },
                                 { { "panel", "HarvestEncore" }, { "img", late } } });
  CharacterSelect::refreshEventCatalog({ { "status", 1 }, { "events", { { "seasonal", entries } } } }, shell.get());
  // The reference is taken after the refresh, because the refresh replaces the catalogue. It then
  // shows what the late loads do to these same entries.
  const Value& seasonal = Character::event_data["seasonal"];
  ASSERT_EQ(seasonal.size(), 5u);
  EXPECT_EQ(seasonal[0]["image"], kept) << "the picture of start-up goes with its screen";
  EXPECT_TRUE(Character::event_data["packages"].is_null()) << "replaced, also when the reply has none";
  auto lateQueues = [&] {
    size_t n = 0;
    // Searching backwards from position 0 makes this a test for the prefix "temp", and the bool
    // adds 0 or 1 to the count.
    for (const auto& name : assets->queueNames()) n += name.rfind("temp", 0) == 0;
    return n;
  };
  EXPECT_EQ(lateQueues(), 2u) << "one load for each address of entries without a picture";
  // The failed load has to give up its queue as well, or this wait would run out.
  ASSERT_TRUE(runtime.runUntil([&] { return lateQueues() == 0; }, 10000));
  EXPECT_TRUE(EventBanners::of(seasonal[1])) << "the late picture";
  EXPECT_TRUE(EventBanners::of(seasonal[4])) << "the same picture for the entry that shares its address";
  EXPECT_FALSE(seasonal[2].contains("image")) << "a failed load is ignored";
  EXPECT_FALSE(seasonal[3].contains("image"));
  EXPECT_TRUE(errorScreens().empty());
  EventBanners::clear();
}

TEST_F(CharacterLoadTest, CharacterDataOrACatalogueWhoseFiguresDoNotStandIsRefusedAndChangesNothing) {
  auto select = openSelect();
  ASSERT_TRUE(select);
  dismissErrors();
  // The replies all have status 1, so it is the figure alone that gets them refused: too large,
  // not a number, negative, or an array in the place of a number.
  const Value cases[] = {
    { { "status", 1 }, { "character_data", { { "character_level", 1e9 } } } },
    { { "status", 1 }, { "character_data", { { "character_level", "x42" } } } },
    { { "status", 1 }, { "tokens", -1e308 } },
    { { "status", 1 }, { "character_slots", { { "weapons", 1e12 } } } },
    { { "status", 1 }, { "character_points", { { "atrrib_fire", Value::array({ 1 }) } } } },
  };
  for (const Value& reply : cases) {
    SCOPED_TRACE(reply.dump());
    // The record is set to known values in each round, so a figure let through by one case cannot
    // disturb the next.
    Character::character_lvl = "42";
    Character::account_tokens = 250;
    Character::slot_weapons = 40;
    shell->messages.clear();
    select->getLoginResponse(reply);
    ASSERT_EQ(shell->messages.size(), 1u);
    // Just the fixed ending is matched, since the rest of the notice depends on the case.
    EXPECT_NE(shell->messages[0].find("Nothing was changed"), std::string::npos) << shell->messages[0];
    EXPECT_EQ(Character::character_lvl, "42");
    EXPECT_EQ(Character::account_tokens.get(), 250);
    EXPECT_EQ(Character::slot_weapons, 40);
    EXPECT_TRUE(select->parent()) << "the select stays for another try";
    EXPECT_TRUE(errorScreens().empty());
  }

  // A catalogue refresh with a seasonal list too long keeps the catalogue as it was.
  Character::event_data = { { "packages", Value::array({ { { "code", "old" } } }) } };
  Value many = Value::array();
  // This makes 501 entries, P0 to P500. The test shows that so many are refused, not where the
  // limit lies.
  for (int i = 0; i < 501; ++i) many.push_back({ { "panel", "P" + std::to_string(i) } });
  shell->messages.clear();
  CharacterSelect::refreshEventCatalog({ { "status", 1 }, { "events", { { "seasonal", many } } } }, shell.get());
  // An accepted refresh without packages would have removed the old ones, so their survival shows
  // that the catalogue was not replaced.
  EXPECT_EQ(ITEM_OF(Character::event_data["packages"], 0)["code"], "old");
  EXPECT_FALSE(Character::event_data.contains("seasonal"));
  EXPECT_EQ(shell->messages.size(), 1u);
}

TEST(CharacterLoad, OwnedListsByLevelHighestFirst) {
  Library::constructData(Value::parse(R"([{"id":"wpn_2","level":5},{"id":"wpn_9","level":40},
    {"id":"hair_1_0","level":1},{"id":"hair_4_0","level":20}])"));
  // The levels come from the library built above: wpn_9 has 40 and wpn_2 has 5. Weapons keep their
  // ":count" when sorted, while the hairs in the next check lose it.
  EXPECT_EQ(Character::arrangeItemsByLevel("wpn_2:1,wpn_9:3"), "wpn_9:3,wpn_2:1");
  EXPECT_EQ(Character::arrangeItemsByLevel("hair_1_0:1,hair_4_0:2"), "hair_4_0,hair_1_0");
  EXPECT_EQ(Character::arrangeItemsByLevel(""), "");
  Library::reset();
}

}  // namespace
}  // namespace dw::test
