/*
 * Records links in the journal without opening them, and keeps which engine asked to quit.
 */
#include "platform/Application.h"

#include "platform/Engine.h"

namespace platform {

namespace {
const Engine* quitting = nullptr; // the engine whose game asked to quit
} // namespace

void Application::OpenURL(Engine& engine, const std::string& url) {
    engine.Journal().Record("LinkOpened", nullptr, {{"url", url}});
}

void Application::Quit(Engine& engine) {
    // Repeated requests are journalled once.
    if (quitting == &engine) return;
    quitting = &engine;
    engine.Journal().Record("AppQuit", nullptr);
    // Without this, a later engine at the same address would seem to be quitting.
    engine.AtEnd([&engine] {
        if (quitting == &engine) quitting = nullptr;
    });
}

bool Application::QuitRequested(const Engine& engine) { return quitting == &engine; }

} // namespace platform
