/*
 * Folds a password into a small number one byte at a time, each step multiplying into the last
 * result; an empty password gives `start` itself.
 */
#include "carddata/password_digest.h"

namespace KZ {

int PasswordDigest(std::string_view password, const SPasswordDigestParams& given) {
    const SPasswordDigestParams p = given.IsValid() ? given : SPasswordDigestParams{};
    long value = p.start;
    for (char ch : password) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
        value = (static_cast<long>(c) * value) % p.modulus + p.addend;
    }
    return static_cast<int>(value);
}

} // namespace KZ
