"""The game's window through a player's day: the focus lost and regained, a snowball held
while the focus goes, the window minimised and restored, close requests in those states,
and a key held down across the loss into the game-over screen.

    /usr/bin/python3 test_window_life.py PATH/TO/rimeholt

The close box on the title and in play is tested in test_window.py, and on the game-over
screen in test_game_over.py; here it is tried while the window is unfocused and minimised.
"""

import os
import sys
import time
import unittest

from Xlib import X

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xharness import (  # noqa: E402
    RED, SKY, XServer, colour_counts, focus_thief, give_focus, input_focus, minimise, read_score,
    restore, save_screenshot, start_play, suite_arguments, wait_play_frames, wait_until,
    white_reach)

EXECUTABLE = None

FRAMES_PER_SECOND = 60
SCORE_PER_SECOND = FRAMES_PER_SECOND / 10


class WindowLife(unittest.TestCase):
    def setUp(self):
        self.server = XServer()
        self.addCleanup(self.server.stop)

    def start_play(self):
        game, _, play = start_play(self, EXECUTABLE, self.server)
        return game, play, time.monotonic()

    def focus_game(self, game):
        """Gives the game the focus for real: until then it has it only because the pointer
        is over it, and SDL ignores focus changes of that kind."""
        self.server.xdotool("windowfocus", game.window.id)
        wait_until(lambda: input_focus(self.server) == game.window.id, 5,
                   what="the game to take the focus")

    def score_now(self, game):
        """The score on the screen now (polled until it can be read) and when it was seen."""
        def readable():
            seen = time.monotonic()
            score = read_score(game.shot())
            return None if score is None else (score, seen)
        return wait_until(readable, 3, what="a readable score")

    def assert_score_kept_pace(self, game, score, since, what):
        """The score went on at six a second (60 frames) from `score` at `since`: nothing
        paused, and nothing ran faster than the frame pacing allows."""
        now_score, now = self.score_now(game)
        expected = (now - since) * SCORE_PER_SECOND
        print(f"{what}: score {score} -> {now_score} in {now - since:.2f} s "
              f"(at 60 frames a second: {expected:.1f})", flush=True)
        self.assertGreaterEqual(now_score - score, 0.5 * expected - 1, f"{what}: play fell behind")
        self.assertLessEqual(now_score - score, expected + 2, f"{what}: play ran too fast")
        return now_score, now

    def test_focus_and_minimising_leave_play_running_and_a_held_snowball_is_let_go(self):
        server = self.server
        game, play, _ = self.start_play()
        save_screenshot(play, "life_play.png")
        self.focus_game(game)

        # The window that will take the focus, mapped beforehand (without a window manager,
        # mapping it takes nothing from the game) so that the snowball is let go quickly.
        thief = focus_thief(server)
        self.addCleanup(thief.destroy)

        # A snowball formed at A grows and follows the pointer to B while the button is held.
        # A and B lie further apart than the largest snowball's radius.
        a, b, c = (220, 420), (340, 420), (500, 280)
        server.move_pointer(*game.point(*a))
        server.xdotool("mousedown", 1)
        shot = game.wait_shot(lambda image: white_reach(image, *a) >= 10, 3, "a snowball under the pointer")
        first = white_reach(shot, *a)
        grown = white_reach(wait_play_frames(game, 10), *a)
        self.assertGreater(grown, first + 5, "the held snowball does not grow")
        server.move_pointer(*game.point(*b))
        game.wait_shot(lambda image: white_reach(image, *b) > grown and white_reach(image, *a) < 5, 3,
                       "the held snowball to follow the pointer")

        # The focus goes to another window with the button still down: the snowball is let
        # go where it is, stops growing, and no longer follows the pointer.
        # SDL tells the game of a lost focus some 200 ms after X: wait until the snowball
        # kept its size through a few frames, then see it keep it through many more.
        give_focus(server, thief)

        def kept_its_size():
            before = white_reach(game.shot(), *b)
            after = wait_play_frames(game, 3)
            return (after, time.monotonic()) if white_reach(after, *b) == before else None
        let_go_shot, since = wait_until(kept_its_size, 5, what="the snowball to be let go")
        let_go, score = white_reach(let_go_shot, *b), read_score(let_go_shot)
        self.assertIsNotNone(score, "the score cannot be read")
        later = wait_play_frames(game, 30)
        self.assertLessEqual(abs(white_reach(later, *b) - let_go), 1,
                             f"the snowball still grows without the focus ({let_go} -> "
                             f"{white_reach(later, *b)})")
        self.assertLess(let_go, 100, "the snowball grew to its largest: it was not let go, or so late "
                        "that its growth cannot be seen")
        server.move_pointer(*game.point(*c))
        moved = wait_play_frames(game, 20)  # frames that saw the pointer at C
        save_screenshot(moved, "life_let_go.png")
        self.assertLess(white_reach(moved, *c), 5, "a snowball followed the pointer without the focus")
        self.assertLessEqual(abs(white_reach(moved, *b) - let_go), 1, "the let-go snowball changed")

        # A close request while another window has the focus is ignored too.
        server.send_close_request(game.window)
        score, since = self.assert_score_kept_pace(game, score, since, "without the focus")
        self.assertTrue(game.running())

        # The focus comes back with the button still down: that is no new press.
        self.focus_game(game)
        # SDL tells of the focus 200 ms after X does: 30 of the game's frames are more.
        back = wait_play_frames(game, 30)
        self.assertLess(white_reach(back, *c), 5, "the returning focus picked a snowball up")
        self.assertLessEqual(abs(white_reach(back, *b) - let_go), 1, "the let-go snowball changed")
        server.xdotool("mouseup", 1)
        # And a fresh press forms a snowball again.
        server.xdotool("mousedown", 1)
        game.wait_shot(lambda image: white_reach(image, *c) >= 10, 3, "a fresh press to form a snowball")
        server.xdotool("mouseup", 1)

        # Minimised: play goes on unseen, and a close request (a task bar's close) is ignored.
        score, since = self.score_now(game)
        minimise(server, game.window)
        self.assertEqual(server.windows_named("Rimeholt"), [], "the window is still on the screen")
        time.sleep(1.0)
        server.send_close_request(game.window)
        time.sleep(1.5)
        self.assertTrue(game.running(), f"the game ended while minimised: {game.stderr()!r}")
        restore(server, game.window)
        self.assertEqual(server.windows_named("Rimeholt"), [game.window])
        # Frames played after the restore read the close request sent before it.
        restored = wait_play_frames(game, 20)
        self.assertTrue(game.running(), f"the close request ended the minimised game: {game.stderr()!r}")
        save_screenshot(restored, "life_restored.png")
        score, since = self.assert_score_kept_pace(game, score, since, "minimised")
        time.sleep(0.5)
        self.assert_score_kept_pace(game, score, since, "after restoring")

        # Escape still ends the game, once it has the focus again.
        self.focus_game(game)
        server.xdotool("key", "Escape")
        self.assertEqual(game.wait_exit(5), 0, game.stderr())
        wait_until(lambda: not server.windows_named("Rimeholt"), 3, what="the window to go")
        self.assertEqual(game.stderr(), "")

    def test_a_key_held_into_the_game_over_screen_does_not_end_it(self):
        server = self.server
        control = server.x.get_keyboard_control()
        if control.global_auto_repeat != X.AutoRepeatModeOn:
            server.x.change_keyboard_control(auto_repeat_mode=X.AutoRepeatModeOn)
            server.x.sync()
        self.assertEqual(server.x.get_keyboard_control().global_auto_repeat, X.AutoRepeatModeOn,
                         "no auto-repeat: a held key would test nothing")

        game, _, play_started = self.start_play()
        self.focus_game(game)

        # The first spider gets through after 16 s at the earliest (test_game_over.py);
        # from 14 s on, 'a' is held down and repeats 25 times a second.
        over_band = (0, 200, 800, 48)

        def is_over(strip):
            counts = strip.getcolors(2)
            return counts is not None and {colour for _, colour in counts} == {SKY, RED}

        while time.monotonic() - play_started < 14:
            self.assertFalse(is_over(game.strip(*over_band)), "the game was lost before 14 s")
            self.assertTrue(game.running(), game.stderr())
            time.sleep(0.2)
        server.xdotool("keydown", "a")
        held_from = time.monotonic()
        self.addCleanup(lambda: subprocess_quiet(server, "keyup", "a"))
        wait_until(lambda: is_over(game.strip(*over_band)) or not game.running(), 30, interval=0.1,
                   what="the game-over screen")
        self.assertTrue(game.running(), f"the held key ended the game: {game.stderr()!r}")
        seen = time.monotonic()
        print(f"game over {seen - play_started:.1f} s into play, the key held for "
              f"{seen - held_from:.1f} s of it", flush=True)
        over = game.shot()
        self.assertEqual(set(colour_counts(over)), {SKY, RED})

        # Held through the pause and well into the wait for a key.
        time.sleep(2.5)
        self.assertTrue(game.running(), "the held key's repeats ended the game-over screen")
        self.assertEqual(game.shot().tobytes(), over.tobytes())
        server.xdotool("keyup", "a")
        time.sleep(0.3)
        self.assertTrue(game.running(), "letting the key go ended the game-over screen")

        server.xdotool("key", "b")
        self.assertEqual(game.wait_exit(3), 0, game.stderr())
        wait_until(lambda: not server.windows_named("Rimeholt"), 3, what="the window to go")
        self.assertEqual(game.stderr(), "")


def subprocess_quiet(server, *args):
    """An xdotool command whose failure does not matter (cleaning up)."""
    try:
        server.xdotool(*args)
    except Exception:
        pass


if __name__ == "__main__":
    EXECUTABLE = suite_arguments(__file__, "PATH/TO/rimeholt")
    unittest.main(verbosity=2)
