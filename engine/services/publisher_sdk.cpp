/*
 * Keeps a user and usage counts in two JSON files and reports level starts and finishes as event
 * lines. The constructor loads both files and moves an unreadable one aside before a fresh one may
 * take its place. A finished level appends its event, raises levelCount and rewrites the
 * statistics file. With an empty data folder the paths are empty and everything stays in memory.
 */
#include "engine/services/publisher_sdk.hpp"

#include <fstream>
#include <sstream>
#include <system_error>

namespace engine {
namespace {
using nlohmann::ordered_json;
namespace fs = std::filesystem;

// An empty folder gives an empty path, the sign for memory only, where joining would name a file
// in the working directory.
fs::path In(const fs::path& folder, const char* name) { return folder.empty() ? folder : folder / name; }

bool Exists(const fs::path& file) {
    // The error code keeps the check from throwing; a file that cannot be examined counts as
    // absent.
    std::error_code ec;
    return !file.empty() && fs::is_regular_file(file, ec);
}

// The file's object, or none with what is wrong in `error`.
std::optional<ordered_json> ReadObject(const fs::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "it cannot be opened";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off by the false, bad or empty text gives a discarded value instead
    // of a throw.
    ordered_json j = ordered_json::parse(text.str(), nullptr, false);
    if (j.is_discarded()) {
        error = "it is not valid JSON";
        return std::nullopt;
    }
    if (!j.is_object()) {
        error = "it does not hold a JSON object";
        return std::nullopt;
    }
    return j;
}

std::optional<PublisherUser> ParseUser(const ordered_json& j, std::string& error) {
    const auto id = j.find("userId");
    // The order matters: the type is tested before get, which throws for anything but a string.
    if (id == j.end() || !id->is_string() || id->get<std::string>().empty()) {
        error = "field 'userId' must be a non-empty string";
        return std::nullopt;
    }
    const auto consent = j.find("consent");
    std::optional<ConsentStatus> status;
    // A missing field, a wrong type and an unknown word all leave status empty, so one message
    // covers them.
    if (consent != j.end() && consent->is_string()) status = ConsentStatusFromString(consent->get<std::string>());
    if (!status) {
        error = "field 'consent' must be one of \"Unknown\", \"Granted\", \"Denied\"";
        return std::nullopt;
    }
    return PublisherUser{id->get<std::string>(), *status};
}

std::optional<UsageStats> ParseStats(const ordered_json& j, std::string& error) {
    UsageStats s;
    const std::pair<const char*, int*> fields[] = {{"levelCount", &s.levelCount}, {"interCount", &s.interCount}, {"rewardCount", &s.rewardCount}};
    for (const auto& [name, out] : fields) {
        const auto it = j.find(name);
        // A number written as 3.0 counts as a float and is refused. The bounds make the cast to
        // int below exact.
        if (it == j.end() || !it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > 0x7fffffff) {
            error = std::string("field '") + name + "' must be a whole number from 0 to 2147483647";
            return std::nullopt;
        }
        *out = static_cast<int>(it->get<long long>());
    }
    return s;
}

// Reads in two steps, the JSON object and then its fields. Whichever fails leaves its reason in
// error, so one log line serves both.
template <class T, class Parse>
std::optional<T> ReadFile(const fs::path& file, const char* what, Parse parse) {
    std::string error;
    std::optional<T> value;
    if (auto j = ReadObject(file, error)) value = parse(*j, error);
    if (!value) log::Error("PublisherSdk: cannot read the " + std::string(what) + " file '" + file.string() + "': " + error);
    return value;
}

// Whole or not at all: a crash while writing leaves the previous file.
void WriteFile(const fs::path& file, const ordered_json& j) {
    std::error_code ec;
    // The result is not looked at, because a folder that could not be made shows up when the
    // stream below fails to open.
    fs::create_directories(file.parent_path(), ec);
    // Beside the target, so that the rename stays within one file system.
    const fs::path tmp = file.string() + ".tmp";
    {
        // The block closes the stream before the rename, as Windows may refuse to rename an open
        // file.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << j.dump() << "\n";
        // Brings buffered write errors out before the check; without it a full disk could go
        // unnoticed until the stream closes.
        out.flush();
        if (!out) {
            log::Error("PublisherSdk: could not write '" + tmp.string() + "'; '" + file.string() + "' keeps its previous content");
            return;
        }
    }
    fs::rename(tmp, file, ec);
    if (ec) log::Error("PublisherSdk: could not replace '" + file.string() + "': " + ec.message());
}

// False if it could not be moved: the file must then not be overwritten.
bool SetAside(const fs::path& file) {
    std::error_code ec;
    const fs::path bad = file.string() + ".bad";
    // Replaces an earlier .bad file, so the latest unreadable one is what remains.
    fs::rename(file, bad, ec);
    if (ec) {
        log::Error("PublisherSdk: could not move '" + file.string() + "' aside to '" + bad.string() + "': " + ec.message() +
                   "; it is left as it is and this run keeps its data in memory only");
        return false;
    }
    log::Warning("PublisherSdk: kept the unreadable '" + file.string() + "' as '" + bad.string() + "' and started afresh");
    return true;
}

std::string NewUserId(Random& random) {
    static const char kHex[] = "0123456789abcdef";
    std::string id;
    // The index must stay within 0 to 15, so this relies on RangeInt leaving out its upper end:
    // kHex[16] is the terminating zero. A new id takes 32 draws from the caller's generator, while
    // a user read from the file takes none.
    for (int i = 0; i < 32; ++i) id += kHex[random.RangeInt(0, 16)];
    return id;
}

// The field names and the consent text must match what ParseUser accepts, or the next start would
// set the file aside.
ordered_json ToJson(const PublisherUser& u) {
    ordered_json j;
    j["userId"] = u.userId;
    j["consent"] = ToString(u.consent);
    return j;
}

// Must write the same three fields that ParseStats requires.
ordered_json ToJson(const UsageStats& s) {
    ordered_json j;
    j["levelCount"] = s.levelCount;
    j["interCount"] = s.interCount;
    j["rewardCount"] = s.rewardCount;
    return j;
}

// The service field tells these lines from those JsonlAnalytics writes under the same file name.
ordered_json Event(const char* name) {
    ordered_json e;
    e["service"] = "publisher";
    e["event"] = name;
    return e;
}
}  // namespace

// Any value other than Win reads as "lose".
std::string_view ToString(LevelResult result) { return result == LevelResult::Win ? "win" : "lose"; }

std::string_view ToString(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown: return "Unknown";
        case ConsentStatus::Granted: return "Granted";
        case ConsentStatus::Denied: return "Denied";
    }
    return "?";
}

std::optional<ConsentStatus> ConsentStatusFromString(std::string_view text) {
    // Compares with ToString's own words, case included, so reading and writing cannot drift
    // apart. A new status must be added to this list as well.
    for (ConsentStatus s : {ConsentStatus::Unknown, ConsentStatus::Granted, ConsentStatus::Denied})
        if (ToString(s) == text) return s;
    return std::nullopt;
}

JsonlPublisherSdk::JsonlPublisherSdk(const fs::path& dataFolder, Random& random)
    : userFile_(In(dataFolder, "publisher_user.json")), statsFile_(In(dataFolder, "publisher_stats.json")), lines_(In(dataFolder, "analytics.jsonl")) {
    // False when there is no data folder, and below when an unreadable file could not be moved;
    // the new user then lives in memory only.
    bool writeUser = !userFile_.empty();
    std::optional<PublisherUser> user;
    if (Exists(userFile_)) {
        user = ReadUserFile();
        if (!user) writeUser = SetAside(userFile_);
    }
    if (user) {
        user_ = *user;
    } else {
        user_.userId = NewUserId(random);
        if (writeUser) WriteFile(userFile_, ToJson(user_));
    }
    // A missing file is no error: stats_ keeps its initial values. If an unreadable one cannot be
    // moved aside, statsWritable_ keeps WriteStats from overwriting it.
    if (Exists(statsFile_)) {
        if (auto stats = ReadStatsFile()) stats_ = *stats;
        else if (!SetAside(statsFile_)) statsWritable_ = false;
    }
}

bool JsonlPublisherSdk::HasUserFile() const { return Exists(userFile_); }
bool JsonlPublisherSdk::HasStatsFile() const { return Exists(statsFile_); }

std::optional<PublisherUser> JsonlPublisherSdk::ReadUserFile() const {
    // A missing file gives none silently; an unreadable one gives none with an error in the log.
    if (!HasUserFile()) return std::nullopt;
    return ReadFile<PublisherUser>(userFile_, "user", ParseUser);
}

std::optional<UsageStats> JsonlPublisherSdk::ReadStatsFile() const {
    if (!HasStatsFile()) return std::nullopt;
    return ReadFile<UsageStats>(statsFile_, "statistics", ParseStats);
}

void JsonlPublisherSdk::WriteStats() {
    if (statsWritable_ && !statsFile_.empty()) WriteFile(statsFile_, ToJson(stats_));
}

void JsonlPublisherSdk::ReportLevelStart(std::string_view levelId, bool measureFrameRate, std::string_view skin, std::string_view gameType) {
    ordered_json e = Event("levelStart");
    e["levelId"] = levelId;
    e["measureFrameRate"] = measureFrameRate;
    e["skin"] = skin;
    e["gameType"] = gameType;
    // A start is not counted, so the statistics file is left alone.
    lines_.Append(std::move(e));
}

void JsonlPublisherSdk::ReportLevelFinished(std::string_view levelId, LevelResult result, std::string_view reason, std::string_view enemy,
                                            std::string_view gameType) {
    ordered_json e = Event("levelFinished");
    e["levelId"] = levelId;
    e["result"] = ToString(result);
    // The enumerator's number goes into the data, so renumbering LevelResult would change the
    // meaning of lines already written.
    e["resultValue"] = static_cast<int>(result);
    e["reason"] = reason;
    e["enemy"] = enemy;
    e["gameType"] = gameType;
    lines_.Append(std::move(e));
    // Stops at the largest int, which is also the most ParseStats accepts; going past it would be
    // undefined.
    if (stats_.levelCount < 0x7fffffff) ++stats_.levelCount;
    WriteStats();
}

}  // namespace engine
