#include "app/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace rimeholt {

RecordFile::RecordFile(const std::string& path)
{
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        openError_ = errno;
        return;
    }
    // Only a file on a disk has earlier bytes to lose; a device or a pipe is written as is.
    struct stat status {};
    emptied_ = ::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode);
}

RecordFile::~RecordFile()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::streamsize RecordFile::xsputn(const char* bytes, std::streamsize count)
{
    if (fd_ < 0) {
        return 0;
    }
    if (!emptied_) {
        if (::ftruncate(fd_, 0) != 0) {
            return 0;
        }
        emptied_ = true;
    }
    std::streamsize written = 0;
    while (written < count) {
        const ssize_t now = ::write(fd_, bytes + written, static_cast<std::size_t>(count - written));
        if (now < 0 && errno == EINTR) {
            continue;
        }
        if (now <= 0) {
            break;  // errno says why; the stream sees fewer bytes taken than given
        }
        written += now;
    }
    return written;
}

RecordFile::int_type RecordFile::overflow(int_type byte)
{
    if (traits_type::eq_int_type(byte, traits_type::eof())) {
        return traits_type::not_eof(byte);
    }
    const char one = traits_type::to_char_type(byte);
    return xsputn(&one, 1) == 1 ? byte : traits_type::eof();
}

}  // namespace rimeholt
