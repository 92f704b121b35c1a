#include "foundation/logstream.h"

int main() {
    LogLine(5, "quorvel: start");
    return 0;
}
