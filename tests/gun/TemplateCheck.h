#pragma once

#include "gun/TemplateEdits.h"
#include "platform/ContentLibrary.h"
#include "platform/Engine.h"
#include "platform/Error.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// A gun template as it ships in the game's content folder.
inline nlohmann::json RealTemplate(const std::string& file) {
    std::ifstream in(std::string(AF_TEST_CONTENT_DIR) + "/" + file);
    return nlohmann::json::parse(in);
}

// One row of a table of content checks: the changes to a real template and the error they must give.
struct TemplateCase {
    std::string name; // what the change breaks
    std::vector<TemplateEdit> edits;
    std::string pointer; // where the error must point
    std::string problem; // a part of the message it must give
};

inline TemplateEdit Remove(std::string pointer) { return TemplateEdit::Remove(std::move(pointer)); }
inline TemplateEdit Set(std::string pointer, nlohmann::json value) {
    return TemplateEdit::Set(std::move(pointer), std::move(value));
}

// Loads the real `file` changed by `edits` and expects it refused as it loads, with an error that names the
// file, points at `pointer` and says `problem` (a part of its message).
inline void ExpectRefusedOnLoad(platform::Engine& engine, const std::string& file,
                                const std::vector<TemplateEdit>& edits, const std::string& pointer,
                                const std::string& problem) {
    nlohmann::json content = RealTemplate(file);
    for (const TemplateEdit& edit : edits) edit.ApplyTo(content);
    engine.Content().Put(file, content);
    try {
        engine.Instantiate(file);
        FAIL() << file << " loaded";
    } catch (const platform::ContentError& error) {
        EXPECT_EQ(error.File(), file);
        EXPECT_EQ(error.Pointer(), pointer) << error.what();
        EXPECT_NE(error.Problem().find(problem), std::string::npos) << error.what();
    }
}
