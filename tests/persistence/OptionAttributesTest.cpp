// The alert options in "AlertList.xml": extra attributes of a condition's List element, written
// after the others and only when set, read back whole, in both code pages; a list without options
// as it always was; and what an attribute that holds no option does to its element.
#include "alerts/AlertItem.h"
#include "alerts/ConditionOptions.h"
#include "host/bundled/HostSettings.h"
#include "host/lmCommon.h"
#include "persistence/AlertFiles.h"
#include "persistence/AlertMap.h"
#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"
#include "xml/FileErrors.h"
#include "xml/XMLDOMParser.h"

#include "support/Conditions.h"
#include "support/FileBytes.h"
#include "support/LogLines.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using AlertMap = CAlertMap<CAlertItem>;
using detail::ConditionOptions;
using detail::Frequency;
using testing_support::MakeCondition;

// Gives null for an ID the map does not hold. The pointer refers to the map's own item, so changes
// made through it show in the map's next output.
CAlertItem* ItemOf(AlertMap& map, const char* id)
{
    CObject* found = nullptr;
    // Lookup deals in CObject pointers. The cast is right because the maps in these tests are
    // filled with CAlertItem objects only.
    return map.Lookup(id, found) ? static_cast<CAlertItem*>(found) : nullptr;
}

// Gives the text a save would produce, without a file. A failed write is reported, but the test
// goes on with whatever text there is.
std::string TextOf(AlertMap& map)
{
    CString out;
    EXPECT_TRUE(map.WriteXmlText(detail::kAlertListElement, detail::kAlertSoundElement, out));
    return out.str();
}

detail::WallSeconds Moment(const char* text)
{
    // The result is unwrapped without first asking whether there is one, so the helper is only for
    // literals known to be valid moments.
    return detail::ReadMoment(text).value();
}

class OptionAttributes : public testing::Test {
protected:
    // Only the remembered errors are reset here. Each test picks its language itself through
    // UseLanguage, since one of them needs both.
    void SetUp() override { detail::ForgetFileErrors(); }
    // Restores both settings after every test, whether or not it changed them.
    void TearDown() override
    {
        SetProcessCodePage(m_savedCodePage);
        bundled::SetTraditionChinese(m_savedTraditional);
    }

    // The language and the code page are changed together so that they match. The assertion inside
    // ends only this helper, and the calling test carries on after a failure.
    static void UseLanguage(bool traditional)
    {
        bundled::SetTraditionChinese(traditional);
        ASSERT_TRUE(SetProcessCodePage(traditional ? CP_BIG5 : CP_GBK));
    }

    std::string PathOf(const std::string& name) const { return (m_temp / name).string(); }

    // Saves the map to a file and loads that file into another map.
    void SaveAndLoad(AlertMap& map, AlertMap& loaded, const std::string& name = "AlertList.xml") const
    {
        const std::string path = PathOf(name);
        // Saving and loading use separate parser objects, so the file is all that passes from one
        // map to the other. If the save fails, the helper ends before it tries to load.
        ASSERT_TRUE(CXMLDOMParser(path.c_str()).Save(detail::kAlertListElement, detail::kAlertSoundElement, &map, 0));
        ASSERT_TRUE(CXMLDOMParser(path.c_str()).Load(detail::kAlertListPath, detail::kAlertSoundPath, &loaded));
    }

private:
    // Taken when the fixture is constructed, before a test can call UseLanguage, so these are the
    // values from outside the test.
    unsigned m_savedCodePage { GetACP() };
    bool m_savedTraditional { IsTraditionChinese() != FALSE };
    const testing_support::TempFolder m_temp { "options-file" };
};

// Each option is set alone and then all together, which fixes both the spelling of every attribute
// and their order: Frequency, Cooldown, Expiry, Snooze, Sound.
TEST_F(OptionAttributes, EachOptionIsWrittenAfterTheNoteAndOnlyWhenSet)
{
    UseLanguage(true);
    // Columns: the options, the end of the line they give (after the note's attribute).
    ConditionOptions once;
    once.frequency = Frequency::Once;
    ConditionOptions daily;
    daily.frequency = Frequency::OnceADay;
    ConditionOptions cooldown;
    cooldown.cooldown = 300;
    ConditionOptions expiry;
    expiry.expiry = Moment("2024-01-05 13:30:00");
    ConditionOptions snooze;
    snooze.snoozeUntil = Moment("2024-01-05 09:15:00");
    ConditionOptions sound;
    // Holds an ampersand and apostrophes, which must be escaped because the value itself is
    // written between apostrophes. The backslashes are doubled only for C++ and appear singly in
    // the file.
    sound.sound = "C:\\a&b\\'x'.wav";
    // Starts as a copy of daily, so the frequency is already set and only the other four options
    // follow.
    ConditionOptions all = daily;
    all.cooldown = 60;
    all.expiry = expiry.expiry;
    all.snoozeUntil = snooze.snoozeUntil;
    all.sound = "d.wav";
    const struct {
        const char* name;
        ConditionOptions options;
        std::string end;
    } cases[] = {
        { "none", ConditionOptions {}, "Note='n' />\n" },
        { "once", once, "Note='n' Frequency='once' />\n" },
        { "once a day", daily, "Note='n' Frequency='daily' />\n" },
        { "cooldown", cooldown, "Note='n' Cooldown='300' />\n" },
        { "expiry", expiry, "Note='n' Expiry='2024-01-05 13:30:00' />\n" },
        { "snooze", snooze, "Note='n' Snooze='2024-01-05 09:15:00' />\n" },
        { "sound, escaped as the note is", sound, "Note='n' Sound='C:\\a&amp;b\\&apos;x&apos;.wav' />\n" },
        { "all", all,
          "Note='n' Frequency='daily' Cooldown='60' Expiry='2024-01-05 13:30:00' Snooze='2024-01-05 09:15:00' "
          "Sound='d.wav' />\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAlertItem item("2330.TW");
        // The arguments return in the expected line: type 3, field 48, tick 1, value 600, an empty
        // second value, check 1 and the note n.
        item.AddAlertInfo(new AlertInfo(MakeCondition(3, 48, 1, "600", "", 1, "n")));
        // Options are kept by condition, so the condition must be in the item before they can be
        // set for it. The first case sets default options, which must leave no trace in the line.
        item.Options().Set(item.GetAlertInfo(0), c.options);
        CString out;
        item.WriteXml(out);
        // The whole line is compared, including the tab, the blank after TickID and the line end,
        // so that any change to the format shows up here.
        EXPECT_EQ(out.str(), "\t<List ID='2330.TW' Type='3' Field='48' TickID ='1' Value1='600' Value2='' Check='1' " + c.end);
    }
}

TEST_F(OptionAttributes, EveryOptionComesBackInBothCodePages)
{
    for (const bool traditional : { true, false }) {
        SCOPED_TRACE(traditional ? "big5" : "gb2312");
        UseLanguage(traditional);
        AlertMap map;
        // Three conditions, of which the first gets every option, the second none and the third
        // one. Options that slipped to a neighbouring condition would be noticed.
        map.SetAt("2330.TW", testing_support::NewItem("2330.TW", { MakeCondition(3, 48, 1, "600"),
                                                                   MakeCondition(4, 48, 1, "500"),
                                                                   MakeCondition(2, 49, 1, "550") }));
        CAlertItem* const item = ItemOf(map, "2330.TW");
        ConditionOptions first;
        first.frequency = Frequency::Once;
        first.cooldown = 90;
        first.expiry = Moment("2024-12-31 23:59:59");
        first.snoozeUntil = Moment("2024-01-05 10:00:00");
        // The literal is UTF-8 and is converted to the code page in use, so UseLanguage has to
        // come first. In Big5 the second byte of each of the three characters after the folder is
        // 0x5C, the same as a backslash, and must not be taken for a separator. The ampersand and
        // the angle brackets test the escaping as well.
        first.sound = FromUtf8(traditional ? "D:\\聲音\\許功蓋 & <警示>.wav" : "D:\\声音\\提示 & <警示>.wav").c_str();
        ConditionOptions third;
        third.frequency = Frequency::OnceADay;
        item->Options().Set(item->GetAlertInfo(0), first);
        item->Options().Set(item->GetAlertInfo(2), third);

        AlertMap loaded;
        SaveAndLoad(map, loaded);
        EXPECT_TRUE(loaded.IsEqual(map));
        const CAlertItem* const back = ItemOf(loaded, "2330.TW");
        // The checks that follow use this pointer, so the test stops here if the item is missing.
        ASSERT_NE(back, nullptr);
        ASSERT_EQ(back->GetInfoCount(), 3);
        ASSERT_NE(back->Options().Find(back->GetAlertInfo(0)), nullptr);
        EXPECT_TRUE(*back->Options().Find(back->GetAlertInfo(0)) == first);
        // A condition without options has no entry at all, so null is the expected answer and not
        // an object with default values.
        EXPECT_EQ(back->Options().Find(back->GetAlertInfo(1)), nullptr);
        ASSERT_NE(back->Options().Find(back->GetAlertInfo(2)), nullptr);
        // Compares the options as a whole, so the ones that were never set must also come back
        // unset.
        EXPECT_TRUE(*back->Options().Find(back->GetAlertInfo(2)) == third);
    }
}

TEST_F(OptionAttributes, AListWhoseOptionsAreTakenAwayWritesWhatItWroteBefore)
{
    UseLanguage(true);
    AlertMap map;
    // The sound settings are filled in so that the text compared covers the sound section too, and
    // not just the conditions.
    map.m_bSoundEnable = 1;
    map.SetSoundPath("C:\\Sounds\\Ding.wav");
    map.SetAt("2330.TW", testing_support::NewItem("2330.TW", { MakeCondition(3, 48, 1, "600", "", 1, "a & b"),
                                                               MakeCondition(1, 49, 1, "580.5", "590", 0) }));
    const std::string before = TextOf(map);
    CAlertItem* const item = ItemOf(map, "2330.TW");
    ConditionOptions options;
    options.cooldown = 5;
    options.sound = "x.wav";
    item->Options().Set(item->GetAlertInfo(1), options);
    // Shows that the options did reach the text. Without this, the comparison after their removal
    // would pass even if setting them had no effect.
    EXPECT_NE(TextOf(map), before);
    // Setting default options is the way to take a condition's options away.
    item->Options().Set(item->GetAlertInfo(1), ConditionOptions {});
    EXPECT_EQ(TextOf(map), before);

    // Saved and loaded, a list without options gives the same bytes again.
    AlertMap loaded;
    SaveAndLoad(map, loaded);
    // The file must hold exactly the bytes that the map writes, so the save may add nothing before
    // or after them.
    EXPECT_EQ(testing_support::ReadRaw(PathOf("AlertList.xml")), before);
    EXPECT_EQ(TextOf(loaded), before);
}

TEST_F(OptionAttributes, AnAttributeThatHoldsNoOptionSkipsItsElement)
{
    UseLanguage(true);
    // Columns: the attribute of the element on line 4, the reason logged.
    const struct {
        const char* attribute;
        // The reason quotes the attribute's name and its value as read. 2024-02-30 has the right
        // form but is no day of the calendar, so the form alone is not enough to be accepted.
        const char* reason;
    } cases[] = {
        { "Frequency='twice'", "Frequency 'twice' is no frequency ('once' or 'daily')" },
        { "Frequency=''", "Frequency '' is no frequency ('once' or 'daily')" },
        { "Cooldown='1.5'", "Cooldown '1.5' is no whole number of seconds" },
        { "Cooldown='-5'", "Cooldown '-5' is no whole number of seconds" },
        { "Expiry='2024-02-30 10:00:00'", "Expiry '2024-02-30 10:00:00' is no date and time YYYY-MM-DD HH:MM:SS" },
        { "Snooze='tomorrow'", "Snooze 'tomorrow' is no date and time YYYY-MM-DD HH:MM:SS" },
    };
    // Numbers the files, so that the log lines looked up by path belong to one case only.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attribute);
        const std::string path = PathOf("case" + std::to_string(n++) + ".xml");
        // The cooldown of 10 marks the elements that must survive. It also gives them an options
        // entry to find, which a condition without options would not have.
        const std::string good = "<List ID='2330.TW' Type='3' Value1='1' Value2='' Cooldown='10'/>\n";
        testing_support::WriteRaw(path, "<Result>\n<AlertList>\n" + good + "<List ID='2330.TW' Type='3' Value1='2' Value2='' "
                                             + c.attribute + "/>\n" + good + "</AlertList>\n</Result>\n");
        AlertMap map;
        // The load as a whole succeeds: a faulty option costs its own element and not the file.
        ASSERT_TRUE(CXMLDOMParser(path.c_str()).Load(detail::kAlertListPath, detail::kAlertSoundPath, &map));
        const CAlertItem* const item = ItemOf(map, "2330.TW");
        ASSERT_NE(item, nullptr);
        // Two of the three elements remain. The faulty one is dropped entirely and is not kept as
        // a condition without options.
        ASSERT_EQ(item->GetInfoCount(), 2) << "the rest of the file loads";
        for (int i = 0; i < 2; ++i) {
            ASSERT_NE(item->Options().Find(item->GetAlertInfo(i)), nullptr);
            EXPECT_EQ(item->Options().Find(item->GetAlertInfo(i))->cooldown, 10);
        }
        // The comparison with a one-entry vector also demands that the skip is logged just once.
        // The blank added to the path matches the blank that follows it in the message.
        EXPECT_EQ(testing_support::LogEntriesWith(path + " "),
                  std::vector<std::string> { "[64] CXMLDOMParser::Load: skipped an element of " + path + " | line 4: "
                                             + c.reason });
    }
}

} // namespace
