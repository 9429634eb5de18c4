// Where the drawing area goes and how large it is shown: the rule, with no browser in it, so
// that tests/web/page checks it with tables of cases (layout.mjs applies it to the page).

export const areaWidth = 800;
export const areaHeight = 600;
// CSS pixels of the strip that holds the touch controls (rimeholt.css).
export const controlsSize = 88;

// Where the touch controls go in a room of across x down CSS pixels: below the area in a room
// taller than the area's shape, beside it otherwise.
export function controlsPlace(across, down) {
    return across / down < areaWidth / areaHeight ? 'below' : 'beside';
}

// The room left for the area in a window of across x down CSS pixels, once the touch controls
// (on a touch screen) have their strip.
export function roomFor(across, down, touchScreen) {
    if (!touchScreen) return { across: across, down: down, controls: null };
    const controls = controlsPlace(across, down);
    return controls === 'below'
        ? { across: across, down: down - controlsSize, controls: controls }
        : { across: across - controlsSize, down: down, controls: controls };
}

// The area's scale in the screen's own pixels (device pixels a game pixel is drawn across), in
// a room of across x down CSS pixels at `ratio` device pixels a CSS pixel: the largest whole
// scale that fits, so each pixel of the game is a square block. A room smaller than the area
// shows it shrunk in its own shape (drawn smoothly: sampling the nearest pixel would drop
// whole rows and columns of the game's one-pixel text).
export function areaScale(across, down, ratio) {
    const fit = Math.max(0.1, Math.min(across * ratio / areaWidth, down * ratio / areaHeight));
    return fit >= 1 ? Math.floor(fit) : fit;
}
