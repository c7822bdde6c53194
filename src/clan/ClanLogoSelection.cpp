/*
 * Shows the clan logos one to a page, with the crest in a box and the logo worn by two outfit
 * previews, and lets the clan master pick one. The constructor wires the buttons and calls open,
 * which picks the starting page and ends in showPage; page leads back to showPage. Each crest
 * loads through a queue and arrives in onCrest, which uses it only if its key is still the one
 * waited for. Choosing a logo or flipping the show-on-outfit switch goes to the server first, and
 * the shared Character fields change only once the reply succeeds.
 */
#include "clan/ClanLogoSelection.h"

#include <algorithm>
#include <cstdio>

#include "Managers/AssetsLoader.h"
#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "clan/ClanHall.h"
#include "com/utils/Caption.h"
#include "com/utils/DisplayNames.h"
#include "net/Clan.h"
#include "platform/display/Filters.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "platform/loader/AssetLoader.h"
#include "platform/log/Log.h"
#include "platform/movie/ClassSpace.h"
#include "platform/movie/Movie.h"
#include "shell/main.h"

namespace dw {

using platform::display::Rectangle;
using platform::display::Shape;

namespace {

// clang-format off
constexpr Screen::Part PARTS[] = {
  { "lbl_caption", Screen::Text, Screen::REQUIRED },
  { "btn_prev", Screen::Object, Screen::REQUIRED },
  { "btn_next", Screen::Object, Screen::REQUIRED },
  { "btn_select", Screen::Object, Screen::REQUIRED },
  { "btn_close", Screen::Object, Screen::REQUIRED },
  { "iconMc0", Screen::Holder, Screen::REQUIRED },
  { "char_mc", Screen::Holder, Screen::REQUIRED },
  { "char_mc2", Screen::Holder, Screen::REQUIRED },
};
// clang-format on
DW_REGISTER_PARTS(ClanLogoSelection::NAME, PARTS);

constexpr int CREST_CONNECTIONS = 4;
// The knob's radius of 13 inside a pill 32 high leaves a rim of 3 around it; keep it below half of
// PILL_H.
constexpr double PILL_W = 78, PILL_H = 32, KNOB_R = 13, SWITCH_GAP = 12;
constexpr uint32_t ON_FILL = 0x26A02C, ON_LINE = 0x143C14, OFF_FILL = 0x786E64, OFF_LINE = 0x3C3228;
constexpr uint32_t KNOB = 0xDDDDDD, LABEL_GLOW = 0x3C230F;

std::shared_ptr<TextField> label(std::string_view text, double size) {
  return makeCaption(text, { .size = size, .color = 0xFFFFFF, .bold = true },
                     platform::display::GlowFilter { .color = LABEL_GLOW, .blurX = 3, .blurY = 3, .strength = 3 });
}

// The reply's own refusal text, or the fixed one.

bool succeeded(const service::Result& result) { return result && result->is_object() && Reply(*result).ok(); }

}  // namespace

// --- rules ---------------------------------------------------------------------------------------------------------

std::string ClanLogoSelection::logoId(int number) {
  // Numbers are padded to two digits, so 7 gives "logo_07" and 100 gives "logo_100". The buffer
  // holds the prefix, ten digits and the terminator; snprintf cuts anything longer.
  char id[16];
  std::snprintf(id, sizeof id, "logo_%02d", number);
  return id;
}

std::vector<std::string> ClanLogoSelection::logoIds(bool bodyLogos) {
  std::vector<std::string> ids;
  for (int n = 1; n <= (bodyLogos ? BODY_LOGOS : LOGOS); ++n) ids.push_back(logoId(n));
  return ids;
}

// Pages count from 1: a banner found third in the list has offset 2 and opens page 3. No banner,
// or one missing from the list in use, opens page 1.
int ClanLogoSelection::startPage(const std::vector<std::string>& ids, const std::optional<std::string>& banner) {
  if (!banner) return 1;
  const auto at = std::find(ids.begin(), ids.end(), *banner);
  return at == ids.end() ? 1 : static_cast<int>(at - ids.begin()) + 1;
}

// The smaller of the two ratios is used so that the crest fits both ways, then its centre is moved
// onto the box's centre. With CREST_FILL taken as 1, a 100 x 80 box at 0,0 and a 50 x 20 crest at
// 10,0 give ratios 2 and 4, so the scale is 2 and the position is 50 - 2 * 35 = -20 and 40 - 2 *
// 10 = 20.
ClanLogoSelection::Placement ClanLogoSelection::placeCrest(const Rectangle& box, const Rectangle& crest) {
  const double cx = crest.x + crest.width / 2, cy = crest.y + crest.height / 2;
  if (box.width > 4 && box.height > 4 && crest.width > 0 && crest.height > 0) {
    const double s = std::min(box.width * CREST_FILL / crest.width, box.height * CREST_FILL / crest.height);
    return { s, box.x + box.width / 2 - s * cx, box.y + box.height / 2 - s * cy };
  }
  // A box of 4 or less, or an empty crest, would give a useless scale or a division by zero, so
  // the crest keeps its size and is centred on the holder's origin.
  return { 1, -cx, -cy };
}

// --- building ------------------------------------------------------------------------------------------------------

ClanLogoSelection::ClanLogoSelection(main& host, ClanHall& hall)
    : ClanPopup(host, NAME, PARTS, nullptr), m_hall(std::dynamic_pointer_cast<ClanHall>(hall.shared_from_this())) {
  // The id list, the master flag and the queue must be set before open runs, since it reads them
  // all. Without an asset service the queue stays null and pages still turn, only without a crest.
  m_bodyLogos = OutfitManager::bodyLogoOn();
  m_ids = logoIds(m_bodyLogos);
  m_master = clan::isMaster(Character::clan_data);
  if (auto* assets = shell().platformServices().assets) {
    m_queue = assets->createUniqueQueue(CREST_CONNECTIONS, "logos");
    m_queue->addListener(platform::LoaderEventKind::ItemComplete, guard([this](const platform::LoaderEvent& e) {
                           if (e.item) onCrest(e.item->key, false);
                         }));
    m_queue->addListener(platform::LoaderEventKind::Error, guard([this](const platform::LoaderEvent& e) {
                           if (e.item) onCrest(e.item->key, true);
                         }));
  }
  wire("btn_prev", [this] { page(-1); });
  wire("btn_next", [this] { page(1); });
  wire("btn_select", [this] { select(); });
  wire("btn_close", [this] { close(); });
  open();
}

void ClanLogoSelection::open() {
  part<TextField>("lbl_caption")->setText(CAPTION);
  m_page = startPage(m_ids, Character::clan_banner);
  // Everybody but the master sees just the starting page, with no way to turn it or choose.
  for (const char* button : { "btn_prev", "btn_next", "btn_select" }) part(button)->setVisible(m_master);
  part("btn_close")->setVisible(true);
  if (m_bodyLogos) buildSwitch();
  auto holder = part<DisplayObjectContainer>("iconMc0");
  // Measured before the first crest is added; later the crest itself would count towards the box
  // and skew the fit.
  m_box = holder->getBounds(holder.get());
  m_preview = OutfitManager::create(false);
  m_previewOther = OutfitManager::create(false);
  auto own = part<DisplayObjectContainer>("char_mc"), other = part<DisplayObjectContainer>("char_mc2");
  m_preview->fillOutfitSelf(own);
  m_previewOther->fillOutfitSelfAs(other, 1);
  // The scale is multiplied rather than set, so whatever scale the art gives each holder is kept.
  for (const auto& figure : { own, other }) {
    figure->setScaleX(figure->scaleX() * PREVIEW_SCALE);
    figure->setScaleY(figure->scaleY() * PREVIEW_SCALE);
  }
  showPage();
}

// --- pages ---------------------------------------------------------------------------------------------------------

void ClanLogoSelection::showPage() {
  const std::string& id = pageLogo();
  m_preview->loadLogo(id);
  m_previewOther->loadLogo(id);
  // The old crest goes at once, so the box stays empty while the new one loads, or for good if it
  // fails.
  if (m_crest) m_crest->removeFromParent();
  m_crest = nullptr;
  m_crestLogo.clear();
  loadCrest();
}

void ClanLogoSelection::loadCrest() {
  m_crestKey.clear();
  if (!m_queue) return;
  const std::string& id = pageLogo();
  platform::LoadOptions options;
  // The running number makes each request's key its own, such as "logos/logo_07#3". Going away
  // from a logo and back therefore can't mistake the earlier request's reply for the later one's.
  options.key = "logos/" + id + "#" + std::to_string(++m_crestLoads);
  m_crestKey = options.key;
  m_queue->add("logos/" + id + std::string(AssetsLoader::MOVIE_EXTENSION), options);
  m_queue->start();
}

void ClanLogoSelection::onCrest(const std::string& key, bool failed) {
  const std::string bytes = failed ? std::string() : m_queue->takeContent(key);
  // The entry leaves the queue even when it failed or its page is gone, as crestsOnTheWay counts
  // what the queue still holds.
  m_queue->remove(key);
  // A crest asked for by another page than the one on show is dropped.
  if (key != m_crestKey) return;
  m_crestKey.clear();
  if (failed) return platform::Log::warning("clan logo " + key + " did not load");
  auto loaded = platform::movie::Movie::load(bytes);
  if (!loaded) return platform::Log::warning("clan logo " + key + " is unreadable: " + loaded.error);
  DisplayObjectPtr crest = clan::logoCrest(loaded.movie);
  if (!crest)
    if (auto root = loaded.movie->makeRoot(); root && root->numChildren() > 0) {
      // With no crest found by logoCrest, the movie's second child is taken, or its only one, and
      // detached from the root made just for this.
      crest = root->getChildAt(root->numChildren() > 1 ? 1 : 0);
      crest->removeFromParent();
    }
  if (!crest) return platform::Log::warning("clan logo " + key + " has no crest");
  crest->setName("crest");
  const Placement at = placeCrest(m_box, crest->getBounds(crest.get()));
  crest->setScale(at.scale);
  crest->setPosition(at.x, at.y);
  part<DisplayObjectContainer>("iconMc0")->addChild(crest);
  // For "logos/logo_07#3" the "#" is at 13, so 13 - 6 = 7 characters from position 6 give
  // "logo_07".
  m_crest = crest;
  // The key is "logos/" + the id + "#" + the load's number.
  m_crestLogo = key.substr(6, key.rfind('#') - 6);
}

size_t ClanLogoSelection::crestsOnTheWay() const { return m_queue ? m_queue->itemsTotal() : 0; }

void ClanLogoSelection::page(int step) {
  if (!m_master) return;
  const int next = m_page + step;
  // Pages don't wrap: a step before the first or past the last changes nothing and reloads
  // nothing.
  if (next < 1 || next > pages()) return;
  m_page = next;
  showPage();
}

// A change refused or lost is told in the service's words, else as the change's failure.
Screen::Serve ClanLogoSelection::failing(std::string_view failed) {
  // Both callbacks keep only a view of the failure text, so it must outlive the request; the
  // callers pass fixed texts.
  return { .refused =
               [this, failed](const service::Result& r) {
                 const std::string text = platform::toString(service::field(r, "errorMessage"));
                 shell().getNotice(service::has(r, "errorMessage") && !text.empty() ? text : std::string(failed));
               },
           .faulted = [this, failed](const service::Error&) { shell().getNotice(failed); },
           .single = true };
}

// --- choosing the clan's logo --------------------------------------------------------------------------------------

void ClanLogoSelection::select() {
  if (!m_master) return;
  // The id is copied at the click, so turning the page while the request is out can't change which
  // logo is stored.
  const std::string id = pageLogo();
  serve(
      Clan::request(&Clan::setClanBanner, id),
      [this, id](const service::Result& r) {
        if (!succeeded(r)) return shell().getNotice(UPDATE_FAILED);
        Character::clan_banner = id;
        if (auto hall = m_hall.lock(); hall && !hall->destroyed()) hall->refreshClanLogo();
        if (OutfitManager::bodyLogoOn() && shell().outfit_manager && Character::clan_show_logo)
          shell().outfit_manager->loadLogo(id);
        shell().getNotice(UPDATED);
        // Comes last because it tears down the panel these lines work through.
        close();
      },
      failing(UPDATE_FAILED));
}

// --- the show-on-outfit switch -------------------------------------------------------------------------------------

void ClanLogoSelection::buildSwitch() {
  m_switch = std::make_shared<Sprite>();
  m_switch->setName("showLogoSwitch");
  // The master's sits below the caption; everybody else's where the hidden select button is.
  auto caption = part("lbl_caption"), select = part("btn_select");
  const auto& anchor = m_master ? caption : select;
  auto parent = anchor->parent();
  if (m_master)
    m_switch->setPosition(caption->x(), caption->y() + caption->height() + 4);
  else
    m_switch->setPosition(select->x(), select->y());
  drawSwitch();
  if (parent)
    parent->addChild(m_switch);
  else
    art()->addChild(m_switch);
  wire(m_switch, [this] { toggleShow(); });
}

void ClanLogoSelection::drawSwitch() {
  if (!m_switch) return;
  m_switch->removeChildren();
  const bool on = Character::clan_show_logo;
  auto text = label(SWITCH_LABEL, 19);
  m_switch->addChild(text);
  // The pill is centred on the label but never rises above it: a label 24 high gives -4, which
  // becomes 0, and one 40 high gives 4.
  const double x = text->width() + SWITCH_GAP, y = std::max(0.0, (text->height() - PILL_H) / 2);
  auto pill = std::make_shared<Shape>();
  pill->setName("pill");
  pill->graphics().lineStyle(2, on ? ON_LINE : OFF_LINE);
  pill->graphics().beginFill(on ? ON_FILL : OFF_FILL);
  pill->graphics().drawRoundRect(0, 0, PILL_W, PILL_H, PILL_H);
  pill->graphics().endFill();
  pill->graphics().lineStyle();
  pill->graphics().beginFill(KNOB);
  // The knob's centre is at 78 - 16 = 62 when on and at 16 when off.
  pill->graphics().drawCircle(on ? PILL_W - PILL_H / 2 : PILL_H / 2, PILL_H / 2, KNOB_R);
  pill->graphics().endFill();
  pill->setPosition(x, y);
  m_switch->addChild(pill);
  auto word = label(on ? "ON" : "OFF", 14);
  word->setName("word");
  // The word is centred in the half the knob leaves free, around 19.5 when on and 58.5 when off.
  word->setPosition(x + (on ? PILL_W / 4 : PILL_W * 3 / 4) - word->width() / 2, y + (PILL_H - word->height()) / 2);
  m_switch->addChild(word);
  // The whole line takes the click, the gap between the label and the pill too.
  auto area = std::make_shared<Shape>();
  area->graphics().beginFill(0x000000, 0);
  area->graphics().drawRect(0, 0, x + PILL_W, std::max(text->height(), y + PILL_H));
  area->graphics().endFill();
  // Put at the bottom so it covers neither label nor pill; with the children shut off from the
  // mouse, the switch itself receives the click.
  m_switch->addChildAt(area, 0);
  m_switch->setMouseChildren(false);
}

void ClanLogoSelection::toggleShow() {
  if (destroyed()) return;
  // The wanted state is fixed at the click, and the switch is redrawn only after success, so a
  // refusal leaves it as it was.
  const bool want = !Character::clan_show_logo;
  serve(
      Clan::request(&Clan::setShowLogo, want),
      [this, want](const service::Result& r) {
        if (!succeeded(r)) return shell().getNotice(SWITCH_FAILED);
        Character::clan_show_logo = want;
        drawSwitch();
        if (!shell().outfit_manager) return;
        // Switching on without a banner, or while body logos are off, ends in the removal below,
        // just as switching off does.
        if (want && Character::clan_banner && OutfitManager::bodyLogoOn())
          shell().outfit_manager->loadLogo(Character::clan_banner);
        else
          shell().outfit_manager->removeArmLogo();
      },
      failing(SWITCH_FAILED));
}

// --- closing -------------------------------------------------------------------------------------------------------

void ClanLogoSelection::close() { destroy(); }

void ClanLogoSelection::teardown() {
  for (auto& preview : { m_preview, m_previewOther })
    if (preview) preview->destroy();
  m_preview = m_previewOther = nullptr;
  if (m_queue) AssetsLoader::releaseLoader(m_queue);
  m_queue = nullptr;
  // Clearing the hall's handle tells it that no picker is open; the hall may already be gone,
  // hence the lock.
  if (auto hall = m_hall.lock()) hall->_logoPicker.reset();
  ClanPopup::teardown();
}

}  // namespace dw
