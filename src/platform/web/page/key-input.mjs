// The keyboard, and the canvas's focus: keys go to a running game and none scrolls the page;
// the browser keeps its shortcuts, and Tab always moves on, so the keyboard is never caught in
// the canvas. A lost focus lets go of every key and button (web_input.cpp).

import { focus, keyDown, keyUp } from './events.mjs';

export function listenToKeys(game, screen) {
    const forTheGame = (event) => game.running() && event.key !== 'Tab';
    screen.addEventListener('keydown', (event) => {
        game.byKeyboard = true;
        if (!forTheGame(event)) return;
        if (!event.ctrlKey && !event.metaKey && !event.altKey && !/^F\d+$/.test(event.code)) {
            event.preventDefault();
        }
        game.queue(keyDown, [event.keyCode, event.repeat ? 1 : 0], event.code);
    });
    screen.addEventListener('keyup', (event) => {
        if (forTheGame(event)) game.queue(keyUp, [event.keyCode], event.code);
    });
    screen.addEventListener('blur', () => game.queue(focus, []));
    screen.addEventListener('focus', () => game.queue(focus, []));
}
