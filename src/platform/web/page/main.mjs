// The page around the game: it loads the program (rimeholt.js, rimeholt.wasm) and the
// pictures, queues the player's input for the web platform (src/platform/web/web_platform.cpp),
// shows each flip in the canvas, lets the game's waits and sleeps hand the browser its turn,
// and says what happened when the game ends. With ?demo=URL (same site) or a .demo file
// dropped on the page, the game plays that demo back instead.
//
// On a touch screen a finger is the left mouse button; a carrot and a piece of coal beside the
// area are dragged onto a snowball (their release is key 1 or 2 at that point), a tap ends the
// final screen, and a button quits. A service worker (service-worker.js) keeps the page's
// files, so that after one visit the game starts without the network.
//
// Without a mouse: keyboard play (a button that Tab reaches first, or ?keyboard) steers the
// pointer with the arrows and makes Space the mouse button; a gamepad does the same with its
// stick and A. The page draws the steered pointer over the canvas, and a live region says
// what the canvas shows, in words for the input in use.
//
// Each job has a module of its own; the build bundles them into the site's rimeholt-page.js.

import { askedDemo, demoLimit, listenToDrops } from './demos.mjs';
import { GameInput } from './game-input.mjs';
import { listenToKeys } from './key-input.mjs';
import { Layout } from './layout.mjs';
import { areaHeight, areaWidth } from './layout-rule.mjs';
import { Loader, Progress, pictures } from './loading.mjs';
import { KeyboardPlay, keyboardPlayAsked } from './keyboard-play.mjs';
import { listenToPads } from './pad-input.mjs';
import { Beat } from './pacing.mjs';
import { Panels } from './panels.mjs';
import { hasSimd, programFor } from './programs.mjs';
import { listenToPointer } from './pointer-input.mjs';
import { isExit, Session } from './session.mjs';
import { Speech } from './speech.mjs';
import { newStatus } from './status.mjs';
import { SteeredPointer } from './steered-pointer.mjs';
import { listenToTouchControls } from './touch-controls.mjs';

const status = newStatus();
window.rimeholt = status;

const stage = document.getElementById('stage');
const screen = document.getElementById('screen');
const context = screen.getContext('2d', { alpha: false, willReadFrequently: true });
// The program hands a flip over as bytes R, G, B, 255 in its own memory, laid out as ImageData
// wants them; they are put in the canvas in the animation frame that shows them.
function draw(bytes) {
    context.putImageData(new ImageData(bytes(), areaWidth, areaHeight), 0, 0);
}

const layout = new Layout(status);
const panels = new Panels(status, () => layout.showControls(null), () => game.byKeyboard);
const game = new GameInput(status, layout);
const beat = new Beat(() => performance.now());
const loader = new Loader(programFor(hasSimd(window.WebAssembly || {})));
status.program = loader.program.binary;
listenToPointer(game, {
    stage: stage, screen: screen,
    becomeTouchScreen: () => {
        if (layout.becomeTouchScreen() && status.state === 'running') layout.showControls(screenShown());
    },
});
listenToKeys(game, screen);
listenToTouchControls(game);

// What plays now: a pad once it has been used (until the mouse or a finger is), the keyboard
// once keyboard play is on, a finger on a touch screen, or else the mouse.
let padInUse = false;
function inputInUse() {
    if (padInUse) return 'pad';
    if (keyboard.on) return 'keyboard';
    return layout.touchScreen ? 'touch' : 'mouse';
}
const keyboard = new KeyboardPlay(game, {
    button: document.getElementById('keyboard-play'),
    screen: screen,
    changed: (on) => {
        if (on) padInUse = false;
        status.keyboardPlay = on;
        speech.inputChanged();
    },
});
const speech = new Speech(document.getElementById('spoken'), screen, {
    status: status,
    inputInUse: inputInUse,
    score: () => {
        const program = session && session.module;
        const score = program && program._rimeholt_score ? program._rimeholt_score() : -1;
        return score < 0 ? null : score;
    },
});
listenToPads(game, () => {
    if (padInUse) return;
    padInUse = true;
    speech.inputChanged();
});
stage.addEventListener('pointerdown', () => {
    if (!padInUse) return;
    padInUse = false;
    speech.inputChanged();
});
const pointerShown = new SteeredPointer(document.getElementById('steered-pointer'), screen);

let session = null;
let lastDemo = null;
let waitingDemo = null;  // dropped during a game, to watch once it has ended

// The game's screen now, for the touch controls: its title (the one wait for a mouse
// button), play, or its final screen (the one wait for a key).
let played = false;
function screenShown() {
    if (status.waiting === 'key') return 'final';
    return played ? 'play' : 'title';
}

// How a run goes and ends, as the page shows it.
const ends = {
    onOpened(run) {
        // A demo plays at once; a game shows its title first.
        played = run.demo !== null;
        panels.hide();
        layout.showControls(screenShown());
        // The keys go to the canvas once the player has given the page the focus (Play again,
        // keyboard play); a page just opened leaves it where it is, so that the first Tab
        // reaches keyboard play's button, before the game. A click on the canvas focuses it.
        if (keyboard.on || (document.activeElement && document.activeElement !== document.body)) {
            screen.focus({ preventScroll: true, focusVisible: false });
        }
        speech.runStarted(run.demo === null);
    },
    onWaiting(what) {
        if (what === '' && !played && status.state === 'running') played = true;
        if (status.state === 'running') layout.showControls(screenShown());
    },
    onSteeredPointer(x, y, steered) {
        status.steeredPointer = steered ? [x, y] : null;
        pointerShown.show(x, y, steered);
    },
    onEnded(run, exitStatus) {
        status.steeredPointer = null;
        pointerShown.show(0, 0, false);
        if (exitStatus !== 0) {
            const what = run.demo ? 'The demo could not be played.' : 'The game stopped with an error.';
            // The program names the demo by its place in its own file system.
            const inside = run.demo ? 'demo/' + run.demo.name : null;
            panels.showError(what, run.errors.map((line) => {
                const told = line.replace(/^rimeholt: /, '');
                return inside ? told.split(inside).join(run.demo.name) : told;
            }));
            return;
        }
        status.state = 'ended';
        status.score = run.score;
        if (run.demo) lastDemo = run.demo;
        // A demo dropped during the game waited for its end.
        const next = waitingDemo;
        waitingDemo = null;
        if (next) lastDemo = next;
        const watch = next ? 'Watch the demo ' + next.name : run.demo ? 'Watch the demo again' : null;
        panels.show(run.demo ? 'The demo has ended.' : 'The game has ended. Thanks for playing!',
                    { action: 'Play again', score: run.score, watch: watch });
        panels.offerRecording(run.recording);
    },
    onCrashed(run, error) {
        panels.showError('The game stopped unexpectedly.', [String(error && error.message || error)]);
    },
};

// The program compiled by the page, so that a program this browser cannot compile (a file
// spoilt on the way, or on the site) is told as such, not as a game that stopped, and the
// next try fetches it anew rather than compiling the same bytes again.
let compileFailed = false;
function instantiate(bytes, run) {
    return (imports, done) => {
        WebAssembly.instantiate(bytes, imports).then((made) => done(made.instance, made.module), (error) => {
            run.over = true;
            compileFailed = true;
            const name = loader.program.binary;
            panels.showError('The game could not start: this browser cannot compile its program ' + name + '.',
                             [String(error && error.message || error),
                              'Reload fetches the program from the site again.'], 'Reload');
        });
        return {};
    };
}

// Starts a run: the game, or `demo` ({name, bytes}) played back. A run under way is dropped,
// whatever it was doing.
function start(demo) {
    if (session) session.over = true;
    const run = session = new Session(demo, { status: status, beat: beat, draw: draw, ends: ends });
    game.attach(run);
    status.state = 'loading';
    status.exitStatus = null;
    status.waiting = '';
    status.score = null;
    status.playing = demo ? demo.name : 'game';
    panels.show(demo ? 'Loading the demo ' + demo.name + '\u2026' : 'Loading the game\u2026', { progress: true });
    const anew = compileFailed;
    compileFailed = false;
    if (!loader.ready() || anew) loader.progress = new Progress(panels.progress, pictures.length + 1);
    Promise.all([loader.loadProgram(anew), loader.loadPictures()]).then(([program, files]) => {
        loader.progress = null;
        if (run.over) return;
        panels.progress.value = 1;
        const [createRimeholt, wasm] = program;
        const module = {
            host: run,
            arguments: demo ? ['--play', 'demo/' + demo.name] : [],
            instantiateWasm: instantiate(wasm, run),
            print: (line) => console.log(line),
            printErr: (line) => {
                run.errors.push(line);
                console.warn(line);
            },
            // Every end of the program passes here. Ends before the game has started (a demo
            // that cannot be read) are told to the page only here.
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
        // The score a screen reader hears is read from the program (rimeholt_score).
        run.module = module;
        return createRimeholt(module);
    }).catch((error) => {
        loader.progress = null;
        if (run.over) return;
        run.over = true;
        panels.showError(error.message || String(error), ['Is the page served with all its files?'], 'Try again');
    });
}

async function startFromAddress() {
    const asked = askedDemo(location.search, location.href);
    if (asked.game) {
        start(null);
        return;
    }
    if (asked.error) {
        panels.showError(asked.error);
        return;
    }
    status.playing = asked.name;
    panels.show('Loading the demo ' + asked.name + '\u2026', { progress: true });
    loader.progress = new Progress(panels.progress, 1);
    let bytes;
    try {
        bytes = await loader.fetchBytes(asked.url, 'the demo ' + asked.name, demoLimit);
    } catch (error) {
        loader.progress = null;
        panels.showError(error.message);
        return;
    }
    loader.progress = null;
    start({ name: asked.name, bytes: bytes });
}

// --- Starting again, and demos dropped on the page -------------------------------------------

panels.again.addEventListener('click', () => {
    // The address no longer asks for the demo that could not be played.
    if (location.search) history.replaceState(null, '', location.pathname + location.hash);
    start(null);
});
panels.replay.addEventListener('click', () => start(lastDemo));
// A demo dropped during a game does not throw the game and its recording away: it waits
// for the game's end, and the end panel offers it.
listenToDrops((demo) => {
    if (status.state === 'running' && session && !session.demo) {
        waitingDemo = demo;
        panels.showNotice('The demo ' + demo.name + ' is ready to watch once this game ends (Escape ends it).');
        return;
    }
    start(demo);
}, (text) => panels.showNotice(text));

window.addEventListener('unhandledrejection', (event) => {
    if (isExit(event.reason)) event.preventDefault();
});

// --- Starting ----------------------------------------------------------------------------------

function begin() {
    if (location.protocol === 'file:') {
        panels.showError('Rimeholt cannot start from a file opened in the browser, which does not let it load '
                         + 'its program. Serve its folder and open that address: for example run '
                         + 'python3 -m http.server in the folder, then open http://127.0.0.1:8000/.', [], null);
        return;
    }
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
        panels.showError('This browser cannot run Rimeholt: it has no WebAssembly (or it is switched off).', [],
                         null);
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
    if (keyboardPlayAsked(location.search)) keyboard.set(true);
    startFromAddress();
}
begin();
