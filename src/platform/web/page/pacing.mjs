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
// Frames too uneven for the game to run in them: more than this many of 300 flips that missed
// their frame (4 %, where Chromium here misses 2 to 2.5 % and Firefox 3 to 8 %), and for how
// long (ms) the game then keeps its own beat on timers before it tries the frames again.
export const unevenFrames = 12;
export const ownBeatWhile = 30000;
// How many of the latest flips in play that judgement looks at.
export const flipsJudged = 300;

// Adds `value` to the latest `values` (at most 15) and gives their median.
export function median(values, value) {
    values.push(value);
    if (values.length > 15) values.shift();
    const sorted = values.slice().sort((x, y) => x - y);
    return sorted[sorted.length >> 1];
}

// The display's beat, learnt from the animation frames the page asks for: when the latest
// began, how far apart they come and how long after it begins a frame's callbacks run
// (medians of the latest, so that a frame the page did not ask for, or a late one, does not
// move them). `clock()`: the browser's performance.now().
export class Beat {
    constructor(clock) {
        this.clock = clock;
        this.latest = null;
        this.interval = 1000 / 60;
        this.delay = 0;
        this.gaps = [];
        this.delays = [];
        this.flips = [];
        this.lastFlip = null;
        this.ownBeatUntil = 0;
        this.ownBeats = 0;   // times the game went on to keep its own beat
    }

    // An animation frame that began at `time`, whose callbacks run now.
    saw(time) {
        if (time === this.latest) return;
        if (this.latest !== null && time > this.latest && time - this.latest < 100) {
            this.interval = median(this.gaps, time - this.latest);
        }
        this.delay = median(this.delays, Math.max(0, this.clock() - time));
        if (this.latest === null || time > this.latest) this.latest = time;
    }

    // Whether the game runs in animation frames: not for a while after frames have come too
    // unevenly for its sleeps, more than unevenFrames of the latest flipsJudged flips in play
    // having missed the frame after the last flip's. Each of those left a frame with no new
    // flip and cost the game a frame of its beat, where on timers the game keeps its own beat
    // whatever the display's frames do (at the cost of two timers a frame).
    steady() {
        return this.clock() >= this.ownBeatUntil;
    }

    // A flip in play, made in the animation frame that began at `frame` (null: outside one);
    // `gameFrame`: the game's frame (ms). After a flip made in a frame, it keeps the beat when
    // made in the first frame a game's frame later (the next at 60 frames a second, the second
    // next at 120).
    flipped(frame, gameFrame) {
        const last = this.lastFlip;
        this.lastFlip = frame;
        if (last === null || !this.steady()) return;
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

    // Whether a flip asked now, outside an animation frame, waits for the next: when the display
    // shows a picture as often as the game flips, or twice or three times as often, and its
    // next frame comes within one of its intervals. Another display keeps the game's own beat,
    // on timers. `gameFrame`: the game's frame (ms), 0 before it has said its rate.
    flipNearFrame(gameFrame) {
        if (gameFrame <= 0 || !this.steady()) return false;
        const now = this.clock();
        const times = Math.round(gameFrame / this.interval);
        return times >= 1 && times <= 3 && Math.abs(times * this.interval - gameFrame) <= 1
            && this.callbacksFrom(now) - now <= this.interval;
    }
}

// The most a timer is set early for its lateness (ms): past that a timer is not late but held
// back (a page out of sight), and nothing is learnt from it.
export const latenessKept = 4;

// How late the browser's timers come, learnt from those the page sets: WebKit's come about a
// millisecond after the time asked (Chromium's a few tenths), which on the game's own beat
// ends its 15 ms sleep after the flip's 16 ms target and makes the flip late. A timer set
// early by its usual lateness comes about on time; one that comes early all the same is
// followed by another, so no wait is cut short and none reads the clock in a loop. The
// median of the latest, so that a timer held back once does not move it.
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
    // from now.
    delayFor(left) {
        return Math.max(0, Math.ceil(left - this.expected));
    }
}

// How a wait of the game's begins, `left` ms before its deadline (0 or less: due now):
//   'frame'           the next animation frame (a timer only in case none comes)
//   'frame or timer'  whichever comes first at or after the deadline (a flip)
//   'timer'           a timer at the deadline
//   'microtask'       at once, in the animation frame the game runs in (its flip is drawn there)
//   'turn'            at once, after a turn of the browser's event loop
// `inFrame`: the game runs in an animation frame now; `endsInFrame`: beat.sleepEndsInFrame.
export function firstWait(kind, left, inFrame, steady, endsInFrame) {
    if (kind === nextFrame) return 'frame';
    if (left <= 0) return kind === flip && inFrame ? 'microtask' : 'turn';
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

// What a wait does when its timer comes `left` ms before its deadline (0 or less: after it):
// 'go on' (after a turn of its own) or 'timer' (another timer: it came early).
export function onTimerWait(left) {
    return left <= 0 ? 'go on' : 'timer';
}
