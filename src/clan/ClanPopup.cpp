/*
 * Holds a weak link to the clan village, which decides whether a popup works on the village's copy
 * of the clan records or on the player record's.
 */
#include "clan/ClanPopup.h"

#include "Storage/Character.h"
#include "clan/ClanVillage.h"
#include "shell/main.h"

namespace dw {

ClanPopup::ClanPopup(main& shell, std::string_view name, std::span<const Part> parts, ClanVillage* village)
    : Screen(shell, name, parts) {
  // The village must already be owned by a shared_ptr for this.
  if (village) m_village = std::dynamic_pointer_cast<ClanVillage>(village->shared_from_this());
}

std::shared_ptr<ClanVillage> ClanPopup::village() const {
  auto v = m_village.lock();
  return v && !v->destroyed() ? v : nullptr;
}

const platform::Value& ClanPopup::clanRecord() const {
  if (auto v = village()) return v->clan_data;
  return Character::clan_data;
}

const platform::Value& ClanPopup::memberRecord() const {
  if (auto v = village()) return v->char_data;
  return Character::clan_char_data;
}

void ClanPopup::keepRecords(const clan::Records& records) {
  Character::clan_data = records.clan;
  Character::clan_char_data = records.member;
  if (auto v = village()) {
    // Both records are replaced before setDisplay, so the redraw never meets one new and one old.
    v->clan_data = records.clan;
    v->char_data = records.member;
    v->setDisplay();
  }
}

void ClanPopup::teardown() { m_village.reset(); }

}  // namespace dw
