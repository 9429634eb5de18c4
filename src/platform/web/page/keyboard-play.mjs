// Keyboard play, for a player without a mouse: the arrows steer the game's pointer, Shift
// makes the steps single pixels, and Space is the left mouse button on every screen
// (input_state.h). Turned on by the button that Tab reaches first, before the game, or by
// ?keyboard in the address; the game hears of it at the start of every run and whenever it
// changes.

import { keyboardPlay } from './events.mjs';

// Whether the address asks for keyboard play: ?keyboard, or ?keyboard= anything but 0, no,
// off or false.
export function keyboardPlayAsked(search) {
    const asked = new URLSearchParams(search).get('keyboard');
    if (asked === null) return false;
    return !['0', 'no', 'off', 'false'].includes(asked.trim().toLowerCase());
}

export class KeyboardPlay {
    // `button`: the button that turns it on and off; `screen`: the game's canvas, which gets
    // the keys once it is on; `changed(on)`: told of every change.
    constructor(game, { button, screen, changed }) {
        this.game = game;
        this.button = button;
        this.screen = screen;
        this.changed = changed;
        this.on = false;
        game.onNewRun(() => game.queue(keyboardPlay, [this.on ? 1 : 0]));
        button.addEventListener('click', () => {
            this.set(!this.on);
            // The keys go to the game from here on.
            if (this.on) screen.focus({ preventScroll: true });
        });
    }

    set(on) {
        this.on = on;
        // A toggle button keeps its name; its state is aria-pressed, and its look.
        this.button.setAttribute('aria-pressed', on ? 'true' : 'false');
        document.body.classList.toggle('keyboard-play', on);
        this.game.queue(keyboardPlay, [on ? 1 : 0]);
        this.changed(on);
    }
}
