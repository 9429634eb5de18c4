// What a sighted player reads on the canvas, said in words for a screen reader: a live region
// beside the canvas tells the title's instructions in words for the input in use, the score
// now and then in play, and the final screen's; the end panel says the end (it is a live
// region of its own). The canvas's label says how the input in use plays. The texts are
// plain functions of the input: 'mouse', 'keyboard', 'pad' or 'touch'.

const story = 'Frostweavers are invading the ice kingdom! Build snowmen to protect your realm.';
const rules = 'A snowball with two coals and a carrot becomes a snowman. Snowmen will attempt to destroy '
    + 'ice spiders in melee (often unsuccessfully), but if you give them snowballs, they\'ll throw them, '
    + 'dealing devastating damage.';

const howToPlay = {
    mouse: ['Hold the left mouse button to create a snowball under the pointer. Press 1 to put a carrot on a '
            + 'snowball, press 2 to put a coal.', 'Click anywhere to start. Good luck!'],
    keyboard: ['Move the pointer with the arrow keys, with Shift for single steps, and hold Space to create a '
               + 'snowball under it. Press 1 to put a carrot on a snowball, press 2 to put a coal. Escape quits.',
               'Press Space to start. Good luck!'],
    pad: ['Move the pointer with the left stick or the pad\'s arrows, and hold A to create a snowball under it. '
          + 'Press X to put a carrot on a snowball, B to put a coal. Back quits.', 'Press A to start. Good luck!'],
    touch: ['Hold a finger on the field to create a snowball under it, and drag the carrot and the coal beside '
            + 'the field onto a snowball.', 'Tap the field to start. Good luck!'],
};

const labels = {
    mouse: 'Rimeholt, the game: hold the mouse button to roll a snowball, 1 puts a carrot, 2 a coal, Escape quits',
    keyboard: 'Rimeholt, the game: the arrow keys move the pointer, hold Space to roll a snowball, 1 puts a '
              + 'carrot, 2 a coal, Escape quits',
    pad: 'Rimeholt, the game: the left stick moves the pointer, hold A to roll a snowball, X puts a carrot, '
         + 'B a coal, Back quits',
    touch: 'Rimeholt, the game: hold a finger to roll a snowball, drag the carrot and the coal onto it',
};

export function titleWords(input) {
    const [play, start] = howToPlay[input] || howToPlay.mouse;
    return ['Rimeholt.', story, play, rules, start].join(' ');
}

export function canvasLabel(input) {
    return labels[input] || labels.mouse;
}

export function scoreWords(score) {
    return 'Score: ' + score + '.';
}

export function lostWords(score) {
    return 'You lost! Score: ' + score + '. Press a key to end.';
}

// How often the score is said in play.
export const scoreEvery = 10000;

export class Speech {
    // `region`: the live region; `screen`: the canvas; `status`: window.rimeholt;
    // `inputInUse()`: what plays now; `score()`: the game's score now, or null when there is
    // none to read.
    constructor(region, screen, { status, inputInUse, score }) {
        this.region = region;
        this.screen = screen;
        this.status = status;
        this.inputInUse = inputInUse;
        this.score = score;
        this.shown = null;        // 'title', 'play', 'final' or null
        this.titleFrames = null;  // flips shown when the title began to wait, in this run
        this.game = false;
        this.lastScoreAt = 0;
        this.relabel();
        // Whatever the page is doing, a look four times a second is soon enough to follow the
        // game from screen to screen and to say the score now and then.
        setInterval(() => this.update(), 250);
    }

    say(text) {
        // The same words again are said again: the region is emptied first.
        if (this.region.textContent === text) this.region.textContent = '';
        this.region.textContent = text;
    }

    relabel() {
        this.screen.setAttribute('aria-label', canvasLabel(this.inputInUse()));
    }

    // A run starts: a game (whose screens are followed), or a demo (of which the end panel
    // says the end).
    runStarted(game) {
        this.game = game;
        this.titleFrames = null;
        this.shown = null;
    }

    // Which screen the game shows, from what it waits for and the flips since the title.
    screenNow() {
        const status = this.status;
        if (!this.game || status.state !== 'running') return null;
        if (status.waiting === 'key') return 'final';
        if (this.titleFrames === null) {
            if (status.waiting !== 'mouse') return null;
            this.titleFrames = status.frames;
        }
        return status.frames > this.titleFrames ? 'play' : 'title';
    }

    update() {
        const screen = this.screenNow();
        if (screen !== this.shown) {
            this.shown = screen;
            if (screen === 'title') this.say(titleWords(this.inputInUse()));
            if (screen === 'play') {
                this.say('The game has begun. ' + scoreWords(0));
                this.lastScoreAt = performance.now();
            }
            if (screen === 'final') this.say(lostWords(this.score()));
            return;
        }
        if (screen === 'play' && performance.now() - this.lastScoreAt >= scoreEvery) {
            this.lastScoreAt = performance.now();
            const score = this.score();
            if (score !== null) this.say(scoreWords(score));
        }
    }

    // The input in use changed: the label follows, and the title is said again in its words.
    inputChanged() {
        this.relabel();
        if (this.shown === 'title') this.say(titleWords(this.inputInUse()));
    }
}
