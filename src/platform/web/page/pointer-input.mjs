// The mouse, a pen and a finger on the drawing area: the game's buttons and pointer. On a
// touch screen one finger is the left mouse button, and a tap is the final screen's key.

import { button, pointer } from './events.mjs';

// The bit of PointerEvent.buttons for each PointerEvent.button.
const buttonBits = [1, 4, 2, 8, 16];

export function listenToPointer(game, { stage, screen, becomeTouchScreen }) {
    // The game's button each pointer pressed, to let go of it however the pointer ends.
    const pressed = new Map();
    let tapping = null;  // the finger whose lifting ends the final screen
    game.onNewRun(() => pressed.clear());

    const letGo = (event) => {
        if (!pressed.has(event.pointerId)) return;
        const held = pressed.get(event.pointerId);
        pressed.delete(event.pointerId);
        game.queue(button, [held, 0].concat(game.areaPoint(event)));
    };

    stage.addEventListener('pointerdown', (event) => {
        event.preventDefault();  // no text selection, no middle-button scrolling
        game.byKeyboard = false;
        if (event.pointerType === 'touch') {
            becomeTouchScreen();
            // One finger is the button; others resting on the screen are not.
            if (!event.isPrimary) return;
        }
        screen.focus({ preventScroll: true, focusVisible: false });
        // A phone has no keys: on it a tap is the final screen's key, pressed as the finger
        // lifts, so that the click it makes cannot land on the end panel's buttons. A mouse
        // button still does not end it.
        if (event.pointerType === 'touch' && game.waitingFor() === 'key') {
            tapping = event.pointerId;
            return;
        }
        // Captured, the pointer is followed beyond the canvas and the window while held.
        stage.setPointerCapture(event.pointerId);
        pressed.set(event.pointerId, event.button);
        game.queue(button, [event.button, 1].concat(game.areaPoint(event)));
    });
    stage.addEventListener('pointerup', (event) => {
        if (event.pointerId === tapping) {
            tapping = null;
            game.queueKey(32, 'Space');
        }
        letGo(event);
    });
    // A touch the browser takes back (a gesture, a call, the finger off the screen's edge)
    // lets go of the button as a lifted finger would.
    stage.addEventListener('pointercancel', letGo);
    stage.addEventListener('lostpointercapture', letGo);
    stage.addEventListener('pointermove', (event) => {
        if (event.pointerType === 'touch' && !pressed.has(event.pointerId)) return;
        const point = game.areaPoint(event);
        // A second button pressed or let go while one is held comes as a move.
        if (event.button >= 0 && event.button < buttonBits.length) {
            const held = (event.buttons & buttonBits[event.button]) !== 0;
            game.queue(button, [event.button, held ? 1 : 0].concat(point));
        }
        game.queue(pointer, point.concat([event.buttons !== 0 ? 1 : 0]));
    });
    stage.addEventListener('contextmenu', (event) => event.preventDefault());
}
