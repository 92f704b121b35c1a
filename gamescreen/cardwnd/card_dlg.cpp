/*
 * Shows one card in a zoom window: the frame, the art and the cost are composed into the window's
 * picture, while three labels carry the words. OnInitDialog builds the picture first, then places
 * and fills the labels. Later page changes go through SetTextPage, which swaps label text and
 * repaints without rebuilding the picture. Side 0 is the card itself and side 1 its second entry,
 * normally the helper; art, cost, credit and rarity stay those of side 0.
 */
#include "gamescreen/cardwnd/card_dlg.h"

#include <QLabel>
#include <QPainter>

#include "carddata/card_data.h"
#include "foundation/ui/text_measure.h"
#include "gamescreen/assets/card_drawing.h"
#include "gamescreen/assets/interface_assets.h"
#include "graphics/dib.h"
#include "graphics/dib_draw.h"
#include "graphics/tables/font_table.h"
#include "graphics/tables/layout_table.h"
#include "model/vocabulary.h"
#include "platform/cp1252.h"
#include "spells/spell_cost.h"

namespace {

// The labels show the picture behind them, in black.
QLabel* MakeLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setAutoFillBackground(false);
    label->setAttribute(Qt::WA_TranslucentBackground);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(p);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text keeps Qt from reading angle brackets in card text as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// GetCardCost returns a reference, so the empty cost has to outlive the call; a function static
// does.
const CSpellCost& NoCost() {
    static const CSpellCost cost;
    return cost;
}

} // namespace

CCardDlg::CCardDlg(int cardNumber, int templateId, QWidget* parent)
    : CZoomDialog(templateId, parent) {
    m_nameLabel = MakeLabel(this);
    m_descriptionLabel = MakeLabel(this);
    m_textLabel = MakeLabel(this);
    SetCard(cardNumber, 0);
}

CCardDlg::~CCardDlg() = default;

// Only the entry pointers change here, and they point into the data manager. Labels and picture
// keep their old content until they are filled again.
void CCardDlg::SetCard(int number, int secondNumber) {
    CardDataManager& data = GetCardDataManager();
    m_entry0 = &data.GetEntry(number);
    m_entry1 = secondNumber ? &data.GetEntry(secondNumber) : &data.GetHelperEntryOf(number);
}

// m_side is -1 until the first SetTextPage, and counts as 0 so that OnInitDialog can already fill
// the labels from the card's own entry.
int CCardDlg::GetSide() const {
    return m_side == 0 || m_side == 1 ? m_side : 0;
}

const CardDataEntry* CCardDlg::SideEntry() const {
    return GetSide() == 1 ? m_entry1 : m_entry0;
}

const CSpellCost& CCardDlg::GetCardCost() const {
    return m_entry0 ? m_entry0->cost : NoCost();
}

int CCardDlg::GetCardNumber() const {
    return m_entry0 ? m_entry0->record.number : 0;
}

std::string CCardDlg::GetNameText() const {
    const CardDataEntry* entry = SideEntry();
    return entry ? entry->record.name : std::string();
}

// Also moves the text label to suit the line's length, which is why it is not const. The house
// comes from the card even when the helper is described.
std::string CCardDlg::GetDescriptionText() {
    const CardDataEntry* entry = SideEntry();
    if (!entry) return {};
    const std::string line = entry->record.Describe(m_entry0 ? m_entry0->cost.GetHouse() : 0);
    AdjustTextLabelPlace(line);
    return line;
}

std::string CCardDlg::GetPageText() const {
    const CardDataEntry* entry = SideEntry();
    if (!entry || m_code < 0 || m_code > 2) return {};
    return entry->texts[m_code];
}

CDIB* CCardDlg::GetArtSource() const {
    return m_entry0 ? m_entry0->GetBigArt() : nullptr;
}

SPlacement CCardDlg::GetArtPlacement() const {
    return DefaultArtPlacement();
}

bool CCardDlg::LoadSetArt(int cardNumber) {
    const std::string path = FindSetArt(cardNumber);
    if (path.empty()) return false;
    Image()->LoadFile(path);
    if (ShowsCredit()) ClearCreditStrip(cardNumber, Image());
    return true;
}

bool CCardDlg::DrawArt(int) {
    CDIB* art = GetArtSource();
    if (!art) return false;
    BlitCopyAt(art, Image(), GetArtPlacement());
    return true;
}

void CCardDlg::SetUpLabel(QLabel* label, int layoutId, int fontId, int variant) {
    MoveControlToLayout(label, layoutId, variant);
    if (CFont* font = GetFontById(fontId)) label->setFont(font->Font());
}

void CCardDlg::SetUpNameLabel(int variant) {
    SetUpLabel(m_nameLabel, 711, 25, variant);
}
void CCardDlg::SetUpDescriptionLabel(int variant) {
    SetUpLabel(m_descriptionLabel, 712, 19, variant);
}
void CCardDlg::SetUpTextLabel(int variant) {
    SetUpLabel(m_textLabel, 713, 20, variant);
}

// Measures with the description label itself, so that label needs its font and place first. Two or
// more lines select variant 2 of layout 713, fewer select variant 0.
void CCardDlg::AdjustTextLabelPlace(const std::string& description) {
    const int lines = KZUI::WindowTextLines(m_descriptionLabel, description, CSize());
    MoveControlToLayout(m_textLabel, 713, lines >= 2 ? 2 : 0);
}

void CCardDlg::SetControlText(QWidget* control, const std::string& text) {
    if (!control) return;
    const QString shown = QString::fromStdString(qvplatform::Cp1252ToUtf8(text));
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(shown);
    else
        control->setWindowTitle(shown);
}

// The side is stored before the getters run because they read it. Going from (0, 0) to (0, 1)
// changes the page text only; going on to (1, 0) also refreshes name and description.
void CCardDlg::SetTextPage(int side, int code) {
    if (side == m_side && code == m_code) return;
    m_code = code;
    if (side != m_side) {
        m_side = side;
        if (ShowsName()) SetControlText(m_nameLabel, GetNameText());
        if (ShowsDescription()) SetControlText(m_descriptionLabel, GetDescriptionText());
    }
    if (ShowsText()) SetControlText(m_textLabel, GetPageText());
    ++m_pageRedraws;
    repaint();
}

void CCardDlg::ShowDlgItem(QWidget* control, bool show) {
    if (!control) return;
    control->setEnabled(show);
    control->setVisible(show);
}

void CCardDlg::ShowTextPageRadios(QWidget* first, QWidget* second, QWidget* third) {
    ShowDlgItem(first, m_entry0 && m_entry0->HasText(1));
    ShowDlgItem(second, m_entry0 && m_entry0->HasText(2));
    ShowDlgItem(third, m_entry0 && m_entry0->HasText(4));
}

void CCardDlg::OnTextPageRadio(int radioIndex) {
    m_radioIndex = radioIndex;
    // Index 3 maps to page 5, which SelectTextPage turns into the first text of side 1.
    static const int pages[4] = {0, 1, 2, 5};
    if (radioIndex < 0 || radioIndex > 3) return;
    SelectTextPage(pages[radioIndex]);
}

void CCardDlg::SelectTextPage(int page) {
    if (page == 5)
        SetTextPage(1, 0);
    else
        SetTextPage(0, page);
}

// Each layer is drawn over the one before. Without a card number, frame or art it stops early, and
// ShowFull is not reached.
void CCardDlg::BuildCardImage() {
    const int n = GetCardNumber();
    if (n == 0) return;
    if (!LoadSetArt(n)) return;
    if (!DrawArt(n)) return;
    if (ShowsCost()) DrawCardCost(GetCardCost(), Image(), kCardCostOrigin, CSize(0, 0));
    ShowFull();
}

bool CCardDlg::OnInitDialog() {
    CZoomDialog::OnInitDialog();
    BuildCardImage();
    if (ShowsName()) {
        SetUpNameLabel(0);
        SetControlText(m_nameLabel, GetNameText());
    }
    if (ShowsDescription()) {
        SetUpDescriptionLabel(0);
        SetControlText(m_descriptionLabel, GetDescriptionText());
    }
    if (ShowsText()) {
        SetUpTextLabel(0);
        // On a new window the side changes from -1 to 0, so the description is fetched again and
        // the text label, just reset to variant 0, moves down if the line wraps.
        SetTextPage(0, 0);
    }
    return true;
}

void CCardDlg::Paint(CDC* dc) {
    CZoomDialog::Paint(dc);
    QImage* target = PaintTarget();
    if (!target) return;
    QPainter painter(target);
    if (ShowsCredit()) DrawCreditLine(m_entry0, painter);
    // isHidden() is false for a label whose window was never shown, where isVisible() would be
    // false too, so a window rendered off screen still gets its rarity.
    if (!m_textLabel->isHidden()) DrawRarityName(m_entry0, painter);
}
