"""The Debian package as a player gets it.

Builds the .deb with CPack from a configured build folder (into a temporary folder, the
build folder keeps no trace), unpacks it with dpkg-deb into a temporary root and checks:
the control fields (Depends computed by dpkg-shlibdeps), the exact list of files (so
nothing from the tests, benchmarks or build gets in), modes, the relative link, icons of
the sizes their folders say, pictures identical to assets/, the executable's hardening
(read from the ELF file with readelf), the desktop entry, the demo's file type and AppStream
data (with desktop-file-validate, appstreamcli, update-mime-database and lintian where
installed). Then it starts the unpacked game through its link, from an unrelated working
folder, in a private Xvfb: the title screen must appear in a window of the entry's class
with the packaged icon, and after a click the play field must show the installed bg.png.

usage: test_package.py --build-dir DIR --source-dir DIR --cpack CPACK --version X.Y.Z [--hardened]
"""

import argparse
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree

from PIL import Image
from Xlib import X, Xatom, display as xdisplay
from Xlib.ext import xtest

APP_ID = "org.rimeholt.Rimeholt"
DEMO_TYPE = "application/x-rimeholt-demo"
# The class SDL gives the window on X: the executable's name.
WINDOW_CLASS = "rimeholt"
PICTURES = ("bg.png", "snow.png", "coal.png", "carrot.png", "spider.png")
ICON_SIZES = (16, 32, 48, 64, 128, 256)

SCREEN = (1024, 768)
AREA = (800, 600)
AREA_LEFT = (SCREEN[0] - AREA[0]) // 2  # 112
AREA_TOP = (SCREEN[1] - AREA[1]) // 2  # 84
SKY = (114, 170, 255)
RED = (255, 0, 0)

failures = []


def check(condition, message):
    if condition:
        print(f"ok: {message}", flush=True)
    else:
        print(f"FAIL: {message}", flush=True)
        failures.append(message)
    return condition


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, check=False, **kwargs)


def expected_files():
    """Every file and link the package must hold, relative to the root: nothing more."""
    files = {
        "usr/games/rimeholt",
        "usr/lib/games/rimeholt/rimeholt",
        f"usr/share/applications/{APP_ID}.desktop",
        f"usr/share/metainfo/{APP_ID}.metainfo.xml",
        f"usr/share/mime/packages/{APP_ID}.xml",
        "usr/lib/games/rimeholt/icon.png",
        "usr/share/man/man6/rimeholt.6.gz",
        "usr/share/doc/rimeholt/copyright",
        "usr/share/doc/rimeholt/changelog.gz",
    }
    files.update(f"usr/lib/games/rimeholt/{name}" for name in PICTURES)
    files.update(f"usr/share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png" for n in ICON_SIZES)
    return files


def build_package(args, out_dir):
    arch = run(["dpkg", "--print-architecture"]).stdout.strip()
    deb = os.path.join(out_dir, f"rimeholt_{args.version}_{arch}.deb")
    result = run([args.cpack, "-G", "DEB", "--config", os.path.join(args.build_dir, "CPackConfig.cmake"), "-B", out_dir])
    if not check(result.returncode == 0 and os.path.isfile(deb), f"cpack made {os.path.basename(deb)}"):
        print(result.stdout, result.stderr, sep="\n")
        return None
    return deb


def check_control(deb):
    def field(name):
        return run(["dpkg-deb", "-f", deb, name]).stdout.strip()

    check(field("Package") == "rimeholt", "Package: rimeholt")
    check(field("Section") == "games", "Section: games")
    check(field("Maintainer").endswith(".invalid>"), f"placeholder Maintainer: {field('Maintainer')}")
    depends = [part.split()[0] for part in field("Depends").split(",") if part.strip()]
    print(f"Depends: {field('Depends')}")
    for library in ("libsdl2-2.0-0", "libpng16-16", "libc6", "libstdc++6"):
        check(library in depends, f"Depends names {library} (from dpkg-shlibdeps)")


def check_lintian(deb):
    """Debian's own package checker, where it is installed (it is not among the test packages)."""
    if not shutil.which("lintian"):
        print("skipped: lintian is not installed")
        return
    result = run(["lintian", "--fail-on", "error,warning", deb])
    tags = [line for line in result.stdout.splitlines() if line[:2] in ("E:", "W:")]
    check(result.returncode == 0 and not tags, "lintian finds no errors or warnings" + "".join("\n  " + t for t in tags))


def list_root(root):
    found = set()
    for folder, subfolders, names in os.walk(root):
        for name in names + [d for d in subfolders if os.path.islink(os.path.join(folder, d))]:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def check_files(root, source_dir):
    found = list_root(root)
    expected = expected_files()
    check(found == expected, "the package holds exactly the game's files")
    for extra in sorted(found - expected):
        print(f"  unexpected: {extra}")
    for missing in sorted(expected - found):
        print(f"  missing: {missing}")

    link = os.path.join(root, "usr/games/rimeholt")
    if check(os.path.islink(link), "usr/games/rimeholt is a symbolic link"):
        target = os.readlink(link)
        check(not os.path.isabs(target), f"the link is relative ({target})")
        check(os.path.realpath(link) == os.path.realpath(os.path.join(root, "usr/lib/games/rimeholt/rimeholt")),
              "the link leads to the executable in the game's folder")

    executable = os.path.join(root, "usr/lib/games/rimeholt/rimeholt")
    if os.path.isfile(executable):
        check(os.stat(executable).st_mode & 0o777 == 0o755, "the executable is mode 755")
        with open(executable, "rb") as f:
            check(f.read(4) == b"\x7fELF", "the executable is an ELF file")
    for relative in sorted(expected - {"usr/games/rimeholt", "usr/lib/games/rimeholt/rimeholt"}):
        path = os.path.join(root, relative)
        if os.path.isfile(path) and os.stat(path).st_mode & 0o777 != 0o644:
            check(False, f"{relative} is mode 644")

    for name in PICTURES:
        installed = os.path.join(root, "usr/lib/games/rimeholt", name)
        if os.path.isfile(installed):
            with open(installed, "rb") as a, open(os.path.join(source_dir, "assets", name), "rb") as b:
                check(a.read() == b.read(), f"{name} is the one in assets/")
    with open(os.path.join(root, "usr/lib/games/rimeholt/icon.png"), "rb") as a, \
            open(os.path.join(source_dir, "packaging/icons/icon-64.png"), "rb") as b:
        check(a.read() == b.read(), "the window's icon beside the executable is the 64 x 64 icon")
    for n in ICON_SIZES:
        icon = os.path.join(root, f"usr/share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png")
        if os.path.isfile(icon):
            with Image.open(icon) as image:
                check(image.size == (n, n), f"the {n}x{n} icon is {image.size[0]}x{image.size[1]}")


def check_desktop_data(root):
    desktop = os.path.join(root, f"usr/share/applications/{APP_ID}.desktop")
    metainfo = os.path.join(root, f"usr/share/metainfo/{APP_ID}.metainfo.xml")
    if not (os.path.isfile(desktop) and os.path.isfile(metainfo)):
        check(False, "desktop entry and metainfo present")
        return

    entry = {}
    with open(desktop, encoding="utf-8") as f:
        for line in f:
            if "=" in line and not line.startswith("#"):
                key, value = line.rstrip("\n").split("=", 1)
                entry[key] = value
    # The entry starts the game by its full path, since PATH need not hold /usr/games (root's
    # does not), and hands it the file it was opened with.
    command, *arguments = entry.get("Exec", "").split(" ")
    check(command == "/usr/games/rimeholt" and arguments == ["%f"],
          f"the desktop entry runs /usr/games/rimeholt with the file opened ({entry.get('Exec')})")
    check(entry.get("MimeType") == f"{DEMO_TYPE};", f"the desktop entry opens {DEMO_TYPE} ({entry.get('MimeType')})")
    check(entry.get("StartupWMClass") == WINDOW_CLASS, f"the desktop entry names the window's class {WINDOW_CLASS}")
    check(entry.get("Icon") == APP_ID, "the desktop entry's icon is the installed icon's name")
    component = ElementTree.parse(metainfo).getroot()
    check(component.findtext("id") == APP_ID, "the metainfo id is the application id")
    check(component.findtext("launchable") == f"{APP_ID}.desktop", "the metainfo launches the installed desktop entry")

    if shutil.which("desktop-file-validate"):
        result = run(["desktop-file-validate", desktop])
        check(result.returncode == 0 and result.stdout + result.stderr == "",
              f"desktop-file-validate says nothing{': ' + result.stdout + result.stderr if result.stdout + result.stderr else ''}")
    else:
        print("skipped: desktop-file-validate is not installed (desktop-file-utils)")
    if shutil.which("appstreamcli"):
        result = run(["appstreamcli", "validate", "--no-net", metainfo])
        print(result.stdout.strip())
        check(result.returncode == 0, "appstreamcli validate --no-net passes")
    else:
        print("skipped: appstreamcli is not installed (appstream)")


def check_demo_type(root, source_dir):
    """The packaged file type, built into a MIME database as the system's trigger does:
    a demo is known by its name and, under any name, by its first bytes."""
    if not shutil.which("update-mime-database") or not shutil.which("gio"):
        print("skipped: update-mime-database or gio is not installed (shared-mime-info, libglib2.0-bin)")
        return
    share = os.path.join(root, "usr/share")
    result = run(["update-mime-database", os.path.join(share, "mime")])
    if not check(result.returncode == 0 and "error" not in result.stderr.lower(),
                 f"update-mime-database reads the demo's file type {result.stderr.strip()}"):
        return
    with open(os.path.join(source_dir, "tests/demo/reference.demo"), "rb") as f:
        demo = f.read()
    files = os.path.join(root, "files")
    os.makedirs(files)
    for name in ("game.demo", "game.bin"):
        with open(os.path.join(files, name), "wb") as f:
            f.write(demo)
        result = run(["gio", "info", "-a", "standard::content-type", os.path.join(files, name)],
                     env={"PATH": os.environ["PATH"], "XDG_DATA_DIRS": share, "XDG_DATA_HOME": files})
        found = [line.split(":", 3)[-1].strip() for line in result.stdout.splitlines() if "content-type" in line]
        check(found == [DEMO_TYPE], f"{name} is taken for {DEMO_TYPE} ({found})")


def check_hardening(root):
    """Debian's hardening, as hardening-check reads it from the ELF file: position-independent,
    relocations read-only and bound at start, a stack protector, fortified functions."""
    executable = os.path.join(root, "usr/lib/games/rimeholt/rimeholt")
    header = run(["readelf", "--file-header", executable]).stdout
    dynamic = run(["readelf", "--dynamic", executable]).stdout
    segments = run(["readelf", "--program-headers", executable]).stdout
    symbols = run(["readelf", "--dyn-syms", "--wide", executable]).stdout
    check(re.search(r"Type:\s+DYN", header) is not None and "PIE" in dynamic, "the executable is position-independent")
    check("GNU_RELRO" in segments, "the executable's relocations are read-only (relro)")
    check("BIND_NOW" in dynamic or re.search(r"FLAGS_1.*\bNOW\b", dynamic) is not None,
          "the executable binds its symbols at start (BIND_NOW)")
    check("__stack_chk_fail" in symbols, "the executable has a stack protector")
    fortified = sorted(set(re.findall(r"\b(__\w+_chk)\b", symbols)) - {"__stack_chk_fail"})
    check(fortified != [], f"the executable calls fortified functions ({', '.join(fortified) or 'none'})")


class Xvfb:
    """A private X server on a free display number, gone when stopped."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 20
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            ready, _, _ = select.select([read_end], [], [], 0.5)
            if ready:
                chunk = os.read(read_end, 16)
                if not chunk:
                    break
                number += chunk
        os.close(read_end)
        if not number.strip():
            self.stop()
            raise RuntimeError("Xvfb did not report its display")
        self.name = ":" + number.decode().strip()
        self.display = xdisplay.Display(self.name)
        self.root = self.display.screen().root

    def shot(self):
        raw = self.root.get_image(0, 0, SCREEN[0], SCREEN[1], X.ZPixmap, 0xFFFFFFFF)
        return Image.frombytes("RGB", SCREEN, raw.data, "raw", "BGRX")

    def click(self, x, y):
        xtest.fake_input(self.display, X.MotionNotify, x=x, y=y)
        xtest.fake_input(self.display, X.ButtonPress, 1)
        self.display.sync()
        time.sleep(0.05)
        xtest.fake_input(self.display, X.ButtonRelease, 1)
        self.display.sync()

    def stop(self):
        if getattr(self, "display", None) is not None:
            self.display.close()
            self.display = None
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def wait_for(condition, timeout, interval=0.1):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(interval)


def area(shot):
    return shot.crop((AREA_LEFT, AREA_TOP, AREA_LEFT + AREA[0], AREA_TOP + AREA[1]))


def is_title(shot):
    """Sky blue round the text, red text lines between window rows 200 and 362."""
    picture = area(shot)
    corners = [picture.getpixel(p) for p in ((2, 2), (AREA[0] - 3, 2), (2, AREA[1] - 3), (AREA[0] - 3, AREA[1] - 3))]
    if any(c != SKY for c in corners):
        return False
    text = picture.crop((0, 200, AREA[0], 363))
    red = sum(1 for c in text.getdata() if c == RED)
    outside = sum(1 for c in picture.crop((0, 0, AREA[0], 200)).getdata() if c == RED)
    return red > 500 and outside == 0


def background_match(shot, background):
    """The share of the play area's pixels that equal the installed bg.png's."""
    picture = list(area(shot).getdata())
    expected = list(background.getdata())
    return sum(1 for a, b in zip(picture, expected) if a == b) / len(expected)


def check_window(server, icon_path):
    """The running window as a desktop ties it to its entry: its class, and its icon."""
    windows = [w for w in server.root.query_tree().children if w.get_wm_name() == "Rimeholt"]
    if not check(len(windows) == 1, "one window named Rimeholt"):
        return
    window = windows[0]
    wm_class = window.get_wm_class()
    check(wm_class is not None and wm_class[1] == WINDOW_CLASS,
          f"the window's class is the entry's StartupWMClass ({wm_class})")
    prop = window.get_full_property(server.display.intern_atom("_NET_WM_ICON"), Xatom.CARDINAL)
    with Image.open(icon_path) as image:
        icon = image.convert("RGBA")
    expected = [icon.width, icon.height] + [a << 24 | r << 16 | g << 8 | b for r, g, b, a in icon.getdata()]
    found = list(prop.value) if prop is not None else []
    check(found == expected, f"the window's icon is the packaged icon.png, {icon.width} x {icon.height} "
                             f"({'none' if not found else f'{found[0]} x {found[1]}'})")


def check_game_runs(root, work, source_dir):
    link = os.path.join(root, "usr/games/rimeholt")
    # The installed bg.png is checked above to be this one.
    with Image.open(os.path.join(source_dir, "assets", "bg.png")) as image:
        background = image.convert("RGB")
    runtime = tempfile.mkdtemp(prefix="xdg-", dir=work)
    elsewhere = tempfile.mkdtemp(prefix="cwd-", dir=work)  # no pictures here
    server = Xvfb()
    game = None
    log_path = os.path.join(work, "game.log")
    try:
        env = {"PATH": "/usr/bin:/bin", "HOME": work, "DISPLAY": server.name, "XDG_RUNTIME_DIR": runtime,
               "SDL_AUDIODRIVER": "dummy"}
        with open(log_path, "w") as log:
            game = subprocess.Popen([link], cwd=elsewhere, env=env, stdout=log, stderr=subprocess.STDOUT)
        # Stops early if the game ends, as it does when it cannot load a picture.
        wait_for(lambda: game.poll() is not None or is_title(server.shot()), 30)
        title = game.poll() is None and is_title(server.shot())
        if not check(title, "the game started through the link shows its title screen"):
            server.shot().save(os.path.join(work, "title.png"))
            return
        check_window(server, os.path.join(root, "usr/lib/games/rimeholt/icon.png"))
        # Snowflakes drift over the background and a spider walks in: most of it still shows.
        # The title lets clicks go by for its first tenth of a second, which nothing on the
        # screen shows: a click then is lost, so it is clicked again until play begins.
        def played():
            server.click(SCREEN[0] // 2, SCREEN[1] // 2)
            return wait_for(lambda: background_match(server.shot(), background) > 0.6 and game.poll() is None, 1)
        share = wait_for(played, 20, interval=0)
        final = background_match(server.shot(), background)
        check(share, f"after a click the play field shows bg.png ({final:.0%} of its pixels)")
        check(game.poll() is None, "the game is still running")
    finally:
        if game is not None and game.poll() is None:
            os.kill(game.pid, signal.SIGKILL)
            game.wait()
        server.stop()
        if failures and os.path.exists(log_path):
            with open(log_path) as log:
                output = log.read()
            if output:
                print("game output:\n" + output)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--cpack", default="cpack")
    parser.add_argument("--version", required=True)
    parser.add_argument("--hardened", action="store_true",
                        help="the build has Debian's hardening flags (not a sanitizers' or Debug build)")
    args = parser.parse_args()

    started = time.monotonic()
    work = tempfile.mkdtemp(prefix="rimeholt-package-")
    try:
        deb = build_package(args, os.path.join(work, "out"))
        if deb is None:
            return 1
        print(f"package: {os.path.basename(deb)}, {os.path.getsize(deb)} bytes")
        check_control(deb)
        check_lintian(deb)
        root = os.path.join(work, "root")
        result = run(["dpkg-deb", "-x", deb, root])
        if not check(result.returncode == 0, "dpkg-deb -x unpacks the package"):
            print(result.stderr)
            return 1
        check_files(root, args.source_dir)
        check_desktop_data(root)
        check_demo_type(root, args.source_dir)
        if args.hardened:
            check_hardening(root)
        else:
            print("skipped: the hardening, which this build (sanitizers, fuzzing or Debug) does without")
        check_game_runs(root, work, args.source_dir)
    finally:
        if failures:
            print(f"kept for a look: {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)
    print(f"{len(failures)} failed checks, {time.monotonic() - started:.1f} s")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
