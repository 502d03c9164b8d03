// The game's list of what it loads against the generator's catalogue: every sheet, picture and
// sound the screens load is one the generator makes, in the slot and number the game uses.
#include "core/resource_list.h"

#include <gtest/gtest.h>

#include <string>

#include "catalogue.h"

namespace {

// The catalogue sheet written under `name` (either language), or nullptr.
const assets::SheetInfo* SheetNamed(const std::string& name) {
    // A sheet's file name can depend on the language, so each sheet is tried under both names. A
    // name that matches none gives nullptr, which the caller has to check before use.
    for (const assets::SheetInfo& s : assets::Sheets()) {
        for (assets::Lang lang : {assets::Lang::kKorean, assets::Lang::kEnglish})
            if (assets::SheetFileName(s, lang) == name) return &s;
    }
    return nullptr;
}

// Names are compared whole, so a difference in case or extension counts as not made.
bool PictureMade(const std::string& name) {
    for (const assets::PictureInfo& p : assets::Pictures())
        if (p.name == name) return true;
    return false;
}

TEST(ResourceList, EverySheetTheGameLoadsIsMadeForItsSlot) {
    std::vector<resources::SheetLoad> loads(std::begin(resources::kSheets),
                                            std::end(resources::kSheets));
    loads.insert(loads.end(), std::begin(resources::kGameSheets), std::end(resources::kGameSheets));
    loads.push_back(resources::kStageSelectSheet);
    loads.push_back(resources::kLoadingSheet);
    loads.push_back(resources::kImageSheet);
    // The text sheet has one slot but a file per language. Both files go in the list, so each name
    // must lead to a catalogue sheet with that same slot.
    loads.push_back({resources::kTextSheetSlot, resources::kTextSheetKorean});
    loads.push_back({resources::kTextSheetSlot, resources::kTextSheetEnglish});
    for (const resources::SheetLoad& load : loads) {
        const assets::SheetInfo* sheet = SheetNamed(load.name);
        // ASSERT ends the test here, because the next line dereferences the pointer. Loads after a
        // missing sheet are then not checked.
        ASSERT_NE(sheet, nullptr) << load.name;
        EXPECT_EQ(sheet->slot, load.slot) << load.name;
    }
}

TEST(ResourceList, EveryPictureTheGameLoadsIsMade) {
    for (const char* name :
         {resources::kLogoPicture, resources::kGamePicture, resources::kCameraEyePicture})
        EXPECT_TRUE(PictureMade(name)) << name;
    for (bool korean : {true, false}) {
        for (int page = 0; page < resources::kHelpPages; ++page) {
            // This must stay an array: sizeof on a pointer would pass the helper the wrong buffer
            // size.
            char name[32];
            resources::HelpPageName(page, korean, name, sizeof name);
            EXPECT_TRUE(PictureMade(name)) << name;
        }
    }
}

TEST(ResourceList, EverySoundTheGameLoadsIsMadeUnderItsNumber) {
    std::vector<resources::SoundLoad> loads(std::begin(resources::kSounds),
                                            std::end(resources::kSounds));
    loads.push_back(resources::kMusic);
    // The loop below only proves that each load has a sound. Equal counts add the other direction,
    // provided no load is listed twice.
    EXPECT_EQ(loads.size(), assets::Sounds().size()) << "a sound made that the game never loads";
    for (const resources::SoundLoad& load : loads) {
        bool found = false;
        // Name and number must match in the same entry; a right name under another sound's number
        // fails.
        for (const assets::SoundInfo& s : assets::Sounds())
            found = found || (s.name == load.name && s.number == load.number);
        EXPECT_TRUE(found) << load.name;
    }
}

}  // namespace
