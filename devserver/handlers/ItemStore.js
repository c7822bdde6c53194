// The item store of the local server (lib/chainedStore).
'use strict';
Object.assign(exports, require('../lib/chainedStore').store('ItemStore'));
