// The clipboard text boxes cut, copy and paste through: in memory unless the
// window host puts the system's clipboard behind it.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace ui {

class IClipboard {
public:
    virtual ~IClipboard() = default;
    virtual void SetText(const std::wstring& text) = 0;
    // Null when the clipboard holds no text.
    virtual std::optional<std::wstring> GetText() = 0;
};

class MemoryClipboard : public IClipboard {
public:
    void SetText(const std::wstring& text) override { text_ = text; }
    std::optional<std::wstring> GetText() override { return text_; }

private:
    std::optional<std::wstring> text_;
};

namespace Clipboard {
void SetText(const std::wstring& text);
std::optional<std::wstring> GetText();
// Replaces the clipboard behind these (null: a fresh one in memory).
void SetBackend(std::shared_ptr<IClipboard> backend);
}  // namespace Clipboard

}  // namespace ui
