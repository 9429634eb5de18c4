// The game's pointer where the keys or a pad steered it, drawn over the canvas in an element
// of its own, never in the game's canvas, whose frames stay the same as with a mouse. The
// desktop's arrow (src/platform/sdl/steered_pointer.h), as large as the area's pixels.

import { areaWidth } from './layout-rule.mjs';

// Row by row from the tip: 'X' the black edge, '.' the white inside.
const arrow = [
    'X', 'XX', 'X.X', 'X..X', 'X...X', 'X....X', 'X.....X', 'X......X', 'X.......X', 'X........X',
    'X.........X', 'X......XXXX', 'X...X..X', 'X..XX..X', 'X.X  X..X', 'XX   X..X', 'X     X..X',
    '      X..X', '       XX',
];
export const arrowWidth = 11;
export const arrowHeight = arrow.length;

export class SteeredPointer {
    constructor(element, screen) {
        this.element = element;
        this.screen = screen;
        this.at = null;  // [x, y] in the area while shown
        element.width = arrowWidth;
        element.height = arrowHeight;
        const context = element.getContext('2d');
        arrow.forEach((row, y) => {
            for (let x = 0; x < row.length; ++x) {
                if (row[x] === ' ') continue;
                context.fillStyle = row[x] === 'X' ? '#000' : '#fff';
                context.fillRect(x, y, 1, 1);
            }
        });
        window.addEventListener('resize', () => this.place());
    }

    // Told by the game at each step: where the pointer is, and whether the keys or a pad put it
    // there (false once the mouse has moved it since).
    show(x, y, steered) {
        this.at = steered ? [x, y] : null;
        this.place();
    }

    place() {
        this.element.hidden = this.at === null;
        if (this.at === null) return;
        const box = this.screen.getBoundingClientRect();
        const scale = box.width / areaWidth;
        const size = Math.max(1, Math.floor(scale));
        const style = this.element.style;
        style.left = box.left + this.at[0] * scale + 'px';
        style.top = box.top + this.at[1] * scale + 'px';
        style.width = arrowWidth * size + 'px';
        style.height = arrowHeight * size + 'px';
    }
}
