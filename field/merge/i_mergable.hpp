#pragma once
// How merging sees a cell content. A merge is asked of the dropped object with the object it was
// dropped on; the dropped one raises MergeComplete and goes, the other rises one level.
#include "core/util/notification.hpp"

struct MergeConfig;

namespace Quarrix::Roadsiege {

class IMergable {
public:
    virtual ~IMergable() = default;

    // The current level, 0 for the first; -1 for an object that has been given no level.
    virtual int MergeIndex() const = 0;
    // Merges this object into secondMergeObject; true when done. Refused (false, nothing changed,
    // nothing raised) for objects of different levels and at the highest level.
    virtual bool Merge(IMergable* secondMergeObject) = 0;
    // Raises this object by one level; called by Merge on the object merged into.
    virtual void SeconObjectMergeAction() = 0;
    // Gives a freshly made object the level described by config.
    virtual void CreateMergeObject(const ::MergeConfig* config) = 0;
    // Raised by the object that is merged away, in subscription order.
    virtual ::Quarrix::Notification<>& MergeComplete() = 0;

protected:
    IMergable() = default;
    IMergable(const IMergable&) = default;
    IMergable& operator=(const IMergable&) = default;
};

}  // namespace Quarrix::Roadsiege
