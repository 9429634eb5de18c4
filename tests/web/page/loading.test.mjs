// The loading bar's share of the bytes (src/platform/web/page/loading.mjs).
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { shareLoaded } from '../../../src/platform/web/page/loading.mjs';

test('the bar counts bytes of all the files once each has said its size', () => {
    const cases = [
        [[{ loaded: 0, total: 100 }, { loaded: 50, total: 300 }], 2, 50 / 400],
        [[{ loaded: 100, total: 100 }, { loaded: 300, total: 300 }], 2, 1],
        [[{ loaded: 150, total: 100 }], 1, 1],                  // more than said counts as all
        [[{ loaded: 10, total: 100 }], 2, null],                // a file still to come
        [[{ loaded: 10, total: 100 }, { loaded: 5, total: 0 }], 2, null],  // one of unknown size
        [[], 0, null],
    ];
    for (const [files, count, share] of cases) assert.equal(shareLoaded(files, count), share, JSON.stringify(files));
});
