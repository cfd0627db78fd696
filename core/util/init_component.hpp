#pragma once
// A once-only set-up guard. A component keeps one for life and calls AwakeInit (or StartInit) with its
// set-up both from its own lifecycle callback and at the head of every public operation that another
// component may call first; whichever call comes first runs the set-up, the rest do nothing.
#include <functional>

namespace Quarrix {

class InitComponent {
public:
    // True when the set-up succeeded and must not run again.
    using Init = std::function<bool()>;

    bool IsAwakeInit() const { return awake_.done; }
    bool IsStartInit() const { return start_.done; }

    // A set-up that returns false runs again on the next call. A call made from inside the running
    // set-up (the set-up using one of its component's own guarded operations) does nothing, instead
    // of starting the set-up over again without end.
    void AwakeInit(const Init& initFunction);
    void StartInit(const Init& initFunction);
    void ResetInit();

private:
    struct Guard {
        bool done = false;
        bool running = false;
    };
    static void Run(Guard& guard, const Init& initFunction);

    Guard awake_;
    Guard start_;
};

}  // namespace Quarrix
