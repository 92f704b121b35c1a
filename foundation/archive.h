#pragma once
// A binary archive in the class library's layout, for saved games, spell
// lists and deck files. Storing appends to a byte buffer; loading reads a
// byte buffer with every read bounds-checked: a short or malformed input
// raises XQ::CArchiveException and never reads past the end.
//
// Encoding:
//   int          4 bytes, little-endian, two's complement
//   16-bit word  2 bytes, little-endian
//   flag / byte  1 byte (a flag reads as set when non-zero)
//   string       counted: one length byte when the length is below 0xFF;
//                else 0xFF and a 16-bit length when it is below 0xFFFE;
//                else 0xFF, 0xFFFF and a 32-bit length; then the bytes.
//                Read also: 0xFF, 0xFFFE (16-bit text), a length in the
//                same forms and that many UTF-16 units, taken as
//                Windows-1252 text
//   object       a 16-bit tag, then the object's own Serialize data:
//                0x0000        no object
//                0xFFFF        a class not seen before in this archive:
//                              its 16-bit schema, 16-bit name length, name
//                0x8000 | i    a class seen before, by index i (< 0x7FFF)
//                0x7FFF        a big tag: a 32-bit value follows, the class
//                              index i as 0x80000000 | i
//                i < 0x7FFF    an object written before, by index i (refused
//                              on reading; objects are written once)
//   Classes and objects share one index count: 0 is "no object", each new
//   class and each object written or read takes the next index.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/object.h"

namespace XQ {

// A short read, a bad tag or count, an unknown class: the load ends.
class CArchiveException : public std::runtime_error {
public:
    enum Cause { endOfFile = 1, badIndex, badClass, badSchema, tooDeep, generic };
    CArchiveException(Cause cause, const std::string& what)
        : std::runtime_error(what), m_cause(cause) {}
    Cause m_cause;
};

class CArchive {
public:
    enum Mode { store, load };

    // An archive that stores into its own buffer.
    CArchive();
    // An archive that loads from the given bytes (copied).
    explicit CArchive(std::vector<std::uint8_t> bytes);
    CArchive(const void* data, std::size_t size);

    bool IsStoring() const { return m_mode == store; }
    bool IsLoading() const { return m_mode == load; }

    // Stored bytes; for a loading archive, the bytes it reads.
    const std::vector<std::uint8_t>& Buffer() const { return m_buf; }
    std::size_t Position() const { return m_pos; }
    std::size_t Remaining() const { return m_buf.size() - m_pos; }
    bool AtEnd() const { return m_pos >= m_buf.size(); }

    // The schema the objects being serialised use. Set by the caller, or by
    // ReadObject / WriteObject from the class; reading it does not change it.
    int GetObjectSchema() const { return m_schema; }
    void SetObjectSchema(int schema) { m_schema = schema; }

    void WriteByte(std::uint8_t v);
    void WriteFlag(bool v) { WriteByte(v ? 1 : 0); }
    void WriteWord(std::uint16_t v);
    void WriteInt(std::int32_t v);
    void WriteUInt(std::uint32_t v) { WriteInt(static_cast<std::int32_t>(v)); }
    void WriteInt64(std::int64_t v);
    void WriteBytes(const void* data, std::size_t n);
    void WriteString(std::string_view s);

    std::uint8_t ReadByte();
    bool ReadFlag() { return ReadByte() != 0; }
    std::uint16_t ReadWord();
    std::int32_t ReadInt();
    std::uint32_t ReadUInt() { return static_cast<std::uint32_t>(ReadInt()); }
    std::int64_t ReadInt64();
    void ReadBytes(void* data, std::size_t n);
    std::string ReadString();

    // Either direction on one field, for symmetric Serialize bodies.
    void Int(std::int32_t& v) {
        if (IsStoring())
            WriteInt(v);
        else
            v = ReadInt();
    }
    void Byte(std::uint8_t& v) {
        if (IsStoring())
            WriteByte(v);
        else
            v = ReadByte();
    }
    void Flag(bool& v) {
        if (IsStoring())
            WriteFlag(v);
        else
            v = ReadFlag();
    }
    void String(std::string& v) {
        if (IsStoring())
            WriteString(v);
        else
            v = ReadString();
    }

    // Writes the object's tag (class by name and schema, or index) and its
    // Serialize data, with the object schema set to its class's schema.
    // Null writes the "no object" tag.
    void WriteObject(const CObject* obj);
    // Reads one object whose class must be among `allowed` (by name); null
    // for the "no object" tag. The object schema is the one the archive
    // records for the class while the object loads.
    std::unique_ptr<CObject> ReadObject(std::initializer_list<const CRuntimeClass*> allowed);
    std::unique_ptr<CObject> ReadObject(std::span<const CRuntimeClass* const> allowed);
    template <class T> std::unique_ptr<T> ReadObjectOf() {
        auto obj = ReadObject({T::RuntimeClass()});
        return std::unique_ptr<T>(static_cast<T*>(obj.release()));
    }

    // Guard for readers of nested records: throws tooDeep beyond the limit.
    class DepthGuard {
    public:
        explicit DepthGuard(CArchive& ar);
        ~DepthGuard() { --m_ar.m_depth; }
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;

    private:
        CArchive& m_ar;
    };
    static constexpr int kMaxDepth = 64;

    // Whole-file helpers. Saving writes a temporary file beside the target
    // and renames it, so a failed save leaves the old file as it was.
    bool SaveToFile(const std::string& path, std::string* error = nullptr) const;
    static bool LoadFile(const std::string& path, std::vector<std::uint8_t>& bytes,
                         std::string* error = nullptr);

private:
    void Need(std::size_t n) const;
    std::size_t ReadStringLength(bool& wide);
    void CheckStoring() const;
    void CheckLoading() const;

    Mode m_mode;
    std::vector<std::uint8_t> m_buf;
    std::size_t m_pos = 0;
    int m_schema = -1;
    int m_depth = 0;
    // Index count shared by classes and objects (0 is "no object").
    std::uint32_t m_nextIndex = 1;
    std::unordered_map<std::string, std::uint32_t> m_storedClasses;
    std::vector<const CRuntimeClass*> m_loadedByIndex{nullptr};
    std::vector<int> m_loadedSchema{-1};
};

} // namespace XQ
