// window.rimeholt: how things stand (state, frames shown, what the game waits for), for the
// player's own curiosity and for the tests in tests/web. Every module that has something to
// say writes it here.

export function newStatus() {
    return {
        state: 'loading',   // loading, running, ended, error
        frames: 0,          // flips shown since the page loaded
        drawn: 0,           // flips put in the canvas
        replaced: 0,        // flips replaced by the next before an animation frame came
        inFrames: 0,        // flips made in the animation frame that draws them
        spins: 0,           // sleeps that read the clock to their end in a frame
        spinTime: 0,        // ms they spent so
        ownBeats: 0,        // times the game kept its own beat on timers, frames too uneven
        waiting: '',        // 'mouse' or 'key' while the game waits for one
        exitStatus: null,
        playing: 'game',    // or the demo's name
        firstFrameAt: null, // performance.now() of the first frame shown
        flipTimes: [],      // performance.now() of the latest flips
        message: '',
        score: null,        // the final score of the game that ended, null if it was quit
        notice: '',         // the message shown over a run, if any
        scale: 1,           // of the drawing area, in the screen's own pixels
        offline: false,     // the service worker keeps the page's files
        program: '',        // the WebAssembly this browser runs: with SIMD or without
        keyboardPlay: false, // the arrows steer the pointer and Space is the mouse button
        steeredPointer: null, // [x, y] in the area where the keys or a pad last put the pointer
    };
}
