"""Headless Firefox (Debian's firefox-esr) driven over its built-in WebDriver BiDi, with the
same Page interface as browser.py's Chromium: what the page tests and tools/measure-web
use to play the page in a second engine. Python's standard library only: BiDi speaks JSON
over a websocket, and the websocket client is the small one below.

Firefox's first tab never gets the keyboard focus, so every page is a tab of its own.
"""

import base64
import json
import os
import queue
import re
import shutil
import socket
import struct
import subprocess
import tempfile
import threading
import time

from browser import PageBase, ProtocolError


def find_firefox():
    for name in ("firefox-esr", "firefox"):
        path = shutil.which(name)
        if path:
            return path
    raise RuntimeError("no firefox-esr on PATH (Debian's package firefox-esr)")


class WebSocket:
    """A websocket client for one ws://host:port/path: text messages in and out."""

    def __init__(self, url, timeout=30):
        match = re.fullmatch(r"ws://([^:/]+):(\d+)(/.*)", url)
        if not match:
            raise ValueError(f"not a ws:// address: {url}")
        host, port, path = match.group(1), int(match.group(2)), match.group(3)
        self.sock = socket.create_connection((host, port), timeout)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET {path} HTTP/1.1\r\nHost: {host}:{port}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        answer = b""
        while b"\r\n\r\n" not in answer:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise ProtocolError("the websocket closed during its handshake")
            answer += chunk
        head, self.buffered = answer.split(b"\r\n\r\n", 1)
        if b" 101 " not in head.split(b"\r\n", 1)[0]:
            raise ProtocolError(f"websocket handshake refused: {head.decode(errors='replace')}")
        self.sock.settimeout(None)
        self.send_lock = threading.Lock()

    def _exactly(self, count):
        while len(self.buffered) < count:
            chunk = self.sock.recv(1 << 16)
            if not chunk:
                raise EOFError
            self.buffered += chunk
        data, self.buffered = self.buffered[:count], self.buffered[count:]
        return data

    def _send_frame(self, opcode, payload):
        mask = os.urandom(4)
        length = len(payload)
        if length < 126:
            header = struct.pack("!BB", 0x80 | opcode, 0x80 | length)
        elif length < 1 << 16:
            header = struct.pack("!BBH", 0x80 | opcode, 0x80 | 126, length)
        else:
            header = struct.pack("!BBQ", 0x80 | opcode, 0x80 | 127, length)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        with self.send_lock:
            self.sock.sendall(header + mask + masked)

    def send(self, text):
        self._send_frame(0x1, text.encode())

    def receive(self):
        """The next text message; EOFError once the other side has closed."""
        message = b""
        while True:
            first, second = self._exactly(2)
            opcode, length = first & 0x0F, second & 0x7F
            if length == 126:
                length = struct.unpack("!H", self._exactly(2))[0]
            elif length == 127:
                length = struct.unpack("!Q", self._exactly(8))[0]
            mask = self._exactly(4) if second & 0x80 else None
            payload = self._exactly(length)
            if mask:
                payload = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
            if opcode == 0x8:
                raise EOFError
            if opcode == 0x9:
                self._send_frame(0xA, payload)
                continue
            if opcode in (0x0, 0x1, 0x2):
                message += payload
                if first & 0x80:
                    return message.decode()

    def close(self):
        try:
            self._send_frame(0x8, b"")
        except OSError:
            pass
        self.sock.close()


class Firefox:
    """One headless Firefox with a fresh profile, as browser.Browser is one Chromium."""

    engine = "firefox"

    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="rimeholt-firefox-")
        self.process = subprocess.Popen(
            [find_firefox(), "--headless", "--no-remote", "--profile", self.profile,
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
        self.socket = WebSocket(address + "/session")
        self.next_id = 0
        self.lock = threading.Lock()
        self.replies = {}
        self.replied = threading.Condition()
        self.listeners = []
        threading.Thread(target=self._read, daemon=True).start()
        self.send("session.new", {"capabilities": {}}, timeout=60)
        self.send("session.subscribe", {"events": ["log.entryAdded"]})

    def _read_stderr(self, listening):
        for raw in self.process.stderr:
            line = raw.decode(errors="replace").rstrip()
            self.stderr_lines.append(line)
            match = re.search(r"WebDriver BiDi listening on (ws://\S+)", line)
            if match:
                listening.put(match.group(1).rstrip("/"))

    def _read(self):
        try:
            while True:
                message = json.loads(self.socket.receive())
                if message.get("type") == "event":
                    for listener in list(self.listeners):
                        listener(message)
                elif "id" in message:
                    with self.replied:
                        self.replies[message["id"]] = message
                        self.replied.notify_all()
        except (EOFError, OSError):
            pass
        with self.replied:
            self.replies[None] = {"type": "error", "error": "closed", "message": "Firefox closed the socket"}
            self.replied.notify_all()

    def send(self, method, params=None, timeout=30):
        with self.lock:
            self.next_id += 1
            ident = self.next_id
        self.socket.send(json.dumps({"id": ident, "method": method, "params": params or {}}))
        deadline = time.monotonic() + timeout
        with self.replied:
            while ident not in self.replies:
                if None in self.replies:
                    raise ProtocolError(f"{method}: Firefox has gone ({self.stderr_tail()})")
                left = deadline - time.monotonic()
                if left <= 0:
                    raise ProtocolError(f"{method}: no reply in {timeout} s")
                self.replied.wait(left)
            reply = self.replies.pop(ident)
        if reply.get("type") == "error":
            raise ProtocolError(f"{method}: {reply.get('error')}: {reply.get('message')}")
        return reply.get("result", {})

    def stderr_tail(self):
        return " | ".join(self.stderr_lines[-5:])

    def new_page(self, **options):
        return FirefoxPage(self, **options)

    def processes(self):
        return [self.process.pid]

    def close(self):
        try:
            self.send("browser.close", timeout=10)
        except ProtocolError:
            pass
        try:
            self.process.wait(15)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.socket.close()
        shutil.rmtree(self.profile, ignore_errors=True)


class FirefoxPage(PageBase):
    """A tab of its own. Uncaught exceptions and console errors of the page are kept in
    `problems`."""

    # WebDriver's key values for the keys the tests press.
    KEY_VALUES = {"1": "1", "2": "2", "Escape": "\uE00C", "q": "q", "space": " ", "Tab": "\uE004"}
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

    def resize(self, width, height):
        self.send("browsingContext.setViewport", {"context": self.context,
                                                  "viewport": {"width": width, "height": height},
                                                  "devicePixelRatio": 1})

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

    def close(self):
        if self._event in self.browser.listeners:
            self.browser.listeners.remove(self._event)
        try:
            if self.preload:
                self.send("script.removePreloadScript", {"script": self.preload}, timeout=10)
            self.send("browsingContext.close", {"context": self.context}, timeout=10)
        except ProtocolError:
            pass
