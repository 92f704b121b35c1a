#pragma once
// Points the loaders at the pictures and sounds of the built home folder for
// the length of a test, and empties the slots and caches afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "foundation/folders.h"
#include "gamescreen/assets/interface_assets.h"
#include "graphics/media_caches.h"
#include "graphics/sound.h"
#include "platform/message_box.h"

namespace qvtest {

// Points the bitmap and sprite loaders at the built home folder and loads
// the start-up images; for fixtures that clean up in their own way.
inline void UseBuiltBitmaps() {
    const char* h = std::getenv("QV_BUILD_HOME");
    std::filesystem::path home = h ? h : "";
    ASSERT_TRUE(std::filesystem::exists(home / "bin" / "media.stamp")) << home;
    SetDirRoot(kDirBitmaps, (home / "bin" / "bitmaps").string());
    SetDirRoot(kDirSprites, (home / "bin" / "bitmaps" / "groups" / "sprites").string());
    SetSpriteFolder(kDirSprites);
    LoadAllImages();
}

class BuiltMediaTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* h = std::getenv("QV_BUILD_HOME");
        home = h ? std::filesystem::path(h) : std::filesystem::path();
        ASSERT_TRUE(std::filesystem::exists(home / "bin" / "media.stamp")) << home;
        qvplatform::SetHeadlessMode(1);
        SetDirRoot(kDirBitmaps, (home / "bin" / "bitmaps").string());
        SetDirRoot(kDirImages, (home / "bin" / "images").string());
        SetDirRoot(kDirSounds, (home / "bin" / "sounds").string());
        SetDirRoot(kDirSprites, (home / "bin" / "bitmaps" / "groups" / "sprites").string());
        SetSpriteFolder(kDirSprites);
        ASSERT_EQ(LoadAllImages(), 0);
    }
    void TearDown() override {
        ClearImageSlots();
        ReleaseSounds();
        KZ::ClearMediaCaches();
        ResetFolderTable();
        qvplatform::ClearShownBoxes();
        qvplatform::SetHeadlessMode(-1);
    }
    std::filesystem::path home;
};

} // namespace qvtest
