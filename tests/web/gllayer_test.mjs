// SPDX-License-Identifier: MIT
// gllayer_test.mjs -- the browser build's GL layer (src/web/library_wobbler.js) on its own: the
// lighting it teaches the emulation's shaders, colour material, and the texture formats and
// mipmap levels it makes, for what the game's pictures cannot tell apart
//
// Usage: node gllayer_test.mjs
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import vm from 'node:vm';

const here = path.dirname(fileURLToPath(import.meta.url));
const source = fs.readFileSync(path.join(here, '../../src/web/library_wobbler.js'), 'utf8');

// The library as emscripten's compiler reads it: an object merged into its own. Its functions
// name the objects and the heap by their global names in the program, here the sandbox's.
const merged = {};
const sandbox = vm.createContext({
  mergeInto: (target, library) => Object.assign(target, library),
  LibraryManager: {library: merged},
});
vm.runInContext(source, sandbox);
const WobblerGL = sandbox.WobblerGL = merged.$WobblerGL;
const WobblerTexture = sandbox.WobblerTexture = merged.$WobblerTexture;

const cases = [];
const test = (name, body) => cases.push([name, body]);

// The lighting lines of the emulation's generated vertex shader, as emscripten 3.1.6 writes them.
const emulationShader = [
  'attribute vec4 a_position;', 'attribute vec4 a_color;', 'varying vec4 v_color;',
  'uniform vec4 u_materialAmbient;', 'uniform vec4 u_materialDiffuse;',
  'uniform vec4 u_lightPosition0;',
  'void main() {', '  vec4 ecPosition = u_modelView * a_position;',
  '  v_color.w = u_materialDiffuse.w;',
  '  v_color.xyz += u_lightModelAmbient.xyz * u_materialAmbient.xyz;',
  '    vec3 lightDirection = normalize(u_lightPosition0).xyz;',
  '    vec3 ambient = u_lightAmbient0.xyz * u_materialAmbient.xyz;',
  '    vec3 diffuse = diffuseI * u_lightDiffuse0.xyz * u_materialDiffuse.xyz;', '}',
].join('\n');

test('a light is taken from the vertex when its w is 1, as a direction when 0', () => {
  WobblerGL.colorMaterialEnabled = false;
  const fixed = WobblerGL.fixVertexShader(emulationShader);
  assert.match(fixed, /lightDirection = normalize\(u_lightPosition0\.xyz - ecPosition\.xyz \* u_lightPosition0\.w\);/);
  assert.doesNotMatch(fixed, /normalize\(u_lightPosition0\)/);
  // Without colour material the material stays the uniforms'.
  assert.match(fixed, /u_lightAmbient0\.xyz \* u_materialAmbient\.xyz/);
});

test('colour material puts the vertex colour in place of the colours it tracks', () => {
  const expectations = [
    [0x1602, {ambient: true, diffuse: true}],   // GL_AMBIENT_AND_DIFFUSE
    [0x1200, {ambient: true, diffuse: false}],  // GL_AMBIENT
    [0x1201, {ambient: false, diffuse: true}],  // GL_DIFFUSE
    [0x1202, {ambient: false, diffuse: false}], // GL_SPECULAR
  ];
  for (const [mode, tracked] of expectations) {
    WobblerGL.colorMaterialEnabled = true;
    WobblerGL.colorMaterialMode = mode;
    const fixed = WobblerGL.fixVertexShader(emulationShader);
    assert.equal(/u_lightAmbient0\.xyz \* a_color\.xyz/.test(fixed), tracked.ambient, `mode ${mode}`);
    assert.equal(/u_lightDiffuse0\.xyz \* a_color\.xyz/.test(fixed), tracked.diffuse, `mode ${mode}`);
    assert.equal(/v_color\.w = a_color\.w/.test(fixed), tracked.diffuse, `mode ${mode}`);
    // The declarations stay: a_color is declared once, as the attribute.
    assert.equal(fixed.match(/vec4 a_color;/g).length, 1);
  }
  WobblerGL.colorMaterialEnabled = false;
  WobblerGL.colorMaterialMode = 0x1602;
});

test('a shader without lighting is left as it is', () => {
  const unlit = 'attribute vec4 a_color;\nvoid main() { v_color = a_color; }';
  WobblerGL.colorMaterialEnabled = true;
  assert.equal(WobblerGL.fixVertexShader(unlit), unlit);
  WobblerGL.colorMaterialEnabled = false;
});

// Texture conversion reads the heap: a small one holds the pixels.
function withHeap(bytes, body, unpackAlignment = 1) {
  sandbox.HEAPU8 = new Uint8Array(bytes);
  sandbox.GL = {unpackAlignment};
  try {
    return body(0);
  } finally {
    delete sandbox.HEAPU8;
    delete sandbox.GL;
  }
}

test('BGR and BGRA pictures come out in WebGL\'s RGB and RGBA order', () => {
  const bgr = withHeap([1, 2, 3, 4, 5, 6], (p) => WobblerTexture.convert(0x80E0, 2, 1, p));
  assert.deepEqual([...bgr.pixels], [3, 2, 1, 6, 5, 4]);
  assert.equal(bgr.format, 0x1907);
  const bgra = withHeap([1, 2, 3, 9], (p) => WobblerTexture.convert(0x80E1, 1, 1, p));
  assert.deepEqual([...bgra.pixels], [3, 2, 1, 9]);
  assert.equal(bgra.format, 0x1908);
  const grey = withHeap([7, 8], (p) => WobblerTexture.convert(0x1909, 2, 1, p));
  assert.deepEqual([...grey.pixels], [7, 8]);
  assert.equal(withHeap([0], (p) => WobblerTexture.convert(0x1234, 1, 1, p)), null);
});

test('rows padded to the unpack alignment are read without the padding', () => {
  // 1 x 2 RGB rows padded to 4 bytes.
  const image = withHeap([1, 2, 3, 0, 4, 5, 6, 0], (p) => WobblerTexture.convert(0x1907, 1, 2, p), 4);
  assert.deepEqual([...image.pixels], [1, 2, 3, 4, 5, 6]);
});

test('a texture is uploaded once, its levels below asked of the browser', () => {
  // 3 x 2 BGR, padded rows: sent as 4 x 2 RGB (powers of two), tight, with the caller's
  // alignment put back after; then the mipmaps.
  const calls = [];
  sandbox.GLctx = {
    pixelStorei: (name, value) => calls.push(['pixelStorei', name, value]),
    texImage2D: (target, level, format, w, h, border, f, type, data) =>
      calls.push(['texImage2D', level, format, w, h, [...data]]),
    generateMipmap: (target) => calls.push(['generateMipmap', target]),
  };
  try {
    const failed = withHeap([1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0],
                            () => merged.gluBuild2DMipmaps(0x0DE1, 3, 3, 2, 0x80E0, 0x1401, 0), 4);
    assert.equal(failed, 0);
    assert.deepEqual(calls, [
      ['pixelStorei', 0x0CF5, 1],
      ['texImage2D', 0, 0x1907, 4, 2, [3, 2, 1, 6, 5, 4, 6, 5, 4, 9, 8, 7,
                                       13, 12, 11, 16, 15, 14, 16, 15, 14, 19, 18, 17]],
      ['pixelStorei', 0x0CF5, 4],
      ['generateMipmap', 0x0DE1],
    ]);
    // What GLU refuses is refused before anything reaches WebGL.
    calls.length = 0;
    assert.equal(merged.gluBuild2DMipmaps(0x0DE1, 3, 0, 2, 0x80E0, 0x1401, 0), 100901);
    assert.equal(withHeap([0], () => merged.gluBuild2DMipmaps(0x0DE1, 3, 1, 1, 0x80E0, 0x1406, 0)), 100900);
    assert.deepEqual(calls, []);
  } finally {
    delete sandbox.GLctx;
  }
});

test('a picture whose sides are not powers of two is scaled to powers of two', () => {
  const sides = [[3, 4], [5, 4], [6, 8], [7, 8], [100, 128], [95, 64]];
  for (const [side, power] of sides)
    assert.equal(WobblerTexture.toPowerOfTwo(new Uint8Array(side), side, 1, 1).width, power, `${side}`);
  // Sampled: each texel from the one under its centre.
  const row = WobblerTexture.toPowerOfTwo(new Uint8Array([10, 20, 30]), 3, 1, 1);
  assert.deepEqual([...row.pixels], [10, 20, 20, 30]);
  const kept = new Uint8Array(8 * 4);
  assert.equal(WobblerTexture.toPowerOfTwo(kept, 8, 4, 1).pixels, kept);
});

let failed = 0;
for (const [name, body] of cases) {
  try {
    body();
    console.log(`ok    ${name}`);
  } catch (error) {
    failed++;
    console.log(`FAIL  ${name}: ${error.message}`);
  }
}
process.exit(failed ? 1 : 0);
