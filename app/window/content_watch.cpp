/*
 * Watches a content folder tree and turns bursts of file events into a single "changed" answer.
 * Start sets up the watching, then the caller asks Changed over and over; each call goes through
 * Drain, which on Linux empties the inotify queue and elsewhere compares a text listing of the
 * tree with the last one. Changed holds the news back until the folder has been quiet for kQuiet.
 */
#include "app/window/content_watch.hpp"

#include <cerrno>
#include <cstring>
#include <system_error>

#if defined(__linux__)
#include <sys/inotify.h>
#include <unistd.h>
#endif

#include "app/content_hash.hpp"

namespace roadsiege {
namespace {
// An editor's save of one file comes as several events within a few milliseconds.
constexpr auto kQuiet = std::chrono::milliseconds(150);
constexpr auto kPollEvery = std::chrono::milliseconds(500);
}  // namespace

// Closing the inotify descriptor also drops its watches; fd_ is still -1 if Start never opened
// one.
ContentWatch::~ContentWatch() {
#if defined(__linux__)
    if (fd_ >= 0) ::close(fd_);
#endif
}

bool ContentWatch::Start(const std::filesystem::path& dir, std::string& error) {
    dir_ = dir;
#if defined(__linux__)
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
        error = std::string("cannot watch the content folder: ") + std::strerror(errno);
        return false;
    }
    AddWatches(dir);
    // The top folder's watch is recorded before its subfolders are visited, so an empty map means
    // the top folder itself was refused. A subfolder that is refused is passed over silently.
    if (watches_.empty()) {
        error = "cannot watch the content folder '" + dir.string() + "': " + std::strerror(errno);
        return false;
    }
#else
    signature_ = Signature();
#endif
    lastLook_ = Clock::now();
    return true;
}

// inotify does not look below a folder, so each subfolder gets its own watch by recursion.
void ContentWatch::AddWatches(const std::filesystem::path& folder) {
#if defined(__linux__)
    namespace fs = std::filesystem;
    const int wd = ::inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_DELETE_SELF);
    if (wd < 0) return;
    watches_[wd] = folder;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec) && !IsEditorLeftover(it->path().filename())) AddWatches(it->path());
#else
    (void)folder;
#endif
}

bool ContentWatch::Drain() {
#if defined(__linux__)
    bool changed = false;
    alignas(inotify_event) char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) break;
        for (char* p = buffer; p < buffer + n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(p);
            // Events vary in length: a header plus e->len bytes of name. Stepping on before the
            // checks below lets every continue move to the next event.
            p += sizeof(inotify_event) + e->len;
            const auto at = watches_.find(e->wd);
            // Events can still be queued for a watch that was already erased.
            if (at == watches_.end()) continue;
            const std::filesystem::path name = e->len ? std::filesystem::path(e->name) : std::filesystem::path();
            if (!name.empty() && IsEditorLeftover(name)) continue;
            // A new folder is watched too (a file saved into it later is a change).
            if ((e->mask & (IN_CREATE | IN_MOVED_TO)) && (e->mask & IN_ISDIR)) AddWatches(at->second / name);
            if (e->mask & IN_IGNORED) watches_.erase(at);
            // A file only created is still empty: its writing comes with its close.
            if ((e->mask & IN_CREATE) && !(e->mask & IN_ISDIR)) continue;
            changed = true;
        }
    }
    return changed;
#else
    const auto now = Clock::now();
    if (now - lastLook_ < kPollEvery) return false;
    lastLook_ = now;
    std::string signature = Signature();
    // The stored listing is replaced only when it differs, so one edit is reported once.
    if (signature == signature_) return false;
    signature_ = std::move(signature);
    return true;
#endif
}

std::string ContentWatch::Signature() const {
    namespace fs = std::filesystem;
    std::string out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path relative = fs::relative(it->path(), dir_, ec);
        if (IsEditorLeftover(relative) || !it->is_regular_file(ec)) continue;
        out += relative.generic_string() + ":" + std::to_string(it->file_size(ec)) + ":" +
               std::to_string(it->last_write_time(ec).time_since_epoch().count()) + "\n";
    }
    return out;
}

// Each new change restarts the wait: with changes drained at 0 ms and 100 ms, the first true comes
// at 250 ms or later.
bool ContentWatch::Changed() {
    if (Drain()) {
        pending_ = true;
        lastChange_ = Clock::now();
    }
    if (!pending_ || Clock::now() - lastChange_ < kQuiet) return false;
    pending_ = false;
    return true;
}

}  // namespace roadsiege
