#pragma once
// What the content loader promises for any folder at all, checked by its fuzzer and by the test that
// replays the fuzzer's seeds: it returns (no crash, no hang, no exception), and either the content
// loads with no fault or it is refused with at least one fault, each naming its file and saying what
// is wrong in text a terminal shows as it is.
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_install.hpp"
#include "engine/runner/checked_input.hpp"
#include "tests/fuzz/content_bundle.hpp"

namespace contentcheck {

// Empty when the promise holds for the folder, else what broke. `loaded` says which way it went.
inline std::string CheckContentFolder(const std::filesystem::path& folder, bool* loaded = nullptr) {
    std::vector<engine::content::LoadError> errors;
    std::shared_ptr<const engine::content::ContentStore> content;
    try {
        content = roadsiege::LoadGameContent(folder, errors);
    } catch (const std::exception& e) {
        return std::string("the load threw: ") + e.what();
    }
    if (loaded) *loaded = content != nullptr;
    if (content && !errors.empty()) return "the content loaded and yet has faults: " + errors[0].ToString();
    if (!content && errors.empty()) return "the content was refused without a fault";
    for (const auto& e : errors) {
        if (e.file.empty()) return "a fault names no file: " + e.message;
        if (e.message.empty()) return "a fault says nothing: " + e.file;
        // Messages go to a terminal through Printable: what they quote may hold any bytes, but the
        // text must survive it whole (no cut at a NUL, say).
        if (engine::Printable(e.ToString()).empty()) return "a fault prints as nothing";
    }
    return std::string();
}

// The same for a bundle, written into `work` (emptied first) over the base folder it may name.
inline std::string CheckContentBundle(std::string_view input, const std::filesystem::path& base,
                                      const std::vector<contentbundle::File>& baseFiles, const std::filesystem::path& work,
                                      bool* loaded = nullptr) {
    contentbundle::WriteFolder(contentbundle::Decode(input), base, baseFiles, work);
    return CheckContentFolder(work, loaded);
}

}  // namespace contentcheck
