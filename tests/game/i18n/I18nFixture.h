// A scratch asset folder and settings store per test, and every global fresh before and after.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/GlobalState.h"
#include "engine/events/NotificationCenter.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "i18n/CStrinCfg.h"
#include "i18n/MultiLanguageManager.h"
#include "tests/engine/TempDir.h"

class I18nFixture : public ::testing::Test {
protected:
    void SetUp() override { resetSingletons(); }

    void TearDown() override { engine::GlobalState::shutdown(); }

    /// Every global starts over, looking at this test's folder again: a restart of the app on the same files.
    void resetSingletons() const {
        engine::GlobalState::shutdown();
        engine::FileUtils::getInstance()->setSearchPaths({m_root.string() + "/"});
        engine::UserDefault::setDatabasePath((m_root / "settings.sqlite").string());
    }

    void write(const std::string& relative, const std::string& text) const {
        const std::filesystem::path path = m_root / relative;
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete when
        // write returns. Binary mode keeps the bytes exactly as given.
        std::ofstream(path, std::ios::binary) << text;
    }

    /// A table file holding `items`, e.g. R"(<item key="a" value="b"/>)".
    void writeTable(const std::string& folder, const std::string& items) const {
        write("language/" + folder + "/strMap.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<string>" + items + "</string>\n");
    }

    static std::string text(const char* key) { return getLocalString(key); }

    TempDir m_temp{"korvane-i18n"};
    const std::filesystem::path m_root = m_temp.path();
};
