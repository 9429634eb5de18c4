// Fetching what a run needs: the program (its script and its WebAssembly), the pictures and
// demos, with a bar that counts the bytes as they come.

export const pictures = ['bg.png', 'snow.png', 'coal.png', 'carrot.png', 'spider.png'];

export class TooLarge extends Error {}

// The share of the bytes received of all the files under way, once each of the `count` files
// has said its size; null while one has not (the bar then moves without a figure). `files`:
// {loaded, total} of each file seen so far.
export function shareLoaded(files, count) {
    let got = 0, all = 0;
    for (const file of files) {
        if (!file.total) return null;
        got += Math.min(file.loaded, file.total);
        all += file.total;
    }
    return files.length === count && all > 0 ? got / all : null;
}

// The bar under "Loading" for one start of a run.
export class Progress {
    constructor(bar, count) {
        this.bar = bar;
        this.count = count;
        this.files = new Map();
        bar.removeAttribute('value');
    }
    update(name, loaded, total) {
        this.files.set(name, { loaded: loaded, total: total });
        const share = shareLoaded([...this.files.values()], this.count);
        if (share !== null) this.bar.value = share;
    }
}

export class Loader {
    // `program`: the files of the program this browser runs (programs.mjs).
    constructor(program) {
        this.program = program;
        this.progress = null;        // the Progress of the run being loaded, if any
        this.picturesLoaded = null;
        this.programLoaded = null;
    }

    // Whether everything a run needs has been fetched already (or is under way).
    ready() {
        return this.picturesLoaded !== null && this.programLoaded !== null;
    }

    // The bytes at `url`, read as they come so that the bar moves and a file over `limit` is
    // refused before it is all downloaded; `anew`: from the site, whatever a cache holds.
    async fetchBytes(url, what, limit, anew) {
        let response;
        try {
            response = await fetch(url, anew ? { cache: 'reload' } : {});
        } catch (error) {
            throw new Error('Cannot load ' + what + ': the site does not answer (is the network on?)');
        }
        if (!response.ok) {
            throw new Error('Cannot load ' + what + ' (' + response.status + ' ' + response.statusText + ')');
        }
        const declared = Number(response.headers.get('Content-Length')) || 0;
        const tooLarge = () => new TooLarge(what[0].toUpperCase() + what.slice(1) + ' is too large (over '
                                            + Math.round(limit / 1048576) + ' MB) to be a demo.');
        if (limit && declared > limit) {
            if (response.body) response.body.cancel().catch(() => {});
            throw tooLarge();
        }
        const report = (loaded) => { if (this.progress) this.progress.update(url, loaded, declared); };
        report(0);
        if (!response.body || !response.body.getReader) {
            const bytes = new Uint8Array(await response.arrayBuffer());
            if (limit && bytes.length > limit) throw tooLarge();
            report(bytes.length);
            return bytes;
        }
        const reader = response.body.getReader();
        const chunks = [];
        let loaded = 0;
        for (;;) {
            const { done, value } = await reader.read();
            if (done) break;
            loaded += value.length;
            if (limit && loaded > limit) {
                reader.cancel().catch(() => {});
                throw tooLarge();
            }
            chunks.push(value);
            report(loaded);
        }
        const bytes = new Uint8Array(loaded);
        let at = 0;
        for (const chunk of chunks) {
            bytes.set(chunk, at);
            at += chunk.length;
        }
        return bytes;
    }

    // The pictures, fetched once for every run (again after a failure): [{name, bytes}].
    loadPictures() {
        if (!this.picturesLoaded) {
            this.picturesLoaded = Promise.all(pictures.map((name) =>
                this.fetchBytes(name, 'the picture ' + name).then((bytes) => ({ name: name, bytes: bytes }))));
            this.picturesLoaded.catch(() => { this.picturesLoaded = null; });
        }
        return this.picturesLoaded;
    }

    // The program (programs.mjs: the one this browser runs): its script, which defines
    // createRimeholt, and its WebAssembly, fetched here rather than by the script so that the
    // bar counts its bytes and a failure says which file is missing. Gives [createRimeholt,
    // the WebAssembly's bytes]. `anew`: past every cache, the service worker's too (a program
    // that would not compile).
    loadProgram(anew) {
        if (anew) this.programLoaded = null;
        if (!this.programLoaded) {
            const program = this.program;
            const script = new Promise((resolve, reject) => {
                if (typeof createRimeholt === 'function' && !anew) {
                    resolve(createRimeholt);
                    return;
                }
                const element = document.createElement('script');
                element.src = program.script + (anew ? '?anew=' + Date.now() : '');
                element.onload = () => typeof createRimeholt === 'function' ? resolve(createRimeholt)
                    : reject(new Error('The program ' + program.script + ' did not define the game.'));
                element.onerror = () => {
                    element.remove();
                    reject(new Error('Cannot load the program ' + program.script));
                };
                document.head.appendChild(element);
            });
            const binary = this.fetchBytes(program.binary, 'the program ' + program.binary, 0, anew);
            this.programLoaded = Promise.all([script, binary]);
            this.programLoaded.catch(() => { this.programLoaded = null; });
        }
        return this.programLoaded;
    }
}
