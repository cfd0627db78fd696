#pragma once
// A fresh folder for one test, removed with everything in it afterwards.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace engine::testing {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "roadsiege-store-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TempFolder() {
        if (path_.empty()) return;
        namespace fs = std::filesystem;
        std::error_code ec;
        std::error_code ignored;
        // A test may have taken rights away to provoke an error; give them back so the folder can go.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            // Not through links: what a test's folder links to (the game's own content) is not its own.
            if (!it->is_symlink(ignored)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
        fs::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool Ok() const { return !path_.empty(); }
    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Root (or a process with CAP_DAC_OVERRIDE) writes through read-only modes, so tests that rely on them
// check first and skip.
inline bool PermissionsAreEnforced(const TempFolder& folder) {
    const std::string probe = folder.File("permission-probe");
    const int created = ::open(probe.c_str(), O_CREAT | O_WRONLY, 0444);
    if (created < 0) return false;
    ::close(created);
    const int reopened = ::open(probe.c_str(), O_WRONLY);
    if (reopened >= 0) ::close(reopened);
    ::unlink(probe.c_str());
    return reopened < 0;
}

}  // namespace engine::testing
