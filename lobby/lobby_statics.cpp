/*
 * Holds the fixed pixel layout of the lobby's panels and chooses the challenge button's state. The
 * tables are function-local statics, so references to them stay valid until exit.
 */
#include "lobby/lobby_statics.h"

namespace XQ {

namespace {
// Turns position and size into edges: Rect(8, 9, 203, 19) gives left 8, top 9, right 211, bottom
// 28.
constexpr CRect Rect(int x, int y, int w, int h) {
    return CRect(x, y, x + w, y + h);
}
} // namespace

const std::vector<SLobbyStatusRow>& LobbyStatusRows() {
    static const std::vector<SLobbyStatusRow> rows = {
        {0, CRect()},
        {1, Rect(8, 9, 203, 19)},
        {2, Rect(15, 32, 390, 17)},
        {3, Rect(13, 372, 438, 19)},
        {4, Rect(15, 445, 432, 60)},
        {5, Rect(498, 506, 227, 22)},
        {6, Rect(498, 523, 227, 22)},
    };
    return rows;
}

const CRect& TagRect() {
    // Indexing by 4 works because the rows stand in id order from 0; a row inserted earlier would
    // move the tag.
    return LobbyStatusRows()[4].rect;
}

const std::string& LobbyListText() {
    static const std::string text = "lobby";
    return text;
}

const SLobbyListSetting& LobbyListSetting() {
    static const SLobbyListSetting setting{16, 600, 0.15};
    return setting;
}

const std::vector<CRect>& LobbyListColumns() {
    // The list is 444 pixels wide (the view's layout).
    static const std::vector<CRect> columns = {
        Rect(0, 0, 20, 16),
        Rect(20, 0, 150, 16),
        Rect(170, 0, 130, 16),
        Rect(300, 0, 144, 16),
    };
    return columns;
}

CRect ChallengeDialogCell(int row, int column) {
    static const int x[] = {28, 149, 300};
    static const int right[] = {141, 292, 420};
    if (row < 0 || column < 0 || column > 2) return CRect();
    // Row 2, column 1 gives top 88 and the rectangle (149, 88, 292, 108). Rows have no upper
    // limit.
    const int top = 40 + row * 24;
    return CRect(x[column], top, right[column], top + 20);
}

} // namespace XQ

namespace KZ {

int ChallengeButtonState(int challengeState, bool flag, const std::string& text) {
    if (challengeState == 4 || challengeState == 7) return 4;
    if (challengeState == 8) return 8;
    if (text.empty()) return 0;
    return flag ? 2 : 9;
}

} // namespace KZ
