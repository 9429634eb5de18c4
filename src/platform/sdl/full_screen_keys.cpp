/*
 * Sorts each key event into the first case that fits: a kept key, Alt, a switching key, any other.
 * Between calls altWaiting_ and altUsed_ hold where Alt stands and are never both true. The caller
 * gets zero to two events to pass on.
 */
#include "platform/sdl/full_screen_keys.h"

namespace rimeholt {

FullScreenKeys::Result FullScreenKeys::key(KeyEvent event, bool altHeld)
{
    Result result;
    if (isCode(event.code) && kept_[static_cast<std::size_t>(event.code)]) {
        // The repeats and release of a key that switched full screen.
        if (!event.down) {
            kept_[static_cast<std::size_t>(event.code)] = false;
        }
        return result;
    }
    if (event.code == alt) {
        if (event.down) {
            if (!event.repeat && !altWaiting_ && !altUsed_) {
                altWaiting_ = true;
            } else if (!altWaiting_ && !altUsed_) {
                // Neither flag is set, so the game already has this Alt's press and gets its
                // repeats too.
                result.pass(event);
            }
            return result;
        }
        if (altWaiting_) {
            result.pass({alt, true, false});
            result.pass(event);
        } else if (!altUsed_) {
            result.pass(event);
        }
        altWaiting_ = false;
        altUsed_ = false;
        return result;
    }
    const bool switches =
        event.down && !event.repeat && (event.code == f11 || (event.code == enter && (altHeld || altWaiting_)));
    if (switches) {
        kept_[static_cast<std::size_t>(event.code)] = true;
        result.switchFullScreen = true;
        // If Alt's press was already passed on, altUsed_ stays false and the game still gets the
        // release.
        if (altWaiting_) {
            altWaiting_ = false;
            altUsed_ = true;
        }
        return result;
    }
    // Only a press brings Alt out; the release of a key pressed before Alt passes alone.
    if (altWaiting_ && event.down) {
        result.pass({alt, true, false});
        altWaiting_ = false;
    }
    result.pass(event);
    return result;
}

void FullScreenKeys::forget()
{
    altWaiting_ = false;
    altUsed_ = false;
    kept_ = {};
}

}  // namespace rimeholt
