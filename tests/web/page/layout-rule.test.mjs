// The drawing area's place and scale in rooms of every shape (src/platform/web/page/layout-rule.mjs).
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { areaScale, controlsPlace, pageLayout } from '../../../src/platform/web/page/layout-rule.mjs';

test('where device pixels show, the area takes the largest whole scale that fits', () => {
    const cases = [
        // across, down (CSS px), ratio, scale in device pixels
        [800, 600, 1, 1],
        [1024, 768, 1, 1],
        [1599, 1199, 1, 1],     // a pixel short of 2 either way
        [1600, 1199, 1, 1],
        [1600, 1200, 1, 2],
        [1700, 1300, 1, 2],
        [2500, 1850, 1, 3],
        [3000, 1000, 1, 1],     // the height decides
        [1280, 720, 1.25, 1],   // a laptop at 125 %: 1.5 would fit
        [799, 600, 1, 799 / 800],
        [400, 600, 1, 0.5],
    ];
    for (const [across, down, ratio, scale] of cases) {
        assert.equal(areaScale(across, down, ratio), scale, `${across} x ${down} at ${ratio}`);
    }
});

test('where device pixels are too small to see, the area fills the room unless a whole scale nearly does', () => {
    const cases = [
        [390, 756, 3, 390 * 3 / 800],          // a phone, upright: the width decides
        [756, 390, 3, 390 * 3 / 600],          // on its side: the height
        [412, 827, 2.625, 412 * 2.625 / 800],
        [400, 300, 2, 1],                      // exactly one device pixel a game pixel
        [820, 1092, 2, 2],                     // a tablet: 2 of 2.05 fills 97.6 %
        [840, 1092, 2, 2],                     // 2 of 2.1 fills 95.2 %
        [850, 1092, 2, 2.125],                 // 2 of 2.125 fills 94.1 %: not enough
        [1280, 600, 1.5, 1.5],                 // a laptop at 150 %
        [1280, 800, 2, 1600 / 600],            // a laptop at 200 %: 2 of 2.67 fills 75 %
        [1600, 1200, 2, 4],
        [375, 579, 2, 375 * 2 / 800],          // under one device pixel: shrunk
    ];
    for (const [across, down, ratio, scale] of cases) {
        assert.equal(areaScale(across, down, ratio), scale, `${across} x ${down} at ${ratio}`);
    }
});

test('a room too small for anything still shows the area at a tenth', () => {
    assert.equal(areaScale(10, 10, 1), 0.1);
});

test('the touch controls go below in a tall room and beside in a wide one', () => {
    assert.equal(controlsPlace(375, 667), 'below');
    assert.equal(controlsPlace(667, 375), 'beside');
    assert.equal(controlsPlace(800, 600), 'beside');
});

const none = { top: 0, right: 0, bottom: 0, left: 0 };

test('the area and the controls stay inside the safe area, the controls in a strip of their own', () => {
    // An iPhone upright: the notch at the top, the home indicator at the bottom.
    const upright = pageLayout(390, 844, 3, { top: 47, right: 0, bottom: 34, left: 0 }, true);
    assert.equal(upright.controls, 'below');
    assert.deepEqual(upright.stage, { top: 47, right: 0, bottom: 34 + 88, left: 0 });
    assert.deepEqual(upright.strip, { left: 0, right: 0, bottom: 34, height: 88 });
    assert.equal(upright.width, 390);
    // On its side: the notch on the left, the indicator below.
    const wide = pageLayout(844, 390, 3, { top: 0, right: 47, bottom: 21, left: 47 }, true);
    assert.equal(wide.controls, 'beside');
    assert.deepEqual(wide.stage, { top: 0, right: 47 + 88, bottom: 21, left: 47 });
    assert.deepEqual(wide.strip, { top: 0, bottom: 21, right: 47, width: 88 });
    assert.equal(wide.height, 390 - 21);
    assert.equal(wide.width, (390 - 21) * 4 / 3);
});

test('without a touch screen there is no strip, and the area takes the whole window', () => {
    const laid = pageLayout(1700, 1300, 1, none, false);
    assert.deepEqual([laid.scale, laid.width, laid.height, laid.controls, laid.strip], [2, 1600, 1200, null, null]);
    assert.deepEqual(laid.stage, none);
    // Sharp blocks only where the area is scaled up; shrunk or at one device pixel a game
    // pixel, the browser's own drawing.
    for (const [width, height, ratio, blocks] of [
        [1280, 577, 1, false], [1024, 768, 1, false], [800, 600, 1, false], [1599, 1199, 1, false],
        [1600, 1200, 1, true], [1280, 577, 2, true], [390, 844, 3, true], [400, 300, 2, false],
    ]) {
        assert.equal(pageLayout(width, height, ratio, none, false).blocks, blocks, `${width} x ${height} at ${ratio}`);
    }
});
