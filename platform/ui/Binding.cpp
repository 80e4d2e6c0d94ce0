#include "platform/ui/Binding.h"

#include "platform/ui/Elements.h"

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
        if (dot == std::string::npos) break;
        pos = dot + 1;
    }
    return cur;
}

BindingExpression::BindingExpression(UIElement& context, DependencyObject& target, std::string property,
                                     Binding binding)
    : context_(context), target_(target.weak_from_this()), property_(std::move(property)), binding_(std::move(binding)) {}

BindingExpression::~BindingExpression() { Unsubscribe(); }

void BindingExpression::Unsubscribe() {
    for (auto& w : watches_)
        if (auto s = w.object.lock()) s->PropertyChanged.Remove(w.token);
    watches_.clear();
}

Inspectable BindingExpression::ResolveSource() const {
    return binding_.Source ? binding_.Source : context_.DataContext();
}

void BindingExpression::Refresh() {
    if (done_) return;
    Inspectable source = ResolveSource();
    if (binding_.Mode == BindingMode::OneWay) {
        // Watch each object on the path for the part read from it.
        Unsubscribe();
        std::vector<std::string> parts;
        if (!binding_.Path.empty() && binding_.Path != ".") {
            std::size_t pos = 0;
            for (;;) {
                const std::size_t dot = binding_.Path.find('.', pos);
                parts.push_back(binding_.Path.substr(pos, dot == std::string::npos ? std::string::npos : dot - pos));
                if (dot == std::string::npos) break;
                pos = dot + 1;
            }
        }
        Inspectable cur = source;
        for (std::size_t i = 0; i < parts.size() && cur; ++i) {
            if (auto bindable = std::dynamic_pointer_cast<BindableBase>(cur)) {
                const std::string part = parts[i];
                auto token = bindable->PropertyChanged.Add([this, part](const Inspectable&, PropertyChangedEventArgs& e) {
                    if (e.PropertyName.empty() || e.PropertyName == part) Refresh();
                });
                watches_.push_back({bindable, token});
            }
            if (i + 1 < parts.size()) cur = ReadPath(cur, parts[i]);
        }
        if (parts.empty())
            if (auto bindable = std::dynamic_pointer_cast<BindableBase>(source)) {
                auto token = bindable->PropertyChanged.Add([this](const Inspectable&, PropertyChangedEventArgs&) { Refresh(); });
                watches_.push_back({bindable, token});
            }
    }
    if (!source) return;
    auto target = std::dynamic_pointer_cast<DependencyObject>(target_.lock());
    if (!target) return;
    Inspectable value = ReadPath(source, binding_.Path);
    if (binding_.Converter) value = binding_.Converter->Convert(value, property_, binding_.ConverterParameter, L"");
    try {
        target->SetValue(property_, value);
    } catch (const ValueError&) {
        // A missing value leaves the property as it is, as the original
        // platform's bindings do; a value of the wrong kind is a fault.
        if (value) throw;
    }
    if (binding_.Mode == BindingMode::OneTime) done_ = true;
}

}  // namespace ui
