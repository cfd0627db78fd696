/*
 * Turns a content folder into a fingerprint string. ContentHash walks the tree, drops the paths
 * IsEditorLeftover rejects, sorts the rest and feeds them through one running XXH3 128-bit state.
 * Failure comes back as an empty string with the error text set, and ContentHashAtDifficulty
 * passes that empty string on unchanged, so it still reads as a failure.
 */
#include "app/content_hash.hpp"

#include "engine/runner/checked_input.hpp"

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>
#include <vector>

namespace roadsiege {

bool IsEditorLeftover(const std::filesystem::path& relative) {
    // Tests the folders on the way as well as the file's own name, so .git/config is a leftover
    // because of .git.
    for (const auto& part : relative) {
        const std::string name = part.string();
        if (!name.empty() && (name.front() == '.' || name.back() == '~')) return true;
    }
    return false;
}

std::string ContentHashAtDifficulty(std::string contentHash, double difficulty) {
    if (difficulty == 1.0 || contentHash.empty()) return contentHash;
    // One word: a recording keeps the hash as one.
    return contentHash + "-difficulty-" + engine::FormatLimit(difficulty);
}

std::string ContentHash(const std::filesystem::path& dir, std::string& error) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path relative = fs::relative(it->path(), dir);
        if (IsEditorLeftover(relative)) {
            // Keeps the walk out of a leftover folder's whole subtree.
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file()) files.push_back(relative.generic_string());
    }
    if (ec) {
        error = "cannot list the content folder '" + dir.string() + "': " + ec.message();
        return std::string();
    }
    // Directory iteration has no guaranteed order, so without the sort the same files could hash
    // differently on another machine.
    std::sort(files.begin(), files.end());
    XXH3_state_t state;
    XXH3_128bits_reset(&state);
    std::vector<char> bytes;
    for (const std::string& name : files) {
        std::ifstream in(dir / name, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // A file that cannot be opened has failbit set but not eofbit, and ends the hash here.
        if (!in && !in.eof()) {
            error = "cannot read the content file '" + (dir / name).string() + "'";
            return std::string();
        }
        // Each file as its name, a zero, its length in eight bytes, little end first, and its bytes:
        // no two different folders read alike.
        XXH3_128bits_update(&state, name.data(), name.size() + 1);
        unsigned char length[8];
        // Shifting gives the same bytes whatever the processor's byte order: a size of 300 becomes
        // 44, 1 and six zeros.
        for (int i = 0; i < 8; ++i) length[i] = static_cast<unsigned char>(static_cast<std::uint64_t>(bytes.size()) >> (8 * i));
        XXH3_128bits_update(&state, length, sizeof length);
        XXH3_128bits_update(&state, bytes.data(), bytes.size());
    }
    const XXH128_hash_t hash = XXH3_128bits_digest(&state);
    char text[40];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(hash.high64), static_cast<unsigned long long>(hash.low64));
    return text;
}

}  // namespace roadsiege
