// A writer killed at random moments must leave one whole value behind: the last committed one, or the one
// it was committing. Never a torn value, never an older one, never none once one has committed.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

#include "engine/store/sqlite_store.hpp"
#include "engine/store/temp_folder.hpp"

using namespace engine;
using engine::testing::TempFolder;

namespace {

constexpr const char* kKey = "save";

std::uint32_t Checksum(std::string_view text) {
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

std::uint64_t Mix(std::uint64_t x) {  // splitmix64: sizes that jump around from one write to the next
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// "<seq>|<padding>|<checksum of what precedes, 8 hex>", 10 bytes to 8 KB long, the same for the same seq.
std::string MakeValue(std::uint64_t seq) {
    const std::size_t size = 10 + Mix(seq) % (8192 - 10 + 1);
    std::string value = std::to_string(seq) + "|";
    const std::size_t tail = 1 + 8;
    for (std::size_t i = 0; value.size() + tail < size; ++i) value += static_cast<char>('a' + (seq + i) % 26);
    char sum[16];
    std::snprintf(sum, sizeof sum, "|%08x", static_cast<unsigned>(Checksum(value)));
    return value + sum;
}

// The seq of a well-formed value, or a description of what is wrong with it.
bool ParseValue(const std::string& value, std::uint64_t& seq, std::string& problem) {
    const std::size_t first = value.find('|');
    const std::size_t last = value.rfind('|');
    if (first == std::string::npos || first == last || value.size() - last != 9) {
        problem = "malformed (" + std::to_string(value.size()) + " bytes)";
        return false;
    }
    char sum[16];
    std::snprintf(sum, sizeof sum, "%08x", static_cast<unsigned>(Checksum(std::string_view(value).substr(0, last))));
    if (value.compare(last + 1, 8, sum) != 0) {
        problem = "checksum mismatch (" + std::to_string(value.size()) + " bytes)";
        return false;
    }
    seq = std::stoull(value.substr(0, first));
    if (value != MakeValue(seq)) {
        problem = "not the value written for seq " + std::to_string(seq);
        return false;
    }
    return true;
}

// The child: its own connection, writing until killed; after each Set returns it reports the seq.
[[noreturn]] void RunWriter(const std::string& path, std::uint64_t firstSeq, int reportFd) {
    std::string error;
    auto store = SqliteStore::Open(path, error);
    if (!store) {
        std::fprintf(stderr, "writer: %s\n", error.c_str());
        _exit(2);
    }
    for (std::uint64_t seq = firstSeq;; ++seq) {
        if (!store->Set(kKey, MakeValue(seq))) _exit(3);
        if (::write(reportFd, &seq, sizeof seq) != static_cast<ssize_t>(sizeof seq)) _exit(4);
    }
}

}  // namespace

TEST(SqliteStoreCrash, WriterKilledAtRandomMomentsLeavesOneWholeCommittedValue) {
    TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::string path = folder.File("store.sqlite3");
    std::mt19937 random(20240611u);

    constexpr int kRounds = 120;
    // Every sixth round the kill comes right after the fork, often while the writer is still opening (and
    // recovering) the store; the others wait for a first commit, so at least 100 kills land mid-write.
    constexpr int kEarlyEvery = 6;
    std::uint64_t lastKnown = 0;  // the newest seq known committed; 0 while none is
    int killsWhileWriting = 0;
    std::uint64_t writes = 0;

    for (int round = 0; round < kRounds; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const std::uint64_t firstSeq = lastKnown + 1;
        // The parent holds no connection here: each check below opens and closes its own.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            RunWriter(path, firstSeq, fds[1]);
        }
        ::close(fds[1]);

        const bool early = round % kEarlyEvery == kEarlyEvery - 1;
        if (early) {
            std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 5000)(random)));
        } else {
            pollfd wait{fds[0], POLLIN, 0};
            ASSERT_EQ(::poll(&wait, 1, 10000), 1) << "round " << round << ": the writer never committed";
            std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(random)));
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "round " << round << ": the writer stopped by itself, exit status " << WEXITSTATUS(status);

        std::uint64_t maxReported = 0;
        std::uint64_t reported = 0;
        // Each report is one write of 8 bytes to a pipe, which the kernel never splits.
        while (::read(fds[0], &reported, sizeof reported) == static_cast<ssize_t>(sizeof reported)) {
            maxReported = std::max(maxReported, reported);
            ++writes;
        }
        ::close(fds[0]);
        if (maxReported >= firstSeq) ++killsWhileWriting;

        std::string error;
        auto store = SqliteStore::Open(path, error);
        ASSERT_TRUE(store) << "round " << round << ": " << error;
        const auto value = store->Get(kKey);
        store.reset();
        if (!value) {
            ASSERT_EQ(lastKnown, 0u) << "round " << round << ": the value is missing after seq " << lastKnown << " committed";
            ASSERT_LT(maxReported, firstSeq) << "round " << round << ": missing although seq " << maxReported << " committed";
            continue;
        }
        std::uint64_t seq = 0;
        std::string problem;
        ASSERT_TRUE(ParseValue(*value, seq, problem)) << "round " << round << ": torn value: " << problem;
        // The last commit reported, or the one the writer was in when killed (committed, not yet reported).
        const std::uint64_t lowest = std::max(lastKnown, maxReported);
        const std::uint64_t highest = std::max(firstSeq, maxReported + 1);
        ASSERT_GE(seq, lowest) << "round " << round << ": an older value came back";
        ASSERT_LE(seq, highest) << "round " << round << ": a value never written came back";
        lastKnown = seq;
    }
    EXPECT_GE(killsWhileWriting, 50);
    RecordProperty("writes", static_cast<int>(writes));
    RecordProperty("kills_while_writing", killsWhileWriting);
}
