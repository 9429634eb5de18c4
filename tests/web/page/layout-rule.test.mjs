// The drawing area's place and scale in rooms of every shape (src/platform/web/page/layout-rule.mjs).
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { areaScale, controlsPlace, roomFor } from '../../../src/platform/web/page/layout-rule.mjs';

test('the area takes the largest whole scale of device pixels that fits, and shrinks below one', () => {
    const cases = [
        // across, down (CSS px), ratio, scale
        [800, 600, 1, 1],
        [1024, 768, 1, 1],
        [1599, 1199, 1, 1],     // a pixel short of 2 either way
        [1600, 1199, 1, 1],
        [1600, 1200, 1, 2],
        [1700, 1300, 1, 2],
        [2500, 1850, 1, 3],
        [3000, 1000, 1, 1],     // the height decides
        [400, 300, 2, 1],
        [800, 600, 2, 2],
        [640, 480, 1.5, 1],     // 1.2 in device pixels
        [799, 600, 1, 799 / 800],
        [400, 600, 1, 0.5],
    ];
    for (const [across, down, ratio, scale] of cases) {
        assert.equal(areaScale(across, down, ratio), scale, `${across} x ${down} at ${ratio}`);
    }
});

test('a room too small for anything still shows the area at a tenth', () => {
    assert.equal(areaScale(10, 10, 1), 0.1);
});

test('the touch controls go below in a tall room and beside in a wide one, and take their strip', () => {
    assert.equal(controlsPlace(375, 667), 'below');
    assert.equal(controlsPlace(667, 375), 'beside');
    assert.equal(controlsPlace(800, 600), 'beside');
    assert.deepEqual(roomFor(375, 667, true), { across: 375, down: 579, controls: 'below' });
    assert.deepEqual(roomFor(667, 375, true), { across: 579, down: 375, controls: 'beside' });
    assert.deepEqual(roomFor(667, 375, false), { across: 667, down: 375, controls: null });
});
