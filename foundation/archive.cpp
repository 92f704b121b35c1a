/*
 * Turns values, strings and objects into little-endian bytes and back, and moves whole buffers to
 * and from disk. A storing archive appends to m_buf; a loading one walks m_pos through it, and
 * Need checks the mode and the bytes left before data is taken. WriteObject and ReadObject number
 * classes and objects by the same count, so objects must be read in the order they were written or
 * the class indexes no longer match. Failures while reading or writing the buffer are thrown,
 * while the file helpers return false with an error text.
 */
#include "foundation/archive.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "foundation/durable_file.h"
#include "platform/cp1252.h"

namespace XQ {

namespace {
constexpr std::uint16_t kNullTag = 0x0000;
constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint16_t kClassTag = 0x8000;
// Also the limit of the short class form: index 0x7FFF joined with kClassTag would give 0xFFFF,
// which is kNewClassTag.
constexpr std::uint16_t kBigObjectTag = 0x7FFF;
constexpr std::uint32_t kBigClassTag = 0x80000000u;
// Checked when reading, so a class with a longer name could be stored but not loaded again.
constexpr std::uint16_t kMaxClassName = 255;
} // namespace

CObject::~CObject() = default;
// A class that does not override this stores nothing after its tag.
void CObject::Serialize(CArchive&) {}

CArchive::CArchive() : m_mode(store) {}

CArchive::CArchive(std::vector<std::uint8_t> bytes) : m_mode(load), m_buf(std::move(bytes)) {}

CArchive::CArchive(const void* data, std::size_t size)
    : m_mode(load),
      m_buf(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size) {
}

void CArchive::CheckStoring() const {
    if (m_mode != store)
        throw CArchiveException(CArchiveException::generic, "archive: write to a loading archive");
}

void CArchive::CheckLoading() const {
    if (m_mode != load)
        throw CArchiveException(CArchiveException::generic, "archive: read from a storing archive");
}

// m_pos never passes the end, so the subtraction cannot wrap, and comparing with the remainder
// avoids an overflow in m_pos + n. With 10 bytes and m_pos at 8, n = 2 passes and n = 3 throws.
void CArchive::Need(std::size_t n) const {
    CheckLoading();
    if (n > m_buf.size() - m_pos)
        throw CArchiveException(CArchiveException::endOfFile,
                                "archive: unexpected end of data at offset " +
                                    std::to_string(m_pos));
}

void CArchive::WriteByte(std::uint8_t v) {
    CheckStoring();
    m_buf.push_back(v);
}

void CArchive::WriteWord(std::uint16_t v) {
    CheckStoring();
    m_buf.push_back(static_cast<std::uint8_t>(v));
    m_buf.push_back(static_cast<std::uint8_t>(v >> 8));
}

void CArchive::WriteInt(std::int32_t v) {
    CheckStoring();
    // Shifting the unsigned form keeps the bytes exact for negative values: -2 is stored as FE FF
    // FF FF.
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) m_buf.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

void CArchive::WriteInt64(std::int64_t v) {
    CheckStoring();
    auto u = static_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) m_buf.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

void CArchive::WriteBytes(const void* data, std::size_t n) {
    CheckStoring();
    auto p = static_cast<const std::uint8_t*>(data);
    m_buf.insert(m_buf.end(), p, p + n);
}

// Each length form stops short of the values used as markers: 0xFF announces a longer form, 0xFFFE
// is the 16-bit text marker and 0xFFFF announces 32 bits. A length of 254 takes one byte; 300 is
// written as FF 2C 01.
void CArchive::WriteString(std::string_view s) {
    std::size_t n = s.size();
    if (n < 0xFF) {
        WriteByte(static_cast<std::uint8_t>(n));
    } else if (n < 0xFFFE) {
        WriteByte(0xFF);
        WriteWord(static_cast<std::uint16_t>(n));
    } else {
        // 0xFFFFFFFF itself is left out because ReadStringLength refuses it.
        if (n > 0xFFFFFFFEu)
            throw CArchiveException(CArchiveException::generic, "archive: string too long");
        WriteByte(0xFF);
        WriteWord(0xFFFF);
        WriteUInt(static_cast<std::uint32_t>(n));
    }
    WriteBytes(s.data(), n);
}

std::uint8_t CArchive::ReadByte() {
    Need(1);
    return m_buf[m_pos++];
}

std::uint16_t CArchive::ReadWord() {
    Need(2);
    std::uint16_t v = static_cast<std::uint16_t>(m_buf[m_pos] | (m_buf[m_pos + 1] << 8));
    m_pos += 2;
    return v;
}

std::int32_t CArchive::ReadInt() {
    Need(4);
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(m_buf[m_pos + i]) << (8 * i);
    m_pos += 4;
    return static_cast<std::int32_t>(u);
}

std::int64_t CArchive::ReadInt64() {
    Need(8);
    std::uint64_t u = 0;
    for (int i = 0; i < 8; ++i) u |= static_cast<std::uint64_t>(m_buf[m_pos + i]) << (8 * i);
    m_pos += 8;
    return static_cast<std::int64_t>(u);
}

void CArchive::ReadBytes(void* data, std::size_t n) {
    Need(n);
    // An empty read may come with a null pointer, which memcpy does not accept even for zero
    // bytes.
    if (n) std::memcpy(data, m_buf.data() + m_pos, n);
    m_pos += n;
}

// The bytes FF FE FF 03 set `wide` and return 3: escape, marker, then a one-byte length. The call
// repeats itself once at most, as a second marker finds `wide` already set and throws.
std::size_t CArchive::ReadStringLength(bool& wide) {
    std::size_t n = ReadByte();
    if (n != 0xFF) return n;
    n = ReadWord();
    if (n == 0xFFFE) {
        // The 16-bit text marker: a length of its own follows, in 16-bit units.
        if (wide)
            throw CArchiveException(CArchiveException::badIndex, "archive: bad string marker");
        wide = true;
        return ReadStringLength(wide);
    }
    if (n == 0xFFFF) {
        n = ReadUInt();
        if (n == 0xFFFFFFFFu)
            throw CArchiveException(CArchiveException::badIndex,
                                    "archive: string length out of range");
    }
    return n;
}

std::string CArchive::ReadString() {
    bool wide = false;
    const std::size_t n = ReadStringLength(wide);
    if (!wide) {
        // Checked before the string is built, so a wrong length throws instead of asking for a
        // huge block of memory.
        Need(n);
        std::string s(reinterpret_cast<const char*>(m_buf.data() + m_pos), n);
        m_pos += n;
        return s;
    }
    // Dividing the remainder avoids an overflow in n * 2. Need is then asked for one byte more
    // than there is, which always throws. With 7 bytes left, 3 units fit and n = 4 ends here.
    if (n > Remaining() / 2) Need(Remaining() + 1);
    std::u16string units(n, u'\0');
    for (std::size_t i = 0; i < n; ++i) units[i] = ReadWord();
    // UTF-16 to UTF-8, then to the program's Windows-1252 text.
    std::string utf8;
    for (std::size_t i = 0; i < n; ++i) {
        char32_t c = units[i];
        // A high and a low surrogate join into one character, and ++i skips the second half: D83D
        // DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A surrogate without its partner
        // becomes a question mark.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = U'?';
        // The ranges choose one to four UTF-8 bytes. U+00E9 takes two: 0xC0 | 3 and 0x80 | 0x29,
        // which is C3 A9.
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | (c >> 18));
            utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return qvplatform::Utf8ToCp1252(utf8);
}

// The destructor does not run when a constructor throws, so the count is taken back by hand. The
// 64th nested guard passes and the 65th throws.
CArchive::DepthGuard::DepthGuard(CArchive& ar) : m_ar(ar) {
    if (++m_ar.m_depth > kMaxDepth) {
        --m_ar.m_depth;
        throw CArchiveException(CArchiveException::tooDeep, "archive: records nested too deeply");
    }
}

// The first object of a class takes two indexes, one for the class and one for itself; later ones
// take one, and null takes none. Two objects of class A and then one of class B give A = 1,
// objects 2 and 3, B = 4, object 5, and the second A is tagged 0x8001.
void CArchive::WriteObject(const CObject* obj) {
    if (!obj) {
        WriteWord(kNullTag);
        return;
    }
    const CRuntimeClass* rc = obj->GetRuntimeClass();
    auto it = m_storedClasses.find(rc->m_lpszClassName);
    if (it == m_storedClasses.end()) {
        std::size_t len = std::strlen(rc->m_lpszClassName);
        WriteWord(kNewClassTag);
        WriteWord(static_cast<std::uint16_t>(rc->m_wSchema));
        WriteWord(static_cast<std::uint16_t>(len));
        WriteBytes(rc->m_lpszClassName, len);
        m_storedClasses.emplace(rc->m_lpszClassName, m_nextIndex++);
    } else if (it->second < kBigObjectTag) {
        WriteWord(static_cast<std::uint16_t>(kClassTag | it->second));
    } else {
        WriteWord(kBigObjectTag);
        WriteUInt(kBigClassTag | it->second);
    }
    ++m_nextIndex; // the object's own index
    // Serialize may write nested objects, each setting its own schema; the outer object gets its
    // own back afterwards.
    int saved = m_schema;
    m_schema = rc->m_wSchema;
    DepthGuard guard(*this);
    // Serialize serves both directions and so is not const. While storing it must leave the object
    // unchanged, because the caller handed it over as const.
    const_cast<CObject*>(obj)->Serialize(*this);
    m_schema = saved;
}

std::unique_ptr<CObject> CArchive::ReadObject(std::initializer_list<const CRuntimeClass*> allowed) {
    return ReadObject(std::span<const CRuntimeClass* const>(allowed.begin(), allowed.size()));
}

std::unique_ptr<CObject> CArchive::ReadObject(std::span<const CRuntimeClass* const> allowed) {
    std::uint16_t tag = ReadWord();
    if (tag == kNullTag) return nullptr;
    std::uint32_t classIndex = 0;
    if (tag == kNewClassTag) {
        int schema = ReadWord();
        std::uint16_t len = ReadWord();
        if (len == 0 || len > kMaxClassName)
            throw CArchiveException(CArchiveException::badClass, "archive: bad class name length");
        std::string name(len, '\0');
        ReadBytes(name.data(), len);
        const CRuntimeClass* found = nullptr;
        // The name is matched against the caller's list alone, so a stream cannot name a class the
        // caller does not expect.
        for (const CRuntimeClass* rc : allowed)
            if (rc && name == rc->m_lpszClassName) found = rc;
        if (!found)
            throw CArchiveException(CArchiveException::badClass,
                                    "archive: unexpected class " + name);
        // m_nextIndex and both vectors grow together, so an index is also a position in them. The
        // schema kept is the one from the stream, not that of the class.
        classIndex = m_nextIndex++;
        m_loadedByIndex.push_back(found);
        m_loadedSchema.push_back(schema);
    } else {
        // Short tags are widened to the big form, so one test serves both: 0x8003 becomes
        // 0x80000003, class index 3. Without the high bit the value refers to an object and is
        // refused.
        std::uint32_t value = tag;
        if (tag == kBigObjectTag)
            value = ReadUInt();
        else if (tag & kClassTag)
            value = kBigClassTag | (tag & ~kClassTag);
        if (!(value & kBigClassTag))
            throw CArchiveException(CArchiveException::badIndex,
                                    "archive: object references are not supported");
        classIndex = value & ~kBigClassTag;
    }
    // Null entries mark indexes that belong to objects, so a class tag pointing at one is refused
    // along with 0 and indexes past the end.
    if (classIndex == 0 || classIndex >= m_loadedByIndex.size() || !m_loadedByIndex[classIndex])
        throw CArchiveException(CArchiveException::badIndex,
                                "archive: bad class index " + std::to_string(classIndex));
    const CRuntimeClass* rc = m_loadedByIndex[classIndex];
    // Tested again because an earlier call with another list may have recorded this class.
    bool ok = false;
    for (const CRuntimeClass* a : allowed)
        if (a && std::strcmp(a->m_lpszClassName, rc->m_lpszClassName) == 0) ok = true;
    if (!ok || !rc->m_pfnCreateObject)
        throw CArchiveException(CArchiveException::badClass,
                                std::string("archive: unexpected class ") + rc->m_lpszClassName);
    // The object's own index.
    ++m_nextIndex;
    // Holds the object's place in the count. It must be added before Serialize, whose nested
    // objects take the following indexes.
    m_loadedByIndex.push_back(nullptr);
    m_loadedSchema.push_back(-1);
    std::unique_ptr<CObject> obj(rc->m_pfnCreateObject());
    int saved = m_schema;
    // Serialize sees the schema the data was written with, so it can tell an older layout from the
    // present one.
    m_schema = m_loadedSchema[classIndex];
    DepthGuard guard(*this);
    obj->Serialize(*this);
    m_schema = saved;
    return obj;
}

bool CArchive::SaveToFile(const std::string& path, std::string* error) const {
    // Temporary copies of this file that a killed run left go first.
    const std::filesystem::path target(path);
    RemoveLeftoverTemporaries(
        target.has_parent_path() ? target.parent_path().string() : std::string("."),
        target.filename().string());
    // The same folder keeps the rename within one file system, and the process id keeps two
    // running programs from writing to the same temporary file.
    std::string tmp = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (out)
            out.write(reinterpret_cast<const char*>(m_buf.data()),
                      static_cast<std::streamsize>(m_buf.size()));
        // Flushing brings out write errors still hidden in the stream's buffer before the check.
        // The block then closes the file ahead of the sync and the rename.
        if (out) out.flush();
        if (!out) {
            if (error) *error = "cannot write " + tmp;
            out.close();
            std::remove(tmp.c_str());
            return false;
        }
    }
    // On the disk before it replaces the old copy, so a crash leaves one
    // whole file or the other.
    if (!SyncFileToDisk(tmp)) {
        if (error) *error = "cannot write " + tmp;
        std::remove(tmp.c_str());
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        if (error) *error = "cannot replace " + path + ": " + ec.message();
        std::remove(tmp.c_str());
        return false;
    }
    // The rename is a change to the folder, so the folder is synced as well as the file.
    SyncFolderOf(path);
    return true;
}

// The old contents of `bytes` are replaced once the file opens and stay as they were if it does
// not. An empty file gives an empty buffer and true.
bool CArchive::LoadFile(const std::string& path, std::vector<std::uint8_t>& bytes,
                        std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    return true;
}

} // namespace XQ
