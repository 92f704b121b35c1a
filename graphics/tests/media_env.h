/*
 * Gives media tests a disposable set of folders: SetUp points four folder kinds at subfolders
 * named by their numbers, and TearDown resets the folder table, the texts and the caches, because
 * these live outside the fixture and would carry over into the next test. A test places its input
 * with Write, calls the loaders, then compares the texts of the shown boxes through Boxes.
 */
#pragma once
// A fresh bitmaps, images and sounds folder per test, the squawk texts set
// to their keys (so tests can tell them apart), scripted boxes, and every
// media cache emptied afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/folders.h"
#include "foundation/message_dictionary.h"
#include "graphics/media_caches.h"
#include "graphics/sound.h"
#include "platform/message_box.h"
#include "testsupport/test_dirs.h"

namespace fx {

// SetUp and TearDown walk this same list, so a key added here is also erased again.
inline constexpr const char* kMediaKeys[] = {
    "CantFindImage",  "CantLoadImage",  "CantUncompressSprite", "CantFindSound", "CantLoadSound",
    "DSFileIsntWave", "DSCreateFailed", "DSCreateNull",         "DSCantCreate",  "DSCantSetCoop"};

class MediaTest : public ::testing::Test {
protected:
    void SetUp() override {
        qvplatform::SetHeadlessMode(1);
        qvplatform::ClearScript();
        qvplatform::ClearShownBoxes();
        for (const char* key : kMediaKeys) TheMessageDictionary().Entries()[key] = key;
        root = qvtest::FreshDir("media");
        for (int kind : {kDirBitmaps, kDirImages, kDirSounds, kDirSprites}) {
            const auto dir = root / std::to_string(kind);
            std::filesystem::create_directories(dir);
            SetDirRoot(kind, dir.string());
        }
    }
    void TearDown() override {
        ReleaseSound();
        KZ::ClearMediaCaches();
        ResetFolderTable();
        for (const char* key : kMediaKeys) TheMessageDictionary().Entries().erase(key);
        qvplatform::ClearShownBoxes();
        qvplatform::SetHeadlessMode(-1);
    }
    std::filesystem::path Dir(int kind) const { return root / std::to_string(kind); }
    void Write(int kind, const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        // An ofstream creates no folders, so a name such as "buttons/VY_SENDU.bmp" needs its
        // subfolder made before the call.
        std::ofstream(Dir(kind) / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    static std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& b : qvplatform::ShownBoxes()) texts.push_back(b.text);
        return texts;
    }
    std::filesystem::path root;
};

} // namespace fx
