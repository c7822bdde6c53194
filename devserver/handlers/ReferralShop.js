// The referral shop of the local server (lib/exchangeShops).
'use strict';
const shop = require('../lib/exchangeShops').shop('referral');

exports.getData = shop.list;
exports.buyItem = shop.buy;
