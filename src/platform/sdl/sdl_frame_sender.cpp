/*
 * Passes one job at a time to a worker thread; job_ stays set until the job has run, so an empty
 * job_ means idle.
 */
#include "platform/sdl/sdl_frame_sender.h"

#include <utility>

namespace rimeholt {

// thread_ is declared last, so the members run() uses are built before it starts.
SdlFrameSender::SdlFrameSender() : thread_([this] { run(); }) {}

SdlFrameSender::~SdlFrameSender()
{
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !job_; });
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void SdlFrameSender::send(std::function<void()> send)
{
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !job_; });
        job_ = std::move(send);
    }
    changed_.notify_all();
}

void SdlFrameSender::finish()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !job_; });
}

void SdlFrameSender::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return job_ || stopping_; });
        if (!job_) {
            return;
        }
        // Released during the job, so send() and finish() wait on the condition, not the mutex.
        lock.unlock();
        job_();  // only this thread touches job_ until it is reset below
        lock.lock();
        job_ = nullptr;
        changed_.notify_all();
    }
}

}  // namespace rimeholt
