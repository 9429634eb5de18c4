"""The game's built-in font, read from its ASCII art in src/draw/font.cpp, for tests that
look at the game's texts on a screen: where a text inks its pixels, and what a screen says.

    glyphs()                                    {character: frozenset of inked (column, row)}
    text_pixels(text, left, top, scale=1)       the pixels a text inks, its first cell at (left, top)
    read_text(is_ink, left, top, cells, scale=1)  the text a screen shows there, or None

A character's cell is 8 x 16 pixels (times the scale); its art covers columns 1 to 7 and
rows 1 to 12, so column 0 and rows 0 and 13 to 15 stay blank. Reading the source keeps the
tests in step with the font: a changed glyph changes what they expect.
"""

import codecs
import functools
import os
import re

FONT_SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                           os.pardir, os.pardir, "src", "draw", "font.cpp")

CELL_WIDTH, CELL_HEIGHT = 8, 16
ART_ROWS, ART_COLUMNS = 12, 7
PRINTABLE = "".join(chr(code) for code in range(32, 127))

# One C string literal, escapes and all.
_LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


class FontSourceError(RuntimeError):
    """The font's source is not laid out as this reader expects."""


@functools.lru_cache(maxsize=None)
def glyphs(source=FONT_SOURCE):
    """Every character of the font and the (column, row) cells of the 8 x 16 cell it inks.

    The art stands in bands: a literal with the band's characters, then twelve literals,
    one a row, each the characters' art side by side separated by single spaces ('X' ink,
    '.' paper). Raises FontSourceError, naming the file and the fault, when the bands
    cannot be read or any of the characters 32 to 126 is missing."""
    with open(source, encoding="utf-8") as f:
        text = f.read()
    start = text.find("bands[] = {")
    end = text.find("};", start)
    if start < 0 or end < 0:
        raise FontSourceError(f"{source}: no table of bands ('bands[] = {{ ... }};') found")
    literals = [codecs.decode(literal, "unicode_escape") for literal in _LITERAL.findall(text[start:end])]
    if not literals or len(literals) % (1 + ART_ROWS):
        raise FontSourceError(f"{source}: {len(literals)} strings in the bands, not a multiple of "
                              f"{1 + ART_ROWS} (the characters and {ART_ROWS} rows each)")
    table = {}
    for first in range(0, len(literals), 1 + ART_ROWS):
        characters, rows = literals[first], literals[first + 1:first + 1 + ART_ROWS]
        width = len(characters) * (ART_COLUMNS + 1) - 1
        for row in rows:
            if len(row) != width or set(row) - set(".X "):
                raise FontSourceError(f"{source}: the band {characters!r} has a row {row!r}, not "
                                      f"{width} characters of '.', 'X' and spaces")
        for index, character in enumerate(characters):
            column0 = index * (ART_COLUMNS + 1)
            table[character] = frozenset(
                (column + 1, row + 1)
                for row, art in enumerate(rows)
                for column in range(ART_COLUMNS) if art[column0 + column] == "X")
    missing = [c for c in PRINTABLE if c not in table]
    if missing:
        raise FontSourceError(f"{source}: the font has no glyph for {''.join(missing)!r}")
    return table


@functools.lru_cache(maxsize=None)
def _characters_by_ink(source=FONT_SOURCE):
    """Ink -> the printable character with that ink (the lowest code where two look alike)."""
    found = {}
    for character in PRINTABLE:
        found.setdefault(glyphs(source)[character], character)
    return found


def text_pixels(text, left, top, scale=1):
    """The set of (x, y) pixels the game inks for `text` drawn at `scale` with its first
    cell's top-left corner at (left, top)."""
    ink = set()
    for index, character in enumerate(text):
        for column, row in glyphs()[character]:
            x0 = left + (index * CELL_WIDTH + column) * scale
            y0 = top + row * scale
            ink.update((x0 + dx, y0 + dy) for dx in range(scale) for dy in range(scale))
    return ink


def read_text(is_ink, left, top, cells, scale=1):
    """The text shown by up to `cells` character cells from (left, top) at `scale`, where
    `is_ink(x, y)` says whether the pixel at (x, y) is in the text's colour.

    Reading stops at two blank cells in a row (a text's end); trailing spaces are dropped.
    Returns None when a cell holds ink that is no character of the font (something drawn
    over the text, or no text there), or when a font pixel is only partly inked."""
    by_ink = _characters_by_ink()
    text = ""
    for cell in range(cells):
        ink = set()
        for row in range(CELL_HEIGHT):
            for column in range(CELL_WIDTH):
                x0 = left + (cell * CELL_WIDTH + column) * scale
                y0 = top + row * scale
                block = {is_ink(x0 + dx, y0 + dy) for dx in range(scale) for dy in range(scale)}
                if len(block) > 1:
                    return None
                if True in block:
                    ink.add((column, row))
        character = by_ink.get(frozenset(ink))
        if character is None:
            return None
        if character == " " and text.endswith(" "):
            break
        text += character
    return text.rstrip(" ")
