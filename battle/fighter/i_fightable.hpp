#pragma once
// What can be fought: its side and its hit points. What a fighter's ray returns, what blows land on
// and what a car's hood rams. Writing a lower Hp is damage; at or below 0 the owner dies.
class IFightable {
public:
    virtual ~IFightable() = default;
    virtual bool IsPlayer() const = 0;
    virtual float Hp() const = 0;
    virtual void SetHp(float value) = 0;

protected:
    IFightable() = default;
    IFightable(const IFightable&) = default;
    IFightable& operator=(const IFightable&) = default;
};
