"""WPE WebKit (Debian's wpewebkit-driver with cog's headless platform) as a page-test engine:
no display at all, a fixed 800 x 600 view, and no WebAssembly SIMD (WPE 2.38), so it is the
browser that plays the page's build without SIMD. Plain WebDriver (webdriver.py)."""

import os
import shutil

from webdriver import WebDriverEngine


class Engine(WebDriverEngine):
    name = "wpe"
    capabilities = set()
    driver_command = ["WPEWebDriver"]
    browser_options = {"browserName": "cog",
                       "wpe:browserOptions": {"binary": "/usr/bin/cog",
                                              "args": ["--automation", "--platform=headless"]}}
    toolbar = 0
    # cog's headless view keeps its size.
    resizable = False

    def __init__(self):
        for program in ("WPEWebDriver", "cog"):
            if not shutil.which(program):
                raise RuntimeError(f"no {program} on PATH (Debian's packages wpewebkit-driver and cog)")
        super().__init__()

    def environment(self):
        return {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": os.environ.get("HOME", "/tmp")}

