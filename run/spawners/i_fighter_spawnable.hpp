#pragma once
// A fighter spawner: produces one fighter at once.
namespace Quarrix::Roadsiege {

class IFighterSpawnable {
public:
    virtual ~IFighterSpawnable() = default;
    virtual void Spawn() = 0;

protected:
    IFighterSpawnable() = default;
    IFighterSpawnable(const IFighterSpawnable&) = default;
    IFighterSpawnable& operator=(const IFighterSpawnable&) = default;
};

}  // namespace Quarrix::Roadsiege
