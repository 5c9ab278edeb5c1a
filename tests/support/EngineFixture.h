#pragma once

#include "app/GameSetup.h"
#include "platform/DataFolder.h"
#include "platform/Engine.h"

#include <gtest/gtest.h>

#include <memory>

// A fresh engine per test: its own temporary data folder, the real content, a fixed frame time and every
// game component registered. Errors in the debug log fail the test unless the test expects them.
class EngineTest : public ::testing::Test {
protected:
    static constexpr float FrameTime = 0.1f;

    EngineTest() { StartEngine(); }
    ~EngineTest() override {
        if (engine && !expectLogErrors) {
            EXPECT_EQ(engine->Log().CountAtLeast(platform::LogLevel::Error), 0u) << LogText();
        }
    }

    // Ends the current engine and starts a new one on the same data folder, as a restart of the game does.
    void Restart() {
        engine.reset();
        StartEngine();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->Step();
    }
    // Steps whole frames until at least `seconds` of real time have passed.
    void StepSeconds(float seconds) {
        const double end = engine->Clock().RealTime() + seconds - 1e-6;
        while (engine->Clock().RealTime() < end) engine->Step();
    }

    std::string LogText() const {
        std::string text;
        for (const auto& entry : engine->Log().Entries()) text += entry.message + "\n";
        return text;
    }

    platform::TemporaryFolder dataFolder{"armory-forge-test"};
    std::unique_ptr<platform::Engine> engine;
    bool expectLogErrors = false;

private:
    void StartEngine() {
        platform::EngineOptions options;
        options.dataFolder = dataFolder.Path();
        options.contentFolder = AF_TEST_CONTENT_DIR;
        options.fixedFrameTime = FrameTime;
        options.echoLog = false;
        engine = std::make_unique<platform::Engine>(options);
        RegisterGame(*engine);
    }
};
