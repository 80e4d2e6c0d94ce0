#include "platform/ui/Binding.h"

#include "platform/ui/Elements.h"
#include "platform/ui/Items.h"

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

BindingExpression::~BindingExpression() {
    Unsubscribe();
    if (unwatchTarget_) unwatchTarget_();
}

namespace {
template <class Ev>
std::function<void()> WatchEvent(Ev& ev, std::function<void()> fn) {
    auto token = ev.Add([fn](auto&&...) { fn(); });
    return [&ev, token] { ev.Remove(token); };
}
}  // namespace

void BindingExpression::WatchTarget() {
    auto target = target_.lock();
    auto changed = [this] { WriteBack(); };
    if (auto t = std::dynamic_pointer_cast<TextBox>(target); t && property_ == "Text") {
        unwatchTarget_ = WatchEvent(t->TextChanged, changed);
    } else if (auto r = std::dynamic_pointer_cast<RangeBase>(target); r && property_ == "Value") {
        unwatchTarget_ = WatchEvent(r->ValueChanged, changed);
    } else if (auto b = std::dynamic_pointer_cast<ToggleButton>(target); b && property_ == "IsChecked") {
        auto a = WatchEvent(b->Checked, changed), u = WatchEvent(b->Unchecked, changed),
             i = WatchEvent(b->Indeterminate, changed);
        unwatchTarget_ = [a, u, i] {
            a();
            u();
            i();
        };
    } else if (auto c = std::dynamic_pointer_cast<ComboBox>(target); c && property_ == "SelectedIndex") {
        unwatchTarget_ = WatchEvent(c->SelectionChanged, changed);
    } else if (auto l = std::dynamic_pointer_cast<ListViewBase>(target);
               l && (property_ == "SelectedIndex" || property_ == "SelectedItem")) {
        unwatchTarget_ = WatchEvent(l->SelectionChanged, changed);
    } else {
        throw ValueError("a two-way binding of \"" + property_ + "\" is not supported");
    }
    // The target may die first; then there is nothing to unhook.
    std::weak_ptr<Object> alive = target;
    unwatchTarget_ = [alive, inner = unwatchTarget_] {
        if (alive.lock()) inner();
    };
}

void BindingExpression::WriteBack() {
    if (writing_) return;
    auto target = std::dynamic_pointer_cast<DependencyObject>(target_.lock());
    Inspectable source = ResolveSource();
    if (!target || !source || binding_.Path.empty()) return;
    std::string head, last = binding_.Path;
    Inspectable owner = source;
    if (const auto dot = binding_.Path.rfind('.'); dot != std::string::npos) {
        head = binding_.Path.substr(0, dot);
        last = binding_.Path.substr(dot + 1);
        owner = ReadPath(source, head);
    }
    auto bindable = std::dynamic_pointer_cast<BindableBase>(owner);
    if (!bindable) return;
    Inspectable value = target->GetValue(property_);
    if (binding_.Converter) value = binding_.Converter->ConvertBack(value, last, binding_.ConverterParameter, L"");
    writing_ = true;
    try {
        bindable->SetPropertyValue(last, value);
    } catch (...) {
        writing_ = false;
        throw;
    }
    writing_ = false;
}

void BindingExpression::Unsubscribe() {
    for (auto& w : watches_)
        if (auto s = w.object.lock()) s->PropertyChanged.Remove(w.token);
    watches_.clear();
}

Inspectable BindingExpression::ResolveSource() const {
    return binding_.Source ? binding_.Source : context_.DataContext();
}

void BindingExpression::Refresh() {
    if (done_ || writing_) return;
    if (binding_.Mode == BindingMode::TwoWay && !unwatchTarget_) WatchTarget();
    Inspectable source = ResolveSource();
    if (binding_.Mode != BindingMode::OneTime) {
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
    // The target's change events that this causes are not the user's.
    writing_ = binding_.Mode == BindingMode::TwoWay;
    try {
        target->SetValue(property_, value);
    } catch (const ValueError&) {
        writing_ = false;
        // A missing value leaves the property as it is, as the original
        // platform's bindings do; a value of the wrong kind is a fault.
        if (value) throw;
    } catch (...) {
        writing_ = false;
        throw;
    }
    writing_ = false;
    if (binding_.Mode == BindingMode::OneTime) done_ = true;
}

}  // namespace ui
