#pragma once
// Something whose look follows a merge level.
struct MergeConfig;

class ISkinnable {
public:
    virtual ~ISkinnable() = default;
    virtual void UpdateSkin(const ::MergeConfig* config) = 0;

protected:
    ISkinnable() = default;
    ISkinnable(const ISkinnable&) = default;
    ISkinnable& operator=(const ISkinnable&) = default;
};
