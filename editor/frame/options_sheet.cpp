/*
 * Builds the options sheet and the about box, and moves the sheet's settings between the controls,
 * the members and the stored options. PushControls copies members into controls and PullControls
 * copies them back, so members changed in code must be pushed before the next pull or the old
 * control state overwrites them. Clicks, closing and storing all pull first; loading fills the
 * members and then pushes. The open decks are reached through the owner's callbacks, most of which
 * are tested before the call because they may be unset.
 */
#include "editor/frame/options_sheet.h"

#include "carddata/card_data.h"
#include "carddata/coll_activity.h"
#include "graphics/media_credits.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/logstream.h"
#include "foundation/settings.h"
#include "foundation/ui/qt_text.h"
#include "foundation/ui/window_utils.h"
#include "foundation/version_info.h"

namespace {

// The parent matters beyond ownership: Qt makes radio buttons with the same parent exclusive, so
// each group box forms its own set. The id is also stored as the object name, which lets a button
// be found by its number.
QRadioButton* Radio(QWidget* parent, QLayout* layout, int id, const char* text) {
    auto* r = new QRadioButton(text, parent);
    KZUI::SetControlId(r, id);
    r->setObjectName(QString::number(id));
    layout->addWidget(r);
    return r;
}

QGroupBox* Group(QWidget* page, QLayout* outer, const char* title) {
    auto* g = new QGroupBox(title, page);
    g->setLayout(new QVBoxLayout);
    outer->addWidget(g);
    return g;
}

} // namespace

CSheetOptions::CSheetOptions(SOptionsOwner owner, QWidget* parent)
    : QDialog(parent, Qt::Tool), m_owner(std::move(owner)) {
    LogLine(5, "CSO::ctor_() {");
    setObjectName("OptionsSheet");
    setWindowTitle("Quillmark Options");
    m_pages = new QTabWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);

    LogLine(5, "CSO::AddPages_() od");
    auto* deck = new QWidget;
    auto* deckLayout = new QVBoxLayout(deck);
    static const char* const kCaptions[7] = {"Vertical", "Horizontal", "None",     "Stacked",
                                             "Panorama", "Single",     "Hot Zones"};
    static const char* const kGroups[3] = {"Tiling Direction", "Tile Art", "Selecting"};
    // Group g owns the radios from kFirst[g] up to but not including kFirst[g + 1]: 0-1, 2-4 and
    // 5-6. The control ids follow as 1064 + i, so "Single" at index 5 is 1069. PushControls and
    // PullControls rely on these same indexes.
    static const int kFirst[4] = {0, 2, 5, 7};
    for (int g = 0; g < 3; ++g) {
        QGroupBox* box = Group(deck, deckLayout, kGroups[g]);
        for (int i = kFirst[g]; i < kFirst[g + 1]; ++i) {
            m_radios[i] = Radio(box, box->layout(), 1064 + i, kCaptions[i]);
            // The clicked signal comes from the user and not from setChecked, so PushControls can
            // set the radios without redrawing decks. The members are pulled before any callback
            // runs, and the tile metrics are refreshed before the decks refit to them. A change in
            // the third group is only pulled.
            connect(m_radios[i], &QRadioButton::clicked, this, [this, g] {
                PullControls();
                if (g == 0 && m_owner.showAllDecks) m_owner.showAllDecks();
                if (g == 1) {
                    CQMTileLayout::RefreshTileMetrics();
                    if (m_owner.resizeAllDecks) m_owner.resizeAllDecks();
                }
            });
        }
    }
    // "Stacked" cannot be clicked, yet a stored tile art of 1 still checks it, since setChecked
    // works on a disabled button.
    m_radios[3]->setEnabled(false);
    m_pages->addTab(deck, "Deck");

    LogLine(5, "CSO::AddPages_() oa");
    auto* advanced = new QWidget;
    auto* advLayout = new QVBoxLayout(advanced);
    QGroupBox* newbie = Group(advanced, advLayout, "Newbie");
    QGroupBox* system = Group(advanced, advLayout, "System");
    static const char* const kChecks[4] = {
        "&Maximize Deck Windows", "Open &New Deck on First Login",
        "Open &Key && Mouse Help on First Deck", "Use &Less Memory"};
    for (int i = 0; i < 4; ++i) {
        QGroupBox* box = i < 3 ? newbie : system;
        m_checks[i] = new QCheckBox(kChecks[i], box);
        KZUI::SetControlId(m_checks[i], 1071 + i);
        m_checks[i]->setObjectName(QString::number(1071 + i));
        box->layout()->addWidget(m_checks[i]);
        connect(m_checks[i], &QCheckBox::clicked, this, [this] {
            // The old value must be kept before the pull overwrites it: pictures are released only
            // when the mode goes from off to on. Switching it off needs nothing beyond the pull.
            const bool wasLess = m_lessMemory;
            PullControls();
            if (m_lessMemory && !wasLess) ApplyLessMemory();
        });
    }
    m_pages->addTab(advanced, "Advanced");

    LogLine(5, "CSO::AddPages_() kh");
    auto* keys = new QWidget;
    auto* keysLayout = new QVBoxLayout(keys);
    QGroupBox* nav = Group(keys, keysLayout, "Deck Navigation");
    nav->layout()->addWidget(new QLabel("PgUp  Home  Left  Right  End  Up  Down  PgDn", nav));
    QGroupBox* editing = Group(keys, keysLayout, "Deck Editing");
    m_owned = Radio(editing, editing->layout(), 1075, "Owned");
    m_precon = Radio(editing, editing->layout(), 1076, "Precon");
    // The literals are split after \xb1 because a hex escape takes in every hex digit that
    // follows; joined to "1" it would read as one longer escape. The bytes are UTF-8, which QLabel
    // decodes from a plain string.
    editing->layout()->addWidget(new QLabel("=+ \xe2\x80\x93_   \xc2\xb1"
                                            "1 both | \xc2\xb1"
                                            "1 max\n"
                                            ",< .>   | \xc2\xb1"
                                            "1 used\n"
                                            "01234   set both | set used\n"
                                            ")!@#$   set both | set max\n"
                                            "left click   \xc2\xb1N both | set used",
                                            editing));
    QGroupBox* widget = Group(keys, keysLayout, "[BETA] Precon Quantity Widget");
    static const char* const kEdits[3] = {"before digit", "after digit, to max", "after max"};
    for (int i = 0; i < 3; ++i) {
        widget->layout()->addWidget(new QLabel(kEdits[i], widget));
        m_widget[i] = new QLineEdit(widget);
        m_widget[i]->setMaxLength(1);
        KZUI::SetControlId(m_widget[i], 1077 + i);
        m_widget[i]->setObjectName(QString::number(1077 + i));
        widget->layout()->addWidget(m_widget[i]);
    }
    auto* apply = new QPushButton("Apply", widget);
    apply->setObjectName("1080");
    KZUI::SetControlId(apply, 1080);
    widget->layout()->addWidget(apply);
    // Typing in the three boxes triggers nothing by itself. The text is taken here, or by whatever
    // other pull comes first, but only this button also redraws the decks for it.
    connect(apply, &QPushButton::clicked, this, [this] {
        PullControls();
        if (m_owner.showAllDecks) m_owner.showAllDecks();
    });
    m_pages->addTab(keys, "Keys && Mouse");
    LogLine(5, "CSO::AddPages_() }");
    // Has to come last, as it touches controls on all three pages.
    PushControls();
    LogLine(5, "CSO::ctor_() }");
}

CSheetOptions::~CSheetOptions() = default;

// Values out of range still select a button: a tile art of 5 is clamped to 2 and checks radio 4,
// and a tiling other than 1 shows as "Vertical".
void CSheetOptions::PushControls() {
    m_radios[m_tiling == 1 ? 1 : 0]->setChecked(true);
    m_radios[2 + std::clamp(m_tileArt, 0, 2)]->setChecked(true);
    m_radios[m_selecting == 1 ? 6 : 5]->setChecked(true);
    m_checks[0]->setChecked(m_autoMaximize != 0);
    m_checks[1]->setChecked(m_autoNewDeck != 0);
    m_checks[2]->setChecked(m_autoKeyHelp != 0);
    m_checks[3]->setChecked(m_lessMemory);
    // Kind 2 checks "Precon" and anything else "Owned". Kind 0, also assumed when the callback is
    // unset, disables both.
    const int kind = m_owner.activeDeckKind ? m_owner.activeDeckKind() : 0;
    (kind == 2 ? m_precon : m_owned)->setChecked(true);
    m_owned->setEnabled(kind != 0);
    m_precon->setEnabled(kind != 0);
    // Reads three characters, so m_quantity must never be shorter. The unsigned cast keeps
    // characters above 127 from turning negative on their way into QChar.
    for (int i = 0; i < 3; ++i)
        m_widget[i]->setText(QString(QChar(static_cast<unsigned char>(m_quantity[i]))));
}

// Besides filling the members, this hands the quantity text and the memory mode on at once, so
// they take effect before anything is stored. It does not release pictures; that is left to
// ApplyLessMemory.
void CSheetOptions::PullControls() {
    m_tiling = m_radios[1]->isChecked() ? 1 : 0;
    m_tileArt = m_radios[2]->isChecked() ? 0 : m_radios[3]->isChecked() ? 1 : 2;
    m_selecting = m_radios[6]->isChecked() ? 1 : 0;
    // A "once" or other stored text counts as on, and goes back as "on".
    m_autoMaximize = m_checks[0]->isChecked() ? 1 : 0;
    m_autoNewDeck = m_checks[1]->isChecked() ? 1 : 0;
    m_autoKeyHelp = m_checks[2]->isChecked() ? 1 : 0;
    m_lessMemory = m_checks[3]->isChecked();
    for (int i = 0; i < 3; ++i) {
        // An empty box becomes a space, so the text keeps its three positions.
        const std::string text = KZUI::FromQString(m_widget[i]->text());
        m_quantity[static_cast<std::size_t>(i)] = text.empty() ? ' ' : text[0];
    }
    SetQuantityWidgetText(m_quantity);
    SetLessMemoryMode(m_lessMemory);
}

void CSheetOptions::ApplyLessMemory() {
    SetLessMemoryMode(true);
    if (m_owner.releasePictures) m_owner.releasePictures();
}

// Loading goes from the stored options to the members and then the controls; storing starts from
// the controls, so what the sheet shows is what gets written.
void CSheetOptions::Serialize(bool loading) {
    LogLine(5, "CSO::Serialize {");
    SRegistry options(nullptr, "Options");
    if (loading) {
        LogLine(5, "CPOA::Serialize {");
        m_autoMaximize = ReadOption("AutoMaximize", kFlagOn);
        m_autoKeyHelp = ReadOption("AutoKeyHelp", kFlagOn);
        m_lessMemory = ReadOption("LessMemory", kFlagOff) == kFlagOn;
        // Without a stored "AutoNewDeck" the opposite of "NoNewDeck" decides: on gives 0, off or
        // absent gives 1. Storing writes "AutoNewDeck", which then takes precedence on later
        // loads.
        if (options.QueryString("AutoNewDeck", "").empty())
            m_autoNewDeck = ReadOption("NoNewDeck", kFlagOff) == kFlagOn ? 0 : 1;
        else
            m_autoNewDeck = ReadOption("AutoNewDeck", kFlagOn);
        LogLine(5, "CPOA::Serialize }");
        LogLine(5, "CPOD::Serialize {");
        // The default of -1 lies outside 0 to 2, so a missing value and a bad one such as 7 take
        // the same path: "HideArt" on gives 0, otherwise 2.
        const int art = options.Query("TileArt", -1);
        m_selecting = ReadOption("HotZones", kFlagOff) == kFlagOn ? 1 : 0;
        m_tileArt = art >= 0 && art <= 2 ? art : ReadOption("HideArt", kFlagOff) == kFlagOn ? 0 : 2;
        LogLine(5, "CPOD::Serialize }");
        LogLine(5, "CPKH::Serialize {");
        std::string q = options.QueryString("QuantityWidget", "-- ");
        // Pads or cuts to exactly three characters, as PushControls needs: "-" gains two spaces
        // and "abcd" becomes "abc".
        q.resize(3, ' ');
        m_quantity = q;
        SetQuantityWidgetText(m_quantity);
        LogLine(5, "CPKH::Serialize }");
        PushControls();
        SetLessMemoryMode(m_lessMemory);
        // Unlike the check box, a load releases the pictures whenever the mode is on, even if it
        // was on before.
        if (m_lessMemory) ApplyLessMemory();
    } else {
        PullControls();
        WriteOption("AutoMaximize", m_autoMaximize ? kFlagOn : kFlagOff);
        WriteOption("AutoNewDeck", m_autoNewDeck ? kFlagOn : kFlagOff);
        WriteOption("AutoKeyHelp", m_autoKeyHelp ? kFlagOn : kFlagOff);
        WriteOption("LessMemory", m_lessMemory ? kFlagOn : kFlagOff);
        options.WriteDword("TileArt", static_cast<std::uint32_t>(m_tileArt));
        WriteOption("HotZones", m_selecting == 1 ? kFlagOn : kFlagOff);
        options.WriteString("QuantityWidget", m_quantity);
    }
    LogLine(5, "CSO::Serialize }");
}

void CSheetOptions::ShowKeysPage() {
    // Index 2 is "Keys && Mouse", by the order in which the constructor adds the tabs.
    if (m_pages->currentIndex() != 2) m_pages->setCurrentIndex(2);
}

int CSheetOptions::CurrentPage() const {
    return m_pages->currentIndex();
}

// Pulling here keeps text typed without pressing "Apply". Nothing is written to the stored options
// until Serialize runs.
void CSheetOptions::closeEvent(QCloseEvent* event) {
    hide();
    PullControls();
    event->accept();
}

// Escape reaches a dialog through reject and not closeEvent, so the pull is repeated here. The
// base version is not called, so no rejected or finished signal is sent.
void CSheetOptions::reject() {
    hide();
    PullControls();
}

CFileVersionInfoDlg::CFileVersionInfoDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("AboutBox");
    setWindowTitle("About Quillmark");
    texts[0] = GetFileDescription();
    texts[1] = GetPrivateBuild() + " " + GetSpecialBuild();
    texts[2] = GetLegalCopyright();
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(KZUI::ToQString(texts[i]), this);
        label->setAlignment(Qt::AlignCenter);
        label->setObjectName(QString::number(612 + i));
        layout->addWidget(label);
    }
    // The pictures' sources, as their licence asks.
    auto* credits = new QLabel(QString::fromStdString(MediaCredits()), this);
    credits->setObjectName("MediaCredits");
    // Plain text keeps QLabel from reading anything in the credits as markup.
    credits->setTextFormat(Qt::PlainText);
    credits->setWordWrap(true);
    layout->addWidget(credits);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
