// What the page shows around the canvas: the panel (loading, errors, the end of a run, with
// the button that plays next), a notice over a run, and the recording offered for saving.

export class Panels {
    // `onShown()`: called whenever the panel opens (the touch controls make way for it);
    // `byKeyboard()`: whether the player's latest input was a key.
    constructor(status, onShown, byKeyboard) {
        this.status = status;
        this.onShown = onShown;
        this.byKeyboard = byKeyboard;
        this.screen = document.getElementById('screen');
        for (const id of ['panel', 'message', 'progress', 'details', 'actions', 'again', 'replay', 'save',
                          'hint', 'score', 'notice']) {
            this[id] = document.getElementById(id);
        }
        this.noticeTimer = null;
        this.saveUrl = null;
        this.again.addEventListener('pointerdown', () => this.again.classList.remove('keyed'));
    }

    // options: progress (a bar), details (lines), error, score (of the game that ended), action
    // (the text of the button that starts a game; none without), watch (the text of the button
    // that plays a demo, when there is one to play).
    show(text, options) {
        options = options || {};
        this.panel.hidden = false;
        this.panel.classList.toggle('error', !!options.error);
        this.message.textContent = text;
        this.status.message = text;
        this.score.hidden = options.score === undefined || options.score === null;
        this.score.textContent = this.score.hidden ? '' : 'Final score: ' + options.score;
        this.progress.hidden = !options.progress;
        this.details.hidden = !options.details;
        this.details.textContent = options.details || '';
        this.actions.hidden = !options.action;
        this.again.textContent = options.action || '';
        this.replay.hidden = !options.watch;
        this.replay.textContent = options.watch || '';
        this.save.hidden = true;
        this.hint.hidden = !options.action;
        this.onShown();
        // The first thing to do next has the keys, so a keyboard alone goes on from here, and
        // shows its ring when the keyboard was in use: browsers differ on whether a button a
        // script focused shows one (Firefox and WebKit show none), so the page says it.
        const focused = document.activeElement;
        if (options.action && (focused === this.screen || focused === document.body || !focused)) {
            this.again.classList.toggle('keyed', this.byKeyboard());
            this.again.focus({ preventScroll: true });
        }
    }

    hide() {
        this.panel.hidden = true;
    }

    // `action`: the button's text; a failure that another try cannot mend passes null.
    showError(text, lines, action) {
        this.status.state = 'error';
        this.status.waiting = '';
        this.show(text, {
            error: true, details: (lines || []).join('\n'),
            action: action === undefined ? 'Play the game' : action,
        });
    }

    // A message over whatever runs, which it leaves alone; gone after a few seconds.
    showNotice(text) {
        this.notice.textContent = text;
        this.notice.hidden = false;
        this.status.notice = text;
        clearTimeout(this.noticeTimer);
        this.noticeTimer = setTimeout(() => {
            this.notice.hidden = true;
            this.status.notice = '';
        }, 8000);
    }

    // The game's recording ({name, bytes}, or null) offered for saving.
    offerRecording(recording) {
        if (this.saveUrl) URL.revokeObjectURL(this.saveUrl);
        this.saveUrl = null;
        this.save.hidden = !recording;
        if (!recording) return;
        this.saveUrl = URL.createObjectURL(new Blob([recording.bytes], { type: 'application/octet-stream' }));
        this.save.href = this.saveUrl;
        const stamp = new Date().toISOString().slice(0, 16).replace(/[-:]/g, '').replace('T', '-');
        this.save.download = 'rimeholt-' + stamp + '.demo';
        this.save.textContent = 'Save the recording (' + recording.bytes.length + ' bytes)';
    }
}
