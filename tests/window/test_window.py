"""The real game in a real X window: its window, the title, starting play, the play frame,
the close box, Escape, and the ways it refuses to start.

    /usr/bin/python3 test_window.py PATH/TO/rimeholt   (the pictures lie beside it)
"""

import os
import shutil
import sys
import tempfile
import time
import unittest

from PIL import Image
from Xlib import Xatom

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xharness import (  # noqa: E402
    AREA_HEIGHT, AREA_WIDTH, PICTURES, RED, SKY, XServer, bounding_box, colour_counts,
    equal_fraction, fill_with_broken_pictures, game_environment, pixels_of, save_screenshot,
    spider_places, start_game, suite_arguments, until_exit, wait_play_frames, wait_until)

EXECUTABLE = None
SERVER = None

TITLE_LINE_TOPS = (200, 240, 254, 268, 282, 296, 350)
TITLE_LEFT = 100
CELL_WIDTH = 8
SCORE_LEFT, SCORE_TOP = 50, 50
FIRST_SPIDER = (721, 174)


def setUpModule():
    global SERVER
    SERVER = XServer()


def tearDownModule():
    if SERVER is not None:
        SERVER.stop()


def picture(name):
    return Image.open(os.path.join(os.path.dirname(EXECUTABLE), name))


def ink_rows(top):
    """The rows a line of scale-1 text drawn at `top` may colour."""
    return range(top + 1, top + 13)


class GameTestCase(unittest.TestCase):
    def start(self, executable=None, cwd=None, env=None, server="ours"):
        game = start_game(self, executable or EXECUTABLE, SERVER if server == "ours" else server,
                          cwd=cwd, env=env)
        return game

    def start_to_title(self, **kwargs):
        game = self.start(**kwargs)
        game.wait_window()
        title = game.wait_title()
        return game, title

    def click_to_play(self, game, button=3):
        return game.click_to_play(button)

    def assert_gone(self, game, status, timeout=5):
        self.assertEqual(game.wait_exit(timeout), status, game.stderr())
        wait_until(lambda: not SERVER.windows_named("Rimeholt"), 3, what="the window to go")

    def assert_frames_advance(self, game):
        """Play draws new frames: the score goes up and the snow drifts."""
        before = game.shot()
        after = wait_play_frames(game, 20)
        self.assertLess(equal_fraction(before, after), 0.999, "the play frame froze")


class WindowAndTitle(GameTestCase):
    def test_window_is_a_fixed_800x600_rimeholt_window_centred_on_the_screen(self):
        game = self.start()
        window = game.wait_window()
        self.assertEqual(window.get_wm_name(), "Rimeholt")
        utf8_name = window.get_full_property(SERVER.x.intern_atom("_NET_WM_NAME"), 0)
        self.assertIsNotNone(utf8_name, "no _NET_WM_NAME")
        self.assertEqual(utf8_name.value, b"Rimeholt")

        geometry = window.get_geometry()
        self.assertEqual((geometry.width, geometry.height), (AREA_WIDTH, AREA_HEIGHT))
        self.assertEqual(game.origin, (112, 84))

        hints = window.get_wm_normal_hints()
        self.assertIsNotNone(hints, "no WM_NORMAL_HINTS: a window manager could resize it")
        p_min_size, p_max_size = 16, 32
        self.assertTrue(hints.flags & p_min_size and hints.flags & p_max_size, hints.flags)
        self.assertEqual((hints.min_width, hints.min_height), (AREA_WIDTH, AREA_HEIGHT))
        self.assertEqual((hints.max_width, hints.max_height), (AREA_WIDTH, AREA_HEIGHT))

        # The close box test below means something only if the window asks for close requests.
        protocols = window.get_full_property(SERVER.x.intern_atom("WM_PROTOCOLS"), Xatom.ATOM)
        self.assertIn(SERVER.x.intern_atom("WM_DELETE_WINDOW"), list(protocols.value))

    def test_title_screen_is_red_lines_on_the_clear_colour_and_nothing_else(self):
        game, title = self.start_to_title()
        save_screenshot(title, "title.png")

        counts = colour_counts(title)
        self.assertEqual(set(counts), {SKY, RED}, "colours other than the clear colour and red")
        red = pixels_of(title, RED)
        allowed_rows = {row for top in TITLE_LINE_TOPS for row in ink_rows(top)}
        stray = [p for p in red if p[1] not in allowed_rows or p[0] < TITLE_LEFT]
        self.assertEqual(stray[:10], [], "red outside the title lines")
        for top in TITLE_LINE_TOPS:
            with self.subTest(line=top):
                line = [p for p in red if p[1] in ink_rows(top)]
                self.assertGreater(len(line), 100, "a title line is missing or almost empty")
                left, _, right, _ = bounding_box(line)
                self.assertLess(left, TITLE_LEFT + CELL_WIDTH, "the line does not start at x=100")
                self.assertGreater(right, TITLE_LEFT + 20 * CELL_WIDTH, "the line is too short")

        # The title is a still picture: nothing moves on it.
        time.sleep(0.3)
        self.assertEqual(game.shot().tobytes(), title.tobytes())

    def test_keys_do_not_leave_the_title(self):
        game, title = self.start_to_title()
        # Taps, Escape among them, and a held key that autorepeats, with the pointer over the
        # window so the keys reach it.
        SERVER.xdotool("key", "Return", "space", "Escape", "a", "1", "2", "F1",
                       "keydown", "x", "sleep", "0.6", "keyup", "x")
        SERVER.move_pointer(*game.point(700, 500))
        time.sleep(0.5)
        self.assertTrue(game.running(), f"a key ended the game: {game.stderr()!r}")
        self.assertEqual(game.shot().tobytes(), title.tobytes(), "a key changed the title screen")
        # They were kept for play: the game reads its events in order, and the Escape among
        # them ends play after its first frame, whatever click starts it.
        self.assertEqual(until_exit(game, "click", 3), 0, game.stderr())
        self.assertEqual(game.stderr(), "")

    def test_each_mouse_button_starts_play(self):
        background = picture("bg.png").convert("RGB")
        for button, name in ((1, "left"), (3, "right"), (2, "middle")):
            with self.subTest(button=name):
                game, _ = self.start_to_title()
                SERVER.xdotool("key", "Return", "space")  # keys first, then the click
                play = self.click_to_play(game, button)
                self.assertGreater(equal_fraction(play, background), 0.85,
                                   "after the click the background picture is not shown")
                game.kill()


class Play(GameTestCase):
    def test_play_frame_background_score_and_first_spider_then_escape_ends_it(self):
        game, _ = self.start_to_title()
        play = self.click_to_play(game)
        save_screenshot(play, "play.png")
        background = picture("bg.png").convert("RGB")
        spider = picture("spider.png").convert("RGBA")

        # The background picture fills the area at (0, 0); snow flakes, the score and the
        # spiders cover only a little of it.
        self.assertGreater(equal_fraction(play, background), 0.85)
        self.assertNotIn(SKY, colour_counts(play), "the clear colour shows through in play")

        # No picture has pure red: every red pixel is the score, at (50, 50).
        red = pixels_of(play, RED)
        self.assertGreater(len(red), 40, "no red score text")
        left, top, right, bottom = bounding_box(red)
        self.assertGreaterEqual(left, SCORE_LEFT)
        self.assertLess(left, SCORE_LEFT + CELL_WIDTH, "the score does not start at x=50")
        self.assertGreaterEqual(top, SCORE_TOP + 1)
        self.assertLessEqual(bottom, SCORE_TOP + 12)
        # "SCORE: " and a short number: at most a dozen cells wide.
        self.assertLess(right, SCORE_LEFT + 12 * CELL_WIDTH)
        self.assertGreater(right, SCORE_LEFT + 7 * CELL_WIDTH, "no number after SCORE:")

        # The first spider starts at (721, 174) and only ever steps left, a pixel at a time
        # this early; in the first frames it cannot have come far. Spiders that came later
        # may stand on it.
        x, y = FIRST_SPIDER
        seen = [at for at, _ in spider_places(play, spider, y, range(x - 400, AREA_WIDTH))]
        self.assertTrue(any(x - 60 <= at <= x for at in seen), f"the first spider at y={y}: seen at x={seen}")

        self.assert_frames_advance(game)
        # However late this screenshot comes on a loaded machine, the spider has only
        # walked left, and stays on its row.
        later = game.shot()
        seen_later = [at for at, _ in spider_places(later, spider, y, range(x - 400, AREA_WIDTH))]
        self.assertTrue(any(at <= max(seen) for at in seen_later),
                        f"the first spider later: seen at x={seen_later}, before at x={seen}")

        SERVER.xdotool("key", "Escape")
        self.assert_gone(game, 0)
        self.assertEqual(game.stderr(), "")

    def test_close_request_is_ignored_on_the_title_and_in_play(self):
        game, _ = self.start_to_title()
        SERVER.send_close_request(game.window)
        # The game reads its events in order: the clicks that start play come after the
        # request, and would find the game gone had it ended on it.
        self.click_to_play(game)
        self.assertEqual(SERVER.windows_named("Rimeholt"), [game.window])

        for _ in range(3):
            SERVER.send_close_request(game.window)
        self.assert_frames_advance(game)  # the requests came before these frames
        self.assertTrue(game.running(), "the close box ended the game in play")
        self.assertEqual(SERVER.windows_named("Rimeholt"), [game.window])

        SERVER.xdotool("key", "Escape")
        self.assert_gone(game, 0)

    def test_pictures_are_found_beside_the_executable_from_any_working_directory(self):
        # Started by a relative path from a folder holding broken pictures of the same names:
        # loading from the working directory would fail.
        folder = tempfile.mkdtemp(prefix="rimeholt-elsewhere-")
        self.addCleanup(shutil.rmtree, folder, True)
        fill_with_broken_pictures(folder)
        relative = os.path.relpath(EXECUTABLE, folder)
        self.assertFalse(os.path.isabs(relative))
        game, _ = self.start_to_title(executable=relative, cwd=folder)
        play = self.click_to_play(game)
        self.assertGreater(equal_fraction(play, picture("bg.png").convert("RGB")), 0.85)
        SERVER.xdotool("key", "Escape")
        self.assert_gone(game, 0)
        self.assertEqual(game.stderr(), "")


class RefusingToStart(GameTestCase):
    def game_copy_in(self, folder, pictures):
        executable = os.path.join(folder, "rimeholt")
        shutil.copy2(EXECUTABLE, executable)
        for name in pictures:
            shutil.copy2(os.path.join(os.path.dirname(EXECUTABLE), name), folder)
        return executable

    def assert_refused(self, game, *words):
        status = game.wait_exit(10)
        lines = game.stderr().splitlines()
        self.assertEqual(status, 1, lines)
        self.assertEqual(len(lines), 1, f"expected one line on stderr, got {lines}")
        self.assertTrue(lines[0].startswith("rimeholt: "), lines[0])
        for word in words:
            self.assertIn(word, lines[0])
        self.assertEqual(game.stdout(), "")
        if game.server is not None:
            self.assertEqual(SERVER.windows_named("Rimeholt"), [], "a window was left open")
        return lines[0]

    def test_a_missing_picture_is_named_and_ends_with_status_1(self):
        for missing in PICTURES:
            with self.subTest(missing=missing):
                folder = tempfile.mkdtemp(prefix="rimeholt-missing-")
                self.addCleanup(shutil.rmtree, folder, True)
                executable = self.game_copy_in(folder, [p for p in PICTURES if p != missing])
                game = self.start(executable=executable)
                line = self.assert_refused(game, "cannot load a picture", missing)
                others = [p for p in PICTURES if p != missing and p in line]
                self.assertEqual(others, [], line)

    def test_a_broken_picture_is_named_and_ends_with_status_1(self):
        with open(os.path.join(os.path.dirname(EXECUTABLE), "spider.png"), "rb") as f:
            good = f.read()
        broken = {
            "garbage": bytes(range(256)) * 8,
            "cut short": good[: len(good) // 2],
        }
        for kind, content in broken.items():
            with self.subTest(kind=kind):
                folder = tempfile.mkdtemp(prefix="rimeholt-broken-")
                self.addCleanup(shutil.rmtree, folder, True)
                executable = self.game_copy_in(folder, [p for p in PICTURES if p != "spider.png"])
                with open(os.path.join(folder, "spider.png"), "wb") as f:
                    f.write(content)
                game = self.start(executable=executable)
                self.assert_refused(game, "spider.png")

    def test_no_display_is_refused_quickly(self):
        unused = next(n for n in range(999, 1100) if not os.path.exists(f"/tmp/.X11-unix/X{n}"))
        for label, display in (("DISPLAY unset", None), ("DISPLAY nowhere", f":{unused}")):
            with self.subTest(label):
                started = time.monotonic()
                game = self.start(env=game_environment(display), server=None)
                self.assert_refused(game, "no display")
                self.assertLess(time.monotonic() - started, 5)


if __name__ == "__main__":
    EXECUTABLE = suite_arguments(__file__, "PATH/TO/rimeholt")
    unittest.main(verbosity=2)
