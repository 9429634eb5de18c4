// What every input module of the page (pointer-input.mjs, key-input.mjs, touch-controls.mjs)
// hands the game: events queued for the run under way, which takes them in when it next
// flips, sleeps or waits. A new way to play (a pad, say) is one more module that listens to
// the browser and queues through this.

import { keyDown, keyUp } from './events.mjs';

export class GameInput {
    constructor(status, layout) {
        this.status = status;
        this.layout = layout;
        this.session = null;
        this.forgetters = [];
        // Whether the player's latest input was a key (the end panel's button then shows its
        // focus ring: the keyboard goes on from there).
        this.byKeyboard = false;
    }

    // The run that takes the input from now on; what was held before is forgotten.
    attach(session) {
        this.session = session;
        for (const forget of this.forgetters) forget();
    }

    // `forget()`: called when a new run starts, to let go of what a module holds.
    onNewRun(forget) {
        this.forgetters.push(forget);
    }

    queue(kind, values, name) {
        if (this.session) this.session.push(kind, values, name);
    }

    // A key pressed and let go at once (a button that stands for a key).
    queueKey(keyCode, name) {
        this.queue(keyDown, [keyCode, 0], name);
        this.queue(keyUp, [keyCode], name);
    }

    running() {
        return this.status.state === 'running';
    }

    // 'mouse' or 'key' while the game waits for one, '' otherwise.
    waitingFor() {
        return this.status.waiting;
    }

    areaPoint(event) {
        return this.layout.areaPoint(event);
    }
}
