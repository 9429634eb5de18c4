// What the page's address asks for, and a demo's name in the program's file system
// (src/platform/web/page/demos.mjs).
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { askedDemo, demoName } from '../../../src/platform/web/page/demos.mjs';

test('a demo file keeps a name the program can open, without folders or a leading dot', () => {
    const cases = [
        ['my game.demo', 'my_game.demo'],
        ['a/b/c.demo', 'c.demo'],
        ['..hidden.demo', 'hidden.demo'],
        ['snö.demo', 'sn_.demo'],
        ['', 'recording.demo'],
        ['/', 'recording.demo'],
    ];
    for (const [given, name] of cases) assert.equal(demoName(given), name, given);
});

test('the address asks for the game, a demo of this site, or gets a reason why not', () => {
    const page = 'http://127.0.0.1:8000/';
    const cases = [
        ['', { game: true }],
        ['?other=1', { game: true }],
        ['?demo=my.demo', { url: 'http://127.0.0.1:8000/my.demo', name: 'my.demo' }],
        ['?demo=demos/%C3%A9t%C3%A9.demo', { url: 'http://127.0.0.1:8000/demos/%C3%A9t%C3%A9.demo', name: '_t_.demo' }],
        ['?demo=', { error: 'The address asks for a demo (?demo=) but names none.' }],
        ['?demo=%20', { error: 'The address asks for a demo (?demo=) but names none.' }],
        ['?demo=http://192.0.2.1/x.demo', { error: 'The demo must come from this site, not from http://192.0.2.1.' }],
        ['?demo=http://[x', { error: 'The demo address http://[x is not an address.' }],
    ];
    for (const [search, asked] of cases) assert.deepEqual(askedDemo(search, page), asked, search);
});
