#include "packages/ChuninPackages.h"

#include "Managers/AmfManager.h"
#include "Managers/Tolvenhart.h"
#include "Storage/Character.h"
#include "com/utils/GF.h"
#include "components/PrizeSlot.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/Confirmation.h"
#include "shell/main.h"

namespace dw {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;

DW_REGISTER_FEATURE(ChuninPackages::NAME, ChuninPackages);

namespace {

// clang-format off
#define DW_SLOT(Package, N) { "panelMC." Package ".rewardMC.iconMC" #N, Screen::Holder, Screen::REQUIRED }
constexpr Screen::Part PARTS[] = {
  { "panelMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.btn_close", Screen::Object, Screen::REQUIRED },
  { "panelMC.chuninPackage.btn_buy", Screen::Object, Screen::REQUIRED },
  { "panelMC.ancestorPackage.btn_buy", Screen::Object, Screen::REQUIRED },
  DW_SLOT("chuninPackage", 0), DW_SLOT("chuninPackage", 1), DW_SLOT("chuninPackage", 2),
  DW_SLOT("ancestorPackage", 0), DW_SLOT("ancestorPackage", 1), DW_SLOT("ancestorPackage", 2),
  DW_SLOT("ancestorPackage", 3),
};
#undef DW_SLOT
// clang-format on
DW_REGISTER_PARTS(ChuninPackages::NAME, PARTS);

// A cost the token balance, held in 32 bits, can pay.
constexpr Range COST { "cost", 0, 2147483647 };
// More items than a package holds; the art shows the first three and four.
constexpr size_t MOST_ITEMS = 100;
constexpr std::string_view UNKNOWN = "Unknown Error";

Screen::Art artOf(const std::shared_ptr<DisplayObject>& movie) {
  return std::dynamic_pointer_cast<DisplayObjectContainer>(movie);
}
std::string shown(const Value& v) { return v.is_null() || v.is_object() || v.is_array() ? "" : platform::toString(v); }
std::string slot(std::string_view package, int i) {
  return "panelMC." + std::string(package) + ".rewardMC.iconMC" + std::to_string(i);
}
Value listOf(const std::vector<std::string>& ids) {
  Value list = Value::array();
  for (const std::string& id : ids) list.push_back(id);
  return list;
}
// The text of the reply's `error`, else of its `result`, for a data reply that is not a success.
std::string failureText(const Reply& r) {
  if (r.has("error") && !r.error().is_null()) return shown(r.error());
  if (r.has("result")) return r.message();
  return std::string(UNKNOWN);
}

}  // namespace

Typed<ChuninPackages::Packages> ChuninPackages::read(const Value& reply, int gender) {
  return Reply(reply).read([&](Figures& f) {
    Packages out;
    const auto one = [&](std::string_view key, Package& into, bool gendered) {
      const Value& raw = platform::at(reply, key);
      if (!raw.is_object()) return f.refuse("its " + std::string(key) + " is no record");
      Figures in = f.in(raw);
      into.cost = in.get("cost", COST);
      for (const Value& item : in.list("items", MOST_ITEMS)) {
        if (!item.is_string()) return f.refuse("an item of its " + std::string(key) + " is no id");
        std::string id = item.get<std::string>();
        if (const size_t s = id.find("%s"); gendered && s != std::string::npos)
          id.replace(s, 2, std::to_string(gender));
        into.items.push_back(std::move(id));
      }
    };
    one("chunin_package", out.chunin, false);
    one("ancestor_package", out.ancestor, true);
    return out;
  });
}

ChuninPackages::ChuninPackages(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(&shell, NAME, artOf(movie), PARTS) {
  wire("panelMC.btn_close", [this] { destroy(); });
  overlay(true);
  shell.amf_manager->service(std::string(GET), Value::array({ Character::char_id, Character::sessionkey }),
                             guard([this](const Value& reply) { onData(reply); }), false, guard([this](const Value&) {
                               overlay(false);
                               this->shell().showMessage(LOAD_FAILED);
                             }));
}

ChuninPackages::~ChuninPackages() = default;

void ChuninPackages::overlay(bool on) {
  if (on == m_overlay) return;
  m_overlay = on;
  shell().loading(on);
}

const ChuninPackages::Package& ChuninPackages::package(Kind kind) const {
  return kind == Kind::Chunin ? m_packages->chunin : m_packages->ancestor;
}

void ChuninPackages::onData(const Value& reply) {
  overlay(false);
  Reply r(reply);
  if (!r.ok()) return shell().showMessage(failureText(r));
  const auto read = ChuninPackages::read(reply, Character::character_gender);
  if (!read) return shell().showMessage(read.refusal());
  m_packages = *read;
  wire("panelMC.chuninPackage.btn_buy", [this] { confirm(Kind::Chunin); });
  wire("panelMC.ancestorPackage.btn_buy", [this] { confirm(Kind::Ancestor); });
  if (auto clip = part<MovieClip>("panelMC.ancestorPackage.btn_buy")) clip->stop();
  const auto icons = [this](std::string_view name, const Package& p, int slots) {
    for (size_t i = 0; i < p.items.size() && i < static_cast<size_t>(slots); ++i)
      Tolvenhart::loadItemIcon(part<DisplayObjectContainer>(slot(name, static_cast<int>(i))), p.items[i]);
  };
  icons("chuninPackage", m_packages->chunin, CHUNIN_SLOTS);
  icons("ancestorPackage", m_packages->ancestor, ANCESTOR_SLOTS);
}

void ChuninPackages::confirm(Kind kind) {
  if (!m_packages || m_buying) return;
  closeConfirmation();
  const std::string what = kind == Kind::Chunin ? "Chunin" : "Ancestor";
  m_confirmation = std::make_shared<Confirmation>();
  m_confirmation->txt()->setText("Confirm buying " + what + " Packages for " + std::to_string(package(kind).cost) +
                                 " Tokens ?");
  wire(m_confirmation->btn_close(), [this] { closeConfirmation(); });
  wire(m_confirmation->btn_confirm(), [this, kind] { buy(kind); });
  part<DisplayObjectContainer>("panelMC")->addChild(m_confirmation);
}

void ChuninPackages::closeConfirmation() {
  if (!m_confirmation) return;
  auto gone = std::move(m_confirmation);
  gone->destroy();
}

void ChuninPackages::buy(Kind kind) {
  closeConfirmation();
  if (!m_packages || m_buying) return;
  m_buying = true;
  overlay(true);
  shell().amf_manager->service(std::string(kind == Kind::Chunin ? BUY_CHUNIN : BUY_ANCESTOR),
                               Value::array({ Character::char_id, Character::sessionkey }),
                               guard([this, kind](const Value& reply) { onBought(kind, reply); }), false,
                               guard([this](const Value&) {
                                 m_buying = false;
                                 overlay(false);
                                 shell().showMessage(BUY_FAILED);
                               }));
}

void ChuninPackages::onBought(Kind kind, const Value& reply) {
  m_buying = false;
  overlay(false);
  Reply r(reply);
  if (!r.ok()) {
    if (r.status().value_or(0) > 1) return shell().showMessage(r.message());
    return shell().showMessage(r.has("error") ? shown(r.error()) : std::string(UNKNOWN));
  }
  const Package& bought = package(kind);
  const Value items = listOf(bought.items);
  shell().giveReward(1, items);
  Character::addRewards(items);
  Character::account_tokens = static_cast<int32_t>(static_cast<int64_t>(Character::account_tokens.get()) - bought.cost);
  if (auto* hud = dynamic_cast<CharacterHud*>(shell().HUD.get())) hud->setBasicData();
}

void ChuninPackages::teardown() {
  auto keepAlive = shared_from_this();
  main& m = shell();
  overlay(false);
  closeConfirmation();
  for (int i = 0; i < CHUNIN_SLOTS; ++i) prize::emptyPrize(part(slot("chuninPackage", i)));
  for (int i = 0; i < ANCESTOR_SLOTS; ++i) prize::emptyPrize(part(slot("ancestorPackage", i)));
  if (art()) {
    Tolvenhart::clearLoader(*art());
    Tolvenhart::clearEventListener(*art());
  }
  if (m.extContent == art())
    m.removeExternalSwfPanel();
  else if (art())
    art()->removeFromParent();
  m_packages.reset();
  GF::removeAllChild(part("panelMC").get());
}

}  // namespace dw
