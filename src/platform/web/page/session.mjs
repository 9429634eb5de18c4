// One run of the program: the object it calls as Module.host (web_platform.cpp). It hands the
// program its input, suspends and resumes it for its flips, sleeps and waits on the browser's
// animation frames and timers (by the rules of pacing.mjs), draws its flips in the canvas, and
// tells the page how the run goes and ends through `ends` (onOpened, onWaiting, onEnded,
// onCrashed).

import { sleep } from './events.mjs';
import { firstWait, inFrameWait, noFrameWait, onTimerWait, TimerLateness } from './pacing.mjs';

// The browser's timers are the same for every run.
const lateness = new TimerLateness();

export function isExit(error) {
    return error !== null && typeof error === 'object' && error.name === 'ExitStatus';
}

// Hands the program a turn of the browser's event loop: a message to ourselves, which unlike a
// timer is never clamped to 4 ms.
class Turns {
    constructor() {
        this.waiting = [];
        this.channel = new MessageChannel();
        this.channel.port1.onmessage = () => {
            const next = this.waiting.shift();
            if (next) next();
        };
    }
    post(callback) {
        this.waiting.push(callback);
        this.channel.port2.postMessage(0);
    }
}

// Reads the clock until it reaches `time`, which is at most sleepSpin ms away, and gives the
// time it read last.
function spinUntil(time, status) {
    const began = performance.now();
    let now = began;
    while (now < time) now = performance.now();
    status.spins += 1;
    status.spinTime += now - began;
    return now;
}

export class Session {
    // `demo`: {name, bytes} played back, or null for a game; `beat`: the display's Beat, which
    // outlives runs; `draw(bytes)`: puts a flip's pixels in the canvas.
    constructor(demo, { status, beat, draw, ends }) {
        this.demo = demo;
        this.status = status;
        this.beat = beat;
        this.draw = draw;
        this.ends = ends;
        this.events = [];
        this.waker = null;
        this.over = false;       // ended, failed or replaced by another run
        this.opened = false;
        this.errors = [];
        this.recording = null;
        this.score = null;
        this.turns = new Turns();
        this.shown = null;
        this.pending = false;
        this.frameTime = null;   // of the animation frame the game runs in, if it does
        this.gameFrame = 0;      // ms, the game's frame, once it has said its rate
    }

    // An input event for the program, which takes it in when it next flips, sleeps or waits.
    push(kind, values, name) {
        if (this.over) return;
        this.events.push({ kind: kind, values: values, name: name || '' });
        if (this.waker) {
            const wake = this.waker;
            this.waker = null;
            this.turns.post(wake);
        }
    }

    nextEvent() {
        return this.events.shift() || null;
    }

    resume(wakeUp) {
        if (this.over) return;
        try {
            wakeUp();
        } catch (error) {
            // exit() from the resumed game throws ExitStatus up to here; ended() has already
            // said what it means.
            if (!isExit(error)) this.crashed(error);
        }
    }

    frame(callback) {
        return requestAnimationFrame((time) => {
            this.beat.saw(time);
            callback(time);
        });
    }

    // Until performance.now() reaches the deadline, on the display's animation frames and on
    // timers, never a turn of polling.
    //
    // In play the game runs in the animation frames. A sleep whose end comes shortly before an
    // animation frame (at most sleepStretch ms) ends in that frame. The flip that follows is
    // made in the same frame, and its picture is put in the canvas before the frame is drawn:
    // one callback a frame, as for a page that only draws. The pacer counts from the frame's
    // own time (frameClock), so once a flip has been late in a frame its targets fall on the
    // display's beat and each flip is due when asked. A flip asked outside an animation frame
    // waits for the next one (flipNearFrame), where the display keeps the game's beat: its
    // picture could not be shown sooner.
    //
    // Otherwise a timer ends the wait. A timer counts in whole milliseconds and may come late,
    // so the game wakes up to a millisecond or so after its deadline. A flip goes on at its
    // deadline, or in the first animation frame at or after it if that comes first; a flip
    // made outside an animation frame is drawn in the next one. Either way sleeps are never
    // shorter than asked, and a flip is late only when the game is.
    //
    // A timer's callback hands the game a turn of its own before it goes on: timers set from
    // timers' callbacks are held back to 4 ms once they nest.
    //
    // Always at least one turn (in an animation frame, a microtask of it, so that the frame
    // shows the flip), so a game running late still lets the page draw and take input.
    //
    // `kind`: sleep, flip, or nextFrame (the next animation frame, deadline or not).
    yieldUntil(deadline, kind, wakeUp) {
        let frame = 0;
        let timer = 0;
        // Once: a timer's turn may already be posted when an animation frame comes.
        let woken = false;
        const goOn = () => {
            cancelAnimationFrame(frame);
            clearTimeout(timer);
            if (woken || this.over) return;
            woken = true;
            this.resume(wakeUp);
        };
        let timerSet = 0;
        let timerAsked = 0;
        const timerAt = (extra) => {
            clearTimeout(timer);
            timerSet = performance.now();
            timerAsked = lateness.delayFor(deadline - timerSet) + extra;
            timer = setTimeout(onTimer, timerAsked);
        };
        const onTimer = () => {
            const now = performance.now();
            lateness.saw(timerAsked, now - timerSet);
            if (onTimerWait(deadline - now) === 'go on') this.turns.post(goOn);
            else timerAt(0);
        };
        const onFrame = (time) => {
            let now = performance.now();
            const what = inFrameWait(kind, deadline - now, this.beat.sleepEndsInFrame(deadline));
            if (what === 'spin') now = spinUntil(deadline, this.status);
            if (what === 'spin' || what === 'go on') {
                clearTimeout(timer);
                this.inFrame(time, goOn);
            } else if (what === 'frame') {
                frame = this.frame(onFrame);
            } else {
                timerAt(0);
            }
        };
        const left = deadline - performance.now();
        const endsInFrame = kind === sleep && this.beat.sleepEndsInFrame(deadline);
        switch (firstWait(kind, left, this.frameTime !== null, this.beat.steady(), endsInFrame)) {
        case 'frame':
            frame = this.frame(onFrame);
            timerAt(noFrameWait);
            break;
        case 'microtask':
            queueMicrotask(goOn);
            break;
        case 'turn':
            this.turns.post(goOn);
            break;
        case 'frame or timer':
            timerAt(0);
            frame = this.frame(onFrame);
            break;
        default:
            timerAt(0);
        }
    }

    // Whether a flip asked now, outside an animation frame, waits for the next (beat.mjs).
    flipNearFrame() {
        return this.frameTime === null && this.beat.flipNearFrame(this.gameFrame);
    }

    // Lets the game go on in the animation frame that began at `time`, until it next waits:
    // what it flips there is drawn in this frame.
    inFrame(time, goOn) {
        this.frameTime = time;
        goOn();
        // After the microtask of a flip that was due at once, which goOn queued.
        queueMicrotask(() => { this.frameTime = null; });
    }

    // The time the pacer counts from: the animation frame's while the game runs in one.
    frameClock() {
        const now = performance.now();
        return this.frameTime === null ? now : Math.min(this.frameTime, now);
    }

    // The latest flip into the canvas.
    drawFlip() {
        if (this.pending && !this.over) {
            this.pending = false;
            this.draw(this.shown);
            this.status.drawn += 1;
        }
    }

    waitForInput(what, wakeUp) {
        this.status.waiting = what;
        this.ends.onWaiting(what);
        const wake = () => {
            this.status.waiting = '';
            this.ends.onWaiting('');
            this.resume(wakeUp);
        };
        if (this.events.length > 0) this.turns.post(wake);
        else this.waker = wake;
    }

    // A flip: `bytes` gives the flip's pixels (a view of the program's memory, made when asked,
    // as the memory may have grown), drawn in the animation frame the flip went on in, or else
    // in the next one.
    present(bytes) {
        if (this.over) return;
        const status = this.status;
        if (this.pending) status.replaced += 1;
        this.shown = bytes;
        this.pending = true;
        if (this.opened) {
            this.beat.flipped(this.frameTime, this.gameFrame);
            status.ownBeats = this.beat.ownBeats;
        }
        if (this.frameTime !== null) {
            status.inFrames += 1;
            // Once the game has gone on to its sleep, which then starts sooner.
            queueMicrotask(() => this.drawFlip());
        } else {
            this.frame(() => this.drawFlip());
        }
        const now = performance.now();
        status.frames += 1;
        if (status.firstFrameAt === null) status.firstFrameAt = now;
        status.flipTimes.push(now);
        if (status.flipTimes.length > 4000) status.flipTimes.splice(0, 2000);
    }

    // `refreshRate`: the game's frames a second.
    windowOpened(refreshRate) {
        this.opened = true;
        this.gameFrame = 1000 / refreshRate;
        this.status.state = 'running';
        this.ends.onOpened(this);
    }

    finalScore(score) {
        this.score = score;
    }

    // Where the pointer that the keys or a pad steer is, at each of the game's steps;
    // `steered` false once the mouse has moved it since.
    steeredPointer(x, y, steered) {
        if (!this.over && this.ends.onSteeredPointer) this.ends.onSteeredPointer(x, y, steered);
    }

    offerDownload(name, bytes) {
        this.recording = { name: name, bytes: bytes };
    }

    // The program ends: Escape, the game-over screen's key, the end of a demo, or a failure it
    // has described on standard error.
    ended(exitStatus) {
        if (this.over) return;
        this.over = true;
        this.status.exitStatus = exitStatus;
        this.status.waiting = '';
        this.ends.onEnded(this, exitStatus);
    }

    crashed(error) {
        if (this.over) return;
        this.over = true;
        console.error(error);
        this.ends.onCrashed(this, error);
    }
}
