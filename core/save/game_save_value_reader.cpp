// Reads the stored save record straight into a GameSaveValue, checking every value against the shape
// of the record as the parser delivers it. No JSON tree is built, so no recursive code ever walks the
// text, and nesting is cut off at kMaxJsonDepth however deep the text goes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/save/save_load_controller.hpp"

namespace Quarrix {
namespace {

using Json = nlohmann::json;
using Record = SaveLoadController::GameSaveValue;
using Roadsiege::SimpleCar;

// Both limits count bytes of the source text, not of the message; an escaped byte takes four
// characters there.
constexpr std::size_t kShownKeyBytes = 40;
constexpr std::size_t kShownMessageBytes = 200;

// Messages stay printable ASCII whatever bytes the text held (invalid UTF-8 included).
void AppendPrintable(std::string& out, std::string_view s, std::size_t limit) {
    const std::size_t n = std::min(s.size(), limit);
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            // A newline byte comes out as \x0A: four characters and the terminator, which fit in
            // the buffer.
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    if (s.size() > limit) out += "...";
}

// What a JSON value at a given place must be (and, for a container, what it is).
enum class Slot { Record, Int, Bool, ResourceMap, CostMap, Grid, GridColumn, Cell, Skip };

// The texts are worded to follow "expected " in Mismatch.
const char* Expectation(Slot slot) {
    switch (slot) {
        case Slot::Record: return "a JSON object";
        case Slot::Int: return "a 32-bit integer";
        case Slot::Bool: return "true or false";
        case Slot::ResourceMap: return "an object of ResourceType names to integers";
        case Slot::CostMap: return "an object of BuyContetType names to integers";
        case Slot::Grid: return "null or an array of columns";
        case Slot::GridColumn: return "an array of cells";
        case Slot::Cell: return "an object with \"MergeIndex\" and \"Cost\"";
        case Slot::Skip: return "any value";
    }
    return "?";
}

// The order is a contract with RecordKey: a name's position is both its case number there and its
// bit in Frame::seen. Insert or move a name only together with the cases.
constexpr std::array<std::string_view, 11> kMemberNames{
    "Resources",       "LevelNumber", "MoneyCount", "GameFieldValues", "OpenRowsCount",       "LastOpenCarIndex",
    "BuyContentCosts", "isOnVibration", "isOnSounds", "isOnBackgroundSound", "TutorialIndex",
};

// Bits of Frame::seen in a cell's frame. A record's frame uses the same field with positions in
// kMemberNames instead.
constexpr unsigned kCellMergeIndex = 1u;
constexpr unsigned kCellCost = 2u;

// The parser calls one method per token. A value event asks Expected() what may stand here, stores
// through the target that key() prepared, then calls Advance(). Containers push a frame when they
// open and pop it when they close. Returning false stops the parse. Values go straight into the
// record as they arrive, so a failed parse leaves it partly filled.
class RecordReader final : public nlohmann::json_sax<Json> {
public:
    // Push refuses to go beyond this depth, so the reserved stack does not have to grow during a
    // parse.
    explicit RecordReader(Record& record) : record_(record) { stack_.reserve(SaveLoadController::kMaxJsonDepth); }

    const std::string& Error() const { return error_; }

    // Returns false so that a handler can record the error and stop the parser in one return
    // statement.
    bool Fail(const std::string& where, std::string_view what) {
        error_ = where.empty() ? "top level" : where;
        error_ += ": ";
        error_ += what;
        return false;
    }

    // Null is a value only for the grid, where it means that there is none. A null LevelNumber,
    // for example, fails with "expected a 32-bit integer, found null".
    bool null() override {
        const Slot s = Expected();
        if (s == Slot::Grid) {
            record_.GameFieldValues.reset();
        } else if (s != Slot::Skip) {
            return Mismatch(s, "null");
        }
        Advance();
        return true;
    }

    bool boolean(bool value) override {
        const Slot s = Expected();
        if (s == Slot::Bool) {
            *stack_.back().boolTarget = value;
        } else if (s != Slot::Skip) {
            return Mismatch(s, value ? "true" : "false");
        }
        Advance();
        return true;
    }

    // The parser sends integers with a minus sign here and those without one to number_unsigned.
    bool number_integer(number_integer_t value) override {
        const Slot s = Expected();
        if (s == Slot::Int) {
            if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
                return OutOfRange(std::to_string(value));
            *stack_.back().intTarget = static_cast<std::int32_t>(value);
        } else if (s != Slot::Skip) {
            return Mismatch(s, "a number");
        }
        Advance();
        return true;
    }

    bool number_unsigned(number_unsigned_t value) override {
        const Slot s = Expected();
        if (s == Slot::Int) {
            // Compared as unsigned, because a value above the signed 64-bit range would turn
            // negative in a signed comparison and slip through. 2147483647 passes and 2147483648
            // does not.
            if (value > static_cast<number_unsigned_t>(std::numeric_limits<std::int32_t>::max()))
                return OutOfRange(std::to_string(value));
            *stack_.back().intTarget = static_cast<std::int32_t>(value);
        } else if (s != Slot::Skip) {
            return Mismatch(s, "a number");
        }
        Advance();
        return true;
    }

    // Also what integers too long for 64 bits arrive as. A whole value in range is accepted (3.0 or
    // 3e0 is 3); a fraction, or anything beyond 32 bits, is not.
    bool number_float(number_float_t value, const string_t& token) override {
        const Slot s = Expected();
        if (s == Slot::Int) {
            // The range is tested before the cast below, since converting a double that does not
            // fit the integer is undefined. Both limits are exact in a double, so 2147483647.0 is
            // still accepted.
            const bool whole = std::isfinite(value) && value == std::trunc(value);
            if (!whole || value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
                std::string what = "expected a 32-bit integer, found ";
                AppendPrintable(what, token, kShownKeyBytes);
                return Fail(PathHere(), what);
            }
            *stack_.back().intTarget = static_cast<std::int32_t>(value);
        } else if (s != Slot::Skip) {
            return Mismatch(s, "a number");
        }
        Advance();
        return true;
    }

    // No part of the record holds a string, so one is accepted only inside a skipped value.
    bool string(string_t& /*value*/) override {
        const Slot s = Expected();
        if (s != Slot::Skip) return Mismatch(s, "a string");
        Advance();
        return true;
    }

    // JSON text has no binary values, but the SAX interface requires the method.
    bool binary(binary_t& /*value*/) override { return Mismatch(Expected(), "binary data"); }

    bool start_object(std::size_t /*elements*/) override {
        const Slot s = Expected();
        switch (s) {
            case Slot::Record:
            case Slot::ResourceMap:
            case Slot::CostMap:
            case Slot::Skip: return Push(s, false);
            // One cell_ serves all cells in turn, so it is reset before the fields of the next one
            // arrive.
            case Slot::Cell: cell_ = SimpleCar::Empty(); return Push(s, false);
            default: return Mismatch(s, "an object");
        }
    }

    bool start_array(std::size_t /*elements*/) override {
        const Slot s = Expected();
        switch (s) {
            case Slot::Grid: columns_.clear(); return Push(s, true);
            // The column is added empty; end_object appends the cells to it as they close.
            case Slot::GridColumn: columns_.emplace_back(); return Push(s, true);
            case Slot::Skip: return Push(s, true);
            default: return Mismatch(s, "an array");
        }
    }

    // The key stays in the frame until the next one replaces it, so errors in the value, however
    // deep, can name it in their path. The old targets are cleared so that a value cannot land in
    // the previous member.
    bool key(string_t& name) override {
        Frame& f = stack_.back();
        f.key = name;
        f.intTarget = nullptr;
        f.boolTarget = nullptr;
        switch (f.container) {
            case Slot::Record: return RecordKey(f);
            case Slot::ResourceMap: return MapKey(f, record_.Resources, kResourceTypeNames, "ResourceType");
            case Slot::CostMap: return MapKey(f, record_.BuyContentCosts, kBuyContetTypeNames, "BuyContetType");
            case Slot::Cell: return CellKey(f);
            // Inside a skipped object anything goes, repeated keys included.
            default: f.next = Slot::Skip; return true;
        }
    }

    // Popping comes before Advance() because it is the parent's index that must move. When the
    // record itself closes, the stack is empty and Advance() does nothing.
    bool end_object() override {
        const Frame& f = stack_.back();
        if (f.container == Slot::Cell) {
            // Both fields of a cell are required, while a member missing from the record just
            // keeps its initial value. The path is the cell's own, without the last key read in
            // it.
            if (!(f.seen & kCellMergeIndex)) return Fail(ContainerPath(), "grid cell without \"MergeIndex\"");
            if (!(f.seen & kCellCost)) return Fail(ContainerPath(), "grid cell without \"Cost\"");
            columns_.back().push_back(cell_);
        }
        stack_.pop_back();
        Advance();
        return true;
    }

    bool end_array() override {
        const Frame& f = stack_.back();
        if (f.container == Slot::GridColumn) {
            // The first column is compared with itself and so sets the height for the rest. If it
            // has 3 cells and the second has 2, the error is reported at GameFieldValues[1].
            const std::size_t have = columns_.back().size();
            const std::size_t want = columns_.front().size();
            if (have != want) {
                return Fail(ContainerPath(), std::to_string(have) + " cells where GameFieldValues[0] has " +
                                                 std::to_string(want) + "; every column must have as many cells");
            }
        } else if (f.container == Slot::Grid) {
            // Runs before the pop, since its error path relies on the grid's frame still being on
            // the stack.
            if (!BuildGrid()) return false;
        }
        stack_.pop_back();
        Advance();
        return true;
    }

    bool parse_error(std::size_t position, const std::string& lastToken, const nlohmann::detail::exception& ex) override {
        std::string what;
        if (ex.id == 406) {  // a number beyond what a double holds
            what = "number out of range: ";
            AppendPrintable(what, lastToken, kShownKeyBytes);
        } else {
            // The library's text already names line and column; its "[json.exception...]" tag does not help.
            std::string_view detail = ex.what();
            // Cuts a leading "[json.exception.parse_error.101] " down to what follows it; the 2
            // covers the bracket and the space. Text without such a tag is kept whole.
            if (const auto tag = detail.find("] "); !detail.empty() && detail[0] == '[' && tag != std::string_view::npos)
                detail.remove_prefix(tag + 2);
            what = "not well-formed JSON (byte " + std::to_string(position) + "): ";
            AppendPrintable(what, detail, kShownMessageBytes);
        }
        return Fail(PathHere(), what);
    }

private:
    // One open container. The targets point into the record or into cell_ and are valid only for
    // the value that follows the key.
    struct Frame {
        Slot container;
        bool isArray;
        std::string key;         // objects: the key being read
        std::size_t index = 0;   // arrays: the element being read
        Slot next = Slot::Skip;  // objects: what the current key's value must be
        std::int32_t* intTarget = nullptr;
        bool* boolTarget = nullptr;
        unsigned seen = 0;  // bits of the members (or cell fields) already read, to catch repeats
    };

    // With nothing open, the value is the top-level one and must be the record. In an object the
    // last key decides; in an array the kind of container does, and elements of a skipped array
    // are skipped too.
    Slot Expected() const {
        if (stack_.empty()) return Slot::Record;
        const Frame& f = stack_.back();
        if (!f.isArray) return f.next;
        switch (f.container) {
            case Slot::Grid: return Slot::GridColumn;
            case Slot::GridColumn: return Slot::Cell;
            default: return Slot::Skip;
        }
    }

    // The JSON path of the first `depth` levels, e.g. GameFieldValues[1][0].Cost.
    std::string PathTo(std::size_t depth) const {
        // For the example, the frames are the record with key GameFieldValues, the grid at index
        // 1, the column at index 0 and the cell with key Cost. The dot is left out before the
        // first key.
        std::string path;
        for (std::size_t d = 0; d < depth; ++d) {
            const Frame& f = stack_[d];
            if (f.isArray) {
                path += '[';
                path += std::to_string(f.index);
                path += ']';
            } else {
                if (d > 0) path += '.';
                AppendPrintable(path, f.key, kShownKeyBytes);
            }
        }
        return path;
    }
    std::string PathHere() const { return PathTo(stack_.size()); }
    // Leaves out the innermost frame, so the path names the container itself. Needs an open
    // container, or the subtraction would wrap.
    std::string ContainerPath() const { return PathTo(stack_.size() - 1); }

    bool Mismatch(Slot expected, std::string_view found) {
        std::string what = "expected ";
        what += Expectation(expected);
        what += ", found ";
        what += found;
        return Fail(PathHere(), what);
    }
    bool OutOfRange(const std::string& value) {
        return Fail(PathHere(), "expected a 32-bit integer, found " + value + " (out of range)");
    }

    // Skipped containers count towards the depth as well. The test comes before the push, so
    // exactly kMaxJsonDepth containers may be open and the next one fails.
    bool Push(Slot container, bool isArray) {
        if (stack_.size() >= static_cast<std::size_t>(SaveLoadController::kMaxJsonDepth))
            return Fail(PathHere(), "nested deeper than " + std::to_string(SaveLoadController::kMaxJsonDepth) + " levels");
        Frame f;
        f.container = container;
        f.isArray = isArray;
        stack_.push_back(std::move(f));
        return true;
    }
    // A container's index moves on when the container closes, so paths inside it name it.
    void Advance() {
        if (!stack_.empty() && stack_.back().isArray) ++stack_.back().index;
    }

    bool RecordKey(Frame& f) {
        const auto it = std::find(kMemberNames.begin(), kMemberNames.end(), f.key);
        if (it == kMemberNames.end()) {
            f.next = Slot::Skip;  // a member of another version of the record
            return true;
        }
        const auto member = static_cast<unsigned>(it - kMemberNames.begin());
        // LevelNumber is at position 1, so its bit is 2; a second LevelNumber finds that bit set.
        // Unknown members have returned by now and may repeat.
        if (f.seen & (1u << member)) return Fail(PathHere(), "member appears twice");
        f.seen |= 1u << member;
        switch (member) {
            case 0: f.next = Slot::ResourceMap; break;
            case 1: IntMember(f, record_.LevelNumber); break;
            case 2: IntMember(f, record_.MoneyCount); break;
            case 3: f.next = Slot::Grid; break;
            case 4: IntMember(f, record_.OpenRowsCount); break;
            case 5: IntMember(f, record_.LastOpenCarIndex); break;
            case 6: f.next = Slot::CostMap; break;
            case 7: BoolMember(f, record_.isOnVibration); break;
            case 8: BoolMember(f, record_.isOnSounds); break;
            case 9: BoolMember(f, record_.isOnBackgroundSound); break;
            case 10: IntMember(f, record_.TutorialIndex); break;
        }
        return true;
    }

    // Turns a key name into its enum value and makes the map entry that the next number fills. An
    // unknown name is an error that lists the known ones, unlike an unknown record member, which
    // is skipped.
    template <class Enum, std::size_t N>
    bool MapKey(Frame& f, InsertionOrderedMap<Enum, std::int32_t>& map,
                const std::array<std::pair<Enum, std::string_view>, N>& names, std::string_view typeName) {
        const Enum* type = nullptr;
        for (const auto& entry : names)
            if (entry.second == f.key) type = &entry.first;
        if (!type) {
            std::string what = "\"";
            AppendPrintable(what, f.key, kShownKeyBytes);
            what += "\" is not a ";
            what += typeName;
            what += " (known:";
            for (const auto& entry : names) {
                what += ' ';
                what += entry.second;
            }
            what += ')';
            return Fail(PathHere(), what);
        }
        // The map itself remembers which keys were read, so no bits of Frame::seen are used here.
        if (map.Contains(*type)) return Fail(PathHere(), "key appears twice");
        // The value is the very next event, so the entry cannot move before it is filled.
        IntMember(f, map.Set(*type, 0));
        return true;
    }

    bool CellKey(Frame& f) {
        unsigned bit = 0;
        if (f.key == "MergeIndex") {
            bit = kCellMergeIndex;
            IntMember(f, cell_.MergeIndex);
        } else if (f.key == "Cost") {
            bit = kCellCost;
            IntMember(f, cell_.Cost);
        } else {
            return Fail(PathHere(), "unknown key in a grid cell (a cell holds only \"MergeIndex\" and \"Cost\")");
        }
        // Checked after the target is set, which does no harm: the failure ends the parse before a
        // value can be stored.
        if (f.seen & bit) return Fail(PathHere(), "key appears twice");
        f.seen |= bit;
        return true;
    }

    static void IntMember(Frame& f, std::int32_t& target) {
        f.next = Slot::Int;
        f.intTarget = &target;
    }
    static void BoolMember(Frame& f, bool& target) {
        f.next = Slot::Bool;
        f.boolTarget = &target;
    }

    // Copies the columns into the fixed-size grid once its dimensions are known. end_array has
    // already made the columns equally long, so the first one speaks for all. An empty array gives
    // a grid of 0 by 0, which is not the same as null.
    bool BuildGrid() {
        constexpr auto kMaxSide = static_cast<std::size_t>(std::numeric_limits<int>::max());
        const std::size_t cells = columns_.empty() ? 0 : columns_.front().size();
        // The grid takes int dimensions, so larger sizes must be turned away before the casts
        // below.
        if (columns_.size() > kMaxSide || cells > kMaxSide) return Fail(ContainerPath(), "grid too large");
        Roadsiege::SimpleCarGrid grid(static_cast<int>(columns_.size()), static_cast<int>(cells));
        for (int i = 0; i < grid.ColumnCount(); ++i)
            for (int j = 0; j < grid.CellsPerColumn(); ++j)
                grid.At(i, j) = columns_[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
        record_.GameFieldValues = std::move(grid);
        columns_.clear();
        return true;
    }

    // Not owned: the record must outlive the reader.
    Record& record_;
    std::vector<Frame> stack_;
    std::vector<std::vector<SimpleCar>> columns_;  // the grid being read
    SimpleCar cell_;                                // the grid cell being read
    std::string error_;
};

}  // namespace

// On failure the caller's record is left as it was and error says where and why. On success the
// record is replaced as a whole and error is not touched.
bool SaveLoadController::GameSaveValue::FromJson(std::string_view text, GameSaveValue& record, std::string& error) {
    if (text.empty()) {
        error = "top level: empty text";
        return false;
    }
    // The parser takes a NUL byte for the end of its input, so `{...}` followed by a NUL and anything
    // at all would read as that record. JSON text never holds a NUL byte, not even inside a string.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        error = "top level: not well-formed JSON (byte " + std::to_string(nul) +
                "): a NUL byte; the stored text must be one JSON value with nothing after it";
        return false;
    }
    // The reader fills this scratch record, so a text that breaks off halfway leaves nothing
    // behind in the caller's.
    GameSaveValue parsed;
    RecordReader reader(parsed);
    bool ok = false;
    try {
        // By default the parser also demands the end of the text after the value, so trailing
        // characters make it fail.
        ok = Json::sax_parse(text.data(), text.data() + text.size(), &reader);
    } catch (const std::exception& e) {  // only resource exhaustion gets here; the reader itself never throws
        error = "could not be read: ";
        AppendPrintable(error, e.what(), kShownMessageBytes);
        return false;
    }
    if (!ok || !reader.Error().empty()) {
        error = reader.Error().empty() ? "top level: unreadable" : reader.Error();
        return false;
    }
    record = std::move(parsed);
    return true;
}

}  // namespace Quarrix
