#pragma once
// What the save record reader promises for any text at all, checked by the fuzzer and by the test
// that replays its seed corpus: a refused text leaves the record it was to fill untouched, with a
// printable reason; an accepted one is one JSON value with nothing after it, and gives a record that
// is written and read back unchanged.
#include <limits>
#include <string>
#include <string_view>

#include "core/save/save_load_controller.hpp"

namespace recordcheck {

using Record = Quarrix::SaveLoadController::GameSaveValue;

// A record unlike any default, so that a change by a refused text cannot go unseen.
inline Record Sentinel() {
    Record r;
    r.Resources.Set(Quarrix::ResourceType::Money, 987654);
    r.LevelNumber = 42;
    r.GameFieldValues = Quarrix::Roadsiege::SimpleCarGrid(2, 1);
    r.GameFieldValues->At(1, 0) = Quarrix::Roadsiege::SimpleCar(3, std::numeric_limits<int>::min());
    r.OpenRowsCount = 3;
    r.BuyContentCosts.Set(BuyContetType::Row, 7);
    r.isOnSounds = false;
    r.TutorialIndex = -9;
    return r;
}

// Empty when the promise holds for text, else what broke.
inline std::string CheckRecordText(std::string_view text) {
    const Record sentinel = Sentinel();
    Record record = sentinel;
    std::string error;
    if (!Record::FromJson(text, record, error)) {
        if (!(record == sentinel)) return "a refused text changed the record (" + error + ")";
        if (error.empty()) return "a text was refused without a reason";
        for (const char c : error)
            if (c < 0x20 || c > 0x7e) return "the reason for a refusal holds an unprintable byte";
        return std::string();
    }
    // One JSON value and nothing after it: an accepted text with anything added must be refused.
    for (const std::string_view tail : {std::string_view("\0{}", 3), std::string_view(" 1"), std::string_view("}")}) {
        Record extended = sentinel;
        std::string ignored;
        if (Record::FromJson(std::string(text) + std::string(tail), extended, ignored)) return "an accepted text is still accepted with data after it";
    }
    const std::string written = record.ToJson();
    Record back = sentinel;
    std::string backError;
    if (!Record::FromJson(written, back, backError)) return "the written form of an accepted record is refused: " + backError;
    if (!(back == record)) return "an accepted record reads back different: " + written;
    if (back.ToJson() != written) return "an accepted record is written differently the second time: " + written;
    return std::string();
}

}  // namespace recordcheck
