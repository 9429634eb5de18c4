"""The page in a browser without WebAssembly's SIMD: WPE WebKit 2.38 (Debian's wpewebkit-driver
with cog, no display) gets the page's second program, built without SIMD, and plays it: the
title pixel for pixel, a click into play, frames that follow, Escape to the end panel.

    /usr/bin/python3 test_page_without_simd.py SITE_FOLDER
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import PROBLEM_LISTENER, RED, SKY, Server, engine_named, read_score  # noqa: E402
from test_page import TITLE_LINES, text_pixels  # noqa: E402

SITE = None


class WithoutSimd(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.engine = engine_named("wpe")()
        cls.server = Server(SITE, inject=PROBLEM_LISTENER)

    @classmethod
    def tearDownClass(cls):
        cls.server.close()
        cls.engine.close()

    def test_a_browser_without_simd_plays_the_program_built_without_it(self):
        page = self.engine.new_page()
        self.addCleanup(page.close)
        self.assertFalse(page.evaluate("WebAssembly.validate(new Uint8Array([0,97,115,109,1,0,0,0,1,5,1,96,0,1,123,"
                                       "3,2,1,0,10,10,1,8,0,65,0,253,15,253,98,11]))"), "this WPE has no SIMD")
        page.navigate(self.server.url)
        page.wait_for("rimeholt.waiting === 'mouse'", 30, "the title screen's wait")
        self.assertEqual(page.evaluate("rimeholt.program"), "rimeholt-nosimd.wasm")
        fetched = page.evaluate("performance.getEntriesByType('resource').map(e => e.name.split('/').pop())")
        self.assertIn("rimeholt-nosimd.wasm", fetched)
        self.assertNotIn("rimeholt.wasm", fetched, "only the program it runs is downloaded")
        title = page.screen()
        expected = set()
        for top, line in TITLE_LINES:
            expected |= text_pixels(line, 100, top)
        self.assertEqual(set(title.colours()), {SKY, RED})
        self.assertEqual(title.points(RED), expected, "the title, pixel for pixel")

        page.click(400, 300)
        page.wait_for("rimeholt.waiting === '' && rimeholt.frames > 3", 10, "play to start")
        page.wait_frames(30)
        played = page.screen()
        self.assertGreater(len(played.colours()), 10, "play shows the pictures")
        self.assertIsNotNone(read_score(played), "and the score")
        page.key("Escape")
        page.wait_for("rimeholt.state === 'ended'", 10, "the game to end")
        self.assertEqual(page.evaluate("rimeholt.exitStatus"), 0)
        self.assertIn("The game has ended", page.text("#panel"))
        self.assertEqual(page.problems, [])


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    SITE = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
