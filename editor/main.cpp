#include "foundation/logstream.h"

int main() {
    LogLine(5, "quillmark: start");
    return 0;
}
