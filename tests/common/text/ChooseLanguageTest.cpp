// The basic texts' language: the player's first preference the texts hold,
// else en_EN, with or without the texts holding it.
#include "text/chooseLanguage.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace
{

// Builds a lang::Array in the order given; an empty list gives an empty array.
lang::Array<lang::String> languages(std::initializer_list<const char*> names)
{
    lang::Array<lang::String> list;
    for (const char* name : names)
        list.add(name);
    return list;
}

// The order of the preferences decides, not the order of the texts. en_EN is the fallback even
// when the texts lack it. "hu" and "HU_hu" do not match "hu_HU", since names match only whole and
// case-sensitively.
TEST(ChooseLanguageTest, TheFirstPreferenceTheTextsHoldElseEnglish)
{
    struct Case
    {
        const char* what;
        lang::Array<lang::String> preferred;
        lang::Array<lang::String> available;
        const char* chosen;
    };
    const Case cases[] = {
        {"the first preference held", languages({"de_DE", "hu_HU"}), languages({"hu_HU", "de_DE"}), "de_DE"},
        {"a later preference held", languages({"fi_FI", "hu_HU"}), languages({"en_EN", "hu_HU"}), "hu_HU"},
        {"no preference held", languages({"fi_FI"}), languages({"hu_HU", "en_EN"}), "en_EN"},
        {"no preferences", languages({}), languages({"hu_HU"}), "en_EN"},
        {"no texts at all", languages({"hu_HU"}), languages({}), "en_EN"},
        {"names match whole and exactly", languages({"hu", "HU_hu"}), languages({"hu_HU"}), "en_EN"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Both sides are compared as std::string, so a failure prints the chosen name.
        EXPECT_EQ(std::string(c.chosen), chooseLanguage(c.preferred, c.available).c_str());
    }
}

} // namespace
