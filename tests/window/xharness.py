"""Drives the real game in a private Xvfb server: start, find the window, look, click, type.

Everything here cleans up after itself: the game and the server are killed by their pids
whatever happens to a test.
"""

import atexit
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageChops
from Xlib import X, Xatom, display as xdisplay, error as xerror
from Xlib.protocol import event as xevent

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support"))
from game_font import read_text  # noqa: E402

import scale_rule  # noqa: E402

SCREEN_WIDTH = 1024
SCREEN_HEIGHT = 768
AREA_WIDTH = 800
AREA_HEIGHT = 600
# The screen centre, where the pointer starts; it lies inside the centred window.
SCREEN_CENTRE = (SCREEN_WIDTH // 2, SCREEN_HEIGHT // 2)

SKY = (114, 170, 255)
RED = (255, 0, 0)

PICTURES = ("bg.png", "snow.png", "coal.png", "carrot.png", "spider.png")


def end_process(process):
    """Asks a process of ours to end, and kills it if it has not within 5 s."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def wait_until(condition, timeout, interval=0.05, what="condition"):
    """Polls `condition` until it returns something true; returns that value."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise TimeoutError(f"timed out after {timeout:.1f} s waiting for {what}")
        time.sleep(interval)


def screenshot_dir():
    """Where screenshots for a reviewer go: $RIMEHOLT_SCREENSHOTS, or a fresh temp dir."""
    folder = os.environ.get("RIMEHOLT_SCREENSHOTS")
    if not folder:
        folder = tempfile.mkdtemp(prefix="rimeholt-shots-")
    os.makedirs(folder, exist_ok=True)
    return folder


def save_screenshot(image, name):
    path = os.path.join(screenshot_dir(), name)
    image.save(path)
    print(f"screenshot: {path}", flush=True)
    return path


_RUNTIME_DIR = None


def runtime_dir():
    """A private, empty XDG_RUNTIME_DIR: a player always has one (without it the Wayland
    library complains on stderr), and an empty one offers no Wayland compositor to use."""
    global _RUNTIME_DIR
    if _RUNTIME_DIR is None:
        _RUNTIME_DIR = tempfile.mkdtemp(prefix="rimeholt-xdg-")  # made with mode 0700
        atexit.register(shutil.rmtree, _RUNTIME_DIR, True)
    return _RUNTIME_DIR


def game_environment(display_name=None):
    """A clean environment: no desktop (so no message boxes), no sound card, only our display."""
    env = {
        "PATH": "/usr/local/bin:/usr/bin:/bin",
        "HOME": tempfile.gettempdir(),
        "XDG_RUNTIME_DIR": runtime_dir(),
        "SDL_AUDIODRIVER": "dummy",
    }
    # Sanitizer builds take their options from the environment.
    for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
        if name in os.environ:
            env[name] = os.environ[name]
    if display_name is not None:
        env["DISPLAY"] = display_name
    return env


class XServer:
    """A private Xvfb, 1024x768 (or the size asked for) at depth 24, on whatever display
    number is free."""

    def __init__(self, width=SCREEN_WIDTH, height=SCREEN_HEIGHT):
        self.width, self.height = width, height
        read_end, write_end = os.pipe()
        try:
            self.process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                 f"{width}x{height}x24", "-nolisten", "tcp", "-noreset"],
                pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                start_new_session=True)
        finally:
            os.close(write_end)
        try:
            number = self._read_display_number(read_end, timeout=20)
        except BaseException:
            os.close(read_end)
            self.stop()
            raise
        os.close(read_end)
        atexit.register(self.stop)  # never leave a server behind, whatever the tests did
        self.name = f":{number}"
        self.x = xdisplay.Display(self.name)
        self.root = self.x.screen().root
        self.env = game_environment(self.name)

    def _read_display_number(self, fd, timeout):
        text = b""
        deadline = time.monotonic() + timeout
        while not text.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([fd], [], [], left)[0]:
                raise TimeoutError("Xvfb did not report its display number")
            chunk = os.read(fd, 32)
            if not chunk:
                raise RuntimeError(f"Xvfb exited early with status {self.process.poll()}")
            text += chunk
        return int(text.strip())

    def stop(self):
        if getattr(self, "x", None) is not None:
            try:
                self.x.close()
            except Exception:
                pass
            self.x = None
        end_process(self.process)

    # --- looking -------------------------------------------------------------------

    def windows_named(self, caption):
        """Mapped top-level windows whose WM_NAME is `caption` (there is no WM: children of root)."""
        found = []
        for child in self.root.query_tree().children:
            try:
                if child.get_wm_name() == caption and \
                        child.get_attributes().map_state == X.IsViewable:
                    found.append(child)
            except xerror.XError:
                pass  # went away while we looked
        return found

    def grab(self, x, y, width, height):
        """The screen's pixels in a rectangle, as an RGB image."""
        raw = self.root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
        return Image.frombytes("RGB", (width, height), raw.data, "raw", "BGRX")

    def pointer(self):
        reply = self.root.query_pointer()
        return reply.root_x, reply.root_y

    # --- acting --------------------------------------------------------------------

    def xdotool(self, *args, timeout=20):
        subprocess.run(["xdotool", *map(str, args)], env=self.env, check=True, timeout=timeout,
                       stdout=subprocess.DEVNULL)

    def move_pointer(self, x, y):
        # --sync would hang when the pointer is already there; check the position ourselves.
        self.xdotool("mousemove", x, y)
        wait_until(lambda: self.pointer() == (x, y), 5, what=f"the pointer to reach {(x, y)}")

    def send_close_request(self, window):
        """What a window manager sends when the close box is clicked."""
        protocols = self.x.intern_atom("WM_PROTOCOLS")
        delete = self.x.intern_atom("WM_DELETE_WINDOW")
        message = xevent.ClientMessage(window=window, client_type=protocols,
                                       data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(message, event_mask=X.NoEventMask)
        self.x.sync()


class Game:
    """One run of the game on an XServer (or on no display at all, with server=None)."""

    def __init__(self, executable, server=None, cwd=None, env=None, args=(), **popen):
        """`args` follow the executable on its command line; `popen` goes to
        subprocess.Popen as it is (user=, group=, preexec_fn=, ...)."""
        self.server = server
        self.scratch = tempfile.mkdtemp(prefix="rimeholt-run-")
        self.cwd = cwd if cwd is not None else self.scratch
        self._stdout = open(os.path.join(self.scratch, "stdout"), "w+b")
        self._stderr = open(os.path.join(self.scratch, "stderr"), "w+b")
        if env is None:
            env = server.env if server is not None else game_environment()
        self.started = time.monotonic()
        self.process = subprocess.Popen([executable, *map(str, args)], cwd=self.cwd, env=env,
                                        stdin=subprocess.DEVNULL, stdout=self._stdout,
                                        stderr=self._stderr, start_new_session=True, **popen)
        self.window = None
        self.origin = None
        atexit.register(self.kill)

    # --- the process -------------------------------------------------------------

    def running(self):
        return self.process.poll() is None

    def wait_exit(self, timeout):
        return self.process.wait(timeout=timeout)

    def stderr(self):
        self._stderr.flush()
        with open(self._stderr.name, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def stdout(self):
        self._stdout.flush()
        with open(self._stdout.name, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        for f in (self._stdout, self._stderr):
            if not f.closed:
                f.close()
        shutil.rmtree(self.scratch, ignore_errors=True)

    # --- the window --------------------------------------------------------------

    def wait_window(self, timeout=10):
        def appeared():
            if not self.running():
                raise RuntimeError(f"the game exited ({self.process.returncode}) before its "
                                   f"window appeared; stderr: {self.stderr()!r}")
            windows = self.server.windows_named("Rimeholt")
            return windows[0] if len(windows) == 1 else None
        self.window = wait_until(appeared, timeout, what="the Rimeholt window")
        self.locate()
        return self.window

    def locate(self):
        """Reads the window's place on the screen again (after it was moved) and returns
        its size."""
        where = self.window.translate_coords(self.server.root, 0, 0)
        self.origin = (-where.x, -where.y)
        geometry = self.window.get_geometry()
        return geometry.width, geometry.height

    def window_shot(self):
        """The whole window as it is on the screen now (it must lie on the screen)."""
        width, height = self.locate()
        return self.server.grab(*self.origin, width, height)

    def wait_title(self, timeout=10):
        """Waits for the title screen and returns it. It lets clicks go by for its first
        tenth of a second: start play with click_to_play, which clicks until play begins."""
        return self.wait_shot(is_title, timeout, "the title screen")

    def click_to_play(self, button=3, began=None, timeout=10):
        """Clicks `button` until play begins, and returns what `began()` returned then: by
        default the first screenshot of the drawing area that is not the title.

        The title lets clicks go by for its first tenth of a second, and nothing on the
        screen shows when that ends: a click then is lost, and the next one starts play.
        A right or middle click that comes after play began does nothing, so the right
        button is the default; a late left click would roll a small snowball."""
        if began is None:
            def began():
                shot = self.shot()
                return None if is_title(shot) else shot

        def began_running():
            if not self.running():
                raise RuntimeError(f"the game exited ({self.process.returncode}) on its title; "
                                   f"stderr: {self.stderr()!r}")
            return began()
        deadline = time.monotonic() + timeout
        while True:
            self.server.xdotool("click", button)
            try:
                return wait_until(began_running, 0.5, what="play to begin")
            except TimeoutError:
                if time.monotonic() > deadline:
                    raise TimeoutError(f"play did not begin after {timeout:.0f} s of clicks") from None

    def shot(self):
        """The window's 800x600 drawing area as it is on the screen now."""
        x, y = self.origin
        return self.server.grab(x, y, AREA_WIDTH, AREA_HEIGHT)

    def strip(self, left, top, width, height):
        """Part of the drawing area (window coordinates): cheaper than a full shot for polling."""
        x, y = self.origin
        return self.server.grab(x + left, y + top, width, height)

    def wait_shot(self, condition, timeout, what, interval=0.05):
        """Polls screenshots until `condition(image)` holds; returns that image."""
        def check():
            if not self.running():
                raise RuntimeError(f"the game exited ({self.process.returncode}) while waiting "
                                   f"for {what}; stderr: {self.stderr()!r}")
            image = self.shot()
            return image if condition(image) else None
        return wait_until(check, timeout, interval=interval, what=what)

    def point(self, x, y):
        """Screen coordinates of a point of the drawing area."""
        return self.origin[0] + x, self.origin[1] + y


# --- what every suite does ---------------------------------------------------------

def suite_arguments(script, *names):
    """Takes the suite's own arguments, the paths named by `names` (the game first), off
    the front of sys.argv, leaving unittest's options; exits with a usage line when one is
    missing. Returns them made absolute."""
    if len(sys.argv) < 1 + len(names):
        sys.exit(f"usage: {os.path.basename(script)} {' '.join(names)} [unittest options]")
    paths = [os.path.abspath(sys.argv.pop(1)) for _ in names]
    return paths[0] if len(paths) == 1 else paths


def start_game(test, executable, server=None, **kwargs):
    """A Game (with `kwargs` as Game takes them) for the unittest.TestCase `test`, killed
    when the test ends, whatever it did."""
    game = Game(executable, server, **kwargs)
    test.addCleanup(game.kill)
    return game


def start_play(test, executable, server, **kwargs):
    """A game started for `test` and taken through its window and title into play:
    (game, the title screen, the first screenshot of play)."""
    game = start_game(test, executable, server, **kwargs)
    game.wait_window()
    title = game.wait_title()
    return game, title, game.click_to_play()


# --- reading pictures --------------------------------------------------------------

def colour_counts(image):
    # Never more colours than pixels; a bigger limit only costs time.
    return {colour: count for count, colour in image.getcolors(image.width * image.height)}


def pixels_of(image, colour):
    """Every (x, y) whose colour is exactly `colour`."""
    width = image.width
    return [(i % width, i // width) for i, p in enumerate(image.getdata()) if p == colour]


def bounding_box(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return min(xs), min(ys), max(xs), max(ys)


def is_title(image):
    """The title: sky-coloured with red lines, nothing more (exact colours)."""
    counts = colour_counts(image)
    return set(counts) <= {SKY, RED} and counts.get(RED, 0) > 0 and counts.get(SKY, 0) > 0


def layout(window_width, window_height, area_width=AREA_WIDTH, area_height=AREA_HEIGHT):
    """Where the game shows its drawing area in a window of this size: (left, top, width,
    height), by the scale rule (scale_rule.py)."""
    return scale_rule.layout(window_width, window_height, area_width, area_height)


def expected_view(area, window_width, window_height):
    """What a window of this size must show of a frame of the drawing area (an 800x600
    RGB image), by the scale rule, each mixed pixel rounded (scale_rule.py)."""
    return scale_rule.expected_view(area, window_width, window_height)


def first_difference(a, b):
    """The first pixel where two equally sized RGB images differ, or None."""
    difference = ImageChops.difference(a, b).getbbox()
    if difference is None:
        return None
    left, top, right, bottom = difference
    for y in range(top, bottom):
        for x in range(left, right):
            if a.getpixel((x, y)) != b.getpixel((x, y)):
                return (x, y), a.getpixel((x, y)), b.getpixel((x, y))
    return None


def fill_with_broken_pictures(folder):
    """Puts files named as the game's pictures, which are not pictures, in `folder`: a game
    that looked for its pictures there would not start."""
    for name in PICTURES:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(b"not a picture")


def reference_title(executable, server):
    """The title screen as the game shows it in its own 800 x 600 window, with no window
    manager yet: what a scaled or managed window must show."""
    game = Game(executable, server)
    try:
        game.wait_window()
        return game.wait_title()
    finally:
        game.kill()


def wait_view(test, game, area, size, what, timeout=10):
    """Waits until the game's window shows `area` laid out by the rule in a window of `size`
    (pixel for pixel, but for the rounding of mixed pixels: scale_rule.py); fails `test`
    with the first difference if it does not within `timeout` seconds. Returns the last
    screenshot."""
    last = []

    def shows():
        last[:] = [game.window_shot()]
        return last[0].size == tuple(size) and scale_rule.view_difference(last[0], area) is None
    try:
        wait_until(shows, timeout, what=what)
    except TimeoutError:
        if last[0].size != tuple(size):
            test.fail(f"{what}: the window is {last[0].size}, not {tuple(size)}")
        where, seen, wanted, right = scale_rule.view_difference(last[0], area)
        test.fail(f"{what}: the window shows {seen} at {where}, the rule {wanted} (area at {layout(*size)}); "
                  f"{right:.3f} of it right")
    return last[0]


def equal_mask(a, b):
    """An L image, 255 where the two RGB images have exactly the same colour, else 0."""
    r, g, b_ = ImageChops.difference(a, b).split()
    differs = ImageChops.lighter(ImageChops.lighter(r, g), b_)
    return differs.point(lambda v: 255 if v == 0 else 0)


def equal_fraction(a, b):
    """The share of pixels with exactly the same colour in two equally sized RGB images."""
    return equal_mask(a, b).histogram()[255] / (a.width * a.height)


def spider_places(image, sprite, top, xs):
    """The x positions in `xs` where a spider picture with its top at `top` agrees with the
    play frame `image`, however many spiders drawn after it stand on it: [(x, shown)], where
    `shown` counts its pixels that show its own colour, more than 0.

    Spiders are drawn over the background, the snow and the score, oldest first, and in a
    game without snowballs and items nothing is drawn over them; no colour of the spider
    picture is found in the background or the snow. So a spider stands at (x, top) exactly
    when each of its opaque pixels (alpha 128 or more) shows a spider's colour: its own,
    or that of a later spider on it. One pixel off, its outline would show background."""
    opaque = sprite.getchannel("A").point(lambda a: 255 if a >= 128 else 0)
    colours = {colour[:3] for _, colour in sprite.getcolors(sprite.width * sprite.height)
               if colour[3] >= 128}
    band = image.crop((0, top, image.width, top + sprite.height))
    ink = Image.new("L", band.size)
    ink.putdata([255 if p in colours else 0 for p in band.getdata()])
    own = sprite.convert("RGB")
    places = []
    for x in xs:
        x0, x1 = max(x, 0), min(x + sprite.width, image.width)
        if x0 >= x1:
            continue
        part = opaque.crop((x0 - x, 0, x1 - x, min(sprite.height, band.height)))
        if ImageChops.subtract(part, ink.crop((x0, 0, x1, part.height))).getbbox() is not None:
            continue  # an opaque pixel of it shows no spider at all
        same = equal_mask(band.crop((x0, 0, x1, part.height)),
                          own.crop((x0 - x, 0, x1 - x, part.height)))
        shown = ImageChops.multiply(same, part).histogram()[255]
        if shown:
            places.append((x, shown))
    return places


# --- window life: focus, minimising, reading the score -------------------------------

def focus_thief(server):
    """A small mapped window of our own in the screen's top-left corner, away from the
    game's, that can take the input focus from it. Destroy it when done."""
    screen = server.x.screen()
    window = server.root.create_window(
        0, 0, 60, 60, 0, screen.root_depth, X.InputOutput, X.CopyFromParent,
        background_pixel=screen.white_pixel, event_mask=X.StructureNotifyMask)
    window.set_wm_name("focus thief")
    window.map()
    server.x.sync()
    wait_until(lambda: window.get_attributes().map_state == X.IsViewable, 5,
               what="the focus thief to be mapped")
    return window


def input_focus(server):
    """The window that has the input focus now (an X resource id)."""
    focus = server.x.get_input_focus().focus
    return focus if isinstance(focus, int) else focus.id


def give_focus(server, window):
    """XSetInputFocus, as a click on a window under a window manager ends up doing."""
    window.set_input_focus(X.RevertToParent, X.CurrentTime)
    server.x.sync()
    wait_until(lambda: input_focus(server) == window.id, 5, what="the focus to move")


def minimise(server, window):
    """What an EWMH window manager does to minimise a window: WM_STATE IconicState and
    _NET_WM_STATE_HIDDEN, then unmap it. (XIconifyWindow only asks the window manager, with
    a WM_CHANGE_STATE message to the root; with none running, nothing would happen.)"""
    wm_state = server.x.intern_atom("WM_STATE")
    window.change_property(wm_state, wm_state, 32, [3, X.NONE])  # IconicState
    window.change_property(server.x.intern_atom("_NET_WM_STATE"), Xatom.ATOM, 32,
                           [server.x.intern_atom("_NET_WM_STATE_HIDDEN")])
    window.unmap()
    server.x.sync()
    wait_until(lambda: window.get_attributes().map_state == X.IsUnmapped, 5,
               what="the window to be unmapped")


def restore(server, window):
    """The reverse of minimise: NormalState, no hidden state, mapped again."""
    wm_state = server.x.intern_atom("WM_STATE")
    window.change_property(wm_state, wm_state, 32, [1, X.NONE])  # NormalState
    window.change_property(server.x.intern_atom("_NET_WM_STATE"), Xatom.ATOM, 32, [])
    window.map()
    server.x.sync()
    wait_until(lambda: window.get_attributes().map_state == X.IsViewable, 5,
               what="the window to be mapped again")


def read_score(image):
    """The score in a play frame, read from its red "SCORE: n" at (50, 50), or None."""
    text = read_text(lambda x, y: image.getpixel((x, y)) == RED, 50, 50, 20)
    if text is None or not text.startswith("SCORE: ") or not text[7:].isdigit():
        return None
    return int(text[7:])


def wait_play_frames(game, frames, timeout=10):
    """Waits until the game has drawn at least `frames` more frames of play, as its score
    tells (a tenth of the frames played), and returns the screenshot that showed it: what
    the game was sent before this call it has read since, however slow the machine."""
    def score():
        if not game.running():
            raise RuntimeError(f"the game exited ({game.process.returncode}) in play; "
                               f"stderr: {game.stderr()!r}")
        shot = game.shot()
        value = read_score(shot)
        return None if value is None else (value, shot)
    first, _ = wait_until(score, timeout, what="the score to show")
    # A score k higher is 10 (k - 1) + 1 frames later at the least.
    target = first + (frames + 9) // 10 + 1
    _, shot = wait_until(lambda: (lambda seen: seen if seen and seen[0] >= target else None)(score()),
                         timeout, what=f"{frames} frames of play (the score from {first} to {target})")
    return shot


# --- the game-over screen and snowballs ----------------------------------------------

GAME_OVER_BAND = (0, 200, AREA_WIDTH, 48)  # the big "YOU LOST!" line, cheap to poll


def is_game_over_band(strip):
    """The band of the game-over screen's big line: clear colour and red, nothing else."""
    counts = strip.getcolors(2)  # None when there are more than two colours
    return counts is not None and {colour for _, colour in counts} == {SKY, RED}


def wait_game_over(game, timeout=45):
    """Waits without any input for the unplayed game to be lost (the first spider gets
    through after 16 to 35 s) and returns the game-over screen of the 800x600 area."""
    def over():
        if not game.running():
            raise RuntimeError(f"the game exited ({game.process.returncode}) in play; "
                               f"stderr: {game.stderr()!r}")
        return is_game_over_band(game.strip(*GAME_OVER_BAND))
    wait_until(over, timeout, interval=0.1, what="the game-over screen")
    return game.shot()


def until_exit(game, *action, timeout=10):
    """Does the xdotool `action` (say "key", "q") again and again until the game ends, and
    returns its exit status. The game-over screen lets keys go by for its first second,
    the title clicks for its first tenth, and nothing on the screen shows when that ends:
    an action then is lost, and the next one counts."""
    deadline = time.monotonic() + timeout
    while True:
        game.server.xdotool(*action)
        try:
            return game.wait_exit(0.5)
        except subprocess.TimeoutExpired:
            if time.monotonic() > deadline:
                raise TimeoutError(f"the game did not end after {timeout:.0f} s of "
                                   f"xdotool {' '.join(map(str, action))}") from None


WHITE = (255, 255, 255)


def white_reach(image, x, y, limit=120):
    """How far the white around (x, y) reaches, the least of the four directions along the
    row and the column: a snowball's radius, give or take a pixel, when it is centred there.
    A drifting snow flake that touches one arm does not lengthen the others."""
    arms = []
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        length = 0
        while length < limit and 0 <= x + dx * length < image.width and \
                0 <= y + dy * length < image.height and \
                image.getpixel((x + dx * length, y + dy * length)) == WHITE:
            length += 1
        arms.append(length)
    return min(arms)


def wait_snowball(game, x, y, radius, timeout=3):
    """Waits for a snowball of a radius of `radius` window pixels or more to be centred at
    (x, y) of the window; returns the whole window then."""
    def rolled():
        shot = game.window_shot()
        return shot if white_reach(shot, x, y) >= radius else None
    return wait_until(rolled, timeout, what=f"a snowball under the pointer at {(x, y)} of the window")


# --- window managers ---------------------------------------------------------------

class WindowManager:
    """A real window manager (i3 or openbox) on an XServer, stopped by its pid. i3 gets a
    configuration of its own: no first-run wizard, and a bar along the bottom, as players
    have."""

    def __init__(self, server, name):
        self.server = server
        self.scratch = tempfile.mkdtemp(prefix=f"rimeholt-{name}-")
        if name == "i3":
            config = os.path.join(self.scratch, "config")
            with open(config, "w", encoding="utf-8") as f:
                f.write("font pango:monospace 8\nbar {\n    status_command true\n}\n")
            command = ["i3", "-c", config]
        else:
            command = [name]
        self.process = subprocess.Popen(command, env=dict(server.env, HOME=self.scratch),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                        start_new_session=True)
        atexit.register(self.stop)
        check = server.x.intern_atom("_NET_SUPPORTING_WM_CHECK")

        def running():
            if self.process.poll() is not None:
                raise RuntimeError(f"{name} exited with status {self.process.returncode}")
            return server.root.get_full_property(check, Xatom.WINDOW) is not None
        wait_until(running, 10, what=f"{name} to manage the screen")
        self._wait_answering(name)

    def _wait_answering(self, name):
        """Waits until the manager answers a request for a window's frame, as the game makes
        one when it starts and gives a manager a second to answer. A manager names itself
        before it listens to such requests and before it has read its configuration and
        fonts, which on a busy machine can take longer than that; a request it was not
        listening for is lost, so the request is made again until it is answered."""
        x = self.server.x
        probe = self.server.root.create_window(0, 0, 10, 10, 0, x.screen().root_depth,
                                               X.InputOutput, X.CopyFromParent)
        extents = x.intern_atom("_NET_FRAME_EXTENTS")
        request = xevent.ClientMessage(window=probe, client_type=x.intern_atom("_NET_REQUEST_FRAME_EXTENTS"),
                                       data=(32, [0, 0, 0, 0, 0]))

        def answered():
            if self.process.poll() is not None:
                raise RuntimeError(f"{name} exited with status {self.process.returncode}")
            if probe.get_full_property(extents, Xatom.CARDINAL) is not None:
                return True
            self.server.root.send_event(request, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
            x.sync()
            return False
        try:
            wait_until(answered, 10, interval=0.1, what=f"{name} to answer a request for a frame")
        finally:
            probe.destroy()
            x.sync()

    def stop(self):
        end_process(self.process)
        shutil.rmtree(self.scratch, ignore_errors=True)


def managed_window(server, caption, game):
    """The game's window under a window manager, which puts it in a frame of its own: found
    anywhere in the tree."""
    def find(window, depth):
        for child in window.query_tree().children:
            try:
                if child.get_wm_name() == caption and child.get_attributes().map_state == X.IsViewable:
                    return child
            except xerror.XError:
                continue
            if depth > 0:
                found = find(child, depth - 1)
                if found is not None:
                    return found
        return None

    def appeared():
        if not game.running():
            raise RuntimeError(f"the game exited ({game.process.returncode}); stderr: {game.stderr()!r}")
        return find(server.root, 3)
    game.window = wait_until(appeared, 10, what=f"the {caption} window")
    game.locate()
    return game.window
