/*
 * Checks the operation records through one table that holds, for each record class, a maker for a
 * reference record and makers for variants that differ from it in one field. The table tests walk
 * it to check that a clone is equal yet distinct, that one changed field breaks equality, and that
 * records of two types do not match; the two list types are unequal even to themselves. Makers
 * build a new record on each call, so equality is shown by value and not by pointer. The remaining
 * tests cover ownership, payload access by class, registration and defaults.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "operations/Operation.h"

using namespace morvex;

namespace {

using Maker = std::function<OperationPtr()>;

// The mutations below start from this item, so its values decide whether they change anything:
// 0.75 halved is 0.375, whereas a transparency of 0 would stay 0 and the variant would equal the
// original. The fractions used here are exact in binary floating point.
StickerItem SampleSticker() {
    StickerItem s;
    s.imageX = 1.0f;
    s.imageY = 2.0f;
    s.imageWidth = 800.0f;
    s.imageHeight = 600.0f;
    s.filePath = L"Assets\\stickers\\heart.txt";
    s.data = L"M 0 0 L 10 10 Z";
    s.fillColorIndex = 3;
    s.strokeColorIndex = 5;
    s.aux.auxName = "aux";
    s.fillTransparency = 0.75f;
    s.strokeTransparency = 0.5f;
    s.angle = 12.5f;
    s.left = 10.25f;
    s.top = 20.5f;
    s.width = 100.75f;
    s.height = 50.5f;
    s.shadow.shadowIsValid = true;
    s.shadow.shadowLeft = 3.5f;
    return s;
}

// The fields left unset matter too: strokeTransparency stays at its default 0 and fillTransparency
// at 1, and TextMutations is written for those values.
TextItem SampleText() {
    TextItem t;
    t.imageWidth = 800.0f;
    t.imageHeight = 600.0f;
    t.fillColorIndex = 2;
    t.left = 12.5f;
    t.top = 7.25f;
    t.width = 300.5f;
    t.height = 40.0f;
    t.angle = 30.0f;
    t.text = L"Hello";
    t.fontFileName = L"Fonts\\a.ttf";
    t.fontFamilyName = L"Family";
    t.fontName = L"Name";
    t.fontSize = 24.0f;
    t.alignment = 1;
    t.shadow.shadowIsEnabled = true;
    return t;
}

// Needs at least two points, since StrokeMutations writes to points[0] and points[1]; with fewer,
// those writes would run past the end of the vector.
BrushStroke SampleStroke() {
    BrushStroke b;
    b.points = {{1.5f, 2.5f}, {3.0f, 4.0f}};
    b.effectId = 27;
    b.level = 4;
    b.color = 9;
    b.brushType = kBrushFilter;
    b.brushRadius = 15.5f;
    b.imagePath = L"Assets\\patterns\\p1.png";
    b.imageXOffset = 1.0f;
    b.imageYOffset = 2.0f;
    b.imageXScale = 0.5f;
    b.imageYScale = 0.25f;
    b.imageAngle = 45.0f;
    return b;
}

// The path must be non-empty and the flip flags still false, because the PIP variants clear the
// path and set mask.flipH and background.flipV to true; from other starting values those variants
// would equal the original.
PipParams SamplePip() {
    PipParams p;
    p.id = 20001;
    p.imageWidth = 640;
    p.imageHeight = 480;
    p.picture.left = 4.5f;
    p.mask.scale = 2.0f;
    p.backgroundPath = L"Assets\\PIP\\bg.png";
    p.blurRadius = 6.0f;
    return p;
}

// Each mutation changes one field of a payload.
template <class T>
using Mutation = std::function<void(T&)>;

// Turns each mutation into a maker that copies base, changes that copy and builds a record from
// it. Since every call starts again from base, changes do not pile up: the second variant carries
// the second change alone.
template <class T>
std::vector<Maker> Variants(const T& base, const std::vector<Mutation<T>>& mutations,
                            const std::function<OperationPtr(const T&)>& make) {
    std::vector<Maker> out;
    for (const auto& m : mutations) {
        // Captures by value: the makers are called after this function has returned, when base, m
        // and make may no longer refer to live objects.
        out.push_back([=] {
            T v = base;
            m(v);
            return make(v);
        });
    }
    return out;
}

// Flags are toggled so that they differ whichever way they start. Of the auxValues and auxSize
// arrays just the last element is changed, so a comparison that stopped early would be noticed.
std::vector<Mutation<StickerItem>> StickerMutations() {
    return {
        [](StickerItem& s) { s.imageX += 1; },          [](StickerItem& s) { s.imageY += 1; },
        [](StickerItem& s) { s.imageWidth += 1; },      [](StickerItem& s) { s.imageHeight += 1; },
        [](StickerItem& s) { s.filePath += L"x"; },     [](StickerItem& s) { s.data += L"x"; },
        [](StickerItem& s) { s.fillColorIndex += 1; },  [](StickerItem& s) { s.strokeColorIndex += 1; },
        [](StickerItem& s) { s.aux.auxName += "x"; },   [](StickerItem& s) { s.aux.auxFlag = !s.aux.auxFlag; },
        [](StickerItem& s) { s.aux.auxValues[4] += 1; }, [](StickerItem& s) { s.aux.auxSize[1] += 1; },
        [](StickerItem& s) { s.fillTransparency /= 2; }, [](StickerItem& s) { s.strokeTransparency /= 2; },
        [](StickerItem& s) { s.angle += 1; },           [](StickerItem& s) { s.flipH = !s.flipH; },
        [](StickerItem& s) { s.flipV = !s.flipV; },     [](StickerItem& s) { s.invert = !s.invert; },
        [](StickerItem& s) { s.itemFlag = !s.itemFlag; }, [](StickerItem& s) { s.left += 0.5f; },
        [](StickerItem& s) { s.top += 0.5f; },          [](StickerItem& s) { s.width += 0.5f; },
        [](StickerItem& s) { s.height += 0.5f; },
        [](StickerItem& s) { s.shadow.shadowIsValid = !s.shadow.shadowIsValid; },
        [](StickerItem& s) { s.shadow.shadowIsEnabled = !s.shadow.shadowIsEnabled; },
        [](StickerItem& s) { s.shadow.shadowLeft += 1; }, [](StickerItem& s) { s.shadow.shadowTop += 1; },
        [](StickerItem& s) { s.shadow.shadowWidth += 1; }, [](StickerItem& s) { s.shadow.shadowHeight += 1; },
        [](StickerItem& s) { s.shadow.shadowColorIndex += 1; },
        [](StickerItem& s) { s.shadow.shadowTransparency /= 2; },
        [](StickerItem& s) { s.shadow.shadowBlurRadius += 1; },
    };
}

// Stroke transparency is raised by 0.5, since halving its default of 0 would change nothing. For
// the aux and shadow parts one field each stands for the whole structure; StickerMutations goes
// through them in detail.
std::vector<Mutation<TextItem>> TextMutations() {
    return {
        [](TextItem& t) { t.imageX += 1; },           [](TextItem& t) { t.imageY += 1; },
        [](TextItem& t) { t.imageWidth += 1; },       [](TextItem& t) { t.imageHeight += 1; },
        [](TextItem& t) { t.fillColorIndex += 1; },   [](TextItem& t) { t.strokeColorIndex += 1; },
        [](TextItem& t) { t.aux.auxValues[0] += 1; }, [](TextItem& t) { t.fillTransparency /= 2; },
        [](TextItem& t) { t.strokeTransparency += 0.5f; }, [](TextItem& t) { t.angle += 1; },
        [](TextItem& t) { t.flipH = !t.flipH; },      [](TextItem& t) { t.flipV = !t.flipV; },
        [](TextItem& t) { t.invert = !t.invert; },    [](TextItem& t) { t.itemFlag = !t.itemFlag; },
        [](TextItem& t) { t.left += 0.5f; },          [](TextItem& t) { t.top += 0.5f; },
        [](TextItem& t) { t.width += 0.5f; },         [](TextItem& t) { t.height += 0.5f; },
        [](TextItem& t) { t.text += L"!"; },          [](TextItem& t) { t.fontFileName += L"x"; },
        [](TextItem& t) { t.fontFamilyName += L"x"; }, [](TextItem& t) { t.fontName += L"x"; },
        [](TextItem& t) { t.fontSize += 0.5f; },      [](TextItem& t) { t.isBold = !t.isBold; },
        [](TextItem& t) { t.isItalic = !t.isItalic; }, [](TextItem& t) { t.alignment += 1; },
        [](TextItem& t) { t.shadow.shadowBlurRadius += 1; },
    };
}

// The first two entries alter the length, to 3 and to 0 points against 2, and the next two alter a
// coordinate at equal length, so neither the size nor the contents of points can be left out of
// the comparison.
std::vector<Mutation<BrushStroke>> StrokeMutations() {
    return {
        [](BrushStroke& b) { b.points.push_back({0, 0}); }, [](BrushStroke& b) { b.points.clear(); },
        [](BrushStroke& b) { b.points[1].x += 1; },        [](BrushStroke& b) { b.points[0].y += 1; },
        [](BrushStroke& b) { b.effectId += 1; },           [](BrushStroke& b) { b.level += 1; },
        [](BrushStroke& b) { b.color += 1; },              [](BrushStroke& b) { b.brushType += 1; },
        [](BrushStroke& b) { b.brushRadius += 0.5f; },     [](BrushStroke& b) { b.imagePath += L"x"; },
        [](BrushStroke& b) { b.imageXOffset += 1; },       [](BrushStroke& b) { b.imageYOffset += 1; },
        [](BrushStroke& b) { b.imageXScale += 1; },        [](BrushStroke& b) { b.imageYScale += 1; },
        [](BrushStroke& b) { b.imageAngle += 1; },
    };
}

// Wraps item mutations into record variants; also varies the record size
// and the item count.
template <class Item>
std::vector<Maker> ItemRecordVariants(const Item& item, const std::vector<Mutation<Item>>& mutations,
                                      std::function<OperationPtr(const std::vector<Item>&, float, float)> make) {
    // The base record is make({item}, 800, 600), exactly as AllRecordCases builds the sticker,
    // text and stroke rows. Were the size here to differ from there, each variant would be unequal
    // for its size alone and a field skipped by IsEqual would go unnoticed.
    std::vector<Maker> out;
    for (const auto& m : mutations) {
        out.push_back([=] {
            Item v = item;
            m(v);
            return make({v}, 800.0f, 600.0f);
        });
    }
    // These four leave the item alone and vary the record: width, height, two items against one,
    // and no items.
    out.push_back([=] { return make({item}, 801.0f, 600.0f); });
    out.push_back([=] { return make({item}, 800.0f, 601.0f); });
    out.push_back([=] { return make({item, item}, 800.0f, 600.0f); });
    out.push_back([=] { return make({}, 800.0f, 600.0f); });
    return out;
}

// make and the variants are functions, so a test that calls make twice gets two separate records.
// variants is empty for the two list types, which have no equality to break.
struct RecordCase {
    const char* name;
    int32_t type;
    Maker make;
    std::vector<Maker> variants;  // each differs from make() in one field
};

// Builds the table anew on each call. Adding a record class takes a row here and a new value for
// the literal counts of 28 in the coverage and registration tests.
std::vector<RecordCase> AllRecordCases() {
    const EffectLevelFlip lf{3, 1};
    const CropParams crop{2000, 1500, 10, 20, 1000, 500};
    const BlurParams blur{800, 600, 4.5f, true, 30.0f};
    const FrameParams frame{10005, 800, 600, 1, 2, 3, 4, 8.0f, 1.5f};
    const LensBoostParams lens{800.0f, 600.0f, 100.75f, 200.25f, 60.5f, 120.5f, 4.0f};
    const TiltShiftParams tilt{800.0f, 600.0f, 100.5f, 200.5f, 40.5f, 90.5f, 5.0f, 15.0f, 1};
    const PipParams pip = SamplePip();
    const RotationMatrix rot{0, -1, 1, 0, 0, 0};

    // Makers that use the locals above capture them by value, because they run after this function
    // has returned. Payload structs are filled by position, so the order of the numbers follows
    // the order of the fields.
    std::vector<RecordCase> cases = {
        {"brightness", kOpBrightness, [] { return CBrightness::Create(0.5f); },
         {[] { return CBrightness::Create(0.25f); }}},
        {"contrast", kOpContrast, [] { return CContrast::Create(-10.0f); }, {[] { return CContrast::Create(10.0f); }}},
        {"color", kOpColor, [] { return CColor::Create(1, 2, 3); },
         {[] { return CColor::Create(0, 2, 3); }, [] { return CColor::Create(1, 0, 3); },
          [] { return CColor::Create(1, 2, 0); }}},
        {"hue", kOpHue, [] { return CHue::Create(20.0f); }, {[] { return CHue::Create(21.0f); }}},
        {"saturation", kOpSaturation, [] { return CSaturation::Create(-5.0f); },
         {[] { return CSaturation::Create(5.0f); }}},
        {"rotate", kOpRotate, [=] { return CRotate::Create(rot, true); },
         {[=] { return CRotate::Create(rot, false); },
          [] { return CRotate::Create(1, -1, 1, 0, 0, 0, true); }, [] { return CRotate::Create(0, 0, 1, 0, 0, 0, true); },
          [] { return CRotate::Create(0, -1, 0, 0, 0, 0, true); }, [] { return CRotate::Create(0, -1, 1, 1, 0, 0, true); },
          [] { return CRotate::Create(0, -1, 1, 0, 1, 0, true); }, [] { return CRotate::Create(0, -1, 1, 0, 0, 1, true); }}},
        {"crop", kOpCrop, [=] { return CCrop::Create(crop); },
         Variants<CropParams>(crop,
                              {[](CropParams& p) { p.imageWidth++; }, [](CropParams& p) { p.imageHeight++; },
                               [](CropParams& p) { p.left++; }, [](CropParams& p) { p.top++; },
                               [](CropParams& p) { p.width++; }, [](CropParams& p) { p.height++; }},
                              [](const CropParams& p) { return CCrop::Create(p); })},
        {"scale", kOpScale, [] { return CScale::Create(0.5f); }, {[] { return CScale::Create(2.0f); }}},
        {"effect", kOpEffect, [=] { return CEffect::Create(105, &lf); },
         {[=] { return CEffect::Create(106, &lf); }, [] { return CEffect::Create(105); },
          [] {
              // Keeps flip at 1 and changes level from 3 to 4; the next variant keeps level 3 and
              // changes flip. v ends with this call, so the record has to hold the two numbers and
              // not the pointer.
              EffectLevelFlip v{4, 1};
              return CEffect::Create(105, &v);
          },
          [] {
              EffectLevelFlip v{3, 0};
              return CEffect::Create(105, &v);
          }}},
        {"filter", kOpFilter, [] { return CFilter::Create(60, 2); },
         {[] { return CFilter::Create(61, 2); }, [] { return CFilter::Create(60, 3); }}},
        {"sketch", kOpSketch, [] { return CSketch::Create(300, 1); },
         {[] { return CSketch::Create(301, 1); }, [] { return CSketch::Create(300, 0); }}},
        {"frame", kOpFrame, [=] { return CFrame::Create(frame); },
         Variants<FrameParams>(frame,
                               {[](FrameParams& p) { p.id++; }, [](FrameParams& p) { p.imageWidth++; },
                                [](FrameParams& p) { p.imageHeight++; }, [](FrameParams& p) { p.left++; },
                                [](FrameParams& p) { p.top++; }, [](FrameParams& p) { p.width++; },
                                [](FrameParams& p) { p.height++; }, [](FrameParams& p) { p.blurRadius += 1; },
                                [](FrameParams& p) { p.pictureAngle += 1; }},
                               [](const FrameParams& p) { return CFrame::Create(p); })},
        {"actionSet", kOpActionSet, [] { return CActionSet::Create(L"<actionSet/>"); }, {}},
        {"opArray", kOpArray,
         [] { return COpArray::Create({CBrightness::Create(1.0f), CSharpen::Create(2)}); }, {}},
        {"autoLevels", kOpAutoLevels, [=] { return CAutoLevels::Create(crop); },
         Variants<CropParams>(crop, {[](CropParams& p) { p.left++; }, [](CropParams& p) { p.height++; }},
                              [](const CropParams& p) { return CAutoLevels::Create(p); })},
        {"blur", kOpBlur, [=] { return CBlur::Create(blur); },
         Variants<BlurParams>(blur,
                              {[](BlurParams& p) { p.imageWidth++; }, [](BlurParams& p) { p.imageHeight++; },
                               [](BlurParams& p) { p.radius += 1; }, [](BlurParams& p) { p.isDirectional = false; },
                               [](BlurParams& p) { p.angle += 1; }},
                              [](const BlurParams& p) { return CBlur::Create(p); })},
        {"sharpen", kOpSharpen, [] { return CSharpen::Create(3); }, {[] { return CSharpen::Create(4); }}},
        {"lensBoost", kOpLensBoost, [=] { return CLensBoost::Create(lens); },
         Variants<LensBoostParams>(
             lens,
             {[](LensBoostParams& p) { p.imageWidth += 1; }, [](LensBoostParams& p) { p.imageHeight += 1; },
              [](LensBoostParams& p) { p.x += 0.5f; }, [](LensBoostParams& p) { p.y += 0.5f; },
              [](LensBoostParams& p) { p.internalRadius += 0.5f; }, [](LensBoostParams& p) { p.externalRadius += 0.5f; },
              [](LensBoostParams& p) { p.blurRadius += 1; }},
             [](const LensBoostParams& p) { return CLensBoost::Create(p); })},
        {"tiltShift", kOpTiltShift, [=] { return CTiltShift::Create(tilt); },
         Variants<TiltShiftParams>(
             tilt,
             {[](TiltShiftParams& p) { p.imageWidth += 1; }, [](TiltShiftParams& p) { p.imageHeight += 1; },
              [](TiltShiftParams& p) { p.x += 0.5f; }, [](TiltShiftParams& p) { p.y += 0.5f; },
              [](TiltShiftParams& p) { p.internalRadius += 0.5f; }, [](TiltShiftParams& p) { p.externalRadius += 0.5f; },
              [](TiltShiftParams& p) { p.blurRadius += 1; }, [](TiltShiftParams& p) { p.angle += 1; },
              [](TiltShiftParams& p) { p.flag = 0; }},
             [](const TiltShiftParams& p) { return CTiltShift::Create(p); })},
        {"sticker", kOpSticker, [] { return CStickerInfo::Create({SampleSticker()}, 800.0f, 600.0f); },
         ItemRecordVariants<StickerItem>(SampleSticker(), StickerMutations(), &CStickerInfo::Create)},
        {"text", kOpText, [] { return CTextInfo::Create({SampleText()}, 800.0f, 600.0f); },
         ItemRecordVariants<TextItem>(SampleText(), TextMutations(), &CTextInfo::Create)},
        {"colorSplash", kOpColorSplash,
         [] { return CColorSplashInfo::Create({SampleStroke()}, 800.0f, 600.0f); },
         ItemRecordVariants<BrushStroke>(SampleStroke(), StrokeMutations(), &CColorSplashInfo::Create)},
        {"freeRotate", kOpFreeRotate, [] { return CFreeRotate::Create(12.5f); },
         {[] { return CFreeRotate::Create(-12.5f); }}},
        {"temperature", kOpTemperature, [] { return CTemperature::Create(7.0f); },
         {[] { return CTemperature::Create(8.0f); }}},
        {"paint", kOpPaint, [] { return CPaintInfo::Create({SampleStroke()}, 800.0f, 600.0f); },
         ItemRecordVariants<BrushStroke>(SampleStroke(), StrokeMutations(), &CPaintInfo::Create)},
        {"light", kOpLight, [] { return CLight::Create(1, 2, 3); },
         {[] { return CLight::Create(0, 2, 3); }, [] { return CLight::Create(1, 0, 3); },
          [] { return CLight::Create(1, 2, 0); }}},
        {"selectiveColor", kOpSelectiveColor, [] { return CSelectiveColor::Create(1, 2, 3, 4); },
         {[] { return CSelectiveColor::Create(0, 2, 3, 4); }, [] { return CSelectiveColor::Create(1, 0, 3, 4); },
          [] { return CSelectiveColor::Create(1, 2, 0, 4); }, [] { return CSelectiveColor::Create(1, 2, 3, 0); }}},
        {"pip", kOpPip, [=] { return CPip::Create(pip); },
         Variants<PipParams>(pip,
                             {[](PipParams& p) { p.id++; }, [](PipParams& p) { p.imageWidth++; },
                              [](PipParams& p) { p.imageHeight++; }, [](PipParams& p) { p.background.left += 1; },
                              [](PipParams& p) { p.background.top += 1; }, [](PipParams& p) { p.picture.width += 1; },
                              [](PipParams& p) { p.picture.height += 1; }, [](PipParams& p) { p.picture.scale += 1; },
                              [](PipParams& p) { p.mask.angle += 1; }, [](PipParams& p) { p.mask.flipH = true; },
                              [](PipParams& p) { p.background.flipV = true; }, [](PipParams& p) { p.backgroundPath.clear(); },
                              [](PipParams& p) { p.blurRadius += 1; }},
                             [](const PipParams& p) { return CPip::Create(p); })},
    };
    return cases;
}

// Types whose IsEqual is false even for the record itself; the clone test uses it to pick the
// expectations.
bool IsList(int32_t type) { return type == kOpArray || type == kOpActionSet; }

}  // namespace

TEST(OperationRecords, TableCoversEveryRecordClassOnce) {
    std::set<int32_t> types;
    for (const auto& c : AllRecordCases()) types.insert(c.type);
    // A set drops duplicates, so the two checks work together: 28 distinct types, and as many rows
    // as types. A type listed twice would leave more rows than set entries.
    EXPECT_EQ(types.size(), 28u);
    EXPECT_EQ(types.size(), AllRecordCases().size());
}

TEST(OperationRecords, CloneIsEqualDistinctAndOfTheSameType) {
    for (const auto& c : AllRecordCases()) {
        SCOPED_TRACE(c.name);
        const OperationPtr original = c.make();
        ASSERT_TRUE(original);
        EXPECT_EQ(original->GetType(), c.type);
        const OperationPtr clone = original->Clone();
        ASSERT_TRUE(clone);
        EXPECT_NE(clone.get(), original.get());
        EXPECT_EQ(clone->GetType(), c.type);
        if (IsList(c.type)) {
            // Lists are never equal, not even to themselves.
            EXPECT_FALSE(original->IsEqual(*original));
            EXPECT_FALSE(original->IsEqual(*clone));
            EXPECT_TRUE(original->IsNotEqual(*clone));
        } else {
            EXPECT_TRUE(original->IsEqual(*clone));
            EXPECT_TRUE(clone->IsEqual(*original));
            // Compares with a second, independently built record, so equality cannot rest on
            // something that Clone alone carries over.
            EXPECT_TRUE(original->IsEqual(*c.make()));
            EXPECT_FALSE(original->IsNotEqual(*clone));
        }
    }
}

TEST(OperationRecords, OneChangedFieldMakesRecordsUnequal) {
    for (const auto& c : AllRecordCases()) {
        SCOPED_TRACE(c.name);
        const OperationPtr original = c.make();
        for (size_t i = 0; i < c.variants.size(); ++i) {
            SCOPED_TRACE(i);
            const OperationPtr other = c.variants[i]();
            // Tested from both sides, because each record runs its own IsEqual and a one-sided
            // comparison, such as a walk over just the receiver's items, could answer differently.
            // The list types have no variants and skip this loop.
            EXPECT_FALSE(original->IsEqual(*other));
            EXPECT_FALSE(other->IsEqual(*original));
            EXPECT_TRUE(original->IsNotEqual(*other));
        }
    }
}

TEST(OperationRecords, DifferentTypesAreNeverEqual) {
    const auto cases = AllRecordCases();
    for (const auto& a : cases) {
        for (const auto& b : cases) {
            // Skips the diagonal, leaving 28 x 27 = 756 ordered pairs, so each pair of types is
            // compared from either side.
            if (a.type == b.type) continue;
            EXPECT_FALSE(a.make()->IsEqual(*b.make())) << a.name << " vs " << b.name;
        }
    }
    // Same value, other type.
    EXPECT_FALSE(CBrightness::Create(0.5f)->IsEqual(*CContrast::Create(0.5f)));
    // The counterpart to the line above: without it, an IsEqual that is false for any input would
    // pass there.
    EXPECT_TRUE(CBrightness::Create(0.5f)->IsEqual(*CBrightness::Create(0.5f)));
}

namespace {

// A record of type 17 that counts reads of its payload.
class BlurSpy final : public IOperation {
public:
    // Claims the sharpen type while its payload is a BlurParams. Should a comparison read it by
    // mistake, it would find a valid object and the counter would report it, not a crash.
    int32_t GetType() const override { return kOpSharpen; }
    OperationPtr Clone() const override { return nullptr; }
    // The pointer is untyped, so whoever reads it has to know the record's type first. Counting
    // needs reads to be mutable, as the method is const.
    const void* PayloadData() const override {
        ++reads;
        return &payload;
    }
    bool IsEqual(const IOperation&) const override { return false; }
    BlurParams payload;
    mutable int reads = 0;
};

}  // namespace

// CBlur has to compare type ids before it looks at the other payload, because viewing a foreign
// payload as BlurParams would be undefined behaviour. The result alone cannot show that order; the
// read counter can.
TEST(OperationRecords, TypeMismatchIsDecidedWithoutReadingThePayload) {
    BlurSpy spy;
    EXPECT_FALSE(CBlur::Create(BlurParams{})->IsEqual(spy));
    EXPECT_EQ(spy.reads, 0);
}

TEST(OperationRecords, FloatsCompareExactly) {
    const float a = 0.1f;
    // The next float above 0.1f, the smallest possible difference, so any tolerance in the
    // comparison would make the last check fail.
    const float b = std::nextafter(a, 1.0f);
    EXPECT_TRUE(CHue::Create(a)->IsEqual(*CHue::Create(0.1f)));
    EXPECT_FALSE(CHue::Create(a)->IsEqual(*CHue::Create(b)));
}

TEST(OperationRecords, EmptyItemListsCloneAndCompare) {
    const OperationPtr records[] = {
        CStickerInfo::Create({}, 0.0f, 0.0f),
        CTextInfo::Create({}, 0.0f, 0.0f),
        CColorSplashInfo::Create({}, 0.0f, 0.0f),
        CPaintInfo::Create({}, 0.0f, 0.0f),
    };
    for (const auto& r : records) {
        SCOPED_TRACE(r->GetType());
        const OperationPtr clone = r->Clone();
        EXPECT_TRUE(r->IsEqual(*clone));
        EXPECT_TRUE(clone->IsEqual(*r));
    }
    // The empty record is the receiver here and the argument in the next line. A comparison that
    // walked the receiver's items without comparing counts first would call this pair equal.
    EXPECT_FALSE(CStickerInfo::Create({}, 0, 0)->IsEqual(*CStickerInfo::Create({SampleSticker()}, 0, 0)));
    EXPECT_FALSE(CTextInfo::Create({SampleText()}, 0, 0)->IsEqual(*CTextInfo::Create({}, 0, 0)));
}

// Create keeps the pointers it is given and ListedOperations returns them, whereas Clone copies
// each record. A clone therefore shares no record with its source, while the list and its caller
// do share.
TEST(OperationRecords, OpArrayClonesDeeplyButHandsOutItsOwnRecords) {
    const OperationPtr first = CBrightness::Create(1.0f);
    const OperationPtr second = CFilter::Create(60, 2);
    const OperationPtr list = COpArray::Create({first, second});

    const OperationList own = ListedOperations(*list);
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0].get(), first.get());
    EXPECT_EQ(own[1].get(), second.get());

    const OperationPtr copy = list->Clone();
    OperationList copied = ListedOperations(*copy);
    ASSERT_EQ(copied.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NE(copied[i].get(), own[i].get());
        EXPECT_TRUE(copied[i]->IsEqual(*own[i]));
    }
    // ListedOperations returns a vector of its own, so appending to it lengthens neither list.
    copied.push_back(CSharpen::Create(1));
    EXPECT_EQ(ListedOperations(*copy).size(), 2u);
    EXPECT_EQ(ListedOperations(*list).size(), 2u);
}

TEST(OperationRecords, ItemsAreCopiedWithTheRecord) {
    std::vector<StickerItem> items{SampleSticker()};
    const OperationPtr r = CStickerInfo::Create(items, 800.0f, 600.0f);
    // Changes the caller's vector after the record was made; the record has to keep the path it
    // was given, so it must own its items.
    items[0].filePath = L"changed";
    const StickerParams& got = *PayloadIf<CStickerInfo>(*r);
    ASSERT_EQ(got.items.size(), 1u);
    EXPECT_EQ(got.items[0].filePath, SampleSticker().filePath);
    EXPECT_EQ(got.imageWidth, 800.0f);
    EXPECT_EQ(got.imageHeight, 600.0f);
}

TEST(OperationRecords, EffectLevelAndFlipOnlyWhenCarried) {
    // Taken by value because the record is a temporary that ends with this statement; a reference
    // into its payload would dangle.
    const EffectRecordParams bare = *PayloadIf<CEffect>(*CEffect::Create(105));
    EXPECT_EQ(bare.id, 105);
    EXPECT_EQ(bare.parameterCount, 0);
    EXPECT_EQ(bare.level, 0);
    EXPECT_EQ(bare.flip, 0);

    const EffectLevelFlip given{3, 1};
    const EffectRecordParams carried = *PayloadIf<CEffect>(*CEffect::Create(106, &given));
    EXPECT_EQ(carried.id, 106);
    EXPECT_EQ(carried.parameterCount, 2);
    EXPECT_EQ((EffectLevelFlip{carried.level, carried.flip}), given);

    // A record without parameters compares as level 0, flip 0.
    const EffectLevelFlip zeros{0, 0};
    // parameterCount is 0 on one side and 2 on the other, so equality rests on id, level and flip
    // and leaves the count out.
    EXPECT_TRUE(CEffect::Create(5)->IsEqual(*CEffect::Create(5, &zeros)));
    EXPECT_TRUE(CEffect::Create(5, &zeros)->IsEqual(*CEffect::Create(5)));
}

// A record hands out only the payload of its own class.
TEST(OperationRecords, PayloadOnlyThroughTheRecordsOwnClass) {
    const OperationPtr r = CBrightness::Create(3.0f);
    EXPECT_EQ(PayloadIf<CBrightness>(*r)->value, 3.0f);
    EXPECT_FALSE(PayloadIf<CContrast>(*r));
    EXPECT_FALSE(PayloadIf<CCrop>(*r));
    EXPECT_FALSE(PayloadIf<COpArray>(*r));
    // A record that is no list answers with an empty list, so callers can loop without testing the
    // type.
    EXPECT_TRUE(ListedOperations(*r).empty());

    // CCrop and CAutoLevels both carry a CropParams, so the payload type cannot tell them apart;
    // PayloadIf has to go by the record class, and a region stored as auto levels is not handed
    // out as a crop.
    const CropParams region{800, 600, 1, 2, 3, 4};
    const OperationPtr levels = CAutoLevels::Create(region);
    EXPECT_EQ(*PayloadIf<CAutoLevels>(*levels), region);
    EXPECT_FALSE(PayloadIf<CCrop>(*levels));
    EXPECT_FALSE(PayloadIf<CAutoLevels>(*CCrop::Create(region)));
}

// The braces fill fields by position, so swapping two fields in a struct shifts the values
// compared here. A default RotateParams is the identity matrix without an orientation change, so
// it leaves the picture as it is.
TEST(OperationPayloads, DefaultsOfTheRecordPayloads) {
    EXPECT_EQ(CropParams{}, (CropParams{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(BlurParams{}, (BlurParams{0, 0, 1.0f, false, 0.0f}));
    EXPECT_EQ(LensBoostParams{}, (LensBoostParams{0, 0, 0, 0, 50, 100, 3}));
    EXPECT_EQ(TiltShiftParams{}, (TiltShiftParams{0, 0, 0, 0, 50, 100, 3, 0, 1}));
    EXPECT_EQ(PipParams{}.blurRadius, 10.0f);
    EXPECT_EQ(PipParams{}.picture.scale, 1.0f);
    EXPECT_EQ(FrameParams{}, (FrameParams{0, 0, 0, 0, 0, 0, 0, 10.0f, 0.0f}));
    EXPECT_EQ(RotateParams{}, (RotateParams{{1, 0, 0, 1, 0, 0}, false}));
    EXPECT_EQ(EffectRecordParams{}.parameterCount, 0);
}

// Every record class is registered once, under its own type id.
TEST(OperationRecords, RegistrationListsEveryClassOnce) {
    std::set<int32_t> types;
    std::set<std::string> names;
    size_t classes = 0;
    ForEachRecordClass([&]<class R>(std::type_identity<R>) {
        ++classes;
        types.insert(R::kType);
        // kXmlName can be null, and building a std::string from a null pointer is undefined, so
        // the test has to come first.
        if (R::kXmlName) names.insert(R::kXmlName);
    });
    // Comparing classes with the set sizes exposes a class registered twice or two classes sharing
    // a type id: either raises classes above types.
    EXPECT_EQ(classes, 28u);
    EXPECT_EQ(types.size(), 28u);
    EXPECT_EQ(names.size(), 27u);  // an action set has no XML name of its own
    // With 28 distinct types on both sides, finding each row's type here means the table and the
    // registration cover the same types.
    for (const auto& c : AllRecordCases()) EXPECT_TRUE(types.count(c.type)) << c.name;
}

TEST(OperationPayloads, DefaultsOfTheItemStructures) {
    const StickerItem s;
    EXPECT_EQ(s.fillColorIndex, 0);
    EXPECT_EQ(s.strokeColorIndex, -1);
    EXPECT_EQ(s.fillTransparency, 1.0f);
    EXPECT_EQ(s.strokeTransparency, 1.0f);
    EXPECT_EQ(s.angle, 0.0f);
    EXPECT_FALSE(s.flipH || s.flipV || s.invert);
    EXPECT_TRUE(s.itemFlag);
    EXPECT_TRUE(s.filePath.empty() && s.data.empty());

    const TextItem t;
    // Text and sticker agree on stroke color index -1 but not on stroke transparency: 0 for text,
    // 1 for a sticker. A shared default would break one of the two.
    EXPECT_EQ(t.strokeColorIndex, -1);
    EXPECT_EQ(t.fillTransparency, 1.0f);
    EXPECT_EQ(t.strokeTransparency, 0.0f);
    EXPECT_EQ(t.fontSize, 12.0f);
    EXPECT_EQ(t.alignment, 0);
    EXPECT_FALSE(t.isBold || t.isItalic);
    EXPECT_TRUE(t.itemFlag);

    const ItemAux aux;
    EXPECT_TRUE(aux.auxName.empty());
    EXPECT_TRUE(aux.auxFlag);
    EXPECT_EQ(aux.auxValues, (std::array<float, 5>{0, 0, 1, 1, 0}));
    EXPECT_EQ(aux.auxSize, (std::array<float, 2>{0, 0}));

    const ShadowParams sh;
    EXPECT_FALSE(sh.shadowIsValid || sh.shadowIsEnabled);
    EXPECT_EQ(sh.shadowColorIndex, 0);
    EXPECT_EQ(sh.shadowTransparency, 1.0f);
    EXPECT_EQ(sh.shadowBlurRadius, 1.0f);

    const BrushStroke b;
    EXPECT_EQ(b.brushType, kBrushCleaner);
    EXPECT_EQ(b.imageXScale, 1.0f);
    EXPECT_EQ(b.imageYScale, 1.0f);
    EXPECT_TRUE(b.points.empty());

    EXPECT_EQ(FrameParams{}.blurRadius, 10.0f);
    EXPECT_EQ(FrameParams{}.pictureAngle, 0.0f);
    EXPECT_EQ(BlurParams{}.radius, 1.0f);
    EXPECT_EQ(TiltShiftParams{}.flag, 1);
    EXPECT_TRUE(PipParams{}.backgroundPath.empty());
}

// An integer field would cut 100.75 to 100. The fractions are sums of powers of two, which float
// holds exactly, so plain equality is right.
TEST(OperationPayloads, GeometryFieldsKeepFractions) {
    LensBoostParams lens;
    lens.x = 100.75f;
    lens.internalRadius = 50.5f;
    EXPECT_EQ(PayloadIf<CLensBoost>(*CLensBoost::Create(lens))->x, 100.75f);
    EXPECT_EQ(PayloadIf<CLensBoost>(*CLensBoost::Create(lens))->internalRadius, 50.5f);

    TiltShiftParams tilt;
    tilt.y = 20.25f;
    tilt.externalRadius = 99.5f;
    EXPECT_EQ(PayloadIf<CTiltShift>(*CTiltShift::Create(tilt))->y, 20.25f);
    EXPECT_EQ(PayloadIf<CTiltShift>(*CTiltShift::Create(tilt))->externalRadius, 99.5f);

    const OperationPtr text = CTextInfo::Create({SampleText()}, 800.5f, 600.25f);
    // A reference is fine here because text stays alive to the end of the test.
    const TextParams& texts = *PayloadIf<CTextInfo>(*text);
    EXPECT_EQ(texts.imageWidth, 800.5f);
    EXPECT_EQ(texts.imageHeight, 600.25f);
    ASSERT_EQ(texts.items.size(), 1u);
    EXPECT_EQ(texts.items[0].left, 12.5f);
}
