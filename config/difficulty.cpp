#include "config/difficulty.hpp"

#include <map>
#include <set>
#include <string>

#include "battle/fighter/fighter.hpp"
#include "config/car_config.hpp"
#include "config/fighter_config.hpp"
#include "config/hp_config.hpp"
#include "engine/core/node.hpp"
#include "engine/core/template.hpp"
#include "engine/core/world.hpp"

namespace Quarrix::Roadsiege {
namespace {

using engine::content::ContentStore;
using engine::content::LoadError;

// What uses a record: the first user that is no enemy, if any.
struct Users {
    bool enemy = false;
    std::string other;  // "fighter kind 'templates/...'", "car config '...'"
};

}  // namespace

void ApplyDifficulty(ContentStore& content, double factor, std::vector<LoadError>& errors) {
    if (factor == 1.0) return;
    std::map<const ::HpConfig*, Users> hp;
    std::map<const ::FighterAttackConfig*, Users> attack;
    auto use = [](auto& table, const auto* record, bool enemy, const std::string& by) {
        if (!record) return;
        Users& users = table[record];
        if (enemy)
            users.enemy = true;
        else if (users.other.empty())
            users.other = by;
    };
    // The fighter kinds are the templates whose root carries a fighter; they are looked at in a world
    // of their own that never runs.
    engine::World scratch;
    for (const std::string& id : content.TemplateIds()) {
        const engine::Template* tmpl = content.FindTemplate(id);
        const Fighter* fighter = tmpl ? scratch.Prototype(*tmpl).GetComponent<Fighter>() : nullptr;
        const ::GeneralFighterConfig* config = fighter ? fighter->config : nullptr;
        if (!config) continue;
        const std::string by = "fighter kind '" + id + "'";
        use(hp, config->hpConfig, !fighter->IsPlayer(), by);
        use(attack, config->attackConfig, !fighter->IsPlayer(), by);
    }
    for (const auto& [origin, car] : content.Records<CarConfig>()) use(hp, car->hpConfig, false, "car config '" + origin.id + "'");

    const std::size_t before = errors.size();
    auto refuseShared = [&](const auto& table) {
        for (const auto& [record, users] : table) {
            if (!users.enemy || users.other.empty()) continue;
            const auto origin = content.OriginOf(record);
            const std::string name = origin ? "'" + origin->id + "'" : "a record written inside " + users.other;
            errors.push_back({origin ? origin->file : "", origin ? origin->pointer : "",
                              "--difficulty cannot scale " + name + " for the enemies alone: " + users.other +
                                  " uses it too; give the enemy kinds records of their own"});
        }
    };
    refuseShared(hp);
    refuseShared(attack);
    if (errors.size() != before) return;

    // Each record once, however many kinds share it. The store owns every record it hands out and is
    // ours to change here: nothing has been built from it yet.
    const float k = static_cast<float>(factor);
    for (const auto& [record, users] : hp)
        if (users.enemy) const_cast<::HpConfig*>(record)->startHp *= k;
    for (const auto& [record, users] : attack)
        if (users.enemy) const_cast<::FighterAttackConfig*>(record)->damage *= k;
}

}  // namespace Quarrix::Roadsiege
