"""WebKitGTK (Debian's webkit2gtk-driver: WebKitWebDriver and its MiniBrowser) as a page-test
engine, in an Xvfb of its own, over plain WebDriver (webdriver.py). WebKit is the engine of
Safari and of every browser on an iPhone.

Compositing is off (WEBKIT_DISABLE_COMPOSITING_MODE): on, WebKitGTK composites through
Mesa's software GL at several times the CPU, with the same canvas pixels; off, the driver
takes no screenshots, so the tests read the canvas back as they do everywhere."""

import os

from webdriver import WebDriverEngine
from xharness import XServer

MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"


class Engine(WebDriverEngine):
    name = "webkit"
    capabilities = set()
    driver_command = ["WebKitWebDriver"]
    browser_options = {"webkitgtk:browserOptions": {"binary": MINIBROWSER, "args": ["--automation"]}}
    # MiniBrowser's toolbar above the page.
    toolbar = 38
    resizable = True

    def __init__(self):
        if not os.path.exists(MINIBROWSER):
            raise RuntimeError(f"no {MINIBROWSER} (Debian's package webkit2gtk-driver)")
        super().__init__()
        self.server = XServer(2600, 2000)

    def environment(self):
        return dict(self.server.env, WEBKIT_DISABLE_COMPOSITING_MODE="1")

    def close(self):
        self.server.stop()
