"""Start-up against odd files and places, in a real X window: each kind of broken picture
ends with one line on stderr and status 1; valid pictures in unusual encodings, links,
odd or unwritable folders start the game as usual.

    /usr/bin/python3 test_startup.py PATH/TO/rimeholt   (the pictures lie beside it)

test_window.py covers a missing picture, garbage, a file cut short, no display and another
working directory; these are the rest. Run as root, the permission cases start the game
as the user nobody, since root reads everything.
"""

import io
import os
import shutil
import struct
import sys
import tempfile
import unittest
import zlib

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xharness import (  # noqa: E402
    AREA_WIDTH, PICTURES, XServer, equal_fraction, fill_with_broken_pictures, game_environment,
    spider_places, start_game, suite_arguments, wait_until)

EXECUTABLE = None
SERVER = None

FIRST_SPIDER = (721, 174)
NOBODY = 65534


def setUpModule():
    global SERVER
    SERVER = XServer()


def tearDownModule():
    if SERVER is not None:
        SERVER.stop()


def original(name):
    return os.path.join(os.path.dirname(EXECUTABLE), name)


def read(path):
    with open(path, "rb") as f:
        return f.read()


# --- PNG files made here --------------------------------------------------------------
# PIL writes the palette picture; it writes neither 16 bits a channel in colour nor Adam7
# interlacing, so that picture is put together here, chunk by chunk, as are the broken ones.

SIGNATURE = b"\x89PNG\r\n\x1a\n"
ADAM7 = ((0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2))


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def png(width, height, colour_type, bit_depth, pixel_bytes, interlaced=False, before_idat=b""):
    """A PNG file. `pixel_bytes(x, y)` gives one pixel's bytes as stored (already in the
    bit depth); rows are unfiltered; interlaced files hold the seven Adam7 passes."""
    raw = bytearray()
    passes = ADAM7 if interlaced else ((0, 0, 1, 1),)
    for x0, y0, dx, dy in passes:
        xs = range(x0, width, dx)
        if not xs:
            continue
        for y in range(y0, height, dy):
            raw.append(0)
            for x in xs:
                raw += pixel_bytes(x, y)
    header = struct.pack(">IIBBBBB", width, height, bit_depth, colour_type, 0, 0, 1 if interlaced else 0)
    return (SIGNATURE + chunk(b"IHDR", header) + before_idat +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def sixteen_bit_interlaced(picture):
    """The picture again as 16 bits per channel, Adam7-interlaced: every 8-bit value v
    becomes v * 257, which the loader brings back to v exactly."""
    alpha = picture.mode == "RGBA"
    image = picture.convert("RGBA" if alpha else "RGB")
    pixels = image.load()
    return png(image.width, image.height, 6 if alpha else 2, 16,
               lambda x, y: b"".join(struct.pack(">H", v * 257) for v in pixels[x, y]),
               interlaced=True)


def palette_with_transparency(picture):
    """The picture again as palette indices, with a tRNS chunk for the alphas."""
    image = picture.convert("RGBA")
    colours = sorted({colour for _, colour in image.getcolors(256)}, key=lambda c: c[3])
    index = {colour: i for i, colour in enumerate(colours)}
    paletted = Image.new("P", image.size)
    paletted.putpalette(b"".join(bytes(c[:3]) for c in colours))
    paletted.putdata([index[p] for p in image.getdata()])
    out = io.BytesIO()
    paletted.save(out, "PNG", transparency=bytes(c[3] for c in colours))
    return out.getvalue()


def with_ihdr(data, **fields):
    """The file with IHDR fields replaced (width, height) and the chunk's CRC made right."""
    body = bytearray(data[12:29])  # type and 13 data bytes
    if "width" in fields:
        body[4:8] = struct.pack(">I", fields["width"])
    if "height" in fields:
        body[8:12] = struct.pack(">I", fields["height"])
    return data[:12] + bytes(body) + struct.pack(">I", zlib.crc32(bytes(body))) + data[33:]


def with_bad_ihdr_crc(data):
    return data[:29] + bytes(b ^ 0xFF for b in data[29:33]) + data[33:]


def with_broken_idat(data):
    """The first IDAT's compressed bytes scrambled past the zlib header, CRC made right:
    libpng meets the damage only when it inflates."""
    at = data.index(b"IDAT") - 4
    length = struct.unpack(">I", data[at:at + 4])[0]
    body = bytearray(data[at + 4:at + 8 + length])
    for i in range(6, len(body)):
        body[i] ^= 0x5A
    return data[:at + 4] + bytes(body) + struct.pack(">I", zlib.crc32(bytes(body))) + data[at + 12 + length:]


# --- Running as someone who cannot read everything ------------------------------------

def as_unprivileged():
    """Popen options that start the game as nobody when we are root (for whom permissions
    mean nothing), else as ourselves; and the user id the game will run as."""
    if os.geteuid() != 0:
        return {}, os.geteuid()
    return {"user": NOBODY, "group": NOBODY, "extra_groups": []}, NOBODY


def environment_for(uid):
    """The usual clean environment, with a runtime folder the game's user owns."""
    env = game_environment(SERVER.name)
    runtime = tempfile.mkdtemp(prefix="rimeholt-xdg-")
    os.chown(runtime, uid, -1)
    env["XDG_RUNTIME_DIR"] = runtime
    return env, runtime


class StartupCase(unittest.TestCase):
    def folder(self, name="rimeholt-startup-"):
        """A fresh folder anybody may enter and read."""
        folder = tempfile.mkdtemp(prefix=name)
        os.chmod(folder, 0o755)
        self.addCleanup(self.remove, folder)
        return folder

    @staticmethod
    def remove(folder):
        """Removes a folder whatever modes a test left on it and inside it."""
        if not os.path.isdir(folder):
            return
        os.chmod(folder, 0o755)
        for root, dirs, _ in os.walk(folder):
            for d in dirs:
                os.chmod(os.path.join(root, d), 0o755)
        shutil.rmtree(folder, ignore_errors=True)

    def game_copy(self, folder, replaced=None):
        """The executable and the pictures copied into `folder`, with some pictures
        replaced: {name: bytes}."""
        replaced = replaced or {}
        executable = os.path.join(folder, "rimeholt")
        shutil.copy2(EXECUTABLE, executable)
        for name in PICTURES:
            if name in replaced:
                with open(os.path.join(folder, name), "wb") as f:
                    f.write(replaced[name])
            else:
                shutil.copy2(original(name), folder)
        return executable

    def start(self, executable, **kwargs):
        game = start_game(self, executable, SERVER, **kwargs)
        return game

    def assert_refused(self, game, *words):
        status = game.wait_exit(10)
        lines = game.stderr().splitlines()
        self.assertEqual(status, 1, lines)
        self.assertEqual(len(lines), 1, f"expected one line on stderr, got {lines}")
        self.assertTrue(lines[0].startswith("rimeholt: "), lines[0])
        for word in words:
            self.assertIn(word, lines[0])
        self.assertEqual(game.stdout(), "")
        wait_until(lambda: not SERVER.windows_named("Rimeholt"), 3, what="the window to go")
        print(f"    {lines[0]}", flush=True)
        return lines[0]

    def assert_runs(self, game, uid=None):
        """Title, a click, a play frame on the game's own background with the first spider
        where it always starts, then Escape: status 0 and nothing on stderr. The game is
        ended whatever fails, so that the next case starts on an empty screen."""
        try:
            self.check_runs(game, uid)
        finally:
            game.kill()
        wait_until(lambda: not SERVER.windows_named("Rimeholt"), 3, what="the window to go")

    def check_runs(self, game, uid):
        game.wait_window()
        if uid is not None:
            self.assertEqual(os.stat(f"/proc/{game.process.pid}").st_uid, uid, "the game runs as another user")
        game.wait_title()
        play = game.click_to_play()
        background = Image.open(original("bg.png")).convert("RGB")
        self.assertGreater(equal_fraction(play, background), 0.85, "the background is not shown")
        spider = Image.open(original("spider.png")).convert("RGBA")
        # The spider only walks left from where it starts; on a loaded machine the first
        # screenshot of play can come a second or more after the click.
        x, y = FIRST_SPIDER
        seen = [at for at, _ in spider_places(play, spider, y, range(x - 300, AREA_WIDTH))]
        self.assertTrue(any(at <= x for at in seen), f"the first spider, at y={y}: seen at x={seen}")
        SERVER.xdotool("key", "Escape")
        self.assertEqual(game.wait_exit(5), 0, game.stderr())
        self.assertEqual(game.stderr(), "")


class BrokenPictures(StartupCase):
    def test_each_kind_of_broken_picture_is_named_in_one_line_and_ends_with_status_1(self):
        good = {name: read(original(name)) for name in PICTURES}
        cases = [
            # (kind, picture, its bytes, words the line must hold)
            ("empty file", "bg.png", b"", ["bg.png", "empty file"]),
            ("another signature", "snow.png", b"GIF89a\x01\x00" + good["snow.png"][8:],
             ["snow.png", "not a PNG file"]),
            ("huge declared size", "coal.png", with_ihdr(good["coal.png"], width=100000, height=100000),
             ["coal.png", "too large", "100000 x 100000"]),
            ("zero width", "spider.png", with_ihdr(good["spider.png"], width=0),
             ["spider.png", "broken PNG data"]),
            ("header checksum wrong", "carrot.png", with_bad_ihdr_crc(good["carrot.png"]),
             ["carrot.png", "broken PNG data"]),
            ("image data scrambled", "bg.png", with_broken_idat(good["bg.png"]),
             ["bg.png", "broken PNG data"]),
        ]
        for kind, name, content, words in cases:
            with self.subTest(kind=kind):
                print(f"  {kind} ({name}):", flush=True)
                executable = self.game_copy(self.folder(), {name: content})
                self.assert_refused(self.start(executable), "cannot load a picture", *words)

    def test_a_picture_that_is_not_a_readable_file_is_named_in_one_line(self):
        options, uid = as_unprivileged()
        cases = [
            ("a folder", "bg.png", lambda path: os.mkdir(path), ["bg.png", "cannot open", "Is a directory"]),
            ("a dangling link", "snow.png", lambda path: os.symlink("nowhere/snow.png", path),
             ["snow.png", "cannot open", "No such file or directory"]),
            ("not readable", "spider.png", lambda path: (shutil.copy2(original("spider.png"), path),
                                                         os.chmod(path, 0o200)),
             ["spider.png", "cannot open", "Permission denied"]),
        ]
        for kind, name, make, words in cases:
            with self.subTest(kind=kind):
                print(f"  {kind} ({name}):", flush=True)
                folder = self.folder()
                executable = self.game_copy(folder)
                os.remove(os.path.join(folder, name))
                make(os.path.join(folder, name))
                env, runtime = environment_for(uid)
                self.addCleanup(shutil.rmtree, runtime, True)
                self.assert_refused(self.start(executable, env=env, **options), "cannot load a picture", *words)


class ValidPictures(StartupCase):
    def test_unusual_but_valid_encodings_start_the_game(self):
        background = Image.open(original("bg.png"))
        spider = Image.open(original("spider.png"))
        cases = {
            "16-bit interlaced background and spider": {
                "bg.png": sixteen_bit_interlaced(background),
                "spider.png": sixteen_bit_interlaced(spider)},
            "palette spider with transparency": {"spider.png": palette_with_transparency(spider)},
        }
        for kind, replaced in cases.items():
            with self.subTest(kind=kind):
                folder = self.folder()
                executable = self.game_copy(folder, replaced)
                # The files are what they claim, and hold the very same picture.
                for name, content in replaced.items():
                    written = Image.open(os.path.join(folder, name))
                    if "16-bit" in kind:
                        self.assertEqual(content[24:25], b"\x10", "not 16 bits per channel")
                        self.assertEqual(written.info.get("interlace"), 1, "not interlaced")
                    else:
                        self.assertEqual(written.mode, "P")
                        self.assertIn(b"tRNS", content)
                    self.assertEqual(written.convert("RGBA").tobytes(),
                                     Image.open(original(name)).convert("RGBA").tobytes())
                self.assert_runs(self.start(executable))


class Places(StartupCase):
    def test_started_through_a_symbolic_link_from_another_folder(self):
        # The link's folder holds broken pictures of the same names: the game must look
        # beside the executable the link points to.
        elsewhere = self.folder("rimeholt-link-")
        fill_with_broken_pictures(elsewhere)
        link = os.path.join(elsewhere, "rimeholt")
        os.symlink(EXECUTABLE, link)
        self.assert_runs(self.start(link, cwd=elsewhere))

    def test_odd_paths_for_the_game_and_the_working_directory(self):
        odd = "Rimeholt Spiel \u00e4\u00f6\u00fc \u2744 \u96ea"
        cases = ("odd working directory", "game in an odd folder")
        for kind in cases:
            with self.subTest(kind=kind):
                parent = self.folder()
                folder = os.path.join(parent, odd)
                os.mkdir(folder)
                if kind == "odd working directory":
                    self.assert_runs(self.start(EXECUTABLE, cwd=folder))
                else:
                    executable = self.game_copy(folder)
                    self.assert_runs(self.start(executable, cwd=parent))

    def test_folders_the_game_cannot_write_list_or_find(self):
        options, uid = as_unprivileged()

        def read_only_working_directory(folder):
            cwd = os.path.join(folder, "read-only")
            os.mkdir(cwd)
            os.chmod(cwd, 0o555)
            return {"cwd": cwd}, lambda: open(os.path.join(cwd, "written"), "w")

        def deleted_working_directory(folder):
            # The game starts in a folder removed just before it runs (by itself, as its user).
            parent = os.path.join(folder, "parent")
            os.mkdir(parent)
            os.chmod(parent, 0o777)
            gone = os.path.join(parent, "gone")
            os.mkdir(gone)
            os.chmod(gone, 0o777)
            return {"cwd": gone, "preexec_fn": lambda: os.rmdir(os.getcwd())}, None

        def unlistable_game_folder(folder):
            # Entering it and opening files by name still work; listing it does not.
            os.chmod(folder, 0o111)
            return {"cwd": "/"}, lambda: os.listdir(folder)

        cases = {
            "read-only working directory": read_only_working_directory,
            "working directory deleted": deleted_working_directory,
            "game folder not readable": unlistable_game_folder,
        }
        for kind, prepare in cases.items():
            with self.subTest(kind=kind):
                folder = self.folder()
                executable = self.game_copy(folder)
                where, forbidden = prepare(folder)
                if forbidden is not None:
                    with self.assertRaises(PermissionError, msg="the game's user is not kept out"):
                        run_as(uid, forbidden)
                env, runtime = environment_for(uid)
                self.addCleanup(shutil.rmtree, runtime, True)
                game = self.start(executable, env=env, **options, **where)
                self.assertFalse(os.path.exists(where["cwd"]) and kind == "working directory deleted",
                                 "the working directory was not removed")
                self.assert_runs(game, uid)


def run_as(uid, function, *args):
    """Calls `function` in a child running as `uid` (when we are root) and raises
    PermissionError if it did: the permission a test relies on, checked as the game's user."""
    if os.geteuid() == uid:
        function(*args)
        return
    read_end, write_end = os.pipe()
    pid = os.fork()
    if pid == 0:
        os.close(read_end)
        try:
            os.setgroups([])
            os.setgid(uid)
            os.setuid(uid)
            function(*args)
            os.write(write_end, b"ok")
        except PermissionError:
            os.write(write_end, b"denied")
        finally:
            os._exit(0)
    os.close(write_end)
    answer = os.read(read_end, 16)
    os.close(read_end)
    os.waitpid(pid, 0)
    if answer == b"denied":
        raise PermissionError(f"as uid {uid}")


if __name__ == "__main__":
    EXECUTABLE = suite_arguments(__file__, "PATH/TO/rimeholt")
    unittest.main(verbosity=2)
