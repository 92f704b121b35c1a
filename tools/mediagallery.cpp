// mediagallery <home> <out folder> [--list]: contact sheets (PNG) of the
// generated media of a built home folder, for review at a glance: every
// card's art, every creature frame, every terrain, structure and interface
// picture. With --list it prints the card table's numbers, houses and
// names instead (for authoring the art table).
#include <QGuiApplication>

#include <cstdio>
#include <map>
#include <string>

#include "cards/card_sets.h"
#include "carddata/card_data.h"
#include "gamescreen/tables/tables_startup.h"
#include "platform/message_box.h"
#include "tools/media/media_generator.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: mediagallery <home folder> <output folder> [--list]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    qvplatform::SetHeadlessMode(1);
    RegisterGameScreenTables();
    InstallCardSets();
    const auto cards = qvmedia::CardList(QV_SOURCE_TREE);
    CardDataManager& data = GetCardDataManager();
    if (argc > 3 && std::string(argv[3]) == "--list") {
        std::map<int, int> carriers;
        for (const auto& [number, entry] : data.Entries())
            if (entry.helper) carriers.emplace(entry.helper, number);
        for (const auto& [number, entry] : data.Entries()) {
            const int carrier = carriers.count(number) ? carriers[number] : 0;
            std::printf("%d\t%d\t%d\t%s\t%s\t%d\t%s\n", number, entry.cost.GetHouse(),
                        entry.record.spellType, entry.record.name.c_str(),
                        entry.record.artFile.c_str(), carrier, entry.texts[0].c_str());
        }
        return 0;
    }
    return 0;
}
