"""The game started where no display answers: one line of the game's own on standard
error, naming what was set and did not answer, and status 1; nothing from the libraries
before it (libwayland has its own line to say when it has no runtime folder to look in).

    /usr/bin/python3 test_no_display.py PATH/TO/rimeholt
"""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xharness import suite_arguments  # noqa: E402

EXECUTABLE = None


def run(env):
    env = dict(env, PATH="/usr/bin:/bin", SDL_AUDIODRIVER="dummy")
    # A sanitized game takes its options (the system libraries' leaks left out) from here.
    for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
        if name in os.environ:
            env[name] = os.environ[name]
    return subprocess.run([EXECUTABLE], env=env, capture_output=True, text=True, timeout=20,
                          stdin=subprocess.DEVNULL, check=False)


class NoDisplay(unittest.TestCase):
    def test_one_line_names_what_did_not_answer(self):
        # No server ever listens on a display this high.
        cases = (
            ({}, "neither DISPLAY nor WAYLAND_DISPLAY is set"),
            ({"XDG_RUNTIME_DIR": ""}, "neither DISPLAY nor WAYLAND_DISPLAY is set"),
            ({"XDG_RUNTIME_DIR": "relative/folder"}, "neither DISPLAY nor WAYLAND_DISPLAY is set"),
            ({"DISPLAY": ":65000"}, "no X server answers at DISPLAY=:65000"),
            ({"DISPLAY": ":65000", "XDG_RUNTIME_DIR": "/nonexistent"}, "no X server answers at DISPLAY=:65000"),
        )
        for env, reason in cases:
            with self.subTest(env=env):
                result = run(env)
                self.assertEqual((result.returncode, result.stdout), (1, ""))
                self.assertEqual(result.stderr, f"rimeholt: no display to open the window on ({reason})\n")


if __name__ == "__main__":
    EXECUTABLE = suite_arguments(__file__, "PATH/TO/rimeholt")
    unittest.main(verbosity=2)
