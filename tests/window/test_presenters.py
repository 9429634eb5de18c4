"""The two ways the window shows the picture, on a real X server with Mesa's software GL
(llvmpipe): the window surface, which the game takes by itself where GL is drawn in
software; and SDL's renderer, asked for with --presenter renderer, shown pixel for pixel at
whole scales, with the pointer mapped through it, resized, and in and out of full screen.

    /usr/bin/python3 test_presenters.py PATH/TO/rimeholt
"""

import os
import sys
import unittest

from PIL import Image
from Xlib import Xatom

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xharness import (  # noqa: E402
    XServer, input_focus, is_title, reference_title, save_screenshot, start_game, suite_arguments, wait_snowball,
    wait_until, wait_view, white_reach)
import scale_rule  # noqa: E402

EXECUTABLE = None
SCREEN = (2048, 1536)


def threads(game):
    return len(os.listdir(f"/proc/{game.process.pid}/task"))


def uses_gl(game):
    """Whether the game has loaded Mesa's GL drivers."""
    with open(f"/proc/{game.process.pid}/maps", encoding="utf-8") as f:
        return any("_dri.so" in line or "libGLX_mesa" in line for line in f)


class Presenters(unittest.TestCase):
    def setUp(self):
        self.server = XServer(*SCREEN)
        self.addCleanup(self.server.stop)
        self.title = reference_title(EXECUTABLE, self.server)

    def start(self, *args, env=None):
        game = start_game(self, EXECUTABLE, self.server, args=args, env=env)
        game.wait_window()
        return game

    def resize(self, game, width, height):
        self.server.xdotool("windowsize", game.window.id, width, height)
        wait_until(lambda: game.locate() == (width, height), 5, what=f"the window to be {width}x{height}")

    def wait_renderer_view(self, game, size, what):
        """The renderer's picture in a window of `size`: as the rule draws it at whole scales,
        within what a graphics card's linear filter gives elsewhere (scale_rule.py)."""
        last = []

        def shows():
            last[:] = [game.window_shot()]
            return last[0].size == size and scale_rule.linear_view_difference(last[0], self.title) is None
        try:
            wait_until(shows, 10, what=what)
        except TimeoutError:
            self.fail(f"{what}: {last[0].size}, {scale_rule.linear_view_difference(last[0], self.title)}")
        return last[0]

    def test_the_window_surface_where_gl_is_drawn_in_software(self):
        # Xvfb offers no direct rendering: the game knows GL would be llvmpipe without
        # asking GL, and shows the picture through the window surface on its one thread.
        game = self.start("--scale", "2")
        wait_view(self, game, self.title, (1600, 1200), "the title at scale 2")
        self.assertFalse(uses_gl(game), "GL was loaded")
        self.assertEqual(threads(game), 1)

    def test_a_compositor_is_asked_to_composite_frames_that_do_not_wait_for_the_refresh(self):
        # Xvfb tells no refresh rate, so the game's frames wait for none, unless the player
        # asks SDL for vsync (SDL_RENDER_VSYNC, SDL's own variable): then it asks to bypass.
        bypass = self.server.x.intern_atom("_NET_WM_BYPASS_COMPOSITOR")
        for args, env, value in (((), None, 2), (("--presenter", "renderer"), None, 2),
                                 (("--presenter", "renderer"), dict(self.server.env, SDL_RENDER_VSYNC="1"), 1)):
            with self.subTest(args=args, env=env and "SDL_RENDER_VSYNC=1"):
                game = self.start(*args, env=env)
                game.wait_title()

                def asked():
                    found = game.window.get_full_property(bypass, Xatom.CARDINAL)
                    return found is not None and list(found.value) == [value]
                wait_until(asked, 5, what=f"_NET_WM_BYPASS_COMPOSITOR {value}")
                game.kill()

    def test_the_renderer_at_scale_2_pixel_for_pixel_with_the_pointer(self):
        game = self.start("--presenter", "renderer", "--scale", "2")
        self.assertEqual(game.locate(), (1600, 1200))
        shot = wait_view(self, game, self.title, (1600, 1200), "the title at scale 2 through the renderer")
        save_screenshot(shot, "renderer_scale2_title.png")
        # llvmpipe draws with threads of its own.
        self.assertTrue(uses_gl(game), "no GL loaded")
        self.assertGreater(threads(game), 1)

        self.server.move_pointer(*game.point(1001, 1001))
        game.click_to_play(began=lambda: not is_title(game.window_shot().resize((800, 600), Image.NEAREST)))
        # Held at window (601, 401), which is area (300, 200): the snowball is centred there.
        self.server.move_pointer(*game.point(601, 401))
        self.server.xdotool("mousedown", 1)
        try:
            shot = wait_snowball(game, 601, 401, 24)
        finally:
            self.server.xdotool("mouseup", 1)
        save_screenshot(shot, "renderer_scale2_play.png")
        small = shot.resize((800, 600), Image.NEAREST)
        self.assertEqual(small.resize((1600, 1200), Image.NEAREST).tobytes(), shot.tobytes(),
                         "not made of 2x2 blocks")
        self.assertGreaterEqual(white_reach(small, 300, 200), 12)
        self.server.xdotool("key", "Escape")
        self.assertEqual(game.wait_exit(5), 0, game.stderr())
        self.assertEqual(game.stderr(), "")

    def test_the_renderer_resized_and_in_and_out_of_full_screen(self):
        game = self.start("--presenter", "renderer", "--scale", "2")
        self.server.xdotool("windowmove", game.window.id, 0, 0)
        wait_until(lambda: game.locate() and game.origin == (0, 0), 5, what="the window to move")
        for size in ((1000, 700), (799, 600), (2048, 1536), (1600, 1200)):
            with self.subTest(size=size):
                self.resize(game, *size)
                self.wait_renderer_view(game, size, f"the title in {size[0]} x {size[1]} through the renderer")
        self.server.xdotool("windowfocus", game.window.id)
        wait_until(lambda: input_focus(self.server) == game.window.id, 5, what="the game to take the focus")
        self.server.xdotool("key", "F11")
        wait_until(lambda: game.locate() == SCREEN, 10, what="the whole screen")
        shot = self.wait_renderer_view(game, SCREEN, "the title on the whole screen through the renderer")
        save_screenshot(shot, "renderer_fullscreen_title.png")
        self.assertEqual(scale_rule.area_at_centres(shot).tobytes(), self.title.tobytes(),
                         "the title's pixels at 2.56 times")
        self.server.xdotool("key", "F11")
        wait_until(lambda: game.locate() == (1600, 1200), 10, what="the window again")
        wait_view(self, game, self.title, (1600, 1200), "the title at scale 2 again")


if __name__ == "__main__":
    EXECUTABLE = suite_arguments(__file__, "PATH/TO/rimeholt")
    unittest.main(verbosity=2)
