// pinyin-pro's counterpart of `tovanctl initials`: names from standard input, one per line (LF or
// CR LF), and the upper-case first letters of each name's pinyin as one line each.
'use strict';

const fs = require('fs');
const { pinyin } = require('pinyin-pro');

const lines = fs.readFileSync(0, 'utf8').split('\n');
if (lines[lines.length - 1] === '') lines.pop(); // what follows the last line feed
const initials = lines.map((line) => {
  const name = line.endsWith('\r') ? line.slice(0, -1) : line;
  return pinyin(name, { pattern: 'first', toneType: 'none', type: 'array' }).join('').toUpperCase();
});
process.stdout.write(initials.length > 0 ? initials.join('\n') + '\n' : '');
