#pragma once
// What the card registry has seen, for checks over the whole library. A
// number registered again keeps the later factory (RegisterCard), and the
// second registration is logged.
#include <vector>

// Every card number in the order it was registered, again for each
// registration of a number: a number that stands twice was registered by
// two card files (or twice by one).
const std::vector<int>& CardRegistrationOrder();
