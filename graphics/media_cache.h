#pragma once
// Name-keyed caches of media objects. Every request for a name gets the
// same object, made and loaded on the first request; a failed load stores
// nothing, so the next request tries again. Cached objects belong to the
// cache until Clear or the end of the program.
#include <map>
#include <memory>
#include <string>
#include <type_traits>

#include "graphics/blit_record.h"

namespace KZ {

template <class T, class P> class TTUManager {
public:
    TTUManager() = default;
    TTUManager(const TTUManager&) = delete;
    TTUManager& operator=(const TTUManager&) = delete;
    virtual ~TTUManager() { m_map.clear(); }

    // A new object of the name, loaded; none when the load fails.
    virtual std::unique_ptr<T> Create(const std::string& name, int reportMode, P param) {
        auto object = std::make_unique<T>();
        bool loaded;
        if constexpr (std::is_same_v<P, void*>)
            loaded = Load(name, reportMode, object.get());
        else
            loaded = Load(name, reportMode, param, object.get());
        if (!loaded) return nullptr;
        return object;
    }
    virtual bool Load(const std::string& name, int reportMode, P param, T* object) { return false; }
    virtual bool Load(const std::string& name, int reportMode, T* object) { return false; }
    virtual void Clear() {
        AdvanceMediaEpoch();
        m_map.clear();
    }

    T* Get(const std::string& name, int reportMode, P param = P()) {
        auto it = m_map.find(name);
        if (it != m_map.end() && it->second) return it->second.get();
        std::unique_ptr<T> made = Create(name, reportMode, param);
        if (!made) return nullptr;
        T* result = made.get();
        m_map[name] = std::move(made);
        return result;
    }
    // Fills an empty slot with an object that is not cached: the slot owns it.
    T* GetInto(const std::string& name, int reportMode, P param, std::unique_ptr<T>& slot) {
        if (!slot) slot = Create(name, reportMode, param);
        return slot.get();
    }
    // The entry of the name; a name never asked for gets an empty entry.
    T* Peek(const std::string& name) { return m_map[name].get(); }
    std::size_t Size() const { return m_map.size(); }

protected:
    std::map<std::string, std::unique_ptr<T>> m_map;
};

// A cache whose files are looked up in a folder (a folder kind, or for the
// decoded sprites another cache).
template <class Dir, class T, class P> class TDTUManager : public TTUManager<T, P> {
public:
    explicit TDTUManager(Dir folder) : m_folder(folder) {}
    Dir Folder() const { return m_folder; }

protected:
    Dir m_folder;
};

} // namespace KZ
