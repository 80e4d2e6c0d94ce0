// The recent works or the examples, opened, deleted one by one or all at
// once; and the setting of how many recent works are kept.
#pragma once

#include <memory>

#include "platform/ui/App.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Items.h"

namespace Velmora_ {

namespace Data {
class RecentsPageDataItem;
}

class RecentsPage : public ui::Page {
public:
    RecentsPage();
    void OnNavigatedTo(ui::NavigationEventArgs& e) override;
    void OnNavigatedFrom(ui::NavigationEventArgs& e) override;

    bool ShowsExamples() const { return examples_; }

private:
    std::shared_ptr<RecentsPage> Self();
    void OpenWork(const std::shared_ptr<Data::RecentsPageDataItem>& item);
    void DeleteSelected();
    void DeleteAll();
    void OnPopupClosed();

    std::shared_ptr<ui::TextBlock> title_;
    std::shared_ptr<ui::ListViewBase> list_;
    std::shared_ptr<ui::UIElement> commands_;
    std::shared_ptr<ui::Popup> popup_;
    std::shared_ptr<ui::UIElement> popupBox_;
    ui::EventToken resumingToken_, sizeToken_;
    bool examples_ = false;
    bool shown_ = false;
};

// One slider: 0, 1 or 2 for 25, 50 or 100 recent works kept.
class RecentSettings : public ui::UserControl {
public:
    RecentSettings();
};

}  // namespace Velmora_
