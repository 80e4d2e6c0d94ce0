/*
 * Turns XML markup into live objects. Parse reads the text into a document, and a Loader then
 * walks it depth first, making each object from the built-in type table or the app's registered
 * factories and filling it from its attributes and children. Bindings are only collected during
 * the walk; ApplyBindings attaches them once the tree stands, so it has to follow Fill. The entry
 * points differ in what they fill: an existing control, the application's resources or a newly
 * made element. Problems in the markup are thrown as MarkupError with file and line.
 */
#include "platform/ui/Markup.h"

#include <pugixml.hpp>

#include <algorithm>
#include <mutex>
#include <set>

#include "platform/Storage.h"
#include "platform/Text.h"
#include "platform/ui/Animation.h"
#include "platform/ui/App.h"
#include "platform/ui/Items.h"

namespace ui {

namespace {

// Guards the AppTypes map. Both are function-local statics, made on first use, so a type can be
// registered during another file's static initialization.
std::mutex& RegistryMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, MarkupLoader::Factory>& AppTypes() {
    static std::map<std::string, MarkupLoader::Factory> m;
    return m;
}
// Empty means no override, and MarkupRoot then uses the installed package's folder.
std::filesystem::path& MarkupRootOverride() {
    static std::filesystem::path p;
    return p;
}

// Keyed by the name each type reports for itself. Create looks here before the app's registry, so
// a built-in name wins over a factory registered under the same name.
const std::map<std::string, const TypeInfo*>& BuiltinTypes() {
    static const std::map<std::string, const TypeInfo*> types = [] {
        std::map<std::string, const TypeInfo*> m;
        for (const TypeInfo* t :
             {&Page::StaticType(), &UserControl::StaticType(), &Grid::StaticType(), &Canvas::StaticType(),
              &StackPanel::StaticType(), &Border::StaticType(), &ScrollViewer::StaticType(), &Popup::StaticType(),
              &Image::StaticType(), &TextBlock::StaticType(), &TextBox::StaticType(), &Button::StaticType(),
              &ToggleButton::StaticType(), &AppBarButton::StaticType(), &AppBarToggleButton::StaticType(), &CheckBox::StaticType(),
              &RadioButton::StaticType(), &Slider::StaticType(), &ComboBox::StaticType(), &ComboBoxItem::StaticType(),
              &ListView::StaticType(), &GridView::StaticType(), &ListViewItem::StaticType(),
              &GridViewItem::StaticType(), &Rectangle::StaticType(), &Ellipse::StaticType(),
              &CaptureElement::StaticType(), &Frame::StaticType(), &ContentControl::StaticType(),
              &SolidColorBrush::StaticType(), &ImageBrush::StaticType(), &BitmapImage::StaticType(),
              &CompositeTransform::StaticType(), &RotateTransform::StaticType(), &ScaleTransform::StaticType(),
              &TranslateTransform::StaticType(), &RectangleGeometry::StaticType(), &RowDefinition::StaticType(),
              &ColumnDefinition::StaticType(), &Storyboard::StaticType(), &DoubleAnimation::StaticType(),
              &CollectionViewSource::StaticType(), &Run::StaticType(), &GroupStyle::StaticType(), &Line::StaticType(), &Style::StaticType(), &Setter::StaticType()})
            m[t->Name()] = t;
        return m;
    }();
    return types;
}

// Drops a namespace prefix, so "local:Card" becomes "Card". The prefix plays no part in finding a
// type: two prefixes with the same local name lead to the same one.
std::string LocalName(const std::string& n) {
    const auto colon = n.find(':');
    return colon == std::string::npos ? n : n.substr(colon + 1);
}

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Property elements with no effect here; their content is skipped.
bool IgnoredPropertyElement(const std::string& prop) {
    // Matched by property name alone, whatever the owner. The content is not even built, so
    // mistakes inside it raise no error.
    static const std::set<std::string> ignored = {"Transitions",       "ChildrenTransitions", "ContentTransitions",
                                                  "ItemContainerTransitions", "VisualStateGroups", "ItemsPanel",
                                                  "ItemContainerStyle", "Panel", "HeaderContainerStyle",
                                                  "ContainerStyle"};
    return ignored.count(prop) != 0;
}

// The parsed document with its text, shared by pointer so that copies are cheap. A pugixml node is
// only a handle into its document, so whoever keeps a node must keep a Source too.
struct Source {
    std::string file;
    std::shared_ptr<pugi::xml_document> doc;
    std::shared_ptr<std::string> text;
    int Line(const pugi::xml_node& n) const {
        const std::ptrdiff_t off = n.offset_debug();
        if (off < 0 || !text) return 0;
        return 1 + static_cast<int>(std::count(text->begin(), text->begin() + std::min<std::ptrdiff_t>(off, static_cast<std::ptrdiff_t>(text->size())), '\n'));
    }
};

// Fills one tree under one name scope. It holds raw pointers to elements and resource maps, so it
// must not outlive them; each user makes it as a local and drops it after ApplyBindings.
class Loader {
public:
    Loader(Source src, UIElement* scopeRoot) : src_(std::move(src)), scope_(scopeRoot) {}

    [[noreturn]] void Fail(const pugi::xml_node& n, const std::string& message) const {
        throw MarkupError(src_.file, src_.Line(n), message);
    }

    // Keeps only the pointer, so entries added to the map later are visible to Lookup at once, and
    // the map has to stay in place until its scope is popped.
    void PushScope(std::map<std::string, Inspectable>* r) { scopes_.push_back(r); }

    // Searches from the innermost resource map outwards, then the application's resources, so an
    // inner key hides an outer one. Null means the key was not found.
    Inspectable Lookup(const std::string& key) const {
        for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
            auto f = (*it)->find(key);
            if (f != (*it)->end()) return f->second;
        }
        if (auto app = Application::Current()) {
            auto f = app->Resources().find(key);
            if (f != app->Resources().end()) return f->second;
        }
        return nullptr;
    }

    // Makes the bare object without its attributes or children. A data template is the exception:
    // it needs the node and the current scopes, so it comes back complete.
    Inspectable Create(const pugi::xml_node& n) {
        const std::string name = LocalName(n.name());
        if (name == "DataTemplate") return MakeTemplate(n);
        auto& builtins = BuiltinTypes();
        if (auto it = builtins.find(name); it != builtins.end()) {
            auto obj = it->second->Create();
            if (!obj) Fail(n, "\"" + name + "\" cannot be made in markup");
            return obj;
        }
        MarkupLoader::Factory f;
        {
            // The factory is copied under the lock and called after its release. A factory whose
            // control loads its own markup comes back here and would deadlock on this
            // non-recursive mutex if it were still held.
            std::lock_guard<std::mutex> lock(RegistryMutex());
            auto it = AppTypes().find(name);
            if (it != AppTypes().end()) f = it->second;
        }
        if (!f) Fail(n, "unknown element \"" + std::string(n.name()) + "\"");
        auto obj = f();
        if (!obj) Fail(n, "\"" + name + "\" could not be made");
        return obj;
    }

    Inspectable Build(const pugi::xml_node& n) {
        Inspectable obj = Create(n);
        // The template has already consumed its child; Fill would try to add that child as
        // content.
        if (std::dynamic_pointer_cast<DataTemplate>(obj)) return obj;
        if (auto d = std::dynamic_pointer_cast<DependencyObject>(obj)) {
            Fill(*d, n);
            return obj;
        }
        // A plain object (a converter) has no properties to set.
        for (auto a : n.attributes()) {
            const std::string an = a.name();
            // The key is read by LoadResourcesInto. An x:Name is refused here, so a plain object
            // used as a resource has to carry x:Key.
            if (an != "x:Key" && an.rfind("xmlns", 0) != 0)
                Fail(n, "\"" + std::string(n.name()) + "\" has no property \"" + an + "\"");
        }
        for (auto c : n.children())
            if (c.type() == pugi::node_element || !Trim(c.value()).empty())
                Fail(c, "\"" + std::string(n.name()) + "\" holds no content");
        return obj;
    }

    // Names must be unique within one Loader. Each tree made from a template has a Loader of its
    // own, so a name may occur again there. Elements store their name themselves; other objects,
    // such as storyboards, are also registered with the scope so they can be found by name.
    void NameObject(const pugi::xml_node& n, DependencyObject& obj, const std::string& name, const Inspectable& self) {
        if (!names_.insert(name).second) Fail(n, "duplicate name \"" + name + "\"");
        if (auto e = dynamic_cast<UIElement*>(&obj)) {
            e->SetName(name);
            return;
        }
        if (auto s = dynamic_cast<Storyboard*>(&obj)) s->Name = name;
        if (auto a = dynamic_cast<DoubleAnimation*>(&obj)) a->Name = name;
        if (auto r = dynamic_cast<Run*>(&obj)) r->Name = name;
        if (scope_ && self) scope_->RegisterName(name, self);
    }

    // The order matters: resources, then style, then the other attributes, then children.
    // Attributes may refer to resources declared further down inside the same element, and values
    // set later replace those set by the style. The self argument supplies the owning pointer;
    // without it the object's own weak pointer is used.
    void Fill(DependencyObject& obj, const pugi::xml_node& n, const Inspectable& self = nullptr) {
        Inspectable me = self ? self : obj.weak_from_this().lock();
        auto* element = dynamic_cast<UIElement*>(&obj);
        const std::size_t scopeDepth = scopes_.size();
        const std::size_t hostDepth = hosts_.size();
        if (element) {
            PushScope(&element->Resources());
            // SetAttribute uses the innermost host to hold bindings of objects that are not
            // elements, such as a brush inside a border.
            hosts_.push_back(element);
        }
        // Resources first, so attributes can use them.
        for (auto c : n.children()) {
            if (c.type() != pugi::node_element) continue;
            const std::string cn = c.name();
            const auto dot = cn.find('.');
            if (dot != std::string::npos && cn.substr(dot + 1) == "Resources") LoadResources(obj, c);
        }
        // The style first, so the element's own values win over it.
        for (auto c : n.children()) {
            const std::string cn = c.name();
            const auto dot = cn.find('.');
            if (c.type() == pugi::node_element && dot != std::string::npos && cn.substr(dot + 1) == "Style")
                PropertyElement(obj, c, cn.substr(0, dot), "Style");
        }
        // Handled apart from the loop below, so the style comes first wherever it stands in the
        // tag.
        if (auto style = n.attribute("Style")) SetAttribute(obj, n, style.name(), style.value(), me);
        for (auto a : n.attributes())
            if (std::string(a.name()) != "Style") SetAttribute(obj, n, a.name(), a.value(), me);
        bool hadContent = false;
        for (auto c : n.children()) {
            if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
                const std::string text = Trim(c.value());
                // The parser can deliver text that is only white space, as between an opening and
                // a closing tag; it counts as no content.
                if (text.empty()) continue;
                if (auto tb = dynamic_cast<TextBlock*>(&obj)) {
                    tb->SetText(platform::FromUtf8(text));
                } else if (auto r = dynamic_cast<Run*>(&obj)) {
                    r->SetText(platform::FromUtf8(text));
                } else if (auto cc = dynamic_cast<ContentControl*>(&obj)) {
                    cc->SetContent(Box(platform::FromUtf8(text)));
                } else {
                    Fail(c, "text is not allowed in \"" + obj.Type().Name() + "\"");
                }
                continue;
            }
            if (c.type() != pugi::node_element) continue;
            const std::string cn = c.name();
            const auto dot = cn.find('.');
            if (dot != std::string::npos) {
                // Style was applied above. Resources passes through here a second time, and
                // PropertyElement returns at once for it.
                if (cn.substr(dot + 1) != "Style") PropertyElement(obj, c, cn.substr(0, dot), cn.substr(dot + 1));
                continue;
            }
            // The child is built completely, with its own children, before its parent takes it.
            AddContent(obj, c, Build(c), hadContent);
        }
        // The items were pushed straight into the list's vector, which tells the list nothing.
        // This call on the list follows once all of them are in; a list that already has a source
        // is left alone.
        if (auto lv = dynamic_cast<ListViewBase*>(&obj); lv && !lv->Items().empty() && !lv->ItemsSource())
            lv->SetItemsSource(nullptr);
        // Drops this element's resource map and host, so its siblings cannot see its resources.
        scopes_.resize(scopeDepth);
        hosts_.resize(hostDepth);
    }

    void LoadResources(DependencyObject& obj, const pugi::xml_node& n) {
        auto* element = dynamic_cast<UIElement*>(&obj);
        if (!element) Fail(n, "\"" + obj.Type().Name() + "\" has no resources");
        LoadResourcesInto(element->Resources(), n);
    }

    // Nested dictionaries load into the same map, so a key may occur only once across all of them.
    // An entry is stored after it is built: a resource can refer to those above it, but not to
    // itself or to those below.
    void LoadResourcesInto(std::map<std::string, Inspectable>& into, const pugi::xml_node& n) {
        // Fill has already pushed an element's own map, but application resources arrive here with
        // no scope at all, and their entries need to see each other.
        PushScope(&into);
        for (auto c : n.children()) {
            if (c.type() == pugi::node_element && LocalName(c.name()) == "ResourceDictionary") {
                LoadResourcesInto(into, c);
                continue;
            }
            if (c.type() != pugi::node_element) continue;
            std::string key = c.attribute("x:Key").value();
            const std::string name = c.attribute("x:Name").value();
            if (key.empty()) key = name;
            if (key.empty()) Fail(c, "resource without x:Key or x:Name");
            // The map may hold entries from before this load, as with application resources;
            // reusing one of their keys is an error too.
            if (into.count(key)) Fail(c, "duplicate resource key \"" + key + "\"");
            Inspectable res = Build(c);
            if (auto sb = std::dynamic_pointer_cast<Storyboard>(res)) SetScope(*sb);
            into[key] = res;
        }
        scopes_.pop_back();
    }

    // The storyboard gets a raw pointer to its scope, together with a token tied to that scope's
    // lifetime. Set both together, since the raw pointer alone cannot show whether the scope still
    // exists.
    void SetScope(Storyboard& sb) {
        if (!scope_) return;
        sb.NameScopeRaw = scope_;
        sb.NameScopeAlive = scope_->AliveToken();
    }

    void PropertyElement(DependencyObject& obj, const pugi::xml_node& n, const std::string& owner,
                         const std::string& prop) {
        if (prop == "Resources") return;  // loaded first
        if (IgnoredPropertyElement(prop)) return;
        if (prop == "RowDefinitions" || prop == "ColumnDefinitions") {
            auto* grid = dynamic_cast<Grid*>(&obj);
            if (!grid) Fail(n, "\"" + prop + "\" needs a Grid");
            for (auto c : n.children()) {
                if (c.type() != pugi::node_element) continue;
                auto def = Build(c);
                if (prop == "RowDefinitions") {
                    auto r = std::dynamic_pointer_cast<RowDefinition>(def);
                    if (!r) Fail(c, "RowDefinitions holds RowDefinition elements");
                    grid->RowDefinitions().push_back(r);
                } else {
                    auto col = std::dynamic_pointer_cast<ColumnDefinition>(def);
                    if (!col) Fail(c, "ColumnDefinitions holds ColumnDefinition elements");
                    grid->ColumnDefinitions().push_back(col);
                }
            }
            // The definitions went straight into the grid's collections, so the new measure is
            // requested by hand.
            grid->InvalidateMeasure();
            return;
        }
        if (prop == "Items") {
            bool had = false;
            for (auto c : n.children())
                if (c.type() == pugi::node_element) AddContent(obj, c, Build(c), had);
            return;
        }
        // The full name is tried first, for attached properties registered with their owner, such
        // as "Grid.Row". For "Border.Background" on a border without such an entry, the plain
        // "Background" is used.
        std::string name = owner + "." + prop;
        if (!obj.HasProperty(name)) name = prop;
        if (!obj.HasProperty(name)) Fail(n, "\"" + obj.Type().Name() + "\" has no property \"" + prop + "\"");
        // Stays null when the property element holds no child element, and that null is then set
        // as the value.
        Inspectable value;
        int count = 0;
        for (auto c : n.children()) {
            if (c.type() != pugi::node_element) continue;
            if (++count > 1) Fail(c, "property \"" + prop + "\" takes one value");
            value = Build(c);
        }
        if (auto sb = std::dynamic_pointer_cast<Storyboard>(value)) SetScope(*sb);
        try {
            obj.SetValue(name, value);
        } catch (const ValueError& e) {
            Fail(n, e.what());
        }
    }

    // Tries the kinds of holder in turn. Panels, lists, combo boxes, styles, storyboards and text
    // blocks take any number of children; the kinds after them take one, which hadContent enforces
    // across calls. The caller therefore keeps one flag for all children of an object.
    void AddContent(DependencyObject& obj, const pugi::xml_node& c, const Inspectable& child, bool& hadContent) {
        auto element = std::dynamic_pointer_cast<UIElement>(child);
        try {
            if (auto panel = dynamic_cast<Panel*>(&obj)) {
                if (!element) Fail(c, "a panel holds elements");
                panel->ChildrenCollection().Append(element);
                return;
            }
            if (auto combo = dynamic_cast<ComboBox*>(&obj)) {
                combo->Items().push_back(child);
                return;
            }
            if (auto list = dynamic_cast<ListViewBase*>(&obj)) {
                // Any object is accepted, not only an element, so markup can list plain data
                // items.
                list->Items().push_back(child);
                return;
            }
            if (auto style = dynamic_cast<Style*>(&obj)) {
                auto setter = std::dynamic_pointer_cast<Setter>(child);
                if (!setter) Fail(c, "a style holds Setter elements");
                // Works because Fill sets a style's attributes before its children, so TargetType
                // is already known. For a target that is not built in, the setter goes in
                // unchecked.
                if (!setter->Property.empty() && !style->TargetType.empty()) {
                    // Check the setter against its target class when the markup knows it.
                    const auto& types = BuiltinTypes();
                    if (auto it = types.find(LocalName(style->TargetType)); it != types.end() && !it->second->Find(setter->Property))
                        Fail(c, "\"" + style->TargetType + "\" has no property \"" + setter->Property + "\"");
                }
                style->Setters.push_back(setter);
                return;
            }
            if (auto sb = dynamic_cast<Storyboard*>(&obj)) {
                auto a = std::dynamic_pointer_cast<DoubleAnimation>(child);
                if (!a) Fail(c, "a storyboard holds DoubleAnimation elements");
                sb->Children().push_back(a);
                return;
            }
            if (auto tb = dynamic_cast<TextBlock*>(&obj)) {
                auto r = std::dynamic_pointer_cast<Run>(child);
                if (!r) Fail(c, "a text block holds Run elements");
                tb->Inlines().push_back(r);
                tb->InvalidateMeasure();
                return;
            }
            if (hadContent) Fail(c, "\"" + obj.Type().Name() + "\" takes one child");
            hadContent = true;
            if (auto cc = dynamic_cast<ContentControl*>(&obj)) {
                cc->SetContent(child);
                return;
            }
            if (auto single = dynamic_cast<SingleChildElement*>(&obj)) {
                if (!element) Fail(c, "\"" + obj.Type().Name() + "\" holds an element");
                single->SetChild(element);
                return;
            }
        } catch (const ValueError& e) {
            Fail(c, e.what());
        }
        // Every branch that accepts the child has returned, so arriving here means the object can
        // hold no such content.
        Fail(c, "\"" + obj.Type().Name() + "\" cannot hold \"" + std::string(c.name()) + "\"");
    }

    // Names, bindings, resource references and plain text each take their own path; plain text is
    // converted by the property itself. A value error from any of them is reported with the tag's
    // line.
    void SetAttribute(DependencyObject& obj, const pugi::xml_node& n, const std::string& attr, const std::string& value,
                      const Inspectable& self) {
        if (attr.rfind("xmlns", 0) == 0 || attr == "x:Class" || attr == "x:Key" || attr == "x:Uid" ||
            attr.rfind("mc:", 0) == 0 || attr.rfind("d:", 0) == 0)
            return;
        if (attr == "x:Name" || attr == "Name") {
            NameObject(n, obj, value, self);
            return;
        }
        if (!obj.HasProperty(attr)) {
            // These names serve only to give a clearer message; an event in markup is an error
            // either way.
            static const std::set<std::string> events = {
                "Click", "Checked", "Unchecked", "Indeterminate", "Tapped", "DoubleTapped", "PointerPressed",
                "PointerMoved", "PointerReleased", "PointerEntered", "PointerExited", "ManipulationStarted",
                "ManipulationDelta", "ManipulationCompleted", "ValueChanged", "TextChanged", "SelectionChanged",
                "ItemClick", "Opened", "Closed", "ViewChanged", "Loaded", "Unloaded", "Completed", "SizeChanged", "GotFocus",
                "LostFocus", "DragItemsStarting", "Drop", "KeyDown", "KeyUp"};
            if (events.count(attr)) Fail(n, "event \"" + attr + "\" is wired in code, not in markup");
            Fail(n, "\"" + obj.Type().Name() + "\" has no property \"" + attr + "\"");
        }
        const std::string v = Trim(value);
        try {
            if (v.rfind("{Binding", 0) == 0) {
                // An object that is not an element binds through the element
                // that holds it.
                auto* element = dynamic_cast<UIElement*>(&obj);
                if (!element && !hosts_.empty()) element = hosts_.back();
                if (!element) Fail(n, "a binding needs an element to hold it");
                // The line is stored because the binding is attached after the walk, when the node
                // is no longer at hand. Resources named inside the binding are looked up now,
                // while the scopes around the tag are still in place.
                bindings_.push_back({element, &obj, attr, ParseBinding(n, v), src_.Line(n)});
                return;
            }
            if (v == "{x:Null}") {
                obj.SetValue(attr, nullptr);
                return;
            }
            if (v.rfind("{StaticResource", 0) == 0 || v.rfind("{ThemeResource", 0) == 0) {
                const bool theme = v.rfind("{ThemeResource", 0) == 0;
                // Cuts off the opening word and the closing brace. "{StaticResource Foo}" has 20
                // characters: 4 are taken from position 15, and trimming " Foo" leaves "Foo".
                const std::string key = Trim(v.substr(theme ? 14 : 15, v.size() - (theme ? 15 : 16)));
                Inspectable res = Lookup(key);
                if (!res) {
                    // The property keeps the value it had, where a missing static resource is an
                    // error.
                    if (theme) return;  // the system theme is not modelled
                    Fail(n, "unknown resource \"" + key + "\"");
                }
                obj.SetValue(attr, res);
                return;
            }
            obj.SetValueFromString(attr, v);
        } catch (const ValueError& e) {
            Fail(n, "bad value \"" + value + "\" for \"" + attr + "\": " + e.what());
        }
    }

    // Reads a value nested in a binding: a resource, null, or otherwise the text itself as a boxed
    // string.
    Inspectable MarkupExtension(const pugi::xml_node& n, const std::string& text) {
        const std::string v = Trim(text);
        if (v.rfind("{StaticResource", 0) == 0 && v.back() == '}') {
            const std::string key = Trim(v.substr(15, v.size() - 16));
            auto r = Lookup(key);
            if (!r) Fail(n, "unknown resource \"" + key + "\"");
            return r;
        }
        if (v == "{x:Null}") return nullptr;
        return Box(platform::FromUtf8(v));
    }

    Binding ParseBinding(const pugi::xml_node& n, const std::string& v) {
        if (v.back() != '}') Fail(n, "unterminated binding \"" + v + "\"");
        // Removes the 8 characters of "{Binding" and the closing brace. "{Binding Name,
        // Mode=TwoWay}" leaves " Name, Mode=TwoWay", which splits into "Name" and "Mode=TwoWay".
        const std::string inner = v.substr(8, v.size() - 9);
        std::vector<std::string> parts;
        std::string cur;
        int depth = 0;
        for (char c : inner) {
            if (c == '{') ++depth;
            if (c == '}') --depth;
            // Only commas outside inner braces separate parts, so a nested extension stays whole
            // even if it contains a comma.
            if (c == ',' && depth == 0) {
                parts.push_back(Trim(cur));
                cur.clear();
            } else {
                cur += c;
            }
        }
        // An empty last part is dropped, so a trailing comma is accepted. An empty part between
        // two commas is kept and fails below.
        if (!Trim(cur).empty()) parts.push_back(Trim(cur));
        Binding b;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const auto& p = parts[i];
            const auto eq = p.find('=');
            // A part without an equals sign is the path and may only come first. A bare
            // "{Binding}" has no parts and leaves the path at its default.
            if (eq == std::string::npos) {
                if (i != 0) Fail(n, "bad binding part \"" + p + "\"");
                b.Path = p;
                continue;
            }
            const std::string key = Trim(p.substr(0, eq)), val = Trim(p.substr(eq + 1));
            if (key == "Path") {
                b.Path = val;
            } else if (key == "Converter") {
                b.Converter = std::dynamic_pointer_cast<IValueConverter>(MarkupExtension(n, val));
                if (!b.Converter) Fail(n, "\"" + val + "\" is not a value converter");
            } else if (key == "ConverterParameter") {
                b.ConverterParameter = MarkupExtension(n, val);
            } else if (key == "Source") {
                b.Source = MarkupExtension(n, val);
            } else if (key == "Mode") {
                if (val == "OneTime")
                    b.Mode = BindingMode::OneTime;
                else if (val == "OneWay")
                    b.Mode = BindingMode::OneWay;
                else if (val == "TwoWay")
                    b.Mode = BindingMode::TwoWay;
                else
                    Fail(n, "unknown binding mode \"" + val + "\"");
            } else {
                Fail(n, "unsupported binding part \"" + key + "\"");
            }
        }
        return b;
    }

    // Returns a template whose factory walks the same node again for each tree it makes. Whatever
    // the factory needs is copied into it, because this Loader is gone by the time a list asks for
    // content.
    Inspectable MakeTemplate(const pugi::xml_node& n) {
        pugi::xml_node root;
        for (auto c : n.children())
            if (c.type() == pugi::node_element) {
                if (root) Fail(c, "a data template holds one element");
                root = c;
            }
        if (!root) Fail(n, "empty data template");
        // The copy keeps the document alive for as long as the template exists; the captured root
        // node is only a handle into it.
        Source src = src_;
        UIElement* scopeRaw = scope_;
        std::weak_ptr<void> alive = scope_ ? scope_->AliveToken() : std::weak_ptr<void>();
        std::vector<std::map<std::string, Inspectable>> captured;
        // Copies the maps themselves, since the elements that own them may be gone or changed
        // later. Resources added to those maps afterwards are not seen by the template, whereas
        // the application's resources are looked up afresh for each tree.
        for (auto* s : scopes_) captured.push_back(*s);
        // The factory also runs once during loading as a check, and that tree is thrown away. App
        // factories used in a template thus run one extra time, and an outer template checks its
        // inner ones again whenever it makes a tree.
        auto make = [src, root, captured]() -> UIElementPtr {
            // The targets of its storyboards are looked up inside each made
            // tree; the list's container of the tree is its name scope.
            Loader probe(src, nullptr);
            auto e = std::dynamic_pointer_cast<UIElement>(probe.Create(root));
            if (!e) probe.Fail(root, "a data template makes an element");
            // The scope of this Loader is the made element itself, so that element has to exist
            // first; hence the separate probe that only creates it.
            Loader l(src, e.get());
            // A fresh copy for each tree: PushScope takes pointers to maps that can be modified,
            // while the captured ones are const inside the lambda.
            auto scopesCopy = captured;
            for (auto& s : scopesCopy) l.PushScope(&s);
            l.Fill(*e, root, e);
            l.ApplyBindings();
            return e;
        };
        (void)scopeRaw;
        (void)alive;
        // Validate once now, so errors show at load time.
        make();
        return std::make_shared<DataTemplate>(make);
    }

    // Attaches the bindings in the order the walk found them. The stored pointers are raw, so the
    // tree must still be alive at this point.
    void ApplyBindings() {
        for (auto& [e, target, prop, b, line] : bindings_) {
            try {
                e->SetBinding(*target, prop, b);
            } catch (const ValueError& err) {
                throw MarkupError(src_.file, line, std::string("binding of \"") + prop + "\": " + err.what());
            }
        }
        bindings_.clear();
    }

    Source src_;
    // Null in the probes, which create a single object and register no names.
    UIElement* scope_;
    std::set<std::string> names_;
    std::vector<std::map<std::string, Inspectable>*> scopes_;
    std::vector<std::tuple<UIElement*, DependencyObject*, std::string, Binding, int>> bindings_;
    std::vector<UIElement*> hosts_;  // the elements being filled, innermost last
};

// Throws for malformed XML, with the line worked out from the parser's error offset in the same
// way as Source::Line does for a node.
Source Parse(const std::string& xml, const std::string& fileName) {
    Source s;
    s.file = fileName;
    s.text = std::make_shared<std::string>(xml);
    s.doc = std::make_shared<pugi::xml_document>();
    auto r = s.doc->load_buffer(s.text->data(), s.text->size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!r) {
        const int line = 1 + static_cast<int>(std::count(s.text->begin(), s.text->begin() + std::min<std::ptrdiff_t>(r.offset, static_cast<std::ptrdiff_t>(s.text->size())), '\n'));
        throw MarkupError(fileName, line, std::string("malformed markup: ") + r.description());
    }
    if (!s.doc->document_element()) throw MarkupError(fileName, 1, "no root element");
    return s;
}

}  // namespace

// Registering a name again replaces its factory.
void MarkupLoader::RegisterType(const std::string& name, Factory factory) {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    AppTypes()[name] = std::move(factory);
}

bool MarkupLoader::IsKnownType(const std::string& name) {
    if (BuiltinTypes().count(name)) return true;
    std::lock_guard<std::mutex> lock(RegistryMutex());
    return AppTypes().count(name) != 0;
}

void MarkupLoader::SetMarkupRoot(const std::filesystem::path& root) { MarkupRootOverride() = root; }

std::filesystem::path MarkupLoader::MarkupRoot() {
    if (!MarkupRootOverride().empty()) return MarkupRootOverride();
    return platform::Package::Current().InstalledLocation()->FsPath();
}

void MarkupLoader::LoadComponent(UserControl& root, const std::string& path) {
    std::string rel = path;
    const std::string scheme = "ms-appx:///";
    if (rel.rfind(scheme, 0) == 0) rel = rel.substr(scheme.size());
    auto resolved = platform::ResolveInside(MarkupRoot(), platform::FromUtf8(rel));
    if (!resolved) throw MarkupError(path, 0, "markup path leads outside the package");
    std::vector<uint8_t> bytes;
    if (!platform::ReadFileWhole(*resolved, bytes)) throw MarkupError(path, 0, "cannot read markup file");
    LoadComponentFromString(root, std::string(bytes.begin(), bytes.end()), path);
}

// The root object exists already, so the root tag is not created but checked against it, and its
// attributes and children are filled into it.
void MarkupLoader::LoadComponentFromString(UserControl& root, const std::string& xml, const std::string& fileName) {
    Source src = Parse(xml, fileName);
    auto node = src.doc->document_element();
    const std::string kind = LocalName(node.name());
    bool fits = false;
    // Page markup needs a Page object, while UserControl markup fits any root passed in. Another
    // built-in name, such as Grid, is refused; a registered app type is accepted by name without
    // comparing it to the object's class.
    if (kind == "Page")
        fits = dynamic_cast<Page*>(&root) != nullptr;
    else if (kind == "UserControl")
        fits = true;
    else if (MarkupLoader::IsKnownType(kind) && !BuiltinTypes().count(kind))
        fits = true;  // the app's own class name
    if (!fits) throw MarkupError(fileName, src.Line(node), "root element \"" + std::string(node.name()) + "\" does not fit " + root.Type().Name());
    // Set before Fill, which registers names with this root as it meets them.
    root.SetIsNameScope(true);
    Loader l(src, &root);
    l.Fill(root, node, root.weak_from_this().lock());
    l.ApplyBindings();
}

void MarkupLoader::LoadApplicationResources(Application& app, const std::string& xml, const std::string& fileName) {
    Source src = Parse(xml, fileName);
    auto node = src.doc->document_element();
    const std::string kind = LocalName(node.name());
    pugi::xml_node dict;
    if (kind == "ResourceDictionary") {
        dict = node;
    } else if (kind == "Application") {
        dict = node.child("Application.Resources");
    } else {
        throw MarkupError(fileName, src.Line(node), "root element \"" + std::string(node.name()) + "\" holds no application resources");
    }
    // An application without a resources section is valid and leaves the current resources as they
    // are.
    if (!dict) return;
    // The loader wants an element as name scope, and application resources have none around them;
    // this grid fills that role during the call.
    auto holder = std::make_shared<Grid>();
    holder->SetIsNameScope(true);
    Loader l(src, holder.get());
    // Loads into a copy and moves it back only on success, so an error halfway leaves the
    // application's resources unchanged.
    std::map<std::string, Inspectable> loaded = app.Resources();
    l.LoadResourcesInto(loaded, dict);
    app.Resources() = std::move(loaded);
}

UIElementPtr MarkupLoader::LoadFromString(const std::string& xml, const std::string& fileName) {
    Source src = Parse(xml, fileName);
    auto node = src.doc->document_element();
    // As with templates, the root is created by a probe first, because the Loader that fills the
    // tree needs it as its name scope.
    Loader probe(src, nullptr);
    Inspectable obj = probe.Create(node);
    auto e = std::dynamic_pointer_cast<UIElement>(obj);
    if (!e) throw MarkupError(fileName, src.Line(node), "root element is not an element");
    e->SetIsNameScope(true);
    Loader l(src, e.get());
    l.Fill(*e, node, e);
    l.ApplyBindings();
    return e;
}

void UserControl::InitializeComponent(const std::string& markupPath) {
    MarkupLoader::LoadComponent(*this, markupPath);
}

}  // namespace ui
