// Draws a material's icon as a PNG, headless:
//   af-icon --material CamoTiger --out /tmp/tiger.png [--scale 0.5] [--size 256]
// Exits 0 when the icon is written, 1 when it cannot be (no such material, a file that cannot be
// written), 2 on bad arguments.

#include "app/GameSetup.h"
#include "builder/IconTool.h"
#include "platform/DataFolder.h"
#include "platform/Engine.h"
#include "platform/backend/sdl/OffscreenFrame.h"

#include <exception>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    IconToolOptions options;
    if (const auto problem = IconToolOptions::Parse(arguments, options)) {
        std::cerr << "af-icon: " << *problem << "\n" << IconToolOptions::Usage;
        return 2;
    }
    if (options.help) {
        std::cout << IconToolOptions::Usage;
        return 0;
    }
    try {
        platform::TemporaryFolder data("armory-forge-icon");
        platform::EngineOptions engineOptions;
        engineOptions.dataFolder = data.Path();
        engineOptions.contentFolder = options.contentDir;
        engineOptions.echoLog = false;
        platform::Engine engine(engineOptions);
        RegisterGame(engine);
        platform::UseSdlImageServices(engine);
        MakeIcon(engine, options);
        std::cout << "Wrote " << options.out.string() << "\n";
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "af-icon: " << error.what() << "\n";
        return 1;
    }
}
