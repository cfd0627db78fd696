#pragma once
// The identity of a content folder, for recordings: a replay plays only on the content it was recorded
// with. The hash is taken over the folder's files as they are on disk (each file's path below the
// folder and its bytes, in path order), not over what the loader makes of them, so it follows any
// change of the content's format. Editors' leftovers (names starting with '.', or ending with '~') are
// not content and are left out.
#include <filesystem>
#include <string>

namespace roadsiege {

// 32 hex digits; empty, with error saying why, when a file cannot be read.
std::string ContentHash(const std::filesystem::path& dir, std::string& error);

// The identity of the content as played at a difficulty (--difficulty) other than 1: the folder's hash
// with the factor after it, so that a recording made at one is replayed only at the same.
std::string ContentHashAtDifficulty(std::string contentHash, double difficulty);

// True for a name below the content folder that is an editor's leftover, not content.
bool IsEditorLeftover(const std::filesystem::path& relative);

}  // namespace roadsiege
