// Which of the page's two programs a browser gets (src/platform/web/page/programs.mjs).
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { hasSimd, programFor } from '../../../src/platform/web/page/programs.mjs';

test('a browser gets the program with SIMD only if it validates a module that uses it', () => {
    assert.equal(hasSimd(WebAssembly), true, 'node has SIMD');
    assert.equal(hasSimd({ validate: () => false }), false);
    assert.equal(hasSimd({ validate: () => { throw new TypeError('no'); } }), false);
    assert.equal(hasSimd({}), false, 'a WebAssembly without validate');
    assert.deepEqual(programFor(true), { script: 'rimeholt.js', binary: 'rimeholt.wasm' });
    assert.deepEqual(programFor(false), { script: 'rimeholt-nosimd.js', binary: 'rimeholt-nosimd.wasm' });
});
