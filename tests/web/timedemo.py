"""The timedemo of the browser build under node, on a demo file: it must end with status 0
and print the desktop's one line, whose final check is the demo's own (the check value of
its end record) and, with --desktop, the one that the desktop's timedemo prints.

    /usr/bin/python3 timedemo.py RIMEHOLT_NODE_JS DEMO [--pictures FOLDER] [--desktop RIMEHOLT]

Without --pictures the game's pictures beside RIMEHOLT_NODE_JS are used, as the desktop
uses those beside its executable; the desktop is compared only then.
"""

import argparse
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
    print(f"{command[0] if command[0] != 'node' else 'browser build'}: {lines[-1]}")
    return match.group(2)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("node_program")
    parser.add_argument("demo")
    parser.add_argument("--pictures")
    parser.add_argument("--desktop")
    options = parser.parse_args()
    with open(options.demo, "rb") as file:
        data = file.read()
    # The end record closes the file: ... u64 check, u32 checksum.
    if len(data) < 12:
        sys.exit(f"{options.demo}: too short for an end record")
    recorded = int.from_bytes(data[-12:-4], "little")
    command = ["node", "--no-experimental-fetch", options.node_program, "--timedemo", options.demo, "--headless"]
    if options.pictures:
        command += ["--pictures", options.pictures]
    browser = final_check(command)
    if int(browser, 16) != recorded:
        sys.exit(f"the browser build's final check {browser} is not the demo's {recorded:016x}")
    if options.desktop and not options.pictures:
        desktop = final_check([options.desktop, "--timedemo", options.demo, "--headless"])
        if desktop != browser:
            sys.exit(f"the desktop's final check {desktop} is not the browser build's {browser}")


if __name__ == "__main__":
    main()
