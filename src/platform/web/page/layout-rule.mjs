// Where the drawing area goes and how large it is shown: the rule, with no browser in it, so
// that tests/web/page checks it with tables of cases (layout.mjs applies it to the page).
//
// A game pixel is drawn as a block of device pixels. At a whole scale every block is the
// same size, the game's one-pixel text as sharp as on the desktop; at any other scale blocks
// differ by one device pixel, which shows where a device pixel is large (a screen at 1 or
// 1.25 CSS pixels) and not where it is small (every phone and tablet, and laptops at 150 %
// and up). So the area takes the largest whole scale that fits where device pixels are
// large, or where a whole scale fills nearly all of the room anyway; elsewhere it fills the
// room. A room smaller than the area at one device pixel a game pixel shows it shrunk, and
// drawn smoothly: sampling the nearest pixel would drop whole rows and columns of its text.
// At exactly one device pixel a game pixel the browser is asked for no sampling of its own:
// every sampling shows the same pixels there, and Firefox puts an unscaled canvas on the
// screen more cheaply when none is asked.

export const areaWidth = 800;
export const areaHeight = 600;
// CSS pixels of the strip that holds the touch controls (rimeholt.css).
export const controlsSize = 88;
// Device pixels to a CSS pixel from which a device pixel is too small to see.
export const finePixels = 1.5;
// The share of the room's largest fit that a whole scale must fill to be taken there.
export const wellFilled = 0.95;

// Where the touch controls go in a room of across x down CSS pixels: below the area in a room
// taller than the area's shape, beside it otherwise.
export function controlsPlace(across, down) {
    return across / down < areaWidth / areaHeight ? 'below' : 'beside';
}

// The area's scale in device pixels a game pixel, in a room of across x down CSS pixels at
// `ratio` device pixels a CSS pixel.
export function areaScale(across, down, ratio) {
    const fit = Math.max(0.1, Math.min(across * ratio / areaWidth, down * ratio / areaHeight));
    if (fit < 1) return fit;
    const whole = Math.floor(fit);
    return ratio < finePixels || whole >= wellFilled * fit ? whole : fit;
}

// The page laid out in a window of width x height CSS pixels at `ratio`, with the screen's
// safe area (`insets`: {top, right, bottom, left} in CSS pixels, where a notch, rounded
// corners or a home indicator take the screen's edges) and, on a touch screen, the controls'
// strip inside it. Gives the area's scale and its size in CSS pixels, whether its pixels are
// drawn as sharp blocks (scaled up) or as the browser draws pictures (at one device pixel or
// shrunk), the box that centres it (`stage`) and the controls' box, each as distances from
// the window's edges.
export function pageLayout(width, height, ratio, insets, touchScreen) {
    const across = Math.max(1, width - insets.left - insets.right);
    const down = Math.max(1, height - insets.top - insets.bottom);
    const controls = touchScreen ? controlsPlace(across, down) : null;
    const roomAcross = controls === 'beside' ? Math.max(1, across - controlsSize) : across;
    const roomDown = controls === 'below' ? Math.max(1, down - controlsSize) : down;
    const scale = areaScale(roomAcross, roomDown, ratio);
    const stage = { top: insets.top, left: insets.left, right: insets.right, bottom: insets.bottom };
    let strip = null;
    if (controls === 'below') {
        stage.bottom += controlsSize;
        strip = { left: insets.left, right: insets.right, bottom: insets.bottom, height: controlsSize };
    } else if (controls === 'beside') {
        stage.right += controlsSize;
        strip = { top: insets.top, bottom: insets.bottom, right: insets.right, width: controlsSize };
    }
    return {
        scale: scale, width: areaWidth * scale / ratio, height: areaHeight * scale / ratio, blocks: scale > 1,
        stage: stage, controls: controls, strip: strip,
    };
}
