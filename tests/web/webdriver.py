"""Plain W3C WebDriver (classic) over HTTP, with Python's standard library: the WebKit
engines' drivers speak nothing else (WebKitWebDriver for WebKitGTK, WPEWebDriver for WPE),
and Debian's python3-selenium would add a layer without adding what they lack. Each page
is a session of its own driver (a driver takes one session at a time).

WebKit tells no one of the page's errors (no log, no BiDi), so the test server puts the
page's own listeners first in it (harness.PROBLEM_LISTENER) and `problems` reads them."""

import json
import os
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

from connection import ProtocolError
from harness import PageBase


class NoAnswer(ProtocolError):
    """The driver took the request and gave no answer in time."""


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Driver:
    """A WebDriver program on a port of its own, in a process group of its own, so that the
    browser it starts ends with it."""

    def __init__(self, command, env):
        self.port = free_port()
        # What the driver and the browser it starts print, for a session that does not start.
        self.output = tempfile.TemporaryFile()
        self.process = subprocess.Popen([*command, f"--port={self.port}"], env=env, start_new_session=True,
                                        stdin=subprocess.DEVNULL, stdout=self.output,
                                        stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 20
        while True:
            try:
                self.call("GET", "/status", timeout=2)
                return
            except (OSError, ProtocolError):
                if self.process.poll() is not None or time.monotonic() > deadline:
                    self.stop()
                    raise ProtocolError(f"{command[0]} did not answer on port {self.port}")
                time.sleep(0.05)

    def call(self, method, path, body=None, timeout=30):
        request = urllib.request.Request(
            f"http://127.0.0.1:{self.port}{path}", method=method,
            data=None if body is None else json.dumps(body).encode(), headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as response:
                return json.loads(response.read()).get("value")
        except urllib.error.HTTPError as error:
            value = json.loads(error.read() or b"{}").get("value", {})
            raise ProtocolError(f"{method} {path}: {value.get('error')}: {value.get('message')}")
        except TimeoutError:
            raise NoAnswer(f"{method} {path}: no answer in {timeout} s") from None

    def said(self, lines=10):
        """The last lines the driver and its browser printed, in one line."""
        self.output.seek(0)
        tail = self.output.read().decode(errors="replace").strip().splitlines()[-lines:]
        return " | ".join(tail) or "nothing"

    def stop(self):
        try:
            os.killpg(self.process.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
        self.output.close()


class WebDriverPage(PageBase):
    """A session of its own driver, showing one page. An engine gives `browser_options`
    (its capabilities' browserOptions), `driver_command` and `toolbar` (CSS pixels of the
    window that are not the page)."""

    KEY_VALUES = {"1": "1", "2": "2", "Escape": "\uE00C", "q": "q", "space": " ", "Tab": "\uE004",
                  "ArrowLeft": "\uE012", "ArrowUp": "\uE013", "ArrowRight": "\uE014", "ArrowDown": "\uE015",
                  "Shift": "\uE008"}
    BUTTONS = {"left": 0, "middle": 1, "right": 2}

    def __init__(self, engine, width=1024, height=768, before_load=None):
        if before_load:
            raise ProtocolError(f"{engine.name} runs no script before the page's own")
        self.engine = engine
        self._problems = []
        self.session = self.start_session(engine)
        try:
            self.resize(width, height)
        except BaseException:
            self.driver.stop()
            raise

    def start_session(self, engine):
        """A session of a fresh driver. One that cannot start (no display) hangs rather than
        fails: hence the limit. On two loaded cores WebKitGTK's start has hung so now and then,
        where it takes about a second; a start that got no answer is tried once more, saying
        so. An answer refusing the session is never tried again."""
        asked = {"capabilities": {"alwaysMatch": engine.browser_options}}
        for attempt in (1, 2):
            self.driver = Driver(engine.driver_command, engine.environment())
            started = time.monotonic()
            try:
                return self.driver.call("POST", "/session", asked, timeout=30)["sessionId"]
            except NoAnswer as error:
                failure = (f"{engine.name}'s session did not start ({error}, after "
                           f"{time.monotonic() - started:.1f} s); its driver and browser said: {self.driver.said()}")
                self.driver.stop()
                if attempt == 2:
                    raise ProtocolError(failure) from None
                print(f"{failure}; starting it once more", file=sys.stderr, flush=True)
            except BaseException:
                self.driver.stop()
                raise

    def call(self, method, path, body=None, timeout=30):
        return self.driver.call(method, f"/session/{self.session}{path}", body, timeout)

    @property
    def problems(self):
        try:
            found = self.evaluate("window.__rimeholtProblems || []")
        except ProtocolError:
            found = []
        return self._problems + [problem for problem in found if problem not in self._problems]

    def resize(self, width, height):
        if not self.engine.resizable:
            return
        self.call("POST", "/window/rect", {"width": width, "height": height + self.engine.toolbar})
        across, down = self.evaluate("[innerWidth, innerHeight]")
        if (across, down) != (width, height):
            self.call("POST", "/window/rect",
                      {"width": 2 * width - across, "height": 2 * height + self.engine.toolbar - down})

    def navigate(self, url, wait=True):
        # What the page said before it goes.
        self._problems = self.problems
        self.call("POST", "/url", {"url": url}, timeout=60)

    def evaluate(self, expression, timeout=30):
        script = f"return (async () => JSON.stringify(await ({expression})))()"
        value = self.call("POST", "/execute/sync", {"script": script, "args": []}, timeout)
        return None if value is None else json.loads(value)

    def actions(self, *sources):
        self.call("POST", "/actions", {"actions": list(sources)})

    def mouse(self, kind, x, y, button="left", buttons=0):
        """A mouse event at the area's pixel (x, y); inside the viewport only."""
        px, py = self.page_point(x, y)
        steps = [{"type": "pointerMove", "x": int(px), "y": int(py), "duration": 0, "origin": "viewport"}]
        if kind == "mousePressed":
            steps.append({"type": "pointerDown", "button": self.BUTTONS[button]})
        elif kind == "mouseReleased":
            steps.append({"type": "pointerUp", "button": self.BUTTONS[button]})
        self.actions({"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": steps})

    def key(self, name, up=True):
        value = self.KEY_VALUES[name]
        steps = [{"type": "keyDown", "value": value}] + ([{"type": "keyUp", "value": value}] if up else [])
        self.actions({"type": "key", "id": "keyboard", "actions": steps})

    def key_up(self, name):
        self.actions({"type": "key", "id": "keyboard", "actions": [{"type": "keyUp", "value": self.KEY_VALUES[name]}]})

    def close(self):
        try:
            self.driver.call("DELETE", f"/session/{self.session}", timeout=10)
        except ProtocolError:
            pass
        self.driver.stop()


class WebDriverEngine:
    """What the WebDriver engines share: each page a session of its own driver. An engine
    gives name, capabilities, driver_command, browser_options, toolbar, resizable and
    environment()."""

    def __init__(self):
        self.pages = []

    def new_page(self, **options):
        page = WebDriverPage(self, **options)
        self.pages.append(page)
        return page

    def processes(self):
        return [page.driver.process.pid for page in self.pages if page.driver.process.poll() is None]

    def close(self):
        pass
