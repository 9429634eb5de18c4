// Demos given to the page: by address (?demo=URL, of this site only) or dropped on it as a
// file. The rules that read the address and name the file are plain functions.

// No demo is anywhere near this: an hour of play records a few megabytes.
export const demoLimit = 64 * 1024 * 1024;

// A demo's file name, safe for the program's file system.
export function demoName(name) {
    const base = String(name).split('/').pop().replace(/[^A-Za-z0-9._-]/g, '_').replace(/^\.+/, '');
    return base || 'recording.demo';
}

// What the page's address asks for: {game: true}, {url, name} of a demo, or {error} to show.
// `search`: location.search; `page`: location.href.
export function askedDemo(search, page) {
    const asked = new URLSearchParams(search).get('demo');
    if (asked === null) return { game: true };
    if (asked.trim() === '') return { error: 'The address asks for a demo (?demo=) but names none.' };
    let url;
    try {
        url = new URL(asked, page);
    } catch (error) {
        return { error: 'The demo address ' + asked + ' is not an address.' };
    }
    // Only demos of this site: the page never fetches from elsewhere.
    const origin = new URL(page).origin;
    if (url.origin !== origin) return { error: 'The demo must come from this site, not from ' + url.origin + '.' };
    return { url: url.href, name: demoName(decodeURIComponent(url.pathname)) };
}

export function tooLargeText(name) {
    return 'The file ' + name + ' is too large (over ' + Math.round(demoLimit / 1048576) + ' MB) to be a demo.';
}

// A .demo file dropped anywhere on the page: `play({name, bytes})`, or `refuse(text)` for a file
// too large, which leaves the run under way alone.
export function listenToDrops(play, refuse) {
    document.addEventListener('dragover', (event) => {
        event.preventDefault();
        event.dataTransfer.dropEffect = 'copy';
    });
    document.addEventListener('drop', async (event) => {
        event.preventDefault();
        const file = event.dataTransfer.files[0];
        if (!file) return;
        if (file.size > demoLimit) {
            refuse(tooLargeText(file.name));
            return;
        }
        const bytes = new Uint8Array(await file.arrayBuffer());
        play({ name: demoName(file.name), bytes: bytes });
    });
}
