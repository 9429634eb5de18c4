// Playing the page without a mouse: keyboard play asked for in the address, a pad's changes
// turned into the game's events, and the words a screen reader hears for each input
// (src/platform/web/page/keyboard-play.mjs, pad-input.mjs, speech.mjs).
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { padButton, padStick } from '../../../src/platform/web/page/events.mjs';
import { keyboardPlayAsked } from '../../../src/platform/web/page/keyboard-play.mjs';
import { padChanges, padState, stickReach } from '../../../src/platform/web/page/pad-input.mjs';
import { canvasLabel, lostWords, titleWords } from '../../../src/platform/web/page/speech.mjs';

test('the address turns keyboard play on with ?keyboard, and off with 0, no, off or false', () => {
    const cases = [
        ['', false], ['?demo=a.demo', false], ['?keyboard', true], ['?keyboard=', true], ['?keyboard=1', true],
        ['?keyboard=on', true], ['?demo=a.demo&keyboard', true], ['?keyboard=0', false], ['?keyboard=OFF', false],
        ['?keyboard=no', false], ['?keyboard=false', false], ['?keyboards', false],
    ];
    for (const [search, on] of cases) assert.equal(keyboardPlayAsked(search), on, search);
});

function pad(pressed, axes) {
    return { buttons: Array.from({ length: 17 }, (_, i) => ({ pressed: pressed.includes(i), value: 0 })), axes: axes };
}

test('a pad\'s buttons and left stick become the game\'s events when they change, and only then', () => {
    const rest = padState(pad([], [0, 0, 0, 0]));
    const cases = [
        ['a pad just seen at rest says nothing', null, pad([], [0, 0]), []],
        ['a pad just seen with A held presses it', null, pad([0], [0, 0]), [[padButton, [0, 1]]]],
        ['A pressed', rest, pad([0], [0, 0]), [[padButton, [0, 1]]]],
        ['A and X released', padState(pad([0, 2], [0, 0])), pad([], [0, 0]), [[padButton, [0, 0]], [padButton, [2, 0]]]],
        ['a button held stays quiet', padState(pad([1], [0, 0])), pad([1], [0, 0]), []],
        ['the stick at full tilt', rest, pad([], [1, -1]), [[padStick, [stickReach, -stickReach]]]],
        ['half tilted, rounded', rest, pad([], [0.5, 0.25]), [[padStick, [16384, 8192]]]],
        ['past the end is the end', rest, pad([], [1.5, -3]), [[padStick, [stickReach, -stickReach]]]],
        ['back to the middle', padState(pad([], [1, 0])), pad([], [0, 0]), [[padStick, [0, 0]]]],
        ['the right stick is not the game\'s', rest, pad([], [0, 0, 1, 1]), []],
    ];
    for (const [rule, before, now, events] of cases) assert.deepEqual(padChanges(before, padState(now)), events, rule);
    // A trigger that reports a value but no press counts past half way.
    const trigger = { buttons: [{ pressed: false, value: 0.8 }], axes: [] };
    assert.deepEqual(padChanges(null, padState(trigger)), [[padButton, [0, 1]]]);
});

test('the title and the canvas\'s label speak of the input in use, the final screen of its score', () => {
    const cases = [
        ['mouse', 'Hold the left mouse button', 'Click anywhere to start. Good luck!', 'mouse button'],
        ['keyboard', 'arrow keys', 'Press Space to start. Good luck!', 'arrow keys'],
        ['pad', 'left stick', 'Press A to start. Good luck!', 'left stick'],
        ['touch', 'finger', 'Tap the field to start. Good luck!', 'finger'],
    ];
    for (const [input, how, start, label] of cases) {
        const words = titleWords(input);
        assert.ok(words.startsWith('Rimeholt. Frostweavers are invading the ice kingdom!'), input);
        assert.ok(words.includes(how), input + ': ' + how);
        assert.ok(words.endsWith(start), input + ': ' + start);
        assert.ok(words.includes('A snowball with two coals and a carrot becomes a snowman.'), input);
        assert.ok(canvasLabel(input).includes(label), input + ' label: ' + label);
    }
    assert.equal(titleWords('something else'), titleWords('mouse'));
    assert.equal(lostWords(123), 'You lost! Score: 123. Press a key to end.');
});
