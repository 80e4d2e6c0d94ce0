// The page table and the move of the root frame between page types.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include "platform/ui/App.h"

namespace Velmora_ {

// Raised when the frame is asked for a page type no page was registered for.
class PageNotRegistered : public std::logic_error {
public:
    explicit PageNotRegistered(const std::string& typeName)
        : std::logic_error("no page is registered as " + typeName), typeName_(typeName) {}
    const std::string& TypeName() const { return typeName_; }

private:
    std::string typeName_;
};

using PageFactory = std::function<ui::PagePtr()>;

// Adds a page type to the table the frames create pages from. Throws
// std::invalid_argument for a name that is not one of the app's page types.
void RegisterPage(const std::string& typeName, PageFactory factory);
bool IsPageRegistered(const std::string& typeName);

// Registers the pages and boxes of the app itself (the about page and its
// flyouts, the save and share target pages, the output flyouts, the message
// and busy boxes) with the frame and the markup.
void RegisterAppPages();

// Navigates the frame to the page type; PageNotRegistered when the type has
// no page. The frame's own result is passed on.
bool NavigateFrame(ui::Frame& frame, const std::string& typeName, const ui::Inspectable& parameter = nullptr);

// Moves the current window's root frame to the page type with the parameter.
// Nothing without a window whose content is a frame.
void NavigateTo(const std::string& typeName, const ui::Inspectable& parameter = nullptr);

}  // namespace Velmora_
