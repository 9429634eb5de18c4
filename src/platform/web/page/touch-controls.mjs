// The touch controls beside the area: a carrot and a piece of coal to drag onto a snowball
// (their release over the area is key 1 or 2 there), and a button that quits.

import { pointer } from './events.mjs';
import { areaHeight, areaWidth } from './layout-rule.mjs';

function inArea(point) {
    return point[0] >= 0 && point[1] >= 0 && point[0] < areaWidth && point[1] < areaHeight;
}

// A carrot or a piece of coal dragged from beside the area: the game's pointer follows the
// finger (no button held), and letting go over the area presses the key there. Let go
// elsewhere, it is put back unused.
function dragPiece(game, control, keyCode, name) {
    let dragging = null;
    control.addEventListener('pointerdown', (event) => {
        event.preventDefault();
        game.byKeyboard = false;
        if (dragging !== null) return;
        dragging = event.pointerId;
        control.setPointerCapture(event.pointerId);
        control.classList.add('dragged');
    });
    control.addEventListener('pointermove', (event) => {
        if (event.pointerId !== dragging) return;
        const point = game.areaPoint(event);
        if (inArea(point)) game.queue(pointer, point.concat([0]));
    });
    const drop = (event, used) => {
        if (event.pointerId !== dragging) return;
        dragging = null;
        control.classList.remove('dragged');
        const point = game.areaPoint(event);
        if (used && inArea(point)) {
            game.queue(pointer, point.concat([0]));
            game.queueKey(keyCode, name);
        }
    };
    control.addEventListener('pointerup', (event) => drop(event, true));
    control.addEventListener('pointercancel', (event) => drop(event, false));
    control.addEventListener('lostpointercapture', (event) => drop(event, false));
}

export function listenToTouchControls(game) {
    dragPiece(game, document.getElementById('carrot'), 49, 'Digit1');
    dragPiece(game, document.getElementById('coal'), 50, 'Digit2');
    document.getElementById('quit').addEventListener('click', () => {
        game.byKeyboard = false;
        game.queueKey(27, 'Escape');
    });
}
