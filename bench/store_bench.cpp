// What one save costs: a Set of a 4 KB value committed to disk (WAL, synchronous=FULL), and a Get for
// comparison. The store lives in a fresh folder under /tmp, removed afterwards.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "engine/store/sqlite_store.hpp"

namespace {

class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = "/tmp/roadsiege-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~BenchFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    std::string StorePath() const { return (path_ / "store.sqlite3").string(); }

private:
    std::filesystem::path path_;
};

constexpr std::size_t kValueSize = 4096;

void BM_StoreSet4KB(benchmark::State& state) {
    BenchFolder folder;
    std::string error;
    // Declared after the folder, so it is closed before the folder goes.
    auto store = engine::SqliteStore::Open(folder.StorePath(), error);
    if (!store) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::string value(kValueSize, 'v');
    std::uint64_t n = 0;
    for (auto _ : state) {
        // A different value each time, as each save of a run differs from the one before.
        value[n % kValueSize] = static_cast<char>('a' + n % 26);
        ++n;
        if (!store->Set("save", value)) {
            state.SkipWithError("Set failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kValueSize));
}
BENCHMARK(BM_StoreSet4KB)->Unit(benchmark::kMicrosecond);

void BM_StoreGet4KB(benchmark::State& state) {
    BenchFolder folder;
    std::string error;
    auto store = engine::SqliteStore::Open(folder.StorePath(), error);
    if (!store || !store->Set("save", std::string(kValueSize, 'v'))) {
        state.SkipWithError(store ? "Set failed" : error.c_str());
        return;
    }
    for (auto _ : state) {
        auto value = store->Get("save");
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kValueSize));
}
BENCHMARK(BM_StoreGet4KB)->Unit(benchmark::kMicrosecond);

}  // namespace
