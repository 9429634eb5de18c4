"""Headless Chromium driven over the DevTools protocol, and the page served from 127.0.0.1:
what the tests in this folder (and tools/measure-web) share. Python's standard library only.
firefox.py drives Firefox with the same Page interface (PageBase below).

Chromium speaks the protocol over a pipe (--remote-debugging-pipe): it reads commands from
its file descriptor 3 and writes replies and events to 4, each a JSON message ended by a
NUL byte.
"""

import base64
import codecs
import fcntl
import functools
import http.server
import json
import os
import queue
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.dirname(os.path.dirname(HERE))

CHROMIUM_FLAGS = [
    "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--disable-extensions", "--mute-audio", "--remote-debugging-pipe",
]

WIDTH, HEIGHT = 800, 600
SKY = (114, 170, 255)
RED = (255, 0, 0)
WHITE = (255, 255, 255)


class ProtocolError(Exception):
    pass


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    raise RuntimeError("no chromium on PATH (Debian's package chromium)")


class Browser:
    """One headless Chromium with a fresh profile."""

    engine = "chromium"

    def __init__(self, window=(1024, 768)):
        self.profile = tempfile.mkdtemp(prefix="rimeholt-chromium-")
        to_chromium_read, to_chromium_write = os.pipe()
        from_chromium_read, from_chromium_write = os.pipe()

        def give_pipes():
            # Moved out of the way first: either end may itself be descriptor 3 or 4.
            commands = fcntl.fcntl(to_chromium_read, fcntl.F_DUPFD, 10)
            replies = fcntl.fcntl(from_chromium_write, fcntl.F_DUPFD, 10)
            os.dup2(commands, 3)
            os.dup2(replies, 4)

        self.process = subprocess.Popen(
            [find_chromium(), *CHROMIUM_FLAGS, f"--user-data-dir={self.profile}",
             f"--window-size={window[0]},{window[1]}", "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
            preexec_fn=give_pipes, close_fds=False)
        os.close(to_chromium_read)
        os.close(from_chromium_write)
        self.writer = os.fdopen(to_chromium_write, "wb", buffering=0)
        self.reader = os.fdopen(from_chromium_read, "rb", buffering=0)
        self.next_id = 0
        self.lock = threading.Lock()
        self.replies = {}
        self.replied = threading.Condition()
        self.events = queue.Queue()
        self.listeners = []
        self.stderr_lines = []
        threading.Thread(target=self._read, daemon=True).start()
        threading.Thread(target=self._read_stderr, daemon=True).start()
        self.send("Target.setDiscoverTargets", {"discover": False})

    def _read_stderr(self):
        for line in self.process.stderr:
            self.stderr_lines.append(line.decode(errors="replace").rstrip())

    def _read(self):
        buffered = b""
        while True:
            chunk = self.reader.read(1 << 16)
            if not chunk:
                break
            buffered += chunk
            while b"\0" in buffered:
                raw, buffered = buffered.split(b"\0", 1)
                message = json.loads(raw)
                if "id" in message:
                    with self.replied:
                        self.replies[message["id"]] = message
                        self.replied.notify_all()
                else:
                    for listener in list(self.listeners):
                        listener(message)
        with self.replied:
            self.replies[None] = {"error": {"message": "Chromium closed the pipe"}}
            self.replied.notify_all()

    def send(self, method, params=None, session=None, timeout=30):
        with self.lock:
            self.next_id += 1
            ident = self.next_id
            message = {"id": ident, "method": method, "params": params or {}}
            if session:
                message["sessionId"] = session
            self.writer.write(json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        with self.replied:
            while ident not in self.replies:
                if None in self.replies:
                    raise ProtocolError(f"{method}: Chromium has gone ({self.stderr_tail()})")
                left = deadline - time.monotonic()
                if left <= 0:
                    raise ProtocolError(f"{method}: no reply in {timeout} s")
                self.replied.wait(left)
            reply = self.replies.pop(ident)
        if "error" in reply:
            raise ProtocolError(f"{method}: {reply['error'].get('message')} {reply['error'].get('data', '')}")
        return reply.get("result", {})

    def stderr_tail(self):
        return " | ".join(self.stderr_lines[-5:])

    def new_page(self, **options):
        return Page(self, **options)

    def processes(self):
        return [self.process.pid]

    def close(self):
        try:
            self.send("Browser.close", timeout=5)
        except ProtocolError:
            pass
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


class PageBase:
    """What a tab offers the tests in either engine, on top of its evaluate() and mouse()."""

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
        self.wait_for(f"rimeholt.frames >= {start + count} && (rimeholt.drawn === undefined"
                      " || rimeholt.drawn + rimeholt.replaced >= rimeholt.frames)", timeout, f"{count} frames")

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
        box = self.evaluate("(() => { const b = document.getElementById('screen').getBoundingClientRect();"
                            " return [b.left, b.top, b.width, b.height]; })()")
        return (box[0] + (x + 0.5) * box[2] / WIDTH, box[1] + (y + 0.5) * box[3] / HEIGHT)

    # --- Input ---------------------------------------------------------------------------

    def click(self, x, y):
        self.mouse("mouseMoved", x, y, "none", 0)
        self.mouse("mousePressed", x, y, "left", 1)
        self.mouse("mouseReleased", x, y, "left", 0)


class Page(PageBase):
    """A tab. Every uncaught exception and console error of the page is kept in `problems`."""

    def __init__(self, browser, width=1024, height=768, before_load=None):
        self.browser = browser
        self.problems = []
        target = browser.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.target = target
        self.session = browser.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        self.loaded = threading.Event()
        browser.listeners.append(self._event)
        for domain in ("Runtime", "Page", "Log"):
            self.send(f"{domain}.enable")
        self.resize(width, height)
        if before_load:
            self.send("Page.addScriptToEvaluateOnNewDocument", {"source": before_load})

    def _event(self, message):
        if message.get("sessionId") != self.session:
            return
        method, params = message.get("method"), message.get("params", {})
        if method == "Runtime.exceptionThrown":
            details = params["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            self.problems.append(f"uncaught exception: {text}")
        elif method == "Runtime.consoleAPICalled" and params.get("type") in ("error", "assert"):
            text = " ".join(str(arg.get("value", arg.get("description", ""))) for arg in params.get("args", []))
            self.problems.append(f"console error: {text}")
        elif method == "Log.entryAdded" and params["entry"].get("level") == "error":
            entry = params["entry"]
            self.problems.append(f"log error: {entry.get('text')} {entry.get('url', '')}".strip())
        elif method == "Page.loadEventFired":
            self.loaded.set()

    def send(self, method, params=None, timeout=30):
        return self.browser.send(method, params, session=self.session, timeout=timeout)

    def resize(self, width, height, scale=1, mobile=False):
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": mobile})

    def become_phone(self, width=375, height=667, scale=2):
        """A phone's viewport and a touch screen: touches only, no mouse of its own."""
        self.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        self.resize(width, height, scale, mobile=True)

    def navigate(self, url, wait=True):
        self.loaded.clear()
        self.send("Page.navigate", {"url": url})
        if wait and not self.loaded.wait(30):
            raise ProtocolError(f"{url} did not load in 30 s")

    def evaluate(self, expression, timeout=30):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True}, timeout=timeout)
        if "exceptionDetails" in result:
            raise ProtocolError(f"{expression[:60]}...: {result['exceptionDetails'].get('text')}")
        return result["result"].get("value")

    # --- Input ---------------------------------------------------------------------------

    def mouse(self, kind, x, y, button="left", buttons=0):
        """A mouse event at the area's pixel (x, y) (beyond the area too)."""
        px, py = self.page_point(x, y)
        params = {"type": kind, "x": px, "y": py, "button": button, "buttons": buttons}
        if kind in ("mousePressed", "mouseReleased"):
            params["clickCount"] = 1
        self.send("Input.dispatchMouseEvent", params)

    def touch(self, kind, x=None, y=None):
        """A touch event (touchStart, touchMove, touchEnd, touchCancel) of one finger at the
        page's point (x, y) in CSS pixels; the end and cancel need none."""
        points = [] if x is None else [{"x": x, "y": y, "id": 1, "radiusX": 4, "radiusY": 4, "force": 1}]
        self.send("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def centre(self, selector):
        """The page's point at the middle of an element."""
        return self.evaluate(f"(() => {{ const b = document.querySelector('{selector}').getBoundingClientRect();"
                             " return [b.left + b.width / 2, b.top + b.height / 2]; })()")

    def capture(self):
        """What Chromium shows of the page (its viewport), as a Picture."""
        data = base64.b64decode(self.send("Page.captureScreenshot", {"format": "png"})["data"])
        return decode_png(data)

    KEYS = {
        "1": ("Digit1", 49, "1"), "2": ("Digit2", 50, "2"), "Escape": ("Escape", 27, ""),
        "q": ("KeyQ", 81, "q"), "space": ("Space", 32, " "), "Tab": ("Tab", 9, ""),
    }

    def key(self, name, up=True):
        code, virtual, text = self.KEYS[name]
        params = {"type": "keyDown" if text else "rawKeyDown", "code": code, "key": text or code,
                  "windowsVirtualKeyCode": virtual, "nativeVirtualKeyCode": virtual}
        if text:
            params["text"] = text
        self.send("Input.dispatchKeyEvent", params)
        if up:
            self.send("Input.dispatchKeyEvent", {"type": "keyUp", "code": code, "key": text or code,
                                                 "windowsVirtualKeyCode": virtual,
                                                 "nativeVirtualKeyCode": virtual})

    def close(self):
        if self._event in self.browser.listeners:
            self.browser.listeners.remove(self._event)
        try:
            self.browser.send("Target.closeTarget", {"targetId": self.target}, timeout=10)
        except ProtocolError:
            pass


class Screen:
    """The canvas read back: 800 x 600 RGB."""

    def __init__(self, rgb, frames):
        self.rgb = rgb
        self.frames = frames

    def pixel(self, x, y):
        i = (y * WIDTH + x) * 3
        return tuple(self.rgb[i:i + 3])

    def colours(self, box=(0, 0, WIDTH, HEIGHT)):
        """How many pixels of each colour lie in box (left, top, right, bottom)."""
        left, top, right, bottom = box
        counts = {}
        for y in range(top, bottom):
            row = self.rgb[(y * WIDTH + left) * 3:(y * WIDTH + right) * 3]
            for i in range(0, len(row), 3):
                colour = tuple(row[i:i + 3])
                counts[colour] = counts.get(colour, 0) + 1
        return counts

    def points(self, colour, box=(0, 0, WIDTH, HEIGHT)):
        left, top, right, bottom = box
        wanted = bytes(colour)
        found = set()
        for y in range(top, bottom):
            row = self.rgb[(y * WIDTH + left) * 3:(y * WIDTH + right) * 3]
            for i in range(0, len(row), 3):
                if row[i:i + 3] == wanted:
                    found.add((left + i // 3, y))
        return found


# --- The game's font, read from its source, to know what its texts look like --------------

@functools.lru_cache(maxsize=None)
def glyphs():
    """Character -> set of (column, row) of its ink in the 8 x 16 cell."""
    with open(os.path.join(SOURCE_DIR, "src", "draw", "font.cpp"), encoding="utf-8") as source:
        text = source.read()
    table = {}
    band = re.compile(r'\{("(?:[^"\\]|\\.)*"),\s*\{((?:\s*"[.X ]*",?){12})\s*\}\s*\}')
    for characters, rows in band.findall(text):
        characters = codecs.decode(characters[1:-1], "unicode_escape")
        rows = re.findall(r'"([.X ]*)"', rows)
        for index, character in enumerate(characters):
            ink = set()
            for row, art in enumerate(rows):
                for column in range(7):
                    if art[index * 8 + column] == "X":
                        ink.add((column + 1, row + 1))
            table[character] = ink
    missing = [chr(c) for c in range(32, 127) if chr(c) not in table]
    if missing:
        raise RuntimeError(f"font.cpp read without the characters {missing}")
    return table


def text_pixels(text, left, top, scale=1):
    """The pixels the game inks for `text` with its first cell's corner at (left, top)."""
    ink = set()
    for index, character in enumerate(text):
        for column, row in glyphs()[character]:
            for dx in range(scale):
                for dy in range(scale):
                    ink.add((left + (index * 8 + column) * scale + dx, top + row * scale + dy))
    return ink


def read_score(screen, prefix="SCORE: ", left=50, top=50, scale=1):
    """The number after `prefix` drawn in red, or None when the prefix is not there."""
    red = screen.points(RED, (max(0, left - 1), top, WIDTH, min(HEIGHT, top + 16 * scale)))
    if not text_pixels(prefix, left, top, scale) <= red:
        return None
    digits = ""
    position = left + len(prefix) * 8 * scale
    while True:
        cell = {(x, y) for x, y in red if position <= x < position + 8 * scale}
        match = [d for d in "0123456789" if cell and text_pixels(d, position, top, scale) == cell]
        if not match:
            break
        digits += match[0]
        position += 8 * scale
    return int(digits) if digits else None


# --- PNG pictures, for the colours the game draws them in ------------------------------------

class Picture:
    """A decoded PNG: width, height and rows of (r, g, b, a)."""

    def __init__(self, width, height, rows):
        self.width, self.height, self.rows = width, height, rows

    def pixel(self, x, y):
        return self.rows[y][x][:3]


def decode_png(data):
    """8-bit RGB or RGBA, not interlaced: what Chromium's screenshots and the game's pictures are."""
    position, chunks = 8, {}
    while position < len(data):
        length = int.from_bytes(data[position:position + 4], "big")
        kind = data[position + 4:position + 8]
        chunks.setdefault(kind, []).append(data[position + 8:position + 8 + length])
        position += 12 + length
    width = int.from_bytes(chunks[b"IHDR"][0][0:4], "big")
    height = int.from_bytes(chunks[b"IHDR"][0][4:8], "big")
    depth, colour_type, interlace = chunks[b"IHDR"][0][8], chunks[b"IHDR"][0][9], chunks[b"IHDR"][0][12]
    if depth != 8 or colour_type not in (2, 6) or interlace != 0:
        raise RuntimeError("only 8-bit RGB and RGBA pictures without interlacing are read here")
    step = 4 if colour_type == 6 else 3
    raw = zlib.decompress(b"".join(chunks[b"IDAT"]))
    stride = width * step
    previous = bytearray(stride)
    rows = []
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - step] if i >= step else 0
            b = previous[i]
            c = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * step:x * step + 3]) + ((line[x * step + 3],) if step == 4 else (255,))
                     for x in range(width)])
        previous = line
    return Picture(width, height, rows)


def png_colours(path):
    """The colours of a picture's pixels with alpha 128 or more."""
    with open(path, "rb") as file:
        picture = decode_png(file.read())
    return {pixel[:3] for row in picture.rows for pixel in row if pixel[3] >= 128}


# --- The page, served ------------------------------------------------------------------------

class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class QuietServer(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A page that stops a download half-way (a demo refused for its size) is no error.
        if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            super().handle_error(request, client_address)


class Server:
    """Serves a folder on 127.0.0.1 on a free port, from a thread."""

    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=folder)
        self.httpd = QuietServer(("127.0.0.1", 0), handler)
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/"
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()
