// Draws the page's icon (an SVG image of rectangles only: filled, outlined, with rounded
// corners) as a PNG image of a given size, for the browsers and systems that take no SVG icon.
//
// Usage: node web_icon.mjs icon.svg size output.png
import fs from 'node:fs';
import zlib from 'node:zlib';

const [source, sizeText, output] = process.argv.slice(2);
const size = Number(sizeText);
const svg = fs.readFileSync(source, 'utf8');
const viewBox = svg.match(/viewBox='([^']+)'/)[1].split(/\s+/).map(Number);
const unit = viewBox[2] / size;

const colour = (text) => text && text !== 'none' ?
    [1, 3, 5].map((at) => parseInt(text.slice(at, at + 2), 16)) : null;
const rects = [...svg.matchAll(/<rect\s([^>]*?)\/>/g)].map(([, text]) => {
  const value = (name, fallback) => {
    const found = text.match(new RegExp(`(?:^|\\s)${name}='([^']*)'`));
    return found ? found[1] : fallback;
  };
  return {
    x: Number(value('x', 0)), y: Number(value('y', 0)),
    width: Number(value('width', 0)), height: Number(value('height', 0)),
    radius: Number(value('rx', 0)), fill: colour(value('fill', '#000000')),
    stroke: colour(value('stroke', 'none')), strokeWidth: Number(value('stroke-width', 1)),
  };
});

function inside(x, y, left, top, right, bottom, radius) {
  if (x < left || x >= right || y < top || y >= bottom) {
    return false;
  }
  const dx = Math.max(left + radius - x, x - (right - radius), 0);
  const dy = Math.max(top + radius - y, y - (bottom - radius), 0);
  return dx * dx + dy * dy <= radius * radius;
}

// The colour at a point of the image, or null where nothing is drawn.
function paint(x, y) {
  let found = null;
  for (const r of rects) {
    if (r.fill && inside(x, y, r.x, r.y, r.x + r.width, r.y + r.height, r.radius)) {
      found = r.fill;
    }
    const half = r.strokeWidth / 2;
    if (r.stroke &&
        inside(x, y, r.x - half, r.y - half, r.x + r.width + half, r.y + r.height + half, 0) &&
        !inside(x, y, r.x + half, r.y + half, r.x + r.width - half, r.y + r.height - half, 0)) {
      found = r.stroke;
    }
  }
  return found;
}

// Four by four samples a pixel, so that edges between pixels are smooth.
const Samples = 4;
const rows = [];
for (let py = 0; py < size; ++py) {
  const row = Buffer.alloc(1 + size * 4);  // filter byte 0: the row as it is
  for (let px = 0; px < size; ++px) {
    const sum = [0, 0, 0, 0];
    for (let sy = 0; sy < Samples; ++sy) {
      for (let sx = 0; sx < Samples; ++sx) {
        const found = paint((px + (sx + 0.5) / Samples) * unit, (py + (sy + 0.5) / Samples) * unit);
        if (found) {
          sum[0] += found[0];
          sum[1] += found[1];
          sum[2] += found[2];
          sum[3] += 1;
        }
      }
    }
    const at = 1 + px * 4;
    for (let c = 0; c < 3; ++c) {
      row[at + c] = sum[3] ? Math.round(sum[c] / sum[3]) : 0;
    }
    row[at + 3] = Math.round((255 * sum[3]) / (Samples * Samples));
  }
  rows.push(row);
}

const crcTable = Array.from({length: 256}, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) {
    c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  }
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) {
    c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  }
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

const header = Buffer.alloc(13);
header.writeUInt32BE(size, 0);
header.writeUInt32BE(size, 4);
header[8] = 8;  // bits per channel
header[9] = 6;  // red, green, blue and alpha
fs.writeFileSync(output, Buffer.concat([
  Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
  chunk('IHDR', header),
  chunk('IDAT', zlib.deflateSync(Buffer.concat(rows), {level: 9})),
  chunk('IEND', Buffer.alloc(0)),
]));
