/*
 * Carries chat both ways between the owner's ILocalChat interface and the dispatcher. Typed text
 * goes through Say, which hands "#" lines to Command and cuts the rest into pieces for SendPiece;
 * incoming lines reach OnChat. Both ways end in Show, where FormatLine splits a line into name and
 * text. The private mode decides target, keyword and format together. Detach cuts the object off
 * from its owner, after which it may live on until an open colour dialog returns.
 */
#include "lobby/local_chat.h"

#include <QColorDialog>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <istream>
#include <ostream>

#include "chat/chat_lines.h"
#include "chat/irc_privmsg.h"
#include "foundation/settings.h"
#include "foundation/text_helpers.h"
#include "foundation/word_map.h"
#include "platform/message_box.h"

namespace XQ {

namespace {

const char* LocalChatNoun() {
    static const std::string noun = "local chat";
    return noun.c_str();
}

// One script shared by all chats, made on first use and empty until SetColourScript fills it.
CLocalChat::ColourScript& Script() {
    static CLocalChat::ColourScript script;
    return script;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    return Lower(a) == Lower(b);
}

// A login that matches the start of one of the two personae.
bool IsPersona(const std::string& login) {
    // The empty login is refused first, since comparing zero characters would match any persona.
    // "Gors" matches "gorsley", while "gorsley2" does not.
    if (login.empty()) return false;
    const std::string l = Lower(login);
    for (const char* persona : {"gorsley", "harlock"})
        if (std::string(persona).compare(0, l.size(), l) == 0) return true;
    return false;
}

constexpr int kGrey = 45;
constexpr std::size_t kPieceLength = 256;

int Clamp(long v) {
    return static_cast<int>(std::clamp<long>(v, 0, 255));
}

} // namespace

std::string ColourTriple(COLORREF colour) {
    char text[32];
    // Red is in the low byte, so RGB(255, 128, 0) is written as "255, 128, 000".
    std::snprintf(text, sizeof text, "%03u, %03u, %03u", colour & 0xFF, (colour >> 8) & 0xFF,
                  (colour >> 16) & 0xFF);
    return text;
}

COLORREF ReadColourTriple(std::istream& in, COLORREF old) {
    long r = 0, g = 0, b = 0;
    char c = 0;
    // One failed field gives back the old colour whole, never a mix. The separators are read as
    // any character, and 300 is later clamped to 255.
    if (!(in >> r >> c >> g >> c >> b)) return old;
    return RGB(Clamp(r), Clamp(g), Clamp(b));
}

const ChatPalette& CLocalChat::DefaultPalette() {
    static const ChatPalette palette = [] {
        // These are indexes into the colour table, not colours; their order fixes which colour a
        // palette index gets.
        static const int entries[16] = {5, 3, 67, 33, 43, 7, 55, 20, 18, 2, 51, 4, 29, 27, 73, 49};
        ChatPalette p{};
        for (int i = 0; i < 16; ++i) p[i] = GetColourByIndex(entries[i]);
        return p;
    }();
    return palette;
}

const std::string& CLocalChat::PrivateVerb() {
    static const std::string verb = "whispers";
    return verb;
}

void CLocalChat::SetColourScript(ColourScript script) {
    Script() = std::move(script);
}

CLocalChat::CLocalChat(ILocalChat& chat, IDispatcher* dispatcher)
    : CLogNoun(LocalChatNoun()), JDispAgent(dispatcher), m_chat(&chat),
      m_regs(std::make_unique<CDispRegs>(Dispatcher())), m_palette(DefaultPalette()) {
    for (const char* keyword : {"CHAT", "WHSP"})
        m_regs->Priv(keyword, this, AsPrivHandler(&CLocalChat::OnChat));
}

CLocalChat::~CLocalChat() = default;

void CLocalChat::Detach() {
    // Ending the registrations stops incoming lines; the null pointer then makes Say and OnChat
    // return early.
    m_regs.reset();
    m_chat = nullptr;
}

int CLocalChat::Release() {
    // Rejecting the dialog makes its exec return inside ECC, which holds its own reference, so the
    // object outlasts the caller's. A scripted dialog has no m_dialog, and the flag alone cancels
    // it.
    if (m_dialogOpen) {
        m_dialogCancelled = true;
        if (m_dialog) m_dialog->reject();
    }
    return CRefCount::Release();
}

COLORREF CLocalChat::PaletteColour(int index) const {
    // The second modulo brings negative indexes into range: -1 gives 15, and 17 gives 1.
    return m_palette[static_cast<std::size_t>(((index % 16) + 16) % 16)];
}

void CLocalChat::Say(const std::string& text) {
    if (!m_chat) return;
    // Only the start of the whole text is tested, so a later piece that begins with "#" is still
    // sent as chat.
    if (!text.empty() && text[0] == '#') {
        Command(text);
        return;
    }
    for (const TextPiece& piece : WrapAt(text.c_str(), static_cast<int>(kPieceLength), ' ')) {
        // Checked again for each piece, because SendPiece calls out to the owner and the chat
        // could be detached meanwhile.
        if (!m_chat) return;
        SendPiece(text.substr(static_cast<std::size_t>(piece.first),
                              static_cast<std::size_t>(piece.second)));
    }
}

void CLocalChat::SendPiece(const std::string& piece) {
    const bool priv = IsPrivateMode();
    const std::string target = priv ? m_chat->ilcCL() : m_chat->ilcCC();
    const bool sent = m_chat->SendPrivate(target, priv ? "WHSP" : "CHAT", piece,
                                          &GetUnderscoreSpaceCodec());
    // The piece is shown even when sending failed, but in grey. The mode doubles as the format
    // flags, as kPrivateMode has the bit value 2 that FormatLine tests.
    Show(m_chat->OwnLogin(), piece, m_mode, sent ? m_ownColour : GetColourByIndex(kGrey));
}

void CLocalChat::Command(const std::string& text) {
    m_chat->ShowChatLine({}, text, GetColourByIndex(0));
    const std::string first = Lower(WordOf(text, 0, " "));
    // A prefix test on the lowercased first word, so "#GamesList" lists the games too.
    if (first.rfind("#games", 0) == 0) {
        m_chat->ListGames();
        return;
    }
    if (first.rfind("#muteall", 0) == 0) {
        // Needs status bit 2 or 8. Without either the command ends here and is not passed on to
        // the server.
        if (m_chat->OwnStatus() & (2 | 8)) {
            m_muteAll = !m_muteAll;
            m_chat->ShowChatLine("muteall", m_muteAll ? "true" : "false", GetColourByIndex(0));
        }
        return;
    }
    const std::string error = SendServerCommand(text, m_chat->OwnStatus());
    if (!error.empty()) m_chat->ShowChatLine(error, {}, GetColourByIndex(0));
}

void CLocalChat::OnChat(const CIrcPrivMsg& message) {
    if (!m_chat) return;
    const std::string& sender = message.Nick();
    const std::string& target = message.PrivTarget();
    const bool whisper = message.Keyword() == "WHSP";
    const std::string text = GetUnderscoreSpaceCodec().ApplyReverse(message.Arguments());
    const std::string wanted = whisper ? m_chat->OwnLogin() : m_chat->ilcCC();
    // An empty wanted name must be refused, or a line with an empty target would match it. Names
    // are compared without regard to case.
    if (wanted.empty() || !EqualNoCase(target, wanted)) return;
    // Mute-all and a muted sender drop whispers as well as channel lines.
    if (m_muteAll || m_chat->IsMuted(sender)) return;
    Show(sender, text, whisper ? 2 : 1, PaletteColour(m_chat->ColourIndex(sender)));
}

std::pair<std::string, std::string> CLocalChat::FormatLine(const std::string& sender,
                                                           const std::string& text, int flags) {
    // Private lines return before any other formatting, so "/e" in a whisper is shown as typed.
    if (flags & 2) return {sender + " " + PrivateVerb(), text};
    if (text.compare(0, 2, "/e") == 0) return FormatChatLine(sender, text);
    if (text.size() >= 2) {
        auto formatted = FormatChatLine(sender, text);
        // A changed name shows that FormatChatLine recognised the text; an unchanged one lets the
        // persona and plain forms below apply.
        if (formatted.first != sender) return formatted;
    }
    if (IsPersona(sender)) return {sender + " holds up a sign saying: " + text, {}};
    return {sender, text};
}

void CLocalChat::Show(const std::string& sender, const std::string& text, int flags,
                      COLORREF colour) {
    const auto line = FormatLine(sender, text, flags);
    m_chat->ShowChatLine(line.first, line.second, colour);
}

void CLocalChat::ECC() {
    // Keeps the object alive while the modal dialog runs, during which the owner may release it;
    // the Release at the end balances this.
    AddRef();
    const COLORREF start = m_ownColour;
    COLORREF chosen = start;
    m_dialogOpen = true;
    m_dialogCancelled = false;
    auto run = [&]() -> int {
        // A headless run without a script counts as a cancel: the result is 2 and the colour
        // stays.
        if (Script() || qvplatform::IsHeadless()) {
            COLORREF answer = start;
            const bool ok = Script() ? Script()(answer) : false;
            if (ok && !m_dialogCancelled) chosen = answer;
            return ok ? 1 : 2;
        }
        QColorDialog dialog(QColor(start & 0xFF, (start >> 8) & 0xFF, (start >> 16) & 0xFF));
        m_dialog = &dialog;
        const int result = dialog.exec();
        m_dialog = nullptr;
        if (result == QDialog::Accepted && !m_dialogCancelled) {
            const QColor c = dialog.selectedColor();
            chosen = RGB(c.red(), c.green(), c.blue());
        }
        return result == QDialog::Accepted ? 1 : 2;
    };
    DoModalTracedAt(this, run, "CLC::ECC()", 5);
    // Cleared before the closing Release, which would otherwise take the dialog as still open and
    // mark it cancelled.
    m_dialogOpen = false;
    m_ownColour = m_dialogCancelled ? start : chosen;
    Release();
}

void CLocalChat::ReadSection(int version, std::istream& in, const std::string& login) {
    if (version == 1) {
        const int value = SRegistry().Query("Chat:" + login, -1);
        // The value -1 stands for no stored colour and gives table colour 0; others are cut to 24
        // bits.
        m_ownColour = value == -1 ? GetColourByIndex(0) : static_cast<COLORREF>(value) & 0xFFFFFF;
        return;
    }
    if (version != 2) return;
    std::string word;
    char c = 0;
    in >> word >> c >> word;
    // The heading, the brace and the "Color:" label have been skipped as words, so the stream
    // stands at the triple.
    m_ownColour = ReadColourTriple(in, m_ownColour);
    std::string caption;
    in >> std::ws;
    std::getline(in, caption);
    ChatPalette read = m_palette;
    // Each entry starts from the current palette. Once a read fails the stream stays failed, so
    // that entry and the later ones keep their old colours.
    for (COLORREF& entry : read) {
        in >> word;
        entry = ReadColourTriple(in, entry);
    }
    in >> c;
    const COLORREF grey205 = RGB(205, 205, 205);
    // A palette of sixteen entries all 205, 205, 205 is replaced by the default one.
    const bool allGrey = std::all_of(read.begin(), read.end(), [&](COLORREF e) { return e == grey205; });
    m_palette = allGrey ? DefaultPalette() : read;
}

// ReadSection takes this layout apart word by word, so labels, their order and the sixteen entries
// must match it.
void CLocalChat::WriteSection(int, std::ostream& out) const {
    out << "LocalChat:\n{\n\tColor:\t" << ColourTriple(m_ownColour) << "\n\tPalette: (R,   G,   B)\n";
    for (int i = 0; i < 16; ++i) {
        char index[8];
        std::snprintf(index, sizeof index, "[%02d]", i);
        out << '\t' << index << '\t' << ColourTriple(m_palette[static_cast<std::size_t>(i)]) << '\n';
    }
    out << "}\n";
}

} // namespace XQ
