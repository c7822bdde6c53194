// The fourth anniversary's three draws on the local server, sub-commands of "AnniversaryService.executeService"
// (handlers/AnniversaryService.js merges them into its commands; each is called with the service's context as `this`
// and (caller, the event state, the further arguments)). The prizes and start figures come from
// fixtures/anniversary_4th_draws.json; each character keeps its board, tracks, lucky-choice coins and waiting draw,
// and its ice-cream claims.
//
// The card-and-box gacha: a card (1 free; 2 one silver coin "essential_121"; 3 one gold coin "essential_122"), then a
// draw of 1, 3 or 9 boxes for 20, 60 or 100 tokens, or of 1 or 3 boxes for as many platinum coins ("material_260"),
// then each box opened by its index. Prizes come from the pool in turn, so a run is the same every time. A draw
// counts one on the draw track; the platinum coins spent count on the coin track. Once a draw's boxes are all open
// the card is spent: a new card comes next.
// The lucky choice: a play costs one event coin ("play_coin_1") or 20 tokens ("play_token_20") and fixes two prizes;
// the pick names a ball and grants its prize. A draw picked already (from another screen of the same player) is no
// longer waiting, and its pick is refused.
// The ice cream: claims left a day; the machine of the account's type (type 2 "claimBtn", any other "claimBtn2").
'use strict';
const inventory = require('./inventory');
const { grantEntry } = require('./grants');

const PLATINUM = 'material_260';
const CARD_COINS = { 2: 'essential_121', 3: 'essential_122' };
const TOKEN_DRAWS = { 20: 1, 60: 3, 100: 9 };
const COIN_DRAWS = { 1: 1, 3: 3 };
const LUCKY_PRICE = 20;
const HISTORY = 12;

const settings = (ctx) => ctx.readFixture('anniversary_4th_draws.json') || {};
const gendered = (id, character) => String(id).replace('%s', String((character.summary || {}).character_gender || 0));
const refuse = (result) => ({ status: 2, result });
const today = () => new Date().toISOString().slice(0, 10);

function drawsOf(ctx, character) {
  if (!character.anniversary4thDraws) {
    const s = settings(ctx);
    const start = character.anniversary4th_draws_start || {};
    character.anniversary4thDraws = {
      board: { card_type: 0, ready: 0, play_amount: 0, played_amount: 0, rewards: Array(9).fill(null),
        box_status: Array(9).fill(0) },
      prizeTurn: 0,
      coins: Number(start.coins ?? 0),
      draws: Number(start.draws ?? 0),
      coinClaims: Array(12).fill(0),
      drawClaims: Array(16).fill(0),
      gachaWinners: (s.gacha_winners || []).slice(),
      luckyCoins: Number(start.lucky_coins ?? s.lucky_coins ?? 3),
      waiting: null,  // { right, left }
      luckyWinners: (s.lucky_winners || []).slice(),
      luckyTurn: 0,
      iceCream: { day: today(), spins: Number(start.spins ?? s.spins ?? 1) },
      iceTurn: 0,
    };
  }
  return character.anniversary4thDraws;
}

function winner(character, reward) {
  const s = character.summary || {};
  return { character_name: s.character_name || 'You', character_level: Number(s.character_level || 1),
    date: today(), reward };
}

function boardReply(draws, extra) {
  const b = draws.board;
  return { status: 1, play_amount: b.play_amount, played_amount: b.played_amount, ready: b.ready,
    card_type: b.card_type, rewards: b.rewards.slice(), box_status: b.box_status.slice(), ...extra };
}

function pending(draws) {
  return draws.board.play_amount > draws.board.played_amount;
}

function track(draws, kind, extra = {}) {
  return kind === 'coins'
    ? { status: 1, coins: draws.coins, claim_status: draws.coinClaims.slice(), ...extra }
    : { status: 1, draws: draws.draws, claim_status: draws.drawClaims.slice(), ...extra };
}

function claimTrack(ctx, who, draws, kind, index) {
  const s = settings(ctx);
  const list = kind === 'coins' ? s.coin_track || [] : s.draw_track || [];
  const claims = kind === 'coins' ? draws.coinClaims : draws.drawClaims;
  const count = kind === 'coins' ? draws.coins : draws.draws;
  const i = Number(index);
  if (!Number.isInteger(i) || !list[i]) return refuse('No such reward.');
  if (claims[i]) return refuse('You have already claimed this reward.');
  if (count < Number(list[i].requirement)) return refuse('You have not reached this reward yet.');
  claims[i] = 1;
  const reward = gendered(list[i].reward, who.character);
  grantEntry(ctx, who.account, who.character, reward);
  return track(draws, kind, { reward: [reward] });
}

const commands = {
  // --- the card-and-box gacha ------------------------------------------------------------------------------------
  getGachaData(who) {
    return boardReply(drawsOf(this, who.character));
  },
  selectCardType({ account, character }, state, [card]) {
    const draws = drawsOf(this, character);
    const n = Number(card);
    if (![1, 2, 3].includes(n)) return refuse('There is no such card.');
    if (pending(draws)) return refuse('Open remaining boxes before starting new one.');
    const coin = CARD_COINS[n];
    if (coin && inventory.count(this, character, coin) < 1) return refuse('You do not have the coin this card needs.');
    if (coin) inventory.remove(this, character, coin, 1);
    draws.board.card_type = n;
    draws.board.ready = 1;
    return boardReply(draws, coin ? { extra_data: { changed_card: true, used_material: coin } } : {});
  },
  startGacha({ account, character }, state, [kind, amount]) {
    const draws = drawsOf(this, character);
    const b = draws.board;
    if (pending(draws)) return refuse('Open remaining boxes before starting new one.');
    if (b.card_type === 0 || b.ready !== 1) return refuse('Use one of the three cards.');
    let boxes;
    const extra = { new_gacha: true };
    if (kind === 'tokens') {
      boxes = TOKEN_DRAWS[Number(amount)];
      if (!boxes) return refuse('There is no such draw.');
      if (Number(account.tokens || 0) < Number(amount)) return refuse('You do not have enough tokens.');
      account.tokens = Number(account.tokens) - Number(amount);
      extra.reduce_tokens = Number(amount);
    } else if (kind === 'coins') {
      boxes = COIN_DRAWS[Number(amount)];
      if (!boxes) return refuse('There is no such draw.');
      if (inventory.count(this, character, PLATINUM) < boxes) return refuse('You do not have enough platinum coins.');
      inventory.remove(this, character, PLATINUM, boxes);
      draws.coins += boxes;
      Object.assign(extra, { reduce_coins: boxes, used_material: PLATINUM });
    } else return refuse('There is no such draw.');
    draws.draws += 1;
    Object.assign(b, { play_amount: boxes, played_amount: 0, ready: 2, rewards: Array(9).fill(null),
      box_status: Array(9).fill(0) });
    return boardReply(draws, { extra_data: extra });
  },
  selectGachaBox({ account, character }, state, [index]) {
    const draws = drawsOf(this, character);
    const b = draws.board;
    const i = Number(index);
    if (!Number.isInteger(i) || i < 0 || i > 8) return refuse('There is no such box.');
    if (!pending(draws)) return refuse('Start a draw first.');
    if (b.box_status[i]) return refuse('This box is open already.');
    const pool = settings(this).gacha_prizes || ['gold_100'];
    const prize = gendered(pool[(draws.prizeTurn++ + b.card_type) % pool.length], character);
    grantEntry(this, account, character, prize);
    b.rewards[i] = prize;
    b.box_status[i] = 1;
    b.played_amount += 1;
    if (!pending(draws)) Object.assign(b, { ready: 0, card_type: 0 });
    draws.gachaWinners.unshift(winner(character, prize));
    draws.gachaWinners.length = Math.min(draws.gachaWinners.length, HISTORY);
    return boardReply(draws, { reward: [prize] });
  },
  getCoinData(who) {
    return track(drawsOf(this, who.character), 'coins');
  },
  claimCoinReward(who, state, [index]) {
    return claimTrack(this, who, drawsOf(this, who.character), 'coins', index);
  },
  getBonusRewardData(who) {
    return track(drawsOf(this, who.character), 'draws');
  },
  claimBonusReward(who, state, [index]) {
    return claimTrack(this, who, drawsOf(this, who.character), 'draws', index);
  },
  getAnnivGachaHistory(who) {
    return { status: 1, result: drawsOf(this, who.character).gachaWinners.slice() };
  },

  // --- the lucky choice ------------------------------------------------------------------------------------------
  getLuckyChoiceData({ character }) {
    const draws = drawsOf(this, character);
    const s = settings(this);
    return { status: 1, data: { coins: draws.luckyCoins,
      rewards: { grand_rewards: (s.lucky_grand || []).map((id) => gendered(id, character)),
        other_rewards: (s.lucky_prizes || []).map((id) => gendered(id, character)) },
      right_hand_reward: draws.waiting ? draws.waiting.right : null } };
  },
  startLuckyChoice({ account, character }, state, [button]) {
    const draws = drawsOf(this, character);
    if (button === 'play_coin_1') {
      if (draws.luckyCoins < 1) return refuse('You do not have an event coin.');
      draws.luckyCoins -= 1;
    } else if (button === 'play_token_20') {
      if (Number(account.tokens || 0) < LUCKY_PRICE) return refuse('You do not have enough tokens.');
      account.tokens = Number(account.tokens) - LUCKY_PRICE;
    } else return refuse('There is no such play.');
    const pool = settings(this).lucky_prizes || ['gold_100'];
    const next = () => gendered(pool[draws.luckyTurn++ % pool.length], character);
    draws.waiting = { right: next(), left: next() };
    return { status: 1, coins: draws.luckyCoins, playType: button, right_hand_reward: draws.waiting.right };
  },
  chooseLuckyBall({ account, character }, state, [ball]) {
    const draws = drawsOf(this, character);
    if (ball !== 'leftBall' && ball !== 'rightBall') return refuse('There is no such ball.');
    if (!draws.waiting) return refuse('This draw has been picked already.');
    const { left, right } = draws.waiting;
    const prize = ball === 'leftBall' ? left : right;
    draws.waiting = null;
    grantEntry(this, account, character, prize);
    draws.luckyWinners.unshift(winner(character, prize));
    draws.luckyWinners.length = Math.min(draws.luckyWinners.length, HISTORY);
    return { status: 1, ball, left_hand_reward: left, right_hand_reward: right, reward_got: [prize] };
  },
  getLuckyDrawHistory({ character }) {
    return { status: 1, result: drawsOf(this, character).luckyWinners.slice() };
  },

  // --- the ice cream ---------------------------------------------------------------------------------------------
  getIceCreamData({ character }) {
    const draws = drawsOf(this, character);
    const s = settings(this);
    if (draws.iceCream.day !== today()) draws.iceCream = { day: today(), spins: Number(s.spins ?? 1) };
    return { status: 1, rewards: (s.ice_cream_prizes || []).map((id) => gendered(id, character)),
      data: { spin_left: draws.iceCream.spins } };
  },
  getIceCreamRewards({ account, character }, state, [machine]) {
    const draws = drawsOf(this, character);
    const own = Number(account.account_type || 0) === 2 ? 'claimBtn' : 'claimBtn2';
    if (machine !== own) return refuse('This machine is not yours.');
    if (draws.iceCream.spins < 1) return refuse('Come back tomorrow!');
    draws.iceCream.spins -= 1;
    const pool = settings(this).ice_cream_prizes || ['gold_100'];
    // The premium machine gives two scoops.
    const rewards = [];
    for (let k = 0; k < (own === 'claimBtn' ? 2 : 1); ++k) rewards.push(gendered(pool[draws.iceTurn++ % pool.length], character));
    for (const r of rewards) grantEntry(this, account, character, r);
    return { status: 1, rewards };
  },
};

module.exports = { commands };
