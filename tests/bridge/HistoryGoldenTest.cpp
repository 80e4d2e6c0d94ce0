// A stored history document: written byte for byte as stored, and read back
// with its indexes.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "bridge/RecentsStore.h"
#include "operations/TextUtils.h"
#include "SourceDir.h"

using namespace Velmora_;
using namespace morvex;
namespace fs = std::filesystem;

namespace {

fs::path GoldenFile() {
    return testsupport::SourceDir() / "tests" / "bridge" / "golden" / "history.xml";
}

std::string ReadFile(const fs::path& path) {
    // Binary mode keeps line endings as stored, which a byte comparison needs. A file that cannot
    // be opened yields an empty string, and the test rejects that before comparing.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string WrittenHistory(const OperationHistory& history) {
    XmlDocument doc;
    RecentsStore::WriteHistory(doc, doc, history);
    return WideToUtf8(GetXmlText(doc));
}

// Holds five operations of different kinds. The fractional values end in .5 or .25, which binary
// floats hold exactly, so rounding cannot alter the written text.
OperationHistory SomeHistory() {
    OperationHistory h;
    const EffectLevelFlip lf{40, 1};
    h.Add(CCrop::Create({4000, 3000, 100, 200, 2000, 1500}));
    h.Add(CEffect::Create(12, &lf));
    TextItem t;
    t.imageWidth = 2000.5f;
    t.imageHeight = 1500.25f;
    t.left = 10.5f;
    t.text = L"caption";
    t.fontSize = 30.5f;
    t.shadow.shadowIsEnabled = true;
    h.Add(CTextInfo::Create({t}, 2000.0f, 1500.0f));
    BrushStroke s;
    s.points = {{1.5f, 2.5f}};
    s.brushType = 0;
    s.effectId = 27;
    s.brushRadius = 8.5f;
    h.Add(CPaintInfo::Create({s}, 2000.0f, 1500.0f));
    h.Add(CRotate::Create(0, 1, -1, 0, 0, 0, true));
    // 1 and 3 differ from each other, from 0 and from the last position 4, so swapped or defaulted
    // indexes would show.
    h.SetFirstIndex(1);
    h.SetCurrentIndex(3);
    return h;
}

}  // namespace

TEST(HistoryGolden, StoredHistoryReadsBackAndWritesTheSameBytes) {
    const std::string text = WrittenHistory(SomeHistory());
    const std::string stored = ReadFile(GoldenFile());
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(text, stored);

    XmlDocument doc;
    LoadXmlText(doc, Utf8ToWide(stored));
    OperationHistory back;
    RecentsStore::ReadHistory(doc, back);
    EXPECT_EQ(back.GetCount(), 5u);
    EXPECT_EQ(back.GetFirstIndex(), 1);
    EXPECT_EQ(back.GetCurrentIndex(), 3);
    // Writing the history again covers the operations' stored fields, which are not checked one by
    // one after reading.
    EXPECT_EQ(WrittenHistory(back), stored);
}
