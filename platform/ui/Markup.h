// Loader of our markup files: a small XAML-like dialect read with pugixml.
// Elements name classes; attributes set properties ("Canvas.Left" and other
// attached ones included) from text, "{StaticResource key}", "{x:Null}" or
// "{Binding Path, Converter={StaticResource c}, Source={StaticResource s}}";
// "Owner.Property" child elements set object values, grid definitions,
// resources and items; "x:Name" names an element or resource, "x:Key" keys
// a resource. Events are wired in code. Any unknown element, unknown
// property, duplicate name, bad value or missing resource throws MarkupError
// naming the file and line.
#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/ui/Elements.h"

namespace ui {

class Application;

class MarkupError : public std::runtime_error {
public:
    MarkupError(const std::string& file, int line, const std::string& message)
        : std::runtime_error(file + ":" + std::to_string(line) + ": " + message), file_(file), line_(line) {}
    const std::string& File() const { return file_; }
    int Line() const { return line_; }

private:
    std::string file_;
    int line_;
};

class MarkupLoader {
public:
    using Factory = std::function<Inspectable()>;
    // Makes a class known to markup by its name (converters, data sources,
    // template selectors, the app's user controls). A prefix such as
    // "local:" in markup is ignored.
    static void RegisterType(const std::string& name, Factory factory);
    static bool IsKnownType(const std::string& name);

    // Reads the file (inside the markup root) into root, whose markup root
    // element must be a Page or UserControl (or the registered name of root's class).
    static void LoadComponent(UserControl& root, const std::string& path);
    static void LoadComponentFromString(UserControl& root, const std::string& xml, const std::string& fileName);
    // Adds the resources of an "Application" (its "Application.Resources")
    // or "ResourceDictionary" markup to the app's resources.
    static void LoadApplicationResources(Application& app, const std::string& xml, const std::string& fileName);
    // A tree of any root kind.
    static UIElementPtr LoadFromString(const std::string& xml, const std::string& fileName = "<string>");

    // Folder the markup paths are resolved in: the package folder unless set.
    static void SetMarkupRoot(const std::filesystem::path& root);
    static std::filesystem::path MarkupRoot();
};

}  // namespace ui
