#pragma once
// The widget application, the generated bitmaps folder, the interface
// fonts and the button pictures for the dialog tests.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "foundation/folders.h"
#include "foundation/ui/bitmap_button.h"
#include "graphics/media_caches.h"
#include "platform/message_box.h"
#include "testsupport/test_dirs.h"

namespace qvtest {

inline std::filesystem::path BuiltBitmaps() {
    const char* home = std::getenv("QV_BUILD_HOME");
    return std::filesystem::path(home ? home : "") / "bin" / "bitmaps";
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetDirRoot(kDirBitmaps, BuiltBitmaps().string());
        KZ::InitMediaLibrary();
        qvplatform::ClearShownBoxes();
    }
    void TearDown() override {
        KZUI::SetNamedBitmapLoader(nullptr);
        KZ::ClearMediaCaches();
        ResetFolderTable();
        qvplatform::SetHeadlessMode(-1);
        qvplatform::ClearScript();
        qvplatform::ClearShownBoxes();
    }
};

} // namespace qvtest
