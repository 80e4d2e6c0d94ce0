/*
 * Backs named properties with per-class tables and converts their values between boxed objects,
 * C++ types and markup text. A text set finds the property through the chain of base types, turns
 * the text into a boxed value with its parse function and hands that to the same setter SetValue
 * uses; the setter registered by AddProperty unboxes it through ValueTraits and makes sure a
 * change is notified. Bad values surface as ValueError, misuse by code as std::logic_error. The
 * type tables have no lock, so registration must not overlap lookups on other threads. The matrix
 * and bounds arithmetic stands apart from this and keeps no state.
 */
#include "platform/ui/Core.h"

#include <atomic>
#include <cstdio>
#include <locale>
#include <sstream>

#include "platform/Text.h"

namespace ui {

// One counter serves all events, so a token is unique across them. It starts at 1 because an
// EventToken of 0 tests as false.
int64_t NextEventToken() {
    static std::atomic<int64_t> next{1};
    return next++;
}

// Unbox matches the exact boxed type and never converts, so each numeric type needs its own
// attempt. A boxed bool is not a number here, and null gives nullopt.
std::optional<double> UnboxNumber(const Inspectable& o) {
    if (auto v = Unbox<double>(o)) return *v;
    if (auto v = Unbox<float>(o)) return *v;
    if (auto v = Unbox<int32_t>(o)) return *v;
    if (auto v = Unbox<int64_t>(o)) return static_cast<double>(*v);
    if (auto v = Unbox<uint32_t>(o)) return *v;
    return std::nullopt;
}

namespace {
std::wstring NumberText(double v) {
    std::ostringstream s;
    // Keeps the decimal point a "." whatever the global locale is. The stream's default precision
    // gives six significant digits, so 1234567.0 becomes "1.23457e+06".
    s.imbue(std::locale::classic());
    s << v;
    return platform::FromUtf8(s.str());
}
}  // namespace

std::wstring ToDisplayString(const Inspectable& o) {
    if (!o) return L"";
    if (auto s = Unbox<std::wstring>(o)) return *s;
    if (auto s = Unbox<std::string>(o)) return platform::FromUtf8(*s);
    if (auto b = Unbox<bool>(o)) return *b ? L"true" : L"false";
    // Integers are handled before UnboxNumber so that they keep all their digits instead of
    // passing through NumberText.
    if (auto i = Unbox<int32_t>(o)) return std::to_wstring(*i);
    if (auto i = Unbox<int64_t>(o)) return std::to_wstring(*i);
    if (auto d = UnboxNumber(o)) return NumberText(*d);
    if (auto own = o->ToString(); !own.empty()) return own;
    if (auto d = std::dynamic_pointer_cast<DependencyObject>(o)) return platform::FromUtf8(d->Type().Name());
    return L"Object";
}

// Rotation(90) is about {0, 1, -1, 0}, which takes (1, 0) to (0, 1), downwards on the screen.
Matrix Matrix::Rotation(double degrees) {
    const double r = degrees * 3.14159265358979323846 / 180.0;
    const double c = std::cos(r), s = std::sin(r);
    return {c, s, -s, c, 0, 0};
}

// The X angle shifts x in proportion to y: Skew(45, 0) takes (0, 1) to about (1, 1).
Matrix Matrix::Skew(double degreesX, double degreesY) {
    const double kx = std::tan(degreesX * 3.14159265358979323846 / 180.0);
    const double ky = std::tan(degreesY * 3.14159265358979323846 / 180.0);
    return {1, ky, kx, 1, 0, 0};
}

Matrix Matrix::operator*(const Matrix& b) const {
    Matrix r;
    r.M11 = M11 * b.M11 + M12 * b.M21;
    r.M12 = M11 * b.M12 + M12 * b.M22;
    r.M21 = M21 * b.M11 + M22 * b.M21;
    r.M22 = M21 * b.M12 + M22 * b.M22;
    // This matrix's offset passes through b before b's own is added, so order matters:
    // Translation(10, 0) * Scaling(2, 2) has OffsetX 20, the reverse product 10.
    r.OffsetX = OffsetX * b.M11 + OffsetY * b.M21 + b.OffsetX;
    r.OffsetY = OffsetX * b.M12 + OffsetY * b.M22 + b.OffsetY;
    return r;
}

Matrix Matrix::Inverse() const {
    const double d = Determinant();
    // Same threshold as HasInverse; callers that must tell a singular matrix from a real identity
    // have to ask that first.
    if (std::fabs(d) <= 1e-12) return {};
    Matrix r;
    r.M11 = M22 / d;
    r.M12 = -M12 / d;
    r.M21 = -M21 / d;
    r.M22 = M11 / d;
    // The original offset, negated and passed through the inverted 2x2 part. With M11 = 2, M22 = 4
    // and OffsetX = 10 the determinant is 8 and the result is -40 / 8 = -5, which undoes x' = 2x +
    // 10.
    r.OffsetX = (M21 * OffsetY - M22 * OffsetX) / d;
    r.OffsetY = (M12 * OffsetX - M11 * OffsetY) / d;
    return r;
}

Rect GeneralTransform::TransformBounds(Rect r) const {
    // Rotation or skew can make any corner the outermost, so all four are needed. A 10 by 20
    // rectangle at the origin turned by 90 degrees gives about {-20, 0, 20, 10}.
    const Point c[4] = {m_.Transform({r.X, r.Y}), m_.Transform({r.Right(), r.Y}), m_.Transform({r.X, r.Bottom()}),
                        m_.Transform({r.Right(), r.Bottom()})};
    double x0 = c[0].X, x1 = c[0].X, y0 = c[0].Y, y1 = c[0].Y;
    for (auto& p : c) {
        x0 = std::min(x0, p.X);
        x1 = std::max(x1, p.X);
        y0 = std::min(y0, p.Y);
        y1 = std::max(y1, p.Y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Starts at the most derived class, so a property registered again there hides the base's. The
// pointer refers to the entry in the table and stays valid when other properties are added.
const PropertyInfo* TypeInfo::Find(const std::string& property) const {
    for (const TypeInfo* t = this; t; t = t->base_) {
        auto it = t->props_.find(property);
        if (it != t->props_.end()) return &it->second;
    }
    return nullptr;
}

// Replaces the flags rather than adding to them. Inherited properties are refused, since changing
// one would affect every class that shares the base.
void TypeInfo::SetFlags(const std::string& property, uint32_t flags) {
    auto it = props_.find(property);
    if (it == props_.end()) throw std::logic_error(name_ + " has no own property \"" + property + "\"");
    it->second.flags = flags;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    // Types are compared by address, so each class needs a single TypeInfo instance. A type counts
    // as its own kind.
    for (const TypeInfo* t = this; t; t = t->base_)
        if (t == &other) return true;
    return false;
}

// Own names come first, sorted within each class; a name registered again in a derived class
// appears twice.
std::vector<std::string> TypeInfo::PropertyNames() const {
    std::vector<std::string> out;
    for (const TypeInfo* t = this; t; t = t->base_)
        for (auto& [n, p] : t->props_) out.push_back(n);
    return out;
}

const TypeInfo& DependencyObject::StaticType() {
    // Built on first use, so types that name it as their base don't depend on static
    // initialisation order. The null base ends every walk up the chain.
    static TypeInfo t("DependencyObject", nullptr);
    return t;
}

void DependencyObject::SetValue(const std::string& property, const Inspectable& value) {
    const PropertyInfo* p = Type().Find(property);
    if (!p) throw ValueError(Type().Name() + " has no property \"" + property + "\"");
    if (!p->set) throw ValueError(Type().Name() + "." + property + " is read-only");
    p->set(*this, value);
}

void DependencyObject::NotifyValueChanged(const std::string& property) {
    const PropertyInfo* p = Type().Find(property);
    if (!p) throw std::logic_error(Type().Name() + " notifies a change of \"" + property + "\", which it does not have");
    NotifyValueChanged(*p);
}

void DependencyObject::NotifyValueChanged(const PropertyInfo& property) {
    // Counted before the hook and the event run. The setter made by AddProperty compares this
    // serial before and after the call to see whether the class notified by itself, and so avoids
    // a second notification.
    ++changeSerial_;
    OnDependencyPropertyChanged(property);
    // Lives only for this call; handlers may keep the Property pointer but not the address of the
    // arguments.
    DependencyPropertyChangedEventArgs e{&property};
    DependencyPropertyChanged(*this, e);
}

Inspectable DependencyObject::GetValue(const std::string& property) {
    const PropertyInfo* p = Type().Find(property);
    if (!p) throw ValueError(Type().Name() + " has no property \"" + property + "\"");
    return p->get(*this);
}

void DependencyObject::SetValueFromString(const std::string& property, const std::string& text) {
    const PropertyInfo* p = Type().Find(property);
    if (!p) throw ValueError(Type().Name() + " has no property \"" + property + "\"");
    // AddProperty leaves both functions empty for a property without a setter.
    if (!p->set || !p->parse) throw ValueError(Type().Name() + "." + property + " cannot be set from text");
    p->set(*this, p->parse(text));
}

void AddIgnoredProperties(TypeInfo& type, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        PropertyInfo p;
        p.name = name;
        p.get = [](DependencyObject&) { return Inspectable(); };
        p.set = [](DependencyObject&, const Inspectable&) {};
        p.parse = [](const std::string& s) { return Box(s); };
        // Add overwrites an own entry of the same name, so an ignored name must not repeat a
        // working property of this class.
        type.Add(p);
    }
}

double ParseDouble(const std::string& s) {
    std::string t;
    for (char c : s)
        if (c != ' ' && c != '\t') t += c;
    if (t == "NaN" || t == "Auto") return kNaN;
    if (t == "Infinity") return kInfinity;
    if (t == "-Infinity") return -kInfinity;
    std::istringstream in(t);
    in.imbue(std::locale::classic());
    double v = 0;
    in >> v;
    // Requiring the end of the stream rejects trailing text: "12px" reads 12 but leaves "px".
    if (t.empty() || in.fail() || !in.eof()) throw ValueError("not a number: \"" + s + "\"");
    return v;
}

namespace {
// Empty items are skipped, so "1, 2" and "1,,2" both give two numbers. Empty text gives an empty
// list, which the callers reject by its size.
std::vector<double> ParseList(const std::string& s) {
    std::vector<double> out;
    std::string cur;
    for (char c : s) {
        if (c == ',' || c == ' ') {
            if (!cur.empty()) out.push_back(ParseDouble(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(ParseDouble(cur));
    return out;
}
}  // namespace

double ValueTraits<double>::FromObject(const Inspectable& o) {
    if (auto v = UnboxNumber(o)) return *v;
    if (auto s = Unbox<std::wstring>(o)) return ParseDouble(platform::ToUtf8(*s));
    throw ValueError("not a number");
}
double ValueTraits<double>::Parse(const std::string& s) { return ParseDouble(s); }

int32_t ValueTraits<int32_t>::FromObject(const Inspectable& o) {
    if (auto v = Unbox<int32_t>(o)) return *v;
    // Fractions are cut towards zero, so a boxed 2.9 gives 2, while Parse refuses "2.9".
    if (auto v = UnboxNumber(o)) return static_cast<int32_t>(*v);
    throw ValueError("not an integer");
}
int32_t ValueTraits<int32_t>::Parse(const std::string& s) {
    const double d = ParseDouble(s);
    // NaN, which "Auto" also parses to, fails the first test because it never equals itself; the
    // infinities fail the range tests.
    if (d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0) throw ValueError("not an integer: \"" + s + "\"");
    return static_cast<int32_t>(d);
}

int64_t ValueTraits<int64_t>::FromObject(const Inspectable& o) {
    // Tried first because a double can't hold every integer beyond 2^53.
    if (auto v = Unbox<int64_t>(o)) return *v;
    if (auto v = UnboxNumber(o)) return static_cast<int64_t>(*v);
    throw ValueError("not an integer");
}
int64_t ValueTraits<int64_t>::Parse(const std::string& s) {
    const double d = ParseDouble(s);
    if (d != std::floor(d)) throw ValueError("not an integer: \"" + s + "\"");
    return static_cast<int64_t>(d);
}

bool ValueTraits<bool>::FromObject(const Inspectable& o) {
    if (auto v = Unbox<bool>(o)) return *v;
    throw ValueError("not a bool");
}
bool ValueTraits<bool>::Parse(const std::string& s) {
    if (s == "True" || s == "true") return true;
    if (s == "False" || s == "false") return false;
    throw ValueError("not a bool: \"" + s + "\"");
}

std::optional<bool> ValueTraits<std::optional<bool>>::FromObject(const Inspectable& o) {
    // Null is a value here, matching ToObject, which gives null for an empty optional.
    if (!o) return std::nullopt;
    if (auto v = Unbox<bool>(o)) return *v;
    if (auto v = Unbox<std::optional<bool>>(o)) return *v;
    throw ValueError("not a bool");
}
std::optional<bool> ValueTraits<std::optional<bool>>::Parse(const std::string& s) {
    if (s == "{x:Null}" || s == "Null") return std::nullopt;
    return ValueTraits<bool>::Parse(s);
}

std::wstring ValueTraits<std::wstring>::Parse(const std::string& s) { return platform::FromUtf8(s); }

std::string ValueTraits<std::string>::FromObject(const Inspectable& o) {
    if (auto s = Unbox<std::string>(o)) return *s;
    return platform::ToUtf8(ToDisplayString(o));
}

Thickness ValueTraits<Thickness>::FromObject(const Inspectable& o) {
    if (auto v = Unbox<Thickness>(o)) return *v;
    if (auto d = UnboxNumber(o)) return Thickness(*d);
    throw ValueError("not a thickness");
}
Thickness ValueTraits<Thickness>::Parse(const std::string& s) {
    auto v = ParseList(s);
    if (v.size() == 1) return Thickness(v[0]);
    // Two numbers are horizontal, then vertical: "10,5" sets left and right to 10, top and bottom
    // to 5.
    if (v.size() == 2) return Thickness(v[0], v[1], v[0], v[1]);
    if (v.size() == 4) return Thickness(v[0], v[1], v[2], v[3]);
    throw ValueError("not a thickness: \"" + s + "\"");
}

CornerRadius ValueTraits<CornerRadius>::FromObject(const Inspectable& o) {
    if (auto v = Unbox<CornerRadius>(o)) return *v;
    if (auto d = UnboxNumber(o)) return {*d, *d, *d, *d};
    throw ValueError("not a corner radius");
}
CornerRadius ValueTraits<CornerRadius>::Parse(const std::string& s) {
    auto v = ParseList(s);
    if (v.size() == 1) return {v[0], v[0], v[0], v[0]};
    if (v.size() == 4) return {v[0], v[1], v[2], v[3]};
    throw ValueError("not a corner radius: \"" + s + "\"");
}

Point ValueTraits<Point>::FromObject(const Inspectable& o) {
    if (auto v = Unbox<Point>(o)) return *v;
    throw ValueError("not a point");
}
Point ValueTraits<Point>::Parse(const std::string& s) {
    auto v = ParseList(s);
    if (v.size() != 2) throw ValueError("not a point: \"" + s + "\"");
    return {v[0], v[1]};
}

Rect ValueTraits<Rect>::FromObject(const Inspectable& o) {
    if (auto v = Unbox<Rect>(o)) return *v;
    throw ValueError("not a rectangle");
}
Rect ValueTraits<Rect>::Parse(const std::string& s) {
    auto v = ParseList(s);
    if (v.size() != 4 || v[2] < 0 || v[3] < 0) throw ValueError("not a rectangle: \"" + s + "\"");
    return {v[0], v[1], v[2], v[3]};
}

TimeSpan ValueTraits<TimeSpan>::FromObject(const Inspectable& o) {
    if (auto v = Unbox<TimeSpan>(o)) return *v;
    // A boxed integer counts 100-ns units, unlike plain text, which counts seconds.
    if (auto v = Unbox<int64_t>(o)) return {*v};
    throw ValueError("not a time span");
}
TimeSpan ValueTraits<TimeSpan>::Parse(const std::string& s) {
    if (s.find(':') == std::string::npos) return TimeSpan::FromSeconds(ParseDouble(s));
    double parts[3] = {0, 0, 0};
    int n = 0;
    std::string cur;
    // The added ":" closes the last field, so it is stored like the others. An empty field makes
    // ParseDouble throw.
    for (char c : s + ":") {
        if (c == ':') {
            // Checked before the store, as parts has room for three fields.
            if (n >= 3) throw ValueError("not a time span: \"" + s + "\"");
            parts[n++] = ParseDouble(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (n != 3) throw ValueError("not a time span: \"" + s + "\"");
    // "1:30:2.5" is 3600 + 1800 + 2.5 = 5402.5 seconds. Fields are not limited to 59, so "0:90:0"
    // is 5400 seconds.
    return TimeSpan::FromSeconds(parts[0] * 3600 + parts[1] * 60 + parts[2]);
}

}  // namespace ui
