// mediagen <home> <source>: draws every picture, sprite, image archive and
// sound of the home folder, and the art and sound of every card the
// registries know, then writes the stamp "bin/media.stamp". Files whose
// bytes are unchanged are left as they are.
#include <QGuiApplication>

#include <cstdio>
#include <fstream>

#include "cards/card_sets.h"
#include "graphics/tables/tables_startup.h"
#include "platform/message_box.h"
#include "tools/media/media_generator.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: mediagen <home folder> <source folder>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    qvplatform::SetHeadlessMode(1);
    RegisterGameScreenTables();
    // The card libraries fill the registries the card list is read from.
    InstallCardSets();
    const std::filesystem::path home = argv[1];
    const auto cards = qvmedia::CardList(argv[2]);
    const int files = qvmedia::GenerateMedia(home, cards);
    if (files < 0) {
        std::fprintf(stderr, "mediagen: a file could not be written below %s\n", argv[1]);
        return 1;
    }
    std::ofstream(home / "bin" / "media.stamp") << files << " files, " << cards.size()
                                                << " cards\n";
    return 0;
}
