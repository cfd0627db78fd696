#pragma once
// Files the game writes for whoever runs it (the report, the events file, a screenshot), with every
// step checked: a full disk, /dev/full or a file that takes only part of what is written must be an
// error naming the file, never an empty or cut file reported as written.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// A file written as it goes, emptied first. After the first failure nothing more is written and Error
// says what went wrong ("cannot write the events file 'PATH': No space left on device").
class OutputFile {
public:
    // `what` names the file in messages ("the events file"). None, with the message in error, when the
    // file cannot be made.
    static std::unique_ptr<OutputFile> Open(const std::string& path, std::string what, std::string& error);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Writes and flushes, so whoever follows the file sees what is written as it happens. False once
    // anything failed.
    bool Write(std::string_view bytes);
    // Flushes and closes; false if this or anything before it failed. Later writes fail.
    bool Close();
    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }
    const std::string& Path() const { return path_; }

private:
    OutputFile(std::FILE* file, std::string path, std::string what);
    void Fail(int error);

    std::FILE* file_ = nullptr;
    std::string path_;
    std::string what_;
    std::string error_;
};

// The whole file at once: `bytes`, every one of them, or an error. Empty on success, else
// "cannot write <what> 'PATH': reason".
std::string WriteWholeFile(const std::string& path, std::string_view bytes, const std::string& what);

}  // namespace engine
