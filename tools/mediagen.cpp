// mediagen [--every N] <home> <source>: draws every picture, sprite, image
// archive and sound of the home folder, and the art and sound of every card
// the registries know, then writes the stamp "bin/media.stamp". Files whose
// bytes are unchanged are left as they are. With --every N only the first
// and every N-th file of each kind is drawn, and no stamp is written.
#include <QGuiApplication>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "cards/card_sets.h"
#include "graphics/tables/tables_startup.h"
#include "platform/message_box.h"
#include "tools/media/media_generator.h"

int main(int argc, char** argv) {
    // --every N: of each kind of file only every N-th, for a quick check.
    std::size_t every = 1;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--every") == 0) {
        char* end = nullptr;
        const unsigned long n = std::isdigit(static_cast<unsigned char>(argv[2][0]))
                                    ? std::strtoul(argv[2], &end, 10)
                                    : 0;
        if (n < 1 || *end) {
            std::fprintf(stderr, "mediagen: --every needs a number above 0, not %s\n", argv[2]);
            return 2;
        }
        every = n;
        first = 3;
    }
    if (argc - first < 2) {
        std::fprintf(stderr, "usage: mediagen [--every N] <home folder> <source folder>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    qvplatform::SetHeadlessMode(1);
    RegisterGameScreenTables();
    // The card libraries fill the registries the card list is read from.
    InstallCardSets();
    const std::filesystem::path home = argv[first];
    const auto cards = qvmedia::CardList(argv[first + 1]);
    const int files = qvmedia::GenerateMedia(home, cards, every);
    if (files < 0) {
        std::fprintf(stderr, "mediagen: a file could not be written below %s\n", argv[first]);
        return 1;
    }
    // A partial run leaves no stamp: the tree is no home's whole media.
    if (every == 1)
        std::ofstream(home / "bin" / "media.stamp")
            << files << " files, " << cards.size() << " cards\n";
    return 0;
}
