#pragma once
// What the lobby mediator asks of the lobby view that owns it: its window,
// redraws, the file-path builder of the local data, the challenge
// machine's section of the local data file, chat lines, the name-list
// summary, leaving, the realm list, the people list and the realm entered.
#include <iosfwd>
#include <string>

#include "graphics/tables/colour_tables.h"
#include "lobby/parse_names.h"
#include "lobby/place.h"

class QWidget;

namespace XQ {

class CPerson;

// Builds "<Decks folder>\<name><ext>".
using FilePathMakerFn = std::string (*)(const std::string& name, const std::string& ext);

class ILobbyView {
public:
    virtual ~ILobbyView() = default;
    virtual QWidget* Window() = 0;
    virtual void Refresh() = 0;
    virtual FilePathMakerFn FilePathMaker() = 0;
    virtual void ReadSection(int kind, std::istream& in) = 0;
    virtual void WriteSection(int kind, std::ostream& out) = 0;
    virtual void AddChatLine(const std::string& speaker, const std::string& text,
                             COLORREF colour) = 0;
    virtual void ShowSummary(const NamePairs& realms, const NamePairs& games, int players) = 0;
    virtual void Leave() = 0;
    virtual void SetPlaces(const PlaceList& places) = 0;
    virtual void ClearPeople() = 0;
    virtual void EnteredPlace(int realmNumber, const std::string& realmName) = 0;
    virtual void PersonArrived(CPerson& person) = 0;
    virtual bool PersonLeft(CPerson& person) = 0;
    virtual void PersonChanged(CPerson& person) = 0;
};

} // namespace XQ
