/*
 * Keeps one target property in step with a path on a source object. Refresh resolves the source,
 * subscribes to the bindable objects along the path and stores the converted value in the target,
 * while WatchTarget and WriteBack carry target changes back for two-way bindings. Both directions
 * share writing_, so that a write by one does not set off the other. UIElement holds the
 * expressions by key and refreshes them, passing on to children that have no data context of their
 * own.
 */
#include <cstdint>

#include "platform/ui/Binding.h"
#include "platform/ui/Elements.h"

namespace ui {

// The target is held weakly, so a binding does not keep it alive. The context is a plain reference
// and has to outlive the expression.
BindingExpression::BindingExpression(UIElement& context, DependencyObject& target, std::string property,
                                     Binding binding)
    : context_(context), target_(target.weak_from_this()), property_(std::move(property)), binding_(std::move(binding)) {}

// The handlers on the source objects and on the target capture this, so both kinds must be removed
// before the expression goes away.
BindingExpression::~BindingExpression() {
    Unsubscribe();
    if (unwatchTarget_) unwatchTarget_();
}

void BindingExpression::WatchTarget() {
    auto target = std::dynamic_pointer_cast<DependencyObject>(target_.lock());
    if (!target) return;
    const PropertyInfo* info = target->Type().Find(property_);
    if (!info || !info->set) throw ValueError("a two-way binding of \"" + property_ + "\" needs a settable property");
    auto token = target->DependencyPropertyChanged.Add(
        [this, info](DependencyObject&, const DependencyPropertyChangedEventArgs& e) {
            if (e.Property == info) WriteBack();
        });
    // The target may die first; then there is nothing to unhook.
    std::weak_ptr<Object> alive = target;
    DependencyObject* raw = target.get();
    unwatchTarget_ = [alive, raw, token] {
        if (alive.lock()) raw->DependencyPropertyChanged.Remove(token);
    };
}

void BindingExpression::WriteBack() {
    // Set while Refresh stores into the target, so a value just read from the source is not
    // written straight back.
    if (writing_) return;
    auto target = std::dynamic_pointer_cast<DependencyObject>(target_.lock());
    Inspectable source = ResolveSource();
    if (!target || !source || binding_.Path.empty()) return;
    std::string head, last = binding_.Path;
    Inspectable owner = source;
    // Splits at the last dot: for "A.B.C" the owner is read through "A.B", and "C" is set on it.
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
    // The setter may raise PropertyChanged, which calls Refresh; writing_ makes that return at
    // once. The flag is cleared on the throwing way out too, as a stuck flag would stop the
    // binding for good.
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
        // Stops at the first null. With A null in "A.B" only the source is watched, and a later
        // change of A runs Refresh again, which then watches the new object as well.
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
    // Without a source the target keeps its value, and a one-time binding stays pending for a
    // later Refresh.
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
        // A missing value leaves the property as it is; a value of the
        // wrong kind is a fault.
        if (value) throw;
    } catch (...) {
        writing_ = false;
        throw;
    }
    writing_ = false;
    // Also reached when the target refused a null value, so a one-time binding is finished then
    // too.
    if (binding_.Mode == BindingMode::OneTime) done_ = true;
}


void UIElement::SetBinding(const std::string& property, const Binding& binding) { SetBinding(*this, property, binding); }

void UIElement::SetBinding(DependencyObject& target, const std::string& property, const Binding& binding) {
    if (!target.Type().Find(property))
        throw ValueError(target.Type().Name() + " has no property \"" + property + "\"");
    auto expr = std::make_shared<BindingExpression>(*this, target, property, binding);
    // Bindings of held objects are keyed by the object too.
    const std::string key = &target == this ? property : std::to_string(reinterpret_cast<uintptr_t>(&target)) + "." + property;
    bindings_[key] = expr;
    expr->Refresh();
}

void UIElement::ClearBinding(const std::string& property) { bindings_.erase(property); }

void UIElement::RefreshBindings() {
    // Works on a copy because a refresh can run handlers that set or clear bindings. The copy also
    // keeps each expression alive while it runs.
    auto copy = bindings_;
    for (auto& [n, b] : copy) b->Refresh();
    for (auto& c : LogicalChildren())
        if (!c->hasDataContext_) c->RefreshBindings();
}

}  // namespace ui
