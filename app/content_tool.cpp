// roadsiege_content_check: checks a content folder as the game loads it and shows templates as the loader
// puts them together, variants and templates built in place included, without starting the game.
//
//   roadsiege_content_check [--content DIR] [ID ...]
//
// Exit code 0 when the folder loads (and every ID is a template or scene of it), 4 when it has faults
// (each printed with its file and JSON pointer, as the game prints them), 2 for an unknown ID.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "app/game_install.hpp"
#include "engine/content/content_store.hpp"
#include "engine/core/log.hpp"
#include "engine/runner/checked_input.hpp"

int main(int argc, char** argv) {
    CLI::App app{"roadsiege_content_check: check the game's content and show its templates as loaded."};
    std::string contentDir = roadsiege::DefaultContentDir().string();
    std::vector<std::string> ids;
    app.add_option("--content", contentDir, "the content folder (default: the one the game was built with)");
    app.add_option("ID", ids, "templates or scenes to show: \"templates/fighters/fighters#Runner\"");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "roadsiege_content_check: %s\n", engine::Printable(e.what()).c_str());
        return 2;
    }
    engine::log::SetPrefix("roadsiege_content_check");
    std::vector<engine::content::LoadError> errors;
    const auto content = roadsiege::LoadGameContent(contentDir, errors);
    for (const auto& e : errors) std::fprintf(stderr, "%s\n", engine::Printable(e.ToString()).c_str());
    if (!content) {
        std::fprintf(stderr, "roadsiege_content_check: the content in '%s' has %zu fault(s)\n", engine::Printable(contentDir).c_str(), errors.size());
        return 4;
    }
    int exit = 0;
    for (const std::string& id : ids) {
        const std::string tree = content->Describe(id);
        if (tree.empty()) {
            std::fprintf(stderr, "roadsiege_content_check: no template or scene has the id '%s'%s\n", engine::Printable(id).c_str(),
                         engine::content::DidYouMean(id, content->TemplateIds()).c_str());
            exit = 2;
            continue;
        }
        std::printf("%s:\n%s", id.c_str(), tree.c_str());
    }
    if (ids.empty()) std::printf("%zu items, no fault\n", content->ItemCount());
    return exit;
}
