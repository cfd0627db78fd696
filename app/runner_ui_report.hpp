#pragma once
// What the headless runner adds for the interface: the console verb, and the
// report sections of the HUD, settings, tutorial, pop-up, time scale and haptics (declared with the
// other sections in runner_game.hpp).
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/runner/script.hpp"

namespace engine {
class World;
}

namespace roadsiege {

// at T console COMMAND: runs a debug console command when its time comes and writes what it prints to
// standard output, one message a line (warnings and errors with their level in front). A command the
// console does not have stops the run (exit code 3) with the list of those it has.
engine::ScriptVerb ConsoleVerb();

void AddUiReportSections(std::vector<std::pair<std::string, std::function<nlohmann::ordered_json(engine::World&)>>>& report);

}  // namespace roadsiege
