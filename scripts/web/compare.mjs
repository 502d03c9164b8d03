// Compares two PNG pictures of the same size pixel by pixel: the share of pixels whose colour
// differs by more than a tolerance in any channel (what two GL rasterisers may differ by).
//
//   node compare.mjs A.png B.png [--tolerance 24] [--diff OUT.png]
//
// Prints {"width","height","differing","share"}; exits 1 when the sizes differ or a file is
// not an 8-bit PNG, 0 otherwise (the caller judges the share).
import { readFileSync, writeFileSync } from "node:fs";
import zlib from "node:zlib";

function decode(path) {
  const data = readFileSync(path);
  const signature = [137, 80, 78, 71, 13, 10, 26, 10];
  if (!signature.every((b, i) => data[i] === b)) throw new Error(`${path}: not a PNG`);
  let width = 0, height = 0, depth = 0, type = 0, interlace = 0;
  const idat = [];
  for (let at = 8; at < data.length;) {
    const length = data.readUInt32BE(at);
    const kind = data.toString("latin1", at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + length);
    if (kind === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      type = body[9];
      interlace = body[12];
    } else if (kind === "IDAT") {
      idat.push(body);
    } else if (kind === "IEND") {
      break;
    }
    at += 12 + length;
  }
  const channels = { 0: 1, 2: 3, 4: 2, 6: 4 }[type];
  if (depth !== 8 || !channels || interlace) throw new Error(`${path}: only 8-bit non-interlaced grey/RGB(A)`);
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + x] = v & 255;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; i++) {
    for (let k = 0; k < 3; k++) rgb[i * 3 + k] = pixels[i * channels + (channels >= 3 ? k : 0)];
  }
  return { width, height, rgb };
}

function encode(path, width, height, rgb) {
  const raw = Buffer.alloc(height * (width * 3 + 1));
  for (let y = 0; y < height; y++) rgb.copy(raw, y * (width * 3 + 1) + 1, y * width * 3, (y + 1) * width * 3);
  const chunk = (kind, body) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(body.length, 0);
    head.write(kind, 4, "latin1");
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(zlib.crc32(Buffer.concat([head.subarray(4), body])) >>> 0, 0);
    return Buffer.concat([head, body, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 2;
  writeFileSync(path, Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]),
    chunk("IHDR", header), chunk("IDAT", zlib.deflateSync(raw)), chunk("IEND", Buffer.alloc(0))]));
}

const args = process.argv.slice(2);
const files = args.filter((a, i) => !a.startsWith("--") && !(i > 0 && args[i - 1].startsWith("--")));
const option = (name, fallback) => {
  const i = args.indexOf(`--${name}`);
  return i >= 0 ? args[i + 1] : fallback;
};
if (files.length !== 2) {
  console.error("compare.mjs: A.png B.png [--tolerance N] [--diff OUT.png]");
  process.exit(2);
}
try {
  const a = decode(files[0]), b = decode(files[1]);
  if (a.width !== b.width || a.height !== b.height) {
    console.log(JSON.stringify({ error: `sizes differ: ${a.width}x${a.height} and ${b.width}x${b.height}` }));
    process.exit(1);
  }
  const tolerance = Number(option("tolerance", 24));
  const diff = Buffer.alloc(a.rgb.length);
  let differing = 0;
  for (let i = 0; i < a.width * a.height; i++) {
    let worst = 0;
    for (let k = 0; k < 3; k++) worst = Math.max(worst, Math.abs(a.rgb[i * 3 + k] - b.rgb[i * 3 + k]));
    if (worst > tolerance) {
      differing++;
      diff[i * 3] = 255;
    } else {
      const grey = (a.rgb[i * 3] + a.rgb[i * 3 + 1] + a.rgb[i * 3 + 2]) / 9;
      diff[i * 3] = diff[i * 3 + 1] = diff[i * 3 + 2] = grey;
    }
  }
  if (option("diff")) encode(option("diff"), a.width, a.height, diff);
  console.log(JSON.stringify({ width: a.width, height: a.height, differing,
    share: Number((differing / (a.width * a.height)).toFixed(5)) }));
} catch (e) {
  console.log(JSON.stringify({ error: e.message }));
  process.exit(1);
}
