// Base of every data source, group and item the pages bind to, and the
// lookup of a data source by its class name among the application's resources.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/ui/App.h"
#include "platform/ui/Binding.h"

namespace Common {

class BindableBase : public ui::BindableBase {
public:
    static const ui::TypeInfo& StaticType();
    const ui::TypeInfo& Type() const override { return StaticType(); }

protected:
    // Raises PropertyChanged for `name` at once, on the calling thread.
    void OnPropertyChanged(const std::string& name) { ui::BindableBase::OnPropertyChanged(name); }

    // The setter pattern: stores `value` and raises PropertyChanged for
    // `name` only when it differs from what was stored.
    template <class T, class U>
    bool SetProperty(T& field, U&& value, const std::string& name) {
        if (field == value) return false;
        field = std::forward<U>(value);
        OnPropertyChanged(name);
        return true;
    }

    // Stores `value` and raises PropertyChanged for `name` even when the
    // value is unchanged.
    template <class T, class U>
    void Store(T& field, U&& value, const char* name) {
        field = std::forward<U>(value);
        OnPropertyChanged(name);
    }
};
using BindableBasePtr = std::shared_ptr<BindableBase>;

// The group of a list: every property of the list's item (its Title is the
// header, its Image the icon) and the group's items, created empty.
template <class Item>
class DataGroup : public Item {
public:
    template <class... Args>
    explicit DataGroup(Args&&... args) : Item(std::forward<Args>(args)...) {
        // Grouped list views read the items by this name.
        this->Expose("Items", [this] { return ui::Inspectable(items_); });
    }
    const std::shared_ptr<ui::ObservableVector<Item>>& Items() const { return items_; }

private:
    std::shared_ptr<ui::ObservableVector<Item>> items_ = std::make_shared<ui::ObservableVector<Item>>();
};

// The one instance of a data source, stored among the application's
// resources under `key`. Throws when the key is missing or holds another type.
template <class T>
std::shared_ptr<T> GetResourceInstance(const std::string& key) {
    auto app = ui::Application::Current();
    if (!app) throw std::runtime_error("no application for resource " + key);
    auto it = app->Resources().find(key);
    if (it == app->Resources().end()) throw std::out_of_range("no resource named " + key);
    auto p = std::dynamic_pointer_cast<T>(it->second);
    if (!p) throw std::runtime_error("resource " + key + " has another type");
    return p;
}

}  // namespace Common
