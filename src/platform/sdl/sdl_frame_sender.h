// Sends finished frames to the display from a thread of its own.
//
// Under X, SDL hands a frame to the server and then waits for the server to take it
// (XSync): some 2 ms for a 1600 x 1200 window and 4 ms at 2400 x 1800, on top of the
// time to scale the frame up. The game has 1.7 ms between the end of the 15 ms sleep that
// follows each flip and its next target; done here, that work passes during the sleep.
// SDL makes Xlib safe for threads (XInitThreads); the window's surface is left alone by
// the game's thread while a frame is on its way (finish() waits for it).
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace rimeholt {

class SdlFrameSender {
public:
    SdlFrameSender();
    ~SdlFrameSender();
    SdlFrameSender(const SdlFrameSender&) = delete;
    SdlFrameSender& operator=(const SdlFrameSender&) = delete;

    // Runs `send` on the sender's thread and returns at once; a frame still on its way is
    // waited for first.
    void send(std::function<void()> send);
    // Waits until the frame on its way, if any, has been taken by the display.
    void finish();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> job_;  // the frame on its way, or empty
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace rimeholt
