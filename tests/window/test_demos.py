"""Demos through the real executable: a game played in the real window and recorded,
then played back in the window and timed without one; a recording killed midway; broken
files, each refused with one line before any window opens.

    /usr/bin/python3 test_demos.py PATH/TO/rimeholt REFERENCE.demo
"""

import os
import re
import signal
import struct
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xharness import XServer, game_environment, is_title, start_game, suite_arguments  # noqa: E402

EXECUTABLE = None
REFERENCE = None
SERVER = None

MAGIC = b"Rimeholt demo\n"
TIMEDEMO_LINE = re.compile(
    r"^(\d+) frames, (\d+\.\d{3}) s, (\d+\.\d) frames per second, slowest frame (\d+\.\d{3}) ms, "
    r"final check ([0-9a-f]{16})\n$")


def setUpModule():
    global SERVER
    SERVER = XServer()


def tearDownModule():
    if SERVER is not None:
        SERVER.stop()


class DemoTestCase(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="rimeholt-demos-")

    def path(self, name):
        return os.path.join(self.folder, name)

    def start(self, *args, server="ours"):
        game = start_game(self, EXECUTABLE, SERVER if server == "ours" else server, args=args)
        return game

    def timedemo(self, demo):
        """Runs --timedemo --headless with no display at all; returns (status, stdout, stderr)."""
        game = self.start("--timedemo", demo, "--headless", server=None)
        status = game.wait_exit(120)
        return status, game.stdout(), game.stderr()

    def play_a_game(self, game, seconds_of_play):
        """Clicks the title away, rolls a snowball, makes it a snowman, stacks one on it
        to be thrown, then lets the game run."""
        game.wait_window()
        game.wait_title()
        SERVER.move_pointer(*game.point(150, 300))
        game.click_to_play()
        SERVER.xdotool("mousedown", 1, "sleep", "0.5", "mouseup", 1)
        SERVER.move_pointer(*game.point(156, 302))
        SERVER.xdotool("mousedown", 1, "sleep", "0.1", "mouseup", 1)
        SERVER.move_pointer(*game.point(148, 298))
        SERVER.xdotool("key", "2", "sleep", "0.05", "key", "2", "sleep", "0.05", "key", "1")
        time.sleep(seconds_of_play)


class RecordAndPlayBack(DemoTestCase):
    def test_a_recorded_game_plays_back_in_the_window_and_times_without_one(self):
        demo = self.path("game.demo")
        game = self.start("--record", demo)
        self.play_a_game(game, 3)
        SERVER.xdotool("key", "Escape")
        self.assertEqual(game.wait_exit(5), 0, game.stderr())
        with open(demo, "rb") as f:
            recorded = f.read()
        self.assertTrue(recorded.startswith(MAGIC + b"\x02"))

        # Played back in the window: every frame's check matches, or it stops with status 1.
        started = time.monotonic()
        watched = self.start("--play", demo)
        watched.wait_window()
        status = watched.wait_exit(30)
        self.assertEqual((status, watched.stderr()), (0, ""))
        # At the game's pace: a few seconds of play take a few seconds to watch.
        self.assertGreater(time.monotonic() - started, 3)

        status, out, err = self.timedemo(demo)
        self.assertEqual((status, err), (0, ""))
        match = TIMEDEMO_LINE.match(out)
        self.assertIsNotNone(match, out)
        self.assertGreater(int(match.group(1)), 3 * 60)

    def test_escape_ends_playback(self):
        status, out, err = self.timedemo(REFERENCE)
        self.assertEqual((status, err), (0, ""))
        watched = self.start("--play", REFERENCE)
        watched.wait_window()
        watched.wait_shot(lambda image: not is_title(image), 10, "playback to begin")
        SERVER.move_pointer(*watched.point(400, 300))
        SERVER.xdotool("key", "Escape")
        self.assertEqual(watched.wait_exit(5), 0, watched.stderr())
        self.assertEqual(watched.stderr(), "")

    def test_a_killed_recording_keeps_all_but_the_last_second(self):
        demo = self.path("killed.demo")
        game = self.start("--record", demo)
        self.play_a_game(game, 0)
        played_from = time.monotonic()
        time.sleep(4)
        played = time.monotonic() - played_from
        os.kill(game.process.pid, signal.SIGKILL)
        game.wait_exit(5)

        status, out, err = self.timedemo(demo)
        self.assertEqual(status, 1, out)
        match = re.fullmatch(r"rimeholt: .*killed\.demo: the recording stops at frame (\d+), "
                             r"before the game ends \(was it cut short\?\)\n", err)
        self.assertIsNotNone(match, err)
        frames = int(match.group(1))
        self.assertEqual(frames % 60, 0)
        # The frames played after the snowman was built, less the second that may be lost.
        self.assertGreaterEqual(frames, int(played * 60) - 60 - 30)


class BrokenFiles(DemoTestCase):
    def test_each_is_refused_with_one_line_and_status_1_before_any_window(self):
        with open(REFERENCE, "rb") as f:
            good = f.read()
        future = bytearray(good)
        future[len(MAGIC)] = 7
        damaged = bytearray(good)
        damaged[len(good) // 2] ^= 0x10
        cases = {
            "empty.demo": (b"", "is empty"),
            "picture.demo": (b"\x89PNG\r\n\x1a\n" + bytes(40), "is not a Rimeholt demo"),
            "future.demo": (bytes(future), "is a demo of version 7, from a newer Rimeholt"),
            "truncated.demo": (MAGIC, "is cut off before its version"),
            "damaged.demo": (bytes(damaged), "is corrupted"),
            "header.demo": (MAGIC + b"\x02" + struct.pack("<H", 7), "is cut off before its seed"),
            "older.demo": (MAGIC + b"\x01" + good[len(MAGIC) + 1:], "is a demo of version 1, from an older Rimeholt"),
        }
        for name, (content, problem) in cases.items():
            with self.subTest(file=name):
                path = self.path(name)
                with open(path, "wb") as f:
                    f.write(content)
                for option in ("--play", "--timedemo"):
                    game = self.start(option, path)
                    status = game.wait_exit(10)
                    err = game.stderr()
                    self.assertEqual(status, 1, err)
                    self.assertTrue(err.startswith(f"rimeholt: {path}: {problem}"), err)
                    self.assertEqual(err.count("\n"), 1, err)
                    self.assertEqual(SERVER.windows_named("Rimeholt"), [])

    def test_missing_files_and_files_that_cannot_be_created(self):
        missing = self.path("nowhere.demo")
        cases = [
            (("--play", missing), f"rimeholt: {missing}: cannot be opened (No such file or directory)\n"),
            (("--timedemo", missing, "--headless"),
             f"rimeholt: {missing}: cannot be opened (No such file or directory)\n"),
            (("--record", self.path("no/such/folder/x.demo")),
             f"rimeholt: {self.path('no/such/folder/x.demo')}: cannot be created (No such file or directory)\n"),
            (("--record", self.folder), f"rimeholt: {self.folder}: cannot be created (Is a directory)\n"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                game = self.start(*args)
                self.assertEqual(game.wait_exit(10), 1)
                self.assertEqual(game.stderr(), message)
                self.assertEqual(SERVER.windows_named("Rimeholt"), [])


class RecordingsThatFail(DemoTestCase):
    def test_a_start_that_fails_leaves_an_earlier_recording_as_it_was(self):
        with open(REFERENCE, "rb") as f:
            earlier = f.read()
        cases = [
            ("no display", None, (), 1),
            ("a Wayland display that is not there", "wayland", (), 1),
        ]
        for what, server, extra, expected in cases:
            with self.subTest(what):
                path = self.path("earlier.demo")
                with open(path, "wb") as f:
                    f.write(earlier)
                if server == "wayland":
                    game = start_game(self, EXECUTABLE, env=dict(game_environment(), SDL_VIDEODRIVER="wayland"),
                                      args=("--record", path, *extra))
                else:
                    game = self.start("--record", path, *extra, server=server)
                self.assertEqual(game.wait_exit(10), expected, game.stderr())
                with open(path, "rb") as f:
                    self.assertEqual(f.read(), earlier)

    def test_a_recording_that_cannot_be_written_says_so_and_fails(self):
        game = self.start("--record", "/dev/full")
        self.play_a_game(game, 1.5)
        SERVER.xdotool("key", "Escape")
        self.assertEqual(game.wait_exit(5), 1, game.stderr())
        self.assertEqual(game.stderr(), "rimeholt: /dev/full: cannot be written (No space left on device); "
                                        "nothing of the game was saved\n")


class Reference(DemoTestCase):
    def test_the_reference_demo_times_without_a_window_and_with_one(self):
        status, out, err = self.timedemo(REFERENCE)
        self.assertEqual((status, err), (0, ""))
        headless = TIMEDEMO_LINE.match(out)
        self.assertIsNotNone(headless, out)
        self.assertGreaterEqual(int(headless.group(1)), 2 * 60 * 60)  # at least two minutes

        windowed = self.start("--timedemo", REFERENCE)
        self.assertEqual(windowed.wait_exit(120), 0, windowed.stderr())
        line = TIMEDEMO_LINE.match(windowed.stdout())
        self.assertIsNotNone(line, windowed.stdout())
        self.assertEqual(line.group(1), headless.group(1))
        self.assertEqual(line.group(5), headless.group(5))
        print(f"timedemo headless: {out.strip()}\ntimedemo windowed: {windowed.stdout().strip()}", flush=True)


if __name__ == "__main__":
    EXECUTABLE, REFERENCE = suite_arguments(__file__, "PATH/TO/rimeholt", "PATH/TO/reference.demo")
    unittest.main(verbosity=2)
