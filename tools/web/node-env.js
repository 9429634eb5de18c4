// Passed to emcc with --pre-js for programs run under node (tests, benchmarks): hands the
// process's environment to the program, whose getenv otherwise sees only emscripten's fixed
// one. Harmless in a page, where there is no process.
Module['preRun'] = (Module['preRun'] || []).concat([function () {
    if (typeof process === 'object' && process.env) Object.assign(ENV, process.env);
}]);
