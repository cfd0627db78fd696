#pragma once

namespace Quarrix {

// The phase of the running level. There is no way back: a restart makes a new level in Start.
enum class LevelState { Start = 0, Fight = 1, Finish = 2 };

}  // namespace Quarrix
