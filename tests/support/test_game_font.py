"""The tests' reader of the game's font: texts drawn by text_pixels read back by read_text,
what it does with what is not text, and its errors on a font source it cannot read.

    /usr/bin/python3 test_game_font.py
"""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_font  # noqa: E402
from game_font import FontSourceError, PRINTABLE, glyphs, read_text, text_pixels  # noqa: E402


def reader(pixels):
    return lambda x, y: (x, y) in pixels


class Reading(unittest.TestCase):
    def test_every_character_reads_back_at_each_scale(self):
        # Eight characters at a time, the most a line of the game holds being far more.
        for scale in (1, 2, 3):
            for first in range(0, len(PRINTABLE), 8):
                text = "x" + PRINTABLE[first:first + 8] + "x"
                with self.subTest(scale=scale, text=text):
                    ink = text_pixels(text, 13, 7, scale)
                    self.assertEqual(read_text(reader(ink), 13, 7, len(text) + 5, scale), text)

    def test_where_reading_stops_and_what_is_not_text(self):
        score = text_pixels("SCORE: 40", 50, 50)
        after = text_pixels("1", 50 + 11 * 8, 50)  # two blank cells, then a character
        stray = {(50 + 9 * 8 + 3, 55)}  # one pixel in the cell after the number
        doubled = text_pixels("SCORE: 40", 50, 50, 2)
        half = doubled - {min(doubled)}  # one of the four screen pixels of a font pixel
        cases = [
            ("the text alone", score, 1, "SCORE: 40"),
            ("text after two blank cells is not read", score | after, 1, "SCORE: 40"),
            ("a single space inside is kept", text_pixels("A B", 50, 50), 1, "A B"),
            ("nothing at all", set(), 1, ""),
            ("ink that is no character", score | stray, 1, None),
            ("a doubled pixel inked in part", half, 2, None),
        ]
        for what, ink, scale, expected in cases:
            with self.subTest(what):
                self.assertEqual(read_text(reader(ink), 50, 50, 20, scale), expected)

    def test_reading_ends_after_the_cells_asked_for(self):
        ink = text_pixels("SCORE: 1234", 50, 50)
        self.assertEqual(read_text(reader(ink), 50, 50, 9), "SCORE: 12")

    def test_the_art_stands_in_columns_1_to_7_and_rows_1_to_12(self):
        cells = set().union(*glyphs().values())
        self.assertEqual({c for c, _ in cells}, set(range(1, 8)))
        self.assertEqual({r for _, r in cells}, set(range(1, 13)))
        self.assertEqual(glyphs()[" "], frozenset())


class FontSource(unittest.TestCase):
    def source_with(self, change):
        with open(game_font.FONT_SOURCE, encoding="utf-8") as f:
            text = change(f.read())
        folder = tempfile.mkdtemp(prefix="rimeholt-font-")
        path = os.path.join(folder, "font.cpp")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        self.addCleanup(os.rmdir, folder)
        self.addCleanup(os.remove, path)
        return path

    def test_a_source_it_cannot_read_is_named_with_its_fault(self):
        def without_band(text):
            start = text.index('{"01234567"')
            return text[:start] + text[text.index('{"89:;<=>?"'):]

        cases = [
            ("a band missing", without_band, "no glyph for '01234567'"),
            ("a row cut short", lambda text: text.replace('".XXXX.. ..X....', '".XXXX. ..X....', 1),
             "the band '01234567' has a row"),
            ("a row that lost its band", lambda text: text.replace('"....X.. .X.....', "", 1),
             "not a multiple of 13"),
            ("no bands", lambda text: text.replace("bands[] = {", "bands[]={"), "no table of bands"),
        ]
        for what, change, message in cases:
            with self.subTest(what):
                path = self.source_with(change)
                with self.assertRaises(FontSourceError) as caught:
                    glyphs(path)
                self.assertIn(path, str(caught.exception))
                self.assertIn(message, str(caught.exception))


if __name__ == "__main__":
    unittest.main(verbosity=2)
