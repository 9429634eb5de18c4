"""The timedemo of the browser build under node, on a demo file: it must end with status 0
and print the desktop's one line, whose final check is the demo's own (the check value of
its end record) and, when the desktop's game is given and knows --timedemo, the one that
the desktop prints. The pictures are those in PICTURES.

    /usr/bin/python3 timedemo.py RIMEHOLT_NODE_JS DEMO PICTURES [DESKTOP_RIMEHOLT]
"""

import re
import subprocess
import sys

LINE = re.compile(r"^(\d+) frames, [\d.]+ s, [\d.]+ frames per second, slowest frame [\d.]+ ms, "
                  r"final check ([0-9a-f]{16})$")


def final_check(command):
    run = subprocess.run(command, capture_output=True, text=True, timeout=300)
    if run.returncode != 0:
        sys.exit(f"{' '.join(command)}: exit status {run.returncode}: {run.stderr.strip()}")
    lines = run.stdout.strip().splitlines()
    match = LINE.match(lines[-1]) if lines else None
    if not match:
        sys.exit(f"{' '.join(command)}: not the timedemo's line: {run.stdout!r}")
    print(lines[-1])
    return match.group(2)


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    node_program, demo, pictures = sys.argv[1:4]
    with open(demo, "rb") as file:
        data = file.read()
    # The end record closes the file: ... u64 check, u32 checksum.
    if len(data) < 12 or data.rfind(b"E") < 0:
        sys.exit(f"{demo}: no end record")
    recorded = int.from_bytes(data[-12:-4], "little")
    browser = final_check(["node", "--no-experimental-fetch", node_program, "--timedemo", demo, "--headless",
                           "--pictures", pictures])
    if int(browser, 16) != recorded:
        sys.exit(f"the browser build's final check {browser} is not the demo's {recorded:016x}")
    if len(sys.argv) == 5:
        help_text = subprocess.run([sys.argv[4], "--help"], capture_output=True, text=True).stdout
        if "--timedemo" in help_text and "--pictures" in help_text:
            desktop = final_check([sys.argv[4], "--timedemo", demo, "--headless", "--pictures", pictures])
            if desktop != browser:
                sys.exit(f"the desktop's final check {desktop} is not the browser build's {browser}")
        else:
            print("the desktop's game has no --timedemo with --pictures; compared with the demo's end record only")


if __name__ == "__main__":
    main()
