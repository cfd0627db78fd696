// The window's loop holds the world while the game is away: a step asked for while the window is
// minimised, unfocused or sent to the background waits until the window is back.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/core/world.hpp"
#include "engine/frontend/window_frontend.hpp"
#include "engine/input/touch.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// The zeroed event leaves windowID at 0, which SDL gives to no real window, so these events reach
// the loop only as long as it does not filter them by window.
SDL_Event WindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// For application events and SDL_QUIT the type alone carries the meaning, so nothing else is
// filled in.
SDL_Event AppEvent(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

}  // namespace

TEST(WindowFrontendTest, AStepWaitsWhileTheWindowIsAwayAndComesWhenItIsBack) {
    const char* display = std::getenv("DISPLAY");
    // An unset and an empty DISPLAY both skip the test before a window is opened, so a machine
    // without a display reports a skip rather than a failed Open.
    if (!display || !*display) GTEST_SKIP() << "no display: run under xvfb-run";
    engine::frontend::FrontendOptions options;
    options.window.width = 180;
    options.window.height = 320;
    // Without vsync, a display's refresh adds nothing to the waits timed below.
    options.window.vsync = false;
    std::string error;
    auto frontend = engine::frontend::WindowFrontend::Open(options, error);
    ASSERT_NE(frontend, nullptr) << error;
    engine::World world;
    engine::ScriptedTouchSource script;
    engine::WorldParts parts;
    // Provide comes first because the next two lines hand the world the touches and audio it puts
    // in parts; the audio is moved out, so parts.audio is spent afterwards.
    frontend->Provide(parts, script);
    world.AddSubsystem<engine::Input>().SetSource(parts.touches);
    world.AdoptSubsystem<engine::Audio>(std::move(parts.audio));
    frontend->Attach(world);
    // One untimed step before any event is pushed: it shows that the loop steps when nothing holds
    // it, and keeps first-step costs out of the timings.
    ASSERT_TRUE(frontend->BeforeFrame(world));

    struct Case {
        const char* what;
        SDL_Event away, back;
    };
    // Each way back undoes its own way away; otherwise the next case would begin with the window
    // still held.
    const Case cases[] = {
        {"minimised", WindowEvent(SDL_WINDOWEVENT_MINIMIZED), WindowEvent(SDL_WINDOWEVENT_RESTORED)},
        {"unfocused", WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
        {"in the background", AppEvent(SDL_APP_WILLENTERBACKGROUND), AppEvent(SDL_APP_DIDENTERFOREGROUND)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SDL_PushEvent takes a non-const pointer and the cases are const, so a copy is pushed. It
        // is queued before the step is asked for, so BeforeFrame finds it waiting.
        SDL_Event away = c.away;
        SDL_PushEvent(&away);
        // The way back comes from elsewhere while the loop waits, as a real window's would.
        std::thread later([back = c.back]() mutable {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            SDL_PushEvent(&back);
        });
        // The clock starts after the thread does, so part of its 400 ms may already be gone: if
        // the thread began sleeping 5 ms earlier, the wait measures about 395. Hence the bound of
        // 380 below.
        const auto start = Clock::now();
        const float timeScale = world.time.timeScale;
        EXPECT_TRUE(frontend->BeforeFrame(world));
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        // Joined before the checks, so the way back has been pushed even if the step came early,
        // and no joinable thread is destroyed, which would end the program.
        later.join();
        EXPECT_GE(waited, 380) << "the step came while the game was away";
        EXPECT_FALSE(frontend->Paused());
        EXPECT_EQ(world.time.timeScale, timeScale) << "pausing leaves the time scale alone";
    }
    // Not away: the next step comes at its time.
    const auto start = Clock::now();
    // 200 ms is half the hold used above: room for a slow machine, yet too short for a step that
    // was still waiting.
    EXPECT_TRUE(frontend->BeforeFrame(world));
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), 200);

    SDL_Event quit = AppEvent(SDL_QUIT);
    SDL_PushEvent(&quit);
    EXPECT_FALSE(frontend->BeforeFrame(world)) << "closing the window ends the run";
}

// With the designer's --watch the game goes on while another window has the focus; minimised, it stops.
TEST(WindowFrontendTest, WithoutPausingWhenUnfocusedOnlyMinimisingHoldsTheStep) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display: run under xvfb-run";
    engine::frontend::FrontendOptions options;
    options.window.width = 180;
    options.window.height = 320;
    options.window.vsync = false;
    // The first test leaves this option alone and expects lost focus to hold the step, so holding
    // is the default and has to be switched off here.
    options.pauseWhenUnfocused = false;
    std::string error;
    auto frontend = engine::frontend::WindowFrontend::Open(options, error);
    ASSERT_NE(frontend, nullptr) << error;
    engine::World world;
    engine::ScriptedTouchSource script;
    engine::WorldParts parts;
    frontend->Provide(parts, script);
    world.AddSubsystem<engine::Input>().SetSource(parts.touches);
    world.AdoptSubsystem<engine::Audio>(std::move(parts.audio));
    frontend->Attach(world);
    ASSERT_TRUE(frontend->BeforeFrame(world));

    struct Case {
        const char* what;
        SDL_Event away, back;
        bool holds;
    };
    const Case cases[] = {
        {"unfocused", WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), false},
        {"minimised", WindowEvent(SDL_WINDOWEVENT_MINIMIZED), WindowEvent(SDL_WINDOWEVENT_RESTORED), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_Event away = c.away;
        SDL_PushEvent(&away);
        std::thread later([back = c.back]() mutable {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            SDL_PushEvent(&back);
        });
        const auto start = Clock::now();
        EXPECT_TRUE(frontend->BeforeFrame(world));
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        later.join();
        // One threshold parts both outcomes: a held step cannot return until the event sent after
        // 400 ms, while a free one returns well before it.
        if (c.holds) EXPECT_GE(waited, 380) << "the step came while the window was minimised";
        else EXPECT_LT(waited, 380) << "the step waited for the focus";
        // After an unfocused step that did not wait, the focus event is still queued; left there,
        // it would be handled during the minimised case's timed step.
        EXPECT_TRUE(frontend->BeforeFrame(world));  // the way back is taken in
    }
}
