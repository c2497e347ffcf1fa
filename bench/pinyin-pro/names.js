// Typical Chinese names for the initials benchmark: node names.js COUNT writes COUNT names of two to
// four characters (a surname and one to three given characters), one per line, the same on every run.
'use strict';

const surnames = Array.from(
  '王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁' +
    '任沈姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵万钱严覃武戴' +
    '莫孔向汤欧阳单查仇朴解',
);
const given = Array.from(
  '伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超兰霞平刚桂华建国文辉玲红梅鑫宇浩然子轩欣怡梓涵一诺依晨雨婷' +
    '佳琪思远博晓东海燕志俊春秋玉珍凤云飞鹏亮成小长乐行女嘉琳诗慧颖琦',
);

// mulberry32: a small seeded generator, so every run writes the same names.
let state = 20240101;
function random() {
  state = (state + 0x6d2b79f5) | 0;
  let t = Math.imul(state ^ (state >>> 15), 1 | state);
  t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
  return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
}
const pick = (characters) => characters[Math.floor(random() * characters.length)];

const count = Number(process.argv[2] || 1000000);
const names = new Array(count);
for (let i = 0; i < count; ++i) {
  let name = pick(surnames);
  for (let k = 1 + Math.floor(random() * 3); k > 0; --k) name += pick(given);
  names[i] = name;
}
process.stdout.write(names.join('\n') + '\n');
