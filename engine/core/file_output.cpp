/*
 * Writes files through stdio and keeps the first failure as a message. Open gives the object or
 * none, each Write flushes, and Close reports the outcome of everything before it as well. After a
 * failure further writes are refused.
 */
#include "engine/core/file_output.hpp"

#include <cerrno>
#include <cstring>

namespace engine {

std::unique_ptr<OutputFile> OutputFile::Open(const std::string& path, std::string what, std::string& error) {
    // The C standard does not make fopen set errno, so a leftover value is cleared and 0 is
    // reported as EIO.
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot write " + what + " '" + path + "': " + std::strerror(errno != 0 ? errno : EIO);
        return nullptr;
    }
    return std::unique_ptr<OutputFile>(new OutputFile(file, path, std::move(what)));
}

OutputFile::OutputFile(std::FILE* file, std::string path, std::string what) : file_(file), path_(std::move(path)), what_(std::move(what)) {}

OutputFile::~OutputFile() {
    if (file_) std::fclose(file_);
}

void OutputFile::Fail(int error) {
    if (error_.empty()) error_ = "cannot write " + what_ + " '" + path_ + "': " + std::strerror(error != 0 ? error : EIO);
}

bool OutputFile::Write(std::string_view bytes) {
    if (!file_ || Failed()) return false;
    errno = 0;
    // A short count is a failure too: a pipe closed or a file size limit reached part way.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() || std::fflush(file_) != 0) {
        Fail(errno);
        return false;
    }
    return true;
}

bool OutputFile::Close() {
    if (!file_) return !Failed();
    errno = 0;
    // The last bytes may reach the disk only now (and find it full).
    const bool flushed = std::fflush(file_) == 0;
    // Saved because fclose may overwrite errno.
    const int flushError = errno;
    errno = 0;
    const bool closed = std::fclose(file_) == 0;
    // fclose ends the stream even when it fails; null keeps the destructor from closing it twice.
    file_ = nullptr;
    if (!flushed) Fail(flushError);
    else if (!closed) Fail(errno);
    return !Failed();
}

std::string WriteWholeFile(const std::string& path, std::string_view bytes, const std::string& what) {
    std::string error;
    std::unique_ptr<OutputFile> file = OutputFile::Open(path, what, error);
    if (!file) return error;
    // If Write fails, Close is skipped and the destructor closes the file, after the message has
    // been copied out.
    if (!file->Write(bytes) || !file->Close()) return file->Error();
    return std::string();
}

}  // namespace engine
