// The page around the game: it loads the program (rimeholt.js, rimeholt.wasm) and the
// pictures, queues the player's input for the web platform (src/platform/web/web_platform.cpp),
// shows each flip in the canvas, lets the game's waits and sleeps hand the browser its
// turn, and says what happened when the game ends. With ?demo=URL (same site) or a .demo
// file dropped on the page, the game plays that demo back instead.
//
// On a touch screen a finger is the left mouse button; a carrot and a piece of coal beside
// the area are dragged onto a snowball (their release is key 1 or 2 at that point), a tap
// ends the final screen, and a button quits. A service worker (service-worker.js) keeps
// the page's files, so that after one visit the game starts without the network.
//
// window.rimeholt tells how things stand (state, frames shown, what the game waits for),
// for the player's own curiosity and for the tests in tests/web.
'use strict';

(function () {
    const pictures = ['bg.png', 'snow.png', 'coal.png', 'carrot.png', 'spider.png'];
    const width = 800;
    const height = 600;
    // No demo is anywhere near this: an hour of play records a few megabytes.
    const demoLimit = 64 * 1024 * 1024;
    // The event kinds of WebEvent (web_input.h).
    const keyDown = 1, keyUp = 2, button = 3, pointer = 4, focus = 5;
    // What the game waits for in yieldUntil (the values of rimeholt_yield_until's `kind`).
    const sleep = 0, flip = 1, nextFrame = 2;
    // How much longer than asked a sleep may be to end in an animation frame (ms): in play
    // at 60 frames a second its end comes up to 1.7 ms before one.
    const sleepStretch = 4;
    // How close to its end (ms) a sleep that was to end in an animation frame, and whose
    // frame came just before its end, reads the clock to its end there: without it, the
    // frame would show no new flip and the game lose a frame; with it, about 2 % of frames
    // read the clock for a few tenths of a millisecond.
    const sleepSpin = 1;
    // How long after its end a wait for an animation frame waits for a timer instead (ms),
    // when none comes.
    const noFrameWait = 50;
    // Frames too uneven for the game to run in them: more than this many of 300 flips that
    // missed their frame (4 %, where Chromium here misses 2 to 2.5 % and Firefox 3 to 8 %),
    // and for how long (ms) the game then keeps its own beat on timers before it tries the
    // frames again.
    const unevenFrames = 12;
    const ownBeatWhile = 30000;

    const stage = document.getElementById('stage');
    const screen = document.getElementById('screen');
    const context = screen.getContext('2d', { alpha: false, willReadFrequently: true });
    // The program hands a flip over as bytes R, G, B, 255 in its own memory, laid out as
    // ImageData wants them; they are put in the canvas in the animation frame that shows them.
    function draw(bytes) {
        context.putImageData(new ImageData(bytes(), width, height), 0, 0);
    }
    const panel = document.getElementById('panel');
    const message = document.getElementById('message');
    const progress = document.getElementById('progress');
    const details = document.getElementById('details');
    const actions = document.getElementById('actions');
    const again = document.getElementById('again');
    const replay = document.getElementById('replay');
    const save = document.getElementById('save');
    const hint = document.getElementById('hint');
    const scoreLine = document.getElementById('score');
    const notice = document.getElementById('notice');
    const touch = document.getElementById('touch');

    const status = {
        state: 'loading',   // loading, running, ended, error
        frames: 0,          // flips shown since the page loaded
        drawn: 0,           // flips put in the canvas
        replaced: 0,        // flips replaced by the next before an animation frame came
        inFrames: 0,        // flips made in the animation frame that draws them
        spins: 0,           // sleeps that read the clock to their end in a frame
        spinTime: 0,        // ms they spent so
        ownBeats: 0,        // times the game kept its own beat on timers, frames too uneven
        waiting: '',        // 'mouse' or 'key' while the game waits for one
        exitStatus: null,
        playing: 'game',    // or the demo's name
        firstFrameAt: null, // performance.now() of the first frame shown
        flipTimes: [],      // performance.now() of the latest flips
        message: '',
        score: null,        // the final score of the game that ended, null if it was quit
        notice: '',         // the message shown over a run, if any
        scale: 1,           // of the drawing area, in the screen's own pixels
        offline: false,     // the service worker keeps the page's files
    };
    window.rimeholt = status;

    let session = null;
    let programLoaded = null;
    let saveUrl = null;
    let lastDemo = null;

    // --- What the page shows around the canvas -------------------------------------------

    // options: progress (a bar), details (lines), error, score (of the game that ended),
    // action (the text of the button that starts a game; none without), replay (offer to
    // watch the last demo again).
    function showPanel(text, options) {
        options = options || {};
        panel.hidden = false;
        panel.classList.toggle('error', !!options.error);
        message.textContent = text;
        status.message = text;
        scoreLine.hidden = options.score === undefined || options.score === null;
        scoreLine.textContent = scoreLine.hidden ? '' : 'Final score: ' + options.score;
        progress.hidden = !options.progress;
        details.hidden = !options.details;
        details.textContent = options.details || '';
        actions.hidden = !options.action;
        again.textContent = options.action || '';
        replay.hidden = !(options.replay && lastDemo);
        if (!options.replay) save.hidden = true;
        hint.hidden = !options.action;
        showTouchControls(false);
        // The first thing to do next has the keys, so a keyboard alone goes on from here.
        if (options.action && (document.activeElement === screen || document.activeElement === document.body
                               || !document.activeElement)) {
            again.focus({ preventScroll: true });
        }
    }

    // `action`: the button's text; a failure that another try cannot mend passes null.
    function showError(text, lines, action) {
        status.state = 'error';
        status.waiting = '';
        showPanel(text, {
            error: true, details: (lines || []).join('\n'),
            action: action === undefined ? 'Play the game' : action,
        });
    }

    // A message over whatever runs, which it leaves alone; gone after a few seconds.
    let noticeTimer = null;
    function showNotice(text) {
        notice.textContent = text;
        notice.hidden = false;
        status.notice = text;
        clearTimeout(noticeTimer);
        noticeTimer = setTimeout(() => {
            notice.hidden = true;
            status.notice = '';
        }, 8000);
    }

    // --- The drawing area at the largest whole scale that fits ---------------------------

    // A phone or a tablet: touch controls beside the area while a game runs.
    let touchScreen = navigator.maxTouchPoints > 0 || window.matchMedia('(any-pointer: coarse)').matches;
    const controlsSize = 88;  // CSS pixels of the strip that holds them (rimeholt.css)

    // Whole scales of the screen's own pixels, so each pixel of the game is a square block.
    // A window smaller than the area shows it shrunk in its own shape, smoothly: sampling
    // the nearest pixel would drop whole rows and columns of the game's one-pixel text.
    // The touch controls take a strip below the area in a tall window, beside it in a
    // wide one.
    function layout() {
        const ratio = window.devicePixelRatio || 1;
        let across = window.innerWidth;
        let down = window.innerHeight;
        const below = across / down < width / height;
        if (touchScreen) {
            touch.className = below ? 'below' : 'beside';
            if (below) down -= controlsSize;
            else across -= controlsSize;
        }
        const fit = Math.max(0.1, Math.min(across * ratio / width, down * ratio / height));
        const scale = fit >= 1 ? Math.floor(fit) : fit;
        screen.style.width = (width * scale / ratio) + 'px';
        screen.style.height = (height * scale / ratio) + 'px';
        screen.classList.toggle('shrunk', scale < 1);
        screen.classList.toggle('touched', touchScreen);
        stage.style.right = touchScreen && !below ? controlsSize + 'px' : '0';
        stage.style.bottom = touchScreen && below ? controlsSize + 'px' : '0';
        status.scale = scale;
    }
    window.addEventListener('resize', layout);
    layout();

    function showTouchControls(shown) {
        touch.hidden = !(shown && touchScreen);
    }

    function becomeTouchScreen() {
        if (touchScreen) return;
        touchScreen = true;
        layout();
        showTouchControls(status.state === 'running');
    }

    // A point of the page in pixels of the drawing area, beyond its edges when outside.
    function areaPoint(event) {
        const box = screen.getBoundingClientRect();
        return [Math.floor((event.clientX - box.left) * width / box.width),
                Math.floor((event.clientY - box.top) * height / box.height)];
    }

    // --- Input: queued for the program, which takes it in when it flips, sleeps or waits --

    function queue(kind, values, name) {
        if (session && !session.over) session.push(kind, values, name || '');
    }

    function queueKey(keyCode, name) {
        queue(keyDown, [keyCode, 0], name);
        queue(keyUp, [keyCode], name);
    }

    function inArea(point) {
        return point[0] >= 0 && point[1] >= 0 && point[0] < width && point[1] < height;
    }

    // The bit of PointerEvent.buttons for each PointerEvent.button.
    const buttonBits = [1, 4, 2, 8, 16];
    // The game's button each pointer pressed, to let go of it however the pointer ends.
    const pressed = new Map();
    let tapping = null;  // the finger whose lifting ends the final screen

    function letGo(event) {
        if (!pressed.has(event.pointerId)) return;
        const held = pressed.get(event.pointerId);
        pressed.delete(event.pointerId);
        queue(button, [held, 0].concat(areaPoint(event)));
    }

    stage.addEventListener('pointerdown', (event) => {
        event.preventDefault();  // no text selection, no middle-button scrolling
        if (event.pointerType === 'touch') {
            becomeTouchScreen();
            // One finger is the button; others resting on the screen are not.
            if (!event.isPrimary) return;
        }
        screen.focus({ preventScroll: true, focusVisible: false });
        // A phone has no keys: on it a tap is the final screen's key, pressed as the finger
        // lifts, so that the click it makes cannot land on the end panel's buttons. A
        // mouse button still does not end it.
        if (event.pointerType === 'touch' && status.waiting === 'key') {
            tapping = event.pointerId;
            return;
        }
        // Captured, the pointer is followed beyond the canvas and the window while held.
        stage.setPointerCapture(event.pointerId);
        pressed.set(event.pointerId, event.button);
        queue(button, [event.button, 1].concat(areaPoint(event)));
    });
    stage.addEventListener('pointerup', (event) => {
        if (event.pointerId === tapping) {
            tapping = null;
            queueKey(32, 'Space');
        }
        letGo(event);
    });
    // A touch the browser takes back (a gesture, a call, the finger off the screen's edge)
    // lets go of the button as a lifted finger would.
    stage.addEventListener('pointercancel', letGo);
    stage.addEventListener('lostpointercapture', letGo);
    stage.addEventListener('pointermove', (event) => {
        if (event.pointerType === 'touch' && !pressed.has(event.pointerId)) return;
        const point = areaPoint(event);
        // A second button pressed or let go while one is held comes as a move.
        if (event.button >= 0 && event.button < buttonBits.length) {
            const held = (event.buttons & buttonBits[event.button]) !== 0;
            queue(button, [event.button, held ? 1 : 0].concat(point));
        }
        queue(pointer, point.concat([event.buttons !== 0 ? 1 : 0]));
    });
    stage.addEventListener('contextmenu', (event) => event.preventDefault());

    // Keys go to a running game, and none scrolls the page; the browser keeps its
    // shortcuts, and Tab always moves on, so the keyboard is never caught in the canvas.
    function forTheGame(event) {
        return status.state === 'running' && event.key !== 'Tab';
    }
    screen.addEventListener('keydown', (event) => {
        if (!forTheGame(event)) return;
        if (!event.ctrlKey && !event.metaKey && !event.altKey && !/^F\d+$/.test(event.code)) {
            event.preventDefault();
        }
        queue(keyDown, [event.keyCode, event.repeat ? 1 : 0], event.code);
    });
    screen.addEventListener('keyup', (event) => {
        if (forTheGame(event)) queue(keyUp, [event.keyCode], event.code);
    });

    // A carrot or a piece of coal dragged from beside the area: the game's pointer follows
    // the finger (no button held), and letting go over the area presses the key there.
    // Let go elsewhere, it is put back unused.
    function dragPiece(control, keyCode, name) {
        let dragging = null;
        control.addEventListener('pointerdown', (event) => {
            event.preventDefault();
            if (dragging !== null) return;
            dragging = event.pointerId;
            control.setPointerCapture(event.pointerId);
            control.classList.add('dragged');
        });
        control.addEventListener('pointermove', (event) => {
            if (event.pointerId !== dragging) return;
            const point = areaPoint(event);
            if (inArea(point)) queue(pointer, point.concat([0]));
        });
        const drop = (event, used) => {
            if (event.pointerId !== dragging) return;
            dragging = null;
            control.classList.remove('dragged');
            const point = areaPoint(event);
            if (used && inArea(point)) {
                queue(pointer, point.concat([0]));
                queueKey(keyCode, name);
            }
        };
        control.addEventListener('pointerup', (event) => drop(event, true));
        control.addEventListener('pointercancel', (event) => drop(event, false));
        control.addEventListener('lostpointercapture', (event) => drop(event, false));
    }
    dragPiece(document.getElementById('carrot'), 49, 'Digit1');
    dragPiece(document.getElementById('coal'), 50, 'Digit2');
    document.getElementById('quit').addEventListener('click', () => queueKey(27, 'Escape'));
    screen.addEventListener('blur', () => queue(focus, []));
    screen.addEventListener('focus', () => queue(focus, []));

    // --- One run of the program ----------------------------------------------------------

    function isExit(error) {
        return error !== null && typeof error === 'object' && error.name === 'ExitStatus';
    }

    // Hands the program a turn of the browser's event loop: a message to ourselves, which
    // unlike a timer is never clamped to 4 ms.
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

    // The display's beat, learnt from the animation frames the page asks for: when the
    // latest began, how far apart they come and how long after it begins a frame's
    // callbacks run (medians of the latest, so that a frame the page did not ask for, or a
    // late one, does not move them).
    const beat = {
        latest: null,
        interval: 1000 / 60,
        delay: 0,
        gaps: [],
        delays: [],
        flips: [],
        lastFlip: null,
        ownBeatUntil: 0,

        frame(callback) {
            return requestAnimationFrame((time) => {
                this.saw(time);
                callback(time);
            });
        },

        saw(time) {
            if (time === this.latest) return;
            if (this.latest !== null && time > this.latest && time - this.latest < 100) {
                this.interval = median(this.gaps, time - this.latest);
            }
            this.delay = median(this.delays, Math.max(0, performance.now() - time));
            if (this.latest === null || time > this.latest) this.latest = time;
        },

        // Whether the game runs in animation frames: not for a while after frames have come
        // too unevenly for its sleeps, more than unevenFrames of the latest 300 flips in
        // play having missed the frame after the last flip's. Each of those left a frame
        // with no new flip and cost the game a frame of its beat, where on timers the game
        // keeps its own beat whatever the display's frames do (at the cost of two timers a
        // frame).
        steady() {
            return performance.now() >= this.ownBeatUntil;
        },

        // A flip in play, made in the animation frame that began at `frame` (null: outside
        // one); `gameFrame`: the game's frame (ms). After a flip made in a frame, it keeps
        // the beat when made in the first frame a game's frame later (the next at 60
        // frames a second, the second next at 120).
        flipped(frame, gameFrame) {
            const last = this.lastFlip;
            this.lastFlip = frame;
            if (last === null || !this.steady()) return;
            const kept = frame !== null && frame - last < gameFrame + this.interval / 2;
            this.flips.push(kept);
            if (this.flips.length > 300) this.flips.shift();
            if (this.flips.length - this.flips.filter((made) => made).length > unevenFrames) {
                this.ownBeatUntil = performance.now() + ownBeatWhile;
                status.ownBeats += 1;
                this.flips = [];
            }
        },

        // When the callbacks of the first animation frame whose callbacks run at or after
        // `time` will run; Infinity when the display's beat is not known now (the page
        // has had no frame lately).
        callbacksFrom(time) {
            if (this.latest === null || performance.now() - this.latest > 3 * this.interval) return Infinity;
            const frames = Math.max(1, Math.ceil((time - this.delay - this.latest) / this.interval));
            return this.latest + frames * this.interval + this.delay;
        },
    };

    // Reads the clock until it reaches `time`, which is at most sleepSpin ms away, and
    // gives the time it read last.
    function spinUntil(time) {
        const began = performance.now();
        let now = began;
        while (now < time) now = performance.now();
        status.spins += 1;
        status.spinTime += now - began;
        return now;
    }

    // Adds `value` to the latest `values` (at most 15) and gives their median.
    function median(values, value) {
        values.push(value);
        if (values.length > 15) values.shift();
        const sorted = values.slice().sort((x, y) => x - y);
        return sorted[sorted.length >> 1];
    }

    // The object the program calls as Module.host (web_platform.cpp), for one run.
    class Session {
        constructor(demo) {
            this.demo = demo;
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

        push(kind, values, name) {
            this.events.push({ kind: kind, values: values, name: name });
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
                // exit() from the resumed game throws ExitStatus up to here; ended() has
                // already said what it means.
                if (!isExit(error)) this.crashed(error);
            }
        }

        // Until performance.now() reaches the deadline, on the display's animation frames
        // and on timers, never a turn of polling.
        //
        // In play the game runs in the animation frames. A sleep whose end comes shortly
        // before an animation frame (at most sleepStretch ms) ends in that frame. The flip
        // that follows is made in the same frame, and its picture is put in the canvas before
        // the frame is drawn: one callback a frame, as for a page that only draws. The
        // pacer counts from the frame's own time (frameClock), so once a flip has been late
        // in a frame its targets fall on the display's beat and each flip is due when asked.
        // A flip asked outside an animation frame waits for the next one (flipNearFrame),
        // where the display keeps the game's beat: its picture could not be shown sooner.
        //
        // Otherwise a timer ends the wait. A timer counts in whole milliseconds and may come
        // late, so the game wakes up to a millisecond or so after its deadline. A flip goes
        // on at its deadline, or in the first animation frame at or after it if that comes
        // first; a flip made outside an animation frame is drawn in the next one. Either
        // way sleeps are never shorter than asked, and a flip is late only when the game is.
        //
        // A timer's callback hands the game a turn of its own before it goes on: timers set
        // from timers' callbacks are held back to 4 ms once they nest.
        //
        // Always at least one turn (in an animation frame, a microtask of it, so that the
        // frame shows the flip), so a game running late still lets the page draw and take
        // input.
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
            const onTimer = () => {
                const left = deadline - performance.now();
                if (left <= 0) this.turns.post(goOn);
                else timer = setTimeout(onTimer, Math.ceil(left));
            };
            const waitForFrame = () => {
                frame = beat.frame(onFrame);
                // A page out of sight has no animation frames; its timers still come.
                clearTimeout(timer);
                timer = setTimeout(onTimer, Math.max(0, Math.ceil(deadline - performance.now())) + noFrameWait);
            };
            // A sleep's first animation frame whose callbacks come at most sleepSpin ms before
            // its end, or after it: whether that comes soon enough after its end.
            const endsInFrame = () => beat.callbacksFrom(deadline - sleepSpin) - deadline <= sleepStretch;
            const onFrame = (time) => {
                let now = performance.now();
                if (kind === sleep && now < deadline && deadline - now <= sleepSpin) now = spinUntil(deadline);
                if (now >= deadline) {
                    clearTimeout(timer);
                    this.inFrame(time, goOn);
                } else if (kind === flip || endsInFrame()) {
                    frame = beat.frame(onFrame);
                } else {
                    // The frame came before the sleep's end after all: a timer ends it.
                    clearTimeout(timer);
                    timer = setTimeout(onTimer, Math.ceil(deadline - now));
                }
            };
            const left = deadline - performance.now();
            if (kind === nextFrame) {
                waitForFrame();
            } else if (left <= 0) {
                if (kind === flip && this.frameTime !== null) queueMicrotask(goOn);
                else this.turns.post(goOn);
            } else if (kind === flip) {
                timer = setTimeout(onTimer, Math.ceil(left));
                frame = beat.frame(onFrame);
            } else if (beat.steady() && endsInFrame()) {
                waitForFrame();
            } else {
                timer = setTimeout(onTimer, Math.ceil(left));
            }
        }

        // Whether a flip asked now, outside an animation frame, waits for the next: when the
        // display shows a picture as often as the game flips, or twice or three times as
        // often. Another display keeps the game's own beat, on timers.
        flipNearFrame() {
            if (this.frameTime !== null || this.gameFrame <= 0 || !beat.steady()) return false;
            const now = performance.now();
            const times = Math.round(this.gameFrame / beat.interval);
            return times >= 1 && times <= 3 && Math.abs(times * beat.interval - this.gameFrame) <= 1
                && beat.callbacksFrom(now) - now <= beat.interval;
        }

        // Lets the game go on in the animation frame that began at `time`, until it next
        // waits: what it flips there is drawn in this frame.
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
                draw(this.shown);
                status.drawn += 1;
            }
        }

        waitForInput(what, wakeUp) {
            status.waiting = what;
            const wake = () => {
                status.waiting = '';
                this.resume(wakeUp);
            };
            if (this.events.length > 0) this.turns.post(wake);
            else this.waker = wake;
        }

        // A flip: `bytes` gives the flip's pixels (a view of the program's memory, made when
        // asked, as the memory may have grown), drawn in the animation frame the flip went on
        // in, or else in the next one.
        present(bytes) {
            if (this.over) return;
            if (this.pending) status.replaced += 1;
            this.shown = bytes;
            this.pending = true;
            if (this.opened) beat.flipped(this.frameTime, this.gameFrame);
            if (this.frameTime !== null) {
                status.inFrames += 1;
                // Once the game has gone on to its sleep, which then starts sooner.
                queueMicrotask(() => this.drawFlip());
            } else {
                beat.frame(() => this.drawFlip());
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
            status.state = 'running';
            panel.hidden = true;
            showTouchControls(true);
            screen.focus({ preventScroll: true, focusVisible: false });
        }

        finalScore(score) {
            this.score = score;
        }

        offerDownload(name, bytes) {
            this.recording = { name: name, bytes: bytes };
        }

        // The program ends: Escape, the game-over screen's key, the end of a demo, or a
        // failure it has described on standard error.
        ended(exitStatus) {
            if (this.over) return;
            this.over = true;
            status.exitStatus = exitStatus;
            status.waiting = '';
            if (exitStatus !== 0) {
                const what = this.demo ? 'The demo could not be played.' : 'The game stopped with an error.';
                // The program names the demo by its place in its own file system.
                const inside = this.demo ? 'demo/' + this.demo.name : null;
                showError(what, this.errors.map((line) => {
                    const told = line.replace(/^rimeholt: /, '');
                    return inside ? told.split(inside).join(this.demo.name) : told;
                }));
                return;
            }
            status.state = 'ended';
            status.score = this.score;
            if (this.demo) lastDemo = this.demo;
            showPanel(this.demo ? 'The demo has ended.' : 'The game has ended. Thanks for playing!',
                      { action: 'Play again', score: this.score, replay: !!this.demo });
            offerRecording(this.recording);
        }

        crashed(error) {
            if (this.over) return;
            this.over = true;
            console.error(error);
            showError('The game stopped unexpectedly.', [String(error && error.message || error)]);
        }
    }

    function offerRecording(recording) {
        if (saveUrl) URL.revokeObjectURL(saveUrl);
        saveUrl = null;
        save.hidden = !recording;
        if (!recording) return;
        saveUrl = URL.createObjectURL(new Blob([recording.bytes], { type: 'application/octet-stream' }));
        save.href = saveUrl;
        const stamp = new Date().toISOString().slice(0, 16).replace(/[-:]/g, '').replace('T', '-');
        save.download = 'rimeholt-' + stamp + '.demo';
        save.textContent = 'Save the recording (' + recording.bytes.length + ' bytes)';
    }

    // --- Loading -------------------------------------------------------------------------

    class TooLarge extends Error {}

    // The bar under "Loading": bytes received of all the files under way, once each has
    // said its size (a file that does not leaves the bar moving without a figure).
    class Progress {
        constructor(count) {
            this.count = count;
            this.files = new Map();
            progress.removeAttribute('value');
        }
        update(name, loaded, total) {
            this.files.set(name, { loaded: loaded, total: total });
            let got = 0, all = 0;
            for (const file of this.files.values()) {
                if (!file.total) return;
                got += Math.min(file.loaded, file.total);
                all += file.total;
            }
            if (this.files.size === this.count && all > 0) progress.value = got / all;
        }
    }
    let loading = null;  // the Progress of the run being loaded

    // The bytes at `url`, read as they come so that the bar moves and a file over `limit`
    // is refused before it is all downloaded.
    async function fetchBytes(url, what, limit) {
        let response;
        try {
            response = await fetch(url);
        } catch (error) {
            throw new Error('Cannot load ' + what + ': the site does not answer (is the network on?)');
        }
        if (!response.ok) {
            throw new Error('Cannot load ' + what + ' (' + response.status + ' ' + response.statusText + ')');
        }
        const declared = Number(response.headers.get('Content-Length')) || 0;
        const tooLarge = () => new TooLarge('The ' + what + ' is too large (over '
                                            + Math.round(limit / 1048576) + ' MB) to be a demo.');
        if (limit && declared > limit) {
            if (response.body) response.body.cancel().catch(() => {});
            throw tooLarge();
        }
        const report = (loaded) => { if (loading) loading.update(url, loaded, declared); };
        report(0);
        if (!response.body || !response.body.getReader) {
            const bytes = new Uint8Array(await response.arrayBuffer());
            if (limit && bytes.length > limit) throw tooLarge();
            report(bytes.length);
            return bytes;
        }
        const reader = response.body.getReader();
        const chunks = [];
        let loaded = 0;
        for (;;) {
            const { done, value } = await reader.read();
            if (done) break;
            loaded += value.length;
            if (limit && loaded > limit) {
                reader.cancel().catch(() => {});
                throw tooLarge();
            }
            chunks.push(value);
            report(loaded);
        }
        const bytes = new Uint8Array(loaded);
        let at = 0;
        for (const chunk of chunks) {
            bytes.set(chunk, at);
            at += chunk.length;
        }
        return bytes;
    }

    // The pictures, fetched once for every run (again after a failure).
    let picturesLoaded = null;
    function loadPictures() {
        if (!picturesLoaded) {
            picturesLoaded = Promise.all(pictures.map((name) =>
                fetchBytes(name, 'the picture ' + name).then((bytes) => ({ name: name, bytes: bytes }))));
            picturesLoaded.catch(() => { picturesLoaded = null; });
        }
        return picturesLoaded;
    }

    // The program: its script, which defines createRimeholt, and its WebAssembly, fetched
    // here rather than by the script so that the bar counts its bytes and a failure says
    // which file is missing.
    function loadProgram() {
        if (!programLoaded) {
            const script = new Promise((resolve, reject) => {
                if (typeof createRimeholt === 'function') {
                    resolve(createRimeholt);
                    return;
                }
                const element = document.createElement('script');
                element.src = 'rimeholt.js';
                element.onload = () => typeof createRimeholt === 'function' ? resolve(createRimeholt)
                    : reject(new Error('The program rimeholt.js did not define the game.'));
                element.onerror = () => {
                    element.remove();
                    reject(new Error('Cannot load the program rimeholt.js'));
                };
                document.head.appendChild(element);
            });
            const binary = fetchBytes('rimeholt.wasm', 'the program rimeholt.wasm');
            programLoaded = Promise.all([script, binary]);
            programLoaded.catch(() => { programLoaded = null; });
        }
        return programLoaded;
    }

    // A demo's file name, safe for the program's file system.
    function demoName(name) {
        const base = String(name).split('/').pop().replace(/[^A-Za-z0-9._-]/g, '_').replace(/^\.+/, '');
        return base || 'recording.demo';
    }

    // Starts a run: the game, or `demo` ({name, bytes}) played back. A run under way is
    // dropped, whatever it was doing.
    function start(demo) {
        if (session) session.over = true;
        const run = session = new Session(demo);
        status.state = 'loading';
        status.exitStatus = null;
        status.waiting = '';
        status.score = null;
        status.playing = demo ? demo.name : 'game';
        pressed.clear();
        showPanel(demo ? 'Loading the demo ' + demo.name + '\u2026' : 'Loading the game\u2026', { progress: true });
        if (!programLoaded || !picturesLoaded) loading = new Progress(pictures.length + 1);
        Promise.all([loadProgram(), loadPictures()]).then(([program, files]) => {
            loading = null;
            if (run.over) return;
            progress.value = 1;
            const [createRimeholt, wasm] = program;
            const module = {
                host: run,
                arguments: demo ? ['--play', 'demo/' + demo.name] : [],
                wasmBinary: wasm,
                print: (line) => console.log(line),
                printErr: (line) => {
                    run.errors.push(line);
                    console.warn(line);
                },
                // Every end of the program passes here. Ends before the game has started
                // (a demo that cannot be read) are told to the page only here.
                quit: (exitStatus, toThrow) => {
                    if (!run.opened && isExit(toThrow)) run.ended(exitStatus);
                    throw toThrow;
                },
                onAbort: (what) => run.crashed(new Error(String(what))),
                preRun: [() => {
                    for (const file of files) module.FS.writeFile(file.name, file.bytes);
                    if (demo) {
                        module.FS.mkdir('demo');
                        module.FS.writeFile('demo/' + demo.name, demo.bytes);
                    }
                }],
            };
            return createRimeholt(module);
        }).catch((error) => {
            loading = null;
            if (run.over) return;
            run.over = true;
            showError(error.message || String(error), ['Is the page served with all its files?'], 'Try again');
        });
    }

    async function startFromAddress() {
        const asked = new URLSearchParams(location.search).get('demo');
        if (asked === null) {
            start(null);
            return;
        }
        if (asked.trim() === '') {
            showError('The address asks for a demo (?demo=) but names none.');
            return;
        }
        let url;
        try {
            url = new URL(asked, location.href);
        } catch (error) {
            showError('The demo address ' + asked + ' is not an address.');
            return;
        }
        // Only demos of this site: the page never fetches from elsewhere.
        if (url.origin !== location.origin) {
            showError('The demo must come from this site, not from ' + url.origin + '.');
            return;
        }
        const name = demoName(decodeURIComponent(url.pathname));
        status.playing = name;
        showPanel('Loading the demo ' + name + '\u2026', { progress: true });
        loading = new Progress(1);
        let bytes;
        try {
            bytes = await fetchBytes(url.href, 'the demo ' + name, demoLimit);
        } catch (error) {
            loading = null;
            showError(error.message);
            return;
        }
        loading = null;
        start({ name: name, bytes: bytes });
    }

    // --- Starting again, and demos dropped on the page -------------------------------------

    again.addEventListener('click', () => start(null));
    replay.addEventListener('click', () => start(lastDemo));

    document.addEventListener('dragover', (event) => {
        event.preventDefault();
        event.dataTransfer.dropEffect = 'copy';
    });
    document.addEventListener('drop', async (event) => {
        event.preventDefault();
        const file = event.dataTransfer.files[0];
        if (!file) return;
        // Refused without a word to the run under way, which goes on as it was.
        if (file.size > demoLimit) {
            showNotice('The file ' + file.name + ' is too large (over ' + Math.round(demoLimit / 1048576)
                       + ' MB) to be a demo.');
            return;
        }
        const bytes = new Uint8Array(await file.arrayBuffer());
        start({ name: demoName(file.name), bytes: bytes });
    });

    window.addEventListener('unhandledrejection', (event) => {
        if (isExit(event.reason)) event.preventDefault();
    });

    // --- Starting ----------------------------------------------------------------------------

    if (location.protocol === 'file:') {
        showError('Rimeholt cannot start from a file opened in the browser, which does not let it load '
                  + 'its program. Serve its folder and open that address: for example run '
                  + 'python3 -m http.server in the folder, then open http://127.0.0.1:8000/.', [], null);
        return;
    }
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
        showError('This browser cannot run Rimeholt: it has no WebAssembly (or it is switched off).', [], null);
        return;
    }
    // Kept for playing without the network. A browser that refuses (private windows) still
    // plays, online only.
    if ('serviceWorker' in navigator && window.isSecureContext) {
        window.addEventListener('load', () => {
            navigator.serviceWorker.register('service-worker.js').then(() => navigator.serviceWorker.ready)
                .then(() => { status.offline = true; })
                .catch((error) => console.warn('Rimeholt will not play offline: ' + error.message));
        });
    }
    startFromAddress();
})();
