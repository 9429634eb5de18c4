// The file a game is recorded into on the desktop. It is opened before the game starts,
// since the platform then makes the game's own folder the working directory, but an
// existing file is emptied only when the first second of the new recording is written
// into it: a game that fails to start (no display, a scale too large), or that is ended
// before its first second, leaves an earlier recording as it was.
#pragma once

#include <cstdio>
#include <streambuf>
#include <string>

namespace rimeholt {

class RecordFile final : public std::streambuf {
public:
    // Opens or creates the file at `path`; opened() tells whether that worked, and
    // openError() the system's error number if not.
    explicit RecordFile(const std::string& path);
    ~RecordFile() override;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    bool opened() const { return file_ != nullptr; }
    int openError() const { return openError_; }

protected:
    std::streamsize xsputn(const char* bytes, std::streamsize count) override;
    int_type overflow(int_type byte) override;

private:
    std::FILE* file_ = nullptr;
    int openError_ = 0;
    bool emptied_ = false;
};

}  // namespace rimeholt
