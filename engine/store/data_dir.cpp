/*
 * Turns the command line option or the environment into an absolute, writable folder, and opens
 * the SQLite store inside it. ResolveDataDir picks one candidate, normalises it, creates it if
 * missing and checks its access rights, stopping with a message at the first failure.
 */
#include "engine/store/data_dir.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;
namespace {

constexpr const char* kStoreFile = kStoreFileName;

// Set and non-empty, or null.
const char* Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

DataDirResult Failure(std::string error) { return DataDirResult{std::string(), std::move(error)}; }

}  // namespace

DataDirResult ResolveDataDir(const std::optional<std::string>& cliDir, const std::string& appFolder) {
    fs::path dir;
    if (cliDir) {
        // An empty option is an error, not a fall-through to the environment, so saves don't land
        // in a folder the player did not ask for.
        if (cliDir->empty()) return Failure("--data-dir was given an empty folder name");
        dir = *cliDir;
    } else if (appFolder.empty()) {
        // With no folder name to append, the store would land directly in the data directory
        // shared by all programs.
        return Failure("no data folder was given and the game names no folder of its own; give one with --data-dir DIR");
    } else if (const char* xdg = Environment("XDG_DATA_HOME"); xdg != nullptr && fs::path(xdg).is_absolute()) {
        dir = fs::path(xdg) / appFolder;
    } else if (const char* home = Environment("HOME"); home != nullptr) {
        dir = fs::path(home) / ".local" / "share" / appFolder;
    } else {
        return Failure("cannot choose a data folder: neither XDG_DATA_HOME nor HOME is set; give one with --data-dir DIR");
    }

    std::error_code ec;
    // Relative paths start from the current directory: in /home/u, "x/../saves" becomes
    // /home/u/saves once normalised, by text alone, without following links.
    fs::path absolute = fs::absolute(dir, ec);
    if (ec) return Failure("cannot use the data folder '" + dir.string() + "': " + ec.message());
    dir = absolute.lexically_normal();
    // "a/b/" normalises to "a/b/"; the trailing separator would only make messages and joins untidy.
    if (!dir.has_filename() && dir.has_parent_path() && dir != dir.root_path()) dir = dir.parent_path();
    const std::string name = dir.string();

    const fs::file_status status = fs::status(dir, ec);
    // A missing folder may set ec too, so not_found passes through to be created below; other
    // errors end here.
    if (ec && status.type() != fs::file_type::not_found) {
        return Failure("cannot reach the data folder '" + name + "': " + ec.message());
    }
    if (status.type() == fs::file_type::not_found) {
        fs::create_directories(dir, ec);
        if (ec) return Failure("cannot create the data folder '" + name + "': " + ec.message());
    } else if (status.type() != fs::file_type::directory) {
        return Failure("the data folder '" + name + "' is not a folder (something else has that name)");
    }
    // Write and search rights on the folder are what SQLite needs to make its store, WAL and lock files.
    if (::access(name.c_str(), W_OK | X_OK) != 0) {
        return Failure("the data folder '" + name + "' cannot be written: " + std::strerror(errno));
    }
    return DataDirResult{name, std::string()};
}

// Doesn't create the folder, so call it with the path of a successful ResolveDataDir.
std::unique_ptr<SqliteStore> OpenStoreInDataDir(const std::string& dir, std::string& error) {
    return SqliteStore::Open((fs::path(dir) / kStoreFile).string(), error);
}

}  // namespace engine
