// Property-changed notification, observable vectors, value converters and
// bindings from a source property to an element property.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/Core.h"

namespace ui {

class UIElement;

struct PropertyChangedEventArgs {
    std::string PropertyName;  // empty: every property
};

// Base of bindable sources. A derived class exposes each bindable property
// by name with a getter (and optionally a setter), and calls
// OnPropertyChanged after storing a new value.
class BindableBase : public DependencyObject {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    TypedEvent<PropertyChangedEventArgs> PropertyChanged;
    // The named property's value, or null for an unknown name. Reading is
    // what a binding does when it shows the value.
    virtual Inspectable GetPropertyValue(const std::string& name);
    virtual bool SetPropertyValue(const std::string& name, const Inspectable& value);
    bool HasBindableProperty(const std::string& name) const { return getters_.count(name) != 0; }

protected:
    void OnPropertyChanged(const std::string& name);
    void Expose(const std::string& name, std::function<Inspectable()> getter,
                std::function<void(const Inspectable&)> setter = {});

private:
    std::map<std::string, std::function<Inspectable()>> getters_;
    std::map<std::string, std::function<void(const Inspectable&)>> setters_;
};
using BindableBasePtr = std::shared_ptr<BindableBase>;

enum class CollectionChange { Reset, ItemInserted, ItemRemoved, ItemChanged };

struct VectorChangedEventArgs {
    CollectionChange Change = CollectionChange::Reset;
    uint32_t Index = 0;
};

// Type-erased view of an observable vector of reference objects, as lists read it.
class IObservableVectorBase : public Object {
public:
    virtual std::size_t Size() const = 0;
    virtual Inspectable GetObjectAt(std::size_t i) const = 0;
    // Index of the object, or -1.
    virtual int IndexOfObject(const Inspectable& o) const = 0;
    // Moves an item (list reordering): a removal and an insertion.
    virtual void Move(std::size_t from, std::size_t to) = 0;
    Event<IObservableVectorBase&, const VectorChangedEventArgs&> VectorChanged;

protected:
    // A vector belongs to the thread that made it (the UI thread): lists
    // read it there. A change from another thread throws std::logic_error.
    void CheckThread() const {
        if (std::this_thread::get_id() != owner_)
            throw std::logic_error("an observable vector was changed off the thread that owns it");
    }

private:
    std::thread::id owner_ = std::this_thread::get_id();
};
using IObservableVectorPtr = std::shared_ptr<IObservableVectorBase>;

template <class T>
class ObservableVector : public IObservableVectorBase {
public:
    using Ptr = std::shared_ptr<T>;
    std::size_t Size() const override { return items_.size(); }
    Ptr GetAt(std::size_t i) const { return items_.at(i); }
    Inspectable GetObjectAt(std::size_t i) const override { return items_.at(i); }
    int IndexOfObject(const Inspectable& o) const override {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (std::static_pointer_cast<Object>(items_[i]) == o) return static_cast<int>(i);
        return -1;
    }
    int IndexOf(const Ptr& p) const { return IndexOfObject(p); }
    void Append(const Ptr& p) {
        CheckThread();
        items_.push_back(p);
        Raise(CollectionChange::ItemInserted, items_.size() - 1);
    }
    void InsertAt(std::size_t i, const Ptr& p) {
        CheckThread();
        if (i > items_.size()) throw std::out_of_range("ObservableVector::InsertAt");
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(i), p);
        Raise(CollectionChange::ItemInserted, i);
    }
    void SetAt(std::size_t i, const Ptr& p) {
        CheckThread();
        items_.at(i) = p;
        Raise(CollectionChange::ItemChanged, i);
    }
    void RemoveAt(std::size_t i) {
        CheckThread();
        if (i >= items_.size()) throw std::out_of_range("ObservableVector::RemoveAt");
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
        Raise(CollectionChange::ItemRemoved, i);
    }
    void Clear() {
        CheckThread();
        items_.clear();
        Raise(CollectionChange::Reset, 0);
    }
    void Move(std::size_t from, std::size_t to) override {
        if (from >= items_.size() || to >= items_.size()) throw std::out_of_range("ObservableVector::Move");
        Ptr p = items_[from];
        RemoveAt(from);
        InsertAt(to, p);
    }
    const std::vector<Ptr>& Items() const { return items_; }

private:
    void Raise(CollectionChange c, std::size_t i) {
        VectorChangedEventArgs e;
        e.Change = c;
        e.Index = static_cast<uint32_t>(i);
        VectorChanged(*this, e);
    }
    std::vector<Ptr> items_;
};

class IValueConverter : public Object {
public:
    virtual Inspectable Convert(const Inspectable& value, const std::string& targetType, const Inspectable& parameter,
                                const std::wstring& language) = 0;
    virtual Inspectable ConvertBack(const Inspectable& value, const std::string& targetType,
                                    const Inspectable& parameter, const std::wstring& language) = 0;
};
using IValueConverterPtr = std::shared_ptr<IValueConverter>;

// TwoWay also writes the user's changes back to the source (through its
// bindable setter, after ConvertBack): Text of a text box, Value of a slider,
// IsChecked of a toggle, SelectedIndex and SelectedItem of combo boxes and lists.
enum class BindingMode { OneWay, OneTime, TwoWay };

// Source: the given object, or else the element's data context. Path names
// a bindable property; dotted paths walk through bindable objects and follow
// a change of any object on the way; an empty path binds the source itself.
class Binding {
public:
    std::string Path;
    Inspectable Source;
    IValueConverterPtr Converter;
    Inspectable ConverterParameter;
    BindingMode Mode = BindingMode::OneWay;
};

// A live binding of one element property.
class BindingExpression {
public:
    // The target is the element itself, or an object it holds (a transform,
    // a brush, a resource such as a view source) that takes the element's
    // data context.
    BindingExpression(UIElement& context, DependencyObject& target, std::string property, Binding binding);
    ~BindingExpression();
    BindingExpression(const BindingExpression&) = delete;
    BindingExpression& operator=(const BindingExpression&) = delete;
    // Reads the source again (and resubscribes when the source changed).
    void Refresh();
    const Binding& GetBinding() const { return binding_; }

private:
    void Unsubscribe();
    Inspectable ResolveSource() const;
    void WatchTarget();
    void WriteBack();
    UIElement& context_;
    std::weak_ptr<Object> target_;
    std::string property_;
    Binding binding_;
    // Every bindable object along the path, with the part it is watched for.
    struct Watch {
        std::weak_ptr<BindableBase> object;
        EventToken token;
    };
    std::vector<Watch> watches_;
    std::function<void()> unwatchTarget_;
    bool writing_ = false;
    bool done_ = false;
};

// Reads a path ("A" or "A.B") from an object: bindable properties of
// BindableBase, then named properties of DependencyObject.
Inspectable ReadPath(const Inspectable& source, const std::string& path);

}  // namespace ui
