#!/usr/bin/python3
"""What a visit to the page loads: the page's own files and one of its two programs. The home
screen's icons are fetched only when the page is added there, but for the 192 pixel one,
which Chromium loads on every visit.

    tests/web/site_size.py SITE

fails if a visit with either program loads more than 512 KB. tools/measure-web prints the
same figures.
"""

import os
import sys

LIMIT = 512 * 1024
PROGRAMS = ("rimeholt", "rimeholt-nosimd")


def visit_sizes(site):
    """{program: the bytes of the site's files that a visit with that program loads}."""
    files = sorted(os.listdir(site))
    home_icons = {name for name in files if name.startswith("icon-") and name != "icon-192.png"}
    sizes = {}
    for program in PROGRAMS:
        others = {other + suffix for other in PROGRAMS if other != program for suffix in (".js", ".wasm")}
        visit = [name for name in files if name not in home_icons and name not in others]
        sizes[program] = sum(os.path.getsize(os.path.join(site, name)) for name in visit)
    return sizes


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: site_size.py SITE")
    site = sys.argv[1]
    missing = [program + ".wasm" for program in PROGRAMS if not os.path.exists(os.path.join(site, program + ".wasm"))]
    if missing:
        sys.exit(f"site_size.py: no {', '.join(missing)} in {site}")
    over = False
    for program, size in visit_sizes(site).items():
        print(f"a visit with {program}.wasm: {size:,} bytes ({size / 1024:.1f} KB)")
        if size > LIMIT:
            over = True
            print(f"  {size - LIMIT:,} bytes over {LIMIT:,}: see HACKING.md, \"Two programs\"")
    sys.exit(1 if over else 0)


if __name__ == "__main__":
    main()
