// The mysterious market of the local server (lib/chainedStore).
'use strict';
Object.assign(exports, require('../lib/chainedStore').store('MysteriousMarket'));
