#pragma once
// Two drawn game windows of one network game in one process, joined by the
// chat and game loopbacks, on the pictures of the built home folder.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "foundation/settings.h"
#include "foundation/tests/test_log.h"
#include "foundation/ui/bitmap_button.h"
#include "gamescreen/assets/interface_assets.h"
#include "gamescreen/board/tests/built_media.h"
#include "gamescreen/screen/mage_board_screen.h"
#include "gamewindow/tests/network_fixture.h"
#include "graphics/media_caches.h"
#include "graphics/sound.h"
#include "platform/event_pump.h"

namespace qvtest {

class DrawnNetworkGame : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(UseBuiltBitmaps());
        // The windows load the built home folder's cues at their launch.
        SetDirRoot(
            kDirSounds,
            (std::filesystem::path(std::getenv("QV_BUILD_HOME")) / "bin" / "sounds").string());
        KZ::InitMediaLibrary();
        // Spells zoom out of the board; with "Zooms" off they go by themselves.
        WriteOption(ZoomsOptionName(), kFlagOff);
    }
    void TearDown() override {
        ReleaseSounds();
        KZUI::SetNamedBitmapLoader(nullptr);
        ClearImageSlots();
        KZ::ClearMediaCaches();
    }
    // Both windows launched with the challenge clock record, shaken hands
    // and shown.
    void Launch(const std::string& clock = "") {
        for (GameClient* c : {&red, &blue}) c->host.playData.clockRecord = clock;
        LaunchAndShakeHands(link, chat, red, blue, 777);
        for (GameClient* c : {&red, &blue}) {
            c->dlg.resize(800, 600);
            c->dlg.show();
        }
    }
    void Settle() { SettleLinks(link, chat); }
    // Delivers the links' traffic while the windows' timers run, until the
    // condition holds or the (unscaled) time is up.
    bool SettleUntil(const std::function<bool()>& condition, int ms = 5000) {
        return qvplatform::WaitPumpingMs(ms, [&] {
            chat.Pump();
            link.Pump();
            return condition();
        });
    }
    int Turn(GameClient& c) {
        SGameSentry scope(c.dlg.Context());
        return c.Agent().GetTurn();
    }

    FreshSettings settings;
    CGameLoopback link{"Ann", "Bob"};
    CChatLoopback chat{link};
    CMageBoardScreen* redScreen = new CMageBoardScreen;
    CMageBoardScreen* blueScreen = new CMageBoardScreen;
    GameClient red{true, link, chat, std::unique_ptr<IMageScreen>(redScreen)};
    GameClient blue{false, link, chat, std::unique_ptr<IMageScreen>(blueScreen)};
};

} // namespace qvtest
