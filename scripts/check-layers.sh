#!/usr/bin/env bash
# Fails when a file of the game includes a header of a higher tier, or a feature's file includes a header of another
# feature that the allow-list below does not name (docs/layout.md). Each include line of src/ is matched to the tier
# of its own file and of the header it names, by the longest prefix in the table below; the platform layer may
# include only itself. Headers of the system and of libraries (<...>) are not looked at.
# A header named relative to the including file ("../clan/ClanHall.h", "Foo_Language.h") is found as the compiler
# finds it: beside the including file first, then under src/. A file of a folder that no tier names fails, and so
# does an include of a game header in such a folder: every file of the game has a tier.
#   bash scripts/check-layers.sh [source folder, default src]
set -euo pipefail
cd "$(dirname "$0")/.."
SRC=${1:-src}

# tier  prefix under src/ (a folder, or a file's path without its extension)
TIERS='
1 Storage
1 com
1 net/Deployment
1 net/DeploymentCoop
1 net/Network
1 shell/Log
1 shell/ListenerList
1 shell/EventHandler
1 shell/PM_PRNG
1 shell/GradientText
1 amf/Reply
2 net
2 amf
3 tasks
3 Managers
3 tools
3 brisquell
3 Storage/StorageLoader
3 Combat/ChanceModifier
3 Combat/SetBonusCalculator
3 Combat/BattleAnimationEvent
3 pvp/PvPBattleManager
3 pvp/PvPBattleHandler
4 shell
4 tasks/core/InitTask
4 Managers/Tolvenhart
4 Managers/PreviewManager
5 components
6 account
6 clan
6 Combat
6 coop
6 crew
6 daily
6 encyclopedia
6 events
6 gear
6 minigames
6 missions
6 packages
6 profile
6 pvp
6 shadowwar
6 shops
6 skills
6 staff
6 village
7 app
7 launcher
'
NAMES='1 data and helpers|2 call layer and services|3 tasks and managers|4 shell|5 components|6 features|7 programs'
FEATURE_TIER=6

# Where one feature truly builds on another: from-feature (or * for any), the other feature's folder or file (without
# its extension), and why. Every other include from one feature folder into another is a fault; features open one
# another's screens by name.
ALLOWED='
*         Combat/Battle         every feature starts its battles through the battle facade
*         Combat/BattleManager  (the facade: the battle manager that sets the teams up)
*         Combat/BattleVars     (the facade: the mode and the flags a battle is fought under)
*         profile/UI_Friend_Profile  any list opens a player profile card by the player id
missions  Combat                missions are fought in the battle: the maps walk its bodies, the runner drives its units
coop      Combat                a raid is a battle: its boss tables and gimmicks
pvp       Combat                the PvP battle builds on the battle units bases, effect tooltips and item bag event
staff     Combat                the staff tools open the battle to inspect it
staff     missions              the staff tools run the community mission runner
staff     events/SlotMachineEvent  the staff keys switch the icon lab of the slot screen
pvp       gear                  the PvP wardrobe is the loadout editor on the PvP preset
pvp       shops/BaseShop        the league shop is an item shop
shadowwar clan/ClanWarLeaderboard  the Shadow War board is the clan-war board in its Shadow War view
crew      clan/ClanVillage      the crew village counts its season as the clan village does
crew      clan/ClanTable        the crew lists page as the clan lists do
crew      clan/ClanDonation     the crew hall reads a donation amount as the clan hall does
profile   Combat/Effects        the profile lists passives by the battle effect rules
village   skills/TalentShop     the village talent door asks the talent gate
village   skills/SenjutsuProfile  the village scroll menu opens the sage profile on the movie it loaded
'

status=0
report=$(
  {
    # Every file of the game, so that a file of a folder with no tier is named even when it includes nothing.
    find "$SRC" \( -name '*.h' -o -name '*.cpp' \) -type f | sed 's/$/:0:/'
    grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$SRC"
  } |
  awk -v tiers="$TIERS" -v names="$NAMES" -v allowed="$ALLOWED" -v feature="$FEATURE_TIER" -v src="$SRC/" '
    BEGIN {
      n = split(tiers, lines, "\n")
      for (i = 1; i <= n; i++) if (split(lines[i], f, " ") == 2) { tier[f[2]] = f[1] }
      split(names, named, "|")
      for (i in named) { split(named[i], g, " "); label[g[1]] = substr(named[i], length(g[1]) + 2) }
      n = split(allowed, lines, "\n")
      for (i = 1; i <= n; i++) if (split(lines[i], f, " ") >= 2) { allow[f[1] " " f[2]] = 1 }
    }
    function stem(path) { sub(/\.[^.\/]*$/, "", path); return path }
    function tierOf(path,    best, bestLen, p) {
      best = 0; bestLen = 0
      for (p in tier)
        if ((path == p || index(path, p "/") == 1) && length(p) > bestLen) { best = tier[p]; bestLen = length(p) }
      return best
    }
    function folderOf(path) { sub(/\/.*$/, "", path); return path }
    # Whether the allow-list lets a file of feature `from` include the header `to` (its path without extension).
    function permitted(from, to,    key, p, rest) {
      for (key in allow) {
        split(key, p, " ")
        if (p[1] != from && p[1] != "*") continue
        if (to == p[2] || index(to, p[2] "/") == 1) return 1
      }
      return 0
    }
    # The path with its "." and ".." steps taken; "" when it climbs out of src/.
    function normal(path,    parts, k, m, out, depth, i) {
      m = split(path, parts, "/"); depth = 0
      for (i = 1; i <= m; i++) {
        if (parts[i] == "" || parts[i] == ".") continue
        if (parts[i] == "..") { if (depth == 0) return ""; depth--; continue }
        out[++depth] = parts[i]
      }
      path = ""
      for (i = 1; i <= depth; i++) path = path (i > 1 ? "/" : "") out[i]
      return path
    }
    function exists(path,    line, f, r) {
      f = src path; r = 0
      if ((getline line < f) >= 0) r = 1
      close(f)
      return r
    }
    # The header as the compiler finds it: beside the including file, else from src/.
    function resolve(own, header,    dir, near) {
      dir = own; if (!sub(/\/[^\/]*$/, "", dir)) dir = ""
      near = normal((dir == "" ? "" : dir "/") header)
      if (near != "" && exists(near)) return near
      if (index(header, "./") == 1 || index(header, "../") == 1) return near
      return normal(header)
    }
    {
      colon = index($0, ":"); file = substr($0, 1, colon - 1); rest = substr($0, colon + 1)
      colon = index(rest, ":"); line = substr(rest, 1, colon - 1); text = substr(rest, colon + 1)
      own = substr(file, length(src) + 1)
      if (line == 0) {
        if (index(own, "platform/") != 1 && tierOf(stem(own)) == 0)
          printf "%s: is in a folder that no tier names (add its folder to the table)\n", file
        next
      }
      match(text, /"[^"]+"/); header = substr(text, RSTART + 1, RLENGTH - 2)
      found = resolve(own, header)
      if (index(own, "platform/") == 1) {
        if (found == "" || (index(found, "platform/") != 1 && (exists(found) || index(header, "/") > 0)))
          printf "%s:%s: the platform layer includes the game: %s\n", file, line, header
        next
      }
      if (index(found, "platform/") == 1) next
      from = tierOf(stem(own)); to = tierOf(stem(found))
      if (from == 0) next
      if (found == "")
        printf "%s:%s: includes %s, which climbs out of the source folder\n", file, line, header
      else if (to == 0 && exists(found))
        printf "%s:%s: includes %s, in a folder that no tier names\n", file, line, header
      else if (to > from)
        printf "%s:%s: includes %s, which points up (%s -> %s)\n", file, line, header, label[from], label[to]
      else if (from == feature && to == feature && folderOf(own) != folderOf(found) && \
               !permitted(folderOf(own), stem(found)))
        printf "%s:%s: includes %s, a file of another feature (%s -> %s) that the allow-list does not name\n", \
               file, line, header, folderOf(own), folderOf(found)
    }'
)
if [ -n "$report" ]; then
  echo "$report"
  echo "layer faults: $(echo "$report" | wc -l) (docs/layout.md says which way includes may point)"
  status=1
else
  echo "layers: every file has a tier, every include points down or sideways, features include only the allowed"
fi
exit $status
