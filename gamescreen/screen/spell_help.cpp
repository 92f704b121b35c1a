/*
 * Builds a card window around a spell, with flags choosing between the full card and a small look,
 * the squandered variant, and a plain or zooming opening. The constructor makes the duration label
 * and page radios before anything can use them, then OnInitDialog either shows everything at once
 * or starts a zoom with the controls hidden until OnZoomedIn. The text set-up overrides ignore the
 * variant they are given and use the one derived from the flags. Clicks and Enter go through
 * AskClose, while timed and zoom closings end in Close, which picks the ending that matches the
 * opening.
 */
#include "gamescreen/screen/spell_help.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>

#include "carddata/card_data.h"
#include "foundation/settings.h"
#include "foundation/ui/window_utils.h"
#include "foundation/ui/wnd.h"
#include "gamescreen/assets/card_drawing.h"
#include "gamescreen/assets/fitted_text.h"
#include "gamescreen/assets/interface_assets.h"
#include "graphics/dib.h"
#include "graphics/tables/colour_tables.h"
#include "graphics/tables/font_table.h"
#include "graphics/tables/layout_table.h"
#include "interfaces/screen_facets.h"
#include "spells/spell.h"

namespace {

constexpr int kSpellHelpTemplate = 113;
constexpr int kDurationId = 714;
constexpr int kFirstRadio = 266;
constexpr int kSmallCloseMs = 1300;

QRgb ColourOf(int index) {
    // A COLORREF keeps red in its lowest byte, so 0x0000FF gives qRgb(255, 0, 0); passing it on
    // unconverted would swap red and blue.
    const COLORREF c = GetColourByIndex(index);
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

void SetColours(QLabel* label, bool small) {
    QPalette p = label->palette();
    // The small look paints its own label background, so translucency has to be switched off along
    // with the fill being switched on.
    if (small) {
        p.setColor(QPalette::WindowText, QColor(ColourOf(137)));
        p.setColor(QPalette::Window, QColor(ColourOf(0)));
        label->setAutoFillBackground(true);
        label->setAttribute(Qt::WA_TranslucentBackground, false);
    } else {
        p.setColor(QPalette::WindowText, Qt::black);
    }
    label->setPalette(p);
}

} // namespace

CSpellHelp::CSpellHelp(CSpell* spell, int flags, ISpellHelp* host, CPoint startPoint)
    : CCardDlg(spell ? spell->GetArtNumber() : 0, kSpellHelpTemplate,
               host ? host->GetParentWindow() : nullptr),
      m_host(host), m_start(startPoint), m_spell(spell), m_flags(flags) {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    m_duration = new QLabel(this);
    m_duration->setAttribute(Qt::WA_TranslucentBackground);
    m_duration->setTextFormat(Qt::PlainText);
    // Clicks on the label fall through to the dialog, so they close the help like clicks beside
    // it.
    m_duration->setAttribute(Qt::WA_TransparentForMouseEvents);
    KZUI::SetControlId(m_duration, kDurationId);
    SetColours(m_duration, !ShowsFullCard());
    for (QLabel* label : {NameLabel(), DescriptionLabel(), TextLabel()}) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        SetColours(label, !ShowsFullCard());
        label->hide();
    }
    m_duration->hide();
    auto* group = new QButtonGroup(this);
    static const char* const captions[4] = {"T", "F", "M", "H"};
    for (int i = 0; i < 4; ++i) {
        m_radios[i] = new QRadioButton(captions[i], this);
        KZUI::SetControlId(m_radios[i], kFirstRadio + i);
        // The rows are 29 pixels apart: 276, 305, 334 and 363.
        m_radios[i]->setGeometry(212, 276 + 29 * i, 30, 16);
        m_radios[i]->hide();
        group->addButton(m_radios[i], i);
    }
    m_radios[0]->setChecked(true);
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { OnTextPageRadio(id); });
    // This has to stay last, because OnInitDialog lays out and shows the label and radios created
    // above.
    if ((m_flags & kModal) == 0) OnInitDialog();
}

CSpellHelp::~CSpellHelp() = default;

QRadioButton* CSpellHelp::Radio(int id) const {
    // Ids 266 to 269 map to indexes 0 to 3; any other id gives null.
    const int i = id - kFirstRadio;
    return i >= 0 && i < 4 ? m_radios[i] : nullptr;
}

// Decides between the spell's own number and its identity number. Text 0 on the own card settles
// it at once; otherwise the spell must have its reveal flag set, and its card must lack text 5 and
// have a name that differs from the identity card's.
bool CSpellHelp::ShowsOwnCard(CSpell* spell) {
    if (!spell) return false;
    CardDataManager& data = GetCardDataManager();
    const CardDataEntry& e = data.GetEntry(spell->Number());
    if (e.HasText(0)) return true;
    if (!spell->GetRevealFlag() || e.HasText(5) || e.record.name.empty()) return false;
    return e.record.name != data.GetEntry(spell->GetIdentityNumber()).record.name;
}

int CSpellHelp::HelpCardNumber(CSpell* spell) {
    if (!spell) return 0;
    return ShowsOwnCard(spell) ? spell->Number() : spell->GetIdentityNumber();
}

// Squandered takes precedence over effect, and effect counts only when small: kSmall | kEffect
// gives 52, kEffect alone gives 0.
int CSpellHelp::FlagPicture(int flags) {
    const bool small = (flags & kSmall) != 0;
    if (flags & kSquandered) return small ? 55 : 53;
    if (small) return (flags & kEffect) ? 52 : 54;
    return 0;
}

const CSpellCost& CSpellHelp::GetCardCost() const {
    // The cost is kept in a member because the caller gets a reference; the next call overwrites
    // it.
    m_cost = m_spell ? m_spell->GetEffectiveCost() : CSpellCost();
    return m_cost;
}

std::string CSpellHelp::GetNameText() const {
    // Only side 0 uses the spell's own name; later sides, or a help without a spell, use the
    // card's.
    if (GetSide() > 0 || !m_spell) return CCardDlg::GetNameText();
    return m_spell->GetName();
}

CDIB* CSpellHelp::GetArtSource() const {
    if (ShowsFullCard()) return CCardDlg::GetArtSource();
    const CardDataEntry* e = Entry(0);
    return e ? e->GetSmallImage() : nullptr;
}

SPlacement CSpellHelp::GetArtPlacement() const {
    return ArtPlacementForFlags(m_flags);
}

bool CSpellHelp::ShowsCredit() const {
    return ShowsFullCard() && !IsSquandered();
}
bool CSpellHelp::ShowsCost() const {
    return ShowsFullCard() && !IsSquandered();
}
bool CSpellHelp::ShowsDescription() const {
    return ShowsFullCard();
}
bool CSpellHelp::ShowsText() const {
    return ShowsFullCard();
}

bool CSpellHelp::LoadSetArt(int cardNumber) {
    const int picture = FlagPicture(m_flags);
    if (picture == 0) return CCardDlg::LoadSetArt(cardNumber);
    CDIB* source = GetImageById(picture);
    if (!source) return false;
    Image()->CopyFrom(source, source->GetSize(), 16);
    return true;
}

void CSpellHelp::SetUpNameLabel(int) {
    // The card is chosen before the name is fitted, since the name text can come from it.
    SetCard(HelpCardNumber(m_spell), 0);
    if (ShowsFullCard())
        CCardDlg::SetUpNameLabel(Variant());
    else
        MoveAndFitControl(NameLabel(), GetNameText(), 711, IsSquandered() ? 3 : 2, 1);
}

void CSpellHelp::SetUpDescriptionLabel(int) {
    CCardDlg::SetUpDescriptionLabel(Variant());
}

void CSpellHelp::SetUpTextLabel(int) {
    CCardDlg::SetUpTextLabel(Variant());
    MoveControlToLayout(m_duration, kDurationId, Variant());
    if (CFont* font = GetFontById(20)) m_duration->setFont(font->Font());
}

void CSpellHelp::SetTextPage(int side, int code) {
    CCardDlg::SetTextPage(side, code);
    // The duration is worked out again with each page change.
    SetDurationText();
}

void CSpellHelp::SetDurationText() {
    m_duration->setText(QString());
    if (!m_spell) return;
    int n = 0;
    std::string label;
    m_spell->GetCounter(n, label);
    if (label.empty()) return;
    if (m_spell->GetSpellType() == CSpell::kConjuration) {
        // A conjuration not yet in effect shows its count only in a zoom, and a negative count
        // shows nothing. With a count of 3, a zoom shows 2 and a plain help in effect shows 3.
        if ((!m_spell->IsInEffect() && (m_flags & kZoom) == 0) || n < 0) return;
        // A zoom shows the count the turn being played leaves.
        if (m_flags & kZoom) n -= 1;
    } else if (!m_spell->IsInEffect()) {
        return;
    }
    m_duration->setText(QString::fromStdString(label + ": " + std::to_string(n)));
}

void CSpellHelp::ShowControls(bool show) {
    NameLabel()->setVisible(show);
    // The small look has only its name to toggle.
    if (!ShowsFullCard()) return;
    if (show) {
        // The first radio is left out; it stays hidden and merely starts as the checked one.
        ShowTextPageRadios(m_radios[1], m_radios[2], m_radios[3]);
    } else {
        for (int i = 1; i < 4; ++i) m_radios[i]->hide();
    }
    DescriptionLabel()->setVisible(show);
    TextLabel()->setVisible(show);
    m_duration->setVisible(show);
}

bool CSpellHelp::OnInitDialog() {
    CCardDlg::OnInitDialog();
    if (m_flags & kZoom) {
        // Controls stay hidden while the picture grows; OnZoomedIn brings them back.
        ShowControls(false);
        if (!ShowsFullCard()) CloseAfter(kSmallCloseMs);
        FitToPicture();
        ZoomFrom(m_start);
    } else {
        ShowControls(true);
        ShowFull();
        show();
        setFocus();
    }
    return true;
}

void CSpellHelp::OnZoomedIn() {
    // The controls are shown first because Close hides them again when the help is not to stay
    // open.
    ShowControls(true);
    // "Zooms" is read again at every use.
    if ((m_host && m_host->IsExclusiveAtLeast(1)) || !IsOptionOn(ZoomsOptionName(), 1)) Close();
}

void CSpellHelp::OnZoomOutStart() {
    Close();
}

void CSpellHelp::Close() {
    // OnZoomOutStart also calls Close, so this guard keeps the ending from running twice.
    if (BeginClosing()) return;
    ShowControls(false);
    // A modeless help is only hidden here, even with kZoom set; accept would be for ending a modal
    // run.
    if ((m_flags & kModal) == 0)
        hide();
    else if (m_flags & kZoom)
        ZoomOut();
    else
        accept();
}

void CSpellHelp::AskClose() {
    // The host, when there is one, decides how the help goes away; without one the window closes
    // itself.
    if (m_host)
        m_host->CloseSpellHelp();
    else
        Close();
}

void CSpellHelp::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        AskClose();
        return;
    }
    CCardDlg::mousePressEvent(event);
}

void CSpellHelp::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        AskClose();
        return;
    }
    CCardDlg::keyPressEvent(event);
}
