/*
 * Draws a developer overlay with Dear ImGui: a log with a command line, the last frame's figures,
 * and a panel of lines that shows even while the console is closed. Log messages come in through a
 * sink set in the constructor, typed commands through Execute; both add to lines_, which Draw
 * prints. Handle is given each SDL event and answers whether the game should be kept from it. The
 * window and GL context must be live at construction and outlast the object, since the destructor
 * shuts the ImGui backends down.
 */
#include "engine/console/imgui_console.hpp"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <cstdio>

#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/gl/shader.hpp"
#include "engine/services/debug_console.hpp"

namespace engine::console {
namespace {
// The oldest lines are dropped beyond this, so a long session cannot grow lines_ without end, and
// the log Draw submits each frame stays bounded.
constexpr std::size_t kMaxLines = 500;

// Counts the node itself too: a leaf gives 1, a node with two leaves gives 3.
std::size_t CountNodes(const Node& n) {
    std::size_t c = 1;
    for (std::size_t i = 0; i < n.ChildCount(); ++i) c += CountNodes(*n.Child(i));
    return c;
}

// Draw colours a line by these words at its start ("warning:", "error:"), so a change here needs
// the same change there.
const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

ImGuiConsole::ImGuiConsole(SDL_Window* window, void* glContext) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing written next to the game
    ImGui::StyleColorsDark();
    ImGui::GetStyle().WindowRounding = 6.f;
    ImGui_ImplSDL2_InitForOpenGL(window, glContext);
    // The version line put before ImGui's shaders must suit the context: GLSL ES 3.00 on OpenGL
    // ES, GLSL 3.30 core on the desktop.
    ImGui_ImplOpenGL3_Init(gl::ContextIsEs() ? "#version 300 es" : "#version 330 core");
    // Messages are kept for the console, and still printed where they went before.
    previousSink_ = log::SetSink([this](LogLevel level, std::string_view m) {
        Add(std::string(LevelName(level)) + ": " + std::string(m));
        if (previousSink_) previousSink_(level, m);
        else log::WriteToStderr(level, m);
    });
}

ImGuiConsole::~ImGuiConsole() {
    // The sink captures this, so it is taken out first: a message logged during the shutdown below
    // goes to the earlier sink and no longer into lines_.
    log::SetSink(std::move(previousSink_));
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

void ImGuiConsole::Add(std::string line) {
    lines_.push_back(std::move(line));
    while (lines_.size() > kMaxLines) lines_.pop_front();
    scrollToEnd_ = true;
}

void ImGuiConsole::AddFigure(std::string name, std::function<std::string(World&)> value) { figures_.emplace_back(std::move(name), std::move(value)); }

bool ImGuiConsole::Handle(const SDL_Event& e) {
    // A scancode is the key's place on the keyboard, so the toggle does not move with the layout.
    // Repeats are left out, or holding the key would flick the console open and shut.
    if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_GRAVE && !e.key.repeat) {
        open_ = !open_;
        focusInput_ = open_;
        swallowNextText_ = true;  // the key's own character is not typed into the line
        return true;
    }
    // SDL sends typed text as an event of its own after the key press. Text other than a backquote
    // still clears the flag, then goes on as usual.
    if (e.type == SDL_TEXTINPUT && swallowNextText_) {
        swallowNextText_ = false;
        if (e.text.text[0] == '`') return true;
    }
    // While the console is closed ImGui is fed no events, and the game gets them.
    if (!open_) return false;
    ImGui_ImplSDL2_ProcessEvent(&e);
    const ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL: return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT: return io.WantCaptureKeyboard;
        default: return false;
    }
}

void ImGuiConsole::Execute(World& world, const std::string& line) {
    std::string name = line;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    while (!name.empty() && name.front() == ' ') name.erase(name.begin());
    if (name.empty()) return;
    Add("> " + name);
    DebugConsole* console = world.GetSubsystem<DebugConsole>();
    if (name == "help") {
        Add("help: this list");
        if (console)
            for (const ConsoleCommand& c : console->Commands()) Add(c.name + ": " + c.description);
        return;
    }
    if (!console || !console->Run(name)) Add("no command '" + name + "'; 'help' lists them");
}

void ImGuiConsole::SetPanel(std::string title, std::vector<std::string> lines) {
    panelTitle_ = std::move(title);
    panelLines_ = std::move(lines);
}

void ImGuiConsole::DrawPanel() {
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    const float width = vp->WorkSize.x - 24.f;
    ImGui::SetNextWindowPos(ImVec2(vp->WorkPos.x + 12.f, vp->WorkPos.y + vp->WorkSize.y * 0.18f), ImGuiCond_Always);
    ImGui::SetNextWindowSizeConstraints(ImVec2(width, 0.f), ImVec2(width, vp->WorkSize.y * 0.6f));
    ImGui::SetNextWindowBgAlpha(0.92f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.32f, 0.05f, 0.06f, 1.f));
    ImGui::PushStyleColor(ImGuiCol_TitleBg, ImVec4(0.62f, 0.1f, 0.1f, 1.f));
    ImGui::PushStyleColor(ImGuiCol_TitleBgActive, ImVec4(0.62f, 0.1f, 0.1f, 1.f));
    ImGui::Begin(panelTitle_.c_str(), nullptr,
                 ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
    ImGui::PushTextWrapPos(0.f);
    for (const std::string& line : panelLines_) ImGui::TextUnformatted(line.c_str());
    ImGui::PopTextWrapPos();
    ImGui::End();
    ImGui::PopStyleColor(3);
}

void ImGuiConsole::Draw(World& world, const FrameFigures& f) {
    if (!open_ && panelLines_.empty()) return;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    if (!panelLines_.empty()) DrawPanel();
    // A frame begun with NewFrame must be ended with Render, so with the console closed this path
    // finishes the frame itself once the panel is drawn.
    if (!open_) {
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        return;
    }

    // The overlay: what a frame costs and how much there is.
    ImGui::SetNextWindowPos(ImVec2(vp->WorkPos.x + 8.f, vp->WorkPos.y + 8.f));
    ImGui::SetNextWindowBgAlpha(0.55f);
    ImGui::Begin("##figures", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                     ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoMove);
    ImGui::Text("frame %.2f ms (drawing %.2f ms)", static_cast<double>(f.frameMs), static_cast<double>(f.drawMs));
    ImGui::Text("draw calls %d, triangles %d", f.drawCalls, f.triangles);
    std::size_t nodes = 0;
    for (std::size_t i = 0; i < world.RootCount(); ++i) nodes += CountNodes(*world.Root(i));
    const Physics* physics = world.GetSubsystem<Physics>();
    ImGui::Text("nodes %zu, bodies %zu", nodes, physics ? physics->BodyCount() : std::size_t{0});
    for (const auto& [name, value] : figures_) ImGui::Text("%s %s", name.c_str(), value(world).c_str());
    ImGui::End();

    // The console: the log above, the command line below.
    const float width = vp->WorkSize.x - 16.f;
    // In a work area 720 high the console is 324 high and starts at 388, which leaves the margin
    // of 8 below it.
    const float height = vp->WorkSize.y * 0.45f;
    ImGui::SetNextWindowPos(ImVec2(vp->WorkPos.x + 8.f, vp->WorkPos.y + vp->WorkSize.y - height - 8.f), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(width, height), ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.85f);
    ImGui::Begin("Console (`)", nullptr, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse);
    // Room kept under the log for the command line: a negative height tells BeginChild to fill
    // what is left but for that much.
    const float footer = ImGui::GetStyle().ItemSpacing.y + ImGui::GetFrameHeightWithSpacing();
    ImGui::BeginChild("##log", ImVec2(0.f, -footer), false, ImGuiWindowFlags_HorizontalScrollbar);
    for (const std::string& line : lines_) {
        const bool warn = line.rfind("warning:", 0) == 0, err = line.rfind("error:", 0) == 0;
        if (warn || err) ImGui::PushStyleColor(ImGuiCol_Text, err ? ImVec4(1.f, 0.45f, 0.4f, 1.f) : ImVec4(1.f, 0.85f, 0.4f, 1.f));
        ImGui::TextUnformatted(line.c_str());
        if (warn || err) ImGui::PopStyleColor();
    }
    if (scrollToEnd_) ImGui::SetScrollHereY(1.f);
    scrollToEnd_ = false;
    ImGui::EndChild();
    if (focusInput_) {
        ImGui::SetKeyboardFocusHere();
        focusInput_ = false;
    }
    ImGui::SetNextItemWidth(-1.f);
    if (ImGui::InputTextWithHint("##command", "a command, or 'help'", input_, sizeof input_, ImGuiInputTextFlags_EnterReturnsTrue)) {
        // Copied out before the buffer is cleared, since Execute still needs the text.
        const std::string line = input_;
        input_[0] = '\0';
        Execute(world, line);
        // Enter ends the editing of the field, so the focus is asked for again on the next frame.
        focusInput_ = true;
    }
    ImGui::End();

    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace engine::console
