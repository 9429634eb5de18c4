// The drawing area laid out in the window by the rule of layout-rule.mjs, again at every
// resize, inside the screen's safe area, with the touch controls' strip on a touch screen.

import { areaHeight, areaWidth, pageLayout } from './layout-rule.mjs';

const sides = ['top', 'right', 'bottom', 'left'];

// What a finger does, said beside the area where the game's own texts speak of a mouse and
// keys.
const touchHints = {
    title: 'Tap the field to start. Then hold a finger on it to roll a snowball, and drag the carrot '
           + 'and the coal onto one.',
    final: 'Tap the field to finish.',
};

export class Layout {
    constructor(status) {
        this.status = status;
        this.stage = document.getElementById('stage');
        this.screen = document.getElementById('screen');
        this.touch = document.getElementById('touch');
        this.hint = document.getElementById('touch-hint');
        // A phone or a tablet: touch controls beside the area while a game runs.
        this.touchScreen = navigator.maxTouchPoints > 0 || window.matchMedia('(any-pointer: coarse)').matches;
        // The safe area, as the browser gives it to style sheets only (env()); a browser
        // that knows none gives 0.
        this.probe = document.createElement('div');
        this.probe.style.cssText = 'position:fixed;visibility:hidden;pointer-events:none;'
            + sides.map((side) => 'padding-' + side + ':env(safe-area-inset-' + side + ',0px)').join(';');
        document.body.appendChild(this.probe);
        window.addEventListener('resize', () => this.apply());
        this.apply();
    }

    insets() {
        const style = getComputedStyle(this.probe);
        const insets = {};
        for (const side of sides) insets[side] = parseFloat(style['padding-' + side]) || 0;
        return insets;
    }

    apply() {
        const ratio = window.devicePixelRatio || 1;
        const laid = pageLayout(window.innerWidth, window.innerHeight, ratio, this.insets(), this.touchScreen);
        const style = this.screen.style;
        style.width = laid.width + 'px';
        style.height = laid.height + 'px';
        this.screen.classList.toggle('blocks', laid.blocks);
        this.screen.classList.toggle('touched', this.touchScreen);
        document.body.classList.toggle('touch', this.touchScreen);
        for (const side of sides) this.stage.style[side] = laid.stage[side] + 'px';
        if (laid.strip) {
            this.touch.className = laid.controls;
            for (const side of [...sides, 'width', 'height']) {
                this.touch.style[side] = side in laid.strip ? laid.strip[side] + 'px' : '';
            }
        }
        this.status.scale = laid.scale;
    }

    // A touch seen on a screen that did not say it had one.
    becomeTouchScreen() {
        if (this.touchScreen) return false;
        this.touchScreen = true;
        this.apply();
        return true;
    }

    // The touch controls' strip, on a touch screen, for the screen the game shows: 'title',
    // 'play' or 'final'; null hides it.
    showControls(screen) {
        this.touch.hidden = !(screen && this.touchScreen);
        if (!screen) return;
        this.touch.dataset.screen = screen;
        this.hint.textContent = touchHints[screen] || '';
    }

    // A point of the page in pixels of the drawing area, beyond its edges when outside.
    areaPoint(event) {
        const box = this.screen.getBoundingClientRect();
        return [Math.floor((event.clientX - box.left) * areaWidth / box.width),
                Math.floor((event.clientY - box.top) * areaHeight / box.height)];
    }
}
