"""Headless Firefox (Debian's firefox-esr) as a page-test engine, over its built-in WebDriver
BiDi: JSON over a websocket (Debian's python3-websocket). Debian has no geckodriver, so no
WebDriver library drives it; BiDi needs none.

Firefox's first tab never gets the keyboard focus, so every page is a tab of its own."""

import base64
import json
import queue
import re
import shutil
import subprocess
import tempfile
import threading

import websocket

from connection import Connection, ProtocolError
from harness import find_browser, PageBase, decode_png


class Engine(Connection):
    """One headless Firefox with a fresh profile."""

    name = "firefox"
    capabilities = {"console capture", "preload scripts", "screenshots", "pixel ratio"}

    def __init__(self):
        super().__init__()
        self.profile = tempfile.mkdtemp(prefix="rimeholt-firefox-")
        self.process = subprocess.Popen(
            [find_browser(("firefox-esr", "firefox"), "firefox-esr"), "--headless", "--no-remote",
             "--profile", self.profile,
             "--remote-debugging-port=0", "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.stderr_lines = []
        listening = queue.Queue()
        threading.Thread(target=self._read_stderr, args=(listening,), daemon=True).start()
        try:
            address = listening.get(timeout=60)
        except queue.Empty:
            self.process.kill()
            raise ProtocolError(f"Firefox did not offer WebDriver BiDi in 60 s ({self.stderr_tail()})")
        # Firefox refuses a websocket that names an origin.
        self.socket = websocket.create_connection(address + "/session", timeout=30, suppress_origin=True)
        self.socket.settimeout(None)
        self.start_reading()
        self.send("session.new", {"capabilities": {}}, timeout=60)
        self.send("session.subscribe", {"events": ["log.entryAdded"]})

    def _read_stderr(self, listening):
        for raw in self.process.stderr:
            line = raw.decode(errors="replace").rstrip()
            self.stderr_lines.append(line)
            match = re.search(r"WebDriver BiDi listening on (ws://\S+)", line)
            if match:
                listening.put(match.group(1).rstrip("/"))

    def write(self, text):
        self.socket.send(text)

    def messages(self):
        while True:
            try:
                text = self.socket.recv()
            except websocket.WebSocketConnectionClosedException:
                return
            if not text:
                return
            yield json.loads(text)

    def is_reply(self, message):
        return message.get("type") != "event" and "id" in message

    def reply_error(self, reply):
        if reply.get("type") == "error":
            return f"{reply.get('error')}: {reply.get('message')}"
        return None

    def new_page(self, **options):
        return Page(self, **options)

    def processes(self):
        return [self.process.pid]

    def close(self):
        self.end(self.process, "browser.close", 15)
        self.socket.close()
        shutil.rmtree(self.profile, ignore_errors=True)


class Page(PageBase):
    """A tab of its own. Uncaught exceptions and console errors of the page are kept in
    `problems`."""

    # WebDriver's key values for the keys the tests press.
    KEY_VALUES = {"1": "1", "2": "2", "Escape": "\uE00C", "q": "q", "space": " ", "Tab": "\uE004",
                  "ArrowLeft": "\uE012", "ArrowUp": "\uE013", "ArrowRight": "\uE014", "ArrowDown": "\uE015",
                  "Shift": "\uE008"}
    BUTTONS = {"left": 0, "middle": 1, "right": 2}

    def __init__(self, browser, width=1024, height=768, before_load=None):
        self.browser = browser
        self.problems = []
        self.context = browser.send("browsingContext.create", {"type": "tab"})["context"]
        browser.listeners.append(self._event)
        self.resize(width, height)
        self.preload = None
        if before_load:
            self.preload = browser.send("script.addPreloadScript", {
                "functionDeclaration": f"() => {{ {before_load} }}", "contexts": [self.context]})["script"]

    def _event(self, message):
        params = message.get("params", {})
        if message.get("method") != "log.entryAdded" or params.get("source", {}).get("context") != self.context:
            return
        if params.get("level") == "error":
            kind = "uncaught exception" if params.get("type") == "javascript" else "console error"
            self.problems.append(f"{kind}: {params.get('text')}")

    def send(self, method, params=None, timeout=30):
        return self.browser.send(method, params, timeout=timeout)

    def resize(self, width, height, scale=1):
        self.send("browsingContext.setViewport", {"context": self.context,
                                                  "viewport": {"width": width, "height": height},
                                                  "devicePixelRatio": scale})

    def capture(self):
        """What Firefox shows of the page (its viewport), as a PIL picture."""
        data = self.send("browsingContext.captureScreenshot", {"context": self.context})["data"]
        return decode_png(base64.b64decode(data))

    def navigate(self, url, wait=True):
        self.send("browsingContext.navigate", {"context": self.context, "url": url,
                                               "wait": "complete" if wait else "none"})

    def evaluate(self, expression, timeout=30):
        # The value comes back through JSON, as DevTools' returnByValue gives it.
        wrapped = f"(async () => JSON.stringify(await ({expression})))()"
        result = self.send("script.evaluate", {"expression": wrapped, "target": {"context": self.context},
                                               "awaitPromise": True}, timeout=timeout)
        if result.get("type") == "exception":
            details = result.get("exceptionDetails", {})
            raise ProtocolError(f"{expression[:60]}...: {details.get('text')}")
        value = result.get("result", {})
        if value.get("type") != "string":
            return None
        return json.loads(value["value"])

    def mouse(self, kind, x, y, button="left", buttons=0):
        """A mouse event at the area's pixel (x, y); beyond the area only inside the viewport."""
        px, py = self.page_point(x, y)
        actions = [{"type": "pointerMove", "x": int(px), "y": int(py), "duration": 0}]
        if kind == "mousePressed":
            actions.append({"type": "pointerDown", "button": self.BUTTONS[button]})
        elif kind == "mouseReleased":
            actions.append({"type": "pointerUp", "button": self.BUTTONS[button]})
        self.send("input.performActions", {"context": self.context, "actions": [
            {"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": actions}]})

    def key(self, name, up=True):
        value = self.KEY_VALUES[name]
        actions = [{"type": "keyDown", "value": value}]
        if up:
            actions.append({"type": "keyUp", "value": value})
        self.send("input.performActions", {"context": self.context, "actions": [
            {"type": "key", "id": "keyboard", "actions": actions}]})

    def key_up(self, name):
        self.send("input.performActions", {"context": self.context, "actions": [
            {"type": "key", "id": "keyboard", "actions": [{"type": "keyUp", "value": self.KEY_VALUES[name]}]}]})

    def close(self):
        if self._event in self.browser.listeners:
            self.browser.listeners.remove(self._event)
        try:
            if self.preload:
                self.send("script.removePreloadScript", {"script": self.preload}, timeout=10)
            self.send("browsingContext.close", {"context": self.context}, timeout=10)
        except ProtocolError:
            pass
