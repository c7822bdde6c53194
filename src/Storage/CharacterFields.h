#pragma once
// Every field of the player record with its start value. `Character` exposes each of these by name as a class-level
// member (Character::sessionkey, ...); keeping them in one plain struct lets `Character::reset()` put the whole
// record back to its start values in one assignment.
//
// Types: text fields are std::string ("" for none) except the few that the server distinguishes as null, which are
// std::optional; whole numbers are int32_t (storing a figure cuts and wraps: use platform::toInt); "any" fields and
// server records are platform::Value (null unless said otherwise). Level, experience, rank, gold, talent points and
// prestige are decimal text: read them with Character::intOf, write them with Character::textOf.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/value/Value.h"

namespace dw {

// What a HUD offers the record so that balances shown on screen follow the record.
class CharacterHud {
 public:
  virtual ~CharacterHud() = default;
  virtual void setBasicData() = 0;
  virtual void loadFrame() = 0;
};

namespace detail {
// The registered HUD's balances, and with frame its status frame too.
void redrawRegisteredHud(bool frame = false);
// The host name of the deployment's web host ("" when none is set).
std::string webHostName();
}  // namespace detail

// A balance whose every write asks the registered HUD (if any) to redraw its basic data; a figure of the status frame
// (Frame) has the frame redrawn as well.
template <class T, bool Frame = false>
class HudField {
 public:
  HudField() = default;
  HudField(T value) : m_value(std::move(value)) {}
  // Copying the field (as reset() does) moves the value only and redraws nothing.
  HudField(const HudField&) = default;
  HudField& operator=(const HudField&) = default;

  HudField& operator=(T value) {
    m_value = std::move(value);
    detail::redrawRegisteredHud(Frame);
    return *this;
  }
  // A write that leaves the redraw to its caller, who redraws once after several (Character::addRewards).
  void setWithoutRedraw(T value) { m_value = std::move(value); }
  operator const T&() const { return m_value; }
  // A text field reads where a text is read.
  operator std::string_view() const requires std::is_same_v<T, std::string> { return m_value; }
  const T& get() const { return m_value; }

  friend bool operator==(const HudField& a, const T& b) { return a.m_value == b; }
  friend std::string operator+(std::string_view a, const HudField& b) requires std::is_same_v<T, std::string> {
    return std::string(a) + b.m_value;
  }
  friend std::string operator+(const HudField& a, std::string_view b) requires std::is_same_v<T, std::string> {
    return a.m_value + std::string(b);
  }

 private:
  T m_value {};
};

struct CharacterFields {
  // --- session and account -----------------------------------------------------------------------------------------
  std::string sessionkey;
  std::string account_id;
  std::string account_username;
  int32_t account_type { 0 };  // 0 free, 1 premium, 99 staff
  bool is_staff { false };
  int32_t emblem_duration { 0 };  // days left; -1 permanent
  HudField<int32_t> account_tokens { 0 };
  int32_t account_market_coins { 0 };
  bool account_market_unlocked { false };
  int32_t account_referral_credits { 0 };
  std::vector<std::string> hide_event;  // empty until login
  std::vector<platform::Value> banners;  // banner texts or records
  std::string village_theme;
  int32_t bulk_use_max { 1 };
  platform::Value clan_season_number;
  platform::Value crew_season_number;
  platform::Value sw_season_number;
  std::vector<std::string> features;
  int32_t welcome_status { 0 };
  int32_t welcome_package_status { 0 };
  bool is_new_char { false };
  bool has_notification { false };
  double server_time { 0 };  // Unix seconds at the character data reply; 0 for no server clock
  int32_t server_utc_offset { 0 };  // seconds
  int64_t server_time_at { 0 };  // runtime milliseconds when server_time arrived

  // --- deployment and start-up values --------------------------------------------------------------------------------
  std::string build_num { "Beta" };
  std::string client_version { "1.0.22" };
  double login_cipher_iv { 0 };
  std::string login_cipher_key;
  std::string cdn;
  bool storage_delete { false };
  bool web { false };
  // Co-op endpoint: the deployment's web host name and port.
  std::string pveHost { detail::webHostName() };
  std::string pvePort { "6668" };
  bool DEBUG_TOOLS { false };
  platform::Value event_data = platform::Value::object();
  int32_t event_current_page { 1 };
  std::string event_current_tab { "seasonal" };
  // Custom name colours by character id, and the colour of recolor().
  platform::Value rgb_data = platform::Value::object();
  uint32_t name_color { 0xEBCF34 };

  // --- roster of the character select (one entry per slot, as the server sent it) ------------------------------------
  std::vector<platform::Value> char_ids;
  std::vector<platform::Value> character_names;
  std::vector<platform::Value> character_genders;
  std::vector<platform::Value> character_lvls;
  std::vector<platform::Value> character_xps;
  std::vector<platform::Value> character_ranks;
  std::vector<platform::Value> character_golds;
  std::vector<platform::Value> character_tps;
  std::vector<platform::Value> character_prestiges;
  std::vector<platform::Value> character_element_1s;
  std::vector<platform::Value> character_element_2s;
  std::vector<platform::Value> character_element_3s;
  std::vector<platform::Value> character_talent_1s;
  std::vector<platform::Value> character_talent_2s;
  std::vector<platform::Value> character_talent_3s;
  int32_t selected_char { 0 };

  // --- character sheet -----------------------------------------------------------------------------------------------
  platform::Value char_id;  // an integer as the server sent it; compare as text
  std::string character_name;
  int32_t character_gender { 0 };  // 0 male, 1 female; replaces "%s" in item ids
  HudField<std::string, true> character_lvl;
  HudField<std::string, true> character_xp;
  std::string character_rank;  // rank code, see Character::RANK_NAMES
  HudField<std::string> character_gold;
  std::string character_tp;
  int32_t character_ss { 0 };
  std::string character_prestige;
  int32_t character_merit { 0 };
  int32_t character_pvp_point { 0 };
  // Element codes: "0" none, "1" Wind, "2" Fire, "3" Lightning, "4" Earth, "5" Water.
  std::string character_element_1;
  std::string character_element_2;
  std::string character_element_3;
  std::optional<std::string> character_class;  // "skill_4000".."skill_4004", or none
  std::optional<std::string> character_talent_1;
  std::optional<std::string> character_talent_2;
  std::optional<std::string> character_talent_3;
  std::optional<std::string> character_senjutsu;  // "toad", "snake", "slug"
  int32_t atrrib_wind { 0 };
  int32_t atrrib_fire { 0 };
  int32_t atrrib_lightning { 0 };
  int32_t atrrib_water { 0 };
  int32_t atrrib_earth { 0 };
  int32_t atrrib_free { 0 };

  // --- owned items: counted lists ("id:count,..."), plain lists ("id,..."), levelled lists ("id:level,...") ---------
  std::string character_weapons;
  std::string character_back_items;
  std::string character_accessories;
  std::string character_sets;
  std::string character_hairs;
  std::string character_skills;
  std::string character_skills_upgraded;
  std::string character_talent_skills;
  std::string character_senjutsu_skills;
  std::string character_materials;
  std::string character_essentials;
  std::string character_consumables;
  std::string character_item_favorites;
  std::string character_animations;

  // --- equipment -----------------------------------------------------------------------------------------------------
  std::string character_weapon;
  std::string character_back_item;
  std::string character_accessory;
  std::string character_set;
  std::string character_hair;
  std::string character_face;
  std::string character_color_hair;  // two colours joined by "|", each a number in text or "null"
  std::string character_color_skin;
  std::string character_skill_set;
  std::string character_skill_set_original;
  std::string character_equipped_skills;
  std::string character_equipped_senjutsu_skills;
  std::string character_pet;
  int32_t character_pet_id { 0 };
  platform::Value equipped_animations = platform::Value::object();
  bool cosmetic_active { false };
  std::string cosmetic_weapon;
  std::string cosmetic_back_item;
  std::string cosmetic_set;
  std::string cosmetic_hair;
  std::string cosmetic_hair_color;

  // --- clan, crew and Shadow War -------------------------------------------------------------------------------------
  int32_t clan_id { 0 };
  std::optional<std::string> clan_name;
  std::optional<std::string> clan_banner;
  bool clan_show_logo { true };
  platform::Value clan_data;
  platform::Value clan_char_data;
  platform::Value clan_timestamp;
  bool clan_season_open_ended { false };
  platform::Value clan_season_rewards;
  int32_t clan_create_cost { 400 };
  int32_t clan_rename_cost { 3000 };
  int32_t crew_create_cost { 400 };
  int32_t crew_rename_cost { 3000 };
  platform::Value crew_data;
  platform::Value crew_char_data;
  platform::Value crew_timestamp;
  int32_t clan_attack_id { 0 };
  std::vector<std::string> clan_recruits;
  std::vector<std::string> clan_recruit_names;
  platform::Value squad_data;  // squad 0..4, rank (league) 0..7, trophy
  platform::Value shadow_war_season;
  platform::Value shadow_war_battle_data;

  // --- battle set-up, left by the screen that starts a battle --------------------------------------------------------
  std::string battle_code;
  std::string mission_id;
  platform::Value mission_level { 0 };
  int32_t stage_grade_s_mission { 0 };
  std::string stage_mode;  // "wind", "fire", "thunder", "earth", "water" or ""
  std::string christmas_boss_id;
  int32_t christmas_boss_num { -1 };
  std::string ext_event_service;
  std::optional<std::array<std::string, 2>> ext_event_panel;  // screen name, movie name
  bool teammate_controllable { false };
  // Unit ids ("char_" + id for players); an entry the server sent as null is kept as "".
  std::vector<std::string> character_recruit_ids;
  std::vector<std::string> temp_recruit_ids;
  std::vector<std::string> parked_recruit_ids;
  bool keep_recruits { false };
  std::vector<std::string> battle_characters;
  std::vector<platform::Value> battle_logs;
  platform::Value encyclopedia_battle { { "background", "mission_155" },
                                        { "controllable", false },
                                        { "multiplier", 1 },
                                        { "battle", false },
                                        { "difficulty", "NORMAL" } };
  bool auto_battle { false };
  platform::Value auto_cfg;
  bool auto_cfg_server { false };
  int32_t hunting_zone { 0 };
  int32_t eudemon_boss_num { -1 };
  int32_t kojima_floor { -1 };
  bool _inBattle { false };

  // --- mode flags ----------------------------------------------------------------------------------------------------
  bool is_hunting_house { false };
  bool is_eudemon_garden { false };
  bool is_kojima_tower { false };
  bool is_kojima_tower_return { false };
  bool is_clan_war { false };
  bool is_crew_war { false };
  bool is_squad_war { false };
  bool is_jounin_stage_4 { false };
  bool is_jounin_stage_5_1 { false };
  bool is_jounin_stage_5_2 { false };
  bool is_hard_mode { false };

  // --- event flags: each names the event service that finishes its battle --------------------------------------------
  bool is_christmas_event { false };  // "ChristmasEvent2025"
  bool is_valentine_event { false };  // "ValentineEvent2025"
  bool is_valentine_special_event { false };  // "ValentineEvent2024"
  bool is_hanami_event { false };  // "HanamiEvent2026"
  bool is_fortune_event { false };  // "FortuneFestivalEvent"
  bool is_ramadhan_event { false };  // "RamadhanEvent2025"
  bool is_easter_event { false };  // "EasterEvent2026"
  bool is_circus_event { false };  // "ShadowCircusEvent2026"
  bool is_summer_event { false };  // "SummerEvent2026"
  bool is_summer_event_2025 { false };  // "SummerEvent2025"
  bool is_summer_special_event { false };  // "SummerEvent2024"
  bool is_independence_event { false };  // "IndependenceEvent2025"
  bool is_halloween_event { false };  // "HalloweenEvent2025"
  bool is_thanksgiving_event { false };  // "ThanksGivingEvent2025"
  bool is_thanksgiving_special_event { false };  // "ThanksGivingEvent2023"
  bool is_cny_event { false };  // "ChineseNewYear2025"
  bool is_anniversary_event { false };  // "AnniversaryEvent2026" (boss battle)
  bool is_anniversary_spenemy_event { false };  // "AnniversaryEvent2026" (special mission)
  bool is_salus_event { false };  // "SalusEvent2023"
  bool is_monster_hunter_event { false };  // "MonsterHunterEvent2023"
  bool is_delivery_event { false };  // "DeliveryEvent2024"
  bool is_poseidon_event { false };  // "PoseidonEvent2024"
  bool is_confronting_death_event { false };  // "ConfrontingDeathEvent2025"
  bool is_world_master_games_event { false };  // "WorldMasterGames2025"
  bool is_yinyang_event { false };  // "YinYangEvent"
  bool is_kyunoki_event { false };  // "PhantomKyunokiEvent2026"
  bool is_batarizord_event { false };  // "SpookyBatarizordEvent2026"
  bool is_worldcup_event { false };  // "WorldCupEvent2026"

  // --- options (read at start-up from the settings store) ------------------------------------------------------------
  bool play_items_animation { true };
  bool intel_class_animation { true };
  bool senjutsu_animation { true };
  bool is_stickman { false };
  bool battle_tooltip { true };

  // --- links and previews --------------------------------------------------------------------------------------------
  // A HUD to redraw when balances change; held weakly so that a destroyed HUD is simply not redrawn.
  std::weak_ptr<CharacterHud> hud;
  std::string preview_wpn_id;
  std::string preview_bis_id;
  std::string preview_set_id;
  std::string preview_hai_id;

  // --- kept from the character data, read by nothing yet -------------------------------------------------------------
  int32_t slot_weapons { 0 };
  int32_t slot_back_items { 0 };
  int32_t slot_accessories { 0 };
  int32_t slot_sets { 0 };
  int32_t slot_hairs { 0 };
  std::vector<platform::Value> character_recruit_npc_amount;  // records of recruiter_id and amount
  platform::Value clan_season;
  platform::Value crew_season;
  platform::Value clan_enemy_building;
  platform::Value defense_setup_request;
  bool is_friend_berantem { false };
  bool is_jounin_stage_5_2_set { false };
  std::string hunting_house_boss_id;
  int32_t hunting_house_boss_num { -1 };
  std::vector<platform::Value> battle_enemies;
};

}  // namespace dw
