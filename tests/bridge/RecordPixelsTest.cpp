// Holds the pixels every record type and every catalog id draw on a small
// photo against the results stored in RecordPixels.txt: exact digests, and
// for the blurs and rotations (and the frames and designs that blur or turn)
// small images allowed to differ by one level per channel.
//
// VELMORA_WRITE_RECORD_PIXELS=1 rewrites the file from the current results.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BridgeTestSupport.h"
#include "PackTestSupport.h"
#include "bridge/RecordRunner.h"
#include "content/PipTemplates.h"
#include "effects/EffectsCatalog.h"
#include "imagecore/Parallel.h"
#include "operations/ActionSet.h"

using namespace Velmora_;
using namespace morvex;

namespace {

// Every pixel case runs on a scene of this size, and the placements below are written for it.
// Changing either number changes the pixels and sizes, so the stored file would have to be
// rewritten.
constexpr int32_t kW = 40, kH = 30;

// Gradients, a checker and a little noise, opaque.
PixelBuffer Scene() {
    // The generator has a fixed seed and uses integer arithmetic only, so each call returns the
    // same picture.
    PixelBuffer b;
    b.Allocate(kW, kH);
    uint32_t seed = 7;
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // Takes the top four bits as noise of 0 to 15, since the low bits of such a generator
            // repeat quickly.
            const uint32_t n = seed >> 28;
            // The largest value is 30 + 190 + 15 = 235, and green peaks at 235 and blue at 195. No
            // channel can therefore carry into its neighbour when they are packed below.
            const uint32_t r = 30 + x * 190 / (kW - 1) + n;
            const uint32_t g = 20 + y * 200 / (kH - 1) + n;
            // Squares of five pixels: at (0,0) the sum is 0, giving 180, and at (5,0) it is 1,
            // giving 70.
            const uint32_t bl = (((x / 5 + y / 5) % 2) ? 70 : 180) + n;
            b.pixels[size_t(y) * kW + x] = int32_t(0xFF000000u | (r << 16) | (g << 8) | bl);
        }
    return b;
}

// Each byte is xored in and the hash then multiplied, wrapping at 64 bits, so the order of pixels
// counts. Bytes are taken by shifting, lowest first, which gives the same digest on any byte
// order.
uint64_t Digest(const PixelBuffer& b) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) h = (h ^ ((v >> (8 * i)) & 0xFF)) * 1099511628211ull;
    };
    // The size goes in first, so the same pixels laid out as 40x30 and 30x40 give different
    // digests.
    mix(uint32_t(b.width));
    mix(uint32_t(b.height));
    if (b.pixels)
        for (int64_t i = 0; i < int64_t(b.width) * b.height; ++i) mix(uint32_t(b.pixels[i]));
    return h;
}

// Writes eight hex digits per pixel, row by row with no separators, which is the layout
// MaxLevelDifference indexes into. An image without pixels gives "-", so the field is still a word
// that stream extraction can read.
std::string Hex(const PixelBuffer& b) {
    std::string s;
    char word[9];
    if (b.pixels)
        for (int64_t i = 0; i < int64_t(b.width) * b.height; ++i) {
            std::snprintf(word, sizeof word, "%08x", uint32_t(b.pixels[i]));
            s += word;
        }
    return s.empty() ? "-" : s;
}

// The name is also the key in the stored file, so it must be unique, hold no '|' and not start
// with '#'. Each call of make builds a new operation.
struct Case {
    std::string name;
    bool nearOnly;  // one level of difference allowed
    std::function<OperationPtr()> make;
};

// The three points run diagonally across the scene and lie inside its 40x30 pixels.
BrushStroke Stroke(int32_t type, int32_t color) {
    return bridgetest::Stroke(type, color, 5.0f, {{6, 6}, {20, 14}, {34, 24}});
}

std::vector<Case> RecordCases() {
    const CropParams crop{kW, kH, 4, 3, 24, 18};
    // An item made on the photo, placed and coloured.
    auto place = [](auto item, float left, float top, float width, float height, int32_t fill) {
        // The item was taken by value, so the caller's object is untouched and one lambda serves
        // both stickers and texts.
        item.imageWidth = kW, item.imageHeight = kH;
        item.left = left, item.top = top, item.width = width, item.height = height;
        item.fillColorIndex = fill;
        return item;
    };
    StickerItem sticker = place(StickerItem{}, 6, 5, 16, 14, 3);
    // A closed 10x10 square, which the sticker's 16x14 box and 20 degree angle then place on the
    // photo.
    sticker.data = L"M0,0 L10,0 L10,10 L0,10 Z";
    sticker.angle = 20;
    TextItem text = place(TextItem{}, 2, 2, 36, 26, 1);
    text.text = L"Hi";
    text.fontName = L"DejaVu Sans";
    text.fontSize = 16;
    FrameParams placed;
    placed.id = 10000;
    placed.imageWidth = kW;
    placed.imageHeight = kH;
    placed.left = 5, placed.top = 4, placed.width = 30, placed.height = 22;
    // The blur and the picture angle are why framePlaced is compared with the one-level tolerance.
    placed.blurRadius = 6;
    placed.pictureAngle = 10;
    const std::wstring set =
        L"<actionSet><title>t</title><operationList><operation><type>contrast</type><delta>25</delta>"
        L"</operation></operationList></actionSet>";
    // The inner lambda must copy r, dir and a, because it is called long after this helper has
    // returned and references to them would dangle.
    auto blur = [](float r, bool dir, float a) { return [=] { return CBlur::Create({kW, kH, r, dir, a}); }; };
    auto turn = [](float a, float b, float c, float d, bool x) {
        return [=] { return CRotate::Create(a, b, c, d, 0, 0, x); };
    };
    return {
        {"brightness", false, [] { return CBrightness::Create(20); }},
        {"contrast", false, [] { return CContrast::Create(-30); }},
        {"changeColor", false, [] { return CColor::Create(20, -10, 5); }},
        {"hue", false, [] { return CHue::Create(75); }},
        {"saturation", false, [] { return CSaturation::Create(-40); }},
        {"turnRight", false, turn(0, 1, -1, 0, true)},
        {"turnLeft", false, turn(0, -1, 1, 0, true)},
        {"turnHalf", false, turn(-1, 0, 0, -1, false)},
        {"mirror", false, turn(-1, 0, 0, 1, false)},
        {"mirrorDown", false, turn(1, 0, 0, -1, false)},
        {"crop", false, [=] { return CCrop::Create(crop); }},
        {"scale", false, [] { return CScale::Create(0.5f); }},
        {"actionSet", false, [=] { return CActionSet::Create(set); }},
        {"operationList", false, [] { return COpArray::Create({CBrightness::Create(10), CHue::Create(30)}); }},
        {"autoLevels", false, [=] { return CAutoLevels::Create(crop); }},
        {"blurSmall", true, blur(2.0f, false, 0)},
        {"blur", true, blur(9.0f, false, 0)},
        {"blurWide", true, blur(40.0f, false, 0)},
        {"directionalSmall", true, blur(2.0f, true, 30)},
        {"directional", true, blur(9.0f, true, 30)},
        {"directionalSteep", true, blur(12.0f, true, 110)},
        {"sharpen", false, [] { return CSharpen::Create(30); }},
        {"lens", false, [] { return CLensBoost::Create({float(kW), float(kH), 20, 15, 5, 12, 3}); }},
        {"tiltShift", false, [] { return CTiltShift::Create({float(kW), float(kH), 20, 15, 4, 10, 3, 0, 1}); }},
        {"sticker", false, [=] { return CStickerInfo::Create({sticker}, kW, kH); }},
        {"text", false, [=] { return CTextInfo::Create({text}, kW, kH); }},
        {"colorSplash", false, [] { return CColorSplashInfo::Create({Stroke(kBrushFilter, 0)}, kW, kH); }},
        {"freeRotation", true, [] { return CFreeRotate::Create(7); }},
        {"freeRotationBack", true, [] { return CFreeRotate::Create(-23); }},
        {"temperature", false, [] { return CTemperature::Create(30); }},
        {"paint", false, [] { return CPaintInfo::Create({Stroke(kBrushColor, 3)}, kW, kH); }},
        {"light", false, [] { return CLight::Create(20, 10, 30); }},
        {"selectiveColor", false, [] { return CSelectiveColor::Create(30, -20, 10, 5); }},
        {"framePlaced", true, [=] { return CFrame::Create(placed); }},
    };
}

// Every id `velmora effects` lists, through the record its list replays as.
std::vector<Case> CatalogCases() {
    std::vector<Case> cases;
    const EffectsCatalog& catalog = EffectsCatalog::GetInstance();
    for (const EffectsCatalogItem& item : catalog.GetSpecialEffects()) {
        // Copying the id lets the lambda hold one number instead of a copy of the whole catalog
        // item.
        const int32_t id = item.id;
        cases.push_back({"effect " + std::to_string(id), false, [=] { return CEffect::Create(id); }});
    }
    for (const EffectsCatalogItem& item : catalog.GetFilters()) {
        const int32_t id = item.id;
        // The filter list also contains sketches, which need a different record class. The prefix
        // in the name follows the class chosen here.
        if (catalog.IsSketch(id))
            cases.push_back({"sketch " + std::to_string(id), false, [=] { return CSketch::Create(id, 10); }});
        else
            cases.push_back({"filter " + std::to_string(id), false, [=] { return CFilter::Create(id, 10); }});
    }
    for (const EffectsCatalogItem& item : catalog.GetFrames()) {
        // Only the id is set, so the frame is drawn with the defaults of FrameParams; framePlaced
        // covers explicit placement.
        FrameParams f;
        f.id = item.id;
        cases.push_back({"frame " + std::to_string(item.id), true, [=] { return CFrame::Create(f); }});
    }
    for (const EffectsCatalogItem& item : catalog.GetPips()) {
        PipParams p;
        p.id = item.id;
        p.imageWidth = kW;
        p.imageHeight = kH;
        // The background spans the whole photo, while picture and mask share one smaller rectangle
        // and must be changed together to keep matching.
        p.background = {0, 0, float(kW), float(kH), 1, 0, false, false};
        p.picture = {8, 6, 24, 18, 1, 12, false, false};
        p.mask = {8, 6, 24, 18, 1, 12, false, false};
        p.blurRadius = 5;
        cases.push_back({"pip " + std::to_string(item.id), true, [=] { return CPip::Create(p); }});
    }
    return cases;
}

// One line of the stored file after its name. The hex field is "-" for cases that are compared by
// digest alone.
struct Stored {
    int32_t w = 0, h = 0;
    uint64_t digest = 0;
    std::string hex;
};

const char* kFile = VELMORA_RECORD_PIXELS;

// A missing file gives an empty map, which the test reports. If a name occurs twice, the later
// line wins.
std::map<std::string, Stored> ReadStored() {
    std::map<std::string, Stored> out;
    std::ifstream in(kFile);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        // Names such as "effect 12" contain spaces, so the name ends at the bar and only the rest
        // is split on blanks.
        const size_t bar = line.find('|');
        if (bar == std::string::npos) continue;
        std::istringstream fields(line.substr(bar + 1));
        Stored s;
        // The switch to hex must come after the sizes, which are written in decimal: read as hex,
        // a width of 40 would become 64.
        fields >> s.w >> s.h >> std::hex >> s.digest >> s.hex;
        out[line.substr(0, bar)] = s;
    }
    return out;
}

// Largest channel difference between a result and a stored image of its size.
int MaxLevelDifference(const PixelBuffer& b, const std::string& hex) {
    // 256 is more than two channels can differ by, so a wrong size or absent image always fails
    // the limit of 1. The length check also keeps "-" and short strings away from the parsing
    // below. A 40x30 image needs 9600 digits.
    if (hex.size() != size_t(b.width) * b.height * 8 || !b.pixels) return 256;
    int worst = 0;
    for (int64_t i = 0; i < int64_t(b.width) * b.height; ++i) {
        const uint32_t want = uint32_t(std::stoul(hex.substr(size_t(i) * 8, 8), nullptr, 16));
        const uint32_t got = uint32_t(b.pixels[i]);
        // Visits all four channels, alpha included. For ff102030 against ff112030 the result is 1,
        // which is still accepted.
        for (int c = 0; c < 32; c += 8)
            worst = std::max(worst, std::abs(int((want >> c) & 0xFF) - int((got >> c) & 0xFF)));
    }
    return worst;
}

}  // namespace

TEST(RecordPixels, EveryRecordTypeAndCatalogIdDrawsAsStored) {
    // The generated package holds the textures, masks and frames the looks read.
    testsupport::TempHome home;
    const std::filesystem::path build = packtest::BuildDir("masks");
    ASSERT_FALSE(build.empty()) << "generated assets not found";
    // The package directory has to be set before the rebuilds, and those must come before
    // CatalogCases lists the ids.
    setenv("VELMORA_PACKAGE_DIR", build.c_str(), 1);
    PipTemplates::GetInstance().Rebuild();
    EffectsCatalog::GetInstance().Rebuild();

    std::vector<Case> cases = RecordCases();
    for (Case& c : CatalogCases()) cases.push_back(std::move(c));

    std::vector<std::pair<std::string, PixelBuffer>> results;
    // The callback fills results, which are read only after this call has returned.
    bridgetest::WithServedUi([&](const DispatcherPtr& page) {
        for (const Case& c : cases) {
            // Operations change the image in place, so each case starts from a new scene.
            PixelBuffer image = Scene();
            try {
                RunOperationSync(page, &image, c.make(), nullptr);
            } catch (...) {
                // A case that throws still adds an entry, with its image freed, so results[i]
                // keeps belonging to cases[i]. The remaining cases run as usual.
                image.Free();
            }
            results.emplace_back(c.name, std::move(image));
        }
    });

    // Only the exact value "1" rewrites the file; with anything else the comparison runs.
    if (const char* w = std::getenv("VELMORA_WRITE_RECORD_PIXELS"); w && std::string(w) == "1") {
        std::ofstream out(kFile, std::ios::binary);
        out << "# name|width height digest image (hex words, for the cases allowed one level)\n";
        for (size_t i = 0; i < cases.size(); ++i) {
            const PixelBuffer& b = results[i].second;
            // Sixteen digits and the terminator.
            char digest[17];
            std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(Digest(b)));
            out << cases[i].name << '|' << b.width << ' ' << b.height << ' ' << digest << ' '
                << (cases[i].nearOnly ? Hex(b) : std::string("-")) << '\n';
        }
        // Skipping also leaves the test, so a run that rewrites the file compares nothing and is
        // not reported as a pass.
        GTEST_SKIP() << "rewrote " << kFile;
    }

    const std::map<std::string, Stored> stored = ReadStored();
    ASSERT_FALSE(stored.empty()) << "no stored results in " << kFile;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const auto it = stored.find(cases[i].name);
        // A missing entry ends the whole test here, while differing pixels are recorded and the
        // loop goes on.
        ASSERT_NE(it, stored.end()) << "no stored result";
        const PixelBuffer& b = results[i].second;
        EXPECT_EQ(b.width, it->second.w);
        EXPECT_EQ(b.height, it->second.h);
        // Equal digests settle tolerant cases too, so the stored image is parsed only when
        // something differs.
        if (Digest(b) == it->second.digest) continue;
        if (cases[i].nearOnly)
            EXPECT_LE(MaxLevelDifference(b, it->second.hex), 1);
        else
            ADD_FAILURE() << "the pixels differ from the stored result";
    }
}

// The records and looks that split their rows over threads draw the same
// pixels on one thread as on every worker of the host.
TEST(RecordPixels, ResultsDoNotDependOnTheThreadCount) {
    testsupport::TempHome home;
    const std::filesystem::path build = packtest::BuildDir("masks");
    ASSERT_FALSE(build.empty()) << "generated assets not found";
    setenv("VELMORA_PACKAGE_DIR", build.c_str(), 1);
    // With 360 rows there is far more to divide between threads than in the 30-row scene.
    constexpr int32_t w = 480, h = 360;
    const std::vector<std::pair<std::string, std::function<OperationPtr()>>> cases = {
        {"blur", [] { return CBlur::Create({w, h, 9.0f, false, 0}); }},
        {"directional", [] { return CBlur::Create({w, h, 9.0f, true, 30}); }},
        {"freeRotation", [] { return CFreeRotate::Create(7); }},
        {"gouache", [] { return CSketch::Create(1951, 0); }},
        {"curves", [] { return CFilter::Create(123, 10); }},
        {"pencil", [] { return CSketch::Create(1800, 0); }},
        {"paper", [] { return CFilter::Create(155, 10); }},
        {"colorSketch", [] { return CSketch::Create(89, 0); }},
    };
    // Puts the limit back to 0 even if an operation throws while it is 1, so later tests in this
    // process are not left on one thread.
    struct LimitScope {
        ~LimitScope() { morvex::WorkerThreadLimit() = 0; }
    } restore;
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        // Two identical photos are needed because each run overwrites its own.
        PixelBuffer one = bridgetest::Photo(w, h), all = bridgetest::Photo(w, h);
        morvex::WorkerThreadLimit() = 1;
        RunOperation(nullptr, make(), &one, nullptr);
        // Zero lifts the limit, so the second run may use every worker. It gets its own operation
        // from make(), sharing none with the first run.
        morvex::WorkerThreadLimit() = 0;
        RunOperation(nullptr, make(), &all, nullptr);
        // No tolerance is given here, even for blurs and rotations: both results come from the
        // same build on the same host.
        EXPECT_TRUE(bridgetest::SamePixels(one, all));
    }
}
