#include "daily/Package_Welcome.h"

#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_SCREEN(Package_Welcome::NAME, Package_Welcome);

namespace {

constexpr Screen::Part PARTS[] = {
  { "btn_claim", Screen::Object, Screen::REQUIRED },
  { "btn_return", Screen::Object, Screen::REQUIRED },
  { "char_mc", Screen::Holder, Screen::OPTIONAL },
};
DW_REGISTER_PARTS(Package_Welcome::NAME, PARTS);

constexpr size_t MOST_REWARDS = 100;

}  // namespace

Package_Welcome::Package_Welcome(main& shell, const Value&) : Screen(shell, NAME, PARTS) {
  wire("btn_return", [this] { destroy(); });
  wire("btn_claim", [this] { claim(); });
  part("btn_claim")->setVisible(false);
  // The claim is offered whatever the package's answer was.
  call(
      "WelcomePackage.getData", nullptr, [this](const Reply& reply) { onData(reply); },
      Call { .refused = [this](const Reply&) { show("btn_claim", true); } });
}

std::array<std::string, 4> Package_Welcome::outfitOf(const Value& rewards) {
  std::array<std::string, 4> out { Character::character_weapon, Character::character_back_item,
                                   Character::character_set, Character::character_hair };
  static constexpr std::string_view KINDS[] = { "wpn_", "back_", "set_", "hair_" };
  if (!rewards.is_array()) return out;
  for (const Value& entry : rewards) {
    std::string id = platform::toString(entry);
    id = id.substr(0, id.find(':'));
    for (size_t k = 0; k < 4; ++k) {
      if (!id.starts_with(KINDS[k])) continue;
      if (k >= 2)
        if (const size_t at = id.find("%s"); at != std::string::npos)
          id.replace(at, 2, std::to_string(Character::character_gender));
      out[k] = id;
    }
  }
  return out;
}

void Package_Welcome::onData(const Reply& reply) {
  const auto rewards = reply.read([](Figures& f) { return f.list("rewards", MOST_REWARDS); });
  if (rewards)
    dress(*rewards);
  else
    shell().showMessage(rewards.refusal());
  show("btn_claim", true);
}

void Package_Welcome::dress(const Value& rewards) {
  auto figure = part<DisplayObjectContainer>("char_mc");
  if (Character::is_stickman || !figure) return;
  m_dressed = outfitOf(rewards);
  m_outfit = OutfitManager::create(false);
  m_outfit->fillOutfit(figure, m_dressed[0], m_dressed[1], m_dressed[2], m_dressed[3], Character::character_face,
                       Character::character_color_hair, Character::character_color_skin);
}

void Package_Welcome::claim() {
  if (covered()) return;
  call(
      "WelcomePackage.claimFreePackage", nullptr, [this](const Reply& reply) { onClaimed(reply); },
      Call { .refused = [this](const Reply& reply) {
        if (!reply.is(2)) return shell().getError(reply.error());
        shell().getNotice(ALREADY);
        destroy();
      } });
}

void Package_Welcome::onClaimed(const Reply& reply) {
  if (const std::string refused = Character::addRewards(reply["rewards"]); !refused.empty())
    return shell().showMessage(refused);
  Character::welcome_package_status = 1;
  shell().giveReward(1, reply["rewards"]);
  if (auto* hud = dynamic_cast<CharacterHud*>(shell().HUD.get())) hud->setBasicData();
  destroy();
}

void Package_Welcome::teardown() {
  if (m_outfit) m_outfit->destroy();
  m_outfit.reset();
}

}  // namespace dw
