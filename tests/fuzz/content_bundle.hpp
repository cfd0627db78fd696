#pragma once
// A content folder written as one text, for the content loader's fuzzer and the test that replays its
// seeds. The text is a list of entries, each starting on a line of its own:
//
//   === configs/rewards.json          a file: the bytes up to the next entry line are its contents
//   === configs/alias.json -> configs/rewards.json      a symbolic link (its target may not exist)
//   === @base                         start from the game's own content folder, the entries on top
//
// A text that does not start with "=== " is one file, "input.json". Paths are cleaned into the folder:
// only letters, digits, '.', '_' and '-' in at most 4 names of at most 40 bytes, no "." or "..".
// At most kMaxFiles entries are taken.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace contentbundle {

namespace fs = std::filesystem;

inline constexpr std::size_t kMaxFiles = 64;
inline constexpr std::string_view kEntry = "=== ";
inline constexpr std::string_view kBase = "@base";
inline constexpr std::string_view kLink = " -> ";

struct File {
    std::string path;
    std::string bytes;
    std::optional<std::string> linkTo;  // a symbolic link to this path of the folder
};

struct Bundle {
    bool overBase = false;
    std::vector<File> files;
};

inline std::string CleanPath(std::string_view raw) {
    std::string out;
    std::size_t names = 0;
    std::size_t from = 0;
    while (from <= raw.size() && names < 4) {
        std::size_t slash = raw.find('/', from);
        if (slash == std::string_view::npos) slash = raw.size();
        std::string name(raw.substr(from, std::min<std::size_t>(slash - from, 40)));
        from = slash + 1;
        for (char& c : name)
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-')) c = '_';
        if (name.empty() || name == "." || name == "..") continue;
        out += (out.empty() ? "" : "/") + name;
        ++names;
    }
    return out.empty() ? "input.json" : out;
}

inline Bundle Decode(std::string_view input) {
    Bundle bundle;
    if (input.substr(0, kEntry.size()) != kEntry) {
        bundle.files.push_back({"input.json", std::string(input), std::nullopt});
        return bundle;
    }
    std::size_t at = 0;
    while (at < input.size() && bundle.files.size() < kMaxFiles) {
        std::size_t eol = input.find('\n', at);
        if (eol == std::string_view::npos) eol = input.size();
        const std::string_view header = input.substr(at + kEntry.size(), eol - std::min(eol, at + kEntry.size()));
        const std::size_t body = std::min(eol + 1, input.size());
        std::size_t next = input.find(std::string("\n") + std::string(kEntry), eol);
        const std::string_view bytes = input.substr(body, (next == std::string_view::npos ? input.size() : next) - body);
        at = next == std::string_view::npos ? input.size() : next + 1;
        if (header == kBase) {
            bundle.overBase = true;
        } else if (const std::size_t arrow = header.find(kLink); arrow != std::string_view::npos) {
            bundle.files.push_back({CleanPath(header.substr(0, arrow)), std::string(), CleanPath(header.substr(arrow + kLink.size()))});
        } else {
            bundle.files.push_back({CleanPath(header), std::string(bytes), std::nullopt});
        }
    }
    return bundle;
}

inline std::string Encode(const Bundle& bundle) {
    std::string out;
    if (bundle.overBase) out += std::string(kEntry) + std::string(kBase) + "\n";
    for (const File& f : bundle.files) {
        if (!out.empty() && out.back() != '\n') out += '\n';
        if (f.linkTo) out += std::string(kEntry) + f.path + std::string(kLink) + *f.linkTo + "\n";
        else out += std::string(kEntry) + f.path + "\n" + f.bytes;
    }
    return out;
}

// Every .json file below a folder, with its path below it (and its bytes, if asked), in name order.
inline std::vector<File> ReadFolder(const fs::path& root, bool withBytes = true) {
    std::vector<File> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        File file{it->path().lexically_relative(root).generic_string(), std::string(), std::nullopt};
        if (withBytes) {
            std::ifstream in(it->path(), std::ios::binary);
            file.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        files.push_back(std::move(file));
    }
    std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.path < b.path; });
    return files;
}

// Makes `dir` (emptied first) the folder the bundle describes: the base's files (`baseFiles`, listed
// from `base`) as links to them when it says so, then its own entries over them. An entry that cannot
// be made (a file where the bundle has a folder of the same name) is left out, as a player could not
// have made it either.
inline void WriteFolder(const Bundle& bundle, const fs::path& base, const std::vector<File>& baseFiles, const fs::path& dir) {
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    const auto make = [&](const std::string& path, auto&& write) {
        std::error_code e;
        const fs::path at = dir / path;
        fs::create_directories(at.parent_path(), e);
        if (fs::is_symlink(fs::symlink_status(at, e)) || fs::is_regular_file(fs::symlink_status(at, e))) fs::remove(at, e);
        write(at);
    };
    if (bundle.overBase)
        for (const File& f : baseFiles)
            make(f.path, [&](const fs::path& at) {
                std::error_code e;
                fs::create_symlink(fs::absolute(base / f.path), at, e);
            });
    for (const File& f : bundle.files) {
        make(f.path, [&](const fs::path& at) {
            std::error_code e;
            if (f.linkTo) {
                fs::create_symlink(dir / *f.linkTo, at, e);
            } else if (!fs::exists(fs::symlink_status(at, e))) {
                std::ofstream(at, std::ios::binary) << f.bytes;
            }
        });
    }
}

// The seeds: every file of the content folder alone (its own faults: references that lead nowhere,
// fields, ranges), and every file over the whole folder (the full load, each file the one to change).
inline std::vector<std::pair<std::string, std::string>> Seeds(const std::filesystem::path& contentDir) {
    std::vector<std::pair<std::string, std::string>> seeds;
    for (const File& f : ReadFolder(contentDir)) {
        std::string name = f.path;
        for (char& c : name)
            if (c == '/') c = '_';
        seeds.emplace_back("alone_" + name, Encode({false, {f}}));
        seeds.emplace_back("over_" + name, Encode({true, {f}}));
    }
    return seeds;
}

}  // namespace contentbundle
