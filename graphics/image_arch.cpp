/*
 * Reads and writes archives that pair an image list with named, indexed entries, and shows such
 * lists in Qt controls. A name becomes a path, the file is run through Serialize into an archive,
 * and an ark holds up to three archives whose list pointers go on to the control functions. Those
 * functions record raw list pointers as properties of the control and copy the pictures into
 * icons. So a list must outlive the use of its recorded pointer, and later changes to it show only
 * once the icons are set again. Builders that read picture files need the process-wide loader
 * installed first.
 */
#include "graphics/image_arch.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QIcon>
#include <QListWidget>
#include <QPixmap>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cstdio>

#include "foundation/folders.h"
#include "foundation/logstream.h"
#include "foundation/shared_file.h"
#include "foundation/string_utils.h"
#include "foundation/ui/window_utils.h"
#include "platform/cp1252.h"

namespace {

// Null until SetImageLoader or InstallNullImageLoader runs. AddFile tells the cases apart: no
// loader gives -2, a loader that yields a null image gives -1.
ImageLoader g_imageLoader = nullptr;

// A missing list or a null image gives an empty icon, and setting that on an item removes the
// picture it had.
QIcon IconOf(const CImageList* list, int i) {
    if (!list) return {};
    const QImage& image = list->GetImage(i);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

// The image lists a control shows, kept with the control by kind.
QByteArray ListKey(int which) {
    return "qvImageList" + QByteArray::number(which);
}

// A control that was never given a list has no such property; the invalid QVariant then converts
// to a null pointer, so the first swap answers null as the previous list.
CImageList* HeldList(const QObject* control, int which) {
    return static_cast<CImageList*>(control->property(ListKey(which).constData()).value<void*>());
}

// The old pointer is read before the property is overwritten. Ownership does not move in either
// direction: the control never deletes the list, and the caller gets back a pointer it may not
// own.
CImageList* SwapList(QObject* control, int which, CImageList* list) {
    const QByteArray key = ListKey(which);
    CImageList* previous = HeldList(control, which);
    control->setProperty(key.constData(), QVariant::fromValue<void*>(list));
    return previous;
}

// The text after the last "\", "/" or ":" up to the last ".".
std::string FileTitleOf(const std::string& path) {
    // The folder part is cut off first, so a dot in a folder name cannot be taken for the
    // extension. "C:\a.b\pic.old.bmp" gives "pic.old", and ".bmp" gives an empty title.
    const std::size_t slash = path.find_last_of("\\/:");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Reads a length that widens in steps: a byte, then a word, then 32 bits, then 64 bits, where the
// largest value of a step means "look at the next one". A length of 300 is the byte 0xFF followed
// by the word 300. The word 0xFFFE is no length but the sign that wide text follows, answered as
// all ones; no real length can equal it, since 64-bit lengths stop below 2^31.
std::uint64_t ReadLength(XQ::CArchive& ar) {
    std::uint64_t n = ar.ReadByte();
    if (n < 0xFF) return n;
    n = ar.ReadWord();
    if (n < 0xFFFE) return n;
    if (n == 0xFFFE) return ~std::uint64_t(0); // the wide marker
    n = ar.ReadUInt();
    if (n < 0xFFFFFFFFu) return n;
    // A negative 64-bit value turns into a huge unsigned one here, so the single range test below
    // rejects it too.
    n = static_cast<std::uint64_t>(ar.ReadInt64());
    if (n >= (std::uint64_t(1) << 31))
        throw XQ::CArchiveException(XQ::CArchiveException::badIndex,
                                    "archive: text length out of range");
    return n;
}

void Fail(const char* what) {
    throw XQ::CArchiveException(XQ::CArchiveException::endOfFile, what);
}

} // namespace

void SetImageLoader(ImageLoader loader) {
    g_imageLoader = loader;
}
ImageLoader GetImageLoader() {
    return g_imageLoader;
}
QImage NullImageLoader(const std::string&) {
    return {};
}
void InstallNullImageLoader() {
    g_imageLoader = &NullImageLoader;
}

// Must mirror ReadLength step by step. The limits are strict because the top values are markers:
// 254 bytes fit the one-byte form, 255 needs the word form, and 65534 (0xFFFE) goes to the 32-bit
// form because as a word it would announce wide text.
void WriteCountedText(XQ::CArchive& ar, const std::string& text) {
    const std::uint64_t n = text.size();
    if (n < 0xFF) {
        ar.WriteByte(static_cast<std::uint8_t>(n));
    } else if (n < 0xFFFE) {
        ar.WriteByte(0xFF);
        ar.WriteWord(static_cast<std::uint16_t>(n));
    } else if (n < 0xFFFFFFFFu) {
        ar.WriteByte(0xFF);
        ar.WriteWord(0xFFFF);
        ar.WriteUInt(static_cast<std::uint32_t>(n));
    } else {
        ar.WriteByte(0xFF);
        ar.WriteWord(0xFFFF);
        ar.WriteUInt(0xFFFFFFFFu);
        ar.WriteInt64(static_cast<std::int64_t>(n));
    }
    ar.WriteBytes(text.data(), text.size());
}

std::string ReadCountedText(XQ::CArchive& ar) {
    std::uint64_t n = ReadLength(ar);
    if (n != ~std::uint64_t(0)) {
        // The length is checked against the bytes left before the string is allocated, so a
        // damaged length raises an exception instead of asking for a huge block.
        if (n > ar.Remaining()) Fail("archive: text beyond the end");
        std::string s(static_cast<std::size_t>(n), '\0');
        ar.ReadBytes(s.data(), s.size());
        return s;
    }
    // After the wide marker comes a second length, counted in 16-bit units rather than bytes. A
    // second marker in its place is an error.
    n = ReadLength(ar);
    if (n == ~std::uint64_t(0))
        throw XQ::CArchiveException(XQ::CArchiveException::badIndex, "archive: bad text marker");
    // Dividing what remains, rather than doubling n, keeps the test free of overflow. With 9 bytes
    // left, 4 units pass and 5 fail.
    if (n > ar.Remaining() / 2) Fail("archive: text beyond the end");
    std::u16string units(static_cast<std::size_t>(n), u'\0');
    for (auto& u : units) u = ar.ReadWord();
    const QString text = QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
    // Wide text is brought to code page 1252, so names are held in one encoding however they were
    // stored.
    return qvplatform::Utf8ToCp1252(text.toStdString());
}

namespace KZUI {

const XQ::CRuntimeClass CImageArch::classCImageArch{"CImageArch", 1, &CImageArch::CreateObject};

XQ::CObject* CImageArch::CreateObject() {
    return new CImageArch;
}

CImageArch::CImageArch() {
    m_imageList.Create(0, 0, 0, 0, 4);
    m_imageList.DeleteImageList();
}

CImageArch::~CImageArch() {
    Clear();
}

const XQ::CRuntimeClass* CImageArch::GetRuntimeClass() const {
    return &classCImageArch;
}

// The order of fields is the file format: image list, count, then index before name for an entry,
// although SEntry declares the name first. Loading does not clear the entries, so a caller wanting
// a fresh archive calls Clear or starts with a new object. An exception midway leaves the entries
// read so far in place.
void CImageArch::Serialize(XQ::CArchive& ar) {
    if (ar.IsStoring()) {
        m_imageList.Write(ar);
        ar.WriteUInt(static_cast<std::uint32_t>(m_entries.size()));
        for (const SEntry& e : m_entries) {
            ar.WriteUInt(e.index);
            WriteCountedText(ar, e.name);
        }
        return;
    }
    if (!m_imageList.Read(ar)) Fail("archive: bad image list");
    const std::uint32_t n = ar.ReadUInt();
    // Each entry takes at least five bytes: a count beyond the data is an
    // error before anything is reserved.
    if (n > ar.Remaining() / 5) Fail("archive: entry count beyond the data");
    m_entries.reserve(m_entries.size() + n);
    for (std::uint32_t i = 0; i < n; ++i) {
        SEntry e;
        e.index = ar.ReadUInt();
        e.name = ReadCountedText(ar);
        m_entries.push_back(std::move(e));
    }
}

// Empties the list but keeps its handle; without a handle there is nothing to resize.
void CImageArch::Clear() {
    if (m_imageList.HasHandle()) m_imageList.SetImageCount(0);
    m_entries.clear();
}

// A binary search, so the entries must ascend by index value, as PrepareIds leaves them. The
// answer 0 is ambiguous: with index values 3 and 7, both 3 (found first) and 5 (absent) give 0. A
// caller that must know compares the entry's index itself.
std::size_t CImageArch::PositionOf(std::uint32_t index) const {
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), index,
                               [](const SEntry& e, std::uint32_t v) { return e.index < v; });
    if (it == m_entries.end() || it->index != index) return 0;
    return static_cast<std::size_t>(it - m_entries.begin());
}

// Orders by name, with the index value settling equal names. Only the entries move, not the
// images, so an entry made by AddFile still finds its picture through its index.
void CImageArch::EnsureSorted() {
    if (m_sorted) return;
    std::sort(m_entries.begin(), m_entries.end(), [](const SEntry& a, const SEntry& b) {
        return a.name != b.name ? a.name < b.name : a.index < b.index;
    });
    m_sorted = true;
}

// Makes room for one image per id and leaves the names empty; LoadEntries is the second step that
// fills both. The ids are sorted, so ids 7 and 3 put 3 at position 0 and 7 at position 1. A
// repeated id keeps a position for each occurrence.
int CImageArch::PrepareIds(int cx, int cy, std::uint32_t flags,
                           const std::vector<std::uint32_t>& ids) {
    const int n = static_cast<int>(ids.size());
    Clear();
    m_imageList.Create(cx, cy, flags, 0, 4);
    m_imageList.SetImageCount(n);
    std::vector<std::uint32_t> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    m_entries.reserve(m_entries.size() + sorted.size());
    for (std::uint32_t id : sorted) m_entries.push_back({std::string(), id});
    m_sorted = true;
    return n;
}

// Calls the loader with an entry's position as the image position, so it relies on the order
// PrepareIds set up. A null loader still gets the names written.
int CImageArch::LoadEntries(EntryLoader loader) {
    for (std::size_t p = 0; p < m_entries.size(); ++p) {
        if (loader) loader(m_imageList, static_cast<int>(p), m_entries[p].index);
        char digits[16];
        // Pads to three digits, so 7 becomes "007" and sorts as text before "010"; 1234 stays
        // "1234". The longest 32-bit value has ten digits, which fits the buffer.
        std::snprintf(digits, sizeof digits, "%03u", m_entries[p].index);
        m_entries[p].name = digits;
    }
    return static_cast<int>(m_entries.size());
}

int CImageArch::BuildFromFiles(int cx, int cy, std::uint32_t flags,
                               const std::vector<std::pair<std::string, std::uint32_t>>& items) {
    m_imageList.Create(cx, cy, flags, 0, 4);
    m_imageList.SetImageCount(static_cast<int>(items.size()));
    if (!g_imageLoader) return 0;
    int count = 0;
    for (std::size_t p = 0; p < items.size(); ++p) {
        QImage picture = g_imageLoader(items[p].first);
        if (picture.isNull()) continue;
        m_imageList.Replace(static_cast<int>(p), picture);
        m_entries.push_back({FileTitleOf(items[p].first), items[p].second});
        ++count;
    }
    m_sorted = true;
    return count;
}

int CImageArch::AddFile(const std::string& fileName) {
    if (!g_imageLoader) return -2;
    QImage picture = g_imageLoader(fileName);
    if (picture.isNull()) return -1;
    // The first picture fixes the image size when the list has no handle yet.
    if (!m_imageList.HasHandle()) m_imageList.Create(picture.width(), picture.height(), 0, 0, 4);
    const int p = m_imageList.Add(picture);
    if (p < 0) return -1;
    // The index value is the image's position in the list, which links entry and picture even
    // after the entries are reordered.
    m_entries.push_back({FileTitleOf(fileName), static_cast<std::uint32_t>(p)});
    m_sorted = false;
    return p;
}

CImageList* CImageArch::AttachToListView(QListWidget* view, int which) {
    if (!view || which < 0 || which > 2) return nullptr;
    CImageList* previous = SwapList(view, which, &m_imageList);
    if (which == 0 || which == 1) {
        const CSize s = m_imageList.GetImageSize();
        // True for the normal list in icon mode and for the small list in the other mode, so a
        // list the view is not currently showing does not change the icon size.
        if ((which == 0) == (view->viewMode() == QListView::IconMode))
            view->setIconSize(QSize(s.cx, s.cy));
    }
    for (int i = 0; i < view->count(); ++i) view->item(i)->setIcon(IconOf(&m_imageList, i));
    return previous;
}

// Replaces the view's items with one per entry, entry i showing image i. Names are converted to
// UTF-8 because QString::fromStdString expects it. The view owns the items it is given.
CImageList* CImageArch::FillListView(QListWidget* view, int which) {
    CImageList* previous = AttachToListView(view, which);
    if (!view) return previous;
    view->clear();
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        auto* item = new QListWidgetItem(
            QString::fromStdString(qvplatform::Cp1252ToUtf8(m_entries[i].name)));
        item->setIcon(IconOf(&m_imageList, static_cast<int>(i)));
        view->addItem(item);
    }
    return previous;
}

CImageArk::CImageArk() = default;
CImageArk::~CImageArk() = default;

std::unique_ptr<CImageArch>* CImageArk::Slot(int i) {
    return i >= 0 && i < 3 ? &m_slots[i] : nullptr;
}

CImageArch* CImageArk::Get(int i) const {
    return i >= 0 && i < 3 ? m_slots[i].get() : nullptr;
}

// The pointers lead into the archives held by the slots. Replacing a slot's archive, as a damaged
// file does in ReadImageArchFile, leaves earlier handles dangling, so take them after loading.
SImageListHandles CImageArk::Handles() const {
    SImageListHandles h;
    for (int i = 0; i < 3; ++i)
        h.lists[i] =
            m_slots[i] && m_slots[i]->ImageList().HasHandle() ? &m_slots[i]->ImageList() : nullptr;
    return h;
}

bool CImageArk::Load(int folderKind, const std::string& name, int reportMode) {
    return OpenImageArch(folderKind, "", name, reportMode, m_slots[0]);
}

// A slot that fails does not stop the others. An empty name or a file that is not found leaves its
// slot as it was.
int CImageArk::LoadAll(int folderKind, const std::string& prefix, int reportMode,
                       const std::string& name0, const std::string& name1,
                       const std::string& name2) {
    const std::string* names[] = {&name0, &name1, &name2};
    int loaded = 0;
    for (int i = 0; i < 3; ++i)
        if (OpenImageArch(folderKind, prefix, *names[i], reportMode, m_slots[i])) ++loaded;
    return loaded;
}

} // namespace KZUI

bool OpenImageArch(int folderKind, const std::string& prefix, const std::string& name,
                   int reportMode, std::unique_ptr<KZUI::CImageArch>& slot) {
    // Tested before the search, so an unused name is not reported as a missing file.
    if (name.empty()) return false;
    const std::string path =
        FindFileReporting(folderKind, prefix + name + ".nia", "CantFindImage", reportMode);
    if (path.empty()) return false;
    return ReadImageArchFile(path, slot);
}

bool ReadImageArchFile(const std::string& path, std::unique_ptr<KZUI::CImageArch>& slot) {
    if (!slot) slot = std::make_unique<KZUI::CImageArch>();
    try {
        return SerializeFileLocked(*slot, path, 1);
    } catch (const XQ::CArchiveException& e) {
        // A damaged data file must not end the program: the archive stays
        // empty and the caller goes on without its pictures.
        Log(1) << "Damaged image archive " << path << ": " << e.what() << std::endl;
        // Loading may have stopped halfway, so the partly filled archive is replaced, not kept.
        // The slot is therefore never null on return.
        slot = std::make_unique<KZUI::CImageArch>();
        return false;
    }
}

std::array<CImageList*, 3> SetListViewImageLists(QListWidget* view, const SImageListHandles& h) {
    std::array<CImageList*, 3> previous{};
    if (!view) return previous;
    for (int which : {2, 1, 0}) {
        previous[which] = SwapList(view, which, h.lists[which]);
        if (which != 2 && h.lists[which] &&
            (which == 0) == (view->viewMode() == QListView::IconMode)) {
            const CSize s = h.lists[which]->GetImageSize();
            view->setIconSize(QSize(s.cx, s.cy));
        }
    }
    const CImageList* shown = view->viewMode() == QListView::IconMode ? h.lists[0] : h.lists[1];
    // Outside icon mode a missing small list falls back to the normal one; the icon size set above
    // is not touched in that case.
    if (!shown) shown = h.lists[0];
    for (int i = 0; i < view->count(); ++i) view->item(i)->setIcon(IconOf(shown, i));
    return previous;
}

namespace {

// Lists 0, 1 and 2 serve here as normal, disabled and hot pictures, unlike the normal, small and
// state lists of a list view. Bounds are tested per list, so a shorter list merely lacks that mode
// and Qt derives it from the pictures present.
QIcon IconOfLists(const SImageListHandles& h, int image) {
    QIcon icon;
    if (image < 0) return icon;
    if (h.lists[0] && image < h.lists[0]->GetImageCount())
        icon.addPixmap(QPixmap::fromImage(h.lists[0]->GetImage(image)), QIcon::Normal);
    if (h.lists[1] && image < h.lists[1]->GetImageCount())
        icon.addPixmap(QPixmap::fromImage(h.lists[1]->GetImage(image)), QIcon::Disabled);
    if (h.lists[2] && image < h.lists[2]->GetImageCount())
        icon.addPixmap(QPixmap::fromImage(h.lists[2]->GetImage(image)), QIcon::Active);
    return icon;
}

SImageListHandles ListsOf(const QObject* control) {
    SImageListHandles h;
    for (int which = 0; which < 3; ++which) h.lists[which] = HeldList(control, which);
    return h;
}

} // namespace

std::array<CImageList*, 3> SetToolbarImageLists(QToolBar* bar, const SImageListHandles& h) {
    std::array<CImageList*, 3> previous{};
    if (!bar) return previous;
    previous[2] = SwapList(bar, 2, h.lists[2]);
    previous[1] = SwapList(bar, 1, h.lists[1]);
    previous[0] = SwapList(bar, 0, h.lists[0]);
    // Normal, disabled and hot pictures as the icon's modes. A button that
    // names its image shows that one wherever it stands; otherwise button i
    // (separators skipped) shows image i.
    int i = 0;
    for (QAction* action : bar->actions()) {
        if (action->isSeparator()) continue;
        const QVariant named = action->property(KZUI::kButtonImageProperty);
        action->setIcon(IconOfLists(h, named.isValid() ? named.toInt() : i));
        // A button with a named image still uses up a number: if the second of three buttons names
        // image 5, they show 0, 5 and 2.
        ++i;
    }
    bar->adjustSize();
    return previous;
}

QIcon ToolbarImageIcon(const QToolBar* bar, int image) {
    return bar ? IconOfLists(ListsOf(bar), image) : QIcon();
}

// Looks at normal, disabled, then hot, passing over lists that are empty; a default CSize means no
// list had an image.
CSize FirstImageSize(const SImageListHandles& h) {
    for (CImageList* list : h.lists)
        if (list && list->HasHandle() && list->GetImageCount() > 0) return list->GetImageSize();
    return CSize();
}

void SizeToolbarToImages(const SImageListHandles& h, QToolBar* bar) {
    if (!bar) return;
    const CSize size = FirstImageSize(h);
    if (size != CSize()) {
        bar->setIconSize(QSize(size.cx, size.cy));
        // Widgets in the bar that are not tool buttons are passed over. Images of 16 by 16 give
        // buttons of 23 by 22.
        for (QAction* action : bar->actions())
            if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
                button->setFixedSize(size.cx + 7, size.cy + 6);
    }
    // Comes last so that the adjustSize in there works with the new button sizes.
    SetToolbarImageLists(bar, h);
}

// Uses the first list alone. Items added afterwards have no icon until this is called again.
CImageList* SetComboBoxExImageList(QComboBox* combo, const SImageListHandles& h) {
    if (!combo) return nullptr;
    CImageList* previous = SwapList(combo, 0, h.lists[0]);
    for (int i = 0; i < combo->count(); ++i) combo->setItemIcon(i, IconOf(h.lists[0], i));
    return previous;
}

CImageList* SetHeaderImageList(QHeaderView* header, const SImageListHandles& h) {
    if (!header) return nullptr;
    CImageList* previous = SwapList(header, 0, h.lists[0]);
    // A header draws its icons from the model, so they are stored there and appear in other views
    // of the same model. Without a model the list is merely recorded.
    if (QAbstractItemModel* model = header->model())
        for (int i = 0; i < header->count(); ++i)
            model->setHeaderData(i, header->orientation(), IconOf(h.lists[0], i),
                                 Qt::DecorationRole);
    return previous;
}

CImageList* SetTabImageList(QTabBar* tabs, const SImageListHandles& h) {
    if (!tabs) return nullptr;
    CImageList* previous = SwapList(tabs, 0, h.lists[0]);
    for (int i = 0; i < tabs->count(); ++i) tabs->setTabIcon(i, IconOf(h.lists[0], i));
    return previous;
}
