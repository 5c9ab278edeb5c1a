#pragma once

#include <string>

namespace platform {

class Engine;

// What the game asks of the device outside its own screen: opening a page in the browser and quitting.
// The browser opening is kept in the event journal ("LinkOpened" with its "url") for replays and tests;
// a quit ends the game's loop after the frame.
class Application {
public:
    static void OpenURL(Engine& engine, const std::string& url);
    static void Quit(Engine& engine);
    static bool QuitRequested(const Engine& engine);
};

} // namespace platform
