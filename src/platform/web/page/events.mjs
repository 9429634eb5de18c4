// What the page hands the program: the kinds of its input events (WebEvent in web_input.h)
// and the kinds of wait the program asks for (rimeholt_yield_until's `kind` in
// web_platform.cpp). Both sides must agree on these numbers.

export const keyDown = 1;
export const keyUp = 2;
export const button = 3;
export const pointer = 4;
export const focus = 5;
export const padButton = 6;
export const padStick = 7;
export const keyboardPlay = 8;

export const sleep = 0;
export const flip = 1;
export const nextFrame = 2;
