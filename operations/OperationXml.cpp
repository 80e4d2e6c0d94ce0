#include "operations/OperationXml.h"

#include <cstring>
#include <string>
#include <vector>

#include "operations/ActionSet.h"
#include "operations/TextUtils.h"

namespace morvex {

namespace {

// Operation lists nested deeper than this are not read (a hostile file must
// not exhaust the stack).
constexpr int kMaxListDepth = 64;

struct TypeName {
    const char* name;
    int32_t type;
};

// In the order the reader compares them.
constexpr TypeName kTypeNames[] = {
    {"autoLevels", kOpAutoLevels}, {"blur", kOpBlur},
    {"sharpen", kOpSharpen},       {"brightness", kOpBrightness},
    {"contrast", kOpContrast},     {"changeColor", kOpColor},
    {"hue", kOpHue},               {"saturation", kOpSaturation},
    {"temperature", kOpTemperature}, {"rotation", kOpRotate},
    {"freeRotation", kOpFreeRotate}, {"crop", kOpCrop},
    {"scale", kOpScale},           {"effect", kOpEffect},
    {"filter", kOpFilter},         {"sketch", kOpSketch},
    {"frame", kOpFrame},           {"operationList", kOpArray},
    {"lens", kOpLensBoost},        {"tiltShift", kOpTiltShift},
    {"text", kOpText},             {"sticker", kOpSticker},
    {"colorSplash", kOpColorSplash}, {"paint", kOpPaint},
    {"light", kOpLight},           {"selectiveColor", kOpSelectiveColor},
    {"pip", kOpPip},
};

// Picture-in-picture placements beyond id and size, as extra children.
const char* const kPipPlacementNames[] = {"background", "picture", "mask"};

// ---- writing ----------------------------------------------------------------

// Appends the children of one "operation" element.
struct Writer {
    Writer(XmlDocument& document, XmlNode operation) : doc_(document), op_(operation) {}

    void Int(const char* name, int32_t value) { AppendXmlValue(doc_, op_, name, value); }
    void Bool(const char* name, bool value) { AppendXmlValue(doc_, op_, name, value ? 1 : 0); }
    void Float(const char* name, float value) { AppendXmlValue(doc_, op_, name, value); }
    void Str(const char* name, const std::wstring& value) { AppendXmlValue(doc_, op_, name, value); }
    void Type(int32_t type) { AppendXmlValue(doc_, op_, "type", std::string(OperationTypeName(type))); }

    void Rect(const CropParams& p) {
        Int("imageWidth", p.imageWidth);
        Int("imageHeight", p.imageHeight);
        Int("left", p.left);
        Int("top", p.top);
        Int("width", p.width);
        Int("height", p.height);
    }

    template <typename Item>
    void ItemPlacement(const Item& item) {
        Float("imageWidth", item.imageWidth);
        Float("imageHeight", item.imageHeight);
        Float("left", item.left);
        Float("top", item.top);
        Float("width", item.width);
        Float("height", item.height);
        Float("angle", item.angle);
        Int("fillColorIndex", item.fillColorIndex);
        Int("strokeColorIndex", item.strokeColorIndex);
        Float("fillTransparency", item.fillTransparency);
        Float("strokeTransparency", item.strokeTransparency);
        Bool("flipH", item.flipH);
        Bool("flipV", item.flipV);
        Bool("invert", item.invert);
        const ShadowParams& s = item.shadow;
        Bool("shadowIsValid", s.shadowIsValid);
        Bool("shadowIsEnabled", s.shadowIsEnabled);
        Float("shadowLeft", s.shadowLeft);
        Float("shadowTop", s.shadowTop);
        Float("shadowWidth", s.shadowWidth);
        Float("shadowHeight", s.shadowHeight);
        Int("shadowColorIndex", s.shadowColorIndex);
        Float("shadowTransparency", s.shadowTransparency);
        Float("shadowBlurRadius", s.shadowBlurRadius);
    }

    void Strokes(const std::vector<BrushStroke>& strokes, bool withImage) {
        XmlNode list = AppendElement(op_, "brushStrokeList");
        for (const BrushStroke& stroke : strokes) {
            XmlNode node = AppendElement(list, "brushStroke");
            AppendXmlValue(doc_, node, "brushType", stroke.brushType);
            AppendXmlValue(doc_, node, "effectId", stroke.effectId);
            AppendXmlValue(doc_, node, "level", stroke.level);
            if (withImage) {
                AppendXmlValue(doc_, node, "imagePath", stroke.imagePath);
                AppendXmlValue(doc_, node, "imageXOffset", stroke.imageXOffset);
                AppendXmlValue(doc_, node, "imageYOffset", stroke.imageYOffset);
                AppendXmlValue(doc_, node, "imageXScale", stroke.imageXScale);
                AppendXmlValue(doc_, node, "imageYScale", stroke.imageYScale);
                AppendXmlValue(doc_, node, "imageAngle", stroke.imageAngle);
            }
            AppendXmlValue(doc_, node, "color", stroke.color);
            AppendXmlValue(doc_, node, "brushRadius", stroke.brushRadius);
            XmlNode points = AppendElement(node, "pointList");
            for (const BrushPoint& p : stroke.points) {
                XmlNode point = AppendElement(points, "point");
                AppendXmlValue(doc_, point, "x", p.x);
                AppendXmlValue(doc_, point, "y", p.y);
            }
        }
    }

    XmlDocument& doc_;
    XmlNode op_;
};

void WriteOperationList(const OperationList& records, XmlDocument& document, Writer& w) {
    w.Type(kOpArray);
    XmlNode list = AppendElement(w.op_, "operationList");
    for (const OperationPtr& record : records) WriteOperationXml(record, document, list);
}

// ---- reading ----------------------------------------------------------------

bool Named(const XmlNode& node, const char* name) { return std::strcmp(node.name(), name) == 0; }

template <typename Fn>
void ForEachChildElement(const XmlNode& node, Fn&& fn) {
    for (XmlNode child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) fn(child);
    }
}

// Per-child conversions; an empty text keeps the current value.
void ReadInt(const XmlNode& child, int32_t& value) {
    const std::wstring text = GetInnerText(child);
    if (!text.empty()) value = WideTextToInt(text);
}

void ReadFlag(const XmlNode& child, bool& value) {
    const std::wstring text = GetInnerText(child);
    if (!text.empty()) value = WideTextToInt(text) != 0;
}

void ReadFloat(const XmlNode& child, float& value) {
    const std::wstring text = GetInnerText(child);
    if (!text.empty()) value = WideTextToFloat(text);
}

void ReadStreamFloat(const XmlNode& child, float& value) {
    const std::wstring text = GetInnerText(child);
    if (!text.empty()) StreamTextToFloat(text, value);
}

void ReadString(const XmlNode& child, std::wstring& value) {
    const std::wstring text = GetInnerText(child);
    if (!text.empty()) value = text;
}

CropParams ReadRect(const XmlNode& op) {
    CropParams p;
    ForEachChildElement(op, [&](const XmlNode& c) {
        if (Named(c, "imageWidth")) ReadInt(c, p.imageWidth);
        else if (Named(c, "imageHeight")) ReadInt(c, p.imageHeight);
        else if (Named(c, "left")) ReadInt(c, p.left);
        else if (Named(c, "top")) ReadInt(c, p.top);
        else if (Named(c, "width")) ReadInt(c, p.width);
        else if (Named(c, "height")) ReadInt(c, p.height);
    });
    return p;
}

// Fields shared by text and sticker items. Returns whether the child was one.
template <typename Item>
bool ReadItemField(const XmlNode& c, Item& item) {
    ShadowParams& s = item.shadow;
    if (Named(c, "imageWidth")) ReadFloat(c, item.imageWidth);
    else if (Named(c, "imageHeight")) ReadFloat(c, item.imageHeight);
    else if (Named(c, "left")) ReadFloat(c, item.left);
    else if (Named(c, "top")) ReadFloat(c, item.top);
    else if (Named(c, "width")) ReadFloat(c, item.width);
    else if (Named(c, "height")) ReadFloat(c, item.height);
    else if (Named(c, "angle")) ReadFloat(c, item.angle);
    else if (Named(c, "fillColorIndex")) ReadInt(c, item.fillColorIndex);
    else if (Named(c, "strokeColorIndex")) ReadInt(c, item.strokeColorIndex);
    else if (Named(c, "fillTransparency") || Named(c, "transparency")) ReadStreamFloat(c, item.fillTransparency);
    else if (Named(c, "strokeTransparency")) ReadStreamFloat(c, item.strokeTransparency);
    else if (Named(c, "flipH")) ReadFlag(c, item.flipH);
    else if (Named(c, "flipV")) ReadFlag(c, item.flipV);
    else if (Named(c, "invert")) ReadFlag(c, item.invert);
    else if (Named(c, "shadowIsValid")) ReadFlag(c, s.shadowIsValid);
    else if (Named(c, "shadowIsEnabled")) ReadFlag(c, s.shadowIsEnabled);
    else if (Named(c, "shadowLeft")) ReadFloat(c, s.shadowLeft);
    else if (Named(c, "shadowTop")) ReadFloat(c, s.shadowTop);
    else if (Named(c, "shadowWidth")) ReadFloat(c, s.shadowWidth);
    else if (Named(c, "shadowHeight")) ReadFloat(c, s.shadowHeight);
    else if (Named(c, "shadowColorIndex")) ReadInt(c, s.shadowColorIndex);
    else if (Named(c, "shadowTransparency")) ReadStreamFloat(c, s.shadowTransparency);
    else if (Named(c, "shadowBlurRadius")) ReadStreamFloat(c, s.shadowBlurRadius);
    else return false;
    return true;
}

OperationPtr ReadText(const XmlNode& op) {
    TextItem item;
    bool any = false;
    ForEachChildElement(op, [&](const XmlNode& c) {
        bool known = true;
        if (ReadItemField(c, item)) {
        } else if (Named(c, "text")) ReadString(c, item.text);
        else if (Named(c, "fontFileName")) ReadString(c, item.fontFileName);
        else if (Named(c, "fontName")) ReadString(c, item.fontName);
        else if (Named(c, "fontFamilyName")) ReadString(c, item.fontFamilyName);
        else if (Named(c, "fontSize")) ReadStreamFloat(c, item.fontSize);
        else if (Named(c, "alignment")) ReadInt(c, item.alignment);
        else if (Named(c, "isBold")) ReadFlag(c, item.isBold);
        else if (Named(c, "isItalic")) ReadFlag(c, item.isItalic);
        else known = false;
        any = any || known;
    });
    // A record written without items has no item fields.
    std::vector<TextItem> items;
    if (any) items.push_back(item);
    return CTextInfo::Create(items, 0.0f, 0.0f);
}

OperationPtr ReadSticker(const XmlNode& op) {
    StickerItem item;
    bool any = false;
    ForEachChildElement(op, [&](const XmlNode& c) {
        bool known = true;
        if (ReadItemField(c, item)) {
        } else if (Named(c, "filePath")) ReadString(c, item.filePath);
        else if (Named(c, "data")) ReadString(c, item.data);
        else known = false;
        any = any || known;
    });
    std::vector<StickerItem> items;
    if (any) items.push_back(item);
    return CStickerInfo::Create(items, 0.0f, 0.0f);
}

std::vector<BrushPoint> ReadPoints(const XmlNode& list) {
    std::vector<BrushPoint> points;
    ForEachChildElement(list, [&](const XmlNode& p) {
        BrushPoint point;
        ForEachChildElement(p, [&](const XmlNode& c) {
            if (Named(c, "x")) ReadFloat(c, point.x);
            else if (Named(c, "y")) ReadFloat(c, point.y);
        });
        points.push_back(point);
    });
    return points;
}

std::vector<BrushStroke> ReadStrokes(const XmlNode& list) {
    std::vector<BrushStroke> strokes;
    ForEachChildElement(list, [&](const XmlNode& s) {
        BrushStroke stroke;
        stroke.brushType = 3;
        stroke.imageXScale = 1.0f;
        stroke.imageYScale = 1.0f;
        ForEachChildElement(s, [&](const XmlNode& c) {
            if (Named(c, "brushType")) ReadInt(c, stroke.brushType);
            else if (Named(c, "effectId")) ReadInt(c, stroke.effectId);
            else if (Named(c, "level")) ReadInt(c, stroke.level);
            else if (Named(c, "color")) ReadInt(c, stroke.color);
            else if (Named(c, "imagePath")) ReadString(c, stroke.imagePath);
            else if (Named(c, "imageXOffset")) ReadFloat(c, stroke.imageXOffset);
            else if (Named(c, "imageYOffset")) ReadFloat(c, stroke.imageYOffset);
            else if (Named(c, "imageXScale")) ReadFloat(c, stroke.imageXScale);
            else if (Named(c, "imageYScale")) ReadFloat(c, stroke.imageYScale);
            else if (Named(c, "imageAngle")) ReadFloat(c, stroke.imageAngle);
            else if (Named(c, "brushRadius")) ReadFloat(c, stroke.brushRadius);
            else if (Named(c, "pointList")) stroke.points = ReadPoints(c);
        });
        strokes.push_back(std::move(stroke));
    });
    return strokes;
}

OperationPtr ReadBrush(const XmlNode& op, int32_t type) {
    float imageWidth = 0.0f;
    float imageHeight = 0.0f;
    std::vector<BrushStroke> strokes;
    ForEachChildElement(op, [&](const XmlNode& c) {
        if (Named(c, "imageWidth")) ReadFloat(c, imageWidth);
        else if (Named(c, "imageHeight")) ReadFloat(c, imageHeight);
        else if (Named(c, "brushStrokeList")) strokes = ReadStrokes(c);
    });
    return type == kOpPaint ? CPaintInfo::Create(strokes, imageWidth, imageHeight)
                            : CColorSplashInfo::Create(strokes, imageWidth, imageHeight);
}

OperationPtr ReadRotation(const XmlNode& op) {
    RotationMatrix m;
    bool changed = false;
    const std::wstring rop = GetChildText(op, "rop");
    if (!rop.empty()) {
        const int32_t r = WideTextToInt(rop);
        changed = r < 2;
        switch (r) {
            case 0: m = {0, -1, 1, 0, 0, 0}; break;
            case 1: m = {0, 1, -1, 0, 0, 0}; break;
            case 2: m = {-1, 0, 0, 1, 0, 0}; break;
            case 3: m = {1, 0, 0, -1, 0, 0}; break;
            default: break;
        }
        return CRotate::Create(m, changed);
    }
    ForEachChildElement(op, [&](const XmlNode& c) {
        if (Named(c, "isOrientationChanged")) ReadFlag(c, changed);
        else if (Named(c, "_11")) ReadFloat(c, m._11);
        else if (Named(c, "_12")) ReadFloat(c, m._12);
        else if (Named(c, "_21")) ReadFloat(c, m._21);
        else if (Named(c, "_22")) ReadFloat(c, m._22);
        else if (Named(c, "_31")) ReadFloat(c, m._31);
        else if (Named(c, "_32")) ReadFloat(c, m._32);
    });
    return CRotate::Create(m, changed);
}

bool ReadPipPlacement(const XmlNode& c, PipParams& p) {
    PipPlacement* placements[] = {&p.background, &p.picture, &p.mask};
    const char* name = c.name();
    for (int i = 0; i < 3; ++i) {
        const size_t len = std::strlen(kPipPlacementNames[i]);
        if (std::strncmp(name, kPipPlacementNames[i], len) != 0) continue;
        const char* field = name + len;
        PipPlacement& pl = *placements[i];
        if (!std::strcmp(field, "Left")) ReadFloat(c, pl.left);
        else if (!std::strcmp(field, "Top")) ReadFloat(c, pl.top);
        else if (!std::strcmp(field, "Width")) ReadFloat(c, pl.width);
        else if (!std::strcmp(field, "Height")) ReadFloat(c, pl.height);
        else if (!std::strcmp(field, "Scale")) ReadFloat(c, pl.scale);
        else if (!std::strcmp(field, "Angle")) ReadFloat(c, pl.angle);
        else if (!std::strcmp(field, "FlipH")) ReadFlag(c, pl.flipH);
        else if (!std::strcmp(field, "FlipV")) ReadFlag(c, pl.flipV);
        else continue;
        return true;
    }
    return false;
}

OperationPtr ReadPip(const XmlNode& op) {
    PipParams p;
    ForEachChildElement(op, [&](const XmlNode& c) {
        if (Named(c, "id")) ReadInt(c, p.id);
        else if (Named(c, "imageWidth")) ReadInt(c, p.imageWidth);
        else if (Named(c, "imageHeight")) ReadInt(c, p.imageHeight);
        else if (Named(c, "backgroundPath")) ReadString(c, p.backgroundPath);
        else if (Named(c, "blurRadius")) ReadFloat(c, p.blurRadius);
        else ReadPipPlacement(c, p);
    });
    return CPip::Create(p);
}

void ParseNodes(const XmlNodeList& nodes, OperationHistory& history, int depth);

OperationPtr ReadOperation(const XmlNode& op, int depth) {
    const int32_t type = OperationTypeFromXml(op);
    switch (type) {
        case kOpAutoLevels: return CAutoLevels::Create(ReadRect(op));
        case kOpCrop: return CCrop::Create(ReadRect(op));
        case kOpBlur: {
            BlurParams p;
            ForEachChildElement(op, [&](const XmlNode& c) {
                if (Named(c, "imageWidth")) ReadInt(c, p.imageWidth);
                else if (Named(c, "imageHeight")) ReadInt(c, p.imageHeight);
                else if (Named(c, "radius")) ReadFloat(c, p.radius);
                else if (Named(c, "angle")) ReadFloat(c, p.angle);
                else if (Named(c, "isDirectional")) {
                    const std::wstring text = GetInnerText(c);
                    if (!text.empty()) p.isDirectional = WideTextToInt(text) == 1;
                }
            });
            return CBlur::Create(p);
        }
        case kOpSharpen: return CSharpen::Create(GetChildInt(op, "radius"));
        case kOpBrightness: return CBrightness::Create(static_cast<float>(GetChildInt(op, "delta")));
        case kOpContrast: return CContrast::Create(static_cast<float>(GetChildInt(op, "delta")));
        case kOpTemperature: return CTemperature::Create(static_cast<float>(GetChildInt(op, "delta")));
        case kOpHue: return CHue::Create(static_cast<float>(GetChildInt(op, "hue")));
        case kOpSaturation: return CSaturation::Create(static_cast<float>(GetChildInt(op, "saturation")));
        case kOpColor: {
            int32_t d[3] = {0, 0, 0};
            ForEachChildElement(op, [&](const XmlNode& c) {
                if (Named(c, "delta0")) ReadInt(c, d[0]);
                else if (Named(c, "delta1")) ReadInt(c, d[1]);
                else if (Named(c, "delta2")) ReadInt(c, d[2]);
            });
            return CColor::Create(d[0], d[1], d[2]);
        }
        case kOpRotate: return ReadRotation(op);
        case kOpFreeRotate: return CFreeRotate::Create(GetChildFloat(op, "angle"));
        case kOpText: return ReadText(op);
        case kOpSticker: return ReadSticker(op);
        case kOpColorSplash:
        case kOpPaint: return ReadBrush(op, type);
        case kOpScale: return CScale::Create(GetChildFloat(op, "multiplier"));
        case kOpEffect: {
            const EffectLevelFlip lf{GetChildInt(op, "level"), GetChildInt(op, "flip")};
            return CEffect::Create(GetChildInt(op, "id"), &lf);
        }
        case kOpFilter: return CFilter::Create(GetChildInt(op, "id"), GetChildInt(op, "level"));
        case kOpSketch: return CSketch::Create(GetChildInt(op, "id"), GetChildInt(op, "level"));
        case kOpFrame: {
            FrameParams p;
            ForEachChildElement(op, [&](const XmlNode& c) {
                if (Named(c, "id")) ReadInt(c, p.id);
                else if (Named(c, "imageWidth")) ReadInt(c, p.imageWidth);
                else if (Named(c, "imageHeight")) ReadInt(c, p.imageHeight);
                else if (Named(c, "left")) ReadInt(c, p.left);
                else if (Named(c, "top")) ReadInt(c, p.top);
                else if (Named(c, "width")) ReadInt(c, p.width);
                else if (Named(c, "height")) ReadInt(c, p.height);
                else if (Named(c, "blurRadius")) ReadFloat(c, p.blurRadius);
                else if (Named(c, "pictureAngle")) ReadFloat(c, p.pictureAngle);
            });
            return CFrame::Create(p);
        }
        case kOpArray: {
            if (depth >= kMaxListDepth) return nullptr;
            OperationHistory inner;
            ParseNodes(SelectNodes(op, "operationList/operation"), inner, depth + 1);
            OperationList records;
            inner.GetAll(records);
            return COpArray::Create(records);
        }
        case kOpLensBoost: {
            LensBoostParams p;
            ForEachChildElement(op, [&](const XmlNode& c) {
                if (Named(c, "imageWidth")) ReadFloat(c, p.imageWidth);
                else if (Named(c, "imageHeight")) ReadFloat(c, p.imageHeight);
                else if (Named(c, "x")) ReadFloat(c, p.x);
                else if (Named(c, "y")) ReadFloat(c, p.y);
                else if (Named(c, "internalRadius")) ReadFloat(c, p.internalRadius);
                else if (Named(c, "externalRadius")) ReadFloat(c, p.externalRadius);
                else if (Named(c, "blurRadius")) ReadFloat(c, p.blurRadius);
            });
            return CLensBoost::Create(p);
        }
        case kOpTiltShift: {
            TiltShiftParams p;
            ForEachChildElement(op, [&](const XmlNode& c) {
                if (Named(c, "imageWidth")) ReadFloat(c, p.imageWidth);
                else if (Named(c, "imageHeight")) ReadFloat(c, p.imageHeight);
                else if (Named(c, "x")) ReadFloat(c, p.x);
                else if (Named(c, "y")) ReadFloat(c, p.y);
                else if (Named(c, "internalRadius")) ReadFloat(c, p.internalRadius);
                else if (Named(c, "externalRadius")) ReadFloat(c, p.externalRadius);
                else if (Named(c, "blurRadius")) ReadFloat(c, p.blurRadius);
                else if (Named(c, "angle")) ReadFloat(c, p.angle);
            });
            return CTiltShift::Create(p);
        }
        case kOpLight:
            return CLight::Create(GetChildInt(op, "highlights"), GetChildInt(op, "midtones"), GetChildInt(op, "shadows"));
        case kOpSelectiveColor:
            return CSelectiveColor::Create(GetChildInt(op, "cyan"), GetChildInt(op, "magenta"), GetChildInt(op, "yellow"),
                                           GetChildInt(op, "black"));
        case kOpPip: return ReadPip(op);
        default: return nullptr;
    }
}

void ParseNodes(const XmlNodeList& nodes, OperationHistory& history, int depth) {
    for (const XmlNode& node : nodes) {
        if (OperationPtr record = ReadOperation(node, depth)) history.Add(std::move(record));
    }
}

}  // namespace

const char* OperationTypeName(int32_t type) {
    for (const TypeName& t : kTypeNames) {
        if (t.type == type) return t.name;
    }
    return nullptr;
}

int32_t OperationTypeFromXml(const XmlNode& operation) {
    const std::string text = WideToUtf8(GetChildText(operation, "type"));
    for (const TypeName& t : kTypeNames) {
        if (text == t.name) return t.type;
    }
    return 0;
}

void ParseOperationXml(const XmlNodeList& nodes, OperationHistory& history) {
    ParseNodes(nodes, history, 0);
}

void WriteOperationXml(OperationPtr record, XmlDocument& document, XmlNode parent) {
    XmlNode op = AppendElement(parent, "operation");
    if (!record) return;
    Writer w(document, op);
    const int32_t type = record->GetType();
    switch (type) {
        case kOpAutoLevels: {
            const CropParams p = record->GetAutoLevels();
            w.Type(type);
            if (p.imageWidth != 0) w.Rect(p);
            break;
        }
        case kOpBlur: {
            const BlurParams p = record->GetBlur();
            w.Type(type);
            w.Int("imageWidth", p.imageWidth);
            w.Int("imageHeight", p.imageHeight);
            w.Float("radius", p.radius);
            w.Bool("isDirectional", p.isDirectional);
            w.Float("angle", p.angle);
            break;
        }
        case kOpSharpen:
            w.Type(type);
            w.Int("radius", record->GetSharpen());
            break;
        case kOpBrightness:
            w.Type(type);
            w.Int("delta", TruncateToInt(record->GetBrightness()));
            break;
        case kOpContrast:
            w.Type(type);
            w.Int("delta", TruncateToInt(record->GetContrast()));
            break;
        case kOpTemperature:
            w.Type(type);
            w.Int("delta", TruncateToInt(record->GetTemperature()));
            break;
        case kOpColor: {
            int32_t d0 = 0, d1 = 0, d2 = 0;
            record->GetChangeColor(d0, d1, d2);
            w.Type(type);
            w.Int("delta0", d0);
            w.Int("delta1", d1);
            w.Int("delta2", d2);
            break;
        }
        case kOpHue:
            w.Type(type);
            w.Int("hue", TruncateToInt(record->GetHue()));
            break;
        case kOpSaturation:
            w.Type(type);
            w.Int("saturation", TruncateToInt(record->GetSaturation()));
            break;
        case kOpRotate: {
            RotationMatrix m;
            bool changed = false;
            record->GetRotation(m, changed);
            w.Type(type);
            w.Bool("isOrientationChanged", changed);
            w.Float("_11", m._11);
            w.Float("_12", m._12);
            w.Float("_21", m._21);
            w.Float("_22", m._22);
            w.Float("_31", m._31);
            w.Float("_32", m._32);
            break;
        }
        case kOpFreeRotate:
            w.Type(type);
            w.Float("angle", record->GetFreeRotate());
            break;
        case kOpCrop:
            w.Type(type);
            w.Rect(record->GetCrop());
            break;
        case kOpText: {
            std::vector<TextItem> items;
            float iw = 0, ih = 0;
            record->GetTexts(items, iw, ih);
            w.Type(type);
            if (items.empty()) break;
            const TextItem& t = items.front();
            w.Str("text", t.text);
            w.Str("fontFileName", t.fontFileName);
            w.Str("fontName", t.fontName);
            w.Str("fontFamilyName", t.fontFamilyName);
            w.Float("fontSize", t.fontSize);
            w.Int("alignment", t.alignment);
            w.Bool("isBold", t.isBold);
            w.Bool("isItalic", t.isItalic);
            w.ItemPlacement(t);
            break;
        }
        case kOpSticker: {
            std::vector<StickerItem> items;
            float iw = 0, ih = 0;
            record->GetStickers(items, iw, ih);
            w.Type(type);
            if (items.empty()) break;
            const StickerItem& s = items.front();
            w.Str("filePath", s.filePath);
            w.Str("data", s.data);
            w.ItemPlacement(s);
            break;
        }
        case kOpColorSplash:
        case kOpPaint: {
            std::vector<BrushStroke> strokes;
            float iw = 0, ih = 0;
            if (type == kOpPaint) record->GetPaint(strokes, iw, ih);
            else record->GetColorSplash(strokes, iw, ih);
            w.Type(type);
            w.Float("imageWidth", iw);
            w.Float("imageHeight", ih);
            w.Strokes(strokes, type == kOpPaint);
            break;
        }
        case kOpScale:
            w.Type(type);
            w.Float("multiplier", record->GetScale());
            break;
        case kOpEffect: {
            int32_t id = 0;
            EffectLevelFlip lf;
            record->GetEffect(id, &lf);
            w.Type(type);
            w.Int("id", id);
            w.Int("level", lf.level);
            w.Int("flip", lf.flip);
            break;
        }
        case kOpFilter:
        case kOpSketch: {
            int32_t id = 0, level = 0;
            if (type == kOpFilter) record->GetFilter(id, level);
            else record->GetSketch(id, level);
            w.Type(type);
            w.Int("id", id);
            w.Int("level", level);
            break;
        }
        case kOpFrame: {
            FrameParams p;
            record->GetFrame(p);
            w.Type(type);
            w.Int("id", p.id);
            if (p.imageWidth != 0) {
                w.Int("imageWidth", p.imageWidth);
                w.Int("imageHeight", p.imageHeight);
                w.Int("left", p.left);
                w.Int("top", p.top);
                w.Int("width", p.width);
                w.Int("height", p.height);
                w.Float("blurRadius", p.blurRadius);
                w.Float("pictureAngle", p.pictureAngle);
            }
            break;
        }
        case kOpArray:
            WriteOperationList(record->GetOperations(), document, w);
            break;
        case kOpActionSet: {
            OperationList records;
            try {
                ActionSetAlgorithm::LoadXml(record->GetWString(), records);
            } catch (...) {
                parent.remove_child(op);  // leave no half-written element behind
                throw;
            }
            WriteOperationList(records, document, w);
            break;
        }
        case kOpLensBoost: {
            const LensBoostParams p = record->GetLensBoost();
            w.Type(type);
            w.Float("imageWidth", p.imageWidth);
            w.Float("imageHeight", p.imageHeight);
            w.Float("x", p.x);
            w.Float("y", p.y);
            w.Float("internalRadius", p.internalRadius);
            w.Float("externalRadius", p.externalRadius);
            w.Float("blurRadius", p.blurRadius);
            break;
        }
        case kOpTiltShift: {
            const TiltShiftParams p = record->GetTiltShift();
            w.Type(type);
            w.Float("imageWidth", p.imageWidth);
            w.Float("imageHeight", p.imageHeight);
            w.Float("x", p.x);
            w.Float("y", p.y);
            w.Float("internalRadius", p.internalRadius);
            w.Float("externalRadius", p.externalRadius);
            w.Float("blurRadius", p.blurRadius);
            w.Float("angle", p.angle);
            break;
        }
        case kOpLight: {
            int32_t h = 0, m = 0, s = 0;
            record->GetLight(h, m, s);
            w.Type(type);
            w.Int("highlights", h);
            w.Int("midtones", m);
            w.Int("shadows", s);
            break;
        }
        case kOpSelectiveColor: {
            int32_t c = 0, m = 0, y = 0, k = 0;
            record->GetSelectiveColor(c, m, y, k);
            w.Type(type);
            w.Int("cyan", c);
            w.Int("magenta", m);
            w.Int("yellow", y);
            w.Int("black", k);
            break;
        }
        case kOpPip: {
            const PipParams p = record->GetPip();
            w.Type(type);
            w.Int("id", p.id);
            w.Int("imageWidth", p.imageWidth);
            w.Int("imageHeight", p.imageHeight);
            const PipPlacement* placements[] = {&p.background, &p.picture, &p.mask};
            for (int i = 0; i < 3; ++i) {
                const std::string prefix = kPipPlacementNames[i];
                const PipPlacement& pl = *placements[i];
                w.Float((prefix + "Left").c_str(), pl.left);
                w.Float((prefix + "Top").c_str(), pl.top);
                w.Float((prefix + "Width").c_str(), pl.width);
                w.Float((prefix + "Height").c_str(), pl.height);
                w.Float((prefix + "Scale").c_str(), pl.scale);
                w.Float((prefix + "Angle").c_str(), pl.angle);
                w.Bool((prefix + "FlipH").c_str(), pl.flipH);
                w.Bool((prefix + "FlipV").c_str(), pl.flipV);
            }
            w.Str("backgroundPath", p.backgroundPath);
            w.Float("blurRadius", p.blurRadius);
            break;
        }
        default:
            break;  // no XML form
    }
}

}  // namespace morvex
