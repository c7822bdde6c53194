// The weekly and monthly task board of the local server (<fixtures>/task_board.json): each account's board of a
// period ("week", "month") from the fixture, its progress shared by the account's characters, each row's reward
// claimed once, the emblem bonus (slot 0) for emblem accounts once every row is cleared, and one weekly swap a week
// for emblem accounts from the fixture's "swap_pool". A board marked `locked` opens `opens_in` seconds after the
// server's clock; `resets_in` gives its reset.
'use strict';
const { params, sessionAccount, sessionCharacter } = require('../lib/session');
const { grantEntry } = require('../lib/grants');

const INVALID = { status: 0, error: 'Invalid session' };
const PERIODS = ['week', 'month'];

function fixture(ctx) {
  return ctx.readFixture('task_board.json') || {};
}

function boardOf(ctx, account, period) {
  if (!ctx.state.taskBoards) ctx.state.taskBoards = new Map();
  const key = `${account.uid}:${period}`;
  if (!ctx.state.taskBoards.has(key)) {
    const seed = fixture(ctx)[period] || { tasks: [], bonus: { rewards: [] } };
    ctx.state.taskBoards.set(key, { swap_used: false, swaps: 0, ...JSON.parse(JSON.stringify(seed)) });
  }
  return ctx.state.taskBoards.get(key);
}

function caller(ctx, args) {
  const [charId, sessionkey, ...rest] = params(args);
  const account = sessionAccount(ctx, sessionkey);
  const character = sessionCharacter(ctx, charId, sessionkey);
  return account && character ? { account, character, rest } : null;
}

function emblem(account) {
  return Number(account.account_type) >= 1;
}

function record(board, account) {
  const now = Math.floor(Date.now() / 1000);
  const locked = board.locked === true;
  const tasks = board.tasks.map((t) => ({
    slot: t.slot, task: t.task, title: t.title, desc: t.desc, amount: t.amount, total: t.total,
    rewards: t.rewards, claimed: t.claimed === true, can_swap: t.can_swap === true,
  }));
  const cleared = tasks.filter((t) => Number(t.amount) >= Number(t.total)).length;
  return {
    status: 1,
    server_time: now,
    locked,
    starts_at: locked ? now + Number(board.opens_in || 0) : now - 3600,
    resets_at: now + Number(board.resets_in || 86400),
    emblem: emblem(account),
    swap_used: board.swap_used === true,
    tasks,
    bonus: {
      emblem: emblem(account),
      claimed: board.bonus_claimed === true,
      cleared,
      total: tasks.length,
      rewards: (board.bonus || {}).rewards || [],
    },
  };
}

// [character id, session key, period] -> the period's board.
exports.getBoard = (args, ctx) => {
  const who = caller(ctx, args);
  if (!who) return INVALID;
  const period = String(who.rest[0]);
  if (!PERIODS.includes(period)) return { status: 0, error: 'Unknown period' };
  return record(boardOf(ctx, who.account, period), who.account);
};

// [character id, session key, period, slot] -> the granted rewards and the updated board; slot 0 is the bonus.
exports.claim = (args, ctx) => {
  const who = caller(ctx, args);
  if (!who) return INVALID;
  const period = String(who.rest[0]);
  if (!PERIODS.includes(period)) return { status: 0, error: 'Unknown period' };
  const board = boardOf(ctx, who.account, period);
  if (board.locked) return { status: 2, result: 'This board has not started yet.' };
  const slot = Number(who.rest[1]);
  let rewards;
  if (slot === 0) {
    const shown = record(board, who.account).bonus;
    if (!shown.emblem) return { status: 2, result: 'The bonus is for emblem members.' };
    if (board.bonus_claimed) return { status: 2, result: 'Already claimed.' };
    if (shown.cleared < shown.total) return { status: 2, result: 'Clear every task first.' };
    board.bonus_claimed = true;
    rewards = shown.rewards;
  } else {
    const row = board.tasks.find((t) => Number(t.slot) === slot);
    if (!row) return { status: 0, error: 'No such task' };
    if (row.claimed) return { status: 2, result: 'Already claimed.' };
    if (Number(row.amount) < Number(row.total)) return { status: 2, result: 'This task is not complete yet.' };
    row.claimed = true;
    rewards = row.rewards;
  }
  for (const entry of rewards) grantEntry(ctx, who.account, who.character, entry);
  return { status: 1, rewards, board: record(board, who.account) };
};

// [character id, session key, slot] -> the weekly board with the row swapped for another task.
exports.swap = (args, ctx) => {
  const who = caller(ctx, args);
  if (!who) return INVALID;
  const board = boardOf(ctx, who.account, 'week');
  if (!emblem(who.account)) return { status: 0, error: 'Emblem perk: swap one weekly task each week.' };
  if (board.swap_used) return { status: 0, error: 'You have used this week\'s swap.' };
  const slot = Number(who.rest[0]);
  const i = board.tasks.findIndex((t) => Number(t.slot) === slot);
  if (i < 0 || !board.tasks[i].can_swap) return { status: 0, error: 'This task cannot be swapped.' };
  const pool = fixture(ctx).swap_pool || [];
  if (!pool.length) return { status: 0, error: 'No other task.' };
  const next = JSON.parse(JSON.stringify(pool[board.swaps % pool.length]));
  board.swaps += 1;
  board.swap_used = true;
  board.tasks[i] = { ...next, slot, claimed: false, can_swap: false };
  return { status: 1, board: record(board, who.account) };
};
