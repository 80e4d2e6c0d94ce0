/*
 * Handles leaving an edited photo, saving the history as an action set, expanding a set into
 * single records, and returning an edited collage or mirror cell to its page. A handler notes the
 * wanted action in pendingAction and opens the save question when there are changes;
 * OnMessageSaveClosed then carries the action out. File work and rendering run on a worker through
 * BeginStep and RunStepWork, and results come back by PostToUI. A step that has begun has to reach
 * EndStep, also on early exits.
 */
#include "app/MainPage.h"


#include <array>
#include <atomic>
#include <climits>
#include <deque>
#include <filesystem>
#include <mutex>

#include "Data/EffectsPageDataSource.h"
#include "Data/OperationMgrDataSource.h"
#include "Data/RecentPageDataSource.h"
#include "bridge/ImageSaving.h"
#include "bridge/StorageLocations.h"
#include "operations/OperationXml.h"
#include "app/HubSteps.h"
#include "app/UiAccessors.h"
#include "app/Common/AppSettings.h"
#include "app/Common/AppState.h"
#include "app/Common/FileNaming.h"
#include "app/MessageBoxes.h"
#include "app/Navigation.h"
#include "app/OpenImageSession.h"
#include "app/Replay.h"
#include "bridge/ImageLoading.h"
#include "bridge/OperationImages.h"
#include "bridge/RecentsStore.h"
#include "bridge/RecordRunner.h"
#include "operations/OperationUtils.h"
#include "platform/ui/Markup.h"


namespace Velmora_ {

using namespace hub;

// ---- leaving the work ----

void MainPage::OnHomeClick() {
    // Set before the popup opens, because OnMessageSaveClosed reads it; 0 falls into its default
    // branch, GoHome.
    pendingAction = 0;
    auto& s = AppState::Instance();
    if (!s.isSample && s.isChanged) {
        FindName<ui::Popup>("messageSave")->SetIsOpen(true);
        return;
    }
    GoHome();
}

void MainPage::OnBackPressed(ui::BackRequestedEventArgs& e) {
    // With the home button hidden the event stays unhandled, so the back request is left to
    // others.
    if (FindName("homeButton")->Visibility() != ui::Visibility::Visible) return;
    e.Handled = true;
    OnHomeClick();
}

void MainPage::OnBrowseClick() {
    ClosePanelsExcept(nullptr);
    pendingAction = 1;
    if (AppState::Instance().isChanged) {
        FindName<ui::Popup>("messageSave")->SetIsOpen(true);
        return;
    }
    OpenPicker();
}

void MainPage::GoToSavePage() {
    std::weak_ptr<MainPage> weak = WeakThis();
    RunLater([weak] {
        if (!weak.lock()) return;
        try {
            Velmora_::NavigateTo(PageNames::FinalPage);
        } catch (const PageNotRegistered&) {
        }
    });
}

void MainPage::OnMessageSaveClosed() {
    // A true result leads to the save page and drops the waiting action; otherwise that action
    // goes ahead without a save.
    if (FindName<MessageSave>("messageSaveWindow")->GetResult()) {
        pendingAction = 0;
        GoToSavePage();
        return;
    }
    switch (pendingAction) {
        case 1:
            OpenPicker();
            break;
        case 2:
            OpenNeighbour(false);
            break;
        case 3:
            OpenNeighbour(true);
            break;
        default:
            GoHome();
            break;
    }
}

void MainPage::OpenPicker() {
    if (auto picker = CreateImageOpenPicker()) picker->PickSingleFileAndContinue();
}


namespace {

// Records an action set can replay on another photo.
bool KeptInActionSet(const morvex::OperationPtr& record) {
    // Null is refused here, before the switch dereferences record.
    if (!record || morvex::IsGeometryOperation(record)) return false;
    switch (record->GetType()) {
        case morvex::kOpLensBoost:
        case morvex::kOpTiltShift:
        case morvex::kOpSticker:
        case morvex::kOpText:
        case morvex::kOpColorSplash:
        case morvex::kOpPaint:
            return false;
        case morvex::kOpAutoLevels: {
            // Auto levels pass only with an imageWidth of 0: a record with 1200 stays out of the
            // set, and so does one without this payload.
            auto levels = morvex::PayloadIf<morvex::CAutoLevels>(*record);
            return levels && levels->imageWidth == 0;
        }
        default:
            return true;
    }
}

std::wstring SaveExtension(const platform::Guid& encoder) {
    namespace E = platform::BitmapEncoder;
    if (encoder == E::PngEncoderId) return L".png";
    if (encoder == E::TiffEncoderId) return L".tiff";
    if (encoder == E::BmpEncoderId) return L".bmp";
    return L".jpg";
}

}  // namespace

void MainPage::OnSaveActionSetButton() { OnSaveActionSetClick(); }

void MainPage::OnSaveActionSetClick(const std::wstring& title) {
    ClosePanelsExcept(FindName<ui::Popup>("opListPopup"));
    BuildActionSetXml(title);
}

void MainPage::BuildActionSetXml(const std::wstring& title) {
    morvex::OperationList records;
    AppState::Instance().history.GetOperations(records);
    morvex::OperationList kept;
    for (const auto& record : records)
        if (KeptInActionSet(record)) kept.push_back(record);
    // A history of refused records alone, say a text and a sticker, ends here: no file is made and
    // no step begins.
    if (kept.empty()) return;
    // The document is built before the step begins, so an XmlError can simply return with no step
    // to end.
    auto document = morvex::NewXmlDocument();
    try {
        auto root = morvex::AppendElement(*document, "actionSet");
        morvex::SetInnerText(morvex::AppendElement(root, "title"), title);
        auto list = morvex::AppendElement(root, "operationList");
        for (const auto& record : kept) morvex::WriteOperationXml(record, *document, list);
    } catch (const morvex::XmlError&) {
        return;
    }
    std::weak_ptr<MainPage> weak = WeakThis();
    auto window = PageWindow();
    BeginStep([window, document] {
        auto dispatcher = DispatcherOf(window);
        RunStepWork(window, [dispatcher, document] {
            auto folder = OpenLocalSubfolder(::Data::kActionSetFolder);
            // GenerateUniqueName keeps an existing actionSet.xml and gives the new file another
            // name, which is why the item below is read with file->Path(). A missing folder takes
            // the same exit as a file that could not be created.
            auto file = folder ? CreateFileSync(folder, L"actionSet.xml",
                                                platform::CreationCollisionOption::GenerateUniqueName)
                               : nullptr;
            if (!file) {
                PostToUI(dispatcher, [] { EndStep(); });
                return;
            }
            SaveXmlFileSync(*document, file);
            // The set joins the saved sets at once, as a relaunch would read it.
            auto item = ::Data::EffectsPageDataSource::ReadActionSet(file->Path(), *document);
            PostToUI(dispatcher, [item] {
                if (auto model = Model()) model->AddSavedActionSet(item);
                EndStep();
            });
        });
    });
}

void MainPage::ExpandActionSet() {
    ClosePanelsExcept(FindName<ui::Popup>("opListPopup"));
    auto& s = AppState::Instance();
    auto data = OpList();
    morvex::OperationList records;
    s.history.GetAll(records);
    const int32_t c = s.history.GetCurrentIndex();
    // Index -1 means that no record is applied, so there is nothing to expand.
    if (c < 0 || size_t(c) >= records.size()) return;
    const auto& record = records[size_t(c)];
    morvex::OperationList expansion;
    if (record->GetType() == morvex::kOpActionSet) {
        auto set = morvex::PayloadIf<morvex::CActionSet>(*record);
        if (!set) return;
        morvex::XmlDocument document;
        morvex::OperationHistory parsed;
        try {
            morvex::LoadXmlText(document, set->xml);
            // Parsing fills a separate history, so broken XML returns before the real one is
            // touched.
            morvex::ParseOperationXml(morvex::SelectNodes(document, "actionSet/operationList/operation"), parsed);
        } catch (const morvex::XmlError&) {
            return;
        }
        parsed.GetAll(expansion);
    } else if (record->GetType() == morvex::kOpArray) {
        expansion = morvex::ListedOperations(*record);
    } else {
        return;
    }
    // The expansion takes the place of record c. With five records, c = 2 and an expansion of
    // three, the result is records 0 and 1, the three new ones, then records 3 and 4. The current
    // index set below becomes 2 + 3 - 1 = 4; an empty expansion gives c - 1.
    morvex::OperationList rebuilt(records.begin(), records.begin() + c);
    rebuilt.insert(rebuilt.end(), expansion.begin(), expansion.end());
    rebuilt.insert(rebuilt.end(), records.begin() + c + 1, records.end());
    {
        // Emptying and refilling happen under one lock, so other code that takes the lock does not
        // meet a half-filled history.
        std::lock_guard<std::recursive_mutex> guard(s.history.GetLock());
        s.history.Clear();
        for (const auto& r : rebuilt) s.history.Add(r);
        s.history.SetFirstIndex(0);
        // The work stays at the end of the expansion, before any redo tail.
        s.history.SetCurrentIndex(c + static_cast<int32_t>(expansion.size()) - 1);
    }
    UpdateUndoRedoButtons();
    g_renderedIndex = kUnknownIndex;
    // The list shows the expanded records; the picture follows the current one.
    if (data) RebuildOperationList();
    std::weak_ptr<MainPage> weak = WeakThis();
    auto window = PageWindow();
    // The worker gets its own history object and does not walk the shared one while the UI thread
    // changes it.
    auto copy = std::make_shared<morvex::OperationHistory>(s.history);
    BeginStep([weak, window, copy] {
        RunStepWork(
            window, [weak, window, copy] { RenderHistory(weak, window, *copy, true); },
            [weak] {
                if (auto page = weak.lock()) page->OnRenderFailed();
            });
    });
}

namespace {

// Tells the hub the cell image was written (or not) on the UI thread.
class OnCompleteEditForFrame : public IOnCompleteHandler {
public:
    OnCompleteEditForFrame(std::shared_ptr<platform::CoreDispatcher> dispatcher, std::weak_ptr<MainPage> page,
                           std::shared_ptr<platform::StorageFile> file, std::function<void(bool)> done)
        : dispatcher_(std::move(dispatcher)), page_(std::move(page)), file_(std::move(file)), done_(std::move(done)) {}
    // done and the result are copied into the posted call, which therefore does not need this
    // handler to exist any longer.
    void OnComplete() override {
        // A new file that holds no picture does not stay behind.
        if (!Succeeded() && removeOnFailure && file_) {
            // With the error_code overload a failed removal does not throw, so done is still
            // called.
            std::error_code ignored;
            std::filesystem::remove(file_->FsPath(), ignored);
        }
        PostToUI(dispatcher_, [done = done_, ok = Succeeded()] { done(ok); });
    }
    bool removeOnFailure = false;

private:
    std::shared_ptr<platform::CoreDispatcher> dispatcher_;
    std::weak_ptr<MainPage> page_;
    std::shared_ptr<platform::StorageFile> file_;
    std::function<void(bool)> done_;
};

}  // namespace

void MainPage::OpenFinalPage() {
    auto& s = AppState::Instance();
    if (!s.fromCollage && !s.fromMirror) {
        GoToSavePage();
        return;
    }
    ClosePanelsExcept(nullptr);
    std::weak_ptr<MainPage> weak = WeakThis();
    auto window = PageWindow();
    // Page elements and settings are read here, before the worker starts, and passed by value.
    // passFile decides how the cell is handed back: as a file, or as a path for the selected cell.
    const bool passFile = FindName("homeButton")->Visibility() == ui::Visibility::Visible;
    const platform::Guid encoder = AppSettings::Instance().EncoderId();
    std::shared_ptr<Velmora_::Data::RecentPageDataSource> recents;
    if (auto app = ui::Application::Current(); app && app->Resources().count("RecentPageDataSource"))
        recents = Velmora_::Data::RecentPageDataSource::GetInstance();
    BeginStep([weak, window, passFile, encoder, recents] {
        auto dispatcher = DispatcherOf(window);
        RunStepWork(window, [weak, dispatcher, passFile, encoder, recents] {
            SaveEditedCell(weak, dispatcher, passFile, encoder, recents);
        }, [weak] {
            if (auto page = weak.lock()) page->OnCellSaveFailed();
        });
    });
}

void MainPage::SaveEditedCell(const std::weak_ptr<MainPage>& weak, const std::shared_ptr<platform::CoreDispatcher>& dispatcher,
                              bool passFile, const platform::Guid& encoder,
                              const std::shared_ptr<Data::RecentPageDataSource>& recents) {
    auto& s = AppState::Instance();
    auto folder = GetCollageFramesFolder();
    if (!folder) {
        PostToUI(dispatcher, [] { EndStep(); });
        return;
    }
    // An empty savedImagePath marks the first save of this cell; later saves write to the same
    // name again.
    const bool fresh = s.savedImagePath.empty();
    std::wstring name;
    if (fresh) {
        name = BareName(s.imageName);
        // The part after the last dot is replaced: photo.one.jpeg with the PNG encoder becomes
        // photo.one.png. A name without a dot just gets the extension.
        const auto dot = name.rfind(L'.');
        if (dot != std::wstring::npos) name.resize(dot);
        name += SaveExtension(encoder);
    } else {
        name = BareName(s.savedImagePath);
    }
    // Written whole before it appears under its name.
    auto file = fresh ? UniqueFileToWrite(*folder, name) : FileToWrite(*folder, name);
    if (!file) {
        PostToUI(dispatcher, [] { EndStep(); });
        return;
    }
    const std::wstring previousSaved = s.savedImagePath;
    // The path has to be set before AddRecent, which receives it. previousSaved lets the
    // completion callback put the old value back if the write fails.
    if (fresh) s.savedImagePath = file->Path();
    if (recents)
        recents->AddRecent(s.isStoredWork || s.hasRecentsCopy ? nullptr : s.localImageFile, s.origImagePath,
                           s.savedImagePath, s.localImageFileName, s.history, false, true);
    morvex::OperationHistory copy(s.history);
    copy.SetFirstIndex(0);
    // The records are replayed on the source image, so the saved picture does not depend on what
    // is shown on screen.
    auto* buffer = new PixelBuffer(s.sourceImage);
    ReplayOperations(dispatcher, buffer, nullptr, copy);
    auto handler = std::make_shared<OnCompleteEditForFrame>(
        dispatcher, weak, file, [weak, file, passFile, fresh, previousSaved](bool ok) {
            // Ending the step and restoring the path concern shared state, so they happen even if
            // the page has gone; the page calls need it alive.
            EndStep();
            auto page = weak.lock();
            if (!ok) {
                // Nothing was written: the cell is not done.
                if (fresh) AppState::Instance().savedImagePath = previousSaved;
                if (page) page->OnCellSaveFailed();
                return;
            }
            if (page) page->ReturnToComposition(passFile ? file : nullptr, AppState::Instance().fromMirror);
        });
    SaveImageToFileAsync(file, buffer, handler, false);
}

void MainPage::OnCellSaveFailed() {
    auto box = FindName<MessageSimple>("messageOpenFailedWindow");
    box->SetText(ui::GetLocalizedString(L"Resources/sCannotSaveImage", L"The photo could not be saved."));
    box->FitToWindow();
    // Set before the popup opens, so code that runs when it opens or closes can already see which
    // failure this was.
    cellSaveFailed_ = true;
    FindName<ui::Popup>("messageOpenFailed")->SetIsOpen(true);
}

// Without a file the package carries the saved path and name and is marked for the selected cell;
// with one it carries just the file. If the target page is not registered, the user stays here.
void MainPage::ReturnToComposition(const std::shared_ptr<platform::StorageFile>& file, bool fromMirror) {
    auto package = std::make_shared<CollageOpenPackage>();
    package->ForSelectedCell = !file;
    if (!file) {
        package->ImagePath = AppState::Instance().savedImagePath;
        package->ImageName = BareName(package->ImagePath);
    } else {
        package->Files().push_back(file);
    }
    try {
        Velmora_::NavigateTo(fromMirror ? PageNames::MirrorPage : PageNames::PicFramesPage, package);
    } catch (const PageNotRegistered&) {
    }
}

}  // namespace Velmora_
