#pragma once
// The mana panel in a grab of a drawn game window: as the panel drawn with
// the local player's counts on the bare board, pixel for pixel, and not the
// bare board.
#include <QImage>

#include <algorithm>
#include <utility>
#include <vector>

#include "gamescreen/board/board_surface.h"
#include "gamescreen/screen/mage_board_screen.h"
#include "gamescreen/screen/mana_panel.h"
#include "gamewindow/mage_dlg.h"
#include "graphics/dib.h"
#include "graphics/draw_dc.h"
#include "graphics/image_dc.h"
#include "interfaces/game_context.h"
#include "kernel/game/game_kernel.h"
#include "kernel/game/game_player.h"
#include "spells/spell_cost.h"

namespace qvtest {

class ManaPanelCheck {
public:
    ManaPanelCheck(CMageDlg& dlg, CMageBoardScreen& screen, CGameKernel& kernel)
        : m_dlg(dlg), m_screen(screen), m_kernel(kernel) {}
    std::vector<int> Counts() {
        SGameSentry scope(m_dlg.Context());
        auto* local = dynamic_cast<CGamePlayer*>(m_kernel.GetLocalPlayer());
        std::vector<int> counts;
        for (int sphere : CSpellCost::kSpheres) counts.push_back(local->GetMana().GetCount(sphere));
        return counts;
    }
    // How many pixels of the panel's rectangle differ from the expected
    // picture, and from the bare board.
    std::pair<int, int> Differences(const QImage& grab) {
        const std::vector<int> counts = Counts();
        int array[6];
        std::copy(counts.begin(), counts.end(), array);
        CDIB* bare = m_screen.BoardView()->GetBackground();
        CDIB drawn;
        drawn.CopyFrom(bare, CSize(), 16);
        DrawManaPanel(&drawn, KUI::ManaPanelRect().TopLeft(), counts,
                      CMageDlg::ManaPanelScale(array));
        const QImage expected = DibToQImage(drawn).convertToFormat(QImage::Format_RGB32);
        const QImage board = DibToQImage(*bare).convertToFormat(QImage::Format_RGB32);
        const QRect r = ToQRect(KUI::ManaPanelRect());
        int fromExpected = 0, fromBoard = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                fromExpected += grab.pixel(x, y) != expected.pixel(x, y);
                fromBoard += grab.pixel(x, y) != board.pixel(x, y);
            }
        return {fromExpected, fromBoard};
    }

private:
    CMageDlg& m_dlg;
    CMageBoardScreen& m_screen;
    CGameKernel& m_kernel;
};

} // namespace qvtest
