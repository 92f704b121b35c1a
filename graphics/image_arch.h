#pragma once
// Image archives (".nia"): an image list and an index mapping each image to
// a name and an index value, in one file. The file is the archive object's
// serialised form: the image list's stream, the entry count, then each
// entry as index value and counted name.
#include <QIcon>
#include <QImage>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/archive.h"
#include "graphics/image_list.h"

class QComboBox;
class QHeaderView;
class QListWidget;
class QTabBar;
class QToolBar;

// The replaceable image loader of the builders: (file name) -> picture, a
// null image when it cannot load.
using ImageLoader = QImage (*)(const std::string& fileName);
void SetImageLoader(ImageLoader loader);
ImageLoader GetImageLoader();
QImage NullImageLoader(const std::string& fileName);
void InstallNullImageLoader();

// Three image lists handed to a control (each possibly none).
struct SImageListHandles {
    CImageList* lists[3] = {nullptr, nullptr, nullptr};
};

namespace KZUI {

class CImageArch : public XQ::CObject {
public:
    struct SEntry {
        std::string name;
        std::uint32_t index = 0;
        bool operator==(const SEntry&) const = default;
    };

    CImageArch();
    ~CImageArch() override;
    const XQ::CRuntimeClass* GetRuntimeClass() const override;
    static const XQ::CRuntimeClass classCImageArch;
    static XQ::CObject* CreateObject();

    // Stores, or loads (appending entries); a short or malformed stream
    // raises XQ::CArchiveException.
    void Serialize(XQ::CArchive& ar) override;
    void Clear();
    // Lower bound by index value; 0 when no entry has it.
    std::size_t PositionOf(std::uint32_t index) const;
    void EnsureSorted();

    // Builders; each answers the number of images placed.
    int PrepareIds(int cx, int cy, std::uint32_t flags, const std::vector<std::uint32_t>& ids);
    using EntryLoader = void (*)(::CImageList& list, int position, std::uint32_t id);
    int LoadEntries(EntryLoader loader);
    int BuildFromFiles(int cx, int cy, std::uint32_t flags,
                       const std::vector<std::pair<std::string, std::uint32_t>>& items);
    // The position of the added image, -1 when the loader gave none, -2
    // when no loader is installed.
    int AddFile(const std::string& fileName);

    // The list view shows the image list as its normal (0), small (1) or
    // state (2) list; answers the previous list of that kind.
    ::CImageList* AttachToListView(QListWidget* view, int which);
    ::CImageList* FillListView(QListWidget* view, int which);

    ::CImageList& ImageList() { return m_imageList; }
    const ::CImageList& ImageList() const { return m_imageList; }
    const std::vector<SEntry>& Entries() const { return m_entries; }
    std::vector<SEntry>& Entries() { return m_entries; }
    bool IsSorted() const { return m_sorted; }

private:
    ::CImageList m_imageList;
    std::vector<SEntry> m_entries;
    bool m_sorted = false;
};

// The normal, small and state archives of one image set.
class CImageArk {
public:
    CImageArk();
    ~CImageArk();
    CImageArk(const CImageArk&) = delete;
    CImageArk& operator=(const CImageArk&) = delete;

    // Slot 0..2; none for any other number.
    std::unique_ptr<CImageArch>* Slot(int i);
    CImageArch* Get(int i) const;
    SImageListHandles Handles() const;
    bool Load(int folderKind, const std::string& name, int reportMode);
    // How many of the three loaded.
    int LoadAll(int folderKind, const std::string& prefix, int reportMode, const std::string& name0,
                const std::string& name1, const std::string& name2);

private:
    std::array<std::unique_ptr<CImageArch>, 3> m_slots;
};

} // namespace KZUI

// Counted text of the archives: written narrow; read narrow or wide. A
// 64-bit length of 2^31 or more is an archive error.
void WriteCountedText(XQ::CArchive& ar, const std::string& text);
std::string ReadCountedText(XQ::CArchive& ar);

// Opens prefix + name + ".nia" of the folder kind into the slot (made when
// empty). A missing file, one that cannot be read and a damaged one answer
// false; a damaged one is logged with its path and leaves the slot's
// archive empty.
bool OpenImageArch(int folderKind, const std::string& prefix, const std::string& name,
                   int reportMode, std::unique_ptr<KZUI::CImageArch>& slot);

// The file at the path into the slot (made when empty), as OpenImageArch
// reads it once found.
bool ReadImageArchFile(const std::string& path, std::unique_ptr<KZUI::CImageArch>& slot);

// Image lists into controls.
std::array<CImageList*, 3> SetListViewImageLists(QListWidget* view, const SImageListHandles& h);
std::array<CImageList*, 3> SetToolbarImageLists(QToolBar* bar, const SImageListHandles& h);
// The picture of an image of the lists the bar holds; none without lists.
QIcon ToolbarImageIcon(const QToolBar* bar, int image);
CSize FirstImageSize(const SImageListHandles& h);
void SizeToolbarToImages(const SImageListHandles& h, QToolBar* bar);
CImageList* SetComboBoxExImageList(QComboBox* combo, const SImageListHandles& h);
CImageList* SetHeaderImageList(QHeaderView* header, const SImageListHandles& h);
CImageList* SetTabImageList(QTabBar* tabs, const SImageListHandles& h);
