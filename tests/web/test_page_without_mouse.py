"""The page played without a mouse, in one engine (harness.py): the keyboard alone, from
loading to the end panel, through the button that Tab reaches first; a gamepad through a
scripted navigator.getGamepads; and the live region's words at the title, in play and at
the final screen, with the canvas's label for the input in use.

    /usr/bin/python3 test_page_without_mouse.py [--engine NAME] SITE_FOLDER
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import test_page  # noqa: E402
from harness import WHITE, WIDTH, engine_and_site, read_score  # noqa: E402
from test_page import CARROT, COAL, count_of, screen_once  # noqa: E402

# Counts every pointer and mouse event the page gets, from the moment it is put in. A button
# pressed with a key gets a click too, of no pointer (its detail 0): not counted.
COUNT_POINTER_EVENTS = """(() => {
    window.__pointerEvents = 0;
    for (const kind of ['pointerdown', 'pointerup', 'pointermove', 'mousedown', 'mouseup', 'mousemove', 'click',
                        'touchstart']) {
        document.addEventListener(kind, (event) => {
            if (event.isTrusted && !(event.type === 'click' && event.detail === 0)) window.__pointerEvents += 1;
        }, true);
    }
    return true;
})()"""

# A pad in the Gamepad API's standard layout that the test moves: window.__pad.
SCRIPTED_PAD = """(() => {
    const pad = window.__pad = {id: 'scripted pad', index: 0, connected: true, mapping: 'standard',
        buttons: Array.from({length: 17}, () => ({pressed: false, value: 0})), axes: [0, 0, 0, 0]};
    navigator.getGamepads = () => [pad, null, null, null];
    window.dispatchEvent(new Event('gamepadconnected'));
    return true;
})()"""

TITLE_END = {"mouse": "Click anywhere to start. Good luck!", "keyboard": "Press Space to start. Good luck!",
             "pad": "Press A to start. Good luck!"}


class WithoutAMouse(test_page.PageTest):
    def spoken(self, page):
        return page.text("#spoken") or page.evaluate("document.getElementById('spoken').textContent")

    def label(self, page):
        return page.evaluate("document.getElementById('screen').getAttribute('aria-label')")

    def wait_pointer(self, page, moved_from, what):
        """Waits until the steered pointer stands still away from `moved_from`; returns it."""
        page.wait_for(f"rimeholt.steeredPointer && rimeholt.steeredPointer.join() !== '{moved_from}'", 10, what)
        while True:
            before = page.evaluate("rimeholt.steeredPointer")
            page.wait_frames(3)
            now = page.evaluate("rimeholt.steeredPointer")
            if now == before:
                return now

    def check_overlay(self, page, at):
        """The page's own arrow over the canvas, its tip on the area's pixel `at`."""
        self.assertTrue(page.shown("#steered-pointer"), "the steered pointer is drawn")
        left, top, across, _ = page.box("#screen")
        arrow_left, arrow_top, _, _ = page.box("#steered-pointer")
        scale = across / WIDTH
        self.assertAlmostEqual(arrow_left, left + at[0] * scale, delta=1)
        self.assertAlmostEqual(arrow_top, top + at[1] * scale, delta=1)

    def coal_middle(self, screen, y):
        """The mean x of the coal's pixels in the band of rows around y, None without coal."""
        xs = [px for colour in COAL for px, _ in screen.points(colour, (0, y - 25, WIDTH, y + 25))]
        return sum(xs) / len(xs) if len(xs) > 100 else None

    def check_snowman_made_at(self, page, at, press_carrot, press_coal):
        x, y = at
        screen = page.screen()
        self.assertEqual(screen.pixel(max(0, x - 10), y), WHITE, "a snowball rolled under the steered pointer")
        self.assertIsNone(self.coal_middle(screen, y))
        press_coal()
        press_coal()
        press_carrot()
        # The coal lands where the pointer is; once the carrot is on, the snowman walks right,
        # 2 pixels a frame, its coal with it. (The keys take a while to send in some engines:
        # the snowman may be on its way by the first look. On a busy machine the browser's
        # input lags behind the game's frames, so the coal may show before the carrot's key
        # has reached the game: the look waits for both.)
        def carrots(screen):
            return count_of(screen, CARROT, (0, y - 60, WIDTH, y + 60))

        landed = screen_once(page, lambda s: self.coal_middle(s, y) is not None and carrots(s) > 50,
                             timeout=10)
        first = self.coal_middle(landed, y)
        self.assertIsNotNone(first, "coal on the snowball")
        self.assertGreaterEqual(first, x - 5, "the coal put under the pointer")
        self.assertGreater(carrots(landed), 50, "a carrot on it")
        walked = screen_once(page, lambda s: (self.coal_middle(s, y) or 0) > first + 20, timeout=10)
        self.assertGreater(self.coal_middle(walked, y) or 0, first + 20, "the snowman walks")

    def test_a_game_by_the_keyboard_alone_from_loading_to_the_end_panel(self):
        page = self.open_page()
        page.navigate(self.server.url)
        page.evaluate(COUNT_POINTER_EVENTS)
        page.wait_for("rimeholt.waiting === 'mouse'", 20, "the title screen's wait")
        page.wait_for(f"document.getElementById('spoken').textContent.includes({TITLE_END['mouse']!r})", 5,
                      "the title said for the mouse")

        # Tab reaches the keyboard button first; Space presses it.
        page.key("Tab")
        page.wait_for("document.activeElement && document.activeElement.id === 'keyboard-play'", 5,
                      "Tab to reach the keyboard button")
        self.assertEqual(page.evaluate("document.getElementById('keyboard-play').getAttribute('aria-pressed')"),
                         "false")
        self.assertTrue(page.shown("#keyboard-play"))
        page.key("space")
        page.wait_for("rimeholt.keyboardPlay && document.activeElement.id === 'screen'", 5,
                      "keyboard play on, the keys on the canvas")
        self.assertEqual(page.evaluate("document.getElementById('keyboard-play').getAttribute('aria-pressed')"),
                         "true")
        page.wait_for(f"document.getElementById('spoken').textContent.includes({TITLE_END['keyboard']!r})", 5,
                      "the title said again for the keyboard")
        self.assertIn("arrow keys", self.label(page))

        # Space leaves the title; the arrows steer the pointer, drawn over the canvas.
        page.key("space")
        page.wait_for("rimeholt.waiting === '' && rimeholt.frames > 3", 10, "Space to leave the title")
        page.key("ArrowRight", up=False)
        page.key("ArrowDown", up=False)
        page.wait_frames(30)
        page.key_up("ArrowRight")
        page.key_up("ArrowDown")
        at = self.wait_pointer(page, "", "the pointer to be steered")
        self.assertGreater(min(at), 100, at)
        self.check_overlay(page, at)
        if "screenshots" in test_page.ENGINE.capabilities:
            self.save(page.capture(), "page-keyboard-pointer.png")

        # Space held rolls a snowball there; 2, 2, 1 make it a snowman that walks.
        page.key("space", up=False)
        page.wait_frames(25)
        page.key_up("space")
        page.wait_frames(2)
        # A frame between presses: the game drops one piece a frame, however many presses.
        def press(key):
            page.key(key)
            page.wait_frames(2)
        self.check_snowman_made_at(page, at, lambda: press("1"), lambda: press("2"))

        page.key("Escape")
        page.wait_for("rimeholt.state === 'ended'", 10, "Escape to end the game")
        self.assertIn("The game has ended", page.text("#panel"))
        self.assertEqual(page.evaluate("window.__pointerEvents"), 0, "no pointer event at all")
        self.assertFalse(page.shown("#steered-pointer"), "no pointer over the end panel")

    def test_a_game_by_a_gamepad_alone(self):
        page = self.open_page()
        page.navigate(self.server.url)
        page.evaluate(COUNT_POINTER_EVENTS)
        page.wait_for("rimeholt.waiting === 'mouse'", 20, "the title screen's wait")
        page.evaluate(SCRIPTED_PAD)

        def button(index, pressed):
            page.evaluate(f"(window.__pad.buttons[{index}] = {{pressed: {str(pressed).lower()}, "
                          f"value: {int(pressed)}}}, true)")

        def tap(index):
            button(index, True)
            page.wait_frames(2)
            button(index, False)
            page.wait_frames(2)

        # A (the bottom button) leaves the title: a pad's button is no key.
        button(0, True)
        page.wait_for("rimeholt.waiting === '' && rimeholt.frames > 3", 10, "A to leave the title")
        button(0, False)
        page.wait_for("document.getElementById('screen').getAttribute('aria-label').includes('left stick')", 5,
                      "the canvas's label for a pad")
        # The left stick at full tilt right, the pad's arrow down.
        page.evaluate("(window.__pad.axes[0] = 1, true)")
        button(13, True)
        page.wait_frames(20)
        page.evaluate("(window.__pad.axes[0] = 0, true)")
        button(13, False)
        at = self.wait_pointer(page, "", "the stick to steer the pointer")
        self.assertGreater(at[0], 100, at)
        self.assertGreater(at[1], 10, at)
        self.check_overlay(page, at)

        # A held rolls a snowball; X is a carrot and B a piece of coal; Back quits.
        button(0, True)
        page.wait_frames(25)
        button(0, False)
        page.wait_frames(2)
        self.check_snowman_made_at(page, at, lambda: tap(2), lambda: tap(1))
        button(8, True)
        page.wait_for("rimeholt.state === 'ended'", 10, "Back to end the game")
        self.assertEqual(page.status()["exitStatus"], 0)
        self.assertEqual(page.evaluate("window.__pointerEvents"), 0, "no pointer event at all")

    def test_the_live_region_says_the_title_the_score_in_play_and_the_final_screen(self):
        page = self.open_page()
        page.navigate(self.server.url + "?keyboard")
        page.wait_for("rimeholt.waiting === 'mouse'", 20, "the title screen's wait")
        page.wait_for("document.getElementById('spoken').textContent !== ''", 5, "the title said")
        title = self.spoken(page)
        self.assertTrue(title.startswith("Rimeholt. Frostweavers are invading the ice kingdom!"), title)
        self.assertIn("arrow keys", title)
        self.assertIn(TITLE_END["keyboard"], title)
        self.assertIn("arrow keys", self.label(page))
        self.assertEqual(page.evaluate("document.getElementById('spoken').getAttribute('aria-live')"), "polite")
        self.assertEqual(page.evaluate("document.getElementById('screen').getAttribute('aria-describedby')"),
                         "spoken")

        page.key("space")
        page.wait_for("document.getElementById('spoken').textContent === 'The game has begun. Score: 0.'", 10,
                      "play to be said")
        if "virtual time" in test_page.ENGINE.capabilities:
            page.run_ahead()
        # Now and then the score, the very one the canvas shows.
        page.wait_for("/^Score: [1-9][0-9]*\\.$/.test(document.getElementById('spoken').textContent)", 60,
                      "the score to be said")
        # A spider gets through: the final screen's words, with its score.
        page.wait_for("rimeholt.waiting === 'key' && rimeholt.drawn + rimeholt.replaced >= rimeholt.frames", 120,
                      "the game-over screen")
        over = page.screen()
        score = read_score(over, "YOU LOST! SCORE: ", 100, 200, 3)
        self.assertIsNotNone(score)
        page.wait_for("document.getElementById('spoken').textContent.startsWith('You lost!')", 5,
                      "the final screen to be said")
        self.assertEqual(self.spoken(page), f"You lost! Score: {score}. Press a key to end.")
        page.key("q")
        page.wait_for("rimeholt.state === 'ended'", 10, "a key to end the game")
        # The end panel is a live region of its own, and says the end and the score.
        self.assertEqual(page.evaluate("document.getElementById('panel').getAttribute('role')"), "status")
        panel = page.text("#panel")
        self.assertIn("The game has ended", panel)
        self.assertIn(f"Final score: {score}", panel)
        self.assertEqual(page.evaluate("document.getElementById('again').textContent"), "Play again")

    def save(self, picture, name):
        folder = os.environ.get("RIMEHOLT_SCREENSHOTS")
        if folder:
            os.makedirs(folder, exist_ok=True)
            picture.save(os.path.join(folder, f"{test_page.ENGINE.name}-{name}"))


if __name__ == "__main__":
    test_page.ENGINE, test_page.SITE = engine_and_site(__doc__)
    unittest.main(verbosity=2)
