#pragma once
// A numeric punctuation without thousands grouping, so that a comma always
// ends a number that is read, and numbers are written without separators.
#include <locale>

namespace stdx {

template <class CharT> class TNumPunctNoComma : public std::numpunct<CharT> {
public:
    explicit TNumPunctNoComma(std::size_t refs = 0) : std::numpunct<CharT>(refs) {}

protected:
    CharT do_thousands_sep() const override { return CharT(0); }
    std::string do_grouping() const override { return {}; }
    CharT do_decimal_point() const override { return CharT('.'); }
};

// The classic locale with that punctuation.
inline std::locale ClassicNoCommaLocale() {
    return std::locale(std::locale::classic(), new TNumPunctNoComma<char>);
}

} // namespace stdx
