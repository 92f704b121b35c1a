/*
 * Shows a help window for a given creature, or for a recruit made on the spot when just a house is
 * given. Both constructors end in Build, which creates the labels and, for a non-modal window,
 * runs OnInitDialog at once. OnInitDialog chooses the background, sizes and centres the window,
 * lays out the labels and then fills them. Fonts and positions come before texts because some
 * lines are measured on their labels to choose a shorter form. A left click or Enter ends in
 * Close.
 */
#include "gamescreen/screen/minion_help.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "carddata/card_data.h"
#include "foundation/ui/text_measure.h"
#include "foundation/ui/wnd.h"
#include "gamescreen/assets/card_drawing.h"
#include "gamescreen/assets/interface_assets.h"
#include "graphics/dib.h"
#include "graphics/dib_draw.h"
#include "graphics/media_caches.h"
#include "graphics/tables/font_table.h"
#include "graphics/tables/layout_table.h"
#include "graphics/timer_text.h"
#include "interfaces/screen_facets.h"
#include "model/creation.h"
#include "model/creature.h"
#include "model/rules_creatures.h"
#include "model/rules_groups.h"
#include "model/vocabulary.h"

namespace {

constexpr int kMinionHelpTemplate = 112;
constexpr int kNoviceClass = 8;
// The labels' ids in the order they are kept.
constexpr std::array<int, 9> kLabelIds = {kHelpName,    kHelpHouse, kHelpHand,
                                          kHelpMissile, kHelpArmor, kHelpHitPoints,
                                          kHelpLevel,   kHelpText,  kHelpDuration};

bool FitsOneLine(CColorText* label, const std::string& text) {
    return KZUI::WindowTextLines(label, text, CSize()) == 1;
}

// The first form that fits on one line, else the last.
std::string FittedLine(CColorText* label, const std::string& value,
                       std::initializer_list<std::string> prefixes) {
    // An empty value gives an empty line, so no prefix is left standing alone.
    if (value.empty()) return {};
    std::string line;
    // Prefixes are listed from long to short. A value of "2-5" is tried as "Hand Dmg: 2-5", then
    // "Hand: 2-5", then "H: 2-5", and the last is kept even if it wraps.
    for (const std::string& prefix : prefixes) {
        line = prefix + ": " + value;
        if (FitsOneLine(label, line)) break;
    }
    return line;
}

void SetText(CColorText* label, const std::string& text) {
    if (label) label->setText(QString::fromStdString(text));
}

} // namespace

void ShowNumberLine(CColorText* label, const std::string& text, int number) {
    if (!label) return;
    // Some labels are created hidden, so setting the text alone would not make them appear.
    label->show();
    SetText(label, text + ": " + std::to_string(number));
}

void ShowPrefixedText(CColorText* label, const std::string& prefix, const std::string& text) {
    if (!label) return;
    label->show();
    // An empty prefix drops the colon too, as the creature's name needs.
    SetText(label, prefix.empty() ? text : prefix + ": " + text);
}

// The creature is kept as a plain pointer and must outlive the window's use of it. Its card number
// is read once here and later selects the art, the rules text and the fallback name.
CMinionHelp::CMinionHelp(QVCreature* creature, IMinionHelp* host, int modal)
    : CPaintDialog(kMinionHelpTemplate, host ? host->GetParentWindow() : nullptr), m_host(host),
      m_modal(modal), m_creature(creature),
      m_cardNumber(creature ? creature->GetInspectionCardId() : 0) {
    Build();
}

// Stores just the house bit. OnInitDialog makes the recruit from it once novice help is to be
// shown.
CMinionHelp::CMinionHelp(int houseBit, IMinionHelp* host, int modal)
    : CPaintDialog(kMinionHelpTemplate, host ? host->GetParentWindow() : nullptr), m_host(host),
      m_modal(modal), m_houseBit(houseBit) {
    Build();
}

CMinionHelp::~CMinionHelp() = default;

void CMinionHelp::Build() {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    for (std::size_t i = 0; i < kLabelIds.size(); ++i) {
        auto* label = new CColorText(0);
        // The name, house and duration labels start hidden because ShowCreatureTexts is what
        // reveals them; novice help does not call it, so there they stay hidden.
        const bool hidden = kLabelIds[i] == kHelpName || kLabelIds[i] == kHelpHouse ||
                            kLabelIds[i] == kHelpDuration;
        label->Create(this, CRect(), kLabelIds[i], !hidden);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Clicks pass through the text to the window, so a left click on a label also closes the
        // help.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_labels[i] = label;
    }
    // For other values initialisation is left to whoever runs the dialog. This call happens during
    // construction, so an override in a derived class would not be reached.
    if (m_modal == 0) OnInitDialog();
}

CColorText* CMinionHelp::Label(int id) const {
    // Build fills m_labels in the order of kLabelIds, so one index serves both.
    for (std::size_t i = 0; i < kLabelIds.size(); ++i)
        if (kLabelIds[i] == id) return m_labels[i];
    return nullptr;
}

void CMinionHelp::SetUpHelpLabel(CColorText* label, int id, int variant, bool big) {
    if (!label) return;
    // When the font is not found the label keeps the one it has.
    if (CFont* font = GetFontById(big ? 22 : 20)) label->setFont(font->Font());
    MoveControlToLayout(label, id, variant);
}

bool CMinionHelp::OnInitDialog() {
    m_background = std::make_unique<CDIB>();
    if (IsNoviceHelp()) {
        if (m_creature) {
            m_houseBit = GetCreatureHouseBit(m_creature);
        } else {
            // m_prototype keeps the recruit alive and m_creature merely points at it, so the code
            // below handles it like a creature that was passed in.
            m_prototype.reset(MakeRecruit(nullptr, kNoviceClass, m_houseBit));
            m_creature = m_prototype.get();
        }
        // Loaded into a separate picture and moved in on success, so a failure leaves the empty
        // picture from above and m_background is not null.
        std::unique_ptr<CDIB> nation;
        if (GetImageInto(NationArtPath(m_houseBit), 3, nation) && nation)
            m_background = std::move(nation);
    } else {
        const std::string path = FindSetArt(m_cardNumber);
        // The big art is drawn onto the loaded frame, so it is looked up just when that frame has
        // loaded.
        if (!path.empty() && m_background->LoadFile(path))
            if (CDIB* art = GetCardDataManager().GetBigArt(m_cardNumber))
                BlitCopyAt(art, m_background.get(), DefaultArtPlacement());
    }
    // Without a picture the window is 0 x 0 and not seen; its texts are set.
    const CSize size = m_background->IsEmpty() ? CSize() : m_background->GetSize();
    resize(size.cx, size.cy);
    if (QWidget* owner = parentWidget()) {
        // The owner's centre less half the window's size: a centre of (500, 400) and a 300 x 200
        // picture give (350, 300).
        const QPoint centre = owner->mapToGlobal(owner->rect().center());
        move(centre.x() - size.cx / 2, centre.y() - size.cy / 2);
    }

    const AttackSummary damage = AttackSummary::Make(m_creature);
    // Variant 1 of the layout is used when both first damage values are above zero. With hand 3
    // and missile 0 both labels take variant 0.
    const int split = damage.hand.first > 0 && damage.missile.first > 0 ? 1 : 0;
    SetUpHelpLabel(Label(kHelpName), kHelpName, 0, true);
    SetUpHelpLabel(Label(kHelpHouse), kHelpHouse, 0, false);
    SetUpHelpLabel(Label(kHelpHand), kHelpHand, split, false);
    SetUpHelpLabel(Label(kHelpMissile), kHelpMissile, split, false);
    for (int id : {kHelpArmor, kHelpHitPoints, kHelpLevel}) SetUpHelpLabel(Label(id), id, 0, false);
    SetUpHelpLabel(Label(kHelpText), kHelpText, IsNoviceHelp() ? 1 : 0, false);
    SetUpHelpLabel(Label(kHelpDuration), kHelpDuration, 0, false);

    if (IsNoviceHelp())
        SetText(Label(kHelpText), HouseAbilityText(m_houseBit));
    else
        ShowCreatureTexts();
    ShowStats();
    if (m_modal == 0) {
        show();
        // Key events go to the focused widget, so this lets Enter reach keyPressEvent without a
        // click first.
        setFocus();
    }
    return true;
}

std::string CMinionHelp::CreatureDisplayName(QVCreature* creature, int cardNumber) {
    if (!creature) return {};
    // The creature's own name wins, then its first proper name, then the name on the card record.
    std::string name = creature->GetName();
    if (name.empty()) name = FirstProperName(creature);
    if (name.empty()) name = GetCardDataManager().GetRecord(cardNumber).name;
    return name;
}

void CMinionHelp::ShowCreatureTexts() {
    ShowPrefixedText(Label(kHelpName), "", CreatureDisplayName(m_creature, m_cardNumber));
    CColorText* house = Label(kHelpHouse);
    house->show();
    // A house index above zero names the house directly. Otherwise the house bit supplies a race
    // name and is stored in m_houseBit; with neither, no text is set.
    if (const int index = m_creature->GetHouseIndex(); index > 0) {
        SetText(house, HouseName(index));
    } else if (const int bit = GetCreatureHouseBit(m_creature); bit != 0) {
        SetText(house, RaceNameOfHouseBit(bit));
        m_houseBit = bit;
    }
    SetText(Label(kHelpText), GetCardDataManager().GetText(m_cardNumber, 2));
    // The duration label stays hidden unless at least one turn remains.
    if (const int turns = RemainingConjurationTurns(m_creature); turns > 0)
        ShowNumberLine(Label(kHelpDuration), "Remaining Turns", turns);
}

void CMinionHelp::ShowStats() {
    const AttackSummary damage = AttackSummary::Make(m_creature);
    CColorText* hand = Label(kHelpHand);
    SetText(hand, FittedLine(hand, FormatAttackPair(damage.hand), {"Hand Dmg", "Hand", "H"}));
    CColorText* missile = Label(kHelpMissile);
    SetText(missile,
            FittedLine(missile, FormatAttackPair(damage.missile), {"Missile Dmg", "Missile", "M"}));
    CColorText* armor = Label(kHelpArmor);
    SetText(armor,
            FittedLine(armor, std::to_string(m_creature->GetArmor()), {"Armor", "Armor", "Ar"}));
    CColorText* hp = Label(kHelpHitPoints);
    // PeekHealth gives the maximum first, while the line shows the current value first.
    const auto [maximum, current] = m_creature->PeekHealth();
    std::string line = "HP: " + std::to_string(current) + "/" + std::to_string(maximum);
    // If "HP: 12/20" is too wide it becomes "HP: 12 20", whose blank gives the label's word wrap a
    // place to break.
    if (!FitsOneLine(hp, line))
        line = "HP: " + std::to_string(current) + " " + std::to_string(maximum);
    SetText(hp, line);
    ShowNumberLine(Label(kHelpLevel), "Level", m_creature->GetLevel());
}

void CMinionHelp::Paint(CDC* dc) {
    if (m_background && !m_background->IsEmpty()) m_background->Paint(dc, CPoint(0, 0));
}

void CMinionHelp::Close() {
    // With a host, closing is left to it; without one the window is hidden and the object stays.
    if (m_host)
        m_host->CloseMinionHelp();
    else
        hide();
}

void CMinionHelp::mousePressEvent(QMouseEvent* event) {
    // Other mouse buttons keep the base class's handling.
    if (event->button() == Qt::LeftButton) {
        Close();
        return;
    }
    CPaintDialog::mousePressEvent(event);
}

void CMinionHelp::keyPressEvent(QKeyEvent* event) {
    // Qt reports the main key as Key_Return and the keypad's as Key_Enter, so both are tested.
    // Returning here keeps the base class from handling them as well.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Close();
        return;
    }
    CPaintDialog::keyPressEvent(event);
}
