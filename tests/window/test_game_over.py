"""One whole game nobody plays: the first spider walks past the ice wall, the game-over
screen replaces the frame, and only a fresh key, after a pause, ends the program.

    /usr/bin/python3 test_game_over.py PATH/TO/rimeholt   (the pictures lie beside it)
"""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xharness import (  # noqa: E402
    RED, SKY, XServer, bounding_box, colour_counts, pixels_of, save_screenshot, start_play,
    suite_arguments, until_exit, wait_until)

EXECUTABLE = None

BIG = (100, 200, 3)     # "YOU LOST! SCORE: n": left, top, scale
SMALL = (100, 300, 2)   # "Press any key to exit"
CELL_WIDTH, CELL_HEIGHT = 8, 16
LOST_PREFIX = "YOU LOST! SCORE: "
PRESS_TEXT = "Press any key to exit"


def red_mask(image, box):
    """The red pixels of a box as a set of (x, y) relative to its corner."""
    return set(pixels_of(image.crop(box), RED))


def unscaled_red(image, left, top, scale, first_cell, cells):
    """Red pixels of scaled text, brought back to scale 1 (one sample per block)."""
    mask = set()
    for cy in range(CELL_HEIGHT):
        for cx in range(first_cell * CELL_WIDTH, (first_cell + cells) * CELL_WIDTH):
            if image.getpixel((left + cx * scale, top + cy * scale)) == RED:
                mask.add((cx - first_cell * CELL_WIDTH, cy))
    return mask


def is_game_over_strip(strip):
    """The band of the big line, cheap to grab while polling: clear colour and red only."""
    counts = strip.getcolors(2)  # None when there are more than two colours
    return counts is not None and {colour for _, colour in counts} == {SKY, RED}


class GameOver(unittest.TestCase):
    def setUp(self):
        self.server = XServer()
        self.addCleanup(self.server.stop)

    def test_unplayed_game_is_lost_and_only_a_fresh_key_ends_it(self):
        server = self.server
        game, title, play = start_play(self, EXECUTABLE, server)
        play_started = time.monotonic()

        # Wait for the loss without touching anything. Poll only the band of the big line.
        _, top, scale = BIG
        band = (0, top, 800, 16 * scale)
        last_play_poll = play_started
        later_saved = False
        while True:
            self.assertTrue(game.running(), f"the game ended in play: {game.stderr()!r}")
            now = time.monotonic()
            self.assertLess(now - play_started, 40, "no game-over screen after 40 s of play")
            if is_game_over_strip(game.strip(*band)):
                break
            last_play_poll = now
            if not later_saved and now - play_started > 10:
                save_screenshot(game.shot(), "play_later.png")
                later_saved = True
            time.sleep(0.1)
        seen_at = time.monotonic()
        played = seen_at - play_started
        print(f"game over after {played:.1f} s of play, seen within "
              f"{seen_at - last_play_poll:.2f} s", flush=True)
        # 1050 to 1310 frames at 60 per second, with room for a slow, busy machine.
        self.assertGreater(played, 16.0, "the first spider got through too soon")
        self.assertLess(played, 35.0, "the first spider took far too long")

        # A key tapped during the pause after the loss must not end the game.
        tapped_in_pause = seen_at - last_play_poll < 0.5
        if tapped_in_pause:
            server.xdotool("key", "space")

        over = game.shot()
        save_screenshot(over, "game_over.png")
        self.check_game_over_screen(over, title, play)

        server.send_close_request(game.window)
        wait_until(lambda: time.monotonic() - seen_at > 1.6, 3, what="the pause to pass")
        self.assertTrue(game.running(), "a key in the pause or the close box ended the game")
        self.assertEqual(game.shot().tobytes(), over.tobytes())

        server.xdotool("click", 1)
        time.sleep(0.5)
        self.assertTrue(game.running(), "a mouse click ended the game-over screen")
        self.assertEqual(game.shot().tobytes(), over.tobytes())

        self.assertEqual(until_exit(game, "key", "q"), 0, game.stderr())
        wait_until(lambda: not server.windows_named("Rimeholt"), 3, what="the window to go")
        self.assertEqual(game.stderr(), "")
        if not tapped_in_pause:
            print("note: the loss was seen late, the key in the pause was not tried", flush=True)

    def check_game_over_screen(self, over, title, play):
        self.assertEqual(set(colour_counts(over)), {SKY, RED},
                         "the game-over screen has colours other than the clear colour and red")
        red = pixels_of(over, RED)
        lines = []
        for (left, top, scale), length in ((BIG, len(LOST_PREFIX) + 3), (SMALL, len(PRESS_TEXT))):
            cell_w, cell_h = CELL_WIDTH * scale, CELL_HEIGHT * scale
            line = [p for p in red if top <= p[1] < top + cell_h]
            lines += line
            with self.subTest(line=top):
                self.assertTrue(line, "the line is missing")
                x0, y0, x1, y1 = bounding_box(line)
                self.assertGreaterEqual(x0, left)
                self.assertLess(x0, left + cell_w, "the line does not start at its place")
                # The last ink lies in the last cell: the big line ends in a three-digit score.
                self.assertGreaterEqual(x1, left + (length - 1) * cell_w,
                                        "the line is shorter than expected")
                self.assertLess(x1, left + length * cell_w, "the line is longer than expected")
                # Scaled text: every pixel repeats its block's top-left one.
                for y in range(top, top + cell_h):
                    for x in range(left, left + length * cell_w):
                        bx = left + (x - left) // scale * scale
                        by = top + (y - top) // scale * scale
                        if over.getpixel((x, y)) != over.getpixel((bx, by)):
                            self.fail(f"pixel {(x, y)} differs from its block at {(bx, by)}")
        self.assertEqual(len(lines), len(red), "red outside the two game-over lines")

        # The same font as the rest of the game: "SCORE: " matches the play frame's score,
        # and "Press " the start of the third title line.
        left, top, scale = BIG
        start = LOST_PREFIX.index("SCORE: ")
        self.assertEqual(unscaled_red(over, left, top, scale, start, 7),
                         red_mask(play, (50, 50, 50 + 7 * CELL_WIDTH, 50 + CELL_HEIGHT)),
                         "the big line does not read SCORE: where the play frame does")
        left, top, scale = SMALL
        self.assertEqual(unscaled_red(over, left, top, scale, 0, 6),
                         red_mask(title, (100, 254, 100 + 6 * CELL_WIDTH, 254 + CELL_HEIGHT)),
                         "the small line does not begin with Press")


if __name__ == "__main__":
    EXECUTABLE = suite_arguments(__file__, "PATH/TO/rimeholt")
    unittest.main(verbosity=2)
