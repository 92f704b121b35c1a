#pragma once
// The lobby chat: what the user types goes to the current realm's channel
// (CHAT) or privately to the selected person (WHSP); lines starting with
// "#" are the lobby's chat commands or go to the game server. Incoming
// CHAT and WHSP lines are shown in the sender's palette colour. It keeps
// the own colour and the sixteen-colour palette of the local data file,
// and is held by a counted reference, so that the colour dialog can keep
// it alive after the lobby has gone.
#include <array>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "chat/game_dispatch.h"
#include "foundation/logstream.h"
#include "foundation/refcount.h"
#include "graphics/tables/colour_tables.h"
#include "lobby/disp_regs.h"

class QColorDialog;
class SWordMap;

namespace XQ {

class ILocalChat {
public:
    virtual ~ILocalChat() = default;
    virtual std::string ilcCC() = 0;
    virtual std::string ilcCL() = 0;
    virtual std::string OwnLogin() const = 0;
    virtual int OwnStatus() = 0;
    virtual bool IsMuted(const std::string& login) = 0;
    virtual int ColourIndex(const std::string& login) = 0;
    virtual bool ListGames() = 0;
    virtual bool SendPrivate(const std::string& target, const std::string& keyword,
                             const std::string& text, SWordMap* map) = 0;
    virtual void ShowChatLine(const std::string& name, const std::string& text,
                              COLORREF colour) = 0;
};

using ChatPalette = std::array<COLORREF, 16>;

class CLocalChat : public CLogNoun, public CRefCount, public JDispAgent {
public:
    enum : int { kChannelMode = 1, kPrivateMode = 2 };

    // Registers CHAT and WHSP; channel mode, black, the default palette.
    explicit CLocalChat(ILocalChat& chat, IDispatcher* dispatcher = nullptr);
    ~CLocalChat() override;

    void Say(const std::string& text);
    bool IsPrivateMode() const { return m_mode == kPrivateMode; }
    void SetPrivateMode(bool on) { m_mode = on ? kPrivateMode : kChannelMode; }
    COLORREF PaletteColour(int index) const;
    // Lets the user choose the own colour (the colour dialog, modal).
    void ECC();
    // Version 1: the own colour from the settings; 2: the file's section.
    void ReadSection(int version, std::istream& in, const std::string& login);
    void WriteSection(int version, std::ostream& out) const;
    void OwnArrived() {}
    // Ends an open colour dialog as cancelled, then drops one reference.
    int Release() override;
    // The owner is going: no more calls to it, no more CHAT or WHSP.
    void Detach();

    COLORREF OwnColour() const { return m_ownColour; }
    void SetOwnColour(COLORREF colour) { m_ownColour = colour; }
    const ChatPalette& Palette() const { return m_palette; }
    bool MuteAll() const { return m_muteAll; }
    bool IsColourDialogOpen() const { return m_dialogOpen; }

    static const ChatPalette& DefaultPalette();
    // The fixed verb after the sender of a private line.
    static const std::string& PrivateVerb();
    // (name, text) of a line as shown; flags bit value 2 marks a private line.
    static std::pair<std::string, std::string> FormatLine(const std::string& sender,
                                                          const std::string& text, int flags);
    // Headless runs: the colour dialog's answer, asked while the dialog
    // counts as open; false is a cancel. Null restores the real dialog.
    using ColourScript = std::function<bool(COLORREF& colour)>;
    static void SetColourScript(ColourScript script);

private:
    void SendPiece(const std::string& piece);
    void Command(const std::string& text);
    void OnChat(const CIrcPrivMsg& message);
    void Show(const std::string& sender, const std::string& text, int flags, COLORREF colour);

    ILocalChat* m_chat;
    std::unique_ptr<CDispRegs> m_regs;
    bool m_muteAll = false;
    int m_mode = kChannelMode;
    COLORREF m_ownColour = 0;
    ChatPalette m_palette;
    bool m_dialogOpen = false;
    bool m_dialogCancelled = false;
    QColorDialog* m_dialog = nullptr;
};

// Colour components as written and read back: three digits each, ", "
// between them; read values are held to 0..255.
std::string ColourTriple(COLORREF colour);
COLORREF ReadColourTriple(std::istream& in, COLORREF old);

} // namespace XQ
