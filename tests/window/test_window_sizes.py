"""The game's window resized from outside (by a window manager, a tool, the player) on the
title screen, in play and on the game-over screen: the game keeps running and reacting, and
the window shows the drawing area by the scale rule (scale_rule.py), centred, with black
around it, pixel for pixel but for the rounding of mixed pixels.

    /usr/bin/python3 test_window_sizes.py PATH/TO/rimeholt

There is no window manager under Xvfb, so `xdotool windowsize` really changes the window's
size, though the window asks not to be resized. The screen is 2048x1536 so that scale 2
fits: the window is moved to the screen's corner first, so all of it can be looked at.
"""

import contextlib
import os
import sys
import unittest

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xharness import (  # noqa: E402
    RED, SKY, XServer, colour_counts, expected_view, input_focus, is_title, layout,
    read_score, save_screenshot, start_game, suite_arguments, until_exit, wait_game_over, wait_snowball,
    wait_until, wait_view, white_reach)
import scale_rule  # noqa: E402

EXECUTABLE = None
SCREEN = (2048, 1536)

# Sizes around every edge of the rule: a pixel, a pixel short of scale 1 each way, scale 1
# with a pixel to spare, shrunk by half, odd shapes, scale 2 exactly and with black around
# it (the whole screen).
SIZES = ((1, 1), (799, 600), (800, 599), (801, 601), (400, 300), (333, 777), (1000, 700),
         (1600, 1200), SCREEN, (800, 10), (10, 800), (1024, 768))
# Resized again and again without waiting: today's frame may land in a surface of any of
# these sizes.
BURST = ((1, 1), (10, 10), (799, 600), (400, 300), (1000, 700), (3, 900), (1600, 1200),
         (800, 599), (640, 480), (1, 1), (2048, 1536), (10, 10), (801, 601), (200, 150)) * 3


class ResizedWindow(unittest.TestCase):
    def setUp(self):
        self.server = XServer(*SCREEN)
        self.addCleanup(self.server.stop)

    def start(self):
        """The game on its title screen, moved to the screen's corner and given the focus,
        so that keys reach it wherever the pointer is. Returns it and the title (800x600)."""
        game = start_game(self, EXECUTABLE, self.server)
        game.wait_window()
        title = game.wait_title()
        self.server.xdotool("windowmove", game.window.id, 0, 0)
        wait_until(lambda: game.locate() and game.origin == (0, 0), 5, what="the window to move")
        self.server.xdotool("windowfocus", game.window.id)
        wait_until(lambda: input_focus(self.server) == game.window.id, 5, what="the game to take the focus")
        return game, title

    def assert_alive(self, game):
        if not game.running():
            self.fail(f"the game died: status {game.process.poll()}, stderr {game.stderr()!r}")

    @contextlib.contextmanager
    def watching(self, game):
        """Whatever fails while the game's window is handled (xdotool, X requests on the
        window, a wait), a game that died is the news."""
        self.assert_alive(game)
        try:
            yield
        except Exception:
            self.assert_alive(game)
            raise

    def resize(self, game, width, height):
        with self.watching(game):
            self.server.xdotool("windowsize", game.window.id, width, height)
            wait_until(lambda: game.locate() == (width, height), 5, what=f"the window to be {width}x{height}")

    def burst(self, game, pause=0.0):
        """Every size of BURST in one xdotool call, `pause` seconds apart."""
        commands = []
        for width, height in BURST:
            commands += ["windowsize", game.window.id, width, height]
            if pause:
                commands += ["sleep", pause]
        with self.watching(game):
            self.server.xdotool(*commands, timeout=60)
        self.assert_alive(game)  # and what follows waits for the window laid out again

    def assert_shows(self, game, area, size, name=None):
        """The window, once resized to `size`, shows `area` (a still 800x600 frame) by the
        rule, pixel for pixel."""
        self.resize(game, *size)
        with self.watching(game):
            shot = wait_view(self, game, area, size, f"the frame laid out in {size[0]}x{size[1]}", timeout=5)
        if name:
            save_screenshot(shot, name)

    def test_the_title_laid_out_in_every_size(self):
        game, title = self.start()
        for size in SIZES:
            self.assert_alive(game)
            with self.subTest(size=size):
                self.assert_shows(game, title, size)
        self.burst(game)
        self.assert_shows(game, title, (1000, 700), "resized_title.png")
        # Still waiting for its click, which starts play even on the black around the area
        # (the area is 933 x 700 from (33, 0)). Play has none of the title's sky.
        self.server.move_pointer(10, 650)
        game.click_to_play(began=lambda: SKY not in colour_counts(game.window_shot()))

    def test_play_resized_keeps_running_reacting_and_laid_out(self):
        game, title = self.start()
        background = Image.open(os.path.join(os.path.dirname(EXECUTABLE), "bg.png")).convert("RGB")
        self.resize(game, 1000, 700)
        self.server.move_pointer(500, 350)
        game.click_to_play(began=lambda: SKY not in colour_counts(game.window_shot()))

        # The frame changes 60 times a second here, and each flip lays it out in the size of
        # that moment.
        self.burst(game, pause=0.02)
        for size in ((1000, 700), (400, 300), (799, 600), (1600, 1200), SCREEN, (1, 1)):
            self.assert_alive(game)
            with self.subTest(size=size):
                self.resize(game, *size)
                self.wait_play_laid_out(game, background)

        # The pointer is mapped through the layout: a snowball rolls under it, at scale 2,
        # shrunk to half, and 7 / 6 times with black beside it. The three places in the area
        # lie apart, so that no snowball lands on another (it would be grey, stacked).
        for size, window_point, area_point in (((1600, 1200), (601, 401), (300, 200)),
                                               ((400, 300), (280, 210), (560, 420)),
                                               ((1000, 700), (250, 500), (186, 428))):
            with self.subTest(size=size):
                self.resize(game, *size)
                self.wait_play_laid_out(game, background)
                self.server.move_pointer(*window_point)
                self.server.xdotool("mousedown", 1)
                try:
                    shot = wait_snowball(game, *window_point, 6)
                finally:
                    self.server.xdotool("mouseup", 1)
                self.assert_play_laid_out(shot, background)
                self.assertEqual(scale_rule.area_pixel_under(window_point, size), area_point, "the test's own arithmetic")
                if size == (1000, 700):
                    save_screenshot(shot, "resized_play.png")
        self.resize(game, 1600, 1200)
        self.wait_play_laid_out(game, background)
        self.assertIsNotNone(read_score(game.window_shot().resize((800, 600), Image.NEAREST)), "no score at scale 2")

        # Escape still ends it, from a tiny window.
        self.resize(game, 1, 1)
        self.server.xdotool("key", "Escape")
        self.assertEqual(game.wait_exit(5), 0, game.stderr())
        self.assertEqual(game.stderr(), "")

    def test_a_still_pointer_is_read_where_it_is_over_the_area_after_a_resize(self):
        # Scale 2 at the screen's corner, held at window (801, 601), area (400, 300). The
        # window shrinks to 1000 x 700 under the still pointer: the area is 933 x 700 from
        # (33, 0) now, the pointer over area (658, 515), and the snowball rolls there; area
        # (400, 300) is at window (500, 350).
        game, _ = self.start()
        self.resize(game, 1600, 1200)
        self.server.move_pointer(801, 601)
        game.click_to_play(began=lambda: not is_title(game.window_shot().resize((800, 600), Image.NEAREST)))
        self.server.xdotool("mousedown", 1)
        try:
            wait_snowball(game, 801, 601, 12)
            self.resize(game, 1000, 700)
            self.assertEqual(self.server.pointer(), (801, 601), "the pointer moved")
            with self.watching(game):
                shot = wait_snowball(game, 801, 601, 6)
        finally:
            self.server.xdotool("mouseup", 1)
        self.assertLess(white_reach(shot, 500, 350), 3, "a snowball where the pointer was in the old layout")
        self.server.xdotool("key", "Escape")
        self.assertEqual(game.wait_exit(5), 0, game.stderr())

    def wait_play_laid_out(self, game, background):
        """Waits for the next frames to be laid out in the window's new size (a slow build
        may take a few frames to get to the resize), then checks the last one seen."""
        last = []

        def laid_out():
            last[:] = [game.window_shot()]
            try:
                self.assert_play_laid_out(last[0], background)
            except AssertionError:
                return False
            return True
        with self.watching(game):
            try:
                wait_until(laid_out, 5, what="play laid out in the new size")
            except TimeoutError:
                pass
        self.assert_play_laid_out(last[0], background)

    def assert_play_laid_out(self, shot, background):
        """A play frame in a window of any size: black around the area, the background
        picture laid out by the rule inside it, and at whole scales blocks of one colour."""
        left, top, width, height = layout(shot.width, shot.height)
        right, bottom = left + width, top + height
        for box in ((0, 0, shot.width, top), (0, bottom, shot.width, shot.height), (0, top, left, bottom),
                    (right, top, shot.width, bottom)):
            if box[0] < box[2] and box[1] < box[3]:
                self.assertEqual(set(colour_counts(shot.crop(box))), {(0, 0, 0)},
                                 f"not black around the area at {box} of {shot.size}")
        area = shot.crop((left, top, right, bottom))
        if width >= 100:
            self.assertGreater(scale_rule.close_fraction(area, expected_view(background, width, height)), 0.6,
                               f"the background picture is not laid out by the rule in {shot.size}")
        if width > 800 and width % 800 == 0:
            scale = width // 800
            small = area.resize((800, 600), Image.NEAREST)
            self.assertEqual(small.resize((width, height), Image.NEAREST).tobytes(), area.tobytes(),
                             f"scale {scale}: not made of {scale}x{scale} blocks")
            self.assertNotIn(SKY, colour_counts(small), "the title's colour in play")

    def test_the_game_over_screen_laid_out_in_every_size_and_any_key_still_ends_it(self):
        game, _ = self.start()
        self.server.move_pointer(400, 300)
        game.click_to_play()
        over = wait_game_over(game)
        self.assertEqual(set(colour_counts(over)), {SKY, RED})
        for size in SIZES:
            self.assert_alive(game)
            with self.subTest(size=size):
                self.assert_shows(game, over, size, "resized_game_over.png" if size == SCREEN else None)
        self.burst(game)
        self.assert_shows(game, over, (640, 480))
        self.assertEqual(until_exit(game, "key", "q"), 0, game.stderr())
        self.assertEqual(game.stderr(), "")


if __name__ == "__main__":
    EXECUTABLE = suite_arguments(__file__, "PATH/TO/rimeholt")
    unittest.main(verbosity=2)
