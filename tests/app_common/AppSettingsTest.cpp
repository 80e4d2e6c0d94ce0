/*
 * Drives the settings singleton against a settings store in a temporary home. Setters and getters
 * work on values in memory, which are filled from the store once and written back as text by Save.
 * Clearing the memory with ResetForTesting while the files stay stands for a new launch. The last
 * two tests block or inflate the settings file to pin down what happens when it cannot be written
 * or is too large to read.
 */
#include <gtest/gtest.h>

#include "TempHome.h"
#include "app/Common/AppSettings.h"
#include "platform/Diagnostics.h"
#include "platform/Storage.h"

#include <chrono>
#include <fstream>

namespace {

using Velmora_::AppSettings;

class AppSettingsTest : public ::testing::Test {
protected:
    // The singleton outlives each test, so values loaded from an earlier test's home have to go
    // before the next test starts.
    void SetUp() override { AppSettings::Instance().ResetForTesting(); }
    void TearDown() override { AppSettings::Instance().ResetForTesting(); }
    platform::ApplicationDataContainer& Store() { return *platform::ApplicationData::Current().LocalSettings(); }
    // A new process over the same data root.
    void Restart() { AppSettings::Instance().ResetForTesting(); }
    // Built before SetUp and destroyed after TearDown, so both resets run while the temporary home
    // exists.
    testsupport::TempHome home_;
};

TEST_F(AppSettingsTest, DefaultsWithNothingStored) {
    auto& s = AppSettings::Instance();
    s.Load();
    // The mapped values follow from the default indexes: format 0 is JPEG, quality 2 is 1.0, dpi 2
    // is -1 and recentMax 0 is 25.
    EXPECT_TRUE(s.EncoderId() == platform::BitmapEncoder::JpegEncoderId);
    EXPECT_EQ(s.FormatIndex(), 0);
    EXPECT_FLOAT_EQ(s.Quality(), 1.0f);
    EXPECT_EQ(s.QualityIndex(), 2);
    EXPECT_EQ(s.Dpi(), -1);
    EXPECT_EQ(s.DpiIndex(), 2);
    EXPECT_EQ(s.RecentMax(), 25);
    EXPECT_EQ(s.RecentMaxIndex(), 0);
    EXPECT_EQ(s.Page(), 0);
    EXPECT_TRUE(s.GetShowExamples());
    EXPECT_TRUE(s.GetEnableAnimations());
    EXPECT_EQ(s.AskWriteForReview(), 1);
    EXPECT_EQ(s.SaveCount(), 0);
    EXPECT_EQ(s.Version(), L"1.0");
}

// An index outside its table is kept as read, but its mapped value falls back to the default:
// format 9 stays 9 and encodes as JPEG, quality 7 gives 1.0, dpi 5 gives -1. Numbers come from the
// leading digits, so 3x reads as 3, while empty text and abc read as 0. A flag stored as 2 is
// false, although it is not zero.
TEST_F(AppSettingsTest, StoredIndexesMapThroughTheirTables) {
    struct Case {
        const wchar_t* key;
        const wchar_t* stored;
        std::function<void(AppSettings&)> check;
    };
    const std::vector<Case> cases = {
        {L"format", L"1", [](AppSettings& s) { EXPECT_TRUE(s.EncoderId() == platform::BitmapEncoder::PngEncoderId); }},
        {L"format", L"2", [](AppSettings& s) { EXPECT_TRUE(s.EncoderId() == platform::BitmapEncoder::TiffEncoderId); }},
        {L"format", L"3", [](AppSettings& s) { EXPECT_TRUE(s.EncoderId() == platform::BitmapEncoder::BmpEncoderId); }},
        {L"format", L"9", [](AppSettings& s) {
             EXPECT_EQ(s.FormatIndex(), 9);
             EXPECT_TRUE(s.EncoderId() == platform::BitmapEncoder::JpegEncoderId);
         }},
        {L"quality", L"0", [](AppSettings& s) { EXPECT_FLOAT_EQ(s.Quality(), 0.85f); }},
        {L"quality", L"1", [](AppSettings& s) { EXPECT_FLOAT_EQ(s.Quality(), 0.9f); }},
        {L"quality", L"7", [](AppSettings& s) {
             EXPECT_EQ(s.QualityIndex(), 7);
             EXPECT_FLOAT_EQ(s.Quality(), 1.0f);
         }},
        {L"dpi", L"0", [](AppSettings& s) { EXPECT_EQ(s.Dpi(), 72); }},
        {L"dpi", L"1", [](AppSettings& s) { EXPECT_EQ(s.Dpi(), 300); }},
        {L"dpi", L"5", [](AppSettings& s) {
             EXPECT_EQ(s.DpiIndex(), 5);
             EXPECT_EQ(s.Dpi(), -1);
         }},
        {L"recentMax", L"1", [](AppSettings& s) { EXPECT_EQ(s.RecentMax(), 50); }},
        {L"recentMax", L"2", [](AppSettings& s) { EXPECT_EQ(s.RecentMax(), 100); }},
        {L"recentMax", L"4", [](AppSettings& s) { EXPECT_EQ(s.RecentMax(), 25); }},
        {L"ssShowExamples", L"2", [](AppSettings& s) { EXPECT_FALSE(s.GetShowExamples()); }},
        {L"ssEnableAnimations", L"0", [](AppSettings& s) { EXPECT_FALSE(s.GetEnableAnimations()); }},
        {L"page", L"3x", [](AppSettings& s) { EXPECT_EQ(s.Page(), 3); }},
        {L"page", L"", [](AppSettings& s) { EXPECT_EQ(s.Page(), 0); }},
        {L"saveCount", L"abc", [](AppSettings& s) { EXPECT_EQ(s.SaveCount(), 0); }},
    };
    for (const auto& c : cases) {
        // Narrows the wide strings character by character, which is enough for the ASCII text in
        // this table.
        SCOPED_TRACE(std::string(c.key, c.key + wcslen(c.key)) + "=" + std::string(c.stored, c.stored + wcslen(c.stored)));
        // Leaves one key in the store per row, so that a result cannot come from an earlier row's
        // entry.
        for (const auto& [k, v] : Store().Values()) Store().Remove(k);
        Store().Insert(c.key, c.stored);
        // Loading happens once per launch, so without this reset the row would be checked against
        // the values of the row before.
        Restart();
        AppSettings::Instance().Load();
        c.check(AppSettings::Instance());
    }
}

TEST_F(AppSettingsTest, SaveWritesEveryKeyAsDecimalText) {
    // The stored 2.5 is loaded before Save overwrites it with 1.0, and Version() still gives the
    // loaded value afterwards.
    Store().Insert(L"version", L"2.5");
    auto& s = AppSettings::Instance();
    s.SetFormat(2);
    s.SetRecentMax(1);
    s.SetSaveCount(6);
    s.Save();
    auto values = Store().Values();
    EXPECT_EQ(values[L"version"], L"1.0");
    EXPECT_EQ(values[L"format"], L"2");
    // Never set here, so the default is written, and as the index 2, not as the mapped quality
    // 1.0.
    EXPECT_EQ(values[L"quality"], L"2");
    EXPECT_EQ(values[L"dpi"], L"2");
    EXPECT_EQ(values[L"page"], L"0");
    EXPECT_EQ(values[L"recentMax"], L"1");
    EXPECT_EQ(values[L"saveCount"], L"6");
    EXPECT_EQ(values[L"askWriteForReview"], L"1");
    EXPECT_EQ(values[L"ssShowExamples"], L"1");
    EXPECT_EQ(values[L"ssEnableAnimations"], L"1");
    EXPECT_EQ(s.Version(), L"2.5");
}

// A page that saves before start-up has loaded must not wipe stored values.
TEST_F(AppSettingsTest, SavingBeforeLoadKeepsStoredValues) {
    auto& s = AppSettings::Instance();
    s.Load();
    s.SetQuality(0);
    s.SetSaveCount(4);
    s.Save();
    // The second launch reads what the early save of the first one wrote, so a wipe would show
    // there at the latest.
    for (int launch = 0; launch < 2; ++launch) {
        Restart();
        // The stored values have to be loaded by this call or by Save itself; otherwise defaults
        // would be written over quality 0 and saveCount 4.
        s.SetPage(0);  // the start page's constructor, before anything loaded
        s.Save();
        s.Load();
        EXPECT_FLOAT_EQ(s.Quality(), 0.85f);
        EXPECT_EQ(s.SaveCount(), 4);
    }
    EXPECT_EQ(Store().Lookup(L"quality").value_or(L""), L"0");
}

TEST_F(AppSettingsTest, LoadReadsOncePerProcess) {
    auto& s = AppSettings::Instance();
    s.Load();
    // Changes the store directly; the second Load does not read again, so the page stays 0.
    Store().Insert(L"page", L"2");
    s.Load();
    EXPECT_EQ(s.Page(), 0);
    Restart();
    // No Load after the restart: the getter reads the store on first use.
    EXPECT_EQ(s.Page(), 2);
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// Creates the parent folder first, so the target path may lie in a home that is still empty.
void WriteBytes(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    platform::WriteFileAtomic(p, bytes.data(), bytes.size());
}

// Each case puts an entry of the wrong kind on the path to the settings file. Save then returns
// false and leaves an error text, while the values set before remain readable.
TEST_F(AppSettingsTest, AStoreThatCannotBeWrittenKeepsTheValuesInMemoryAndSaysSoOnce) {
    const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> cases = {
        {"settings file is a folder", [](const fs::path& h) { fs::create_directories(h / "Settings" / "localSettings.txt"); }},
        {"settings folder is a file", [](const fs::path& h) { WriteBytes(h / "Settings", "x"); }},
    };
    for (const auto& [name, spoil] : cases) {
        SCOPED_TRACE(name);
        // A fresh home for each case, in place before the restart and the spoiling, so that the
        // singleton first meets the store when the path is already blocked.
        testsupport::TempHome home;
        Restart();
        // Drops earlier notices and log entries, so that the counts of 1 below belong to this case
        // alone.
        platform::ResetDiagnosticsForTesting();
        spoil(home.Home());
        auto& s = AppSettings::Instance();
        s.SetFormat(1);
        EXPECT_FALSE(s.Save());
        EXPECT_FALSE(s.LastSaveError().empty());
        s.SetPage(2);
        EXPECT_FALSE(s.Save());
        EXPECT_EQ(s.FormatIndex(), 1);
        EXPECT_EQ(s.Page(), 2);
        EXPECT_TRUE(s.EncoderId() == platform::BitmapEncoder::PngEncoderId);
        EXPECT_EQ(platform::TakeNotices().size(), 1u) << "one notice for the two failures";
        EXPECT_EQ(platform::LoggedDiagnosticsForTesting().size(), 1u);
    }
    platform::ResetDiagnosticsForTesting();
}

TEST_F(AppSettingsTest, AnOversizedSettingsFileIsNotReadAndTheNextSaveReplacesIt) {
    const fs::path file = home_.Home() / "Settings" / "localSettings.txt";
    fs::create_directories(file.parent_path());
    {
        // The inner scope closes the stream, so the line is in the file before the resize.
        std::ofstream out(file, std::ios::binary);
        out << "format\t1\n";
    }
    // The cast comes first because 2 << 30 = 2147483648 does not fit a 32-bit int. The valid
    // format line stays at the front, so a reader that took just the start of the file would give
    // index 1, not 0.
    fs::resize_file(file, uint64_t(2) << 30);  // sparse: 2 GB that take no room
    Restart();
    const auto start = std::chrono::steady_clock::now();
    auto& s = AppSettings::Instance();
    EXPECT_EQ(s.FormatIndex(), 0) << "read as empty";
    // The limit catches a load that works through the whole 2 GB before giving up.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    s.SetQuality(1);
    EXPECT_TRUE(s.Save());
    EXPECT_LT(fs::file_size(file), 4096u);
    Restart();
    EXPECT_EQ(AppSettings::Instance().QualityIndex(), 1);
    platform::ResetDiagnosticsForTesting();
}

}  // namespace
