"""Keyboard play in the real window: with --keyboard the keys alone leave the title, steer
the pointer, which the window shows as an arrow of its own, roll a snowball there, make it
a snowman that walks, and the game so played is recorded and times back to the same final
check without a window. Without the option, keys do not leave the title.

    /usr/bin/python3 test_keyboard_play.py PATH/TO/rimeholt
"""

import os
import re
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xharness import (WHITE, XServer, give_focus, is_title, save_screenshot,  # noqa: E402
                      start_game, suite_arguments, until_exit, wait_until)

EXECUTABLE = None
SERVER = None

BLACK = (0, 0, 0)
# The arrow the window draws where the keys steered the pointer, its tip first: 'X' its
# black edge, '.' its white inside (src/platform/sdl/steered_pointer.h).
ARROW = ["X", "XX", "X.X", "X..X", "X...X", "X....X", "X.....X", "X......X", "X.......X", "X........X",
         "X.........X", "X......XXXX", "X...X..X", "X..XX..X", "X.X  X..X", "XX   X..X", "X     X..X",
         "      X..X", "       XX"]
FINAL_CHECK = re.compile(r"final check ([0-9a-f]{16})\n$")


def setUpModule():
    global SERVER
    SERVER = XServer()


def tearDownModule():
    if SERVER is not None:
        SERVER.stop()


def find_arrow(image):
    """The tip of the steered pointer's arrow in the area, or None where none is drawn."""
    pixels = image.load()
    cells = [(x, y, BLACK if c == "X" else WHITE) for y, row in enumerate(ARROW)
             for x, c in enumerate(row) if c != " "]
    for y in range(image.height - len(ARROW)):
        for x in range(image.width - 11):
            if pixels[x, y] == BLACK and pixels[x + 1, y + 1] == BLACK and pixels[x + 1, y + 2] == WHITE and \
                    all(pixels[x + dx, y + dy] == colour for dx, dy, colour in cells):
                return x, y
    return None


def still_arrow(game, what):
    """The drawing area once the steered pointer's arrow stands still (the same place in two
    looks a few frames apart: the game may not have had the last key's release yet), and
    the arrow's tip."""
    seen = [None]

    def still():
        shot = game.shot()
        tip = find_arrow(shot)
        if tip is not None and tip == seen[0]:
            return shot, tip
        seen[0] = tip
        time.sleep(0.1)
        return None
    return wait_until(still, 5, interval=0, what=what)


def white_run_from_left(image, y, length=14):
    """Where the first run of `length` white pixels on row y begins, from the left: the left
    edge of a snowball's disc (its coal and carrot lie in its middle); None without one."""
    run = 0
    for x in range(image.width):
        run = run + 1 if image.getpixel((x, y)) == WHITE else 0
        if run == length:
            return x - length + 1
    return None


def space_to_play(game):
    """Presses Space until play begins; returns the first screenshot of play. The title lets
    a press go by for its first tenth of a second, which nothing on the screen shows, as it
    does a click (Game.click_to_play)."""
    def began():
        shot = game.shot()
        return None if is_title(shot) else shot
    for _ in range(20):
        SERVER.xdotool("key", "space")
        try:
            return wait_until(began, 0.5, what="play to begin")
        except TimeoutError:
            pass
    raise TimeoutError("Space did not leave the title in 10 s")


class KeyboardPlay(unittest.TestCase):
    def start(self, *args):
        game = start_game(self, EXECUTABLE, SERVER, args=args)
        game.wait_window()
        # The X pointer away from the window, so that the game hears of no mouse at all.
        SERVER.move_pointer(0, 0)
        give_focus(SERVER, game.window)
        game.wait_title()
        return game

    def test_the_keys_alone_play_a_walking_snowman_recorded_to_the_same_final_check(self):
        folder = tempfile.mkdtemp(prefix="rimeholt-keyboard-")
        demo = os.path.join(folder, "keyboard.demo")
        game = self.start("--keyboard", "--record", demo)

        # Space is the mouse button: it leaves the title.
        space_to_play(game)

        # The arrows steer the pointer from the corner, and the window shows it.
        SERVER.xdotool("keydown", "Right", "keydown", "Down", "sleep", "0.6", "keyup", "Right", "keyup", "Down")
        shot, (x, y) = still_arrow(game, "the steered pointer to stand still")
        save_screenshot(shot, "keyboard_pointer.png")
        self.assertGreater(min(x, y), 100, "the pointer went too short a way")
        # Held together they go aslant (the two presses may fall a frame's step apart).
        self.assertLessEqual(abs(x - y), 12, "Right and Down held together go aslant")
        # Shift and an arrow: a pixel at a time.
        SERVER.xdotool("keydown", "shift", "key", "Left", "sleep", "0.1", "key", "Left", "keyup", "shift")
        shot = game.wait_shot(lambda image: find_arrow(image) == (x - 2, y), 5, "two fine steps left")
        x -= 2

        # Space held rolls a snowball under the pointer; 2, 2 and 1 make it a snowman.
        SERVER.xdotool("keydown", "space", "sleep", "1", "keyup", "space")
        rolled = game.wait_shot(lambda image: (white_run_from_left(image, y) or 0) > x - 80, 5,
                                "a snowball under the pointer")
        left = white_run_from_left(rolled, y)
        self.assertLess(left, x - 30, "a snowball of a radius of 30 and more")
        save_screenshot(rolled, "keyboard_snowball.png")
        SERVER.xdotool("key", "2", "sleep", "0.05", "key", "2", "sleep", "0.05", "key", "1")
        walked = game.wait_shot(lambda image: (white_run_from_left(image, y) or 0) >= left + 40, 5,
                                "the snowman to walk")
        self.assertEqual(find_arrow(walked), (x, y), "the pointer stays where it was steered")
        save_screenshot(walked, "keyboard_snowman.png")

        SERVER.xdotool("key", "Escape")
        self.assertEqual(game.wait_exit(5), 0, game.stderr())
        self.assertEqual(game.stderr(), "")

        # The recording times back without a window to its own final check.
        with open(demo, "rb") as f:
            recorded = int.from_bytes(f.read()[-12:-4], "little")
        timed = start_game(self, EXECUTABLE, None, args=("--timedemo", demo, "--headless"))
        self.assertEqual(timed.wait_exit(60), 0, timed.stderr())
        match = FINAL_CHECK.search(timed.stdout())
        self.assertIsNotNone(match, timed.stdout())
        self.assertEqual(int(match.group(1), 16), recorded)

    def test_without_the_option_keys_leave_no_title_and_steer_nothing(self):
        game = self.start()
        # Keys on the title are kept for the first frame of play, so the Escape after them
        # ends the game after that frame: had Space or an arrow left the title, the game
        # would have ended by the look that follows.
        SERVER.xdotool("key", "space", "key", "Return", "keydown", "Right", "sleep", "0.3", "keyup", "Right",
                       "key", "Escape")
        time.sleep(0.5)
        self.assertTrue(game.running(), "a key left the title")
        title = game.shot()
        self.assertTrue(is_title(title), "a key left the title")
        self.assertIsNone(find_arrow(title), "the arrows steered a pointer")
        SERVER.move_pointer(*game.point(400, 300))
        self.assertEqual(until_exit(game, "click", 3), 0, game.stderr())


if __name__ == "__main__":
    EXECUTABLE = suite_arguments(__file__, "RIMEHOLT")
    unittest.main()
