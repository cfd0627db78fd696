#pragma once
// What a front end brings to the world it plays: the parts that differ between the headless runner,
// the window and the browser. The game's builder (app/game_world.hpp) puts them in, with everything
// else the game needs, the same way for all three, so that what is recorded in one plays again in
// another.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "engine/audio/audio.hpp"
#include "engine/input/touch.hpp"
#include "engine/services/haptics.hpp"
#include "engine/store/key_value_store.hpp"

namespace engine {

struct WorldParts {
    std::uint64_t seed = 1;
    float dt = 1.f / 60.f;                 // the fixed frame time the world is stepped with
    std::unique_ptr<KeyValueStore> store;  // required: the save record lives there
    TouchSource* touches = nullptr;        // none: nothing touches the game
    std::unique_ptr<Audio> audio;          // none: silent
    std::unique_ptr<Haptics> haptics;      // none: no motor (the patterns played are still kept)
    // Empty: analytics are kept in memory and the publisher SDK writes no files.
    std::string dataDir;
    // What the play is recorded as, and where (see engine/runner/recording.hpp).
    struct Record {
        bool on = false;
        std::string madeBy;                  // "runner", "window", "browser"
        std::shared_ptr<std::ostream> file;  // none: kept in memory only
    } record;
};

}  // namespace engine
