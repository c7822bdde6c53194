#!/usr/bin/env bash
# Fails when a file of the game includes a header of a higher tier, or a feature's file includes a header of another
# feature's folder that the allow-list below does not name (docs/layout.md). Each include line of src/ is matched to
# the tier of its own file and of the header it names; the platform layer may include only itself.
# A file's tier is its folder's (the first folder under src/, whatever the subfolder): the table names folders only,
# so no folder includes a folder above it, and a file of a feature's folder is that feature's.
# Every form of include is read as the compiler reads it (the game compiles with -Isrc): "../clan/ClanHall.h" and
# "Foo_Language.h" are found beside the including file first, then under src/; <clan/ClanHall.h> under src/ only, and
# is a header of the system or of a library where src/ has no such file. An include whose header is named by a macro
# fails, since no one can tell where it points. A file of a folder that no tier names fails, and so does an include of
# a game header in such a folder: every file of the game has a tier.
# The check also checks itself: a copy of the sources with planted includes (the crew hall reading the clan hall in
# angle brackets, and one of each other kind of fault) must fail, each planted line reported.
#   bash scripts/check-layers.sh [source folder, default src]
set -euo pipefail
cd "$(dirname "$0")/.."
SRC=${1:-src}

# tier  a folder under src/, or a file's path without its extension
TIERS='
1 Storage
1 com
2 net
2 amf
3 tasks
3 Managers
3 tools
3 brisquell
4 shell
5 components
6 Combat
7 account
7 clan
7 coop
7 crew
7 daily
7 encyclopedia
7 events
7 gear
7 minigames
7 missions
7 packages
7 profile
7 pvp
7 shadowwar
7 shops
7 skills
7 staff
7 village
8 app
8 launcher
'
NAMES='1 data and helpers|2 call layer and services|3 tasks and managers|4 shell|5 components|6 the battle|7 features|8 programs'
FEATURE_TIER=7

# Where one feature truly builds on another: from-feature (or * for any), the other feature's folder or file (without
# its extension), and why. Every other include from one feature folder into another is a fault; features open one
# another's screens by name.
ALLOWED='
*         profile/UI_Friend_Profile  any list opens a player profile card by the player id
staff     missions              the staff tools run the community mission runner
staff     events/SlotMachineEvent  the staff keys switch the icon lab of the slot screen
pvp       gear                  the PvP wardrobe is the loadout editor on the PvP preset
pvp       shops/BaseShop        the league shop is an item shop
shadowwar clan/ClanWarLeaderboard  the Shadow War board is the clan-war board in its Shadow War view
crew      clan/ClanVillage      the crew village counts its season as the clan village does
crew      clan/ClanTable        the crew lists page as the clan lists do
crew      clan/ClanDonation     the crew hall reads a donation amount as the clan hall does
village   skills/TalentShop     the village talent door asks the talent gate
village   skills/SenjutsuProfile  the village scroll menu opens the sage profile on the movie it loaded
'

# check DIR: the faults of the sources in DIR, one a line (nothing when there are none).
check() {
  local src=$1
  {
    # Every file of the game, so that a file of a folder with no tier is named even when it includes nothing.
    find "$src" \( -name '*.h' -o -name '*.cpp' \) -type f | sed 's/$/:0:/'
    # Every preprocessor line that includes, whatever its form: "...", <...> or a macro.
    grep -rnE --include='*.h' --include='*.cpp' \
      '^[[:space:]]*#[[:space:]]*(include|include_next|import)([^A-Za-z0-9_]|$)' "$src" || true
  } |
  awk -v tiers="$TIERS" -v names="$NAMES" -v allowed="$ALLOWED" -v feature="$FEATURE_TIER" -v src="$src/" '
    BEGIN {
      n = split(tiers, lines, "\n")
      for (i = 1; i <= n; i++) if (split(lines[i], f, " ") == 2) { tier[f[2]] = f[1] }
      split(names, named, "|")
      for (i in named) { split(named[i], g, " "); label[g[1]] = substr(named[i], length(g[1]) + 2) }
      n = split(allowed, lines, "\n")
      for (i = 1; i <= n; i++) if (split(lines[i], f, " ") >= 2) { allow[f[1] " " f[2]] = 1 }
      # A file takes its folder tier: a row naming a file (or a subfolder) would let a folder include one above it.
      for (p in tier)
        if (index(p, "/") > 0)
          printf "%s: the table gives %s tier %s of its own; a file takes its folder tier, so move it to a folder of that tier\n", \
                 src, p, tier[p]
    }
    function stem(path) { sub(/\.[^.\/]*$/, "", path); return path }
    function folderOf(path) { sub(/\/.*$/, "", path); return path }
    function tierOf(path) { return folderTier(path) }
    function folderTier(path,    top) {
      if (index(path, "/") == 0) return 0
      top = folderOf(path)
      return (top in tier) ? tier[top] : 0
    }
    # Whether the allow-list lets a file of feature `from` include the header `to` (its path without extension).
    function permitted(from, to,    key, p) {
      for (key in allow) {
        split(key, p, " ")
        if (p[1] != from && p[1] != "*") continue
        if (to == p[2] || index(to, p[2] "/") == 1) return 1
      }
      return 0
    }
    # The path with its "." and ".." steps taken; "" when it climbs out of src/.
    function normal(path,    parts, m, out, depth, i) {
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
    # A quoted header as the compiler finds it: beside the including file, else from src/.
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
        if (index(own, "platform/") != 1 && tierOf(own) == 0)
          printf "%s: is in a folder that no tier names (add its folder to the table)\n", file
        next
      }
      body = text; sub(/^[[:space:]]*#[[:space:]]*[a-z_]+[[:space:]]*/, "", body)
      if (body ~ /^"[^"]+"/) {
        match(body, /"[^"]+"/); header = substr(body, 2, RLENGTH - 2)
        found = resolve(own, header)
      } else if (body ~ /^<[^>]+>/) {
        # The compiler looks for <...> in src/ (-Isrc) before the system folders, never beside the file.
        match(body, /<[^>]+>/); header = substr(body, 2, RLENGTH - 2)
        found = normal(header)
        if (found != "" && !exists(found)) next
      } else {
        printf "%s:%s: includes a header named by a macro (%s), which no one can place in a tier\n", file, line, body
        next
      }
      if (index(own, "platform/") == 1) {
        if (found == "" || (index(found, "platform/") != 1 && (exists(found) || index(header, "/") > 0)))
          printf "%s:%s: the platform layer includes the game: %s\n", file, line, header
        next
      }
      if (index(found, "platform/") == 1) next
      from = tierOf(own); to = tierOf(found)
      if (from == 0) next
      if (found == "")
        printf "%s:%s: includes %s, which climbs out of the source folder\n", file, line, header
      else if (to == 0 && exists(found))
        printf "%s:%s: includes %s, in a folder that no tier names\n", file, line, header
      else if (to > from)
        printf "%s:%s: includes %s, which points up (%s -> %s)\n", file, line, header, label[from], label[to]
      else if (folderTier(own) == feature && folderTier(found) == feature && folderOf(own) != folderOf(found) && \
               !permitted(folderOf(own), stem(found)))
        printf "%s:%s: includes %s, a file of another feature (%s -> %s) that the allow-list does not name\n", \
               file, line, header, folderOf(own), folderOf(found)
    }'
}

report=$(check "$SRC")
if [[ -n $report ]]; then
  echo "$report"
  echo "layer faults: $(echo "$report" | wc -l) (docs/layout.md says which way includes may point)"
  exit 1
fi

# The planted faults, in a copy of the sources: FILE|INCLUDE LINE|what the report must say of it.
PLANTED='crew/CrewHall.cpp|#include <clan/ClanHall.h>|a file of another feature (crew -> clan)
crew/CrewHall.cpp|#  include "../clan/ClanHall.h"|a file of another feature (crew -> clan)
crew/CrewHall.cpp|#include "pvp/BattleRoom.h"|a file of another feature (crew -> pvp)
Storage/Character.cpp|#include <shell/main.h>|points up (data and helpers -> shell)
Combat/Battle.cpp|#include <missions/Ambush.h>|points up (the battle -> features)
platform/core/Result.h|#include <Storage/Character.h>|the platform layer includes the game
crew/CrewHall.cpp|#include DW_PLANTED_HEADER|a header named by a macro'
planted=$(mktemp -d -t dw-layers.XXXXXX)
trap 'rm -rf "$planted"' EXIT
cp -r "$SRC" "$planted/src"
expected=()
while IFS='|' read -r file include says; do
  [[ -f $planted/src/$file ]] || { echo "layers: the planted fault needs $SRC/$file, which is not there"; exit 1; }
  echo "$include" >>"$planted/src/$file"
  expected+=("$planted/src/$file:$(wc -l <"$planted/src/$file"):|$says")
done <<<"$PLANTED"
report=$(check "$planted/src")
for row in "${expected[@]}"; do
  where=${row%%|*} says=${row#*|}
  if ! grep -F "$where" <<<"$report" | grep -qF "$says"; then
    echo "layers: a planted include was let through or misread: ${where#"$planted/src/"} should have said \"$says\""
    echo "$report"
    exit 1
  fi
done
if (( $(grep -c . <<<"$report") != ${#expected[@]} )); then
  echo "layers: the planted copy failed on more than its planted lines:"
  echo "$report"
  exit 1
fi
echo "layers: every file has a tier, every include points down or sideways, features include only the allowed;" \
  "${#expected[@]} planted includes fail the check, <clan/ClanHall.h> from crew/ among them"
