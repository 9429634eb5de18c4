// Gamepads, through the browser's Gamepad API, which tells of a pad's buttons and sticks only
// when asked: while a pad is connected the page asks once an animation frame and queues what
// changed for the game. Buttons go by their place in the API's standard layout, which
// web_input.cpp turns into the game's (A the left mouse button, X and B the keys 1 and 2,
// Back Escape); the left stick's axes are scaled to the desktop's -32767 to 32767.

import { padButton, padStick } from './events.mjs';

export const stickReach = 32767;

function axis(value) {
    return Math.max(-stickReach, Math.min(stickReach, Math.round((Number(value) || 0) * stickReach)));
}

// A pad as the game knows it: which buttons are pressed, where the left stick is.
export function padState(pad) {
    return {
        buttons: Array.from(pad.buttons || [], (b) => Boolean(b && (b.pressed || b.value > 0.5))),
        stick: [axis(pad.axes && pad.axes[0]), axis(pad.axes && pad.axes[1])],
    };
}

// The events that take the game from `before` (a padState, or null for a pad just seen,
// nothing held) to `now`: [kind, values] each, buttons first.
export function padChanges(before, now) {
    const events = [];
    now.buttons.forEach((pressed, index) => {
        const was = before ? Boolean(before.buttons[index]) : false;
        if (pressed !== was) events.push([padButton, [index, pressed ? 1 : 0]]);
    });
    const [x, y] = now.stick;
    const [wasX, wasY] = before ? before.stick : [0, 0];
    if (x !== wasX || y !== wasY) events.push([padStick, [x, y]]);
    return events;
}

// Listens for pads; `used()` is told whenever a pad's input goes to the game.
export function listenToPads(game, used) {
    const known = new Map();  // pad index -> padState last queued
    let polling = false;
    game.onNewRun(() => known.clear());

    const pads = () => Array.from((navigator.getGamepads && navigator.getGamepads()) || []).filter(
        (pad) => pad && pad.connected !== false);
    const poll = () => {
        const connected = pads();
        for (const pad of connected) {
            const now = padState(pad);
            const events = padChanges(known.get(pad.index) || null, now);
            known.set(pad.index, now);
            if (events.length === 0 || !game.running()) continue;
            for (const [kind, values] of events) game.queue(kind, values);
            used();
        }
        // A pad unplugged lets go of what it held.
        for (const index of Array.from(known.keys())) {
            if (connected.some((pad) => pad.index === index)) continue;
            const was = known.get(index);
            known.delete(index);
            const released = { buttons: was.buttons.map(() => false), stick: [0, 0] };
            for (const [kind, values] of padChanges(was, released)) game.queue(kind, values);
        }
        polling = connected.length > 0;
        if (polling) requestAnimationFrame(poll);
    };
    const start = () => {
        if (polling) return;
        polling = true;
        requestAnimationFrame(poll);
    };
    window.addEventListener('gamepadconnected', start);
    // A pad connected before the page loaded shows itself at its first press; one the browser
    // already lists is polled at once.
    if (pads().length > 0) start();
}
