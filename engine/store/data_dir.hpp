#pragma once
// Where the game keeps what it stores between runs: one folder, holding store.sqlite3.
#include <memory>
#include <optional>
#include <string>

#include "engine/store/sqlite_store.hpp"

namespace engine {

// The store's file in the data folder.
inline constexpr const char* kStoreFileName = "store.sqlite3";

struct DataDirResult {
    std::string path;   // the folder, absolute; empty on error
    std::string error;  // empty on success
};

// The folder, in this order: cliDir (the --data-dir option) if given; else $XDG_DATA_HOME/APP when
// XDG_DATA_HOME is set to an absolute path (a relative one is ignored, as the XDG base directory rules
// require); else $HOME/.local/share/APP, where APP is the game's appFolder (never change it once shipped:
// players' saves live there). The folder and its parents are created if missing. An error
// names the folder and the reason when it cannot be created or is not a writable folder.
DataDirResult ResolveDataDir(const std::optional<std::string>& cliDir, const std::string& appFolder);

// Opens DIR/store.sqlite3 (see SqliteStore::Open for the errors).
std::unique_ptr<SqliteStore> OpenStoreInDataDir(const std::string& dir, std::string& error);

}  // namespace engine
