#pragma once
// The short password digest that card and collection requests carry in
// place of the password. The web server keeps the same digest per account,
// so both sides must use the same three parameters.
#include <string_view>

namespace KZ {

struct SPasswordDigestParams {
    int start = 7919;
    int modulus = 9973;
    int addend = 11;
    // The digest must stay within four decimal digits and the modulus be positive.
    bool IsValid() const {
        return modulus > 0 && addend >= 0 && start >= 0 && start < 10000 &&
               modulus + addend <= 10000;
    }
};

// Every letter lower-cased; for each byte v := (byte x v) mod modulus + addend,
// starting from `start`. Invalid parameters fall back to the defaults.
int PasswordDigest(std::string_view password, const SPasswordDigestParams& params = {});

} // namespace KZ
