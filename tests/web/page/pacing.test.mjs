// The page's rules of time on a clock the test moves (src/platform/web/page/pacing.mjs).
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { flip, nextFrame, sleep } from '../../../src/platform/web/page/events.mjs';
import {
    Beat, firstWait, flipsJudged, inFrameWait, median, onTimerWait, ownBeatWhile, TimerLateness, unevenFrames,
} from '../../../src/platform/web/page/pacing.mjs';

// A Beat on a clock of its own, and the display's frames shown to it `delay` ms after they begin.
function beatAt(start = 0) {
    const clock = { now: start };
    const beat = new Beat(() => clock.now);
    const frame = (time, delay = 0) => {
        clock.now = time + delay;
        beat.saw(time);
    };
    return { clock, beat, frame };
}

// Frames every `interval` ms from `from` on, `count` of them; gives the last one's time.
function frames(display, from, interval, count, delay = 0) {
    let time = from;
    for (let i = 0; i < count; ++i, time += interval) display.frame(time, delay);
    return time - interval;
}

test('a median of the latest fifteen', () => {
    const values = [];
    assert.equal(median(values, 5), 5);
    assert.equal(median(values, 1), 5);
    assert.equal(median(values, 3), 3);
    for (let i = 0; i < 20; ++i) median(values, 100);
    assert.equal(values.length, 15);
    assert.equal(median(values, 0), 100);
});

test('the display beat is learnt from the frames, not moved by a skipped or a repeated one', () => {
    const display = beatAt();
    const last = frames(display, 1000, 8, 20, 0.5);
    assert.equal(display.beat.interval, 8);
    assert.equal(display.beat.delay, 0.5);
    display.frame(last + 16, 0.5);            // one frame the page did not ask for
    display.frame(last + 16, 3);              // the same frame seen again, later
    assert.equal(display.beat.interval, 8);
    assert.equal(display.beat.latest, last + 16);
    display.frame(last + 500);                // a pause: no gap learnt from it
    assert.equal(display.beat.interval, 8);
});

test('the next frame whose callbacks run at or after a time, while the beat is known', () => {
    const display = beatAt();
    const last = frames(display, 1000, 10, 10, 1);   // frames at 1000 .. 1090, callbacks 1 ms later
    const { beat } = display;
    const cases = [
        // time asked, when the callbacks run
        [last, last + 11],           // never the frame already under way
        [last + 10.5, last + 11],
        [last + 11, last + 11],
        [last + 11.5, last + 21],
        [last + 30, last + 31],
    ];
    for (const [time, callbacks] of cases) assert.equal(beat.callbacksFrom(time), callbacks, `at ${time - last}`);
    display.clock.now = last + 30;
    assert.notEqual(beat.callbacksFrom(last + 40), Infinity);
    display.clock.now = last + 30.5;          // over three intervals since a frame began
    assert.equal(beat.callbacksFrom(last + 40), Infinity);
    assert.equal(new Beat(() => 0).callbacksFrom(5), Infinity, 'no frame seen yet');
});

test('a sleep ends in a frame whose callbacks come from a millisecond before its end to four after', () => {
    const display = beatAt();
    const last = frames(display, 1000, 16, 10);
    const cases = [
        // the sleep's end after the last frame began, whether it ends in a frame
        [16, true],         // the next frame's callbacks at its end
        [17, true],         // a millisecond after them: the clock is read to the end there
        [12, true],         // four before them
        [11.5, false],      // 4.5 before them: a timer ends it sooner
        [17.5, false],      // 1.5 after them: the frame after that is 14.5 ms late
    ];
    for (const [after, inFrame] of cases) {
        assert.equal(display.beat.sleepEndsInFrame(last + after), inFrame, `a sleep to ${after}`);
    }
});

test('frames that keep missing the game\'s flips send the game to its own beat for a while', () => {
    const display = beatAt();
    let time = frames(display, 0, 1000 / 60, 5);
    const { beat } = display;
    const flipIn = (frame) => beat.flipped(frame, 1000 / 60);
    flipIn(time);
    // A flip made in the frame after the last flip's keeps the beat; one made two frames later
    // or outside a frame does not.
    for (let i = 0; i < flipsJudged - unevenFrames; ++i) flipIn(time += 1000 / 60);
    for (let i = 0; i < unevenFrames - 1; ++i) flipIn(time += 2000 / 60);
    flipIn(null);
    assert.equal(beat.steady(), true, `${unevenFrames} missed of ${flipsJudged} are not too many`);
    time = 1e6;
    flipIn(time);
    flipIn(time += 2000 / 60);
    assert.equal(beat.steady(), false, 'one more is');
    assert.equal(beat.ownBeats, 1);
    display.clock.now += ownBeatWhile - 1;
    assert.equal(beat.steady(), false);
    display.clock.now += 1;
    assert.equal(beat.steady(), true, 'and the frames are tried again');
});

test('a flip outside a frame waits for the next where the display shows the game\'s frames', () => {
    const cases = [
        // display interval, game frame, whether a flip waits for the display's next frame
        [1000 / 60, 1000 / 60, true],
        [1000 / 120, 1000 / 60, true],
        [1000 / 180, 1000 / 60, true],
        [1000 / 240, 1000 / 60, false],   // four a game frame: the game keeps its own beat
        [1000 / 75, 1000 / 60, false],
        [1000 / 144, 1000 / 60, false],
        [1000 / 59.5, 1000 / 60, true],   // near enough to 60
        [1000 / 60, 0, false],            // before the game has said its rate
    ];
    for (const [interval, gameFrame, waits] of cases) {
        const display = beatAt();
        const last = frames(display, 1000, interval, 20);
        display.clock.now = last + interval / 2;
        assert.equal(display.beat.flipNearFrame(gameFrame), waits, `${1000 / interval} Hz`);
    }
});

test('a flip does not wait for a frame where frames stopped or the game keeps its own beat', () => {
    const display = beatAt();
    const last = frames(display, 1000, 1000 / 60, 20);
    display.clock.now = last + 100;
    assert.equal(display.beat.flipNearFrame(1000 / 60), false, 'no frame for a while');
    display.frame(last + 100);
    display.beat.ownBeatUntil = display.clock.now + 1;
    assert.equal(display.beat.flipNearFrame(1000 / 60), false, 'its own beat');
});

test('how a wait begins', () => {
    const cases = [
        // kind, ms left, in a frame, frames steady, a sleep that ends in a frame, the wait
        [nextFrame, -5, false, true, false, 'frame'],
        [nextFrame, 5, true, false, false, 'frame'],
        [flip, 0, true, true, false, 'microtask'],
        [flip, -3, false, true, false, 'turn'],
        [sleep, 0, true, true, true, 'turn'],
        [flip, 5, false, true, false, 'frame or timer'],
        [flip, 5, false, false, false, 'frame or timer'],
        [sleep, 15, false, true, true, 'frame'],
        [sleep, 15, true, true, false, 'timer'],
        [sleep, 15, false, false, true, 'timer'],
    ];
    for (const [kind, left, inFrame, steady, endsInFrame, wait] of cases) {
        assert.equal(firstWait(kind, left, inFrame, steady, endsInFrame), wait,
                     JSON.stringify([kind, left, inFrame, steady, endsInFrame]));
    }
});

test('what a wait does in an animation frame', () => {
    const cases = [
        // kind, ms left, a sleep that ends in a frame, what it does
        [sleep, 0, false, 'go on'],
        [sleep, -2, true, 'go on'],
        [flip, -0.1, false, 'go on'],
        [nextFrame, -1000, false, 'go on'],
        [sleep, 0.9, true, 'spin'],
        [sleep, 1, false, 'spin'],
        [flip, 0.5, false, 'frame'],       // a flip never reads the clock to its target
        [sleep, 1.1, true, 'frame'],
        [sleep, 1.1, false, 'timer'],
        [flip, 12, false, 'frame'],
    ];
    for (const [kind, left, endsInFrame, what] of cases) {
        assert.equal(inFrameWait(kind, left, endsInFrame), what, JSON.stringify([kind, left, endsInFrame]));
    }
});

test('timers are set early by the lateness learnt from the latest', () => {
    const lateness = new TimerLateness();
    assert.equal(lateness.delayFor(15), 15, 'nothing learnt yet');
    assert.equal(lateness.delayFor(14.2), 15, 'never early: whole milliseconds rounded up');
    for (const came of [16, 16, 17, 16, 15, 16, 16]) lateness.saw(15, came);
    assert.equal(lateness.expected, 1, 'WebKit: a millisecond late');
    assert.equal(lateness.delayFor(15), 14);
    assert.equal(lateness.delayFor(0.4), 0, 'never a negative delay');
    lateness.saw(15, 40);                      // held back, not late: nothing learnt
    assert.equal(lateness.expected, 1);
    for (let i = 0; i < 15; ++i) lateness.saw(10, 9.5);
    assert.equal(lateness.expected, 0, 'a timer that comes early is not late');
});

test('a timer that comes before the deadline is followed by another', () => {
    const cases = [[-1, 'go on'], [0, 'go on'], [0.3, 'timer'], [14, 'timer']];
    for (const [left, what] of cases) assert.equal(onTimerWait(left), what, `${left} ms before the deadline`);
});
