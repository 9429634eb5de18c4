"""Headless Chromium (Debian's chromium) as a page-test engine, over the DevTools protocol:
it reads commands from its file descriptor 3 and writes replies and events to 4, each a
JSON message ended by a NUL byte (--remote-debugging-pipe). No library drives it for us:
Debian has none for the DevTools protocol, and its pipe needs no more than this file."""

import base64
import fcntl
import json
import os
import shutil
import subprocess
import tempfile
import threading

from connection import Connection, ProtocolError
from harness import find_browser, PageBase, decode_png, is_root

FLAGS = [
    "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--disable-extensions", "--mute-audio", "--remote-debugging-pipe",
]


class Engine(Connection):
    """One headless Chromium with a fresh profile."""

    name = "chromium"
    capabilities = {"touch", "virtual time", "network conditions", "console capture", "preload scripts",
                    "scripts off", "screenshots", "installability", "pixel ratio"}

    def __init__(self, window=(1024, 768)):
        super().__init__()
        self.profile = tempfile.mkdtemp(prefix="rimeholt-chromium-")
        to_chromium_read, to_chromium_write = os.pipe()
        from_chromium_read, from_chromium_write = os.pipe()

        def give_pipes():
            # Moved out of the way first: either end may itself be descriptor 3 or 4.
            commands = fcntl.fcntl(to_chromium_read, fcntl.F_DUPFD, 10)
            replies = fcntl.fcntl(from_chromium_write, fcntl.F_DUPFD, 10)
            os.dup2(commands, 3)
            os.dup2(replies, 4)

        # Chromium will not start as root with its sandbox; a player is never root.
        sandbox = ["--no-sandbox"] if is_root() else []
        self.process = subprocess.Popen(
            [find_browser(("chromium", "chromium-browser", "google-chrome"), "chromium"), *FLAGS, *sandbox,
             f"--user-data-dir={self.profile}",
             f"--window-size={window[0]},{window[1]}", "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
            preexec_fn=give_pipes, close_fds=False)
        os.close(to_chromium_read)
        os.close(from_chromium_write)
        self.writer = os.fdopen(to_chromium_write, "wb", buffering=0)
        self.reader = os.fdopen(from_chromium_read, "rb", buffering=0)
        self.stderr_lines = []
        threading.Thread(target=self._read_stderr, daemon=True).start()
        self.start_reading()
        self.send("Target.setDiscoverTargets", {"discover": False})

    def _read_stderr(self):
        for line in self.process.stderr:
            self.stderr_lines.append(line.decode(errors="replace").rstrip())

    def write(self, text):
        self.writer.write(text.encode() + b"\0")

    def messages(self):
        buffered = b""
        while True:
            chunk = self.reader.read(1 << 16)
            if not chunk:
                return
            buffered += chunk
            while b"\0" in buffered:
                raw, buffered = buffered.split(b"\0", 1)
                yield json.loads(raw)

    def reply_error(self, reply):
        if "error" in reply:
            return f"{reply['error'].get('message')} {reply['error'].get('data', '')}".strip()
        return None

    def send(self, method, params=None, session=None, timeout=30):
        return super().send(method, params, timeout, **({"sessionId": session} if session else {}))

    def new_page(self, **options):
        return Page(self, **options)

    def processes(self):
        return [self.process.pid]

    def close(self):
        self.end(self.process, "Browser.close", 10)
        shutil.rmtree(self.profile, ignore_errors=True)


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

    def become_phone(self, width=375, height=667, scale=2, insets=None):
        """A phone's viewport and a touch screen: touches only, no mouse of its own. `insets`:
        the safe area's {top, right, bottom, left} in CSS pixels (a notch, a home indicator)."""
        self.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        self.resize(width, height, scale, mobile=True)
        if insets:
            self.send("Emulation.setSafeAreaInsetsOverride", {"insets": insets})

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

    # --- What only this engine does ------------------------------------------------------

    def run_ahead(self):
        """Virtual time: the page's clock runs ahead whenever the page is idle."""
        self.send("Emulation.setVirtualTimePolicy", {"policy": "advance"})

    def network(self, offline=False, bytes_per_second=-1, latency=0):
        self.send("Network.enable")
        self.send("Network.emulateNetworkConditions",
                  {"offline": offline, "latency": latency, "downloadThroughput": bytes_per_second,
                   "uploadThroughput": bytes_per_second})

    def scripts_off(self):
        self.send("Emulation.setScriptExecutionDisabled", {"value": True})

    def installability_errors(self):
        return self.send("Page.getInstallabilityErrors")["installabilityErrors"]

    def capture(self):
        """What Chromium shows of the page (its viewport), as a PIL picture."""
        return decode_png(base64.b64decode(self.send("Page.captureScreenshot", {"format": "png"})["data"]))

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

    KEYS = {
        "1": ("Digit1", 49, "1"), "2": ("Digit2", 50, "2"), "Escape": ("Escape", 27, ""),
        "q": ("KeyQ", 81, "q"), "space": ("Space", 32, " "), "Tab": ("Tab", 9, ""),
        "ArrowLeft": ("ArrowLeft", 37, ""), "ArrowUp": ("ArrowUp", 38, ""), "ArrowRight": ("ArrowRight", 39, ""),
        "ArrowDown": ("ArrowDown", 40, ""), "Shift": ("ShiftLeft", 16, ""),
    }

    def key(self, name, up=True):
        code, virtual, text = self.KEYS[name]
        params = {"type": "keyDown" if text else "rawKeyDown", "code": code, "key": text or code,
                  "windowsVirtualKeyCode": virtual, "nativeVirtualKeyCode": virtual}
        if text:
            params["text"] = text
        self.send("Input.dispatchKeyEvent", params)
        if up:
            self.key_up(name)

    def key_up(self, name):
        code, virtual, text = self.KEYS[name]
        self.send("Input.dispatchKeyEvent", {"type": "keyUp", "code": code, "key": text or code,
                                             "windowsVirtualKeyCode": virtual, "nativeVirtualKeyCode": virtual})

    def close(self):
        if self._event in self.browser.listeners:
            self.browser.listeners.remove(self._event)
        try:
            self.browser.send("Target.closeTarget", {"targetId": self.target}, timeout=10)
        except ProtocolError:
            pass
