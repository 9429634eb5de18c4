#include "app/record_file.h"

#include <cerrno>

#include "system/system.h"

namespace rimeholt {

RecordFile::RecordFile(const std::string& path)
{
    // Appending never empties the file on opening; once emptied, its end is its start.
    file_ = openFile(path, "ab");
    if (file_ == nullptr) {
        openError_ = errno;
        return;
    }
    // Unbuffered, so that a write that fails (a full disk) fails in the block it belongs to.
    std::setvbuf(file_, nullptr, _IONBF, 0);
}

RecordFile::~RecordFile()
{
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

std::streamsize RecordFile::xsputn(const char* bytes, std::streamsize count)
{
    if (file_ == nullptr) {
        return 0;
    }
    if (!emptied_) {
        if (!emptyIfOnDisk(file_)) {
            return 0;
        }
        emptied_ = true;
    }
    // Fewer bytes taken than given tells the stream that the write failed; errno says why.
    return static_cast<std::streamsize>(std::fwrite(bytes, 1, static_cast<std::size_t>(count), file_));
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
