// Base of the UI layer: reference objects and boxed values, geometry, events
// and the named-property tables that markup, bindings and storyboards use.
#pragma once

#include <atomic>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ui {

// Every reference object of the layer (elements, brushes, data items, page
// parameters) derives from Object and is held by shared pointers.
class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;
    // The object's own string form, empty when it has none.
    virtual std::wstring ToString() const { return L""; }
};
using Inspectable = std::shared_ptr<Object>;

template <class T>
class Boxed : public Object {
public:
    explicit Boxed(T v) : value(std::move(v)) {}
    T value;
};

template <class T>
Inspectable Box(T v) {
    return std::make_shared<Boxed<T>>(std::move(v));
}
inline Inspectable Box(const wchar_t* s) { return Box(std::wstring(s)); }

template <class T>
std::optional<T> Unbox(const Inspectable& o) {
    if (auto b = std::dynamic_pointer_cast<Boxed<T>>(o)) return b->value;
    return std::nullopt;
}

// Number of any boxed arithmetic type.
std::optional<double> UnboxNumber(const Inspectable& o);
// The object's string form: boxed strings and numbers as text, "true"/"false",
// empty for null, the object's ToString, else its type name.
std::wstring ToDisplayString(const Inspectable& o);

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct Point {
    double X = 0, Y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double Width = 0, Height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    double X = 0, Y = 0, Width = 0, Height = 0;
    double Left() const { return X; }
    double Top() const { return Y; }
    double Right() const { return X + Width; }
    double Bottom() const { return Y + Height; }
    bool Contains(Point p) const { return p.X >= X && p.X <= X + Width && p.Y >= Y && p.Y <= Y + Height; }
    bool operator==(const Rect&) const = default;
};

struct Thickness {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
    Thickness() = default;
    explicit Thickness(double all) : Left(all), Top(all), Right(all), Bottom(all) {}
    Thickness(double l, double t, double r, double b) : Left(l), Top(t), Right(r), Bottom(b) {}
    bool operator==(const Thickness&) const = default;
};

struct CornerRadius {
    double TopLeft = 0, TopRight = 0, BottomRight = 0, BottomLeft = 0;
    bool operator==(const CornerRadius&) const = default;
};

// Affine matrix in row-vector form: x' = x*M11 + y*M21 + OffsetX,
// y' = x*M12 + y*M22 + OffsetY. A * B applies A first, then B.
struct Matrix {
    double M11 = 1, M12 = 0, M21 = 0, M22 = 1, OffsetX = 0, OffsetY = 0;
    static Matrix Identity() { return {}; }
    static Matrix Translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Matrix Scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Clockwise degrees on a y-down screen.
    static Matrix Rotation(double degrees);
    static Matrix Skew(double degreesX, double degreesY);
    Matrix operator*(const Matrix& b) const;
    Point Transform(Point p) const { return {p.X * M11 + p.Y * M21 + OffsetX, p.X * M12 + p.Y * M22 + OffsetY}; }
    double Determinant() const { return M11 * M22 - M12 * M21; }
    bool HasInverse() const { return std::fabs(Determinant()) > 1e-12; }
    Matrix Inverse() const;  // identity when singular
    bool IsIdentity() const { return *this == Matrix{}; }
    bool operator==(const Matrix&) const = default;
};

// The result of TransformToVisual.
class GeneralTransform {
public:
    GeneralTransform() = default;
    explicit GeneralTransform(Matrix m) : m_(m) {}
    Point TransformPoint(Point p) const { return m_.Transform(p); }
    // Axis-aligned bounds of the transformed rectangle.
    Rect TransformBounds(Rect r) const;
    GeneralTransform Inverse() const { return GeneralTransform(m_.Inverse()); }
    const Matrix& Value() const { return m_; }

private:
    Matrix m_;
};

// Durations in 100-ns units.
struct TimeSpan {
    int64_t Duration = 0;
    static TimeSpan FromSeconds(double s) { return {static_cast<int64_t>(std::llround(s * 1e7))}; }
    static TimeSpan FromMilliseconds(double ms) { return {static_cast<int64_t>(std::llround(ms * 1e4))}; }
    bool operator==(const TimeSpan&) const = default;
};

struct EventToken {
    int64_t Value = 0;
    explicit operator bool() const { return Value != 0; }
};

int64_t NextEventToken();

// A subscription to an event that ends when the object goes (or on Reset).
// It may outlive the event; then there is nothing left to remove.
class EventSubscription {
public:
    EventSubscription() = default;
    explicit EventSubscription(std::function<void()> remove) : remove_(std::move(remove)) {}
    ~EventSubscription() { Reset(); }
    EventSubscription(EventSubscription&& o) noexcept : remove_(std::move(o.remove_)) { o.remove_ = nullptr; }
    EventSubscription& operator=(EventSubscription&& o) noexcept {
        if (this != &o) {
            Reset();
            remove_ = std::move(o.remove_);
            o.remove_ = nullptr;
        }
        return *this;
    }
    EventSubscription(const EventSubscription&) = delete;
    EventSubscription& operator=(const EventSubscription&) = delete;
    void Reset() {
        if (auto r = std::move(remove_)) {
            remove_ = nullptr;
            r();
        }
    }
    explicit operator bool() const { return static_cast<bool>(remove_); }

private:
    std::function<void()> remove_;
};

// Subscriptions that end together (a page's, when the page goes).
class EventSubscriptions {
public:
    EventSubscriptions& operator+=(EventSubscription s) {
        items_.push_back(std::move(s));
        return *this;
    }
    void Clear() { items_.clear(); }
    std::size_t Size() const { return items_.size(); }

private:
    std::vector<EventSubscription> items_;
};

// A handler that runs only while the owner lives, given the owner as its
// first argument; it holds the owner weakly, so a page's handler on an
// object the page holds makes no cycle.
template <class T, class F>
auto Weakly(const std::weak_ptr<T>& owner, F f) {
    return [owner, f = std::move(f)](auto&&... args) {
        if (auto o = owner.lock()) f(*o, std::forward<decltype(args)>(args)...);
    };
}
template <class T, class F>
auto Weakly(const std::shared_ptr<T>& owner, F f) {
    return Weakly(std::weak_ptr<T>(owner), std::move(f));
}

// Multicast event. Handlers may add or remove handlers while it is raised;
// the list is copied first. A handler kept by an object's event must not hold
// that object strongly (a cycle): use the sender argument, a weak pointer or
// Weakly.
template <class... A>
class Event {
public:
    using Handler = std::function<void(A...)>;
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    EventToken Add(Handler h) {
        std::lock_guard<std::mutex> lock(state_->mutex);
        EventToken t{NextEventToken()};
        state_->handlers.push_back(std::make_shared<Entry>(t.Value, std::move(h)));
        return t;
    }
    EventToken operator+=(Handler h) { return Add(std::move(h)); }
    // Adds the handler for as long as the returned subscription lives.
    [[nodiscard]] EventSubscription Subscribe(Handler h) {
        const EventToken t = Add(std::move(h));
        return EventSubscription([weak = std::weak_ptr<State>(state_), t] {
            if (auto s = weak.lock()) Remove(*s, t);
        });
    }
    // A handler removed while the event is being raised is not called after.
    void Remove(EventToken t) { Remove(*state_, t); }
    void operator-=(EventToken t) { Remove(t); }
    void operator()(A... args) const {
        std::vector<std::shared_ptr<Entry>> copy;
        {
            std::lock_guard<std::mutex> lock(state_->mutex);
            copy = state_->handlers;
        }
        for (auto& h : copy)
            if (!h->removed && h->fn) h->fn(args...);
    }
    std::size_t Count() const {
        std::lock_guard<std::mutex> lock(state_->mutex);
        return state_->handlers.size();
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(state_->mutex);
        for (auto& h : state_->handlers) h->removed = true;
        state_->handlers.clear();
    }

private:
    struct Entry {
        Entry(int64_t t, Handler f) : token(t), fn(std::move(f)) {}
        int64_t token;
        Handler fn;
        std::atomic<bool> removed{false};
    };
    struct State {
        std::mutex mutex;
        std::vector<std::shared_ptr<Entry>> handlers;
    };
    static void Remove(State& s, EventToken t) {
        std::lock_guard<std::mutex> lock(s.mutex);
        for (auto it = s.handlers.begin(); it != s.handlers.end(); ++it) {
            if ((*it)->token == t.Value) {
                (*it)->removed = true;
                s.handlers.erase(it);
                return;
            }
        }
    }
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Event whose handlers take the sender and an argument object.
template <class Args>
using TypedEvent = Event<const Inspectable&, Args&>;

struct EventArgs {};

// Raised for bad values given to a named property; the markup loader adds
// the file and line.
class ValueError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class DependencyObject;

// What a change of a registered property invalidates.
namespace PropertyFlags {
constexpr uint32_t None = 0;
constexpr uint32_t AffectsMeasure = 1;        // the element's own size
constexpr uint32_t AffectsArrange = 2;        // where the element puts its children
constexpr uint32_t AffectsParentMeasure = 4;  // attached layout values the parent reads
constexpr uint32_t AffectsParentArrange = 8;
constexpr uint32_t AffectsRender = 16;  // drawing only
}  // namespace PropertyFlags

struct PropertyInfo {
    std::string name;
    uint32_t flags = PropertyFlags::None;
    std::function<Inspectable(DependencyObject&)> get;
    std::function<void(DependencyObject&, const Inspectable&)> set;
    // Markup text to a value; throws ValueError.
    std::function<Inspectable(const std::string&)> parse;
};

// Named properties and the factory of one class; looks up in its bases too.
class TypeInfo {
public:
    TypeInfo(std::string name, const TypeInfo* base, std::function<std::shared_ptr<DependencyObject>()> factory = {})
        : name_(std::move(name)), base_(base), factory_(std::move(factory)) {}
    const std::string& Name() const { return name_; }
    const TypeInfo* Base() const { return base_; }
    const PropertyInfo* Find(const std::string& property) const;
    bool IsA(const TypeInfo& other) const;
    std::shared_ptr<DependencyObject> Create() const { return factory_ ? factory_() : nullptr; }
    void Add(PropertyInfo p) { props_[p.name] = std::move(p); }
    // Sets the invalidation flags of an own property registered before.
    void SetFlags(const std::string& property, uint32_t flags);
    // Names of the class's own properties and its bases'.
    std::vector<std::string> PropertyNames() const;

private:
    std::string name_;
    const TypeInfo* base_;
    std::function<std::shared_ptr<DependencyObject>()> factory_;
    std::map<std::string, PropertyInfo> props_;
};

struct DependencyPropertyChangedEventArgs {
    const PropertyInfo* Property = nullptr;
};

// An object with named properties. A change of a registered property raises
// DependencyPropertyChanged (bindings, the layout and painters listen).
class DependencyObject : public Object {
public:
    static const TypeInfo& StaticType();
    virtual const TypeInfo& Type() const { return StaticType(); }
    // Throw ValueError for an unknown property or a value of the wrong kind.
    void SetValue(const std::string& property, const Inspectable& value);
    Inspectable GetValue(const std::string& property);
    void SetValueFromString(const std::string& property, const std::string& text);
    bool HasProperty(const std::string& property) const { return Type().Find(property) != nullptr; }
    Event<DependencyObject&, const DependencyPropertyChangedEventArgs&> DependencyPropertyChanged;
    // Announces that a registered property changed; setters call it after
    // storing a new value. An unknown name is a programming fault.
    void NotifyValueChanged(const std::string& property);
    void NotifyValueChanged(const PropertyInfo& property);
    // Counts the notifications raised so far (setters that notified themselves).
    uint64_t ChangeSerial() const { return changeSerial_; }

protected:
    // Called before the event; elements invalidate their layout here.
    virtual void OnDependencyPropertyChanged(const PropertyInfo&) {}
    // Stores a new value and notifies the change; false when it was the same.
    template <class V, class U>
    bool SetField(V& field, U&& value, const char* property) {
        if constexpr (std::equality_comparable<V>)
            if (field == value) return false;
        field = std::forward<U>(value);
        NotifyValueChanged(property);
        return true;
    }

private:
    uint64_t changeSerial_ = 0;
};

// Conversions of property values to and from boxed objects and markup text.
template <class V, class Enable = void>
struct ValueTraits;

template <>
struct ValueTraits<double> {
    static Inspectable ToObject(double v) { return Box(v); }
    static double FromObject(const Inspectable& o);
    static double Parse(const std::string& s);
};
template <>
struct ValueTraits<float> {
    static Inspectable ToObject(float v) { return Box(static_cast<double>(v)); }
    static float FromObject(const Inspectable& o) { return static_cast<float>(ValueTraits<double>::FromObject(o)); }
    static float Parse(const std::string& s) { return static_cast<float>(ValueTraits<double>::Parse(s)); }
};
template <>
struct ValueTraits<int32_t> {
    static Inspectable ToObject(int32_t v) { return Box(v); }
    static int32_t FromObject(const Inspectable& o);
    static int32_t Parse(const std::string& s);
};
template <>
struct ValueTraits<int64_t> {
    static Inspectable ToObject(int64_t v) { return Box(v); }
    static int64_t FromObject(const Inspectable& o);
    static int64_t Parse(const std::string& s);
};
template <>
struct ValueTraits<bool> {
    static Inspectable ToObject(bool v) { return Box(v); }
    static bool FromObject(const Inspectable& o);
    static bool Parse(const std::string& s);
};
template <>
struct ValueTraits<std::optional<bool>> {
    static Inspectable ToObject(std::optional<bool> v) { return v ? Box(*v) : nullptr; }
    static std::optional<bool> FromObject(const Inspectable& o);
    static std::optional<bool> Parse(const std::string& s);
};
template <>
struct ValueTraits<std::wstring> {
    static Inspectable ToObject(const std::wstring& v) { return Box(v); }
    static std::wstring FromObject(const Inspectable& o) { return ToDisplayString(o); }
    static std::wstring Parse(const std::string& s);
};
template <>
struct ValueTraits<std::string> {
    static Inspectable ToObject(const std::string& v) { return Box(v); }
    static std::string FromObject(const Inspectable& o);
    static std::string Parse(const std::string& s) { return s; }
};
template <>
struct ValueTraits<Thickness> {
    static Inspectable ToObject(Thickness v) { return Box(v); }
    static Thickness FromObject(const Inspectable& o);
    static Thickness Parse(const std::string& s);
};
template <>
struct ValueTraits<CornerRadius> {
    static Inspectable ToObject(CornerRadius v) { return Box(v); }
    static CornerRadius FromObject(const Inspectable& o);
    static CornerRadius Parse(const std::string& s);
};
template <>
struct ValueTraits<Point> {
    static Inspectable ToObject(Point v) { return Box(v); }
    static Point FromObject(const Inspectable& o);
    static Point Parse(const std::string& s);
};
template <>
struct ValueTraits<Rect> {
    static Inspectable ToObject(Rect v) { return Box(v); }
    static Rect FromObject(const Inspectable& o);
    static Rect Parse(const std::string& s);
};
template <>
struct ValueTraits<TimeSpan> {
    static Inspectable ToObject(TimeSpan v) { return Box(v); }
    static TimeSpan FromObject(const Inspectable& o);
    // "h:m:s.fff" or seconds.
    static TimeSpan Parse(const std::string& s);
};
template <>
struct ValueTraits<Inspectable> {
    static Inspectable ToObject(const Inspectable& v) { return v; }
    static Inspectable FromObject(const Inspectable& o) { return o; }
    static Inspectable Parse(const std::string& s) { return Box(ValueTraits<std::wstring>::Parse(s)); }
};

// Shared pointers to reference types: cast on set; markup gives objects as
// property elements or resources, not as text.
template <class T>
struct ValueTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Object, T> && !std::is_same_v<T, Object>>> {
    static Inspectable ToObject(const std::shared_ptr<T>& v) { return v; }
    static std::shared_ptr<T> FromObject(const Inspectable& o) {
        if (!o) return nullptr;
        auto p = std::dynamic_pointer_cast<T>(o);
        if (!p) throw ValueError("value of the wrong type");
        return p;
    }
    // Brushes and image sources have their own; other objects come from markup elements.
    static std::shared_ptr<T> Parse(const std::string& s) {
        throw ValueError("\"" + s + "\" is not an object value");
    }
};

// Enums name their values through EnumNames<E>::Get().
template <class E>
struct EnumNames;

template <class E>
struct ValueTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static Inspectable ToObject(E v) { return Box(v); }
    static E FromObject(const Inspectable& o) {
        if (auto v = Unbox<E>(o)) return *v;
        if (auto n = Unbox<int32_t>(o)) return static_cast<E>(*n);
        if (auto s = Unbox<std::wstring>(o)) return Parse(std::string(s->begin(), s->end()));
        throw ValueError("value of the wrong type");
    }
    static E Parse(const std::string& s) {
        for (auto& [v, name] : EnumNames<E>::Get())
            if (s == name) return v;
        throw ValueError("unknown value \"" + s + "\"");
    }
};

// Registers a property with a getter and a setter of the class T. A set
// through the table notifies the change when the setter did not do it itself
// and the value differs.
template <class T, class V>
void AddProperty(TypeInfo& type, const std::string& name, std::function<V(T&)> get, std::function<void(T&, V)> set,
                 uint32_t flags = PropertyFlags::None) {
    PropertyInfo p;
    p.name = name;
    p.flags = flags;
    p.get = [get](DependencyObject& o) { return ValueTraits<V>::ToObject(get(static_cast<T&>(o))); };
    if (set) {
        p.set = [get, set, name](DependencyObject& o, const Inspectable& v) {
            T& t = static_cast<T&>(o);
            V value = ValueTraits<V>::FromObject(v);
            const uint64_t serial = o.ChangeSerial();
            if constexpr (std::equality_comparable<V>) {
                const V before = get(t);
                set(t, std::move(value));
                if (o.ChangeSerial() == serial && !(before == get(t))) o.NotifyValueChanged(name);
            } else {
                set(t, std::move(value));
                if (o.ChangeSerial() == serial) o.NotifyValueChanged(name);
            }
        };
        p.parse = [](const std::string& s) { return ValueTraits<V>::ToObject(ValueTraits<V>::Parse(s)); };
    }
    type.Add(std::move(p));
}

template <class T, class V, class R>
void AddProperty(TypeInfo& type, const std::string& name, R (T::*get)() const, void (T::*set)(V),
                 uint32_t flags = PropertyFlags::None) {
    using Plain = std::decay_t<V>;
    AddProperty<T, Plain>(type, name, [get](T& o) -> Plain { return (o.*get)(); },
                          set ? std::function<void(T&, Plain)>([set](T& o, Plain v) { (o.*set)(v); })
                              : std::function<void(T&, Plain)>(),
                          flags);
}

// Registers a plain data member of the class T.
template <class T, class V>
void AddProperty(TypeInfo& type, const std::string& name, V T::*field, uint32_t flags = PropertyFlags::None) {
    AddProperty<T, V>(type, name, [field](T& o) { return o.*field; }, [field](T& o, V v) { o.*field = v; }, flags);
}

double ParseDouble(const std::string& s);  // classic locale; throws ValueError

// Registers properties markup may give that have no effect here (rendering
// and gesture hints): any value is accepted and ignored, and reads give null.
void AddIgnoredProperties(TypeInfo& type, std::initializer_list<const char*> names);

}  // namespace ui
