"""Times the reference demo without a window, as a player's `rimeholt --timedemo` does, and
when the game no longer plays it as recorded, says where it differs and what to do.

    /usr/bin/python3 check_reference_demo.py PATH/TO/rimeholt PATH/TO/reference.demo
"""

import subprocess
import sys

RECORD_AGAIN = """\
The reference demo no longer plays as it was recorded: the game above differs from the
game that recorded it. If that is meant (a rule of the game changed on purpose, or the
pictures changed with `make pictures`), record the demo again from the source folder and
commit it with that change; the browser's and the Windows build's timedemos check the
same file:
    cmake --build build --target rimeholt_make_reference_demo
    build/tests/rimeholt_make_reference_demo assets tests/demo/reference.demo
If not, the change is a fault: the frame named above is the first one it alters. Never
record the demo again to make this test pass for a change that was not meant to alter play."""


def main(executable, demo):
    result = subprocess.run([executable, "--timedemo", demo, "--headless"], stdin=subprocess.DEVNULL,
                            capture_output=True, text=True, timeout=280)
    sys.stdout.write(result.stdout)
    sys.stdout.write(result.stderr)
    if result.returncode != 0:
        print(f"\nrimeholt --timedemo ended with status {result.returncode}.\n{RECORD_AGAIN}")
    return result.returncode


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: check_reference_demo.py PATH/TO/rimeholt PATH/TO/reference.demo")
    sys.exit(main(*sys.argv[1:]))
