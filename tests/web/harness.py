"""What the page tests (test_page.py) and tools/measure-web share in every browser engine:
the engine chosen by name, each engine one file of this folder (chromium.py, firefox.py,
webkit.py, wpe.py) that says what it can do; a tab's common interface (PageBase); the
canvas read back; the game's texts (with tests/support/game_font.py) and pictures; and the
page served from 127.0.0.1.

A test asks for what it needs (needs("touch")) and is skipped, saying why, in an engine
that lacks it. The capabilities:
  touch               touch events and a touch screen (phones emulated)
  virtual time        the page's clock run ahead while it is idle
  network conditions  offline, or a slow line
  console capture     the page's console errors and uncaught exceptions, from the engine
                      itself (elsewhere the page's own listeners, put in by the server)
  preload scripts     a script run before the page's own
  scripts off         the page loaded with its scripts switched off
  screenshots         a picture of the page as shown
  installability      the browser's own verdict on adding the page to a home screen
  pixel ratio         a device pixel ratio other than the screen's
"""

import base64
import functools
import http.server
import importlib
import io
import os
import shutil
import sys
import threading
import time

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "window"))
sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "support"))

from connection import ProtocolError  # noqa: E402,F401  (the engines' error, for the tests)
from game_font import read_text, text_pixels  # noqa: E402,F401  (text_pixels: for the tests)

WIDTH, HEIGHT = 800, 600
SKY = (114, 170, 255)
RED = (255, 0, 0)
WHITE = (255, 255, 255)


def engine_named(name):
    """The Engine class of the engine file `name`.py in this folder."""
    try:
        module = importlib.import_module(name)
    except ModuleNotFoundError as error:
        raise SystemExit(f"no browser engine '{name}': no tests/web/{name}.py ({error})")
    return module.Engine


def engine_and_site(usage):
    """The engine (`--engine NAME`, Chromium unless named) and the site's folder that a page
    suite's command line names, taken off sys.argv so that unittest sees only its own
    arguments; `usage` shown where the folder is missing."""
    name = "chromium"
    if len(sys.argv) > 2 and sys.argv[1] == "--engine":
        name = sys.argv[2]
        del sys.argv[1:3]
    if len(sys.argv) < 2:
        sys.exit(usage)
    return engine_named(name), os.path.abspath(sys.argv.pop(1))


def find_browser(names, package):
    """The first of `names` on PATH (users' browsers may be installed elsewhere than Debian's)."""
    for name in names:
        path = shutil.which(name)
        if path:
            return path
    raise RuntimeError(f"no {names[0]} on PATH (Debian's package {package})")


def is_root():
    return hasattr(os, "geteuid") and os.geteuid() == 0


class PageBase:
    """What a tab offers the tests in every engine. An engine's page gives evaluate(),
    navigate(), resize(), mouse(), key() and close(), and `problems`: the page's uncaught
    exceptions and console errors so far."""

    def status(self):
        return self.evaluate("({state: rimeholt.state, frames: rimeholt.frames, waiting: rimeholt.waiting,"
                             " exitStatus: rimeholt.exitStatus, message: rimeholt.message})")

    def wait_for(self, expression, timeout=20, what=None):
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise AssertionError(f"waited {timeout} s for {what or expression}; status {self.status()}; "
                                     f"problems {self.problems}")
            time.sleep(0.02)

    def wait_frames(self, count, timeout=20):
        """Waits until `count` more frames have been shown, and the latest is in the canvas
        (the page draws a flip in the next animation frame)."""
        start = self.evaluate("rimeholt.frames")
        self.wait_for(f"rimeholt.frames >= {start + count} && rimeholt.drawn + rimeholt.replaced >= rimeholt.frames",
                      timeout, f"{count} frames")

    def wait_display_frames(self, count):
        """Waits for `count` of the display's animation frames: for something that must not
        happen, time enough for the page to have done it (the game takes input and flips in
        frames like these)."""
        self.evaluate(f"new Promise((done) => {{ let left = {count}; const next = () => --left > 0 ? "
                      "requestAnimationFrame(next) : done(true); requestAnimationFrame(next); })")

    def text(self, selector):
        """The text an element shows (innerText), '' for none."""
        return self.evaluate(f"(() => {{ const e = document.querySelector({selector!r}); "
                             "return e ? e.innerText : ''; })()")

    def shown(self, selector):
        """Whether an element takes room on the page (it and its parents displayed)."""
        return self.evaluate(f"(() => {{ const e = document.querySelector({selector!r}); "
                             "return !!e && e.getClientRects().length > 0; })()")

    def box(self, selector):
        """An element's box on the page: [left, top, width, height] in CSS pixels."""
        return self.evaluate(f"(() => {{ const b = document.querySelector({selector!r}).getBoundingClientRect();"
                             " return [b.left, b.top, b.width, b.height]; })()")

    # --- The canvas ----------------------------------------------------------------------

    def screen(self):
        """The canvas's pixels and the number of frames shown, read in one evaluation."""
        value = self.evaluate("""(() => {
            const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 800, 600).data;
            const rgb = new Uint8Array(800 * 600 * 3);
            for (let i = 0, j = 0; i < data.length; i += 4, j += 3) {
                rgb[j] = data[i]; rgb[j + 1] = data[i + 1]; rgb[j + 2] = data[i + 2];
            }
            let text = '';
            for (let i = 0; i < rgb.length; i += 0x8000)
                text += String.fromCharCode.apply(null, rgb.subarray(i, i + 0x8000));
            return {frames: rimeholt.frames, pixels: btoa(text)};
        })()""")
        return Screen(base64.b64decode(value["pixels"]), value["frames"])

    def page_point(self, x, y):
        """The page's point (CSS pixels) over the middle of the area's pixel (x, y)."""
        left, top, across, down = self.box("#screen")
        return (left + (x + 0.5) * across / WIDTH, top + (y + 0.5) * down / HEIGHT)

    def centre(self, selector):
        """The page's point at the middle of an element."""
        left, top, across, down = self.box(selector)
        return [left + across / 2, top + down / 2]

    # --- Input ---------------------------------------------------------------------------

    def click(self, x, y):
        self.mouse("mouseMoved", x, y, "none", 0)
        self.mouse("mousePressed", x, y, "left", 1)
        self.mouse("mouseReleased", x, y, "left", 0)


# Put first in the served page where the engine cannot tell the page's errors itself: its
# uncaught exceptions, rejections no one handled and console errors, kept for the tests.
PROBLEM_LISTENER = """<script>
(function () {
    const problems = window.__rimeholtProblems = [];
    window.addEventListener('error', (event) => problems.push('uncaught exception: ' + event.message));
    window.addEventListener('unhandledrejection', (event) => setTimeout(() => {
        if (!event.defaultPrevented) problems.push('uncaught exception: ' + String(event.reason));
    }));
    const error = console.error;
    console.error = function () {
        problems.push('console error: ' + Array.prototype.map.call(arguments, String).join(' '));
        return error.apply(console, arguments);
    };
})();
</script>"""


class Screen:
    """The canvas read back: 800 x 600 RGB."""

    def __init__(self, rgb, frames):
        self.rgb = rgb
        self.frames = frames
        self._image = None

    def pixel(self, x, y):
        i = (y * WIDTH + x) * 3
        return tuple(self.rgb[i:i + 3])

    def colours(self, box=(0, 0, WIDTH, HEIGHT)):
        """How many pixels of each colour lie in box (left, top, right, bottom)."""
        counts = self.image().crop(box).getcolors(WIDTH * HEIGHT)
        return {colour: count for count, colour in counts}

    def points(self, colour, box=(0, 0, WIDTH, HEIGHT)):
        left, top, right, bottom = box
        wanted = bytes(colour)
        found = set()
        for y in range(top, bottom):
            row = self.rgb[(y * WIDTH + left) * 3:(y * WIDTH + right) * 3]
            at = row.find(wanted)
            while at != -1:
                if at % 3 == 0:
                    found.add((left + at // 3, y))
                    at = row.find(wanted, at + 3)
                else:
                    at = row.find(wanted, at + 1)
        return found

    def image(self):
        if self._image is None:
            self._image = Image.frombytes("RGB", (WIDTH, HEIGHT), self.rgb)
        return self._image


# --- The game's texts, read with the font of tests/support/game_font.py -----------------------

def read_score(screen, prefix="SCORE: ", left=50, top=50, scale=1):
    """The number after `prefix` drawn in red, or None when the prefix is not there."""
    text = read_text(lambda x, y: 0 <= x < WIDTH and 0 <= y < HEIGHT and screen.pixel(x, y) == RED,
                     left, top, len(prefix) + 8, scale)
    if not text or not text.startswith(prefix) or not text[len(prefix):].isdigit():
        return None
    return int(text[len(prefix):])


# --- Pictures ---------------------------------------------------------------------------------

def decode_png(data):
    """A PNG's bytes as an RGB picture (a screenshot)."""
    return Image.open(io.BytesIO(data)).convert("RGB")


def png_colours(path):
    """The colours of a picture's pixels with alpha 128 or more."""
    with Image.open(path) as picture:
        rgba = picture.convert("RGBA")
    return {pixel[:3] for count, pixel in rgba.getcolors(rgba.width * rgba.height) if pixel[3] >= 128}


# --- The page, served ------------------------------------------------------------------------

class QuietHandler(http.server.SimpleHTTPRequestHandler):
    inject = None  # HTML put first in the page's <head>, if any

    def log_message(self, *args):
        pass

    def do_GET(self):
        path = self.path.split("?", 1)[0]
        if self.inject and path in ("/", "/index.html"):
            with open(os.path.join(self.directory, "index.html"), "rb") as file:
                page = file.read().replace(b"<head>", b"<head>\n" + self.inject.encode(), 1)
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(page)))
            self.end_headers()
            self.wfile.write(page)
            return
        super().do_GET()


class QuietServer(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A page that stops a download half-way (a demo refused for its size) is no error.
        if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            super().handle_error(request, client_address)


class Server:
    """Serves a folder on 127.0.0.1 on a free port, from a thread; with `inject`, the page
    (index.html) with that HTML first in its head."""

    def __init__(self, folder, inject=None):
        handler = type("Handler", (QuietHandler,), {"inject": inject})
        self.httpd = QuietServer(("127.0.0.1", 0), functools.partial(handler, directory=folder))
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/"
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()
