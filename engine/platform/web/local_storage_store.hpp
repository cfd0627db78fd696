#pragma once
// The key-value store of the browser build: the page's local storage (window.localStorage), one entry
// per key under the key's own name, so the save record is the entry "Brakkenfold". Every call reads or
// writes the storage itself; nothing is cached, so a reload (or another tab of the same page) reads what
// was last set.
//
// The storage holds text: values are UTF-8 byte strings, stored as the text they spell, and a value that
// is not valid UTF-8 is refused. A storage that is full (the browser's quota) or refused (storage turned
// off, a sandboxed frame) makes Set return false with the browser's reason logged; what was stored
// before under the key is then unchanged, and the game keeps its record in memory. A read of a storage
// that cannot be reached fails (ReadResult::Status::Failed) rather than reading as absent.
//
// Local storage belongs to the page's origin, not to the game: All() lists every entry of the origin.
//
// Its room is small (about 5 million characters for the whole origin): a value too large to sit beside
// the others, such as an unreadable save record to be kept aside, goes to the page's IndexedDB instead
// (KeepAside: database "roadsiege", object store "kept", one durable transaction), which has far more.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/store/key_value_store.hpp"

namespace engine {

class LocalStorageStore final : public KeyValueStore {
public:
    // Logs once if the page has no usable local storage at all (every Set then fails).
    LocalStorageStore();

    bool Has(std::string_view key) const override;
    std::optional<std::string> Get(std::string_view key) const override;
    // Failed (not absent) when the storage cannot be reached: the record may well be there.
    ReadResult Read(std::string_view key) const override;
    bool Set(std::string_view key, std::string_view value) override;
    bool Delete(std::string_view key) override;
    std::map<std::string, std::string> All() const override;
    bool KeepAside(std::string_view prefix, std::string_view value, int kept) override;
    AsideState AsideResult(std::string& error) const override;
    std::string AsidePlace() const override;

    // False when the page cannot reach its local storage (the reason is in the log).
    bool Available() const { return available_; }

private:
    bool available_ = false;
};

}  // namespace engine
