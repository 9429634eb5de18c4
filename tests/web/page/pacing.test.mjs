// The page's rules of time on a clock the test moves (src/platform/web/page/pacing.mjs).
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { flip, nextFrame, sleep } from '../../../src/platform/web/page/events.mjs';
import {
    Beat, ClockStep, firstWait, flipsJudged, frameInterval, gapsLearnt, inFrameWait, median, nestedTimerFloor, onTimerWait,
    ownBeatWhile, TimerLateness, timerDelays, timersFromTurn, unevenFrames, whenDrawn,
} from '../../../src/platform/web/page/pacing.mjs';

// A Beat on a clock of its own, and the display's frames shown to it `delay` ms after they begin,
// each asked in the callbacks of the frame before unless `chained` is false.
function beatAt(start = 0) {
    const clock = { now: start };
    const beat = new Beat(() => clock.now);
    const frame = (time, delay = 0, chained = true) => {
        clock.now = time + delay;
        beat.saw(time, chained);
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

test('the display\'s interval is learnt from every three gaps between frames, never a skipped one', () => {
    const cases = [
        // gaps between frames (ms), the interval learnt
        [[16, 17, 17, 16, 17, 17], 50 / 3],                       // 60 a second on a whole-millisecond clock
        [[16, 17, 17, 33, 16, 17, 17, 16, 17, 17, 16], 50 / 3],   // a frame skipped
        [[17, 16, 17, 17, 16, 17, 17, 16, 17, 33, 17], 50 / 3],
        [[16, 16, 16, 16, 16, 17, 16, 16, 2, 16, 16, 20], 16],     // WebKitGTK without a compositor: 62 a second
        [[8, 8, 9, 8, 8, 9, 8], 25 / 3],                           // 120 a second
        [[16.7, 16.6, 16.7, 16.7], 50 / 3],                        // Chromium
        [[16, 17], 16.5],                                          // too few yet for three
    ];
    for (const [gaps, interval] of cases) {
        const seen = [];
        let learnt = 0;
        for (const gap of gaps) learnt = frameInterval(seen, gap);
        assert.ok(Math.abs(learnt - interval) < 1e-9, `${gaps}: ${learnt}`);
    }
    const seen = [];
    for (let i = 0; i < 20; ++i) frameInterval(seen, 10);
    assert.equal(frameInterval(seen, 20), 10, 'the latest fifteen');
    assert.equal(seen.length, 15);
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

test('frames asked after the flips of the game\'s own beat tell when, not how often, the display draws', () => {
    // WebKitGTK without a compositor: frames asked one after another come 16 ms apart (62 a
    // second), and one asked after each flip on the game's own beat comes some time later.
    const gameFrame = 1000 / 60;
    const display = beatAt();
    const last = frames(display, 1000, 16, 20);
    assert.equal(display.beat.steady(gameFrame), false);
    for (let i = 1; i <= 20; ++i) display.frame(last + i * gameFrame + (i % 3), 0, false);
    assert.equal(display.beat.interval, 16);
    assert.equal(display.beat.steady(gameFrame), false);
    assert.equal(display.beat.latest, last + 20 * gameFrame + 2);
});

test('the game runs in frames once enough gaps show its rate, and where they did not, learns them again later', () => {
    const gameFrame = 1000 / 60;
    const display = beatAt();
    const { beat } = display;
    // gapsLearnt frames make one gap fewer.
    let last = frames(display, 1000, 1000 / 60, gapsLearnt);
    assert.deepEqual([beat.steady(gameFrame), beat.wantsFrames(gameFrame)], [false, true], 'still learning');
    display.frame(last += 1000 / 60);
    assert.deepEqual([beat.steady(gameFrame), beat.wantsFrames(gameFrame)], [true, false], 'learnt');

    // A display of 62 a second (WebKitGTK without a compositor) keeps the game on its own beat,
    // and is asked again a while later, where it may have become another display.
    const other = beatAt();
    last = frames(other, 1000, 16, gapsLearnt + 1);
    assert.deepEqual([other.beat.steady(gameFrame), other.beat.wantsFrames(gameFrame)], [false, false]);
    other.clock.now += ownBeatWhile - 1;
    assert.equal(other.beat.wantsFrames(gameFrame), false, 'not yet');
    other.clock.now += 1;
    assert.equal(other.beat.wantsFrames(gameFrame), true, 'learnt again');
    frames(other, other.clock.now, 1000 / 60, gapsLearnt + 1);
    assert.equal(other.beat.steady(gameFrame), true, 'now at the game\'s rate');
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
    let time = frames(display, 0, 1000 / 60, gapsLearnt + 1);
    const { beat } = display;
    const gameFrame = 1000 / 60;
    assert.equal(beat.steady(gameFrame), true, 'the display\'s rate learnt');
    const flipIn = (frame) => beat.flipped(frame, gameFrame);
    flipIn(time);
    // A flip made in the frame after the last flip's keeps the beat; one made two frames later
    // or outside a frame does not.
    for (let i = 0; i < flipsJudged - unevenFrames; ++i) flipIn(time += 1000 / 60);
    for (let i = 0; i < unevenFrames - 1; ++i) flipIn(time += 2000 / 60);
    flipIn(null);
    assert.equal(beat.steady(gameFrame), true, `${unevenFrames} missed of ${flipsJudged} are not too many`);
    time = 1e6;
    flipIn(time);
    flipIn(time += 2000 / 60);
    assert.equal(beat.steady(gameFrame), false, 'one more is');
    assert.equal(beat.ownBeats, 1);
    display.clock.now += ownBeatWhile - 1;
    assert.equal(beat.steady(gameFrame), false);
    display.clock.now += 1;
    assert.equal(beat.steady(gameFrame), true, 'and the frames are tried again');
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
        [1000 / 61, 1000 / 60, true],
        [16.07, 1000 / 60, false],        // WebKitGTK without a compositor: 62 a second
        [1000 / 58, 1000 / 60, false],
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
        // kind, ms left, where the game runs, frames steady, a sleep that ends in a frame, the wait
        [nextFrame, -5, null, true, false, 'frame'],
        [nextFrame, 5, 'frame', false, false, 'frame'],
        [flip, 0, 'frame', true, false, 'microtask'],
        [flip, -1, 'timer', false, false, 'microtask'],   // woken by the sleep's timer, late
        [flip, -3, null, true, false, 'turn'],
        [sleep, 0, 'frame', true, true, 'turn'],
        [sleep, -1, 'timer', false, false, 'turn'],
        [flip, 5, null, true, false, 'frame or timer'],
        [flip, 5, 'timer', false, false, 'frame or timer'],
        [sleep, 15, null, true, true, 'frame'],
        [sleep, 15, 'frame', true, false, 'timer'],
        [sleep, 15, 'timer', false, true, 'timer'],
    ];
    for (const [kind, left, runsIn, steady, endsInFrame, wait] of cases) {
        assert.equal(firstWait(kind, left, runsIn, steady, endsInFrame), wait,
                     JSON.stringify([kind, left, runsIn, steady, endsInFrame]));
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
    assert.equal(lateness.delayFor(0.4), 1, 'never a timer of no time, which could follow itself without end');
    lateness.saw(15, 40);                      // held back, not late: nothing learnt
    assert.equal(lateness.expected, 1);
    for (let i = 0; i < 15; ++i) lateness.saw(10, 9.5);
    assert.equal(lateness.expected, 0, 'a timer that comes early is not late');
});

test('a timer that comes before the deadline waits for the later one, or is followed by another', () => {
    const cases = [
        // ms before the deadline, a later timer of the wait still to come, what the wait does
        [-1, false, 'go on'],
        [0, true, 'go on'],
        [0.3, false, 'timer'],
        [14, false, 'timer'],
        [0.3, true, 'wait'],
    ];
    for (const [left, later, what] of cases) {
        assert.equal(onTimerWait(left, later), what, `${left} ms before the deadline, ${later}`);
    }
});

test('the clock\'s step is the least difference between its readings', () => {
    const cases = [
        // readings, the step, whether it counts whole milliseconds
        [[], Infinity, true],
        [[5.25, 5.25, 5.25], Infinity, true],
        [[100.3, 100.3, 101.3, 103.3, 104.3], 1, true],        // WebKit: whole steps, not whole numbers
        [[10, 10.1, 10.1, 10.3, 11], 0.1, false],              // Chromium
        [[4, 5, 3, 7], 1, true],                                // a reading that went back teaches nothing
    ];
    for (const [readings, step, whole] of cases) {
        const clock = new ClockStep();
        for (const reading of readings) clock.saw(reading);
        assert.ok(Math.abs(clock.step - step) < 1e-9 || clock.step === step, `${readings}: ${clock.step}`);
        assert.equal(clock.whole(), whole, `${readings}`);
    }
});

test('on a clock of whole milliseconds a wait has a second timer a millisecond before the first', () => {
    const wholeClock = new ClockStep();
    [7, 8].forEach((reading) => wholeClock.saw(reading));
    const fineClock = new ClockStep();
    [7, 7.1].forEach((reading) => fineClock.saw(reading));
    const late = new TimerLateness();
    for (let i = 0; i < 15; ++i) late.saw(15, 16);
    const cases = [
        // ms left, the clock, the lateness learnt, the timers' delays
        [15, wholeClock, new TimerLateness(), [14, 15]],
        [15, fineClock, new TimerLateness(), [15]],
        [14.3, fineClock, new TimerLateness(), [15]],
        [15, wholeClock, late, [13, 14]],
        [1, wholeClock, new TimerLateness(), [0, 1]],       // the earlier one lets no time pass
        [0.2, fineClock, late, [1]],
    ];
    for (const [left, clock, lateness, delays] of cases) {
        assert.deepEqual(timerDelays(left, lateness, clock), delays, `${left} ms, step ${clock.step}`);
    }
});

test('short timers asked in a timer\'s callback are set from a turn of their own', () => {
    const cases = [
        // delays, asked in a timer's callback, set from a turn
        [[14, 15], true, false],
        [[nestedTimerFloor], true, false],
        [[0, 1], true, true],
        [[nestedTimerFloor - 1, nestedTimerFloor], true, true],
        [[0, 1], false, false],
    ];
    for (const [delays, inTimer, fromTurn] of cases) {
        assert.equal(timersFromTurn(delays, inTimer), fromTurn, JSON.stringify([delays, inTimer]));
    }
});

test('a flip is drawn in its frame, at once on the game\'s own beat, else in the next frame', () => {
    const cases = [
        // made in an animation frame, frames steady, when drawn
        [true, true, 'this frame'],
        [true, false, 'this frame'],
        [false, false, 'at once'],
        [false, true, 'next frame'],
    ];
    for (const [inFrame, steady, when] of cases) assert.equal(whenDrawn(inFrame, steady), when, `${inFrame} ${steady}`);
});
