"""WPE WebKit (Debian's wpewebkit-driver with cog's headless platform) as a page-test engine:
no display at all, a fixed 800 x 600 view, and no WebAssembly SIMD (WPE 2.38), so it is the
browser that plays the page's build without SIMD. Plain WebDriver (webdriver.py)."""

import os
import shutil

from webdriver import WebDriverPage


class Engine:
    name = "wpe"
    capabilities = set()
    driver_command = ["WPEWebDriver"]
    browser_options = {"browserName": "cog",
                       "wpe:browserOptions": {"binary": "/usr/bin/cog", "args": ["--automation", "--platform=headless"]}}
    toolbar = 0
    # cog's headless view keeps its size.
    resizable = False

    def __init__(self):
        for program in ("WPEWebDriver", "cog"):
            if not shutil.which(program):
                raise RuntimeError(f"no {program} on PATH (Debian's packages wpewebkit-driver and cog)")
        self.pages = []

    def environment(self):
        return {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": os.environ.get("HOME", "/tmp")}

    def new_page(self, **options):
        page = WebDriverPage(self, **options)
        self.pages.append(page)
        return page

    def processes(self):
        return [page.driver.process.pid for page in self.pages if page.driver.process.poll() is None]

    def close(self):
        pass
