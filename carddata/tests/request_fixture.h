#pragma once
// Common ground of the request tests: an event loop, a test clock for the
// time-outs, scripted boxes, a captured browser, a log file to read back,
// and a host pool whose sites the test names.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "carddata/server_host_pool.h"
#include "carddata/tests/canned_server.h"
#include "foundation/folders.h"
#include "foundation/logstream.h"
#include "foundation/settings.h"
#include "foundation/text_helpers.h"
#include "platform/message_box.h"
#include "platform/shell_open.h"
#include "testsupport/manual_clock.h"
#include "testsupport/test_app.h"
#include "testsupport/test_dirs.h"

namespace qvcarddatatest {

// One home folder (bin, Cache, Decks) for the whole test binary, laid out
// by the folder table as a client would at start-up; the cache paths are
// worked out once per process, so the Cache folder must not move.
inline const std::filesystem::path& TestHome() {
    static const std::filesystem::path home = [] {
        std::filesystem::path h = qvtest::FreshDir("Quorvel");
        for (const char* d : {"bin", "Cache", "Decks", "Help"})
            std::filesystem::create_directories(h / d);
        SRegistry().WriteString("Home", h.string());
        OverrideModulePath((h / "bin" / "quorvel").string());
        InitModulePath();
        ResetFolderTable();
        ClientFolderSetup(nullptr);
        return h;
    }();
    return home;
}

class RequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        qvtest::App();
        TestHome();
        m_logPath = (qvtest::FreshDir("log") / "log.txt").string();
        LogStream().OpenFile(m_logPath);
        m_threshold = LogStream().GetThreshold();
        LogStream().SetThreshold(6);
        qvplatform::SetHeadlessMode(1);
        qvplatform::ClearScript();
        qvplatform::ClearShownBoxes();
        m_oldOpener = qvplatform::SetShellOpener([this](const std::string& target) {
            m_opened.push_back(target);
            return true;
        });
        SRegistry app;
        for (const char* name : {"FWPort_c", "FWPort_w", "FWPort", "DocVersion"})
            app.WriteDword(name, 0);
        SRegistry(nullptr, "Debug").WriteDword("SimulateFirewall", 0);
        Pool().Init();
        Pool().SetConfigParser(nullptr);
        Pool().SetLoginName(XQ::ServerHostPool::kDefaultLogin);
    }
    void TearDown() override {
        qvplatform::SetShellOpener(m_oldOpener);
        qvplatform::ClearScript();
        LogStream().SetThreshold(m_threshold);
        LogStream().CloseFile();
    }

    static XQ::ServerHostPool& Pool() { return XQ::GetServerHostPool(); }

    // Makes `sites` the configuration sites.
    void SetSites(const std::vector<std::string>& sites) {
        Pool().Clear(XQ::kDefaultConfigSites);
        for (const auto& s : sites) Pool().Add(XQ::kDefaultConfigSites, s);
        Pool().SetConfigured(false);
    }
    // Skips the configuration read: the pool holds these web servers.
    void SetWebServers(const std::vector<std::string>& servers) {
        Pool().Clear(XQ::kWebServers);
        for (const auto& s : servers) Pool().Add(XQ::kWebServers, s);
        Pool().Clear(XQ::kLobbyServers);
        Pool().Add(XQ::kLobbyServers, "127.0.0.1:6667");
        Pool().SetConfigured(true);
    }
    static std::vector<std::string> Texts(int kind) {
        std::vector<std::string> out;
        for (const auto& a : Pool().List(kind)) out.push_back(a.Text());
        return out;
    }
    std::string ReadLog() {
        LogStream().flush();
        std::ifstream in(m_logPath);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::vector<std::string> BoxTexts() {
        std::vector<std::string> out;
        for (const auto& b : qvplatform::ShownBoxes()) out.push_back(b.text);
        return out;
    }

    qvtest::ManualClock m_clock;
    std::vector<std::string> m_opened;

private:
    std::string m_logPath;
    int m_threshold = 5;
    qvplatform::ShellOpener m_oldOpener;
};

} // namespace qvcarddatatest
