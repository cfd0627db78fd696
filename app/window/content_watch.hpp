#pragma once
// Tells when a file of the content folder changed (a designer's edit), so that the window can load the
// content again while the game runs (--watch). On Linux through inotify, elsewhere by looking at the
// files' sizes and times twice a second. Editors' leftovers (swap and backup files) are not content
// and change nothing.
#include <chrono>
#include <filesystem>
#include <map>
#include <string>

namespace roadsiege {

class ContentWatch {
public:
    ContentWatch() = default;
    ~ContentWatch();
    ContentWatch(const ContentWatch&) = delete;
    ContentWatch& operator=(const ContentWatch&) = delete;

    // False, with error saying why, when the folder cannot be watched.
    bool Start(const std::filesystem::path& dir, std::string& error);
    // True once after a change, when the folder has been quiet for a moment: an editor that saves in
    // steps (write a new file, move it over the old one) is seen as one change.
    bool Changed();

private:
    using Clock = std::chrono::steady_clock;
    void AddWatches(const std::filesystem::path& dir);
    bool Drain();  // true when a content file changed
    std::string Signature() const;

    std::filesystem::path dir_;
    int fd_ = -1;
    std::map<int, std::filesystem::path> watches_;  // inotify's watch descriptor: the folder below dir_
    bool pending_ = false;
    Clock::time_point lastChange_;
    Clock::time_point lastLook_;
    std::string signature_;  // the polling fallback's
};

}  // namespace roadsiege
