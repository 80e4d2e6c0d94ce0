// Operation records: one immutable record class per tool, held by shared
// pointers to IOperation. Code that changes a record works on a clone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "operations/InstalledContent.h"
#include "operations/OperationParams.h"

namespace morvex {

// Record type ids; the tool ids of the pages follow them. 23, 24, 26 and 27
// have no record class.
enum OperationType : int32_t {
    // A record class uses one of these values as its kType, and PayloadIf trusts it before casting
    // an untyped pointer. Two classes with the same value would have their payloads read as the
    // wrong structure.
    kOpBrightness = 1,
    kOpContrast = 2,
    kOpColor = 3,
    kOpHue = 4,
    kOpSaturation = 5,
    kOpRotate = 6,
    kOpCrop = 7,
    kOpScale = 8,
    kOpEffect = 9,
    kOpFilter = 10,
    kOpSketch = 11,
    kOpFrame = 12,
    kOpActionSet = 13,
    kOpArray = 14,
    kOpAutoLevels = 15,
    kOpBlur = 16,
    kOpSharpen = 17,
    // This value and kOpTiltShift double as the ids that their records look up in the installed
    // content, so renumbering them would change which records count as applicable.
    kOpLensBoost = 18,
    kOpTiltShift = 19,
    kOpSticker = 20,
    kOpText = 21,
    kOpColorSplash = 22,
    kOpFreeRotate = 25,
    kOpTemperature = 28,
    kOpPaint = 29,
    kOpLight = 30,
    kOpSelectiveColor = 31,
    kOpPip = 32,
};

// Declared ahead of the class because Clone, inside it, already returns the pointer alias.
class IOperation;
using OperationPtr = std::shared_ptr<IOperation>;
using OperationList = std::vector<OperationPtr>;

// Records are created only through the Create functions, whose shared
// pointers destroy the concrete class, so the destructor is not virtual.
// The payload is reached through PayloadIf with the record class, which
// checks the type id first.
class IOperation {
public:
    // Must name the same class whose payload PayloadData returns; the two are used as a pair in
    // PayloadIf.
    virtual int32_t GetType() const = 0;
    // Gives a new object of the same concrete class, so a caller can copy a record without knowing
    // its type.
    virtual OperationPtr Clone() const = 0;
    // Not an identity test: list and action-set records answer false even when compared with
    // themselves, so a search by IsEqual can't find them.
    virtual bool IsEqual(const IOperation& other) const = 0;
    bool IsNotEqual(const IOperation& other) const { return !IsEqual(other); }
    // The payload structure of the record's class.
    virtual const void* PayloadData() const = 0;

protected:
    // The constructors, the assignment and the destructor are protected so that a bare IOperation
    // can't be made, sliced from a record or assigned across record classes by outside code.
    IOperation() = default;
    IOperation(const IOperation&) = default;
    IOperation& operator=(const IOperation&) = default;
    // Deleting through a plain IOperation pointer does not compile. The shared pointer works
    // because make_shared on the concrete class remembers how to destroy that class, and this
    // survives the conversion to OperationPtr.
    ~IOperation() = default;
};

// The payload of record when it is of class R, else null.
template <class R>
const typename R::Payload* PayloadIf(const IOperation& record) {
    // The pointer returned by PayloadData has no type of its own, so this comparison is all that
    // makes the cast below valid. It needs no runtime type information.
    if (record.GetType() != R::kType) return nullptr;
    return static_cast<const typename R::Payload*>(record.PayloadData());
}

// What every record class declares beside its payload:
//   kType, kXmlName (null: no XML form of its own) and kFields (the table
//   the XML reader and writer walk);
//   optionally kFirstChildWins (the reader takes the first element of a
//   name rather than the last), kIsGeometry, IsApplicable (payload,
//   installed content) and UpdateResultSize (payload, size).
template <class Derived, class P>
class Record : public IOperation {
public:
    using Payload = P;
    // The payload is taken by value and moved in, so a caller that passes a temporary pays for no
    // copy of its vectors or strings.
    explicit Record(P payload) : payload_(std::move(payload)) {}
    // Builds the concrete class through the constructor above, which a record class has to inherit
    // with its using line; without that line the call would not compile.
    static OperationPtr Make(P payload) { return std::make_shared<Derived>(std::move(payload)); }

    // Read from the derived class at compile time, so a record class that lacks kType fails to
    // build rather than reporting a wrong type.
    int32_t GetType() const override { return Derived::kType; }
    // Copies with the derived copy constructor. The cast holds because a class passes itself as
    // Derived. Payload members are copied by their own rules, so shared pointers in a payload
    // would still point to the same objects; COpArray overrides this for that reason.
    OperationPtr Clone() const override { return std::make_shared<Derived>(static_cast<const Derived&>(*this)); }
    bool IsEqual(const IOperation& other) const override {
        // Null when the other record is of a different class, so equal numbers are not enough: a
        // hue of 5 and a saturation of 5 share a payload type yet compare as different.
        const P* theirs = PayloadIf<Derived>(other);
        return theirs && *theirs == payload_;
    }
    // Points into the record itself, so the result must not be used after the last shared pointer
    // to the record is gone.
    const void* PayloadData() const override { return &payload_; }
    const P& payload() const { return payload_; }

private:
    // Set at construction and handed out only as const, which is what lets several lists share one
    // record.
    P payload_;
};

// Records with a single value.
template <class Derived, class T>
class OneValueRecord : public Record<Derived, OneValue<T>> {
public:
    using Record<Derived, OneValue<T>>::Record;
    // The base class is spelled out because it depends on the template parameters, and an
    // unqualified Make would not be found in it. The braces build the one-member payload.
    static OperationPtr Create(T value) { return Record<Derived, OneValue<T>>::Make({value}); }
};

// Records of items placed on an image of imageWidth x imageHeight.
template <class Derived, class Item>
class ItemsRecord : public Record<Derived, ItemsParams<Item>> {
public:
    using Record<Derived, ItemsParams<Item>>::Record;
    // The items are copied into the payload, so the caller may change or drop its vector
    // afterwards.
    static OperationPtr Create(const std::vector<Item>& items, float imageWidth, float imageHeight) {
        return Record<Derived, ItemsParams<Item>>::Make({items, imageWidth, imageHeight});
    }
};

// An effect, filter, sketch, frame or design id that the catalogs list (27 always is).
bool IsEffectAvailable(int32_t id, const IInstalledContent& content);

// ---- Single-value adjustments ---------------------------------------------

class CBrightness final : public OneValueRecord<CBrightness, float> {
public:
    static constexpr int32_t kType = kOpBrightness;
    static constexpr const char* kXmlName = "brightness";
    // The contrast and temperature records reuse this table, so a changed element name or flag
    // here alters the XML of all three. They can share it because their payload is the same
    // OneValue<float>.
    static constexpr auto kFields = Fields(Field("delta", &OneValue<float>::value, kFieldWhole));
    // With two delta elements holding 10 and 20, the reader keeps 10; a class without this
    // constant, such as CColor, would end up with 20.
    static constexpr bool kFirstChildWins = true;
    using OneValueRecord::OneValueRecord;
};

class CContrast final : public OneValueRecord<CContrast, float> {
public:
    static constexpr int32_t kType = kOpContrast;
    static constexpr const char* kXmlName = "contrast";
    // Same element name as for brightness; the two records are told apart in XML by kXmlName.
    static constexpr auto kFields = CBrightness::kFields;
    static constexpr bool kFirstChildWins = true;
    using OneValueRecord::OneValueRecord;
};

class CTemperature final : public OneValueRecord<CTemperature, float> {
public:
    static constexpr int32_t kType = kOpTemperature;
    static constexpr const char* kXmlName = "temperature";
    // Taken from the brightness table as well, so the value is stored under "delta" and not under
    // "temperature".
    static constexpr auto kFields = CBrightness::kFields;
    static constexpr bool kFirstChildWins = true;
    using OneValueRecord::OneValueRecord;
};

class CHue final : public OneValueRecord<CHue, float> {
public:
    static constexpr int32_t kType = kOpHue;
    static constexpr const char* kXmlName = "hue";
    // Has its own table because the value element is called "hue" here; the member it points to is
    // the same one that the brightness table uses.
    static constexpr auto kFields = Fields(Field("hue", &OneValue<float>::value, kFieldWhole));
    static constexpr bool kFirstChildWins = true;
    using OneValueRecord::OneValueRecord;
};

class CSaturation final : public OneValueRecord<CSaturation, float> {
public:
    static constexpr int32_t kType = kOpSaturation;
    static constexpr const char* kXmlName = "saturation";
    static constexpr auto kFields = Fields(Field("saturation", &OneValue<float>::value, kFieldWhole));
    static constexpr bool kFirstChildWins = true;
    using OneValueRecord::OneValueRecord;
};

class CScale final : public OneValueRecord<CScale, float> {
public:
    static constexpr int32_t kType = kOpScale;
    static constexpr const char* kXmlName = "scale";
    // The value is a factor and not a size: 1 keeps the image as it is and 0.5 halves both sides.
    static constexpr auto kFields = Fields(Field("multiplier", &OneValue<float>::value));
    static constexpr bool kFirstChildWins = true;
    // Marks the record as one that changes the shape of the image, in step with the
    // UpdateResultSize below.
    static constexpr bool kIsGeometry = true;
    using OneValueRecord::OneValueRecord;
    // Static, as are the IsApplicable functions, because VisitRecord hands its callback the class
    // and the payload and not an object of the class.
    static void UpdateResultSize(const OneValue<float>& p, std::pair<int32_t, int32_t>& size);
};

// Unlike CRotate, this declares neither kIsGeometry nor UpdateResultSize, and it stores an angle
// instead of a matrix.
class CFreeRotate final : public OneValueRecord<CFreeRotate, float> {
public:
    static constexpr int32_t kType = kOpFreeRotate;
    static constexpr const char* kXmlName = "freeRotation";
    static constexpr auto kFields = Fields(Field("angle", &OneValue<float>::value));
    static constexpr bool kFirstChildWins = true;
    using OneValueRecord::OneValueRecord;
};

class CSharpen final : public OneValueRecord<CSharpen, int32_t> {
public:
    static constexpr int32_t kType = kOpSharpen;
    static constexpr const char* kXmlName = "sharpen";
    // The single value is stored under "radius", although the sharpen tool passes that one value
    // as radius, threshold and amount level alike.
    static constexpr auto kFields = Fields(Field("radius", &OneValue<int32_t>::value));
    static constexpr bool kFirstChildWins = true;
    using OneValueRecord::OneValueRecord;
};

// ---- Multi-value adjustments ----------------------------------------------

class CColor final : public Record<CColor, ColorParams> {
public:
    static constexpr int32_t kType = kOpColor;
    static constexpr const char* kXmlName = "changeColor";
    // No kFirstChildWins here, so when an element such as delta0 is repeated, the last one counts.
    static constexpr auto kFields = Fields(Field("delta0", &ColorParams::delta0), Field("delta1", &ColorParams::delta1),
                                           Field("delta2", &ColorParams::delta2));
    using Record::Record;
    static OperationPtr Create(int32_t delta0, int32_t delta1, int32_t delta2) {
        // The braces fill ColorParams by position, so the order of its members must stay delta0,
        // delta1, delta2.
        return Make({delta0, delta1, delta2});
    }
};

class CLight final : public Record<CLight, LightParams> {
public:
    static constexpr int32_t kType = kOpLight;
    static constexpr const char* kXmlName = "light";
    static constexpr auto kFields = Fields(Field("highlights", &LightParams::highlights),
                                           Field("midtones", &LightParams::midtones),
                                           Field("shadows", &LightParams::shadows));
    static constexpr bool kFirstChildWins = true;
    using Record::Record;
    static OperationPtr Create(int32_t highlights, int32_t midtones, int32_t shadows) {
        // All three are int32_t, so the compiler would not notice if the members of LightParams
        // were reordered and the values landed in the wrong ones.
        return Make({highlights, midtones, shadows});
    }
};

class CSelectiveColor final : public Record<CSelectiveColor, SelectiveColorParams> {
public:
    static constexpr int32_t kType = kOpSelectiveColor;
    static constexpr const char* kXmlName = "selectiveColor";
    // The entries name members by pointer, so the table's order is independent of the structure's;
    // Create below, by contrast, relies on the structure's order.
    static constexpr auto kFields =
        Fields(Field("cyan", &SelectiveColorParams::cyan), Field("magenta", &SelectiveColorParams::magenta),
               Field("yellow", &SelectiveColorParams::yellow), Field("black", &SelectiveColorParams::black));
    static constexpr bool kFirstChildWins = true;
    using Record::Record;
    static OperationPtr Create(int32_t cyan, int32_t magenta, int32_t yellow, int32_t black) {
        return Make({cyan, magenta, yellow, black});
    }
};

// ---- Geometry ----------------------------------------------------------------

// The reader also takes the older "rop" form (OperationXml.cpp).
class CRotate final : public Record<CRotate, RotateParams> {
public:
    static constexpr int32_t kType = kOpRotate;
    static constexpr const char* kXmlName = "rotation";
    // Lists the flag before the matrix although the payload is built with the matrix first; this
    // is harmless because entries refer to members and not to positions.
    static constexpr auto kFields = Fields(Field("isOrientationChanged", &RotateParams::isOrientationChanged),
                                           Group("", &RotateParams::matrix, kMatrixFields));
    static constexpr bool kIsGeometry = true;
    using Record::Record;
    // Packs the six numbers into a matrix, row by row, and ends with the same payload as the
    // overload below, so records made either way have the same type and layout.
    static OperationPtr Create(float _11, float _12, float _21, float _22, float _31, float _32,
                               bool isOrientationChanged) {
        return Make({{_11, _12, _21, _22, _31, _32}, isOrientationChanged});
    }
    static OperationPtr Create(const RotationMatrix& matrix, bool isOrientationChanged) {
        return Make({matrix, isOrientationChanged});
    }
    // Looks at the flag alone and not at the matrix: when it is set, 640 x 480 becomes 480 x 640,
    // otherwise the size stays. Whoever creates the record must therefore set the flag to match
    // the matrix.
    static void UpdateResultSize(const RotateParams& p, std::pair<int32_t, int32_t>& size);
};

class CCrop final : public Record<CCrop, CropParams> {
public:
    static constexpr int32_t kType = kOpCrop;
    static constexpr const char* kXmlName = "crop";
    // The table is defined beside CropParams because CAutoLevels uses the same fields for its
    // region.
    static constexpr auto kFields = kCropFields;
    static constexpr bool kIsGeometry = true;
    using Record::Record;
    static OperationPtr Create(const CropParams& params) { return Make(params); }
    // Carries the crop over to an image of another size. A 300 x 200 crop recorded on an image 600
    // wide, applied at width 1200, has f = 2 and gives 600 x 400.
    static void UpdateResultSize(const CropParams& p, std::pair<int32_t, int32_t>& size);
};

// Auto levels over a region; all zeros means the whole image.
class CAutoLevels final : public Record<CAutoLevels, CropParams> {
public:
    // Shares CropParams with CCrop, so the type id is what keeps the two apart. There is no
    // geometry mark, since the rectangle tells where to work and does not cut the image.
    static constexpr int32_t kType = kOpAutoLevels;
    static constexpr const char* kXmlName = "autoLevels";
    static constexpr auto kFields = Fields(WhenSized(kCropFields));
    using Record::Record;
    static OperationPtr Create(const CropParams& params) { return Make(params); }
    // The region plays no part in the answer; what counts is whether the catalogs list the
    // auto-levels id, which is not the record type id 15.
    static bool IsApplicable(const CropParams& p, const IInstalledContent& content);
};

// ---- Effects -------------------------------------------------------------------

class CEffect final : public Record<CEffect, EffectRecordParams> {
public:
    static constexpr int32_t kType = kOpEffect;
    static constexpr const char* kXmlName = "effect";
    // The parameter count has no entry here. A record created with count 0 therefore comes back
    // from XML with the 2 that kReadStart supplies.
    static constexpr auto kFields = Fields(Field("id", &EffectRecordParams::id),
                                           Field("level", &EffectRecordParams::level),
                                           Field("flip", &EffectRecordParams::flip));
    static constexpr bool kFirstChildWins = true;
    // A record read back always carries level and flip.
    static constexpr EffectRecordParams kReadStart{0, 0, 0, 2};
    using Record::Record;
    // Without levelFlip the record has parameter count 0 and level and flip 0.
    static OperationPtr Create(int32_t id, const EffectLevelFlip* levelFlip = nullptr) {
        // The order is id, level, flip, count. Create(12) stores {12, 0, 0, 0}; with level 3 and
        // flip 1 it stores {12, 3, 1, 2}. The pointer is read here and not kept, so it may point
        // to a local variable.
        return levelFlip ? Make({id, levelFlip->level, levelFlip->flip, 2}) : Make({id, 0, 0, 0});
    }
    // Goes through IsEffectAvailable and not straight to the catalogs, so that id 27 passes even
    // when no content is installed.
    static bool IsApplicable(const EffectRecordParams& p, const IInstalledContent& content) {
        return IsEffectAvailable(p.id, content);
    }
};

class CFilter final : public Record<CFilter, IdLevelParams> {
public:
    static constexpr int32_t kType = kOpFilter;
    static constexpr const char* kXmlName = "filter";
    // Also the table of CSketch, which has the same payload type; a field added here appears in
    // both XML forms.
    static constexpr auto kFields = Fields(Field("id", &IdLevelParams::id), Field("level", &IdLevelParams::level));
    static constexpr bool kFirstChildWins = true;
    using Record::Record;
    static OperationPtr Create(int32_t id, int32_t level) { return Make({id, level}); }
    // Depends on the id alone; a level outside the usual range does not make the record
    // inapplicable.
    static bool IsApplicable(const IdLevelParams& p, const IInstalledContent& content) {
        return IsEffectAvailable(p.id, content);
    }
};

class CSketch final : public Record<CSketch, IdLevelParams> {
public:
    static constexpr int32_t kType = kOpSketch;
    static constexpr const char* kXmlName = "sketch";
    // Filter and sketch elements have the same content, so the element name is what tells the
    // reader which class to create.
    static constexpr auto kFields = CFilter::kFields;
    static constexpr bool kFirstChildWins = true;
    using Record::Record;
    static OperationPtr Create(int32_t id, int32_t level) { return Make({id, level}); }
    static bool IsApplicable(const IdLevelParams& p, const IInstalledContent& content) {
        return IsEffectAvailable(p.id, content);
    }
};

class CFrame final : public Record<CFrame, FrameParams> {
public:
    static constexpr int32_t kType = kOpFrame;
    static constexpr const char* kXmlName = "frame";
    // The id stands outside WhenSized, so the condition of that wrapper governs the size,
    // position, blur and angle fields but never the id.
    static constexpr auto kFields = Fields(
        Field("id", &FrameParams::id),
        WhenSized(Fields(Field("imageWidth", &FrameParams::imageWidth), Field("imageHeight", &FrameParams::imageHeight),
                         Field("left", &FrameParams::left), Field("top", &FrameParams::top),
                         Field("width", &FrameParams::width), Field("height", &FrameParams::height),
                         Field("blurRadius", &FrameParams::blurRadius),
                         Field("pictureAngle", &FrameParams::pictureAngle))));
    using Record::Record;
    static OperationPtr Create(const FrameParams& params) { return Make(params); }
    // A frame that is not installed makes the record inapplicable whatever its stored rectangle
    // is.
    static bool IsApplicable(const FrameParams& p, const IInstalledContent& content) {
        return IsEffectAvailable(p.id, content);
    }
};

// Has no IsApplicable, in contrast to the lens and tilt-shift records: a plain blur asks nothing
// of the installed content.
class CBlur final : public Record<CBlur, BlurParams> {
public:
    static constexpr int32_t kType = kOpBlur;
    static constexpr const char* kXmlName = "blur";
    static constexpr auto kFields =
        Fields(Field("imageWidth", &BlurParams::imageWidth), Field("imageHeight", &BlurParams::imageHeight),
               Field("radius", &BlurParams::radius), Field("isDirectional", &BlurParams::isDirectional, kFieldOnlyOne),
               Field("angle", &BlurParams::angle));
    using Record::Record;
    static OperationPtr Create(const BlurParams& params) { return Make(params); }
};

class CLensBoost final : public Record<CLensBoost, LensBoostParams> {
public:
    static constexpr int32_t kType = kOpLensBoost;
    static constexpr const char* kXmlName = "lens";
    static constexpr auto kFields = Fields(
        Field("imageWidth", &LensBoostParams::imageWidth), Field("imageHeight", &LensBoostParams::imageHeight),
        Field("x", &LensBoostParams::x), Field("y", &LensBoostParams::y),
        Field("internalRadius", &LensBoostParams::internalRadius),
        Field("externalRadius", &LensBoostParams::externalRadius), Field("blurRadius", &LensBoostParams::blurRadius));
    using Record::Record;
    static OperationPtr Create(const LensBoostParams& params) { return Make(params); }
    // The payload holds no effect id, so the record's own type id, 18, is looked up. With the
    // empty-catalog defaults, which know -13 alone, the answer is false.
    static bool IsApplicable(const LensBoostParams&, const IInstalledContent& content) {
        return content.IsKnownEffectId(kOpLensBoost);
    }
};

class CTiltShift final : public Record<CTiltShift, TiltShiftParams> {
public:
    static constexpr int32_t kType = kOpTiltShift;
    static constexpr const char* kXmlName = "tiltShift";
    static constexpr auto kFields = Fields(
        Field("imageWidth", &TiltShiftParams::imageWidth), Field("imageHeight", &TiltShiftParams::imageHeight),
        Field("x", &TiltShiftParams::x), Field("y", &TiltShiftParams::y),
        Field("internalRadius", &TiltShiftParams::internalRadius),
        Field("externalRadius", &TiltShiftParams::externalRadius), Field("blurRadius", &TiltShiftParams::blurRadius),
        Field("angle", &TiltShiftParams::angle));
    using Record::Record;
    static OperationPtr Create(const TiltShiftParams& params) { return Make(params); }
    // Looks up type id 19 in the same way as the lens record does with 18; the two can be
    // available independently of each other.
    static bool IsApplicable(const TiltShiftParams&, const IInstalledContent& content) {
        return content.IsKnownEffectId(kOpTiltShift);
    }
};

class CPip final : public Record<CPip, PipParams> {
public:
    static constexpr int32_t kType = kOpPip;
    static constexpr const char* kXmlName = "pip";
    // The three placements are described by one table, so their fields have the same names and the
    // group names background, picture and mask are needed to keep them apart.
    static constexpr auto kFields =
        Fields(Field("id", &PipParams::id), Field("imageWidth", &PipParams::imageWidth),
               Field("imageHeight", &PipParams::imageHeight),
               Group("background", &PipParams::background, kPipPlacementFields),
               Group("picture", &PipParams::picture, kPipPlacementFields),
               Group("mask", &PipParams::mask, kPipPlacementFields),
               Field("backgroundPath", &PipParams::backgroundPath), Field("blurRadius", &PipParams::blurRadius));
    using Record::Record;
    static OperationPtr Create(const PipParams& params) { return Make(params); }
    // Tests the design id and does not look at backgroundPath, so true is no promise that the
    // background file exists.
    static bool IsApplicable(const PipParams& p, const IInstalledContent& content) {
        return IsEffectAvailable(p.id, content);
    }
};

// ---- Drawing -------------------------------------------------------------------
// The XML keeps the first item only and no record-level size.

class CStickerInfo final : public ItemsRecord<CStickerInfo, StickerItem> {
public:
    static constexpr int32_t kType = kOpSticker;
    static constexpr const char* kXmlName = "sticker";
    // Takes its fields from the sticker item and not from the record, so imageWidth and
    // imageHeight of the record have no entry and do not survive a trip through XML.
    static constexpr auto kFields = Fields(FirstItem(&StickerParams::items, kStickerItemFields));
    using ItemsRecord::ItemsRecord;
    // Goes by the shape's file path, because sticker items are matched to the catalogs by path and
    // not by effect id.
    static bool IsApplicable(const StickerParams& p, const IInstalledContent& content);
};

// Declares no IsApplicable, so a text record makes no demand on the installed content.
class CTextInfo final : public ItemsRecord<CTextInfo, TextItem> {
public:
    static constexpr int32_t kType = kOpText;
    static constexpr const char* kXmlName = "text";
    static constexpr auto kFields = Fields(FirstItem(&TextParams::items, kTextItemFields));
    using ItemsRecord::ItemsRecord;
};

class CColorSplashInfo final : public ItemsRecord<CColorSplashInfo, BrushStroke> {
public:
    static constexpr int32_t kType = kOpColorSplash;
    static constexpr const char* kXmlName = "colorSplash";
    static constexpr auto kFields = kBrushFields;
    // Names the flagged fields that the writer leaves out for this class. The table itself is
    // shared with CPaintInfo, so dropping this line would put the paint-only fields into
    // colorSplash elements.
    static constexpr uint32_t kWriterSkips = kFieldPaintOnly;
    using ItemsRecord::ItemsRecord;
};

class CPaintInfo final : public ItemsRecord<CPaintInfo, BrushStroke> {
public:
    static constexpr int32_t kType = kOpPaint;
    static constexpr const char* kXmlName = "paint";
    // Used without kWriterSkips, so the paint-only fields are written here.
    static constexpr auto kFields = kBrushFields;
    using ItemsRecord::ItemsRecord;
    // Looks at strokes of type kBrushFilter and checks their effect id; strokes of other types
    // pass unchecked. One unavailable filter stroke makes the whole record inapplicable.
    static bool IsApplicable(const BrushParams& p, const IInstalledContent& content);
};

// ---- Lists -------------------------------------------------------------------
// The XML, applicability and result-size code treat the two list records
// themselves (their content is records).

// A saved action set, carried as its XML text. Never equal to any record;
// written as an operation list.
class CActionSet final : public Record<CActionSet, ActionSetParams> {
public:
    static constexpr int32_t kType = kOpActionSet;
    // ForEachRecordClass visits this class too, so code that uses kXmlName must test it for null
    // first. Neither this class nor COpArray has a kFields, so code that walks the tables must
    // leave both out at compile time.
    static constexpr const char* kXmlName = nullptr;
    using Record::Record;
    // Stores the text without parsing it, so malformed XML goes unnoticed at this point.
    static OperationPtr Create(const std::wstring& xml) { return Make({xml}); }
};

// Never equal, not even to itself.
struct OperationListParams {
    // Copying this structure copies pointers, so both copies refer to the same records.
    OperationList operations;
    // Has to exist because Record::IsEqual compares payloads with ==. As it is always false, a
    // clone of a list never equals its original.
    bool operator==(const OperationListParams&) const { return false; }
};

// A list of records. Clone is deep; never equal to any record.
class COpArray final : public Record<COpArray, OperationListParams> {
public:
    static constexpr int32_t kType = kOpArray;
    static constexpr const char* kXmlName = "operationList";
    using Record::Record;
    // Copies the vector but shares the records in it: items added to the caller's vector later do
    // not show up here, while the records are the same objects.
    static OperationPtr Create(const OperationList& operations) { return Make({operations}); }
    // Replaces the copy made by Record, which would leave the new list pointing to the original's
    // records; nested lists are cloned through the same call.
    OperationPtr Clone() const override;
};

// The list's own records (shared, not cloned); empty for other records.
OperationList ListedOperations(const IOperation& record);

// ---- Registration ------------------------------------------------------------

template <class... R>
struct RecordTypeList {};

// Every record class, once.
using RecordClasses =
    RecordTypeList<CBrightness, CContrast, CColor, CHue, CSaturation, CRotate, CCrop, CScale, CEffect, CFilter,
                   CSketch, CFrame, CActionSet, COpArray, CAutoLevels, CBlur, CSharpen, CLensBoost, CTiltShift,
                   CStickerInfo, CTextInfo, CColorSplashInfo, CFreeRotate, CTemperature, CPaintInfo, CLight,
                   CSelectiveColor, CPip>;

// Calls fn (std::type_identity<R>) for every record class R in turn.
template <class Fn>
void ForEachRecordClass(Fn&& fn) {
    // The comma fold makes the calls one after another in list order. A type_identity stands for
    // the class because records have no default constructor. fn is called repeatedly and is
    // therefore not forwarded, which could let the first call move from it.
    [&]<class... R>(RecordTypeList<R...>) { (fn(std::type_identity<R>{}), ...); }(RecordClasses{});
}

// Calls fn (std::type_identity<R>, payload) for the class R of record;
// returns false (fn not called) for a type id without a class.
template <class Fn>
bool VisitRecord(const IOperation& record, Fn&& fn) {
    // The fold can't be left early, so this flag turns the remaining calls into quick returns
    // after a match.
    bool found = false;
    // This body is compiled for every listed class, so fn must accept each class with its payload
    // even though at most one call is made at run time. Callers need if constexpr for members that
    // some classes lack, such as kFields.
    ForEachRecordClass([&]<class R>(std::type_identity<R> tag) {
        if (found) return;
        if (const auto* payload = PayloadIf<R>(record)) {
            found = true;
            // The payload reference belongs to the record, so fn must copy whatever it wants to
            // keep beyond the record's life.
            fn(tag, *payload);
        }
    });
    // Type id 23, for example, matches nothing and gives false. So would a new class that was not
    // added to RecordClasses.
    return found;
}

}  // namespace morvex
