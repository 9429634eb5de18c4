// The page around the game: it loads the program (rimeholt.js, rimeholt.wasm) and the
// pictures, queues the player's input for the web platform (src/platform/web/web_platform.cpp),
// shows each flip in the canvas, lets the game's waits and sleeps hand the browser its
// turn, and says what happened when the game ends. With ?demo=URL (same site) or a .demo
// file dropped on the page, the game plays that demo back instead.
//
// window.rimeholt tells how things stand (state, frames shown, what the game waits for),
// for the player's own curiosity and for the tests in tests/web.
'use strict';

(function () {
    const pictures = ['bg.png', 'snow.png', 'coal.png', 'carrot.png', 'spider.png'];
    const width = 800;
    const height = 600;
    // The event kinds of WebEvent (web_input.h).
    const keyDown = 1, keyUp = 2, button = 3, pointer = 4, focus = 5;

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

    const status = {
        state: 'loading',   // loading, running, ended, error
        frames: 0,          // flips shown since the page loaded
        drawn: 0,           // flips put in the canvas
        replaced: 0,        // flips replaced by the next before an animation frame came
        waiting: '',        // 'mouse' or 'key' while the game waits for one
        exitStatus: null,
        playing: 'game',    // or the demo's name
        firstFrameAt: null, // performance.now() of the first frame shown
        flipTimes: [],      // performance.now() of the latest flips
        message: '',
    };
    window.rimeholt = status;

    let session = null;
    let programLoaded = null;
    let saveUrl = null;

    // --- What the page shows around the canvas -------------------------------------------

    function showPanel(text, options) {
        options = options || {};
        panel.hidden = false;
        panel.classList.toggle('error', !!options.error);
        message.textContent = text;
        status.message = text;
        progress.hidden = !options.progress;
        details.hidden = !options.details;
        details.textContent = options.details || '';
        actions.hidden = !options.actions;
        hint.hidden = !options.actions;
    }

    function showError(text, lines) {
        status.state = 'error';
        status.waiting = '';
        showPanel(text, { error: true, details: (lines || []).join('\n'), actions: !!programLoaded });
    }

    // --- The drawing area at the largest whole scale that fits ---------------------------

    // Whole scales of the screen's own pixels, so each pixel of the game is a square block;
    // a window smaller than the area shows it shrunk, in its own shape.
    function layout() {
        const ratio = window.devicePixelRatio || 1;
        const fit = Math.min(window.innerWidth * ratio / width, window.innerHeight * ratio / height);
        const scale = fit >= 1 ? Math.floor(fit) : fit;
        screen.style.width = (width * scale / ratio) + 'px';
        screen.style.height = (height * scale / ratio) + 'px';
    }
    window.addEventListener('resize', layout);
    layout();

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

    // The bit of PointerEvent.buttons for each PointerEvent.button.
    const buttonBits = [1, 4, 2, 8, 16];

    stage.addEventListener('pointerdown', (event) => {
        event.preventDefault();  // no text selection, no middle-button scrolling
        screen.focus({ preventScroll: true });
        // Captured, the pointer is followed beyond the canvas and the window while held.
        stage.setPointerCapture(event.pointerId);
        queue(button, [event.button, 1].concat(areaPoint(event)));
    });
    stage.addEventListener('pointerup', (event) => {
        queue(button, [event.button, 0].concat(areaPoint(event)));
    });
    stage.addEventListener('pointermove', (event) => {
        const point = areaPoint(event);
        // A second button pressed or let go while one is held comes as a move.
        if (event.button >= 0 && event.button < buttonBits.length) {
            const held = (event.buttons & buttonBits[event.button]) !== 0;
            queue(button, [event.button, held ? 1 : 0].concat(point));
        }
        queue(pointer, point.concat([event.buttons !== 0 ? 1 : 0]));
    });
    stage.addEventListener('contextmenu', (event) => event.preventDefault());

    screen.addEventListener('keydown', (event) => {
        // Keys go to the game, and none scrolls the page; the browser keeps its shortcuts.
        if (!event.ctrlKey && !event.metaKey && !event.altKey && !/^F\d+$/.test(event.code)) {
            event.preventDefault();
        }
        queue(keyDown, [event.keyCode, event.repeat ? 1 : 0], event.code);
    });
    screen.addEventListener('keyup', (event) => queue(keyUp, [event.keyCode], event.code));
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
            this.turns = new Turns();
            this.shown = null;
            this.pending = false;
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

        // Until performance.now() reaches the deadline, on timers and animation frames, never
        // a turn of polling. A timer counts in whole milliseconds and may come late (more so
        // on a busy machine), so the game wakes up to a millisecond or so after its deadline:
        // its sleeps are never shorter than asked, and a flip is late only when the game
        // itself is.
        //
        // A flip goes on at its deadline, or in the first animation frame at or after it if
        // that comes first, and its picture is put in the canvas in the first animation
        // frame after the flip, once the game has gone on to its sleep: a frame reaches the
        // screen in step with the display. A late flip goes on at once.
        //
        // A timer's callback hands the game a turn of its own before it goes on: timers set
        // from timers' callbacks are held back to 4 ms once they nest.
        //
        // Always at least one turn, so a game running late still lets the page draw and
        // take input.
        yieldUntil(deadline, flip, wakeUp) {
            let frame = 0;
            let timer = 0;
            const goOn = () => {
                cancelAnimationFrame(frame);
                clearTimeout(timer);
                if (this.over) return;
                this.resume(wakeUp);
            };
            const onTimer = () => {
                const left = deadline - performance.now();
                if (left <= 0) this.turns.post(goOn);
                else timer = setTimeout(onTimer, Math.ceil(left));
            };
            const onFrame = () => {
                if (performance.now() < deadline) {
                    frame = requestAnimationFrame(onFrame);
                    return;
                }
                goOn();
                this.drawFlip();
            };
            const left = deadline - performance.now();
            if (left <= 0) {
                this.turns.post(goOn);
                return;
            }
            timer = setTimeout(onTimer, Math.ceil(left));
            if (flip) frame = requestAnimationFrame(onFrame);
        }

        // The latest flip into the canvas, from an animation frame.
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
        // asked, as the memory may have grown), drawn in the next animation frame, or in
        // the one the flip went on in, once the game has gone on to its sleep.
        present(bytes) {
            if (this.over) return;
            if (this.pending) status.replaced += 1;
            this.shown = bytes;
            this.pending = true;
            requestAnimationFrame(() => this.drawFlip());
            const now = performance.now();
            status.frames += 1;
            if (status.firstFrameAt === null) status.firstFrameAt = now;
            status.flipTimes.push(now);
            if (status.flipTimes.length > 4000) status.flipTimes.splice(0, 2000);
        }

        windowOpened() {
            this.opened = true;
            status.state = 'running';
            panel.hidden = true;
            screen.focus({ preventScroll: true });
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
                showError(what, this.errors.map((line) => line.replace(/^rimeholt: /, '')));
                return;
            }
            status.state = 'ended';
            offerRecording(this.recording);
            const text = this.demo ? 'The demo has ended.' : 'The game has ended. Thanks for playing!';
            showPanel(text, { actions: true });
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

    async function fetchBytes(url, what) {
        let response;
        try {
            response = await fetch(url);
        } catch (error) {
            throw new Error('Cannot load ' + what + ': ' + error.message);
        }
        if (!response.ok) {
            throw new Error('Cannot load ' + what + ' (' + response.status + ' ' + response.statusText + ')');
        }
        return new Uint8Array(await response.arrayBuffer());
    }

    // The pictures, fetched once for every run.
    let picturesLoaded = null;
    function loadPictures(countDone) {
        if (!picturesLoaded) {
            picturesLoaded = Promise.all(pictures.map((name) =>
                fetchBytes(name, 'the picture ' + name).then((bytes) => {
                    countDone();
                    return { name: name, bytes: bytes };
                })));
        }
        return picturesLoaded;
    }

    function loadProgram() {
        if (!programLoaded) {
            programLoaded = new Promise((resolve, reject) => {
                const script = document.createElement('script');
                script.src = 'rimeholt.js';
                script.onload = () => typeof createRimeholt === 'function' ? resolve(createRimeholt)
                    : reject(new Error('rimeholt.js did not define the game'));
                script.onerror = () => reject(new Error('Cannot load the program, rimeholt.js'));
                document.head.appendChild(script);
            });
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
        status.playing = demo ? demo.name : 'game';
        let done = 0;
        const total = pictures.length + 1;
        const countDone = () => {
            done += 1;
            progress.value = done / total;
        };
        showPanel(demo ? 'Loading the demo ' + demo.name + '\u2026' : 'Loading the game\u2026', { progress: true });
        const files = loadPictures(countDone);
        loadProgram().then((createRimeholt) => {
            if (run.over) return;
            const module = {
                host: run,
                arguments: demo ? ['--play', 'demo/' + demo.name] : [],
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
                    module.addRunDependency('rimeholt-files');
                    files.then((loaded) => {
                        for (const file of loaded) module.FS.writeFile(file.name, file.bytes);
                        if (demo) {
                            module.FS.mkdir('demo');
                            module.FS.writeFile('demo/' + demo.name, demo.bytes);
                        }
                        countDone();
                        module.removeRunDependency('rimeholt-files');
                    }, (error) => {
                        run.over = true;
                        showError(error.message, ['Is the page served with all its files?']);
                    });
                }],
            };
            return createRimeholt(module);
        }).catch((error) => {
            if (run.over) return;
            run.over = true;
            showError(error.message || String(error));
        });
    }

    async function startFromAddress() {
        const asked = new URLSearchParams(location.search).get('demo');
        if (asked === null) {
            start(null);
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
        showPanel('Loading the demo ' + name + '\u2026', { progress: true });
        try {
            start({ name: name, bytes: await fetchBytes(url.href, 'the demo ' + name) });
        } catch (error) {
            showError(error.message);
        }
    }

    // --- Starting again, and demos dropped on the page -------------------------------------

    let lastDemo = null;
    again.addEventListener('click', () => {
        replay.hidden = true;
        start(null);
    });
    replay.addEventListener('click', () => start(lastDemo));

    document.addEventListener('dragover', (event) => {
        event.preventDefault();
        event.dataTransfer.dropEffect = 'copy';
    });
    document.addEventListener('drop', async (event) => {
        event.preventDefault();
        const file = event.dataTransfer.files[0];
        if (!file) return;
        if (file.size > 64 * 1024 * 1024) {
            showError('The file ' + file.name + ' is far too large to be a demo.');
            return;
        }
        lastDemo = { name: demoName(file.name), bytes: new Uint8Array(await file.arrayBuffer()) };
        replay.hidden = false;
        start(lastDemo);
    });

    window.addEventListener('unhandledrejection', (event) => {
        if (isExit(event.reason)) event.preventDefault();
    });

    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
        showError('This browser cannot run Rimeholt: it has no WebAssembly (or it is switched off).');
        return;
    }
    startFromAddress().then(() => {
        if (session && session.demo) {
            lastDemo = session.demo;
            replay.hidden = false;
        }
    });
})();
