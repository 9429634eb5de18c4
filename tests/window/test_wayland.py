"""The game in a Wayland session with no X server of its own: a real compositor (weston,
nested in a private Xvfb with its X11 backend and pixman) and SDL's Wayland driver, where
windows have no surface of their own, so the game draws through SDL's renderer. The title
shows pixel for pixel, play starts with a click, F11 takes the whole output, Escape ends
the game; a display that cannot be served ends in one line and status 1.

    /usr/bin/python3 test_wayland.py PATH/TO/rimeholt
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from Xlib import X

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xharness import (  # noqa: E402
    SKY, XServer, end_process, game_environment, is_title, pixels_of, reference_title, save_screenshot,
    start_game, suite_arguments, wait_until)
import scale_rule  # noqa: E402

EXECUTABLE = None
OUTPUT = (1280, 960)
# The X screen has room beside weston's output, where the pointer waits. Weston draws the
# pointer into its output where it last was (at first its top-left corner, away from a new
# window); it is left in the output's last pixel, and the few pixels of its picture there
# are not compared.
SCREEN = (OUTPUT[0] + 64, OUTPUT[1] + 64)
AWAY = (OUTPUT[0] + 32, OUTPUT[1] + 32)
CORNER = (OUTPUT[0] - 1, OUTPUT[1] - 1)
UNDER_THE_POINTER = (OUTPUT[0] - 16, OUTPUT[1] - 16) + OUTPUT


class Weston:
    """weston on an XServer, its output a window as large as the screen, serving a socket
    of its own in a runtime folder of its own."""

    def __init__(self, server):
        self.runtime = tempfile.mkdtemp(prefix="rimeholt-wayland-")  # made with mode 0700
        self.socket = "rimeholt-test"
        env = dict(server.env, XDG_RUNTIME_DIR=self.runtime)
        self.process = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", "--use-pixman", f"--socket={self.socket}",
             f"--width={OUTPUT[0]}", f"--height={OUTPUT[1]}", "--idle-time=0"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)

        def serving():
            if self.process.poll() is not None:
                raise RuntimeError(f"weston exited with status {self.process.returncode}")
            return os.path.exists(os.path.join(self.runtime, self.socket))
        wait_until(serving, 20, what="weston to serve its socket")

        def output_window():
            for child in server.root.query_tree().children:
                if child.get_attributes().map_state == X.IsViewable and child.get_geometry().width == OUTPUT[0]:
                    return child
            return None
        # The X keyboard goes to weston wherever the pointer is.
        wait_until(output_window, 10, what="weston's output window").set_input_focus(X.RevertToParent, X.CurrentTime)
        server.x.sync()

    def client_environment(self):
        """A player's Wayland session: no DISPLAY, the compositor's socket, SDL's Wayland driver."""
        env = game_environment()
        env.update(XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=self.socket, SDL_VIDEODRIVER="wayland")
        # A sanitized game looks for no leaks here: SDL's Wayland driver, libwayland and
        # libdecor's drawing plug-in (through pango and fontconfig) keep what they made until
        # the program ends, and the plug-in is unloaded by then, so no suppression can name
        # it on the short stacks that keep the game fast enough. The game's own leaks are
        # looked for in every other sanitized window test; its memory errors here too.
        if "LSAN_OPTIONS" in env:
            env["LSAN_OPTIONS"] += ":detect_leaks=0"
        return env

    def stop(self):
        end_process(self.process)
        shutil.rmtree(self.runtime, ignore_errors=True)


def sky_box(image):
    """The rectangle (left, top, right, bottom) the title's sky covers in a screenshot."""
    points = pixels_of(image, SKY)
    if not points:
        return None
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


class Wayland(unittest.TestCase):
    def setUp(self):
        self.server = XServer(*SCREEN)
        self.addCleanup(self.server.stop)
        self.title = reference_title(EXECUTABLE, self.server)
        # Out of the way before weston's output appears, or weston sees the pointer enter and
        # draws it there.
        self.server.move_pointer(*AWAY)
        self.weston = Weston(self.server)
        self.addCleanup(self.weston.stop)

    def screen(self):
        return self.server.grab(0, 0, *OUTPUT)

    def park_pointer(self):
        self.server.move_pointer(*CORNER)
        self.server.move_pointer(*AWAY)

    def test_the_title_plays_and_ends_in_a_wayland_session(self):
        game = start_game(self, EXECUTABLE, env=self.weston.client_environment())

        # An 800 x 600 window: its area is the title, pixel for pixel (pixman composes it
        # as it is), somewhere on the compositor's output.
        def title_shown():
            if not game.running():
                raise RuntimeError(f"the game exited ({game.process.returncode}): {game.stderr()!r}")
            shot = self.screen()
            box = sky_box(shot)
            if box is None or (box[2] - box[0], box[3] - box[1]) != (800, 600):
                return None
            area = shot.crop(box)
            return (shot, box) if area.tobytes() == self.title.tobytes() else None
        try:
            shot, box = wait_until(title_shown, 20, what="the title in weston")
        except TimeoutError:
            shot = self.screen()
            save_screenshot(shot, "wayland_no_title.png")
            self.fail(f"no title in weston: the sky covers {sky_box(shot)}")
        save_screenshot(shot, "wayland_title.png")

        # F11: the whole output, the title as large as it allows.
        self.park_pointer()
        self.server.xdotool("key", "F11")

        boxes = []

        def full_output():
            boxes[:] = [sky_box(self.screen())]
            return boxes[0] == (0, 0) + OUTPUT
        try:
            wait_until(full_output, 10, what="the title over weston's whole output")
        except TimeoutError:
            self.fail(f"after F11 the title's sky covers {boxes[0]}, not all of {OUTPUT}")
        shot = self.screen()
        self.assertIsNone(scale_rule.linear_view_difference(shot, self.title, ignore=UNDER_THE_POINTER),
                          "the title on the whole output")
        save_screenshot(shot, "wayland_fullscreen_title.png")

        # Clicks start play (the title lets them go by for its first tenth of a second), and
        # Escape ends the game.
        self.server.move_pointer(640, 480)

        def clicked_into_play():
            self.server.xdotool("click", 3)
            try:
                return wait_until(lambda: not is_title(self.screen()), 0.5, what="play to begin")
            except TimeoutError:
                return False
        wait_until(clicked_into_play, 10, what="play to begin after clicks")
        self.park_pointer()
        self.server.xdotool("key", "Escape")
        self.assertEqual(game.wait_exit(5), 0, game.stderr())
        self.assertEqual(game.stderr(), "")

    def test_what_cannot_be_served_ends_in_one_line_and_status_1(self):
        missing = dict(self.weston.client_environment(), WAYLAND_DISPLAY="no-such-compositor")
        served = self.weston.client_environment()
        for what, env, args, named in (("no compositor at the socket", missing, (), "no display"),
                                       ("the window surface asked for", served, ("--presenter", "surface"),
                                        "--presenter renderer")):
            with self.subTest(what):
                result = subprocess.run([EXECUTABLE, *args], env=env, capture_output=True, text=True, timeout=20,
                                        stdin=subprocess.DEVNULL, check=False)
                self.assertEqual(result.returncode, 1, result.stderr)
                lines = result.stderr.splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertTrue(lines[0].startswith("rimeholt: "), lines[0])
                self.assertIn(named, lines[0])


if __name__ == "__main__":
    EXECUTABLE = suite_arguments(__file__, "PATH/TO/rimeholt")
    unittest.main(verbosity=2)
