// The clan logo picker: the logo ids, the start page and the crest's fitting as tables; then from the hall's
// management box against the local server the picker as the master, the elder and a plain member see it, crests
// held back by the content host and let through in either order, a logo chosen as the service receives it (with the
// show-on-outfit switch off, so the player's own figure stays bare), the switch, and refusals that keep the picker.
#include <gtest/gtest.h>

#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "clan/ClanHall.h"
#include "clan/ClanLogoSelection.h"
#include "platform/display/MovieClip.h"
#include "support/ClanFixture.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObjectContainer;
using platform::display::Rectangle;

TEST(ClanLogoRules, IdsStartPageAndCrestFitting) {
  struct Id {
    int n;
    const char* id;
  } ids[] = { { 1, "logo_01" }, { 9, "logo_09" }, { 10, "logo_10" }, { 99, "logo_99" }, { 202, "logo_202" } };
  for (const Id& c : ids) EXPECT_EQ(ClanLogoSelection::logoId(c.n), c.id);
  const auto few = ClanLogoSelection::logoIds(false), all = ClanLogoSelection::logoIds(true);
  ASSERT_EQ(few.size(), 12u);
  ASSERT_EQ(all.size(), 202u);
  EXPECT_EQ(few.back(), "logo_12");
  EXPECT_EQ(all.back(), "logo_202");

  struct Start {
    bool bodyLogos;
    std::optional<std::string> banner;
    int page;
  } starts[] = {
    { false, std::nullopt, 1 }, { false, "logo_01", 1 },   { false, "logo_12", 12 }, { false, "logo_15", 1 },
    { true, "logo_15", 15 },    { true, "logo_202", 202 }, { true, "logo_1", 1 },    { true, "", 1 },
  };
  for (const Start& s : starts)
    EXPECT_EQ(ClanLogoSelection::startPage(s.bodyLogos ? all : few, s.banner), s.page)
        << s.banner.value_or("(none)") << (s.bodyLogos ? " of 202" : " of 12");

  struct Fit {
    Rectangle box, crest;
    double scale, x, y;
  } fits[] = {
    // 0.78 of a 240 box over a 48 crest; centred in the box.
    { { 0, 0, 240, 240 }, { 0, 0, 48, 48 }, 3.9, 26.4, 26.4 },
    // The tighter side decides: 60 by 20 in a 200 by 100 box is fitted by its width (156 / 60).
    { { 10, 20, 200, 100 }, { -30, -10, 60, 20 }, 2.6, 110, 70 },
    // No usable box or crest: its own size, its centre on the holder's origin.
    { { 0, 0, 4, 240 }, { 0, 0, 48, 20 }, 1, -24, -10 },
    { { 0, 0, 240, 240 }, { 5, 5, 0, 0 }, 1, -5, -5 },
  };
  for (const Fit& f : fits) {
    const auto at = ClanLogoSelection::placeCrest(f.box, f.crest);
    EXPECT_NEAR(at.scale, f.scale, 1e-9);
    EXPECT_NEAR(at.x, f.x, 1e-9);
    EXPECT_NEAR(at.y, f.y, 1e-9);
  }
}

class ClanLogoServer : public ClanServerTest {
 protected:
  // Into the hall as the account, then the management box's banner button.
  std::shared_ptr<ClanLogoSelection> openPicker(std::string_view user, std::string_view password) {
    hall = openHall(user, password);
    if (!hall) return nullptr;
    click(hall->part("generalMC.btn_manage"));
    click(hall->part("clanManagementMC.btn_changeBanner"));
    return child<ClanLogoSelection>(*hall);
  }
  // Until the crest of the page on show is placed.
  bool crestShown(ClanLogoSelection& picker) {
    return until([&] { return picker.crestLogo() == picker.pageLogo() && picker.crest(); });
  }
  // Holds back every load of the logos' movies (the previews load them too) until the rules are cleared.
  void hold(const std::vector<std::string>& logos) {
    Value rules = Value::array();
    for (const std::string& logo : logos)
      rules.push_back(Value { { "target", path(logo) }, { "kind", "hold" }, { "times", 0 } });
    send("DevServer.hostile", Value::array({ rules }));
  }
  void clearHolds() { send("DevServer.hostile", Value::array({ Value::array() })); }
  // Lets the logo's held loads through, again and again as they reach the content host, until done.
  bool releaseUntil(const std::string& logo, const std::function<bool()>& done) {
    return until([&] {
      send("DevServer.release", Value::array({ path(logo) }));
      return done();
    });
  }
  std::string lastNotice() const {
    const auto all = notices();
    return all.empty() ? "<no notice>" : LAST_OF(all);
  }
  static std::string path(const std::string& logo) { return "/logos/" + logo + ".dwm"; }
  // The calls of a path the service carried out, with their bodies.
  std::vector<Value> bodiesOf(const std::string& path) {
    std::vector<Value> out;
    for (const Value& call : clanCalls())
      if (call["path"] == path) out.push_back(call["body"]);
    return out;
  }

  std::shared_ptr<ClanHall> hall;
};

// What each role sees: paging and select for the master only, the switch where logos are worn on bodies (below the
// caption for the master, in the select button's place for the others), and the page of the clan's logo logo_15
// (page 1 where the list ends at logo_12).
struct LogoRole {
  const char* user;
  const char* password;
  bool master, bodyLogos;
  int pages, startPage;
};

class ClanLogoRoles : public ClanLogoServer, public ::testing::WithParamInterface<LogoRole> {};

TEST_P(ClanLogoRoles, ThePickerShowsTheControlsOfTheRole) {
  const LogoRole& r = GetParam();
  auto picker = openPicker(r.user, r.password);
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->part<platform::display::TextField>("lbl_caption")->text(), "Select Clan Logo");
  EXPECT_EQ(picker->master(), r.master);
  EXPECT_EQ(picker->pages(), r.pages);
  EXPECT_EQ(picker->page(), r.startPage);
  for (const char* button : { "btn_prev", "btn_next", "btn_select" })
    EXPECT_EQ(picker->part(button)->visible(), r.master) << button;
  EXPECT_TRUE(picker->part("btn_close")->visible());
  ASSERT_EQ(picker->showSwitch() != nullptr, r.bodyLogos);
  if (r.bodyLogos) {
    auto anchor = picker->part(r.master ? "lbl_caption" : "btn_select");
    EXPECT_EQ(picker->showSwitch()->parent(), anchor->parent());
    EXPECT_NEAR(picker->showSwitch()->x(), anchor->x(), 1e-9);
    if (r.master)
      EXPECT_GT(picker->showSwitch()->y(), anchor->y() + anchor->height() - 1);
    else
      EXPECT_NEAR(picker->showSwitch()->y(), anchor->y(), 1e-9);
  }
  ASSERT_TRUE(crestShown(*picker));
  // Both previews wear the page's logo; the crest sits in the middle of the holder's box.
  for (int n = 0; n < 2; ++n) {
    EXPECT_EQ(picker->preview(n)->logoId(), picker->pageLogo());
    ASSERT_TRUE(until([&] { return picker->preview(n)->armLogo() != nullptr; })) << n;
  }
  auto holder = picker->part<DisplayObjectContainer>("iconMc0");
  const Rectangle box = holder->getChildAt(0)->getBounds(holder.get()),
                  crest = picker->crest()->getBounds(holder.get());
  EXPECT_NEAR(crest.x + crest.width / 2, box.x + box.width / 2, 1e-6);
  EXPECT_NEAR(crest.y + crest.height / 2, box.y + box.height / 2, 1e-6);
  EXPECT_NEAR(std::max(crest.width / box.width, crest.height / box.height), 0.78, 1e-6);

  // The picker lies over the banner button, so no second press opens a second picker; a view-only picker's hidden
  // paging takes no click and pages nothing.
  EXPECT_TRUE(clickOnStageMissing(*hall->part("clanManagementMC.btn_changeBanner")));
  int pickers = 0;
  for (const auto& c : hall->children()) pickers += std::dynamic_pointer_cast<ClanLogoSelection>(c) != nullptr;
  EXPECT_EQ(pickers, 1);
  if (r.master) {
    click(picker->part("btn_next"));
  } else {
    EXPECT_TRUE(clickOnStageMissing(*picker->part("btn_next")));
  }
  EXPECT_EQ(picker->page(), r.master ? r.startPage + 1 : r.startPage);
  click(picker->part("btn_close"));
  EXPECT_TRUE(picker->destroyed());
  EXPECT_TRUE(hall->_logoPicker.expired());
  EXPECT_TRUE(picker->preview(0) == nullptr);
  click(hall->part("clanManagementMC.btn_changeBanner"));
  EXPECT_TRUE(child<ClanLogoSelection>(*hall)) << "closed, the picker opens again";
}

INSTANTIATE_TEST_SUITE_P(Roles, ClanLogoRoles,
                         ::testing::Values(LogoRole { "shinobu", "lanternhall", true, true, 202, 15 },
                                           LogoRole { "isamu", "secondseat", false, true, 202, 15 },
                                           LogoRole { "kaede", "mossgate", false, false, 12, 1 }),
                         [](const ::testing::TestParamInfo<LogoRole>& info) { return std::string(info.param.user); });

// Two pages turned while their crests are held back by the content host: whichever arrives first, only the crest
// of the page on show is placed, and a crest that arrives for a page left behind is dropped.
TEST_F(ClanLogoServer, CrestsArrivingOutOfOrderShowThePageOnShow) {
  auto picker = openPicker("shinobu", "lanternhall");
  ASSERT_TRUE(picker);
  ASSERT_TRUE(crestShown(*picker));
  auto holder = picker->part<DisplayObjectContainer>("iconMc0");
  struct Order {
    const char* first;
    const char* second;
  } orders[] = { { "logo_16", "logo_17" }, { "logo_18", "logo_19" } };
  for (const Order& o : orders) {
    hold({ o.first, o.second });
    click(picker->part("btn_next"));
    click(picker->part("btn_next"));
    EXPECT_FALSE(picker->crest()) << "the crest of the page before is taken off at once";
    ASSERT_EQ(picker->pageLogo(), o.second);
    // The first order lets the page on show through first; the second the page left behind.
    const bool shownFirst = std::string(o.first) == "logo_16";
    if (shownFirst) {
      ASSERT_TRUE(releaseUntil(o.second, [&] { return picker->crest() != nullptr; }));
      EXPECT_EQ(picker->crestLogo(), o.second);
      ASSERT_TRUE(releaseUntil(o.first, [&] { return picker->crestsOnTheWay() == 0; }));
    } else {
      ASSERT_TRUE(releaseUntil(o.first, [&] { return picker->crestsOnTheWay() == 1; }));
      EXPECT_FALSE(picker->crest()) << "the crest of the page left behind is dropped";
      ASSERT_TRUE(releaseUntil(o.second, [&] { return picker->crestsOnTheWay() == 0; }));
    }
    clearHolds();
    ASSERT_TRUE(picker->crest());
    EXPECT_EQ(picker->crestLogo(), o.second);
    EXPECT_EQ(holder->numChildren(), 2) << "the box and one crest";
  }
  // Back one page: its crest is asked for again and shown.
  click(picker->part("btn_prev"));
  ASSERT_TRUE(crestShown(*picker));
  EXPECT_EQ(picker->crestLogo(), "logo_18");
  // A logo without a movie leaves the holder empty.
  for (int p = picker->page(); p < picker->pages(); ++p) click(picker->part("btn_next"));
  EXPECT_EQ(picker->page(), 202);
  click(picker->part("btn_next"));
  EXPECT_EQ(picker->page(), 202) << "no wrapping";
  ASSERT_TRUE(crestShown(*picker));
  for (int p = picker->page(); p > 1; --p) click(picker->part("btn_prev"));
  click(picker->part("btn_prev"));
  EXPECT_EQ(picker->page(), 1) << "no wrapping";
  ASSERT_TRUE(crestShown(*picker));
}

// The master chooses logo_03 with the switch off: the service gets the id, the record and the hall take it, the
// picker closes, and the player's own figure (the shell's outfit builder) wears no logo. The switch on again puts
// the clan's logo on it; a refusal of either call keeps the picker and its state.
TEST_F(ClanLogoServer, ALogoChosenAndTheSwitchAsTheServiceReceivesThem) {
  auto picker = openPicker("shinobu", "lanternhall");
  ASSERT_TRUE(picker);
  auto figure = std::make_shared<platform::display::MovieClip>();
  shell->outfit_manager = OutfitManager::create();
  shell->outfit_manager->fillOutfitSelf(figure);
  ASSERT_TRUE(Character::clan_show_logo);
  ASSERT_TRUE(until([&] { return shell->outfit_manager->armLogo() != nullptr; })) << "the clan's logo_15, worn";

  click(picker->showSwitch());
  // While the first is on its way the loading cover takes a second click.
  EXPECT_TRUE(clickOnStageMissing(*picker->showSwitch()));
  ASSERT_TRUE(waitForReply());
  EXPECT_FALSE(Character::clan_show_logo);
  EXPECT_EQ(bodiesOf("/clan/player/show-logo"), (std::vector<Value> { Value { { "show", 0 } } }))
      << "a click while the first is on its way is ignored";
  auto word = picker->showSwitch()->getChild<platform::display::TextField>("word");
  ASSERT_TRUE(word);
  EXPECT_EQ(word->text(), "OFF");
  EXPECT_FALSE(shell->outfit_manager->armLogo());

  // A refusal of the logo keeps the picker on its page.
  for (int p = picker->page(); p > 3; --p) click(picker->part("btn_prev"));
  ASSERT_EQ(picker->pageLogo(), "logo_03");
  spoil("/clan/set-banner", "reply", Value { { "status", 0 }, { "errorMessage", "The season is closing." } });
  click(picker->part("btn_select"));
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(readLastNotice(), "The season is closing.");
  spoil("/clan/set-banner", "unreadable");
  click(picker->part("btn_select"));
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(readLastNotice(), ClanLogoSelection::UPDATE_FAILED);
  EXPECT_FALSE(picker->destroyed());
  EXPECT_EQ(Character::clan_banner, "logo_15");

  click(picker->part("btn_select"));
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(readNotices(), (std::vector<std::string> { std::string(ClanLogoSelection::UPDATED) }));
  EXPECT_TRUE(picker->destroyed());
  EXPECT_TRUE(hall->_logoPicker.expired());
  EXPECT_EQ(Character::clan_banner, "logo_03");
  EXPECT_EQ(LAST_OF(bodiesOf("/clan/set-banner")), (Value { { "banner", "logo_03" } }));
  EXPECT_FALSE(shell->outfit_manager->armLogo()) << "shown off: the own figure stays without a logo";
  auto holder = hall->part<DisplayObjectContainer>("clanLogoHolder");
  EXPECT_FALSE(holder->visible());
  EXPECT_EQ(holder->numChildren(), 0);

  // Opened again, the picker starts on the new logo; the switch on puts it on the figure.
  click(hall->part("clanManagementMC.btn_changeBanner"));
  picker = child<ClanLogoSelection>(*hall);
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->page(), 3);
  spoil("/clan/player/show-logo", "http500");
  click(picker->showSwitch());
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(readLastNotice(), ClanLogoSelection::SWITCH_FAILED);
  EXPECT_FALSE(Character::clan_show_logo);
  click(picker->showSwitch());
  ASSERT_TRUE(waitForReply());
  EXPECT_TRUE(Character::clan_show_logo);
  EXPECT_EQ(LAST_OF(bodiesOf("/clan/player/show-logo")), (Value { { "show", 1 } }));
  EXPECT_EQ(shell->outfit_manager->logoId(), "logo_03");
  ASSERT_TRUE(until([&] { return shell->outfit_manager->armLogo() != nullptr; }));
  EXPECT_EQ(picker->showSwitch()->getChild<platform::display::TextField>("word")->text(), "ON");

  // The hall's close takes the picker with it.
  shell->outfit_manager->destroy();
  shell->outfit_manager = nullptr;
  hall->destroy();
  EXPECT_TRUE(picker->destroyed());
}

}  // namespace
}  // namespace dw::test
