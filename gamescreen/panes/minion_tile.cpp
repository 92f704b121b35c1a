/*
 * Composes a creature's tile as one picture and shows it on a button inside a pane. Update is the
 * centre: without a button it builds the face and creates one, and with a button it rebuilds the
 * face only when flag 1 is set, then lets PlaceTile move and redraw it. The subscriber owns the
 * face, and the button gets a plain pointer to it, so the face must outlive the button. Mouse
 * events travel the other way, from the button to the subscriber and on to the pane or its IMD.
 * Without a host the subscriber draws nothing and ignores clicks.
 */
#include "gamescreen/panes/minion_tile.h"

#include "gamescreen/panes/tile_scope.h"

#include <QLabel>
#include <QMouseEvent>

#include "foundation/logstream.h"
#include "foundation/settings.h"
#include "foundation/squawk.h"
#include "foundation/ui/wnd.h"
#include "gamescreen/assets/interface_assets.h"
#include "gamescreen/board/board_layout.h"
#include "graphics/dib.h"
#include "graphics/dib_draw.h"
#include "graphics/flood_regions.h"
#include "graphics/media_caches.h"
#include "graphics/tables/font_table.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/rules_casting.h"
#include "model/rules_groups.h"
#include "model/square.h"
#include "spells/event_codes.h"
#include "spells/spell.h"
#include "spells/spell_node.h"

namespace {

constexpr std::uint32_t kAutoKey = static_cast<std::uint32_t>(-1);
// Weapon, portrait and markers are all drawn from this one point, so they stay lined up with each
// other.
constexpr CPoint kPortraitPoint{13, 3};
constexpr int kPortraitRows = 63;

// Draws a picture with its key colour left out, turned left to right if asked. The turning is done
// on a scratch copy, since the source may be a shared picture that other tiles draw as well. A
// null or empty source draws nothing, which lets callers pass a picture lookup straight in.
void Key(CDIB* source, CDIB* target, CPoint at, bool mirrored) {
    if (!source || source->IsEmpty()) return;
    if (!mirrored) {
        BlitKeyed(source, target, at, CPoint(), CSize(), kAutoKey);
        return;
    }
    CDIB flipped;
    if (!flipped.CopyFrom(source, source->GetSize(), 16) || !flipped.MirrorX()) return;
    BlitKeyed(&flipped, target, at, CPoint(), CSize(), kAutoKey);
}

// A picture file of the bitmaps folder, null when missing. The miss is
// logged with its message, not boxed: a tile is drawn at every repaint.
CDIB* LoadTilePicture(const std::string& path, const char* messageId) {
    CDIB* dib = LoadImageOfKind(path, 1);
    if (!dib) KZ::SLogSentry(2) << MakeWarningKey(messageId) << ' ' << path << '!';
    return dib;
}

// Tries the file once and remembers the outcome, even a failure, so a missing default is logged
// once and not at every repaint. May return null.
CDIB* DefaultMonsterPicture() {
    static CDIB* slot = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        slot = LoadTilePicture("nations\\monsters\\monster.bmp", "CantFindDefaultTile");
    }
    return slot;
}

bool LogRescribe() {
    return ReadRegistryFlag("Debug", "_LogRescribe", kFlagOff);
}

const char* const kHealthWords[] = {"great", "bad", "worse"};

} // namespace

// Whole-number division rounds down: 7 of 20 gives 448 / 20 = 22. A maximum of zero or less gives
// 0 and avoids the division. The result is not limited to 64, so BuildTile clamps it.
int HealthPixels(int current, int maximum) {
    if (maximum <= 0) return 0;
    return current * 64 / maximum;
}

// 40 and up is great, 25 to 39 bad, below 25 worse. With a maximum of 20, health 13 gives 41
// pixels and state 0, 12 gives 38 and state 1, and 7 gives 22 and state 2.
int HealthState(int pixels) {
    if (pixels >= 40) return 0;
    if (pixels < 25) return 2;
    return 1;
}

CMinionSubscriber::CMinionSubscriber(QVCreature* creature, bool mirrored)
    : m_creature(creature), m_face(std::make_unique<CDIB>()), m_mirrored(mirrored) {
    // The face starts as the unselected background, so it has a picture before the first
    // BuildTile.
    if (CDIB* blank = GetImageById(56)) m_face->CopyFrom(blank, blank->GetSize(), 16);
}

// The button goes first because it points at the face. If its window has already destroyed it, the
// QPointer is null and the delete does nothing.
CMinionSubscriber::~CMinionSubscriber() {
    delete m_button.data();
    m_face.reset();
}

void CMinionSubscriber::SetHost(IWnd* host) {
    // A window that is no creature pane leaves the host null, which turns Update into a no-op.
    m_host = dynamic_cast<IMinionSubscriber*>(host);
}

void CMinionSubscriber::ShowInBar(IMinionSubscriber* host, bool selected, int flags, int look,
                                  CPoint position) {
    m_host = host;
    // Set ahead of Update because BuildTile picks the background, walk icons and level marks by
    // it. On a tile that already has its button, the change shows only if flags include 1.
    m_selected = selected;
    Update(nullptr, flags, look, position);
}

CWnd* CMinionSubscriber::GetWnd() {
    return m_host ? m_host->GetWnd() : nullptr;
}

void CMinionSubscriber::Update(CWnd* window, int flags, int extra, CPoint position) {
    if (!m_host) return;
    // (-1, -1) means "stay where you are"; ShowInBar passes it by default.
    if (position == CPoint(-1, -1)) position = m_position;
    if (m_button) {
        if (flags & 1) BuildTile(extra);
        PlaceTile(window ? window : GetWnd(), flags, position);
        return;
    }
    // Reached on the first showing and again after a window has taken the old button with it. The
    // face is built whatever the flags say, since the new button needs a current picture.
    BuildTile(extra);
    m_position = position;
    m_button = new CMinionButton(this, CreatureStatsText(m_creature), m_face.get(), m_position,
                                 KUI::MinionTileSize(), 8);
}

// Paints the whole tile anew, back to front, so a later step covers an earlier one. Starting from
// a fresh background wipes what the last build drew; if that background is missing, the old face
// stays.
void CMinionSubscriber::BuildTile(int look) {
    m_look = look;
    QVCreature* c = m_creature;
    CDIB* background = GetImageById(m_selected ? 57 : 56);
    if (!background) return;
    m_face->CopyFrom(background, background->GetSize(), 16);
    CDIB* face = m_face.get();

    // Walk icons: flying alone, else each walk the creature has, in a row.
    CPoint at = KUI::WalkIconsPoint();
    if (c->HasWalkAbility(32)) {
        Key(GetWalkImage(32, m_selected), face, at, false);
    } else {
        for (int bit : {1, 2, 4, 8, 16})
            if (c->HasWalkAbility(bit))
                if (CDIB* icon = GetWalkImage(bit, m_selected)) {
                    Key(icon, face, at, false);
                    // Moves on only past an icon that was found, so a missing picture leaves no
                    // gap in the row.
                    at.x += icon->GetWidth();
                }
    }

    // Level marks, overlapping by two pixels.
    int level = std::clamp(c->GetLevel(), 0, 5);
    if (CDIB* mark = GetImageById(m_selected ? 59 : 58)) {
        CPoint p = KUI::LevelMarksPoint();
        for (int i = 0; i < level; ++i, p.x += mark->GetWidth() - 2) Key(mark, face, p, false);
    }

    // Health bar: the frame, then the state's bar from the bottom up.
    const auto [maximum, current] = c->PeekHealth();
    int pixels = std::clamp(HealthPixels(current, maximum), 0, 64);
    // The state picks the bar's picture here and, for recruits, the portrait file further down.
    int state = HealthState(pixels);
    if (CDIB* frame = GetImageById(60))
        BlitCopy(frame, face, {4, 3}, CPoint(), KUI::HealthBarSize());
    // The bar's top moves and its foot stays on row 66: 22 pixels cover rows 45 to 66, and a full
    // 64 start at row 3, level with the frame.
    if (CDIB* bar = GetImageById(61 + state); bar && pixels > 0)
        BlitCopy(bar, face, {4, 67 - pixels}, CPoint(), CSize(6, pixels));

    // Weapon, for all but monsters.
    if (c->GetKindWord() != QVCreature::kMonster) {
        int flavour = c->HasMissileWeapon() ? 2 : 1;
        CDIB* weapon = c->GetWeaponArt(flavour, look & kLookSecondWeapon);
        // The stock pictures run from 77 to 80: one more for a missile weapon, two more for the
        // second weapon, so a second missile weapon gets 80.
        if (!weapon)
            weapon =
                GetImageById(77 + (flavour == 2 ? 1 : 0) + ((look & kLookSecondWeapon) ? 2 : 0));
        Key(weapon, face, kPortraitPoint, m_mirrored);
    }

    // Portrait.
    CDIB* portrait = nullptr;
    if (c->IsMonster()) {
        std::string path = "nations\\monsters\\" + std::to_string(c->GetTileNumber()) + ".bmp";
        // The creature may replace the path before it is loaded. Here it sees the whole file name,
        // while a recruit's call sees only the leading part, to which the health word and ".bmp"
        // are then added.
        c->AlterString(ALTER_RECRUIT_TILE, &path);
        portrait = LoadTilePicture(path, "CantFindMonsterTile");
        if (!portrait) portrait = DefaultMonsterPicture();
    } else {
        std::string path = NationFolder(c->GetHouseBit());
        c->AlterString(ALTER_RECRUIT_TILE, &path);
        portrait = LoadTilePicture(path + kHealthWords[state] + ".bmp", "CantFindRecruitTile");
    }
    if (portrait && !portrait->IsEmpty()) {
        // The highlight and the hidden mark are drawn on this copy, so the loaded portrait stays
        // unmarked for later use.
        CDIB band;
        int rows = std::min(kPortraitRows, portrait->GetHeight());
        // A portrait taller than 63 rows is cut to its bottom part, or to its top with
        // kLookTopBand: of 100 rows, 37 to 99 or 0 to 62.
        int top = (look & kLookTopBand) ? 0 : portrait->GetHeight() - rows;
        band.Create(CSize(portrait->GetWidth(), rows), 16);
        BlitCopy(portrait, &band, CPoint(), CPoint(0, top), band.GetSize());
        IMD* md = m_host ? m_host->GetMD() : nullptr;
        CPlayer* local = md ? md->GetLocalPlayer() : nullptr;
        // kLookVisible skips the question whether the local player sees the creature. The
        // enchantment highlight appears only on a visible one, so a hidden creature does not give
        // it away.
        if ((look & kLookVisible) || c->IsVisibleTo(local)) {
            if (c->HasEnchantment()) DrawTargetHighlight(&band);
        } else if (CDIB* hidden = GetImageById(76)) {
            BlitKeyed(hidden, &band, CPoint(), CPoint(), CSize(), kAutoKey);
        }
        Key(&band, face, kPortraitPoint, m_mirrored);
    }

    // Markers.
    if (look & kLookMarkerA)
        Key(GetImageById(81), face, kPortraitPoint, m_mirrored);
    else if (look & kLookMarkerB)
        Key(GetImageById(82), face, kPortraitPoint, m_mirrored);

    // Spell count: 1 to 5 shown, more not at all.
    int spells = SpellList::Count(c->GetSpellList());
    if (spells >= 1 && spells <= 5) Key(GetSpellDropMinionImage(spells), face, {25, 10}, false);
}

void CMinionSubscriber::PlaceTile(CWnd* window, int flags, CPoint position) {
    if (!m_host || m_position == CPoint(-1, -1)) return;
    // At an unchanged position, flag 1 or 2 is needed to get a redraw.
    if (position == m_position && !(flags & 3)) return;
    bool rescribe = LogRescribe();
    if (position != m_position) {
        if (rescribe)
            Log(6) << "minion tile: (" << m_position.x << ", " << m_position.y << ") to ("
                   << position.x << ", " << position.y
                   << "), redraw = " << ((flags & 1) ? "t" : "f") << std::endl;
        if (window) {
            // Marks the old place for repainting, so it has to come before m_position takes the
            // new value.
            window->update(QRect(m_position.x, m_position.y, KUI::MinionTileSize().cx,
                                 KUI::MinionTileSize().cy));
            if (rescribe) window->repaint();
        }
        m_position = position;
    }
    if (!m_button) return;
    // The text is read from the creature again each time, so changed stats show even when the face
    // was not rebuilt.
    m_button->SetLabel(CreatureStatsText(m_creature));
    MoveAndSizeWindow(m_button.data(), m_position, KUI::MinionTileSize());
    ++m_redraws;
    m_button->repaint();
}

void CMinionSubscriber::Refresh() {
    if (!m_button) return;
    m_button->update();
    // Look 1 sets none of the kLook flags, so markers, top band and second weapon from an earlier
    // look disappear.
    Update(nullptr, 1, 1, m_position);
}

void CMinionSubscriber::NotifyRemoved() {
    if (m_host) m_host->OnMinionRemoved(m_creature);
}

void CMinionSubscriber::RestoreTileLook() {
    // 33 is kLookVisible plus 1: the portrait is drawn uncovered without asking who can see it.
    Update(nullptr, 1, 33, m_position);
}

void CMinionSubscriber::OnPress() {
    if (IMD* md = m_host ? m_host->GetMD() : nullptr) md->ClosePopups();
}

void CMinionSubscriber::OnDoubleClick() {
    if (IMD* md = m_host ? m_host->GetMD() : nullptr) md->ShowMinionHelp(m_creature);
}

void CMinionSubscriber::OnClick() {
    if (m_host) m_host->OnMinionClick(m_creature);
}

// --- The button.

CMinionButton::CMinionButton(IMinionButton* owner, const std::string& label, CDIB* face,
                             CPoint position, CSize size, unsigned flags)
    : m_owner(owner) {
    CreateButton(owner->GetWnd(), KUI::MinionButtonId(), face, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                 position, size, flags, nullptr);
    m_label = new QLabel(this);
    CRect r = KUI::MinionLabelRect();
    m_label->setGeometry(r.left, r.top, r.Width(), r.Height());
    m_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_label->setStyleSheet("color: black; background: transparent;");
    if (CFont* font = GetFontById(21)) m_label->setFont(font->Font());
    // The label lies over the face; without this it would receive the clicks meant for the button.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    SetLabel(label);
    m_label->show();
}

void CMinionButton::SetLabel(const std::string& text) {
    m_label->setText(QString::fromStdString(text));
}

std::string CMinionButton::Label() const {
    return m_label->text().toStdString();
}

void CMinionButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_owner->OnPress();
    else if (event->button() == Qt::MiddleButton)
        m_owner->OnMiddlePress();
    else if (event->button() == Qt::RightButton)
        m_owner->OnRightPress();
    // The base class still works on this button after the owner's handler, so OnPress and its
    // siblings must not destroy it.
    CDIBButton::mousePressEvent(event);
}

void CMinionButton::mouseDoubleClickEvent(QMouseEvent* event) {
    // The default handling is a second press, which closes the pop-ups:
    // it comes first, or it would close the help just opened.
    CDIBButton::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) m_owner->OnDoubleClick();
}

// A click counts on release and only inside the button, so dragging off it cancels the click. Qt
// sends a release after each half of a double click, so OnClick can run twice before and after
// OnDoubleClick.
void CMinionButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && (Style() & 8) &&
        rect().contains(event->position().toPoint()))
        m_owner->OnClick();
    CDIBButton::mouseReleaseEvent(event);
}

bool CMinionButton::event(QEvent* event) {
    // Held until the base class returns, so it spans the mouse handlers above, which are reached
    // through this call.
    STileGameScope scope(this);
    return CDIBButton::event(event);
}
