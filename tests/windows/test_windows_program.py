"""The Windows program as a player gets it: the archive unpacked into a folder with a
non-ASCII name, started under Wine from another working directory, in a real X window on
Xvfb (tests/window/xharness.py); and its demos beside the Linux program's.

    /usr/bin/python3 test_windows_program.py --zip ARCHIVE --wine tools/windows/wine
        --demo tests/demo/reference.demo --icons packaging/icons
        --launcher PATH/TO/start_as_explorer.exe
        [--linux PATH/TO/LINUX/rimeholt] [--node PATH/TO/rimeholt_node.js] [--objdump OBJDUMP]

The Wine prefix is the caller's (WINEPREFIX; make test-windows makes one for the run).
Without --linux the comparisons with Linux's program are skipped; without --node, those
with the browser build's program (the page's WebAssembly, run by node).
"""

import argparse
import os
import re
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "window"))
from xharness import (  # noqa: E402
    PICTURES, Game, XServer, equal_fraction, fill_with_broken_pictures, first_difference,
    game_environment, save_screenshot, wait_snowball, wait_until, wait_view, white_reach)

import pefile  # noqa: E402
from PIL import Image  # noqa: E402
from Xlib import X  # noqa: E402

ARGS = None
SERVER = None
UNPACKED = None  # the folder the archive was unpacked to
PROGRAM = None  # rimeholt.exe in it

FOLDER_NAME = "Schnée Spiel"
TIMEDEMO_LINE = re.compile(
    r"^(\d+) frames, (\d+\.\d{3}) s, (\d+\.\d) frames per second, slowest frame (\d+\.\d{3}) ms, "
    r"final check ([0-9a-f]{16})\n$")


def wine_environment(display_name=None):
    env = game_environment(display_name)
    env["WINEPREFIX"] = os.environ["WINEPREFIX"]
    env["WINEDEBUG"] = os.environ.get("WINEDEBUG", "-all")
    # Wine reads a command line in the locale's character set, UTF-8 on any desktop today.
    env["LC_ALL"] = "C.UTF-8"
    return env


def wait_for_wine_to_end():
    """Waits until no program runs in the prefix and its Wine server has ended. Wine's
    desktop process serves every window of the prefix on the display it started with: one
    started by a program without a display (a unit test) opens no window for anybody."""
    server = shutil.which("wineserver") or "/usr/lib/wine/wineserver64"
    subprocess.run([server, "-w"], env=dict(os.environ, WINEDEBUG="-all"), timeout=120, check=False)


def setUpModule():
    global SERVER, UNPACKED, PROGRAM
    if "WINEPREFIX" not in os.environ:
        raise RuntimeError("WINEPREFIX is not set (make test-windows sets one up)")
    wait_for_wine_to_end()
    parent = tempfile.mkdtemp(prefix="rimeholt-windows-")
    UNPACKED = os.path.join(parent, FOLDER_NAME)
    os.mkdir(UNPACKED)
    with zipfile.ZipFile(ARGS.zip) as archive:
        archive.extractall(UNPACKED)
    folders = os.listdir(UNPACKED)
    if len(folders) != 1:
        raise RuntimeError(f"the archive holds {folders}, not one folder")
    UNPACKED = os.path.join(UNPACKED, folders[0])
    PROGRAM = os.path.join(UNPACKED, "rimeholt.exe")
    SERVER = XServer(800 + 224, 600 + 168)


def tearDownModule():
    if SERVER is not None:
        wait_for_wine_to_end()
        SERVER.stop()
    if UNPACKED is not None:
        shutil.rmtree(os.path.dirname(os.path.dirname(UNPACKED)), ignore_errors=True)


def start(args=(), program=None, server="ours", cwd=None):
    """The Windows program under Wine, from a working directory of its own (not its folder)."""
    server = SERVER if server == "ours" else server
    env = wine_environment(server.name if server is not None else None)
    return Game(ARGS.wine, server, cwd=cwd, env=env, args=[program or PROGRAM, *args])


def windows_path(path):
    """A Linux path as Windows programs under Wine name it: on drive Z:."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class StartedAsExplorer:
    """The program started by tests/windows/start_as_explorer.cpp as Explorer, a shortcut or
    a drop starts it: no console, no standard handles, a working folder of its own. Reads
    the launcher's reports (the boxes shown, the console's lines, the status) as they come."""

    def __init__(self, args, program=None, console_code_page=None, hold_windows=False):
        folder = self.scratch = tempfile.mkdtemp(prefix="rimeholt-explorer-")
        options = ["--console", str(console_code_page)] if console_code_page else []
        if hold_windows:
            options.insert(0, "--hold-windows")
        self.process = subprocess.Popen(
            [ARGS.wine, ARGS.launcher, *options, "--seconds", "90", windows_path(folder),
             windows_path(program or PROGRAM), *args],
            env=wine_environment(SERVER.name), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
            stderr=subprocess.PIPE, start_new_session=True)
        self.pending = b""

    def report(self, timeout=120):
        """The launcher's next report, as (what, [its fields decoded])."""
        deadline = time.monotonic() + timeout
        while b"\n" not in self.pending:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.process.stdout], [], [], left)[0]:
                raise TimeoutError(f"no report from the launcher within {timeout} s")
            chunk = os.read(self.process.stdout.fileno(), 4096)
            if not chunk:
                raise RuntimeError(f"the launcher ended ({self.process.wait()}) without a report; "
                                   f"stderr: {self.process.stderr.read().decode('utf-8', 'replace')!r}")
            self.pending += chunk
        line, self.pending = self.pending.split(b"\n", 1)
        what, *fields = line.decode("ascii").split(" ")
        # The texts among the fields come in hexadecimal UTF-8, "-" when empty.
        texts = {"box": 2, "console": 1, "window": 1}.get(what, 0)
        fields[:texts] = ["" if field == "-" else bytes.fromhex(field).decode("utf-8") for field in fields[:texts]]
        return what, fields

    def close_box(self):
        """Closes the box just reported (or ends the program whose window was reported)."""
        self.process.stdin.write(b"close\n")
        self.process.stdin.flush()

    def end(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            try:
                self.process.wait(timeout=120)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        for stream in (self.process.stdin, self.process.stdout, self.process.stderr):
            if not stream.closed:
                stream.close()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def reports_to_the_end(self, on_box=None):
        """Every report up to the status, each box closed once `on_box` has looked at it."""
        reports = []
        while not reports or reports[-1][0] not in ("status", "timeout"):
            reports.append(self.report())
            if reports[-1][0] == "box":
                if on_box:
                    on_box(*reports[-1][1])
                self.close_box()
        return reports


def start_linux(args=(), server="ours"):
    server = SERVER if server == "ours" else server
    env = server.env if server is not None else game_environment()
    return Game(ARGS.linux, server, env=env, args=args)


def start_node(args=(), server=None):
    """The browser build's program under node: the page's game, without the page."""
    return Game(shutil.which("node") or "/usr/bin/node", None, env=game_environment(),
                args=["--no-experimental-fetch", ARGS.node, *args])


class TheArchive(unittest.TestCase):
    def test_holds_the_program_its_pictures_the_licences_and_a_read_me(self):
        with zipfile.ZipFile(ARGS.zip) as archive:
            names = archive.namelist()
        top = {name.split("/")[0] for name in names}
        self.assertEqual(len(top), 1, top)
        files = sorted(name.split("/", 1)[1] for name in names if not name.endswith("/"))
        expected = ["LICENSE.txt", "README.txt", "rimeholt.exe", *PICTURES]
        for name in expected:
            self.assertIn(name, files)
        licences = [name for name in files if name.startswith("licences/")]
        self.assertEqual(sorted(set(files) - set(expected) - set(licences)), [])
        # SDL2, libpng and zlib are in the program: their licences go with it.
        for library in ("SDL2", "libpng", "zlib"):
            self.assertTrue(any(library in name for name in licences), f"no licence of {library}: {licences}")
        with open(os.path.join(UNPACKED, "README.txt"), "rb") as f:
            readme = f.read()
        self.assertIn(b"rimeholt.exe", readme)
        self.assertNotIn(b"\n", readme.replace(b"\r\n", b""), "README.txt has a bare line feed")

    def test_the_program_is_a_windows_gui_program_with_icon_and_version_and_no_dll_of_ours(self):
        with open(PROGRAM, "rb") as f:
            exe = f.read()
        self.assertEqual(exe[:2], b"MZ")
        pe = struct.unpack_from("<I", exe, 0x3C)[0]
        self.assertEqual(exe[pe:pe + 4], b"PE\0\0")
        optional = pe + 24
        self.assertEqual(struct.unpack_from("<H", exe, optional)[0], 0x20B, "not a 64-bit program")
        # 2 is the GUI subsystem: Explorer opens no console window for it (3 would).
        self.assertEqual(struct.unpack_from("<H", exe, optional + 68)[0], 2, "not a GUI program")
        for text in ("FileVersion", "ProductName", "Rimeholt", "rimeholt.exe"):
            self.assertIn(text.encode("utf-16-le"), exe, f"no {text} in the version information")
        # The icons are kept in the program as the PNG files they are made of.
        for size in (16, 32, 48, 256):
            with open(os.path.join(ARGS.icons, f"icon-{size}.png"), "rb") as f:
                self.assertIn(f.read(), exe, f"the {size} x {size} icon is not in the program")
        if ARGS.objdump:
            dump = subprocess.run([ARGS.objdump, "-p", PROGRAM], capture_output=True, text=True, check=True).stdout
            dlls = sorted({name.lower() for name in re.findall(r"DLL Name: (\S+)", dump)})
            self.assertIn("kernel32.dll", dlls)
            ours = [dll for dll in dlls if re.search(r"sdl|png|zlib|libz|stdc\+\+|gcc|pthread", dll)]
            self.assertEqual(ours, [], f"DLLs that do not come with Windows: {dlls}")

    def test_the_programs_manifest_makes_it_dpi_aware_for_windows_10_and_11_with_long_utf8_paths(self):
        program = pefile.PE(PROGRAM, fast_load=True)
        program.parse_data_directories([pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
        manifests = [entry for entry in program.DIRECTORY_ENTRY_RESOURCE.entries
                     if entry.id == pefile.RESOURCE_TYPE["RT_MANIFEST"]]
        self.assertEqual(len(manifests), 1, "no manifest in the program's resources")
        # Resource 1: the manifest Windows reads when it starts the program.
        (named,) = manifests[0].directory.entries
        self.assertEqual(named.id, 1)
        data = named.directory.entries[0].data.struct
        root = ElementTree.fromstring(program.get_data(data.OffsetToData, data.Size))

        def setting(name):
            found = [element.text for element in root.iter() if element.tag.endswith("}" + name)]
            self.assertEqual(len(found), 1, f"{name}: {found}")
            return found[0]

        self.assertEqual(setting("dpiAwareness"), "PerMonitorV2")
        self.assertEqual(setting("dpiAware"), "true/pm")  # what Windows 8.1 and early 10 read
        self.assertEqual(setting("longPathAware"), "true")
        self.assertEqual(setting("activeCodePage"), "UTF-8")
        systems = [element.get("Id") for element in root.iter() if element.tag.endswith("}supportedOS")]
        self.assertEqual(systems, ["{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"], "Windows 10 and 11")


class TheWindow(unittest.TestCase):
    def start_to_title(self, game):
        self.addCleanup(game.kill)
        game.wait_window(timeout=60)
        return game.wait_title(timeout=30)

    def test_title_is_linuxs_pixel_for_pixel_then_play_a_snowball_and_escape(self):
        # Started by its full path from another folder: the pictures are found beside it,
        # in a folder whose name is not ASCII.
        elsewhere = tempfile.mkdtemp(prefix="rimeholt-elsewhere-")
        self.addCleanup(shutil.rmtree, elsewhere, True)
        fill_with_broken_pictures(elsewhere)
        linux_title = None
        if ARGS.linux:
            # Linux's first and gone: a window of another program would take the keys.
            linux = start_linux()
            linux_title = self.start_to_title(linux)
            linux.kill()
            wait_until(lambda: not SERVER.windows_named("Rimeholt"), 5, what="Linux's window to go")
            # The focus it took goes nowhere when it goes; give the keys back to the window
            # under the pointer, as the server started.
            SERVER.x.set_input_focus(X.PointerRoot, X.RevertToPointerRoot, X.CurrentTime)
            SERVER.x.sync()
        else:
            print("no Linux program given: the title is not compared with Linux's", file=sys.stderr)
        game = start(cwd=elsewhere)
        title = self.start_to_title(game)
        save_screenshot(title, "windows_title.png")
        if linux_title is not None:
            self.assertEqual(title.tobytes(), linux_title.tobytes(),
                             f"the titles differ first at {first_difference(title, linux_title)}")

        SERVER.move_pointer(*game.point(400, 300))
        play = game.click_to_play(timeout=30)
        background = Image.open(os.path.join(UNPACKED, "bg.png")).convert("RGB")
        self.assertGreater(equal_fraction(play, background), 0.85)

        # A snowball rolls under the pointer while the button is held.
        x, y = 300, 250
        SERVER.move_pointer(*game.point(x, y))
        SERVER.xdotool("mousedown", 1)
        try:
            shot = wait_snowball(game, x, y, 12, timeout=5)
        finally:
            SERVER.xdotool("mouseup", 1)
        save_screenshot(shot, "windows_play.png")
        self.assertGreaterEqual(white_reach(shot, x, y), 12)

        SERVER.xdotool("key", "Escape")
        self.assertEqual(game.wait_exit(15), 0, game.stderr())
        self.assertEqual(game.stderr(), "")

    def test_alt_enter_and_f11_switch_full_screen_at_its_new_scale(self):
        # On the 1024 x 768 screen full screen shows the title 1.28 times, filling it (Wine,
        # with no window manager, gives a full-screen window the screen itself); out of it
        # the window is back where it was.
        game = start()
        title = self.start_to_title(game)
        place = (game.origin, game.locate())
        SERVER.move_pointer(*game.point(400, 300))
        screen = (SERVER.width, SERVER.height)
        for key in ("alt+Return", "F11"):
            with self.subTest(key=key):
                SERVER.xdotool("key", key)
                wait_until(lambda: (game.locate(), game.origin) == (screen, (0, 0)), 15,
                           what=f"{key}: the whole screen")
                shot = wait_view(self, game, title, screen, f"{key}: the title on the whole screen", timeout=15)
                save_screenshot(shot, "windows_fullscreen_title.png")
                SERVER.xdotool("key", key)
                wait_until(lambda: (game.origin, game.locate()) == place, 15, what=f"{key} again: the window")
                wait_view(self, game, title, place[1], f"{key} again: the title in the window", timeout=15)
        game.click_to_play(timeout=30)
        SERVER.xdotool("key", "Escape")
        self.assertEqual(game.wait_exit(15), 0, game.stderr())
        self.assertEqual(game.stderr(), "")

    def test_a_missing_picture_ends_with_status_1_and_one_line_naming_it(self):
        folder = os.path.join(tempfile.mkdtemp(prefix="rimeholt-missing-"), FOLDER_NAME)
        self.addCleanup(shutil.rmtree, os.path.dirname(folder), True)
        shutil.copytree(UNPACKED, folder)
        os.remove(os.path.join(folder, "coal.png"))
        game = start(program=os.path.join(folder, "rimeholt.exe"))
        self.addCleanup(game.kill)
        status = game.wait_exit(60)
        lines = game.stderr().splitlines(keepends=True)
        self.assertEqual(status, 1, lines)
        self.assertEqual(len(lines), 1, lines)
        self.assertTrue(lines[0].startswith("rimeholt: cannot load a picture: "), lines[0])
        self.assertIn("coal.png", lines[0])
        self.assertTrue(lines[0].endswith("\n") and not lines[0].endswith("\r\n"), repr(lines[0]))
        self.assertEqual(SERVER.windows_named("Rimeholt"), [], "a window was left open")


class FromExplorer(unittest.TestCase):
    """What a player who started the game from Explorer, a shortcut or a drop sees when it
    cannot play: every line it would print, in one box."""

    def run_as_explorer(self, args, program=None, screenshot=None):
        run = StartedAsExplorer(args, program=program)
        self.addCleanup(run.end)

        def look(title, text):
            if screenshot:
                windows = wait_until(lambda: SERVER.windows_named(title), 10, what="the box's window")
                geometry = windows[0].get_geometry()
                where = windows[0].translate_coords(SERVER.root, 0, 0)

                def drawn():
                    # Its window may be on the screen a moment before its text and icon.
                    shot = SERVER.grab(-where.x, -where.y, geometry.width, geometry.height)
                    colours = shot.getcolors(256)
                    return shot if colours is None or len(colours) > 2 else None
                save_screenshot(wait_until(drawn, 10, what="the box to be drawn"), screenshot)
        reports = run.reports_to_the_end(look)
        boxes = [fields for what, fields in reports if what == "box"]
        return boxes, reports[-1]

    def test_each_failure_and_the_help_show_one_box_with_all_the_program_printed_and_keep_their_status(self):
        missing_folder = os.path.join(tempfile.gettempdir(), "rimeholt no such folder", "game.demo")
        cases = [
            # (arguments, status, a line of the box)
            (["--scale", "two"], 2, "rimeholt: --scale needs a whole number from 1 up, not 'two'"),
            (["--presenter", "gpu"], 2, "rimeholt: --presenter needs 'surface' or 'renderer', not 'gpu'"),
            (["--play", windows_path(os.path.join(UNPACKED, "README.txt"))], 1, "README.txt: "),
            # A file dropped on the program comes as its only argument.
            ([windows_path(os.path.join(UNPACKED, "LICENSE.txt"))], 1, "LICENSE.txt: "),
            # Run as root, as the tests may be, no folder refuses to be written: one that does
            # not exist cannot be written into either.
            (["--record", windows_path(missing_folder)], 1, "game.demo: cannot be created"),
            (["--help"], 0, "usage: rimeholt [--scale N | --fullscreen]"),
            (["--version"], 0, "rimeholt "),
        ]
        for args, status, line in cases:
            with self.subTest(args=args):
                boxes, end = self.run_as_explorer(args, screenshot="windows_box_from_explorer.png"
                                                  if args[0] == "--play" else None)
                self.assertEqual(end, ("status", [str(status)]), boxes)
                self.assertEqual(len(boxes), 1, boxes)
                title, text = boxes[0]
                self.assertEqual(title, "Rimeholt")
                self.assertIn(line, text)
                if args == ["--help"]:
                    self.assertIn("--version        show the version and quit", text)

    def test_a_missing_picture_shows_one_box_naming_it(self):
        folder = os.path.join(tempfile.mkdtemp(prefix="rimeholt-missing-"), FOLDER_NAME)
        self.addCleanup(shutil.rmtree, os.path.dirname(folder), True)
        shutil.copytree(UNPACKED, folder)
        os.remove(os.path.join(folder, "spider.png"))
        boxes, end = self.run_as_explorer([], program=os.path.join(folder, "rimeholt.exe"))
        self.assertEqual(end, ("status", ["1"]))
        # One: the platform's own box for a failure is not shown beside the program's.
        self.assertEqual(len(boxes), 1, boxes)
        text = boxes[0][1]
        self.assertIn("rimeholt: cannot load a picture: ", text)
        self.assertIn("spider.png", text)
        # Where it looked, and the usual cure: the program started from inside the zip.
        self.assertIn(windows_path(folder), text)
        self.assertIn("unpack the whole archive", text)
        self.assertEqual(SERVER.windows_named("Rimeholt"), [], "a window was left open")

    def test_a_demo_dropped_on_the_program_plays_in_its_window(self):
        run = StartedAsExplorer([windows_path(ARGS.demo)], hold_windows=True)
        self.addCleanup(run.end)
        self.assertEqual(run.report(), ("window", ["Rimeholt"]))
        (window,) = wait_until(lambda: SERVER.windows_named("Rimeholt"), 10, what="the game's window")
        where = window.translate_coords(SERVER.root, 0, 0)
        with Image.open(os.path.join(UNPACKED, "bg.png")) as picture:
            background = picture.convert("RGB")

        def playing():
            shot = SERVER.grab(-where.x, -where.y, 800, 600)
            return shot if equal_fraction(shot, background) > 0.6 else None
        save_screenshot(wait_until(playing, 30, what="the demo's play field"), "windows_dropped_demo.png")
        run.close_box()
        self.assertEqual(run.report(), ("status", ["1"]))

    def test_the_games_window_shows_the_programs_own_icons_pixel_for_pixel(self):
        # SDL is told the icon's resource: left to itself it reads the icon from the program's
        # file by a name cut at 260 characters (a deeper folder gets the system's icon), and
        # its small icon is not the 16 x 16 picture. (Wine starts no program from so deep a
        # folder, so what is seen here is the icon itself.)
        run = StartedAsExplorer([], hold_windows=True)
        self.addCleanup(run.end)
        self.assertEqual(run.report(), ("window", ["Rimeholt"]))
        (window,) = SERVER.windows_named("Rimeholt")
        # What the title bar and the task bar show: Wine puts the window's icons there.
        icons = {}
        values = list(window.get_full_property(SERVER.x.intern_atom("_NET_WM_ICON"), X.AnyPropertyType).value)
        while values:
            width, height, values = values[0], values[1], values[2:]
            icons[(width, height)], values = values[:width * height], values[width * height:]
        self.assertEqual(sorted(icons), [(16, 16), (32, 32)])
        for (size, _), pixels in icons.items():
            with Image.open(os.path.join(ARGS.icons, f"icon-{size}.png")) as picture:
                expected = [alpha << 24 | red << 16 | green << 8 | blue
                            for red, green, blue, alpha in picture.convert("RGBA").getdata()]
            differ = sum(1 for shown, drawn in zip(pixels, expected) if shown != drawn)
            self.assertEqual(differ, 0, f"{differ} of the {size} x {size} icon's pixels differ")
        run.close_box()
        self.assertEqual(run.report(), ("status", ["1"]))

    def test_from_a_console_in_an_oem_code_page_a_name_in_any_language_reads_right(self):
        # 850: the OEM code page of western Europe, where UTF-8's "ú" would read "├║".
        demo = windows_path(os.path.join(tempfile.gettempdir(), "Público", "雪.demo"))
        run = StartedAsExplorer(["--play", demo], console_code_page=850)
        self.addCleanup(run.end)
        reports = run.reports_to_the_end()
        self.assertEqual([what for what, _ in reports if what == "box"], [], "a box beside the console")
        lines = [fields[0] for what, fields in reports if what == "console"]
        self.assertIn(f"rimeholt: {demo}: cannot be opened (No such file or directory)", lines)
        # The console is left in the code page it had.
        self.assertEqual(reports[-2:], [("codepage", ["850"]), ("status", ["1"])])


class Demos(unittest.TestCase):
    def timedemo(self, run, demo):
        game = run(["--timedemo", demo, "--headless"], server=None)
        self.addCleanup(game.kill)
        status = game.wait_exit(300)
        # Started with no display, Wine's desktop process would serve the next window with
        # none: let it end, so that the next program starts it on the test's display.
        wait_for_wine_to_end()
        return status, game.stdout(), game.stderr()

    def test_the_reference_demos_timedemo_ends_on_linuxs_final_check(self):
        status, out, err = self.timedemo(start, ARGS.demo)
        self.assertEqual((status, err), (0, ""))
        match = TIMEDEMO_LINE.match(out)
        self.assertIsNotNone(match, repr(out))
        print(f"Windows under Wine: {out.strip()}", file=sys.stderr)
        if not ARGS.linux:
            self.skipTest("no Linux program given")
        status, linux_out, err = self.timedemo(lambda args, server: start_linux(args, server), ARGS.demo)
        self.assertEqual((status, err), (0, ""))
        linux = TIMEDEMO_LINE.match(linux_out)
        self.assertIsNotNone(linux, repr(linux_out))
        print(f"Linux:              {linux_out.strip()}", file=sys.stderr)
        self.assertEqual((match.group(1), match.group(5)), (linux.group(1), linux.group(5)))

    def test_a_game_recorded_on_windows_plays_on_linux_and_in_the_browser_build(self):
        if not ARGS.linux:
            self.skipTest("no Linux program given")
        folder = tempfile.mkdtemp(prefix="rimeholt-windows-demo-")
        self.addCleanup(shutil.rmtree, folder, True)
        # Named on the command line in letters that the ANSI code page has (é) and has not
        # (雪): the program reads its arguments as Windows gives them, in UTF-16.
        os.mkdir(os.path.join(folder, FOLDER_NAME))
        demo = os.path.join(folder, FOLDER_NAME, "雪.demo")
        game = start(["--record", demo])
        self.addCleanup(game.kill)
        game.wait_window(timeout=60)
        game.wait_title(timeout=30)
        SERVER.move_pointer(*game.point(150, 300))
        game.click_to_play(timeout=30)
        SERVER.xdotool("mousedown", 1, "sleep", "0.5", "mouseup", 1)
        SERVER.move_pointer(*game.point(148, 298))
        SERVER.xdotool("key", "2", "sleep", "0.05", "key", "2", "sleep", "0.05", "key", "1")
        time.sleep(2)
        SERVER.xdotool("key", "Escape")
        self.assertEqual(game.wait_exit(15), 0, game.stderr())

        windows_status, windows_out, err = self.timedemo(start, demo)
        self.assertEqual((windows_status, err), (0, ""))
        linux_status, linux_out, err = self.timedemo(lambda args, server: start_linux(args, server), demo)
        self.assertEqual((linux_status, err), (0, ""))
        windows, linux = TIMEDEMO_LINE.match(windows_out), TIMEDEMO_LINE.match(linux_out)
        self.assertIsNotNone(windows, repr(windows_out))
        self.assertIsNotNone(linux, repr(linux_out))
        self.assertGreater(int(linux.group(1)), 60)
        self.assertEqual((windows.group(1), windows.group(5)), (linux.group(1), linux.group(5)))
        if not ARGS.node:
            self.skipTest("no browser build given")
        node_status, node_out, err = self.timedemo(start_node, demo)
        self.assertEqual((node_status, err), (0, ""))
        node = TIMEDEMO_LINE.match(node_out)
        self.assertIsNotNone(node, repr(node_out))
        self.assertEqual((node.group(1), node.group(5)), (linux.group(1), linux.group(5)))


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--zip", required=True)
    parser.add_argument("--wine", required=True)
    parser.add_argument("--demo", required=True)
    parser.add_argument("--linux", default="")
    parser.add_argument("--node", default="")
    parser.add_argument("--objdump", default="")
    parser.add_argument("--icons", required=True)
    parser.add_argument("--launcher", required=True)
    ARGS, rest = parser.parse_known_args()
    ARGS.zip, ARGS.wine, ARGS.demo, ARGS.icons, ARGS.launcher = map(
        os.path.abspath, (ARGS.zip, ARGS.wine, ARGS.demo, ARGS.icons, ARGS.launcher))
    if ARGS.linux:
        ARGS.linux = os.path.abspath(ARGS.linux)
    if ARGS.node:
        ARGS.node = os.path.abspath(ARGS.node)
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
