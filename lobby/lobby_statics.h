#pragma once
// Constants the lobby view, its people list, its challenge button and the
// challenge dialogs read, built on first use and kept until exit, and the
// display state of the challenge button.
#include <string>
#include <vector>

#include "foundation/geometry.h"

namespace XQ {

struct SLobbyStatusRow {
    int id;
    CRect rect;
};

// The status panel's rows 0..6 (row 4 is the tag line, TagRect).
const std::vector<SLobbyStatusRow>& LobbyStatusRows();
const CRect& TagRect();
// The text the people list names itself with.
const std::string& LobbyListText();

// The people list's setting: row height, width of the scroll range and the
// share of the width a name column may not go below.
struct SLobbyListSetting {
    int rowHeight;
    int range;
    double share;
};
const SLobbyListSetting& LobbyListSetting();

// The people list's columns (state picture, name, title, record), in list
// coordinates.
const std::vector<CRect>& LobbyListColumns();

// The challenge dialogs' grid: columns at x 28, 149 and 300, rows of 24
// pixels from y 40; row or column outside gives an empty rectangle.
CRect ChallengeDialogCell(int row, int column);

} // namespace XQ

namespace KZ {
// The challenge button's display state: 4 while a challenge or a counter
// is out (states 4 and 7), 8 once accepted; otherwise 0 for an empty login,
// 2 when the flag (the person declines) is set, else 9.
int ChallengeButtonState(int challengeState, bool flag, const std::string& text);
} // namespace KZ
