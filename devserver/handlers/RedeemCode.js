// Gift codes of the local server (lib/accountShop.js, codes in fixtures/redeem_codes.json).
'use strict';
exports.redeem = require('../lib/accountShop').redeem;
