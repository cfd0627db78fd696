#include "core/flow/level_template_choice.hpp"

namespace Quarrix {

int LevelTemplatePosition(int levelIndex, int n, int k) {
    if (levelIndex < n) return levelIndex % n;
    // A list no longer than the offset has no cycle: an authoring fault, kept playable on the last level.
    if (n <= k) return n - 1;
    return k + (levelIndex - k) % (n - k);
}

int ClampLevelIndex(int levelIndex, int n) { return levelIndex % n; }

}  // namespace Quarrix
