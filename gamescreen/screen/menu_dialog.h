#pragma once
// The game menu: a modeless panel over the game window with the game's
// commands (concede, offer a draw, the game's terms, minimise, help, close)
// and four switches bound to user options.
#include <QPushButton>
#include <array>
#include <memory>

#include "graphics/bitmap_buttons.h"
#include "windowing/bmp_background_dlg.h"

class IMenuDialog;

// Control ids of the menu.
enum : int {
    kMenuAbout = 178,
    kMenuAnimation = 179,
    kMenuClose = 180,
    kMenuConcede = 181,
    kMenuFanfare = 182,
    kMenuHelp = 183,
    kMenuMinimize = 184,
    kMenuOfferDraw = 185,
    kMenuSound = 186,
    kMenuZooms = 187,
};

class CMenuDialog : public CBmpBackgroundDlg {
public:
    // Made and shown at once over the host's window.
    explicit CMenuDialog(IMenuDialog* host);
    ~CMenuDialog() override;

    // False without the background picture or a window.
    bool Create(QWidget* parent);
    // The first call destroys the window; later calls do nothing.
    void Close();
    bool IsClosing() const { return m_closing; }

    bool OnInitDialog() override;
    QPushButton* Button(int id) const;
    CRegCheckButton* Switch(int id) const;

protected:
    // Escape and the window manager's close go through the host like the
    // close button, so the game window never holds a hidden menu.
    void reject() override;

private:
    void Command(int id);

    IMenuDialog* m_host;
    bool m_closing = false;
    std::array<CBitmapButton, 6> m_commands;                    // 181, 185, 184, 183, 178, 180
    std::array<std::unique_ptr<CRegCheckButton>, 4> m_switches; // 186, 179, 187, 182
};
