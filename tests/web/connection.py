"""What the DevTools protocol (Chromium) and WebDriver BiDi (Firefox) have in common: JSON
commands with an id, each answered by a reply with the same id, and events in between.
A Connection sends a command and waits for its reply; a thread reads the browser's
messages and hands each event to the listeners. An engine says only how its messages
travel (write, messages) and how a reply reads (reply_error)."""

import json
import subprocess
import threading
import time


class ProtocolError(Exception):
    pass


class Connection:
    """One browser's command channel. Subclasses give write(text), messages() (an iterator
    of the browser's messages as dicts, ending when it closes), is_reply(message) and
    reply_error(reply) (None, or what went wrong)."""

    name = "the browser"

    def __init__(self):
        self.next_id = 0
        self.lock = threading.Lock()
        self.replies = {}
        self.replied = threading.Condition()
        self.listeners = []
        self.closed = None

    def start_reading(self):
        threading.Thread(target=self._read, daemon=True).start()

    def is_reply(self, message):
        return "id" in message

    def _read(self):
        why = f"{self.name} closed the connection"
        try:
            for message in self.messages():
                if self.is_reply(message):
                    with self.replied:
                        self.replies[message["id"]] = message
                        self.replied.notify_all()
                else:
                    for listener in list(self.listeners):
                        listener(message)
        except Exception as error:  # the reader ends with the browser, however it goes
            why = f"{self.name}'s connection failed: {error}"
        with self.replied:
            self.closed = why
            self.replied.notify_all()

    def send(self, method, params=None, timeout=30, **fields):
        """Sends a command and gives its result; raises ProtocolError on an error reply, on
        no reply within `timeout` s, or once the browser has gone."""
        with self.lock:
            self.next_id += 1
            ident = self.next_id
            self.write(json.dumps({"id": ident, "method": method, "params": params or {}, **fields}))
        deadline = time.monotonic() + timeout
        with self.replied:
            while ident not in self.replies:
                if self.closed:
                    raise ProtocolError(f"{method}: {self.closed} ({self.stderr_tail()})")
                left = deadline - time.monotonic()
                if left <= 0:
                    raise ProtocolError(f"{method}: no reply in {timeout} s")
                self.replied.wait(left)
            reply = self.replies.pop(ident)
        error = self.reply_error(reply)
        if error:
            raise ProtocolError(f"{method}: {error}")
        return reply.get("result", {})

    def stderr_tail(self):
        return " | ".join(getattr(self, "stderr_lines", [])[-5:])

    def end(self, process, command, patience):
        """Asks the browser to close with `command`, then gives its process `patience` s to end
        before killing it."""
        try:
            self.send(command, timeout=patience)
        except ProtocolError:
            pass
        try:
            process.wait(patience)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
