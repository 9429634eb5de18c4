"""A demo opened with the game, as a file manager's "Open with" or a file dropped on the
program gives it: the file's path alone on the command line plays it, as --play does.

    /usr/bin/python3 test_open_with.py PATH/TO/rimeholt REFERENCE.demo
"""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xharness import XServer, colour_counts, start_game, suite_arguments  # noqa: E402

EXECUTABLE = None
REFERENCE = None


class OpenWith(unittest.TestCase):
    def setUp(self):
        self.server = XServer()
        self.addCleanup(self.server.stop)
        self.folder = tempfile.mkdtemp(prefix="rimeholt-open-with-")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def test_a_file_named_alone_plays_until_escape(self):
        # A name with a space and letters beyond ASCII, given by its full path from a
        # working folder elsewhere, as a file manager gives it.
        demo = os.path.join(self.folder, "snow game \u96ea.demo")
        shutil.copyfile(REFERENCE, demo)
        game = start_game(self, EXECUTABLE, self.server, cwd=tempfile.gettempdir(), args=[demo])
        game.wait_window()
        # Nobody clicks, and a game left alone stays on its two-coloured title: the play
        # field (the background's many colours) comes from the demo's own click.
        game.wait_shot(lambda image: len(colour_counts(image)) > 50, 10, "the demo's play to begin")
        self.server.move_pointer(*game.point(400, 300))
        self.server.xdotool("key", "Escape")
        self.assertEqual(game.wait_exit(5), 0, game.stderr())
        self.assertEqual((game.stdout(), game.stderr()), ("", ""))

    def test_a_damaged_file_named_alone_is_refused_as_play_refuses_it(self):
        with open(REFERENCE, "rb") as f:
            damaged = bytearray(f.read())
        damaged[len(damaged) // 2] ^= 0x10
        demo = os.path.join(self.folder, "damaged.demo")
        with open(demo, "wb") as f:
            f.write(damaged)
        refusals = []
        for args in ([demo], ["--play", demo]):
            game = start_game(self, EXECUTABLE, self.server, args=args)
            refusals.append((game.wait_exit(10), game.stderr()))
            self.assertEqual(self.server.windows_named("Rimeholt"), [])
        self.assertEqual(refusals[0], refusals[1])
        status, err = refusals[0]
        self.assertEqual(status, 1)
        self.assertTrue(err.startswith(f"rimeholt: {demo}: is corrupted"), err)
        self.assertEqual(err.count("\n"), 1, err)

    def test_on_a_desktop_a_refused_file_is_also_shown_in_a_box(self):
        # Opened from a file manager, nobody reads standard error: the line shows in a box
        # too, and the program ends once the box is closed.
        demo = os.path.join(self.folder, "picture.demo")
        with open(demo, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + bytes(40))
        game = start_game(self, EXECUTABLE, self.server, env=dict(self.server.env, XDG_CURRENT_DESKTOP="GNOME"),
                          args=[demo])
        box = game.wait_window()
        self.assertEqual(game.stderr(), f"rimeholt: {demo}: is not a Rimeholt demo\n")
        self.assertTrue(game.running(), "the program waits for the box to be closed")
        self.server.send_close_request(box)
        self.assertEqual(game.wait_exit(10), 1)


if __name__ == "__main__":
    EXECUTABLE, REFERENCE = suite_arguments(__file__, "PATH/TO/rimeholt", "REFERENCE.demo")
    unittest.main(verbosity=2)
