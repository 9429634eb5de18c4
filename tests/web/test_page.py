"""The game in a real browser: the built page served from 127.0.0.1 and played in one engine
(chromium, firefox, webkit: a file of this folder each, harness.py). The tests read the
canvas's pixels back, and every test fails on an uncaught exception or console error of the
page that it does not expect. A test that needs what the engine cannot do (touch, virtual
time, network conditions...) is skipped, and says so.

    /usr/bin/python3 test_page.py [--engine NAME] SITE_FOLDER [RIMEHOLT_NODE_JS]

RIMEHOLT_NODE_JS, the timedemo built for node, plays the page's recording too when given.
"""

import base64
import functools
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (  # noqa: E402
    HEIGHT, PROBLEM_LISTENER, RED, SKY, SOURCE_DIR, WHITE, WIDTH, ProtocolError, Server, engine_and_site, png_colours,
    read_score, text_pixels)

SITE = None
NODE_TIMEDEMO = None
ENGINE = None  # the engine's class (harness.engine_named)

CARROT = png_colours(os.path.join(SOURCE_DIR, "assets", "carrot.png"))
COAL = png_colours(os.path.join(SOURCE_DIR, "assets", "coal.png"))
TITLE_LINES = [
    (200, "Frostweavers are invading the ice kingdom! Build snowmen to protect your realm"),
    (240, "Hold left mouse button to create a snowball"),
    (254, "Press [1] to put a carrot on a snowball, press [2] to put a coal."),
    (268, "A snowball with two coals and a carrot becomes a snowman."),
    (282, "Snowmen will attempt to destroy ice spiders in melee (often unsuccessfully)"),
    (296, "but if you give them snowballs, they'll throw them, dealing devastating damage"),
    (350, "Click anywhere to start. Good luck!"),
]


def count_of(screen, colours, box):
    return sum(n for colour, n in screen.colours(box).items() if colour in colours)


def legible_rows(picture, box, lines):
    """For each row of ink of the title's text, the share of its pixels that still show as
    ink where `picture` (the page as shown) draws them: a row that shrinking dropped, such as
    the bar of an e, comes out near 0. `box` is the area's place on the page in the
    picture's pixels; the browser may have moved it to a whole pixel, so the best of the
    placements a pixel either way counts."""
    left, top, across, down = box
    rows = {}
    for line_top, line in lines:
        for x, y in text_pixels(line, 100, line_top):
            rows.setdefault(y, []).append(x)

    def shares(dx, dy):
        found = {}
        for y, xs in rows.items():
            shown_y = int(top + (y + 0.5) * down / HEIGHT) + dy
            seen = 0
            for x in xs:
                r, g, b = picture.getpixel((int(left + (x + 0.5) * across / WIDTH) + dx, shown_y))
                # Sky blue's green is 170, red's 0: how far the pixel went towards red.
                seen += (SKY[1] - g) / SKY[1] >= 0.3
            found[y] = seen / len(xs)
        return found
    return max((shares(dx, dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)), key=lambda found: sum(found.values()))


def screen_once(page, shows, timeout=10):
    """The canvas as soon as `shows(screen)` holds, or as it is after `timeout` s: a key or a
    move reaches the game in the next frame or so, but on a busy machine the browser's own
    input can lag behind the game's frames (Firefox on two loaded cores: more than ten)."""
    deadline = time.monotonic() + timeout
    screen = page.screen()
    while not shows(screen) and time.monotonic() < deadline:
        page.wait_frames(1)
        screen = page.screen()
    return screen


def white_run(screen, x, y):
    """How far white reaches to the right of (x, y): a snowball's radius, about."""
    reach = 0
    while x + reach < WIDTH and screen.pixel(x + reach, y) == WHITE:
        reach += 1
    return reach


def needs(*capabilities):
    """For a test that needs what not every engine can do (harness.py lists them): skipped,
    saying which, in an engine that lacks one."""
    def decorate(test):
        @functools.wraps(test)
        def run(self, *args, **kwargs):
            lacking = [c for c in capabilities if c not in ENGINE.capabilities]
            if lacking:
                self.skipTest(f"needs {', '.join(lacking)}, which {ENGINE.name} has not")
            return test(self, *args, **kwargs)
        return run
    return decorate


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.browser = ENGINE()
        cls.server = cls.serve(SITE)

    @classmethod
    def serve(cls, folder):
        """A server for a site; where the engine tells no errors, the page's own listeners
        go first in it."""
        return Server(folder, inject=None if "console capture" in ENGINE.capabilities else PROBLEM_LISTENER)

    @classmethod
    def tearDownClass(cls):
        cls.server.close()
        cls.browser.close()

    def open_page(self, width=1024, height=768, before_load=None, allowed=()):
        """A fresh tab; at the end of the test its problems, but for `allowed` substrings, fail it."""
        page = self.browser.new_page(width=width, height=height, before_load=before_load)

        def check_problems():
            unexpected = [p for p in page.problems if not any(a in p for a in allowed)]
            page.close()
            self.assertEqual(unexpected, [], "the page reported problems")
        self.addCleanup(check_problems)
        return page

    def start_play(self, page, url=None):
        page.navigate(url or self.server.url)
        page.wait_for("rimeholt.waiting === 'mouse'", 20, "the title screen's wait")
        page.click(400, 300)
        page.wait_for("rimeholt.waiting === '' && rimeholt.frames > 3", 10, "play to start")

    def site_copy(self):
        folder = tempfile.mkdtemp(prefix="rimeholt-site-")
        self.addCleanup(shutil.rmtree, folder, True)
        shutil.copytree(SITE, folder, dirs_exist_ok=True)
        return folder


class Title(PageTest):
    def test_title_screen_is_red_text_on_sky_blue_and_waits_for_a_click(self):
        page = self.open_page()
        page.navigate(self.server.url)
        page.wait_for("rimeholt.waiting === 'mouse'", 20, "the title screen's wait")
        screen = page.screen()
        self.assertEqual(screen.frames, 1, "the title is one flip")
        self.assertEqual(set(screen.colours()), {SKY, RED})
        expected = set()
        for top, line in TITLE_LINES:
            expected |= text_pixels(line, 100, top)
        self.assertEqual(screen.points(RED), expected, "the title's text, pixel for pixel")
        self.assertEqual(page.evaluate("document.getElementById('panel').hidden"), True,
                         "nothing covers the title")
        # Keys and time alone do not leave it.
        page.key("space")
        page.wait_display_frames(30)
        self.assertEqual(page.status()["waiting"], "mouse")
        self.assertEqual(page.evaluate("rimeholt.frames"), 1)


class Play(PageTest):
    def test_a_held_button_rolls_a_growing_snowball_that_becomes_a_snowman(self):
        page = self.open_page()
        self.start_play(page)
        play = page.screen()
        self.assertGreater(len(play.colours()), 10, "play shows the pictures")

        # Held: a white snowball under the pointer, growing.
        page.mouse("mouseMoved", 300, 420, "none", 0)
        page.mouse("mousePressed", 300, 420, "left", 1)
        page.wait_frames(10)
        early = page.screen()
        page.wait_frames(25)
        later = page.screen()
        page.mouse("mouseReleased", 300, 420, "left", 0)
        self.assertEqual(early.pixel(300, 420), WHITE)
        small, large = white_run(early, 300, 420), white_run(later, 300, 420)
        self.assertGreater(small, 3)
        self.assertGreater(large, small + 15, "the snowball grows while the button is held")

        # Two pieces of coal (key 2) and a carrot (key 1) land on it where the pointer is.
        page.wait_frames(3)
        before = page.screen()
        # The carrot's place: from the snowball's left to the field's right edge, since with it
        # the snowball is a snowman and walks right at once (reading the canvas back can take
        # longer than the 30 frames it takes to walk out of a smaller box).
        coal_box, carrot_box = (260, 380, 340, 460), (300, 360, WIDTH, 470)
        self.assertEqual(count_of(before, COAL, coal_box), 0)
        page.mouse("mouseMoved", 290, 420, "none", 0)
        page.wait_frames(2)
        page.key("2")
        one_coal = screen_once(page, lambda screen: count_of(screen, COAL, coal_box) > 100)
        self.assertGreater(count_of(one_coal, COAL, coal_box), 100, "key 2 drops coal")
        page.mouse("mouseMoved", 310, 420, "none", 0)
        page.wait_frames(2)
        page.key("2")
        page.wait_frames(3)
        with_coal = page.screen()
        self.assertEqual(count_of(with_coal, CARROT, carrot_box), 0)
        page.mouse("mouseMoved", 305, 425, "none", 0)
        page.wait_frames(2)
        page.key("1")
        snowman = screen_once(page, lambda screen: count_of(screen, CARROT, carrot_box) > 100)
        self.assertGreater(count_of(snowman, CARROT, carrot_box), 100, "key 1 drops a carrot")
        # Complete, it is a snowman and walks right, carrying its pieces.
        page.wait_frames(30)
        walked = page.screen()
        carrot_left = min(x for x, y in walked.points((242, 128, 32)) if 340 <= y < 480)
        self.assertGreater(carrot_left, 325, "the snowman walks right with its carrot")

    def test_losing_the_focus_lets_go_of_the_button_and_the_keys(self):
        page = self.open_page()
        self.start_play(page)
        page.mouse("mouseMoved", 500, 200, "none", 0)
        page.mouse("mousePressed", 500, 200, "left", 1)
        page.wait_frames(10)
        page.evaluate("document.getElementById('screen').blur()")
        page.wait_frames(3)
        let_go = white_run(page.screen(), 500, 200)
        # Still held in the browser, the button no longer counts: the snowball stops growing.
        page.wait_frames(15)
        self.assertEqual(white_run(page.screen(), 500, 200), let_go)
        page.mouse("mouseReleased", 500, 200, "left", 0)
        # Without the focus, keys go nowhere; a click on the canvas gives them back.
        page.key("2")
        page.wait_frames(3)
        self.assertEqual(count_of(page.screen(), COAL, (450, 150, 550, 250)), 0)
        page.click(500, 200)
        page.wait_frames(3)
        page.key("2")
        given_back = screen_once(page, lambda screen: count_of(screen, COAL, (450, 150, 550, 250)) > 100)
        self.assertGreater(count_of(given_back, COAL, (450, 150, 550, 250)), 100)

    def test_the_score_counts_a_tenth_of_the_frames_of_play(self):
        page = self.open_page()
        self.start_play(page)
        first = page.screen()
        page.wait_frames(60)
        second = page.screen()
        scores = read_score(first), read_score(second)
        self.assertIsNotNone(scores[0], "SCORE: n in red at (50, 50)")
        self.assertIsNotNone(scores[1])
        # A tick per frame of play, the score a tenth of the ticks (rounded down).
        elapsed = second.frames - first.frames
        self.assertLessEqual(abs((scores[1] - scores[0]) - elapsed / 10), 1, (scores, elapsed))
        self.assertLessEqual(scores[1], (second.frames - 1) // 10)

    def test_flips_keep_the_games_pace_and_are_drawn(self):
        # Flips 16, 17, 17 ms apart, 60 a second, never sooner (a loaded machine makes them
        # later, never earlier), and put in the canvas in animation frames.
        page = self.open_page()
        self.start_play(page)
        start = page.evaluate("rimeholt.flipTimes.length")
        page.wait_frames(150)
        record = page.evaluate(f"({{flips: rimeholt.flipTimes.slice({start}), frames: rimeholt.frames,"
                               " drawn: rimeholt.drawn, replaced: rimeholt.replaced, inFrames: rimeholt.inFrames,"
                               " ownBeats: rimeholt.ownBeats})")
        flips = [int(t) for t in record["flips"]]
        self.assertGreaterEqual(len(flips), 150)
        gaps = [b - a for a, b in zip(flips, flips[1:])]
        # On the whole-millisecond clock: a flip shows at or after its target and the sleep
        # of 15 ms after it is never cut short. Sixty flips take a second when none is late;
        # a late flip starts the 16, 17, 17 count anew, so on a busy machine, where many are
        # late, sixty take no less than sixty times 16 ms, less the clock's rounding.
        self.assertGreaterEqual(min(gaps), 15, gaps)
        sixty = [flips[i + 60] - flips[i] for i in range(len(flips) - 60)]
        self.assertGreaterEqual(min(sixty), 60 * 16 - 20, sixty)
        # Every flip is drawn, or replaced by the next before an animation frame came (a
        # busy machine), but for the latest, which may still wait for its frame.
        self.assertIn(record["frames"] - record["drawn"] - record["replaced"], (0, 1), record)
        self.assertGreater(record["drawn"], record["frames"] // 2, record)
        # How many flips are made in the animation frame that draws them depends on how
        # evenly the display's frames come, and so on the machine's load (WebKit on two loaded
        # cores made 5 of 156 there before judging its frames too uneven): tools/measure-web
        # measures it, and tests/web/page/pacing.test.mjs checks the rules that decide it.

    def test_a_game_started_with_the_mouse_shows_no_focus_ring(self):
        # The canvas has the keys from the start, but a ring around it is for a player who
        # moves there with the keyboard; drawn in play, it is also painted again with every
        # frame.
        page = self.open_page()
        self.start_play(page)
        self.assertEqual(page.evaluate("document.activeElement.id"), "screen")
        self.assertFalse(page.evaluate("document.getElementById('screen').matches(':focus-visible')"))
        page.key("1")
        self.assertFalse(page.evaluate("document.getElementById('screen').matches(':focus-visible')"),
                         "a key of the game's brings no ring either")

    def test_escape_ends_the_game_and_its_recording_plays_back_the_same_frames(self):
        page = self.open_page()
        self.start_play(page)
        page.mouse("mousePressed", 500, 300, "left", 1)
        page.wait_frames(20)
        page.mouse("mouseMoved", 520, 320, "left", 1)
        page.wait_frames(5)
        page.mouse("mouseReleased", 520, 320, "left", 0)
        page.key("2")
        page.wait_frames(20)
        page.key("Escape")
        page.wait_for("rimeholt.state === 'ended'", 5, "the game to end")
        status = page.status()
        self.assertEqual(status["exitStatus"], 0)
        self.assertIn("The game has ended", status["message"])
        self.assertFalse(page.evaluate("document.getElementById('panel').hidden"))
        # Under the panel the canvas keeps the last frame: the panel says its score.
        score = read_score(page.screen())
        self.assertIsNotNone(score)
        self.assertIn(f"Final score: {score}", page.text("#panel"))
        self.assertFalse(page.evaluate("document.getElementById('again').hidden"), "Play again is offered")
        # The recording is offered, and it is a demo.
        link = page.evaluate("(() => { const a = document.getElementById('save');"
                             " return a.hidden ? null : {href: a.href, name: a.download}; })()")
        self.assertIsNotNone(link, "the recording is offered")
        self.assertTrue(link["name"].endswith(".demo"))
        recorded = bytes(page.evaluate(f"fetch('{link['href']}').then(r => r.arrayBuffer())"
                                       ".then(b => Array.from(new Uint8Array(b)))"))
        self.assertTrue(recorded.startswith(b"Rimeholt demo\n"), recorded[:20])

        # Dropped on the page, it plays back in a fresh run of the program, and every
        # frame's check value must match, to the end.
        encoded = base64.b64encode(recorded).decode()
        page.evaluate(f"""(() => {{
            const bytes = Uint8Array.from(atob('{encoded}'), c => c.charCodeAt(0));
            const files = new DataTransfer();
            files.items.add(new File([bytes], 'my game.demo'));
            document.dispatchEvent(new DragEvent('drop', {{dataTransfer: files, bubbles: true, cancelable: true}}));
        }})()""")
        page.wait_for("rimeholt.playing === 'my_game.demo' && rimeholt.state !== 'loading' "
                      "&& rimeholt.state !== 'running'", 30, "the dropped demo to end")
        status = page.status()
        self.assertEqual((status["state"], status["exitStatus"]), ("ended", 0), status)
        self.assertIn("The demo has ended", status["message"])
        self.assertIn(f"Final score: {score}", page.text("#panel"), "the demo's game ends on the same score")
        # The same in a fresh page, given as ?demo= (the first page is now in the background).
        folder = self.site_copy()
        with open(os.path.join(folder, "recorded.demo"), "wb") as file:
            file.write(recorded)
        server = self.serve(folder)
        self.addCleanup(server.close)
        watcher = self.open_page()
        watcher.navigate(server.url + "?demo=recorded.demo")
        watcher.wait_for("rimeholt.state !== 'loading' && rimeholt.state !== 'running'", 30, "the demo to end")
        status = watcher.status()
        self.assertEqual((status["state"], status["exitStatus"]), ("ended", 0), status)
        self.assertIn("The demo has ended", status["message"])
        if NODE_TIMEDEMO:
            path = os.path.join(folder, "recorded.demo")
            run = subprocess.run(["node", "--no-experimental-fetch", NODE_TIMEDEMO, "--timedemo", path,
                                  "--headless"], capture_output=True, text=True, timeout=60)
            self.assertEqual(run.returncode, 0, run.stderr)
            # Timed as fast as node goes, it ends on the check value the page recorded.
            check = int.from_bytes(recorded[-12:-4], 'little')
            self.assertTrue(run.stdout.strip().endswith(f"final check {check:016x}"),
                            run.stdout)

    @needs("virtual time")
    def test_a_lost_game_shows_the_final_screen_and_a_key_ends_it(self):
        # Losing takes the first spider some 20 s of walking. The page's clock is the
        # browser's, and virtual time lets it run ahead while the page is idle: the very
        # same game and pacing, without the wait.
        page = self.open_page()
        self.start_play(page)
        page.run_ahead()
        # The final screen's flip is drawn in an animation frame, which virtual time does
        # not hurry: waited for too.
        page.wait_for("rimeholt.waiting === 'key' && rimeholt.drawn + rimeholt.replaced >= rimeholt.frames",
                      120, "the game-over screen's wait, drawn")
        over = page.screen()
        self.assertEqual(set(over.colours()), {SKY, RED}, "the final screen: red text on sky blue")
        score = read_score(over, "YOU LOST! SCORE: ", 100, 200, 3)
        self.assertIsNotNone(score, "YOU LOST! SCORE: n, three times the size")
        self.assertGreater(score, 100)
        expected = text_pixels(f"YOU LOST! SCORE: {score}", 100, 200, 3) | \
            text_pixels("Press any key to exit", 100, 300, 2)
        self.assertEqual(over.points(RED), expected)
        # A mouse button does not end it; a key does, with status 0.
        page.click(400, 300)
        page.wait_display_frames(20)
        self.assertEqual(page.status()["waiting"], "key")
        page.key("q")
        page.wait_for("rimeholt.state === 'ended'", 10, "the game to end")
        self.assertEqual(page.status()["exitStatus"], 0)
        # The end panel covers the final screen, so it says the score again.
        self.assertIn(f"Final score: {score}", page.evaluate("document.getElementById('panel').innerText"))


class Layout(PageTest):
    def test_the_area_is_shown_at_the_largest_whole_scale_and_the_pointer_mapped_back(self):
        for size, shown in (((1700, 1300), (1600, 1200)), ((2500, 1850), (2400, 1800)), ((1024, 768), (800, 600)),
                            ((799, 600), (799, 599.25))):
            with self.subTest(size=size):
                page = self.open_page(*size)
                page.navigate(self.server.url)
                page.wait_for("rimeholt.waiting === 'mouse'", 20)
                box = page.evaluate("(() => { const b = document.getElementById('screen').getBoundingClientRect();"
                                    " return [b.width, b.height, b.left, b.top]; })()")
                self.assertAlmostEqual(box[0], shown[0], 1)
                self.assertAlmostEqual(box[1], shown[1], 1)
                self.assertAlmostEqual(box[2], (size[0] - shown[0]) / 2, 1, "centred")
        # At scale 2 a snowball rolls under the pointer, and follows it beyond the left edge
        # while the button is held.
        page = self.open_page(1700, 1300)
        self.start_play(page)
        page.mouse("mouseMoved", 600, 150, "none", 0)
        page.mouse("mousePressed", 600, 150, "left", 1)
        page.wait_frames(15)
        self.assertEqual(page.screen().pixel(600, 150), WHITE)
        page.mouse("mouseMoved", -10, 300, "left", 1)
        page.wait_frames(5)
        beyond = page.screen()
        page.mouse("mouseReleased", -10, 300, "left", 0)
        self.assertEqual(beyond.pixel(0, 300), WHITE, "the snowball is cut off at the left edge")
        self.assertGreater(white_run(beyond, 0, 300), 3)

    @needs("screenshots")
    def test_at_one_device_pixel_a_game_pixel_the_screen_shows_the_canvas_as_it_is(self):
        # The browser draws the area with no sampling asked there: in windows that centre it
        # on whole pixels and on half ones, it must still show every pixel as the game drew it.
        for size in ((1024, 768), (1023, 767), (801, 601)):
            with self.subTest(size=size):
                page = self.open_page(*size)
                page.navigate(self.server.url)
                page.wait_for("rimeholt.waiting === 'mouse'", 20, "the title screen's wait")
                page.wait_display_frames(5)
                self.assertEqual(page.evaluate("rimeholt.scale"), 1)
                canvas = page.screen().image()
                shown = page.capture().convert("RGB")
                left, top, _, _ = page.box("#screen")
                # Where a half pixel puts it is the engine's choice.
                wrong = {}
                for x in {math.floor(left), math.ceil(left)}:
                    for y in {math.floor(top), math.ceil(top)}:
                        there = shown.crop((x, y, x + WIDTH, y + HEIGHT))
                        wrong[(x, y)] = sum(1 for a, b in zip(there.getdata(), canvas.getdata()) if a != b)
                self.assertEqual(min(wrong.values()), 0, f"pixels unlike the canvas's where the area may be: {wrong}")


class SmallWindows(PageTest):
    def title_shown(self, page, ratio):
        """The title as the engine shows it, and the area's box in its pixels, once its flip is
        on the screen."""
        page.navigate(self.server.url)
        page.wait_for("rimeholt.waiting === 'mouse'", 20, "the title screen's wait")
        page.wait_display_frames(5)
        shown = page.capture()
        box = [ratio * v for v in page.box("#screen")]
        self.assertLessEqual(box[0] + box[2], shown.width + 0.5)
        self.assertLessEqual(box[1] + box[3], shown.height + 0.5)
        return shown, box

    def assert_legible(self, page, shown, box):
        rows = legible_rows(shown, box, TITLE_LINES)
        lost = {row: round(share, 2) for row, share in rows.items() if share < 0.6}
        self.assertEqual(lost, {}, f"rows of the title's letters lost at scale {page.evaluate('rimeholt.scale')}")

    @needs("screenshots")
    def test_the_title_stays_legible_in_a_window_smaller_than_the_area(self):
        # A 1280 x 720 laptop once the browser's bars are off: the area shrunk, smoothly.
        page = self.open_page(1280, 577)
        shown, box = self.title_shown(page, 1)
        self.assertAlmostEqual(box[3], 577, delta=1, msg="as tall as the window")
        self.assert_legible(page, shown, box)

    PHONES = [
        # CSS pixels, device pixels to a CSS pixel
        ((390, 844), 3), ((844, 390), 3), ((430, 932), 3), ((412, 915), 2.625), ((915, 412), 2.625),
        ((360, 640), 3), ((375, 667), 2), ((667, 375), 2), ((820, 1180), 2),
    ]

    @needs("touch", "screenshots")
    def test_on_every_phone_the_area_is_as_large_as_the_room_allows_and_its_title_legible(self):
        for size, ratio in self.PHONES:
            with self.subTest(size=size, ratio=ratio):
                page = self.open_page(*size)
                page.become_phone(*size, ratio)
                shown, box = self.title_shown(page, ratio)
                # The room: the window less the touch controls' strip, below in a tall one,
                # beside in a wide one.
                across, down = size
                if across / down < 4 / 3:
                    down -= 88
                else:
                    across -= 88
                share = box[2] / ratio / (WIDTH * min(across / WIDTH, down / HEIGHT))
                self.assertGreaterEqual(share, 0.95, f"the area fills {share:.0%} of the largest that fits")
                self.assertLessEqual(share, 1.0001, "and no more")
                self.assert_legible(page, shown, box)


class Touch(PageTest):
    def phone(self):
        page = self.open_page(375, 667)
        page.become_phone()
        page.navigate(self.server.url)
        page.wait_for("rimeholt.waiting === 'mouse'", 20, "the title screen's wait")
        return page

    def tap(self, page, point):
        page.touch("touchStart", *point)
        page.touch("touchEnd")

    def drag(self, page, control, x, y):
        """Drags the carrot or coal button onto the area's pixel (x, y) and lets go there."""
        start = page.centre(f"#{control}")
        end = page.page_point(x, y)
        page.touch("touchStart", *start)
        for step in range(1, 5):
            page.touch("touchMove", start[0] + (end[0] - start[0]) * step / 4,
                       start[1] + (end[1] - start[1]) * step / 4)
            page.wait_frames(1)
        page.touch("touchEnd")
        page.wait_frames(3)

    @needs("touch", "virtual time")
    def test_a_whole_game_by_touch_alone_on_a_phone(self):
        page = self.phone()
        self.tap(page, page.page_point(400, 300))
        page.wait_for("rimeholt.waiting === '' && rimeholt.frames > 3", 10, "play to start")
        self.assertFalse(page.evaluate("document.getElementById('touch').hidden"), "the controls in play")
        # The controls lie beside the area, not over it.
        area = page.evaluate("document.getElementById('screen').getBoundingClientRect().bottom")
        controls = page.evaluate("document.getElementById('touch').getBoundingClientRect().top")
        self.assertLessEqual(area, controls + 0.5)

        # A held finger rolls a snowball under it.
        page.touch("touchStart", *page.page_point(300, 420))
        page.wait_frames(35)
        page.touch("touchEnd")
        page.wait_frames(3)
        self.assertEqual(page.screen().pixel(300, 420), WHITE)
        # The carrot's place: from the snowball's left to the field's right edge, since with it
        # the snowball is a snowman and walks right at once (reading the canvas back can take
        # longer than the 30 frames it takes to walk out of a smaller box).
        coal_box, carrot_box = (260, 380, 340, 460), (300, 360, WIDTH, 470)
        # A piece let go beside the area is put back unused.
        start = page.centre("#coal")
        page.touch("touchStart", *start)
        page.touch("touchMove", start[0], start[1] - 5)
        page.touch("touchEnd")
        page.wait_frames(3)
        self.assertEqual(count_of(page.screen(), COAL, coal_box), 0)
        # Two pieces of coal and a carrot dragged onto it.
        self.drag(page, "coal", 290, 420)
        self.assertGreater(count_of(page.screen(), COAL, coal_box), 100, "the coal lands where it was let go")
        self.drag(page, "coal", 310, 420)
        self.assertEqual(count_of(page.screen(), CARROT, carrot_box), 0)
        self.drag(page, "carrot", 305, 425)
        self.assertGreater(count_of(page.screen(), CARROT, carrot_box), 100, "the carrot lands too")
        page.wait_frames(30)
        walked = page.screen()
        carrot_left = min(x for x, y in walked.points((242, 128, 32)) if 340 <= y < 480)
        self.assertGreater(carrot_left, 325, "a snowman: it walks right with its carrot")

        # Lost: the final screen waits for a key, and a tap is the key.
        page.run_ahead()
        page.wait_for("rimeholt.waiting === 'key'", 120, "the game-over screen's wait")
        self.tap(page, page.page_point(400, 300))
        page.wait_for("rimeholt.state === 'ended'", 10, "the tap to end the final screen")
        self.assertEqual(page.status()["exitStatus"], 0)
        self.assertTrue(page.evaluate("document.getElementById('touch').hidden"), "no controls once it ends")
        self.assertIn("Final score:", page.evaluate("document.getElementById('panel').innerText"))

    @needs("touch")
    def test_the_title_says_tap_and_drag_and_play_shows_the_pieces(self):
        page = self.phone()
        self.assertTrue(page.shown("#touch-hint"))
        hint = page.text("#touch-hint")
        self.assertIn("Tap", hint)
        self.assertIn("drag", hint)
        for control in ("#carrot", "#coal", "#quit"):
            self.assertFalse(page.shown(control), f"{control} waits for play")
        self.tap(page, page.page_point(400, 300))
        page.wait_for("rimeholt.waiting === '' && rimeholt.frames > 3", 10, "play to start")
        self.assertFalse(page.shown("#touch-hint"))
        for control in ("#carrot", "#coal", "#quit"):
            self.assertTrue(page.shown(control), f"{control} in play")
        # The quit button ends the game with its score, and the end panel is made for fingers.
        self.tap(page, page.centre("#quit"))
        page.wait_for("rimeholt.state === 'ended'", 10, "the quit button to end the game")
        self.assertIn("Final score: ", page.text("#panel"))
        for target in ("#again", "#save"):
            self.assertGreaterEqual(page.box(target)[3], 44, f"{target} is a finger's target")
        self.assertFalse(page.shown("#hint"), "nothing can be dropped on a phone")
        self.assertIn(page.evaluate(Failures.RING), ("none", "unfocused"), "no focus ring after a tap")

    @needs("touch")
    def test_the_area_and_the_controls_keep_out_of_a_phones_notch_and_home_indicator(self):
        for size, insets in (((390, 844), {"top": 47, "right": 0, "bottom": 34, "left": 0}),
                             ((844, 390), {"top": 0, "right": 47, "bottom": 21, "left": 47})):
            with self.subTest(size=size):
                page = self.open_page(*size)
                page.become_phone(*size, 3, insets=insets)
                page.navigate(self.server.url)
                page.wait_for("rimeholt.waiting === 'mouse'", 20, "the title screen's wait")
                self.tap(page, page.page_point(400, 300))
                page.wait_for("rimeholt.waiting === '' && rimeholt.frames > 3", 10, "play to start")
                safe = (insets["left"], insets["top"], size[0] - insets["right"], size[1] - insets["bottom"])
                for element in ("#screen", "#carrot", "#coal", "#quit"):
                    left, top, across, down = page.box(element)
                    self.assertTrue(safe[0] - 0.5 <= left and safe[1] - 0.5 <= top and left + across <= safe[2] + 0.5
                                    and top + down <= safe[3] + 0.5, f"{element} at {[left, top, across, down]}")
                area = page.box("#screen")
                self.assertGreater(area[2], 0.95 * min(safe[2] - safe[0] - (88 if size[0] > size[1] else 0),
                                                       (safe[3] - safe[1] - (88 if size[0] < size[1] else 0)) * 4 / 3))

    @needs("touch")
    def test_a_cancelled_touch_lets_go_and_the_quit_button_ends_the_game(self):
        page = self.phone()
        self.tap(page, page.page_point(400, 300))
        page.wait_for("rimeholt.waiting === '' && rimeholt.frames > 3", 10, "play to start")
        page.touch("touchStart", *page.page_point(500, 200))
        page.wait_frames(10)
        page.touch("touchCancel")
        page.wait_frames(3)
        let_go = white_run(page.screen(), 500, 200)
        self.assertGreater(let_go, 3, "a snowball was rolled")
        page.wait_frames(30)
        self.assertEqual(white_run(page.screen(), 500, 200), let_go, "it stopped growing at the cancel")
        self.tap(page, page.centre("#quit"))
        page.wait_for("rimeholt.state === 'ended'", 10, "the quit button to end the game")
        self.assertEqual(page.status()["exitStatus"], 0)


class Offline(PageTest):
    @needs("network conditions", "installability")
    def test_after_one_visit_the_page_starts_offline_and_a_new_version_replaces_the_old(self):
        folder = self.site_copy()
        server = self.serve(folder)
        self.addCleanup(server.close)
        page = self.open_page()
        page.navigate(server.url)
        page.wait_for("rimeholt.waiting === 'mouse'", 20, "the title screen's wait")
        page.wait_for("navigator.serviceWorker.controller !== null", 20, "the service worker to take the page")
        kept = page.evaluate("caches.keys()")
        self.assertEqual(len(kept), 1, kept)
        # With its manifest and service worker, a phone's browser offers it for the home screen.
        self.assertEqual(page.installability_errors(), [])

        # The site changes: the next visit brings the new version's cache, the old one goes.
        worker = os.path.join(folder, "service-worker.js")
        with open(worker, encoding="utf-8") as file:
            text = file.read()
        # Its version: the digest of the site's files.
        version = re.search(r"""(['"])[0-9a-f]{16}\1""", text)
        self.assertIsNotNone(version, "the service worker names its version")
        with open(worker, "w", encoding="utf-8") as file:
            file.write(text[:version.start() + 1] + "new-" + text[version.start() + 1:])
        page.navigate(server.url)
        page.wait_for(f"caches.keys().then(k => k.length === 1 && k[0] !== '{kept[0]}')", 20,
                      "the new cache to replace the old")

        # No network at all: the server gone and the browser offline.
        server.close()
        page.network(offline=True)
        page.navigate(server.url)
        page.wait_for("rimeholt.waiting === 'mouse'", 20, "the title screen's wait, offline")
        self.assertEqual(page.evaluate("rimeholt.frames"), 1)
        self.assertEqual(page.evaluate("document.getElementById('panel').hidden"), True)


class Loading(PageTest):
    @needs("network conditions")
    def test_the_progress_bar_counts_bytes_on_a_slow_line(self):
        # A fresh site (no service worker's copy yet) at 1.6 Mbit/s: the program alone
        # takes a good second, and a bar that counted files would stand still meanwhile.
        folder = self.site_copy()
        server = self.serve(folder)
        self.addCleanup(server.close)
        page = self.open_page()
        page.network(bytes_per_second=200_000, latency=20)
        page.navigate(server.url, wait=False)
        seen = []
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            try:
                value = page.evaluate("window.rimeholt ? [rimeholt.state, document.getElementById('progress').position]"
                                      " : null")
            except ProtocolError:
                value = None  # the page is being replaced
            if value and value[0] != "loading":
                break
            if value and 0 < value[1] < 1:
                seen.append(value[1])
            time.sleep(0.05)
        self.assertEqual(seen, sorted(seen), "the bar only moves forward")
        self.assertGreaterEqual(len(set(seen)), 10, f"the bar moves by bytes, not by whole files: {seen}")
        page.wait_for("rimeholt.waiting === 'mouse'", 30, "the title screen's wait")


class Failures(PageTest):
    def test_pictures_that_cannot_be_loaded_give_a_message(self):
        cases = [
            ("missing", None, ["spider.png", "404"], ["404"]),
            ("broken", b"\x89PNG\r\n\x1a\nnot a picture", ["cannot load a picture", "spider.png"], []),
        ]
        for name, content, expected, allowed in cases:
            with self.subTest(name):
                folder = self.site_copy()
                os.remove(os.path.join(folder, "spider.png"))
                if content is not None:
                    with open(os.path.join(folder, "spider.png"), "wb") as file:
                        file.write(content)
                server = self.serve(folder)
                self.addCleanup(server.close)
                page = self.open_page(allowed=allowed)
                page.navigate(server.url)
                page.wait_for("rimeholt.state === 'error'", 20, "the error message")
                shown = page.evaluate("document.getElementById('panel').innerText")
                for text in expected:
                    self.assertIn(text, shown)
                self.assertEqual(page.evaluate("rimeholt.frames"), 0, "nothing is played")

    def test_demos_that_cannot_be_played_give_a_message(self):
        folder = self.site_copy()
        files = {"notademo.demo": b"hello, world\n", "empty.demo": b"",
                 "future.demo": b"Rimeholt demo\n\x07\x00\x00\x00\x00"}
        for name, content in files.items():
            with open(os.path.join(folder, name), "wb") as file:
                file.write(content)
        server = self.serve(folder)
        self.addCleanup(server.close)
        cases = [
            ("notademo.demo", "is not a Rimeholt demo", []),
            ("empty.demo", "is empty", []),
            ("future.demo", "version 7", []),
            ("nowhere.demo", "404", ["404"]),
            ("http://192.0.2.1/x.demo", "must come from this site", []),
            ("http://[x", "is not an address", []),
        ]
        for address, expected, allowed in cases:
            with self.subTest(address):
                page = self.open_page(allowed=allowed)
                page.navigate(server.url + "?demo=" + address)
                page.wait_for("rimeholt.state === 'error'", 20, "the error message")
                self.assertIn(expected, page.evaluate("document.getElementById('panel').innerText"))
                self.assertEqual(page.evaluate("rimeholt.frames"), 0)

    CONTRAST = """(() => {
        const channel = (c) => { c /= 255; return c <= 0.03928 ? c / 12.92 : Math.pow((c + 0.055) / 1.055, 2.4); };
        const parse = (text) => text.match(/[\\d.]+/g).map(Number);
        const luminance = (rgb) => 0.2126 * channel(rgb[0]) + 0.7152 * channel(rgb[1]) + 0.0722 * channel(rgb[2]);
        // The colour behind an element: the first background of it or its parents that is
        // not transparent (the page's own backgrounds are opaque or nearly so).
        const behind = (element) => {
            for (let e = element; e; e = e.parentElement) {
                const c = parse(getComputedStyle(e).backgroundColor);
                if (c.length < 4 || c[3] > 0.5) return c;
            }
            return [255, 255, 255];
        };
        const found = [];
        for (const e of document.querySelectorAll('#panel button, #panel a')) {
            if (e.offsetParent === null) continue;
            const fore = luminance(parse(getComputedStyle(e).color)), back = luminance(behind(e));
            found.push([e.textContent, (Math.max(fore, back) + 0.05) / (Math.min(fore, back) + 0.05)]);
        }
        return found;
    })()"""

    # The focus ring of the end panel's first button, as shown.
    RING = "(() => { const a = document.getElementById('again');" \
           " return document.activeElement === a ? getComputedStyle(a).outlineStyle : 'unfocused'; })()"

    def test_every_end_and_error_panel_can_be_read_and_left_by_keyboard(self):
        folder = self.site_copy()
        os.remove(os.path.join(folder, "rimeholt-page.js"))
        server = self.serve(folder)
        self.addCleanup(server.close)
        broken = self.site_copy()
        os.remove(os.path.join(broken, "rimeholt.wasm"))
        with open(os.path.join(broken, "huge.demo"), "wb") as file:
            file.truncate(200 * 1024 * 1024)  # sparse: no disk, but a 200 MB download
        no_program = self.serve(broken)
        self.addCleanup(no_program.close)
        ended = "ended"
        # What opens the panel, the text it must show and not show, the button that plays.
        cases = [
            ("game ended", ended, "The game has ended", "demo/", "Play again"),
            ("missing demo", self.server.url + "?demo=nowhere.demo", "404", "demo/", "Play the game"),
            ("not a demo", self.server.url + "?demo=bg.png", "bg.png: is not a Rimeholt demo", "demo/bg.png",
             "Play the game"),
            ("demo from elsewhere", self.server.url + "?demo=http://192.0.2.1/x.demo", "from this site", "\0",
             "Play the game"),
            ("no demo named", self.server.url + "?demo=", "names none", "Loading", "Play the game"),
            # Refused from its declared size, before the program is even fetched.
            ("demo too large", no_program.url + "?demo=huge.demo", "The demo huge.demo is too large (over 64 MB)",
             "rimeholt.wasm", "Play the game"),
            ("no wasm", no_program.url, "Cannot load the program rimeholt.wasm (404", "both async", "Try again"),
            ("no page script", server.url, "did not load", "Loading the game", None),
            ("opened as a file", "file://" + os.path.join(SITE, "index.html"), "Serve its folder", "Failed to fetch",
             None),
        ]
        for name, address, expected, unexpected, action in cases:
            with self.subTest(name):
                # The browser's own words for the files that are missing, and for the
                # manifest, which it never reads from a file.
                page = self.open_page(allowed=["404", "Failed to load", "net::ERR", "Access to manifest"])
                if address == ended:
                    self.start_play(page)
                    page.key("Escape")
                else:
                    page.navigate(address)
                page.wait_for("!window.rimeholt || rimeholt.state === 'ended' || rimeholt.state === 'error'", 20)
                page.wait_display_frames(5)
                shown = page.evaluate("document.getElementById('panel').innerText")
                self.assertIn(expected, shown)
                self.assertNotIn(unexpected, shown)
                # A window without the system's focus shows no focus at all (WebKitGTK here has
                # no window manager to give it one).
                focused = page.evaluate("document.hasFocus()")
                if address == ended and focused:
                    self.assertEqual(page.evaluate(self.RING), "solid",
                                     "after a key, the button with the keys shows its ring")
                for text, ratio in page.evaluate(self.CONTRAST):
                    self.assertGreaterEqual(ratio, 4.5, f"{text!r} stands out {ratio:.2f} : 1")
                again = page.evaluate("(() => { const a = document.getElementById('again');"
                                      " return a.offsetParent === null ? null : a.textContent; })()")
                self.assertEqual(again, action)
                self.assertIsNone(page.evaluate("document.getElementById('replay').offsetParent"),
                                  "no demo to watch again")
                if action:
                    # From the canvas, Tab reaches the button.
                    page.evaluate("document.getElementById('screen').focus()")
                    page.key("Tab")
                    self.assertEqual(page.evaluate("document.activeElement.id"), "again")
                if address == ended and not focused:
                    self.skipTest(f"the ring after a key: {ENGINE.name}'s window has no focus here")

    def test_a_program_that_does_not_compile_says_so_and_reload_fetches_it_anew(self):
        folder = self.site_copy()
        program = os.path.join(folder, "rimeholt.wasm")
        with open(program, "rb") as file:
            good = file.read()
        with open(program, "wb") as file:
            file.write(good[:len(good) // 2])  # spoilt on the way
        server = self.serve(folder)
        self.addCleanup(server.close)
        page = self.open_page()
        page.navigate(server.url)
        page.wait_for("rimeholt.state === 'error'", 30, "the error message")
        shown = page.text("#panel")
        self.assertIn("cannot compile its program rimeholt.wasm", shown)
        self.assertNotIn("stopped unexpectedly", shown)
        self.assertEqual(page.text("#again"), "Reload")
        # Mended on the site, the file is fetched again and the game plays.
        with open(program, "wb") as file:
            file.write(good)
        page.evaluate("document.getElementById('again').click()")
        page.wait_for("rimeholt.waiting === 'mouse'", 30, "the title screen's wait")

    def test_play_the_game_after_a_demo_that_failed_plays_and_forgets_the_demo(self):
        page = self.open_page(allowed=["404", "Failed to load"])
        page.navigate(self.server.url + "?demo=nowhere.demo")
        page.wait_for("rimeholt.state === 'error'", 20, "the error message")
        page.evaluate("document.getElementById('again').click()")
        page.wait_for("rimeholt.waiting === 'mouse'", 20, "the title screen's wait")
        self.assertEqual(page.evaluate("location.search"), "")
        self.assertEqual(page.evaluate("rimeholt.playing"), "game")

    def test_a_demo_dropped_during_a_game_waits_for_its_end(self):
        page = self.open_page()
        self.start_play(page)
        page.evaluate("""(() => {
            const files = new DataTransfer();
            files.items.add(new File([new TextEncoder().encode('Rimeholt demo\\n')], 'mine.demo'));
            document.dispatchEvent(new DragEvent('drop', {dataTransfer: files, bubbles: true, cancelable: true}));
        })()""")
        page.wait_for("rimeholt.notice !== ''", 5, "the notice")
        self.assertIn("mine.demo", page.text("#notice"))
        page.wait_frames(10)
        self.assertEqual((page.status()["state"], page.evaluate("rimeholt.playing")), ("running", "game"))
        page.key("Escape")
        page.wait_for("rimeholt.state === 'ended'", 5, "the game to end")
        self.assertTrue(page.shown("#save"), "the game's recording is offered")
        self.assertTrue(page.shown("#replay"))
        self.assertEqual(page.text("#replay"), "Watch the demo mine.demo")

    def test_a_file_too_large_dropped_during_a_game_leaves_the_game_alone(self):
        page = self.open_page()
        self.start_play(page)
        page.evaluate("""(() => {
            const files = new DataTransfer();
            files.items.add(new File([new Uint8Array(65 * 1024 * 1024)], 'huge.demo'));
            document.dispatchEvent(new DragEvent('drop', {dataTransfer: files, bubbles: true, cancelable: true}));
        })()""")
        page.wait_for("rimeholt.notice !== ''", 5, "the notice")
        self.assertIn("too large", page.evaluate("document.getElementById('notice').textContent"))
        page.wait_frames(10)
        self.assertEqual(page.status()["state"], "running")
        self.assertEqual(page.evaluate("document.getElementById('panel').hidden"), True)
        # The game still takes its button and keys, and Escape ends it as ever.
        page.mouse("mouseMoved", 300, 420, "none", 0)
        page.mouse("mousePressed", 300, 420, "left", 1)
        page.wait_frames(20)
        page.mouse("mouseReleased", 300, 420, "left", 0)
        page.wait_frames(2)
        page.key("2")
        coal = screen_once(page, lambda screen: count_of(screen, COAL, (260, 380, 340, 460)) > 100)
        self.assertGreater(count_of(coal, COAL, (260, 380, 340, 460)), 100)
        page.key("Escape")
        page.wait_for("rimeholt.state === 'ended'", 5, "the game to end")
        self.assertIn("The game has ended", page.evaluate("document.getElementById('panel').innerText"))

    @needs("scripts off")
    def test_without_javascript_the_message_is_not_covered(self):
        page = self.open_page()
        page.scripts_off()
        page.navigate(self.server.url)
        # The message is there, inside the window, and what shows at its middle is the
        # message itself: neither the loading panel nor the black area covers it.
        found = page.evaluate("""(() => {
            const message = document.querySelector('.noscript');
            if (!message) return null;
            const b = message.getBoundingClientRect();
            const atMiddle = document.elementFromPoint(b.left + b.width / 2, b.top + b.height / 2);
            return {text: message.textContent, box: [b.left, b.top, b.right, b.bottom],
                    onTop: message.contains(atMiddle),
                    panel: getComputedStyle(document.getElementById('panel')).display};
        })()""")
        self.assertIsNotNone(found, "the page has its message for a browser without scripts")
        self.assertIn("needs JavaScript and WebAssembly", found["text"])
        left, top, right, bottom = found["box"]
        self.assertGreater(right - left, 100, found)
        self.assertGreater(bottom - top, 20, found)
        self.assertTrue(0 <= left and 0 <= top and right <= 1024 and bottom <= 768, found)
        self.assertTrue(found["onTop"], "nothing covers the message")
        self.assertEqual(found["panel"], "none", "the loading panel is not shown")

    @needs("preload scripts")
    def test_a_browser_without_webassembly_is_told_so(self):
        page = self.open_page(before_load="delete window.WebAssembly;")
        page.navigate(self.server.url)
        page.wait_for("rimeholt.state === 'error'", 10, "the error message")
        self.assertIn("no WebAssembly", page.evaluate("document.getElementById('panel').innerText"))


if __name__ == "__main__":
    ENGINE, SITE = engine_and_site(__doc__)
    if len(sys.argv) > 1 and sys.argv[1].endswith(".js"):
        NODE_TIMEDEMO = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
