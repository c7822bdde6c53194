// What every route, AMF handler and channel gets: the options, a log, fixture reading and a shared state object
// that handlers may use to remember things between calls (one per server process).
'use strict';
const fs = require('fs');
const path = require('path');

// Names that may become part of a file path: letters, digits, "_", "-" and ".", never "..".
function isSafeName(name) {
  return typeof name === 'string' && /^[A-Za-z0-9_.-]+$/.test(name) && !name.includes('..');
}

// Resolves rel (slash-separated) inside root; null when it would leave root.
function resolveInside(root, rel) {
  const full = path.resolve(root, '.' + path.sep + rel);
  const base = path.resolve(root);
  if (full !== base && !full.startsWith(base + path.sep)) return null;
  return full;
}

function createContext(options) {
  const verbose = Boolean(options.verbose);
  const ctx = {
    options,
    state: {},
    log(...parts) {
      if (verbose) process.stderr.write(`devserver: ${parts.join(' ')}\n`);
    },
    warn(...parts) {
      process.stderr.write(`devserver: ${parts.join(' ')}\n`);
    },
    // Parsed JSON of fixtures/<rel>, or undefined when there is no such file. A broken fixture throws.
    readFixture(rel) {
      const file = resolveInside(options.fixtures, rel);
      if (!file || !fs.existsSync(file) || !fs.statSync(file).isFile()) return undefined;
      try {
        return JSON.parse(fs.readFileSync(file, 'utf8'));
      } catch (err) {
        throw new Error(`fixture ${rel}: ${err.message}`);
      }
    },
  };
  return ctx;
}

module.exports = { createContext, isSafeName, resolveInside };
