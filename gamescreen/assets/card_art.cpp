// The card data entries' pictures and sounds, kept in a table keyed by card
// number beside the entries (the card data library itself has no media).
#include <map>
#include <memory>

#include "carddata/card_data.h"
#include "foundation/logstream.h"
#include "gamescreen/assets/card_drawing.h"
#include "gamescreen/assets/interface_assets.h"
#include "graphics/dib.h"
#include "graphics/dib_draw.h"
#include "graphics/sound.h"

namespace {

// One card's media, filled in piece by piece on demand. A null picture means not made yet or
// failed, so the next request tries again.
struct SCardMedia {
    CDIB* bigArt = nullptr; // owned by the loose-image store of the assets
    std::unique_ptr<CDIB> small;
    std::unique_ptr<CDIB> costed;
    std::unique_ptr<CDirectXSound> sound;
    // Tells a failed load from one not tried yet; both leave sound null.
    bool soundTried = false;
};

// A map keeps its records in place when others are added, so a reference taken here stays good
// until the table is cleared.
std::map<int, SCardMedia>& Media() {
    static std::map<int, SCardMedia> table;
    return table;
}

SCardMedia& MediaOf(const CardDataEntry& entry) {
    return Media()[entry.record.number];
}

void ReleaseAllCardSounds() {
    GetCardDataManager().ReleaseCardSounds();
}

// A 16-bit copy of a numbered image; null when it is not loaded.
std::unique_ptr<CDIB> Copy16(int id) {
    // The slot is null until the images are preloaded; then the picture is fetched by name. The id
    // indexes ImageTable() unchecked.
    CDIB* source = GetImageById(id);
    if (!source) source = GetInterfaceImage(ImageTable()[id].fileName);
    if (!source) return nullptr;
    // Drawing goes onto a copy, so the shared blank stays unmarked.
    auto copy = std::make_unique<CDIB>();
    if (!copy->CopyFrom(source, CSize(), 16)) return nullptr;
    return copy;
}

} // namespace

CDIB* CardDataEntry::GetBigArt() const {
    // The empty entry (no card, as a challenge without a wager shows it)
    // has no art to look for.
    if (record.number == 0 && record.artFile.empty()) return nullptr;
    SCardMedia& media = MediaOf(*this);
    if (!media.bigArt) {
        const std::string name = record.artFile.empty() ? BigCardArtPath(record.number)
                                                        : "cards\\big_cards\\" + record.artFile;
        // A failed load leaves bigArt null, so the next call looks for the file again.
        LoadImageOfKindInto(name, 2, media.bigArt);
    }
    return media.bigArt;
}

CDIB* CardDataEntry::GetSmallImage() const {
    SCardMedia& media = MediaOf(*this);
    if (!media.small) {
        auto small = Copy16(1);
        if (!small) return nullptr;
        // Without big art the bare blank is kept, and it stays until ReleaseCardPictures drops it.
        if (CDIB* art = GetBigArt()) art->Shrink(small.get(), 2);
        media.small = std::move(small);
    }
    return media.small.get();
}

CDIB* CardDataEntry::GetCostedSmallImage() const {
    SCardMedia& media = MediaOf(*this);
    if (!media.costed) {
        auto costed = Copy16(2);
        if (!costed) return nullptr;
        DrawCardCost(cost, costed.get(), SmallCardCostOrigin(), CSize(0, 0));
        // The cost is drawn first, from x 0; the picture then goes over it from x 12 and covers
        // what overlaps.
        if (CDIB* small = GetSmallImage()) BlitCopy(small, costed.get(), SmallCardArtOrigin());
        media.costed = std::move(costed);
    }
    return media.costed.get();
}

// Works on the number passed in, which need not be this entry's own.
CDirectXSound* CardDataEntry::Sound(int number) const {
    SCardMedia& media = Media()[number];
    if (!media.soundTried) {
        // Set before the load, so a missing file is not searched for at each play.
        media.soundTried = true;
        // Registered before a sound exists, so that ReleaseSounds can drop the card sounds ahead
        // of the device.
        SetCardSoundReleaser(&ReleaseAllCardSounds);
        GetSoundByNameInto(CardSoundFileName(number), 1, 0, media.sound);
    }
    return media.sound.get();
}

bool CardDataEntry::PlaySound(int number) const {
    CDirectXSound* sound = Sound(number);
    if (!sound) return false;
    sound->Stop();
    return sound->PlayIfEnabled();
}

void CardDataEntry::UnloadSound() const {
    SCardMedia& media = MediaOf(*this);
    // A failed try stays marked; ReleaseCardSounds clears that mark too.
    if (media.soundTried && media.sound) {
        media.sound.reset();
        media.soundTried = false;
    }
}

bool CardDataEntry::PlayCardSound() const {
    CDirectXSound* sound = GetCardSound();
    if (!sound) return false;
    sound->Stop();
    return sound->Play();
}

CDIB* CardDataManager::GetBigArt(int number) {
    const CardDataEntry* entry = FindEntry(number);
    return entry ? entry->GetBigArt() : nullptr;
}

CDIB* CardDataManager::SmallImageOf(int number) {
    CardDataEntry& entry = GetOrCreateEntry(number);
    // A new entry still has number 0; unset, such cards would all share media record 0.
    if (entry.record.number == 0) entry.record.number = number;
    return entry.GetSmallImage();
}

void CardDataManager::ReleaseCardSounds() {
    for (auto& [number, media] : Media()) {
        media.sound.reset();
        media.soundTried = false;
    }
}

// Counts pictures, not cards: one with big, small and costed pictures adds 3.
int CardDataManager::ReleaseCardPictures() {
    int released = 0;
    for (auto& [number, media] : Media()) {
        if (media.bigArt) {
            ReleaseLooseImage(media.bigArt);
            media.bigArt = nullptr;
            ++released;
        }
        released += media.small ? 1 : 0;
        released += media.costed ? 1 : 0;
        media.small.reset();
        media.costed.reset();
    }
    Log(4) << "Card data: released " << released << " card pictures." << std::endl;
    return released;
}

// Big art stays with the loose-image store, its owner.
void ClearCardMedia() {
    Media().clear();
}
