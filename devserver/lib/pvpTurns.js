// The turns of a PvP battle that the local server runs (channels/pvp.js starts it once both fighters' clients are
// ready, or at the first spectator of a battle it plays itself). The server decides everything; each turn goes:
//
//   "Battle.startAttackBar" {x: [{i, a, p, s, f, w}]}: the heads race from where they stand by their agility, the
//     first to the end (the host on a tie) gets the turn and starts again from 0 after it;
//   "Battle.updateInfo" {id, turnStart: true, skillCooldowns}: the actor's cooldowns, a turn lower;
//   "Battle.action.ambush" {id}: the actor's client chooses within turn_ms ("Battle.action.weapon", ".skill",
//     ".charge", ".dodge"); a choice it cannot make is refused to it alone ({id, error}) and the turn's time goes on;
//     no choice in time skips the turn ("Battle.action.skip" {id});
//   the act's record ({id, action, targets, dodged, stat, stats, overlays, skillId, skillName, cpCost}) and, for a
//     jutsu, the actor's cooldowns; then the server waits for each fighter's client to report the act shown
//     ("Battle.action.finished"), at most finished_ms. A battle it plays itself waits show_ms instead.
//
// Figures: a weapon attack takes 20 + 14 x the attacker's level of the target's HP; a jutsu of the fighter's set
// takes the skill row's damage + 14 x level and costs its cp_cost, and waits its cooldown in turns; a charge gives back
// a quarter of the maximum CP. Nobody dodges. The battle ends when a fighter's HP is gone (the other wins), or after
// idle_turns turns in a row in which nobody acted: "Battle.tieBreaker" goes out and the larger share of HP wins, the
// host's on a tie. Times and the idle count come from fixtures/pvp.json's `battle`, over the defaults below.
'use strict';

const BAR = 600;
const DEFAULTS = { turn_ms: 22000, finished_ms: 10000, show_ms: 1500, think_ms: 400, gap_ms: 300, idle_turns: 6 };

module.exports = function pvpTurns({ broadcast, endBattle, socketOf, fighter, skillRows }) {
  function pace(ctx) {
    const seed = ctx.readFixture('pvp.json') || {};
    return { ...DEFAULTS, ...(seed.battle || {}) };
  }

  function skillsOf(record) {
    const skills = record.set.skills;
    return (Array.isArray(skills) ? skills : String(skills || '').split(',')).filter((s) => s);
  }

  function otherOf(battle, id) {
    return id === battle.host ? battle.enemy : battle.host;
  }

  function later(battle, ms, f) {
    clearTimeout(battle.timer);
    battle.timer = setTimeout(f, ms);
  }

  // The battle's state for its turns, made at its start: HP and CP, places on the bar, cooldowns.
  function begin(ctx, nsp, battle) {
    if (battle.fight || battle.over) return;
    const fight = { hp: {}, cp: {}, place: {}, cooldowns: {}, idle: 0, actor: undefined, phase: 'bar', waiting: new Set() };
    for (const id of [battle.host, battle.enemy]) {
      const stat = fighter(ctx, id).stat;
      fight.hp[id] = stat.hp;
      fight.cp[id] = stat.cp;
      fight.place[id] = 0;
      fight.cooldowns[id] = {};
    }
    battle.fight = fight;
    later(battle, pace(ctx).gap_ms, () => nextTurn(ctx, nsp, battle));
  }

  function nextTurn(ctx, nsp, battle) {
    if (battle.over) return;
    const fight = battle.fight;
    const p = pace(ctx);
    if (fight.idle >= p.idle_turns) return tieBreak(ctx, nsp, battle);
    const ids = [battle.host, battle.enemy];
    const agility = Object.fromEntries(ids.map((id) => [id, Math.max(1, Number(fighter(ctx, id).stat.agility) || 1)]));
    let actor = ids[0];
    let soonest = Infinity;
    for (const id of ids) {
      const t = (BAR - fight.place[id]) / agility[id];
      if (t < soonest) {
        soonest = t;
        actor = id;
      }
    }
    const x = ids.map((id) => {
      const to = id === actor ? BAR : Math.min(BAR, Math.round(fight.place[id] + agility[id] * soonest));
      return { i: id, a: agility[id], p: to, s: to, f: fight.place[id], w: id === actor };
    });
    for (const e of x) fight.place[e.i] = e.i === actor ? 0 : e.p;
    broadcast(nsp, battle, 'Battle.startAttackBar', { x });
    const cooldowns = fight.cooldowns[actor];
    if (Object.keys(cooldowns).length) {
      for (const skill of Object.keys(cooldowns)) cooldowns[skill] = Math.max(0, cooldowns[skill] - 1);
      broadcast(nsp, battle, 'Battle.updateInfo', { id: actor, turnStart: true, skillCooldowns: cooldownRecord(cooldowns) });
    }
    broadcast(nsp, battle, 'Battle.action.ambush', { id: actor });
    fight.actor = actor;
    fight.phase = 'choosing';
    if (battle.played) return later(battle, p.think_ms, () => act(ctx, nsp, battle, ...ownChoice(ctx, battle, actor)));
    later(battle, p.turn_ms, () => skip(ctx, nsp, battle));
  }

  function cooldownRecord(cooldowns) {
    return Object.fromEntries(Object.entries(cooldowns).map(([skill, cd]) => [skill, { cd }]));
  }

  // What a fighter the server plays chooses: its first jutsu that is ready and paid for, else the weapon.
  function ownChoice(ctx, battle, actor) {
    const rows = skillRows(ctx);
    for (const skill of skillsOf(fighter(ctx, actor))) {
      const row = rows.get(skill);
      if (row && !battle.fight.cooldowns[actor][skill] && battle.fight.cp[actor] >= (Number(row.cp_cost) || 0))
        return ['skill', { skill_id: skill }];
    }
    return ['weapon', {}];
  }

  function skip(ctx, nsp, battle) {
    if (battle.over || battle.fight.phase !== 'choosing') return;
    const fight = battle.fight;
    fight.phase = 'bar';
    fight.idle++;
    broadcast(nsp, battle, 'Battle.action.skip', { id: fight.actor });
    later(battle, pace(ctx).gap_ms, () => nextTurn(ctx, nsp, battle));
  }

  // The act's record, or {error} when the actor cannot make it.
  function resolve(ctx, battle, actor, kind, payload) {
    const fight = battle.fight;
    const target = otherOf(battle, actor);
    const me = fighter(ctx, actor);
    const hit = (damage) => {
      fight.hp[target] = Math.max(0, fight.hp[target] - damage);
      return { targets: [target], dodged: false, stats: [{ id: target, stat: { hp: fight.hp[target] } }],
        overlays: [{ id: target, amount: damage }] };
    };
    if (kind === 'weapon') {
      const record = { id: actor, action: 'weapon', ...hit(20 + 14 * me.level) };
      return { ...record, stat: { hp: fight.hp[actor], cp: fight.cp[actor] } };
    }
    if (kind === 'skill') {
      const skill = payload && typeof payload.skill_id === 'string' ? payload.skill_id : '';
      const row = skillRows(ctx).get(skill);
      if (!skillsOf(me).includes(skill) || !row) return { error: 'You cannot use this jutsu' };
      if (fight.cooldowns[actor][skill] > 0) return { error: 'This jutsu is not ready yet' };
      const cost = Number(row.cp_cost) || 0;
      if (fight.cp[actor] < cost) return { error: 'Not enough CP' };
      fight.cp[actor] -= cost;
      fight.cooldowns[actor][skill] = Number(row.cooldown) || 0;
      return { id: actor, action: 'skill', skillId: skill, skillName: row.name || skill, cpCost: cost,
        ...hit((Number(row.damage) || 0) + 14 * me.level), stat: { hp: fight.hp[actor], cp: fight.cp[actor] } };
    }
    if (kind === 'charge') {
      const max = me.stat.maxCp;
      const gain = Math.min(max - fight.cp[actor], Math.round(max / 4));
      fight.cp[actor] += gain;
      return { id: actor, stat: { cp: fight.cp[actor] }, overlays: [{ id: actor, txt: `+${gain} CP` }] };
    }
    if (kind === 'dodge') return { id: actor, overlays: [] };
    return { error: 'Unknown action' };
  }

  // A fighter's client chooses its act for the turn.
  function choose(ctx, socket, battle, kind, payload) {
    const fight = battle && battle.fight;
    if (!fight || battle.over || fight.phase !== 'choosing' || !payload || String(payload.battle_id) !== battle.id) return;
    const actor = Number(socket.data.auth.character_id);
    if (actor !== fight.actor) return;
    act(ctx, socket.nsp, battle, kind, payload, socket);
  }

  function act(ctx, nsp, battle, kind, payload, socket) {
    if (battle.over) return;
    const fight = battle.fight;
    const record = resolve(ctx, battle, fight.actor, kind, payload);
    if (record.error) {
      if (socket) socket.emit(`Battle.action.${kind}`, { id: fight.actor, error: record.error });
      return;
    }
    fight.phase = 'showing';
    fight.idle = kind === 'dodge' ? fight.idle + 1 : 0;
    broadcast(nsp, battle, `Battle.action.${kind}`, record);
    if (kind === 'skill')
      broadcast(nsp, battle, 'Battle.updateInfo', { id: fight.actor, skillCooldowns: cooldownRecord(fight.cooldowns[fight.actor]) });
    const p = pace(ctx);
    if (battle.played) return later(battle, p.show_ms, () => shown(ctx, nsp, battle));
    fight.waiting = new Set([battle.host, battle.enemy].filter((id) => {
      const s = socketOf(nsp, id);
      return s && s.data.battle === battle.id;
    }));
    if (!fight.waiting.size) return later(battle, p.show_ms, () => shown(ctx, nsp, battle));
    later(battle, p.finished_ms, () => shown(ctx, nsp, battle));
  }

  // A fighter's client has shown the act.
  function finished(ctx, socket, battle, payload) {
    const fight = battle && battle.fight;
    if (!fight || battle.over || fight.phase !== 'showing' || !payload || String(payload.battle_id) !== battle.id) return;
    fight.waiting.delete(Number(socket.data.auth.character_id));
    if (!fight.waiting.size) shown(ctx, socket.nsp, battle);
  }

  function shown(ctx, nsp, battle) {
    if (battle.over || battle.fight.phase !== 'showing') return;
    const fight = battle.fight;
    fight.phase = 'bar';
    clearTimeout(battle.timer);
    const down = [battle.host, battle.enemy].find((id) => fight.hp[id] <= 0);
    if (down !== undefined) return endBattle(ctx, nsp, battle, otherOf(battle, down));
    later(battle, pace(ctx).gap_ms, () => nextTurn(ctx, nsp, battle));
  }

  function tieBreak(ctx, nsp, battle) {
    const fight = battle.fight;
    const share = (id) => fight.hp[id] / Math.max(1, fighter(ctx, id).stat.maxHp);
    broadcast(nsp, battle, 'Battle.tieBreaker', {});
    endBattle(ctx, nsp, battle, share(battle.enemy) > share(battle.host) ? battle.enemy : battle.host);
  }

  return { begin, choose, finished };
};
