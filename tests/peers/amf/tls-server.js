'use strict';
// An HTTPS server on a loopback port with the key and certificate given on the command line, for the client's
// certificate checks. Prints "PORT <n>"; stops when its standard input closes.
const fs = require('fs');
const https = require('https');
const [key, cert] = process.argv.slice(2);
const server = https.createServer({ key: fs.readFileSync(key), cert: fs.readFileSync(cert) }, (req, res) => res.end('secret'));
server.listen(0, '127.0.0.1', () => process.stdout.write(`PORT ${server.address().port}\n`));
process.stdin.on('data', () => {});
process.stdin.on('end', () => process.exit(0));
