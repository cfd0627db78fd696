#pragma once
// The debug console of the windowed game, drawn with Dear ImGui over the picture and toggled with the
// backquote key: a command line for the world's registered console commands (with "help"), the log,
// and an overlay of frame figures; and a panel over the game for what a developer must see at once.
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"

union SDL_Event;
struct SDL_Window;

namespace engine {
class World;
}

namespace engine::console {

struct FrameFigures {
    float frameMs = 0.f;  // the last drawn frame, step and drawing
    float drawMs = 0.f;
    int drawCalls = 0;
    int triangles = 0;
};

class ImGuiConsole {
public:
    ImGuiConsole(SDL_Window* window, void* glContext);
    ~ImGuiConsole();
    ImGuiConsole(const ImGuiConsole&) = delete;
    ImGuiConsole& operator=(const ImGuiConsole&) = delete;

    // True when the event is the console's and the game should not see it (the toggle key, typing,
    // or the pointer over the console while it is open).
    bool Handle(const SDL_Event& event);
    bool IsOpen() const { return open_; }
    void SetOpen(bool open) { open_ = open; }
    // Extra overlay lines, e.g. ("fighters", count).
    void AddFigure(std::string name, std::function<std::string(World&)> value);
    // Runs a command line as if typed: "help", or a command's name.
    void Execute(World& world, const std::string& line);
    const std::deque<std::string>& Lines() const { return lines_; }

    // A panel over the game, shown whether the console is open or not, until cleared (no lines): the
    // faults of edited content, say.
    void SetPanel(std::string title, std::vector<std::string> lines);
    bool HasPanel() const { return !panelLines_.empty(); }

    // Draws the console and the panel over whatever is in the window's framebuffer (nothing while the
    // console is closed and there is no panel).
    void Draw(World& world, const FrameFigures& figures);

private:
    void Add(std::string line);
    void DrawPanel();
    std::string panelTitle_;
    std::vector<std::string> panelLines_;

    bool open_ = false;
    bool swallowNextText_ = false;
    bool focusInput_ = false;
    bool scrollToEnd_ = false;
    char input_[256] = {};
    std::deque<std::string> lines_;
    std::vector<std::pair<std::string, std::function<std::string(World&)>>> figures_;
    log::Sink previousSink_;
};

}  // namespace engine::console
