"""The picture as large as the screen allows, and full screen switched while the game runs:
the title on a 1920 x 1080 screen 1.8 times as large, every row of its letters there; the
pointer taken where the player sees it at that scale; a netbook's 1024 x 600 screen, where
the window with its frame stays on the screen; Alt+Enter and F11 into full screen and back
to the window where it was, on the title, in play and on the game-over screen, under i3 and
openbox and with no window manager at all.

    /usr/bin/python3 test_full_screen.py PATH/TO/rimeholt
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xharness import (  # noqa: E402
    Game, WindowManager, XServer, input_focus, is_title, managed_window, read_score, reference_title,
    save_screenshot, suite_arguments, until_exit, wait_game_over, wait_until, wait_view, white_reach)
import scale_rule  # noqa: E402

EXECUTABLE = None
SCREEN = (1920, 1080)
WHITE = (255, 255, 255)


def white_centre(image, x, y, radius):
    """The centre of the white within `radius` of (x, y): a snowball's centre when one lies
    there (a snow flake or two beside it move it by a fraction of a pixel)."""
    points = [(i, j) for j in range(y - radius, y + radius + 1) for i in range(x - radius, x + radius + 1)
              if (i - x) ** 2 + (j - y) ** 2 <= radius ** 2 and image.getpixel((i, j)) == WHITE]
    return sum(p[0] for p in points) / len(points), sum(p[1] for p in points) / len(points)


class FullScreen(unittest.TestCase):
    def start(self, *args, manager=None, screen=SCREEN):
        """A screen of its own, the title as it must look, a window manager if asked for, and
        the game; all stopped when the test (or the caller, with self.stop) ends."""
        self.server = XServer(*screen)
        self.title = reference_title(EXECUTABLE, self.server)
        self.wm = WindowManager(self.server, manager) if manager is not None else None
        game = Game(EXECUTABLE, self.server, args=args)
        self.addCleanup(self.stop, game)
        if manager is not None:
            managed_window(self.server, "Rimeholt", game)
        else:
            game.wait_window()
        return game

    def stop(self, game):
        game.kill()
        if self.wm is not None:
            self.wm.stop()
        self.server.stop()

    def wait_place(self, game, origin, size, what):
        try:
            wait_until(lambda: game.locate() == size and game.origin == origin, 10, what=what)
        except TimeoutError:
            self.fail(f"{what}: the window is {game.locate()} at {game.origin}, not {size} at {origin}")

    def focus(self, game):
        self.server.xdotool("windowfocus", game.window.id)
        wait_until(lambda: input_focus(self.server) == game.window.id, 5, what="the game to take the focus")

    def test_the_title_on_1920_by_1080_fills_1440_by_1080_with_every_row_of_its_letters(self):
        game = self.start("--fullscreen")
        self.wait_place(game, (0, 0), SCREEN, "the window over the whole screen")
        shot = wait_view(self, game, self.title, SCREEN, "the title on the whole screen")
        save_screenshot(shot, "fullscreen_1080p_title.png")
        left, top, right, bottom = shot.convert("L").point(lambda v: 255 if v else 0).getbbox()
        self.assertGreaterEqual((right - left, bottom - top), (1400, 1050), "the picture is small on the screen")
        # Read back at the centres of the area's pixels, the title is the title pixel for
        # pixel: a row of letters lost or doubled in scaling would show as its neighbour.
        seen = scale_rule.area_at_centres(shot)
        self.assertEqual(seen.tobytes(), self.title.tobytes(), "the title's letters are not all there")
        red_rows = [y for y in range(600) if (255, 0, 0) in seen.crop((0, y, 800, y + 1)).getdata()]
        self.assertGreater(len(red_rows), 60, "the title has its lines of text")

    def test_the_pointer_is_taken_where_the_player_sees_it_at_1_8_times(self):
        game = self.start("--fullscreen")
        self.wait_place(game, (0, 0), SCREEN, "the window over the whole screen")
        wait_view(self, game, self.title, SCREEN, "the title on the whole screen")
        self.server.move_pointer(300, 300)
        game.click_to_play(began=lambda: not is_title(scale_rule.area_at_centres(game.window_shot())))
        # Window pixel (962, 541) shows mostly area pixel (401, 300): it spans area
        # [401.1, 401.7) x [300.5, 301.1), its centre on (401.4, 300.8). The snowball rolls
        # centred on that pixel's corner, the point (401, 300): the pixels it fills, whose
        # centres lie half a pixel in, are centred on (400.5, 299.5).
        point = (962, 541)
        self.assertEqual(scale_rule.area_pixel_under(point, SCREEN), (401, 300), "the test's own arithmetic")
        self.server.move_pointer(*point)
        self.server.xdotool("mousedown", 1)
        try:
            wait_until(lambda: white_reach(scale_rule.area_at_centres(game.window_shot()), 401, 300) >= 12, 5,
                       what="a snowball under the pointer")
        finally:
            self.server.xdotool("mouseup", 1)
        shot = game.window_shot()
        save_screenshot(shot, "fullscreen_1080p_snowball.png")
        area = scale_rule.area_at_centres(shot)
        x, y = white_centre(area, 401, 300, white_reach(area, 401, 300) + 3)
        self.assertLess(abs(x - 400.5) + abs(y - 299.5), 0.5, f"the snowball's pixels are centred at ({x:.2f}, {y:.2f})")
        self.server.xdotool("key", "Escape")
        self.assertEqual(game.wait_exit(5), 0, game.stderr())

    def test_a_netbook_screen_shows_the_whole_field_in_a_window_that_fits(self):
        # openbox's title bar and borders take 20 + 1 rows of the 600, and a pixel each side:
        # the window is the area's shape in 1022 x 579, 772 x 579, the title shrunk to fit.
        game = self.start(manager="openbox", screen=(1024, 600))
        wait_until(lambda: game.locate() == (772, 579), 10, what="a window of 772 x 579")
        x, y = game.origin
        self.assertTrue(x >= 0 and y >= 0 and x + 772 <= 1024 and y + 579 <= 600,
                        f"the window at {game.origin} runs off the screen")
        shot = wait_view(self, game, self.title, (772, 579), "the title shrunk to 772 x 579")
        save_screenshot(shot, "netbook_title.png")

    def switch_and_back(self, game, key, shows):
        """`key` takes the window to full screen and back where it was; `shows(size)`
        checks what it shows in each."""
        origin, size = game.origin, game.locate()
        self.server.xdotool("key", key)
        self.wait_place(game, (0, 0), SCREEN, f"{key}: the whole screen")
        shows(SCREEN)
        self.server.xdotool("key", key)
        self.wait_place(game, origin, size, f"{key} again: the window where it was")
        shows(size)
        self.assertTrue(game.running(), game.stderr())

    def test_alt_enter_and_f11_switch_on_the_title_and_in_play_under_window_managers(self):
        for manager in ("openbox", "i3"):
            with self.subTest(manager=manager):
                game = self.start(manager=manager)
                game.wait_title()
                # Somewhere the window manager would not put it by itself.
                placed = game.origin
                self.server.xdotool("windowmove", game.window.id, 100, 80)
                wait_until(lambda: game.locate() and game.origin != placed, 5, what="the window to move")
                self.focus(game)

                def title_shown(size):
                    wait_view(self, game, self.title, size, f"the title in {size[0]} x {size[1]} under {manager}")
                for key in ("alt+Return", "F11"):
                    self.switch_and_back(game, key, title_shown)
                self.assertTrue(is_title(game.shot()), "a switch of full screen left the title")

                self.server.move_pointer(*game.point(400, 300))
                game.click_to_play()

                def play_shown(size):
                    # The score is read where the area's pixels are whole (at 1.8 times, at
                    # their centres): play goes on, shown laid out by the rule.
                    def score():
                        return read_score(scale_rule.area_at_centres(game.window_shot()))
                    wait_until(lambda: game.locate() == size and score() is not None, 5,
                               what=f"play in {size[0]} x {size[1]} under {manager}")
                for key in ("F11", "alt+KP_Enter"):
                    self.switch_and_back(game, key, play_shown)
                self.server.xdotool("key", "Escape")
                self.assertEqual(game.wait_exit(5), 0, game.stderr())
                self.assertEqual(game.stderr(), "")
                self.stop(game)

    def test_the_game_over_screen_switches_without_ending(self):
        game = self.start(manager="openbox")
        game.wait_title()
        self.focus(game)
        self.server.move_pointer(*game.point(400, 300))
        game.click_to_play()
        self.server.move_pointer(5, 5)  # off the window: the game plays on by itself
        over = wait_game_over(game)

        def over_shown(size):
            wait_view(self, game, over, size, f"the game-over screen in {size[0]} x {size[1]}")
        # Alt, Enter and F11 are the platform's here: the screen still waits for a key.
        self.switch_and_back(game, "alt+Return", over_shown)
        self.switch_and_back(game, "F11", over_shown)
        self.assertEqual(until_exit(game, "key", "q"), 0, game.stderr())

    def test_f11_with_no_window_manager_covers_the_screen_and_gives_it_back(self):
        game = self.start()
        game.wait_title()
        self.focus(game)
        self.assertEqual((game.origin, game.locate()), ((560, 240), (800, 600)))

        def title_shown(size):
            wait_view(self, game, self.title, size, f"the title in {size[0]} x {size[1]}")
        self.switch_and_back(game, "F11", title_shown)


if __name__ == "__main__":
    EXECUTABLE = suite_arguments(__file__, "PATH/TO/rimeholt")
    unittest.main(verbosity=2)
