"""The game's command line and the ways its window can be opened: --help and --version,
options refused with the cause in one line, --scale 2 and 3 shown pixel for pixel with the
pointer mapped back, --scale too large for the screen made as large as fits, --fullscreen,
and an invisible video driver asked for in any case or in a list.

    /usr/bin/python3 test_window_modes.py PATH/TO/rimeholt
"""

import os
import re
import subprocess
import sys
import time
import unittest

from PIL import Image
from Xlib import X, display as xdisplay

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xharness import (  # noqa: E402
    SKY, XServer, colour_counts, game_environment, is_title, layout, read_score, reference_title,
    save_screenshot, start_game, suite_arguments, wait_snowball, wait_until, wait_view, white_reach)

EXECUTABLE = None
CMAKE_LISTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "CMakeLists.txt")


def project_version():
    with open(CMAKE_LISTS, encoding="utf-8") as f:
        match = re.search(r"project\(rimeholt VERSION ([0-9.]+)", f.read())
    if match is None:
        raise RuntimeError(f"no project version in {CMAKE_LISTS}")
    return match.group(1)


def run(args, env=None, timeout=10):
    """The game run to its end with no display: options must be dealt with before any."""
    return subprocess.run([EXECUTABLE, *args], env=env or game_environment(), capture_output=True, text=True,
                          timeout=timeout, stdin=subprocess.DEVNULL, check=False)


class CommandLine(unittest.TestCase):
    def test_help_and_version_print_on_standard_output_and_end_with_0(self):
        result = run(["--help"])
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertTrue(result.stdout.startswith("usage: rimeholt"), result.stdout)
        for option in ("--scale N", "--fullscreen", "--help", "--version"):
            self.assertIn(option, result.stdout)

        result = run(["--version"])
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertEqual(result.stdout, f"rimeholt {project_version()}\n")

    def test_a_bad_command_line_names_the_cause_in_one_line_and_ends_with_2(self):
        cases = (
            (["--scale"], "--scale"),
            (["--scale", "0"], "'0'"),
            (["--scale", "x"], "'x'"),
            (["--scale", "2x"], "'2x'"),
            (["--scale", "-1"], "'-1'"),
            (["--scale", "2", "--fullscreen"], "--fullscreen"),
            (["--bogus"], "'--bogus'"),
            (["--help", "--bogus"], "'--bogus'"),
            (["--fullscreen", "--fullscreen"], "--fullscreen is given more than once"),
            (["snow.demo", "ice.demo"], "only one demo"),
        )
        for args, named in cases:
            with self.subTest(args=args):
                result = run(args)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertEqual(result.stdout, "")
                self.assertRegex(result.stderr, r"^rimeholt: [^\n]*; see rimeholt --help\n$")
                self.assertIn(named, result.stderr)

    def test_a_scale_too_large_for_the_screen_opens_the_largest_window_the_rule_shows(self):
        # No window manager, so no frame: the window takes the whole screen's size, or the
        # largest whole scale with --whole-scales, and shows the title filling it.
        for screen, args, size in (((1024, 768), ["--scale", "2"], (1024, 768)),
                                   ((2048, 1536), ["--scale", "3"], (2048, 1536)),
                                   ((2048, 1536), ["--scale=1000"], (2048, 1536)),
                                   ((2048, 1536), ["--scale", "3", "--whole-scales"], (1600, 1200))):
            with self.subTest(screen=screen, args=args):
                server = XServer(*screen)
                self.addCleanup(server.stop)
                title = reference_title(EXECUTABLE, server)
                game = start_game(self, EXECUTABLE, server, args=args)
                game.wait_window()
                self.assertEqual(game.locate(), size)
                wait_view(self, game, title, size, f"the title in {size[0]} x {size[1]}")
                self.assertEqual(game.stderr(), "")
                game.kill()
                server.stop()
        # Scale 1 is always as it was.
        server = XServer(1024, 768)
        self.addCleanup(server.stop)
        game = start_game(self, EXECUTABLE, server, args=["--scale", "1"])
        game.wait_window()
        game.wait_title()
        self.assertEqual(game.locate(), (800, 600))


class VideoDrivers(unittest.TestCase):
    def test_an_invisible_driver_asked_for_in_any_case_or_in_a_list_is_taken(self):
        # With no display at all, SDL takes the offscreen driver the player named, in any
        # case and from a list; the game runs on it, to its title's wait for a click.
        for value in ("offscreen", "OFFSCREEN", "OffScreen", "x11,offscreen", "wayland,x11,OFFSCREEN"):
            with self.subTest(SDL_VIDEODRIVER=value):
                env = dict(game_environment(), SDL_VIDEODRIVER=value)
                game = start_game(self, EXECUTABLE, env=env)
                time.sleep(1.5)
                self.assertTrue(game.running(), f"ended with {game.process.poll()}: {game.stderr()!r}")
                self.assertEqual(game.stderr(), "")
                game.kill()

    def test_a_visible_driver_without_its_display_is_refused(self):
        result = run([], env=dict(game_environment(), SDL_VIDEODRIVER="x11"))
        self.assertEqual(result.returncode, 1)
        self.assertRegex(result.stderr, r"^rimeholt: no display to open the window on \(.*\)\n$")


class ScaledWindows(unittest.TestCase):
    def start_scaled(self, screen, scale):
        server = XServer(*screen)
        self.addCleanup(server.stop)
        title = reference_title(EXECUTABLE, server)
        game = start_game(self, EXECUTABLE, server, args=["--scale", scale])
        game.wait_window()
        size = (800 * scale, 600 * scale)
        self.assertEqual(game.locate(), size)
        self.assertEqual(game.origin, ((screen[0] - size[0]) // 2, (screen[1] - size[1]) // 2), "not centred")
        # Still a window of one fixed size.
        hints = game.window.get_wm_normal_hints()
        self.assertEqual((hints.min_width, hints.min_height, hints.max_width, hints.max_height), size * 2)
        shot = wait_view(self, game, title, size, f"the title at scale {scale}")
        return server, game, shot

    def test_scale_2_shows_every_pixel_as_a_block_and_maps_the_pointer(self):
        server, game, title = self.start_scaled((2048, 1536), 2)
        save_screenshot(title, "scale2_title.png")
        server.move_pointer(*game.point(1001, 1001))
        game.click_to_play(began=lambda: not is_title(game.window_shot().resize((800, 600), Image.NEAREST)))

        # Held at window (601, 401), which is area (300, 200): the snowball is centred there.
        server.move_pointer(*game.point(601, 401))
        server.xdotool("mousedown", 1)
        try:
            shot = wait_snowball(game, 601, 401, 24)
        finally:
            server.xdotool("mouseup", 1)
        save_screenshot(shot, "scale2.png")
        # Every frame of a scaled window is scaled and sent on the game's one thread: SDL and
        # Xlib are never used from two threads at once.
        self.assertEqual(os.listdir(f"/proc/{game.process.pid}/task"), [str(game.process.pid)],
                         "the game runs on more than one thread")
        small = shot.resize((800, 600), Image.NEAREST)
        self.assertEqual(small.resize((1600, 1200), Image.NEAREST).tobytes(), shot.tobytes(),
                         "not made of 2x2 blocks")
        self.assertGreaterEqual(white_reach(small, 300, 200), 12)
        self.assertIsNotNone(read_score(small), "the score cannot be read at scale 1 again")
        self.assertNotIn(SKY, colour_counts(small))

        server.xdotool("key", "Escape")
        self.assertEqual(game.wait_exit(5), 0, game.stderr())
        self.assertEqual(game.stderr(), "")

    def test_scale_3_shows_the_title_pixel_for_pixel(self):
        server, game, _ = self.start_scaled((2560, 1920), 3)
        game.click_to_play(began=lambda: not is_title(game.window_shot().resize((800, 600), Image.NEAREST)))
        server.xdotool("key", "Escape")
        self.assertEqual(game.wait_exit(5), 0, game.stderr())

    def test_fullscreen_with_no_window_manager_takes_the_whole_screen_itself(self):
        screen = (1920, 1080)
        server = XServer(*screen)
        self.addCleanup(server.stop)
        title = reference_title(EXECUTABLE, server)
        # A mapped window asks the window manager for the whole screen with a message to the
        # root window, which any client that listens to the root's structure gets too.
        listener = xdisplay.Display(server.name)
        self.addCleanup(listener.close)
        listener.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        listener.sync()
        game = start_game(self, EXECUTABLE, server, args=["--fullscreen"])
        game.wait_window()
        wm_state = listener.intern_atom("_NET_WM_STATE")
        fullscreen = listener.intern_atom("_NET_WM_STATE_FULLSCREEN")

        def asked_for_fullscreen():
            while listener.pending_events():
                event = listener.next_event()
                if event.type == X.ClientMessage and event.client_type == wm_state and \
                        event.window.id == game.window.id:
                    action, first, second = event.data[1][:3]
                    if action == 1 and fullscreen in (first, second):  # 1: add the state
                        return True
            return False
        wait_until(asked_for_fullscreen, 5, what="the window to ask for the whole screen")

        # Nobody here acts on that: the game covers the screen itself.
        wait_until(lambda: game.locate() == screen and game.origin == (0, 0), 5, what="the window to cover the screen")
        # Scale 1 would leave most of the screen black: 1.8 times, 1440 x 1080, black beside it.
        self.assertEqual(layout(*screen), (240, 0, 1440, 1080))
        wait_view(self, game, title, screen, "the title on the whole screen")

        # A press at the screen's centre is the area's centre, (400, 300): the snowball
        # rolls there, and nowhere else.
        server.move_pointer(860, 440)
        game.click_to_play(began=lambda: not is_title(game.window_shot().crop((240, 0, 1680, 1080))))
        server.move_pointer(960, 540)
        server.xdotool("mousedown", 1)
        try:
            shot = wait_snowball(game, 960, 540, 12)
        finally:
            server.xdotool("mouseup", 1)
        save_screenshot(shot, "fullscreen_no_window_manager.png")
        server.xdotool("key", "Escape")
        self.assertEqual(game.wait_exit(5), 0, game.stderr())

if __name__ == "__main__":
    EXECUTABLE = suite_arguments(__file__, "PATH/TO/rimeholt")
    unittest.main(verbosity=2)
