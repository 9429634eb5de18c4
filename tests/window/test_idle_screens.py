"""The screens where nobody may be playing: the screen saver may start on the title screen
but is held off in play, and any key the keyboard sends ends the game-over screen, even
keys without a code of their own.

    /usr/bin/python3 test_idle_screens.py PATH/TO/rimeholt

The screen saver is the X server's own (MIT-SCREEN-SAVER), set to start after a second
without input; SDL holds it off with XScreenSaverSuspend. Any input starts its wait anew, so
nothing is sent while it is watched.
"""

import os
import sys
import time
import unittest

from Xlib import X
from Xlib.ext import screensaver  # noqa: F401  (adds screensaver_query_info to windows)

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xharness import (  # noqa: E402
    GAME_OVER_BAND, XServer, is_game_over_band, start_game, start_play, suite_arguments,
    until_exit, wait_until)

EXECUTABLE = None

# Keys of Xvfb's own keymap that SDL knows by a key without a Windows code of its own
# (Power), by one it had no code for (the Linux mute key) and by a Japanese conversion key.
# Their keysyms, from X11/XF86keysym.h and X11/keysymdef.h.
KEYS = {"XF86PowerOff": 0x1008FF2A, "XF86AudioMute": 0x1008FF12, "Henkan": 0xFF23}


def is_over(game):
    if not game.running():
        raise AssertionError(f"the game ended in play: {game.process.poll()}, {game.stderr()!r}")
    return is_game_over_band(game.strip(*GAME_OVER_BAND))


class IdleScreens(unittest.TestCase):
    def test_keys_without_a_code_of_their_own_end_the_game_over_screen(self):
        # One game a key, all at once on servers of their own: a game takes 16 to 35 s to
        # be lost.
        games = {}
        for name, keysym in KEYS.items():
            server = XServer()
            self.addCleanup(server.stop)
            self.assertNotEqual(server.x.keysym_to_keycode(keysym), 0, f"{name} is not on Xvfb's keyboard")
            game, _, _ = start_play(self, EXECUTABLE, server)
            games[name] = (server, game)
        over_at = {}
        deadline = time.monotonic() + 45
        while len(over_at) < len(games):
            self.assertLess(time.monotonic(), deadline, f"no game-over screen after 45 s: {sorted(over_at)}")
            for name, (_, game) in games.items():
                if name not in over_at and is_over(game):
                    over_at[name] = time.monotonic()
            time.sleep(0.1)
        for name, (server, game) in games.items():
            with self.subTest(key=name):
                try:
                    status = until_exit(game, "key", name)
                except TimeoutError:
                    self.fail(f"{name} did not end the game-over screen")
                self.assertEqual(status, 0, game.stderr())
                self.assertEqual(game.stderr(), "")

    def test_the_screen_saver_starts_on_the_title_screen_and_not_in_play(self):
        # On the game-over screen the game lets the saver run again (SDL_EnableScreenSaver,
        # checked on the dummy driver in test_sdl_platform.cpp), but SDL 2.26 on X without a
        # D-Bus screen saver service never lifts the XScreenSaverSuspend it made: the X
        # saver stays off there, as it always did. Nothing of it to see here.
        server = XServer()
        self.addCleanup(server.stop)
        self.assertTrue(server.x.has_extension("MIT-SCREEN-SAVER"))
        root = server.root

        def saver_on():
            return root.screensaver_query_info().state == screensaver.StateOn

        game = start_game(self, EXECUTABLE, server)
        game.wait_window()
        game.wait_title()
        # From now on: a second without input starts the saver.
        server.x.set_screen_saver(1, 1, X.PreferBlanking, X.AllowExposures)
        server.x.sync()
        wait_until(saver_on, 5, what="the screen saver to start on the title screen")

        server.xdotool("click", 1)  # input: the saver stops, and play begins
        wait_until(lambda: not saver_on(), 3, what="the click to stop the screen saver")
        for _ in range(20):
            time.sleep(0.2)
            self.assertFalse(saver_on(), "the screen saver started in play")
        info = root.screensaver_query_info()
        self.assertGreater(info.idle, 3500, "input came in during play: the test waited for nothing")
        self.assertTrue(game.running(), game.stderr())

        server.xdotool("key", "Escape")
        self.assertEqual(game.wait_exit(3), 0, game.stderr())
        self.assertEqual(game.stderr(), "")


if __name__ == "__main__":
    EXECUTABLE = suite_arguments(__file__, "PATH/TO/rimeholt")
    unittest.main(verbosity=2)
