// The page's two programs: one with WebAssembly's SIMD, and one without for the browsers that
// have none (Safari before 16.4, which every iPad Air 2 and iPad mini 4 keeps). The browser
// is asked before anything is fetched, so that only the program it can run is downloaded,
// by the page and by its service worker alike.

// The smallest module that uses SIMD: a function giving i8x16.popcnt(i8x16.splat(0)).
const simdProbe = new Uint8Array([
    0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11,
]);

// Whether `webAssembly` (the browser's WebAssembly object) runs SIMD.
export function hasSimd(webAssembly) {
    try {
        return webAssembly.validate(simdProbe);
    } catch (error) {
        return false;
    }
}

// The program's two files for a browser with SIMD or without.
export function programFor(simd) {
    const name = simd ? 'rimeholt' : 'rimeholt-nosimd';
    return { script: name + '.js', binary: name + '.wasm' };
}
