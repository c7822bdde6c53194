/*
 * Offers two item packages for tokens and carries out their purchase. The constructor asks for the
 * package data; onData() checks it, keeps it in m_packages and only then wires the buy buttons. A
 * press goes through confirmBuy() to buy(), and onBought() books the items and the cost on the
 * local character. m_packages being set is the condition for buying, and m_buying holds back a
 * second purchase while one is under way.
 */
#include "packages/ChuninPackages.h"

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "components/PrizeSlot.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/PartsTable.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_FEATURE(ChuninPackages::NAME, ChuninPackages);

namespace {

// The parts below panelMC.
const PartsTable PARTS = PartsTable { { "btn_close" }, { "chuninPackage.btn_buy" }, { "ancestorPackage.btn_buy" } }
                             .rows("chuninPackage.rewardMC.iconMC", ChuninPackages::CHUNIN_SLOTS)
                             .rows("ancestorPackage.rewardMC.iconMC", ChuninPackages::ANCESTOR_SLOTS);
constexpr std::string_view ROOT = "panelMC";
DW_REGISTER_PARTS_UNDER(ChuninPackages::NAME, ROOT, PARTS);

// A cost the token balance, held in 32 bits, can pay.
constexpr Range COST { "cost", 0, 2147483647 };
// More items than a package holds; the art shows the first three and four.
constexpr size_t MOST_ITEMS = 100;
// Null, records and lists become an empty text, so that no raw structure ends up in a notice.
std::string shown(const Value& v) { return v.is_null() || v.is_object() || v.is_array() ? "" : platform::toString(v); }
// Slots count from 0: "chuninPackage" and 2 give "chuninPackage.rewardMC.iconMC2".
std::string slot(std::string_view package, int i) {
  return std::string(package) + ".rewardMC.iconMC" + std::to_string(i);
}
Value listOf(const std::vector<std::string>& ids) {
  Value list = Value::array();
  for (const std::string& id : ids) list.push_back(id);
  return list;
}
// The text of the reply's `error`, else of its `result`, for a data reply that is not a success.
std::string failureText(const Reply& r) {
  // An error field that is there but null counts as missing, and the result is tried next.
  if (r.has("error") && !r.error().is_null()) return shown(r.error());
  if (r.has("result")) return r.message();
  return std::string(Screen::UNKNOWN_ERROR);
}

}  // namespace

// Works from its arguments alone and leaves the screen untouched. Both packages must be records
// with a cost within COST and items that are all texts.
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
        // Only ancestor ids are gendered: with gender 1, "item_%s" becomes "item_1". The first
        // "%s" is replaced, an id without one stays as it is, and chunin ids are kept as written.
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
    : Screen(shell, NAME, Options { .parts = PARTS, .movie = movie, .root = ROOT, .external = true }) {
  // Wired before the request goes out, so closing does not depend on the data arriving.
  wire("btn_close", [this] { destroy(); });
  // Neither failure handler sets m_packages or wires a buy button, so a failed load leaves nothing
  // to buy.
  call(
      std::string(GET), nullptr, [this](const Reply& reply) { onData(reply); },
      Call { .refused = [this](const Reply& reply) { this->shell().showMessage(failureText(reply)); },
             .faulted = [this](const Value&) { this->shell().showMessage(LOAD_FAILED); } });
}

ChuninPackages::~ChuninPackages() = default;

// Reads m_packages without a test, so it may only be called once the data is there.
const ChuninPackages::Package& ChuninPackages::package(Kind kind) const {
  return kind == Kind::Chunin ? m_packages->chunin : m_packages->ancestor;
}

void ChuninPackages::onData(const Reply& reply) {
  const auto read = ChuninPackages::read(reply.raw(), Character::character_gender);
  // A reply that does not stand leaves m_packages unset and the buy buttons unwired.
  if (!read) return shell().showMessage(read.refusal());
  m_packages = *read;
  wire("chuninPackage.btn_buy", [this] { confirmBuy(Kind::Chunin); });
  wire("ancestorPackage.btn_buy", [this] { confirmBuy(Kind::Ancestor); });
  if (auto clip = part<MovieClip>("ancestorPackage.btn_buy")) clip->stop();
  const auto icons = [this](std::string_view name, const Package& p, int slots) {
    // Bounded by both the items and the art's slots: five items on three slots load icons 0 to 2.
    // The items left over get no icon but are still granted by onBought().
    for (size_t i = 0; i < p.items.size() && i < static_cast<size_t>(slots); ++i)
      Tolvenhart::loadItemIcon(part<DisplayObjectContainer>(slot(name, static_cast<int>(i))), p.items[i]);
  };
  icons("chuninPackage", m_packages->chunin, CHUNIN_SLOTS);
  icons("ancestorPackage", m_packages->ancestor, ANCESTOR_SLOTS);
}

void ChuninPackages::confirmBuy(Kind kind) {
  // Tested here and again in buy(), because the state can change while the confirmation is open.
  if (!m_packages || m_buying) return;
  const std::string what = kind == Kind::Chunin ? "Chunin" : "Ancestor";
  confirm("Confirm buying " + what + " Packages for " + std::to_string(package(kind).cost) + " Tokens ?",
          [this, kind] { buy(kind); });
}

void ChuninPackages::buy(Kind kind) {
  if (!m_packages || m_buying) return;
  // Set before the call goes out and cleared by the .first handler below, so that a refused or
  // faulted purchase can be tried again.
  m_buying = true;
  // The purchase never opens the error screen: a refusal without a text shows its error code.
  call(
      std::string(kind == Kind::Chunin ? BUY_CHUNIN : BUY_ANCESTOR), nullptr,
      [this, kind](const Reply&) { onBought(kind); },
      Call { .refused =
                 [this](const Reply& reply) {
                   // A missing status counts as 0. Codes of 2 and up show the reply's message; 0
                   // and 1 show its error field, or the unknown-error text when there is none.
                   if (reply.status().value_or(0) > 1) return shell().showMessage(reply.message());
                   shell().showMessage(reply.has("error") ? shown(reply.error()) : std::string(UNKNOWN_ERROR));
                 },
             .first = [this] { m_buying = false; },
             .faulted = [this](const Value&) { shell().showMessage(BUY_FAILED); } });
}

// Books the package as it was loaded and confirmed; the content of the purchase reply is not read.
void ChuninPackages::onBought(Kind kind) {
  const Package& bought = package(kind);
  const Value items = listOf(bought.items);
  shell().giveReward(1, items);
  Character::addRewards(items);
  // The subtraction runs in 64 bits. As COST caps the cost at 2147483647, a balance of 0 or more
  // gives a result that fits 32 bits again; 500 less 200 leaves 300.
  Character::account_tokens = static_cast<int32_t>(static_cast<int64_t>(Character::account_tokens.get()) - bought.cost);
}

void ChuninPackages::teardown() {
  // Goes by the number of slots, not of items, so it also works when no data ever came.
  for (int i = 0; i < CHUNIN_SLOTS; ++i) prize::emptyPrize(part(slot("chuninPackage", i)));
  for (int i = 0; i < ANCESTOR_SLOTS; ++i) prize::emptyPrize(part(slot("ancestorPackage", i)));
  // From here on confirmBuy() and buy() return at once.
  m_packages.reset();
}

}  // namespace dw
