#pragma once
// The calls a fake has received, by operation name, in order.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace qvtest {

struct CallLog {
    std::vector<std::string> calls;

    void Note(std::string name) { calls.push_back(std::move(name)); }
    int Count(std::string_view name) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), name));
    }
    void Clear() { calls.clear(); }
};

} // namespace qvtest
