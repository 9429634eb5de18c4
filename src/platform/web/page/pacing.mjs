// The page's rules of time: when a wait of the game's ends in the display's animation frames
// and when on a timer, and what the page learns of the display's beat. No browser here: the
// clock is handed in, so tests/web/page checks these rules with tables, as tests/test_pacer.cpp
// checks the game's own pacer. session.mjs carries the decisions out.
//
// The game's own rule (src/platform/pacer.h) is the desktop's: flips 16, 17, 17 ms apart, a
// late flip shown at once, sleeps never shorter than asked. Nothing here changes it: the page
// only chooses which of the browser's wake-ups ends a wait that the rule has already timed.

import { flip, nextFrame, sleep } from './events.mjs';

// How much longer than asked a sleep may be to end in an animation frame (ms): in play at 60
// frames a second its end comes up to 1.7 ms before one.
export const sleepStretch = 4;
// How close to its end (ms) a sleep that was to end in an animation frame, and whose frame
// came just before its end, reads the clock to its end there: without it, the frame would show
// no new flip and the game lose a frame; with it, about 2 % of frames read the clock for a few
// tenths of a millisecond.
export const sleepSpin = 1;
// How long after its end a wait for an animation frame waits for a timer instead (ms), when
// none comes (a page out of sight has no animation frames; its timers still come).
export const noFrameWait = 50;
// How near (ms) the display's interval, or two or three of them, must come to the game's frame
// for the game to run in its frames: 59 to 61 frames a second (or twice or three times that)
// for a game at 60. WebKitGTK without a compositor gives about 62 (its frames' timer counts
// whole milliseconds: 16 ms apart, now and then 17), where a game at 60 would leave one frame
// in 30 or so without a new flip.
export const rateTolerance = 0.3;
// Frames too uneven for the game to run in them: more than this many of 300 flips that missed
// their frame (4 %, where Chromium here misses 2 to 2.5 % and Firefox 3 to 8 %), and for how
// long (ms) the game then keeps its own beat on timers before it tries the frames again.
export const unevenFrames = 12;
export const ownBeatWhile = 30000;
// How many of the latest flips in play that judgement looks at.
export const flipsJudged = 300;
// How many gaps between frames asked one after another the page learns before the game runs
// in the display's frames (a quarter of a second at 60 a second).
export const gapsLearnt = 15;

// Adds `value` to the latest `values` (at most 15) and gives their median.
export function median(values, value) {
    values.push(value);
    if (values.length > 15) values.shift();
    const sorted = values.slice().sort((x, y) => x - y);
    return sorted[sorted.length >> 1];
}

// Adds a gap between two frames to the latest `gaps` (at most 15) and gives the display's
// interval: the median of the means of every three gaps in a row. A median, so that a frame
// skipped, or one drawn at once after another (WebKitGTK's now and then), does not move it;
// of three gaps, since WebKit and Firefox tell a frame's time in whole milliseconds, so that at
// 60 a second the gaps are 16, 17 and 17 ms, and only three of them make the display's 16.7.
export function frameInterval(gaps, gap) {
    gaps.push(gap);
    if (gaps.length > 15) gaps.shift();
    if (gaps.length < 3) return gaps.reduce((sum, value) => sum + value, 0) / gaps.length;
    const means = [];
    for (let i = 2; i < gaps.length; ++i) means.push((gaps[i - 2] + gaps[i - 1] + gaps[i]) / 3);
    means.sort((x, y) => x - y);
    return means[means.length >> 1];
}

// The display's beat, learnt from the animation frames the page asks for: when the latest
// began, how far apart they come and how long after it begins a frame's callbacks run
// (medians of the latest, so that a frame the page did not ask for, or a late one, does not
// move them). How far apart, only from frames asked in the frame before's callbacks: WebKitGTK
// without a compositor draws a frame some time after the page asks for one, so that frames
// asked after each flip of the game's own beat come as often as its flips, whatever the
// display's beat. `clock()`: the browser's performance.now().
export class Beat {
    constructor(clock) {
        this.clock = clock;
        this.latest = null;
        this.interval = 1000 / 60;
        this.delay = 0;
        this.gaps = [];
        this.learnt = 0;     // gaps learnt since the page began to learn them
        this.learntAt = 0;   // when it had learnt gapsLearnt
        this.delays = [];
        this.flips = [];
        this.lastFlip = null;
        this.ownBeatUntil = 0;
        this.ownBeats = 0;   // times the game went on to keep its own beat
    }

    // An animation frame that began at `time`, whose callbacks run now; `chained`: asked in the
    // callbacks of the frame before.
    saw(time, chained) {
        if (time === this.latest) return;
        if (chained && this.latest !== null && time > this.latest && time - this.latest < 100) {
            this.interval = frameInterval(this.gaps, time - this.latest);
            this.learnt += 1;
            if (this.learnt === gapsLearnt) this.learntAt = this.clock();
        }
        this.delay = median(this.delays, Math.max(0, this.clock() - time));
        if (this.latest === null || time > this.latest) this.latest = time;
    }

    // Whether the display shows a picture as often as the game flips, or twice or three times
    // as often, within rateTolerance. `gameFrame`: the game's frame (ms), 0 before it has said
    // its rate.
    showsGameRate(gameFrame) {
        if (gameFrame <= 0) return false;
        const times = Math.round(gameFrame / this.interval);
        return times >= 1 && times <= 3 && Math.abs(times * this.interval - gameFrame) <= rateTolerance;
    }

    // Whether the game runs in animation frames: where the display shows the game's rate, and
    // not for a while after frames have come too unevenly for its sleeps, more than
    // unevenFrames of the latest flipsJudged flips in play having missed the frame after the
    // last flip's. Each of those left a frame with no new flip and cost the game a frame of
    // its beat, where on timers the game keeps its own beat whatever the display's frames do.
    steady(gameFrame) {
        return this.clock() >= this.ownBeatUntil && this.learnt >= gapsLearnt && this.showsGameRate(gameFrame);
    }

    // Whether the page is to ask for frames one after another, to learn the display's interval:
    // until it has learnt gapsLearnt gaps, and again ownBeatWhile after they showed another
    // rate than the game's (the page may have gone to another display).
    wantsFrames(gameFrame) {
        if (this.learnt >= gapsLearnt && !this.showsGameRate(gameFrame)
            && this.clock() >= this.learntAt + ownBeatWhile) {
            this.learnt = 0;
            this.gaps = [];
        }
        return this.learnt < gapsLearnt;
    }

    // A flip in play, made in the animation frame that began at `frame` (null: outside one);
    // `gameFrame`: the game's frame (ms). After a flip made in a frame, it keeps the beat when
    // made in the first frame a game's frame later (the next at 60 frames a second, the second
    // next at 120).
    flipped(frame, gameFrame) {
        const last = this.lastFlip;
        this.lastFlip = frame;
        if (last === null || !this.steady(gameFrame)) return;
        const kept = frame !== null && frame - last < gameFrame + this.interval / 2;
        this.flips.push(kept);
        if (this.flips.length > flipsJudged) this.flips.shift();
        if (this.flips.length - this.flips.filter((made) => made).length > unevenFrames) {
            this.ownBeatUntil = this.clock() + ownBeatWhile;
            this.ownBeats += 1;
            this.flips = [];
        }
    }

    // When the callbacks of the first animation frame whose callbacks run at or after `time`
    // will run; Infinity when the display's beat is not known now (the page has had no frame
    // lately).
    callbacksFrom(time) {
        if (this.latest === null || this.clock() - this.latest > 3 * this.interval) return Infinity;
        const frames = Math.max(1, Math.ceil((time - this.delay - this.latest) / this.interval));
        return this.latest + frames * this.interval + this.delay;
    }

    // Whether a sleep that ends at `deadline` ends in an animation frame: its first frame whose
    // callbacks come at most sleepSpin ms before its end, or after it, comes soon enough after
    // its end.
    sleepEndsInFrame(deadline) {
        return this.callbacksFrom(deadline - sleepSpin) - deadline <= sleepStretch;
    }

    // Whether a flip asked now, outside an animation frame, waits for the next: when the game
    // runs in the display's frames and the next comes within one of its intervals. Another
    // display keeps the game's own beat, on timers. `gameFrame`: the game's frame (ms), 0
    // before it has said its rate.
    flipNearFrame(gameFrame) {
        if (!this.steady(gameFrame)) return false;
        const now = this.clock();
        return this.callbacksFrom(now) - now <= this.interval;
    }
}

// The most a timer is set early for its lateness (ms): past that a timer is not late but held
// back (a page out of sight), and nothing is learnt from it.
export const latenessKept = 4;

// How late the browser's timers come, learnt from those the page sets: a few tenths of a
// millisecond in Chromium, more on a loaded machine, where on the game's own beat a late timer
// ends its 15 ms sleep after the flip's 16 ms target and makes the flip late. A timer set
// early by its usual lateness comes about on time; one that comes early all the same is
// followed by another, so no wait is cut short and none reads the clock in a loop. The
// median of the latest, so that a timer held back once does not move it. (On a clock of
// whole milliseconds, most of what a timer seems late is the clock's rounding: timerDelays
// meets that.)
export class TimerLateness {
    constructor() {
        this.seen = [];
        this.expected = 0;
    }

    // A timer asked for `asked` ms came `came` ms after it was set.
    saw(asked, came) {
        const late = came - asked;
        if (late > latenessKept) return;
        this.expected = Math.max(0, median(this.seen, late));
    }

    // The delay to ask of a timer (whole ms, as timers count) for a wait that ends `left` ms
    // from now (more than 0): never 0, so that timers that come early are never followed by a
    // run of timers that let no time pass (nor, in a browser that runs its clock ahead while
    // the page is idle, let it move on).
    delayFor(left) {
        return Math.max(1, Math.ceil(left - this.expected));
    }
}

// The step of the browser's clock, learnt from the readings the page takes: 1 ms in WebKit and
// Firefox, 0.1 ms in Chromium. Infinity until two readings have differed.
export class ClockStep {
    constructor() {
        this.step = Infinity;
        this.last = null;
    }

    saw(reading) {
        if (this.last !== null && reading > this.last) this.step = Math.min(this.step, reading - this.last);
        this.last = reading;
    }

    // Whether it counts whole milliseconds (or coarser), as timers do.
    whole() {
        return this.step >= 0.999;
    }
}

// The delays of the timers for a wait that ends `left` ms from now (more than 0): `delay` from
// lateness.delayFor, and, on a clock that counts whole milliseconds, also one a millisecond
// before it. A timer counts whole milliseconds from when it is set, which lies somewhere in the
// clock's millisecond: of the two, one comes in the millisecond the wait ends in, where one
// alone came a millisecond after it as often as not (a 15 ms sleep in WebKit: 16 ms by its
// clock). The earlier ends the wait only if it comes at or after its end.
export function timerDelays(left, lateness, clockStep) {
    const delay = lateness.delayFor(left);
    return clockStep.whole() ? [delay - 1, delay] : [delay];
}

// Below this (ms), a timer set in a timer's callback after five such callbacks in a row is held
// back to it (the browsers' nesting rule).
export const nestedTimerFloor = 4;

// Whether timers of `delays` for a wait asked while the game runs in a timer's callback are set
// from a turn of the browser's event loop of their own, where nothing holds them back: the
// game goes on in its timers' callbacks (a turn after each one cost WebKit half a millisecond),
// so such waits nest without end.
export function timersFromTurn(delays, inTimerCallback) {
    return inTimerCallback && Math.min(...delays) < nestedTimerFloor;
}

// When a flip is put in the canvas:
//   'this frame'  in the animation frame the game runs in, once the game sleeps
//   'at once'     once the game sleeps, on its own beat: the browser's work to show a new
//                 picture (about 3 ms of WebKit's main thread, for a canvas it draws without
//                 a compositor) then follows the flip, while the game sleeps; done in the
//                 display's next frame, it came where the game's sleep ends in one frame of
//                 five, and made the sleep's timer late
//   'next frame'  in the display's next animation frame (a flip outside a frame while the
//                 game runs in them: the next frame comes soon)
export function whenDrawn(inFrame, steady) {
    if (inFrame) return 'this frame';
    return steady ? 'next frame' : 'at once';
}

// How a wait of the game's begins, `left` ms before its deadline (0 or less: due now):
//   'frame'           the next animation frame (a timer only in case none comes)
//   'frame or timer'  whichever comes first at or after the deadline (a flip)
//   'timer'           timers for the deadline
//   'microtask'       at once, in the animation frame or timer's callback the game was woken in
//                     (in a frame, its flip is drawn there)
//   'turn'            at once, after a turn of the browser's event loop
// `runsIn`: 'frame' or 'timer' where the game runs in an animation frame or a timer's callback
// now, else null; `steady`: beat.steady; `endsInFrame`: beat.sleepEndsInFrame.
export function firstWait(kind, left, runsIn, steady, endsInFrame) {
    if (kind === nextFrame) return 'frame';
    if (left <= 0) return kind === flip && runsIn !== null ? 'microtask' : 'turn';
    if (kind === flip) return 'frame or timer';
    if (steady && endsInFrame) return 'frame';
    return 'timer';
}

// What a wait does in an animation frame that came `left` ms before its deadline (0 or less:
// after it):
//   'spin'   read the clock to the deadline, then go on in this frame (a sleep, at most
//            sleepSpin ms short)
//   'go on'  go on in this frame
//   'frame'  wait for the next frame (a flip that is not due yet, or a sleep that still ends
//            in one)
//   'timer'  the frame came before the sleep's end after all: a timer ends it
export function inFrameWait(kind, left, endsInFrame) {
    if (left <= 0) return 'go on';
    if (kind === sleep && left <= sleepSpin) return 'spin';
    if (kind === flip || endsInFrame) return 'frame';
    return 'timer';
}

// What a wait does when one of its timers comes `left` ms before its deadline (0 or less: after
// it): 'go on' (in the timer's callback) or 'wait' (it came early: for the wait's later timer,
// or, where none is left, `later` false, another).
export function onTimerWait(left, later) {
    if (left <= 0) return 'go on';
    return later ? 'wait' : 'timer';
}
