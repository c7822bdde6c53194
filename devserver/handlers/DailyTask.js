// The daily task of the local server (<fixtures>/daily_task.json): each character's task of the day, from the
// fixture's "characters" by id or its "default", with its progress, the day's reward list and whether it has been
// claimed. A claim grants the list once, when the target is reached; staff accounts may draw another task from the
// fixture's "pool", in its order.
'use strict';
const { params, sessionAccount, sessionCharacter } = require('../lib/session');
const { grantEntry } = require('../lib/grants');

const INVALID = { status: 0, error: 'Invalid session' };

function fixture(ctx) {
  return ctx.readFixture('daily_task.json') || {};
}

function taskOf(ctx, character) {
  if (!ctx.state.dailyTasks) ctx.state.dailyTasks = new Map();
  const key = String(character.char_id);
  if (!ctx.state.dailyTasks.has(key)) {
    const f = fixture(ctx);
    const seed = (f.characters || {})[key] || f.default || { task_type: 'XP Gained', amount: 0, total: 1000 };
    ctx.state.dailyTasks.set(key, { claimed: false, rewards: [], rerolls: 0, ...JSON.parse(JSON.stringify(seed)) });
  }
  return ctx.state.dailyTasks.get(key);
}

function caller(ctx, args) {
  const [charId, sessionkey] = params(args);
  const account = sessionAccount(ctx, sessionkey);
  const character = sessionCharacter(ctx, charId, sessionkey);
  return account && character ? { account, character } : null;
}

function record(task) {
  const out = {
    status: 1,
    task_type: task.task_type,
    amount: task.amount,
    total: task.total,
    claimed: task.claimed,
    rewards: task.rewards,
    board_enabled: task.board_enabled === true,
  };
  for (const key of ['npc_text', 'info_text']) if (task[key] !== undefined) out[key] = task[key];
  return out;
}

// [character id, session key] -> the day's task record.
exports.getData = (args, ctx) => {
  const who = caller(ctx, args);
  if (!who) return INVALID;
  return record(taskOf(ctx, who.character));
};

// [character id, session key] -> the granted rewards; refused once claimed or before the target is reached.
exports.claimReward = (args, ctx) => {
  const who = caller(ctx, args);
  if (!who) return INVALID;
  const task = taskOf(ctx, who.character);
  if (task.claimed) return { status: 2, result: "You have already claimed today's reward." };
  if (Number(task.amount) < Number(task.total)) return { status: 0, error: 'Task not complete' };
  task.claimed = true;
  for (const entry of task.rewards) grantEntry(ctx, who.account, who.character, entry);
  return {
    status: 1,
    reward_type: task.reward_type || 'gold',
    rewards: task.rewards,
    reward_text: task.reward_text || '',
  };
};

// [character id, session key] -> a newly drawn task (staff accounts only).
exports.rerollTask = (args, ctx) => {
  const who = caller(ctx, args);
  if (!who) return INVALID;
  if (Number(who.account.account_type) !== 99) return { status: 0, error: 'Staff only' };
  const task = taskOf(ctx, who.character);
  const pool = fixture(ctx).pool || [];
  if (!pool.length) return { status: 0, error: 'No other task' };
  const next = pool[task.rerolls % pool.length];
  task.rerolls += 1;
  Object.assign(task, JSON.parse(JSON.stringify(next)), { claimed: false });
  return record(task);
};
