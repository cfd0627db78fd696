/*
 * Passes keys and values to the page's script functions as byte ranges and turns their integer
 * results into the store's answers. Text comes back in two steps, a length first and then a copy
 * of the waiting bytes, so a result has to be taken before the next call that leaves one. Has, Get
 * and All go through Read, which is where an absent key is told from a storage that failed. Large
 * values set aside take a separate path, whose outcome is asked for later.
 */
#include "engine/platform/web/local_storage_store.hpp"

#include "engine/core/log.hpp"

// The page side, in local_storage_store.js: (pointer, length) pairs of UTF-8 bytes in, lengths out; a
// read's bytes are fetched by a second call (roadsiege_store_take) into a buffer of the length returned.
extern "C" {
int roadsiege_store_probe();
// The length of the value, 0 for an empty one; -1 means the key is absent, and other negative
// results mean the read failed.
int roadsiege_store_read(const char* key, int keyLength);
void roadsiege_store_take(char* out);
int roadsiege_store_write(const char* key, int keyLength, const char* value, int valueLength);
int roadsiege_store_remove(const char* key, int keyLength);
int roadsiege_store_count();
int roadsiege_store_key_at(int index);
int roadsiege_store_error();
int roadsiege_store_keep_aside(const char* prefix, int prefixLength, const char* value, int valueLength, int kept);
int roadsiege_store_aside_state();
int roadsiege_store_aside_error();
}

namespace engine {
namespace {

int Length(std::string_view text) { return static_cast<int>(text.size()); }

// The bytes a read left waiting, as a string of the length it returned.
std::string Take(int length) {
    // The length must not be negative, as the cast would turn it into a huge size; callers rule
    // that out first. For a result of 11 the string gets 11 bytes, which the page then overwrites.
    std::string bytes(static_cast<std::size_t>(length), '\0');
    if (length > 0) roadsiege_store_take(bytes.data());
    return bytes;
}

// Call this right after the failing call, before another one can replace the reason.
std::string LastError() { return Take(roadsiege_store_error()); }

std::string Quoted(std::string_view key) {
    std::string text;
    text.reserve(key.size() + 2);
    text += '"';
    text += key;
    text += '"';
    return text;
}

}  // namespace

LocalStorageStore::LocalStorageStore() {
    available_ = roadsiege_store_probe() == 1;
    if (!available_)
        log::Error("store: the page's local storage cannot be used (" + LastError() +
                   "); progress is kept in memory only and will not survive a reload");
}

bool LocalStorageStore::Has(std::string_view key) const { return Read(key).Found(); }

// An absent key and a failed read both give nullopt; a caller that must tell them apart uses Read.
std::optional<std::string> LocalStorageStore::Get(std::string_view key) const {
    ReadResult result = Read(key);
    if (!result.Found()) return std::nullopt;
    return std::move(result.value);
}

KeyValueStore::ReadResult LocalStorageStore::Read(std::string_view key) const {
    ReadResult result;
    const int length = roadsiege_store_read(key.data(), Length(key));
    if (length >= 0) {
        result.status = ReadResult::Status::Found;
        result.value = Take(length);
    } else if (length != -1) {
        // Counted even when the storage is unavailable, although the log line below is then
        // skipped.
        CountFailedRead();
        result.status = ReadResult::Status::Failed;
        result.error = LastError();
        // A storage the page cannot use at all was reported once, when the store was made.
        if (available_) log::Error("store: could not read " + Quoted(key) + " from the page's local storage: " + result.error);
    }
    return result;
}

bool LocalStorageStore::Set(std::string_view key, std::string_view value) {
    const int stored = roadsiege_store_write(key.data(), Length(key), value.data(), Length(value));
    if (stored == 1) return true;
    CountFailedWrite();
    log::Error("store: could not set " + Quoted(key) + " in the page's local storage: " + LastError());
    return false;
}

bool LocalStorageStore::Delete(std::string_view key) {
    const int removed = roadsiege_store_remove(key.data(), Length(key));
    // 1 means an entry was removed and 0 that there was none. Both are successes for the storage,
    // so only a negative result is counted as a failed write.
    if (removed >= 0) return removed == 1;
    CountFailedWrite();
    if (available_) log::Error("store: could not delete " + Quoted(key) + " from the page's local storage: " + LastError());
    return false;
}

bool LocalStorageStore::KeepAside(std::string_view prefix, std::string_view value, int kept) {
    // True means only that the page took the value on; AsideResult tells whether it is still
    // pending, kept or failed.
    if (roadsiege_store_keep_aside(prefix.data(), Length(prefix), value.data(), Length(value), kept) == 1) return true;
    log::Error("store: cannot keep a value in " + AsidePlace() + ": " + LastError());
    return false;
}

KeyValueStore::AsideState LocalStorageStore::AsideResult(std::string& error) const {
    switch (roadsiege_store_aside_state()) {
        case 1: return AsideState::Pending;
        case 2: return AsideState::Kept;
        default: break;
    }
    // The error is written only on this path, which takes every state but 1 and 2; otherwise the
    // caller's string stays as it was.
    error = Take(roadsiege_store_aside_error());
    return AsideState::Failed;
}

std::string LocalStorageStore::AsidePlace() const { return "the page's IndexedDB (database \"roadsiege\", object store \"kept\")"; }

std::map<std::string, std::string> LocalStorageStore::All() const {
    std::map<std::string, std::string> values;
    const int count = roadsiege_store_count();
    if (count < 0) {
        CountFailedRead();
        if (available_) log::Error("store: could not list the page's local storage: " + LastError());
        return values;
    }
    for (int i = 0; i < count; ++i) {
        const int length = roadsiege_store_key_at(i);
        if (length < 0) {
            CountFailedRead();
            continue;
        }
        // The key's bytes must be taken before Read, which leaves a result of its own waiting.
        std::string key = Take(length);
        ReadResult read = Read(key);
        // An entry that is gone or unreadable by now is left out, so the map can hold fewer
        // entries than the count.
        if (read.Found()) values.emplace(std::move(key), std::move(read.value));
    }
    return values;
}

}  // namespace engine
