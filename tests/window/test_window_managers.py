"""The window under real window managers, each started on a private Xvfb by the test:
leaving full screen under i3 gives back a window that fits on the screen; under openbox,
full screen given to a window of a fixed size fills the screen with the area centred, and
--scale whose window with its title bar would not fit opens as large as fits with it.

    /usr/bin/python3 test_window_managers.py PATH/TO/rimeholt
"""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xharness import (  # noqa: E402
    WindowManager, XServer, managed_window, reference_title, start_game, suite_arguments,
    wait_until, wait_view)

EXECUTABLE = None


class Managed(unittest.TestCase):
    def start(self, screen, manager, args):
        """A server, the title as it must look, then the window manager and the game under it."""
        server = XServer(*screen)
        self.addCleanup(server.stop)
        title = reference_title(EXECUTABLE, server)
        wm = WindowManager(server, manager)
        self.addCleanup(wm.stop)
        game = start_game(self, EXECUTABLE, server, args=args)
        managed_window(server, "Rimeholt", game)
        return server, game, title

    def wait_geometry(self, game, condition, what):
        def now():
            size = game.locate()
            return (game.origin, size) if condition(game.origin, size) else None
        try:
            return wait_until(now, 10, what=what)
        except TimeoutError:
            self.fail(f"{what}: the window is {game.locate()} at {game.origin}")

    def assert_on_screen(self, server, game):
        (x, y), (width, height) = game.origin, game.locate()
        self.assertTrue(x >= 0 and y >= 0 and x + width <= server.width and y + height <= server.height,
                        f"{width}x{height} at ({x}, {y}) does not lie on the {server.width}x{server.height} screen")

    def test_leaving_full_screen_under_i3_gives_back_a_window_that_fits(self):
        screen = (1920, 1080)
        server, game, title = self.start(screen, "i3", ["--fullscreen"])
        self.wait_geometry(game, lambda origin, size: (origin, size) == ((0, 0), screen), "the whole screen")
        wait_view(self, game, title, screen, "the title on the whole screen")

        # Out of full screen by the window manager's own command, not the game's.
        subprocess.run(["i3-msg", "[title=\"^Rimeholt$\"] fullscreen disable"], env=server.env, check=True,
                       stdout=subprocess.DEVNULL, timeout=10)
        self.wait_geometry(game, lambda origin, size: size == (800, 600), "a window of the game's own size")
        self.assert_on_screen(server, game)
        wait_view(self, game, title, (800, 600), "the title in the window again")

        # And back in: the whole screen again.
        subprocess.run(["i3-msg", "[title=\"^Rimeholt$\"] fullscreen enable"], env=server.env, check=True,
                       stdout=subprocess.DEVNULL, timeout=10)
        self.wait_geometry(game, lambda origin, size: (origin, size) == ((0, 0), screen), "the whole screen again")
        wait_view(self, game, title, screen, "the title on the whole screen again")

    def test_full_screen_given_by_openbox_to_a_scaled_window_fills_the_screen(self):
        screen = (2560, 1440)
        server, game, title = self.start(screen, "openbox", ["--scale", "2"])
        self.wait_geometry(game, lambda origin, size: size == (1600, 1200), "the window at scale 2")
        self.assert_on_screen(server, game)

        def wmctrl(action):
            subprocess.run(["wmctrl", "-i", "-r", str(game.window.id), "-b", f"{action},fullscreen"], env=server.env,
                           check=True, timeout=10)

        # 2.4 times centred on the whole screen, black beside it: (320, 0) and 1920 x 1440.
        wmctrl("add")
        self.wait_geometry(game, lambda origin, size: (origin, size) == ((0, 0), screen), "the whole screen")
        wait_view(self, game, title, screen, "the title on the whole screen")

        wmctrl("remove")
        self.wait_geometry(game, lambda origin, size: size == (1600, 1200), "the window at scale 2 again")
        self.assert_on_screen(server, game)
        wait_view(self, game, title, (1600, 1200), "the title at scale 2 in the window again")

    def test_a_scale_whose_framed_window_does_not_fit_opens_as_large_as_fits(self):
        # openbox's title bar and borders take 20 + 1 rows: the 1200 rows of scale 2 with
        # them fit on a screen 1221 rows high; on one of 1200 the window has 1179 rows, and
        # the area's shape, 1572 x 1179.
        for height, size in ((1200, (1572, 1179)), (1221, (1600, 1200))):
            with self.subTest(height=height):
                server = XServer(1920, height)
                self.addCleanup(server.stop)
                wm = WindowManager(server, "openbox")
                self.addCleanup(wm.stop)
                game = start_game(self, EXECUTABLE, server, args=["--scale", "2"])
                managed_window(server, "Rimeholt", game)
                # Where openbox places it is openbox's business; the game opened it.
                self.wait_geometry(game, lambda origin, found: found == size, f"the window at {size}")
                self.assertEqual(game.stderr(), "")
                game.kill()
                wm.stop()
                server.stop()


if __name__ == "__main__":
    EXECUTABLE = suite_arguments(__file__, "PATH/TO/rimeholt")
    unittest.main(verbosity=2)
