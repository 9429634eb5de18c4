// One run of the program: the object it calls as Module.host (web_platform.cpp). It hands the
// program its input, suspends and resumes it for its flips, sleeps and waits on the browser's
// animation frames and timers (by the rules of pacing.mjs), draws its flips in the canvas, and
// tells the page how the run goes and ends through `ends` (onOpened, onWaiting, onEnded,
// onCrashed).

import { sleep } from './events.mjs';
import {
    ClockStep, firstWait, inFrameWait, noFrameWait, onTimerWait, TimerLateness, timerDelays, timersFromTurn, whenDrawn,
} from './pacing.mjs';

// The browser's timers and clock are the same for every run.
const lateness = new TimerLateness();
const clockStep = new ClockStep();

// performance.now(), and what its readings teach of the clock's step.
function now() {
    const reading = performance.now();
    clockStep.saw(reading);
    return reading;
}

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

// Reads the clock until it reaches `time`, which is at most sleepSpin ms away.
function spinUntil(time, status) {
    const began = performance.now();
    let reading = began;
    while (reading < time) reading = performance.now();
    status.spins += 1;
    status.spinTime += reading - began;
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
        this.inTimer = false;    // the game runs in a timer's callback
        this.inAnimationFrame = false;
        this.learning = false;   // frames asked one after another, for the display's beat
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

    // An animation frame for `callback`; in it, and in the microtasks it queues, the frames
    // asked are chained (Beat.saw).
    frame(callback) {
        const chained = this.inAnimationFrame;
        return requestAnimationFrame((time) => {
            this.beat.saw(time, chained);
            this.inAnimationFrame = true;
            callback(time);
            queueMicrotask(() => { this.inAnimationFrame = false; });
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
    // Otherwise (the game's own beat, where the display does not show the game's rate or its
    // frames come too unevenly) timers end the wait: on a clock of whole milliseconds two, a
    // millisecond apart (timerDelays), so that the game wakes in the millisecond its wait ends
    // in. A flip goes on at its deadline, or in the first animation frame at or after it if
    // that comes first, and is put in the canvas at once (whenDrawn). Either way sleeps are
    // never shorter than asked, and a flip is late only when the game is.
    //
    // The game goes on in its timer's callback; a short timer asked there is set from a turn
    // of its own (timersFromTurn), since timers set from timers' callbacks are held back to
    // 4 ms once they nest.
    //
    // Always at least one turn (in an animation frame or a timer's callback, for a flip due at
    // once a microtask of it: the game has just been woken there, and in a frame the frame
    // shows the flip), so a game running late still lets the page draw and take input.
    //
    // `kind`: sleep, flip, or nextFrame (the next animation frame, deadline or not).
    yieldUntil(deadline, kind, wakeUp) {
        this.learnBeat();
        let frame = 0;
        let timers = [];
        const clearTimers = () => {
            for (const timer of timers) clearTimeout(timer);
            timers = [];
        };
        // Once: a turn may already be posted when an animation frame comes.
        let woken = false;
        const goOn = () => {
            cancelAnimationFrame(frame);
            clearTimers();
            if (woken || this.over) return;
            woken = true;
            this.resume(wakeUp);
        };
        // In a timer's callback, and in the microtasks it queues (a flip due at once), which
        // are of the timer's task.
        const goOnInTimer = () => {
            this.inTimer = true;
            goOn();
            queueMicrotask(() => { this.inTimer = false; });
        };
        // Timers for the deadline, `extra` ms after it (where a frame is to end the wait).
        const timersAt = (extra) => {
            clearTimers();
            const set = now();
            const delays = timerDelays(deadline - set, lateness, clockStep).map((delay) => delay + extra);
            if (timersFromTurn(delays, this.inTimer)) {
                this.turns.post(() => {
                    if (!woken && !this.over) timersAt(extra);
                });
                return;
            }
            const latest = delays[delays.length - 1];
            timers = delays.map((delay) => setTimeout(() => {
                const came = now();
                if (delay === latest) lateness.saw(delay, came - set);
                const what = onTimerWait(deadline - came, delay !== latest);
                if (what === 'go on') goOnInTimer();
                else if (what === 'timer') timersAt(0);
            }, delay));
        };
        const onFrame = (time) => {
            const what = inFrameWait(kind, deadline - now(), this.beat.sleepEndsInFrame(deadline));
            if (what === 'spin') spinUntil(deadline, this.status);
            if (what === 'spin' || what === 'go on') {
                clearTimers();
                this.inFrame(time, goOn);
            } else if (what === 'frame') {
                frame = this.frame(onFrame);
            } else {
                timersAt(0);
            }
        };
        const left = deadline - now();
        const steady = this.beat.steady(this.gameFrame);
        const endsInFrame = kind === sleep && this.beat.sleepEndsInFrame(deadline);
        const runsIn = this.frameTime !== null ? 'frame' : this.inTimer ? 'timer' : null;
        switch (firstWait(kind, left, runsIn, steady, endsInFrame)) {
        case 'frame':
            frame = this.frame(onFrame);
            timersAt(noFrameWait);
            break;
        case 'microtask':
            queueMicrotask(goOn);
            break;
        case 'turn':
            this.turns.post(goOn);
            break;
        case 'frame or timer':
            timersAt(0);
            frame = this.frame(onFrame);
            break;
        default:
            timersAt(0);
        }
    }

    // Asks for frames one after another while the display's beat is to be learnt, in play
    // (Beat.wantsFrames): the frames the game runs in teach it too, but on its own beat it runs
    // in none.
    learnBeat() {
        if (this.learning || !this.opened || !this.beat.wantsFrames(this.gameFrame)) return;
        this.learning = true;
        const next = () => {
            if (!this.over && this.beat.wantsFrames(this.gameFrame)) this.frame(next);
            else this.learning = false;
        };
        this.frame(next);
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
        const time = now();
        return this.frameTime === null ? time : Math.min(this.frameTime, time);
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
    // as the memory may have grown), drawn when whenDrawn says.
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
        // 'this frame' and 'at once': once the game has gone on to its sleep, which then
        // starts sooner.
        switch (whenDrawn(this.frameTime !== null, this.beat.steady(this.gameFrame))) {
        case 'this frame':
            status.inFrames += 1;
            queueMicrotask(() => this.drawFlip());
            break;
        case 'at once':
            queueMicrotask(() => this.drawFlip());
            // The display's beat is still learnt, for the game to go back to its frames.
            this.frame(() => {});
            break;
        default:
            this.frame(() => this.drawFlip());
        }
        const time = performance.now();
        status.frames += 1;
        if (status.firstFrameAt === null) status.firstFrameAt = time;
        status.flipTimes.push(time);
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
