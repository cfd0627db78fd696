#pragma once
// Hit points of a fresh owner (a fighter type or a car level). Authored; there is no default.

struct HpConfig {
    float startHp = 0.f;

    float StartHp() const { return startHp; }
};
