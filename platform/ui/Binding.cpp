/*
 * Looks up bindable properties by name in the getter and setter tables that Expose fills, and
 * walks dotted paths from object to object. ReadPath goes through GetPropertyValue for bindable
 * objects and through registered properties for other objects.
 */
#include "platform/ui/Binding.h"

namespace ui {

const TypeInfo& BindableBase::StaticType() {
    static TypeInfo t("BindableBase", &DependencyObject::StaticType());
    return t;
}

Inspectable BindableBase::GetPropertyValue(const std::string& name) {
    auto it = getters_.find(name);
    if (it != getters_.end()) return it->second();
    if (HasProperty(name)) return GetValue(name);
    return nullptr;
}

// Returns false, without throwing, when the name has no setter.
bool BindableBase::SetPropertyValue(const std::string& name, const Inspectable& value) {
    auto it = setters_.find(name);
    if (it == setters_.end()) return false;
    it->second(value);
    return true;
}

void BindableBase::OnPropertyChanged(const std::string& name) {
    PropertyChangedEventArgs e{name};
    PropertyChanged(weak_from_this().lock(), e);
}

void BindableBase::Expose(const std::string& name, std::function<Inspectable()> getter,
                          std::function<void(const Inspectable&)> setter) {
    getters_[name] = std::move(getter);
    // A missing setter leaves no entry here, which is what makes SetPropertyValue refuse a
    // read-only property.
    if (setter) setters_[name] = std::move(setter);
}

Inspectable ReadPath(const Inspectable& source, const std::string& path) {
    if (path.empty() || path == ".") return source;
    Inspectable cur = source;
    std::size_t pos = 0;
    while (cur) {
        const std::size_t dot = path.find('.', pos);
        const std::string part = path.substr(pos, dot == std::string::npos ? std::string::npos : dot - pos);
        if (auto b = std::dynamic_pointer_cast<BindableBase>(cur)) {
            cur = b->GetPropertyValue(part);
        } else if (auto d = std::dynamic_pointer_cast<DependencyObject>(cur); d && d->HasProperty(part)) {
            cur = d->GetValue(part);
        } else {
            return nullptr;
        }
        // For "A.B" the first pass reads A; the second finds no further dot, reads B and stops. A
        // null on the way ends the loop and is the result.
        if (dot == std::string::npos) break;
        pos = dot + 1;
    }
    return cur;
}

}  // namespace ui
