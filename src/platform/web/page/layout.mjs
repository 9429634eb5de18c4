// The drawing area laid out in the window by the rule of layout-rule.mjs, again at every
// resize, with the touch controls' strip on a touch screen.

import { areaHeight, areaScale, areaWidth, controlsSize, roomFor } from './layout-rule.mjs';

export class Layout {
    constructor(status) {
        this.status = status;
        this.stage = document.getElementById('stage');
        this.screen = document.getElementById('screen');
        this.touch = document.getElementById('touch');
        // A phone or a tablet: touch controls beside the area while a game runs.
        this.touchScreen = navigator.maxTouchPoints > 0 || window.matchMedia('(any-pointer: coarse)').matches;
        window.addEventListener('resize', () => this.apply());
        this.apply();
    }

    apply() {
        const ratio = window.devicePixelRatio || 1;
        const room = roomFor(window.innerWidth, window.innerHeight, this.touchScreen);
        if (room.controls) this.touch.className = room.controls;
        const scale = areaScale(room.across, room.down, ratio);
        const style = this.screen.style;
        style.width = (areaWidth * scale / ratio) + 'px';
        style.height = (areaHeight * scale / ratio) + 'px';
        this.screen.classList.toggle('shrunk', scale < 1);
        this.screen.classList.toggle('touched', this.touchScreen);
        this.stage.style.right = room.controls === 'beside' ? controlsSize + 'px' : '0';
        this.stage.style.bottom = room.controls === 'below' ? controlsSize + 'px' : '0';
        this.status.scale = scale;
    }

    // A touch seen on a screen that did not say it had one.
    becomeTouchScreen() {
        if (this.touchScreen) return false;
        this.touchScreen = true;
        this.apply();
        return true;
    }

    showControls(shown) {
        this.touch.hidden = !(shown && this.touchScreen);
    }

    // A point of the page in pixels of the drawing area, beyond its edges when outside.
    areaPoint(event) {
        const box = this.screen.getBoundingClientRect();
        return [Math.floor((event.clientX - box.left) * areaWidth / box.width),
                Math.floor((event.clientY - box.top) * areaHeight / box.height)];
    }
}
