/*
 * Shows a folder's subfolders and images as buttons in a popup over the window and hands the
 * choice to a callback once. Browse rebuilds the entry list and its buttons together, and each
 * button carries an index into that list, which Choose resolves. Thumbnails are decoded on pool
 * threads and come back through the dispatcher, where a generation number tells whether they still
 * belong to the folder shown. Accept, Cancel and a single pick all end in Finish, which uses up
 * the callback; the service wraps that callback to remember the folder and to release the popup
 * afterwards.
 */
#include "platform/host/PickerPage.h"

#include <algorithm>
#include <cwctype>

#include "platform/Storage.h"
#include "platform/Text.h"
#include "platform/Threading.h"
#include "platform/paint/BitmapCache.h"
#include "platform/ui/Markup.h"

namespace fs = std::filesystem;

namespace ui::host {

namespace {

// The constructor, Browse and UpdateOpenButton look elements up by these x:Name values, so a
// rename here has to be made there as well.
const char* kMarkup = R"(<UserControl>
  <Grid x:Name="pickerRoot" Background="#FF101012">
    <Grid.RowDefinitions>
      <RowDefinition Height="56"/>
      <RowDefinition Height="*"/>
      <RowDefinition Height="64"/>
    </Grid.RowDefinitions>
    <Grid Background="#FF1C1C20">
      <Button x:Name="upButton" Content="Up" Width="64" Height="44" HorizontalAlignment="Left" Margin="6,6,0,6"/>
      <TextBlock x:Name="folderText" Margin="80,18,8,0" FontSize="16"/>
    </Grid>
    <ScrollViewer x:Name="entryScroller" Grid.Row="1">
      <StackPanel x:Name="entryPanel"/>
    </ScrollViewer>
    <StackPanel Grid.Row="2" Orientation="Horizontal" HorizontalAlignment="Right" Margin="0,10,8,10">
      <Button x:Name="cancelButton" Content="Cancel" Width="100" Height="44" Margin="0,0,8,0"/>
      <Button x:Name="openButton" Content="Open" Width="160" Height="44"/>
    </StackPanel>
  </Grid>
</UserControl>)";

constexpr int kColumns = 3;
constexpr double kTileWidth = 150, kThumbHeight = 112;

// Takes its argument by value and folds it one character at a time, so ".JPG" and ".jpg" compare
// equal in Accepts.
std::wstring Lower(std::wstring s) {
    for (auto& c : s) c = static_cast<wchar_t>(std::towlower(c));
    return s;
}

}  // namespace

// Decodes, shrinks with cairo, then converts cairo's premultiplied pixels to straight alpha. An
// image decoded as 300 by 200 with maxSide 150 gets scale 0.5 and comes out as 150 by 100; one
// already within maxSide keeps its size, because the scale is capped at 1.
std::shared_ptr<WriteableBitmap> ImageThumbnail(const fs::path& file, int maxSide) {
    cairo_surface_t* s = paint::DecodeImageFile(file.string(), maxSide * 2);
    if (!s) return nullptr;
    const int sw = cairo_image_surface_get_width(s), sh = cairo_image_surface_get_height(s);
    const double scale = std::min(1.0, static_cast<double>(maxSide) / std::max(sw, sh));
    // Truncation could take a very thin image to zero: 300 by 1 at scale 0.5 gives a height of 0,
    // which is raised to 1 so that the surface and bitmap stay valid.
    const int w = std::max(1, static_cast<int>(sw * scale)), h = std::max(1, static_cast<int>(sh * scale));
    cairo_surface_t* small = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(small);
    // The factors come from the truncated sizes, not from scale, so the source fills the target
    // exactly: 300 by 201 becomes 150 by 100, drawn with 100/201 vertically.
    cairo_scale(cr, static_cast<double>(w) / sw, static_cast<double>(h) / sh);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    // Cairo requires a flush before its pixel memory is read directly.
    cairo_surface_flush(small);
    auto bitmap = std::make_shared<WriteableBitmap>(w, h);
    const unsigned char* data = cairo_image_surface_get_data(small);
    const int stride = cairo_image_surface_get_stride(small);
    auto& out = bitmap->PixelBuffer();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = data + static_cast<std::size_t>(y) * stride + x * 4;
            uint8_t* o = out.data() + (static_cast<std::size_t>(y) * w + x) * 4;
            // Cairo keeps a pixel as a native 32-bit value with alpha in the top byte, so alpha is
            // byte 3 on a little-endian machine only.
            const unsigned a = p[3];
            // Undoes the premultiplication with rounding: a stored 64 at alpha 128 gives (64 * 255
            // + 64) / 128 = 128. Alpha 0 is handled apart to avoid dividing by zero, and the cap
            // at 255 covers a colour stored larger than its alpha.
            for (int c = 0; c < 3; ++c) o[c] = a ? static_cast<uint8_t>(std::min(255u, (p[c] * 255u + a / 2) / a)) : 0;
            o[3] = static_cast<uint8_t>(a);
        }
    cairo_surface_destroy(small);
    return bitmap;
}

namespace {

std::shared_ptr<TextBlock> Label(const std::wstring& text, double size) {
    auto t = std::make_shared<TextBlock>();
    t->SetText(text);
    t->SetFontSize(size);
    return t;
}

}  // namespace

PickerPage::PickerPage(PickRequest request, std::function<void(PickResult)> done, const fs::path& startFolder)
    : request_(std::move(request)), done_(std::move(done)) {
    // The markup has to be loaded first: the FindName calls that follow look for the elements it
    // creates.
    MarkupLoader::LoadComponentFromString(*this, kMarkup, "PickerPage");
    FindName<Button>("upButton")->Click += [this](const Inspectable&, RoutedEventArgs&) { Up(); };
    FindName<Button>("cancelButton")->Click += [this](const Inspectable&, RoutedEventArgs&) { Cancel(); };
    FindName<Button>("openButton")->Click += [this](const Inspectable&, RoutedEventArgs&) { Accept(); };
    // Set once here, since UpdateOpenButton leaves the button alone for a folder pick.
    if (request_.folder) FindName<Button>("openButton")->SetContent(Box(std::wstring(L"Use this folder")));
    std::error_code ec;
    if (!startFolder.empty() && fs::is_directory(startFolder, ec)) {
        Browse(startFolder);
        return;
    }
    auto pictures = platform::KnownFolders::PicturesLibrary();
    Browse(pictures ? pictures->FsPath() : fs::current_path());
}

// An empty type list, or one holding "*", admits the image extensions below and not every file.
// Otherwise the extension is compared with its dot and without regard to case, so a type ".PNG"
// matches "a.png" while "png" matches nothing.
bool PickerPage::Accepts(const fs::path& file) const {
    const std::wstring ext = Lower(file.extension().wstring());
    if (request_.fileTypes.empty() ||
        std::find(request_.fileTypes.begin(), request_.fileTypes.end(), L"*") != request_.fileTypes.end()) {
        static const std::wstring images[] = {L".jpg", L".jpeg", L".png", L".bmp", L".tif", L".tiff"};
        return std::find(std::begin(images), std::end(images), ext) != std::end(images);
    }
    for (const auto& t : request_.fileTypes)
        if (Lower(t) == ext) return true;
    return false;
}

void PickerPage::Browse(const fs::path& folder) {
    std::error_code ec;
    const fs::path abs = fs::absolute(folder, ec);
    // A folder that cannot be resolved or is not a directory leaves the page as it was, with the
    // current entries and selection intact.
    if (ec || !fs::is_directory(abs, ec)) return;
    folder_ = abs;
    // Makes thumbnails still being decoded for the previous folder arrive as stale, so
    // LoadThumbnail drops them.
    ++generation_;
    // The selection does not carry over between folders; what Accept delivers always comes from
    // the entries now listed.
    selected_.clear();
    toggles_.clear();
    std::vector<fs::path> folders, files;
    // An error while advancing ends the listing, and the entries gathered until then are still
    // shown.
    for (fs::directory_iterator it(abs, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec)) {
        const auto name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        std::error_code e2;
        // Each entry has its own error code, so one that cannot be examined is skipped without
        // ending the loop. A folder request lists no files at all.
        if (it->is_directory(e2))
            folders.push_back(it->path());
        else if (!request_.folder && it->is_regular_file(e2) && Accepts(it->path()))
            files.push_back(it->path());
    }
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
    entries_ = folders;
    entries_.insert(entries_.end(), files.begin(), files.end());

    FindName<TextBlock>("folderText")->SetText(platform::FromUtf8(abs.string()));
    auto panel = FindName<StackPanel>("entryPanel");
    panel->ChildrenCollection().Clear();
    for (std::size_t i = 0; i < folders.size(); ++i) {
        auto b = std::make_shared<Button>();
        b->SetName("folderEntry");
        b->SetContent(Label(L"\u25B8 " + platform::FromUtf8(folders[i].filename().string()), 16));
        b->SetHeight(48);
        b->SetHorizontalAlignment(HorizontalAlignment::Stretch);
        b->SetHorizontalContentAlignment(HorizontalAlignment::Left);
        b->SetMargin(Thickness(6, 3, 6, 3));
        b->Click += [this, i](const Inspectable&, RoutedEventArgs&) { Choose(i); };
        panel->ChildrenCollection().Append(b);
    }
    std::shared_ptr<StackPanel> row;
    for (std::size_t k = 0; k < files.size(); ++k) {
        // A new row starts at k = 0, 3, 6 and so on; five files make one row of three and one of
        // two.
        if (k % kColumns == 0) {
            row = std::make_shared<StackPanel>();
            row->SetOrientation(Orientation::Horizontal);
            row->SetMargin(Thickness(6, 3, 6, 3));
            panel->ChildrenCollection().Append(row);
        }
        // Files follow the folders in entries_, so with 2 folders the file at k = 3 is entry 5.
        // Choose depends on this order.
        const std::size_t index = folders.size() + k;
        auto tile = std::make_shared<StackPanel>();
        auto image = std::make_shared<Image>();
        image->SetWidth(kTileWidth - 8);
        image->SetHeight(kThumbHeight);
        image->SetStretch(Stretch::UniformToFill);
        tile->ChildrenCollection().Append(image);
        auto name = Label(platform::FromUtf8(files[k].filename().string()), 12);
        name->SetMaxWidth(kTileWidth - 8);
        tile->ChildrenCollection().Append(name);
        std::shared_ptr<ButtonBase> button;
        if (request_.multiple) {
            auto toggle = std::make_shared<ToggleButton>();
            // Exactly one toggle is added per file, in file order; Choose works out a toggle's
            // position from that.
            toggles_.push_back(toggle);
            button = toggle;
        } else {
            button = std::make_shared<Button>();
        }
        button->SetName("fileEntry");
        button->SetContent(tile);
        button->SetWidth(kTileWidth);
        button->SetMargin(Thickness(0, 0, 6, 0));
        button->Click += [this, index](const Inspectable&, RoutedEventArgs&) { Choose(index); };
        row->ChildrenCollection().Append(button);
        LoadThumbnail(files[k], image);
    }
    // The scroller is reused from folder to folder and would otherwise keep the offset of the
    // previous one.
    if (auto sv = FindName<ScrollViewer>("entryScroller")) sv->ChangeView(0.0, 0.0, std::nullopt);
    UpdateOpenButton();
}

// Decodes on the pool and sets the image on the UI dispatcher. The worker uses only the captured
// copies and never touches the page through this; the posted step tests the alive token before it
// reads generation_, as the page may be gone by then.
void PickerPage::LoadThumbnail(const fs::path& file, const std::shared_ptr<Image>& image) {
    auto dispatcher = platform::CoreDispatcher::Main();
    if (auto w = Window::Peek())
        if (w->Dispatcher()) dispatcher = w->Dispatcher();
    std::weak_ptr<Image> weakImage = image;
    std::weak_ptr<void> alive = AliveToken();
    const uint64_t generation = generation_;
    platform::ThreadPool::Instance().RunAsync([file, weakImage, alive, generation, dispatcher, this] {
        auto bitmap = ImageThumbnail(file, static_cast<int>(kTileWidth));
        if (!bitmap) return;
        dispatcher->RunAsync(platform::CoreDispatcherPriority::Low, [bitmap, weakImage, alive, generation, this] {
            // Nothing when the page is gone or shows another folder now.
            if (alive.expired() || generation != generation_) return;
            if (auto img = weakImage.lock()) img->SetSource(bitmap);
        });
    });
}

// Ignores an index out of range and any call after the page has finished. Whether the entry is a
// folder is asked of the disk now, not remembered from the listing.
void PickerPage::Choose(std::size_t index) {
    if (index >= entries_.size() || !done_) return;
    // Copied, because Browse replaces entries_ and a reference into it would dangle.
    const fs::path p = entries_[index];
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
        Browse(p);
        return;
    }
    auto file = std::make_shared<platform::StorageFile>(p, p.parent_path(), true);
    if (!request_.multiple) {
        PickResult r;
        r.files.push_back(file);
        Finish(std::move(r));
        return;
    }
    // Works as a switch: erase returns 0 when the path was not selected, and only then is it
    // inserted.
    if (!selected_.erase(p)) selected_.insert(p);
    // The toggles belong to the last entries. With 2 folders and 5 files, index 3 gives 3 - (7 -
    // 5) = 1, the second file. A smaller index wraps to a huge unsigned value and fails the test
    // below.
    const std::size_t k = index - (entries_.size() - toggles_.size());
    // The state is set from selected_ rather than flipped, so tile and selection agree also when
    // Choose is called from code.
    if (k < toggles_.size()) toggles_[k]->SetIsChecked(selected_.count(p) != 0);
    UpdateOpenButton();
}

void PickerPage::Up() {
    // The parent path of a root is the root itself, so going up stops there.
    if (folder_.has_parent_path() && folder_.parent_path() != folder_) Browse(folder_.parent_path());
}

// In a single pick the button stays hidden, because clicking a file already finishes. In a
// multiple pick it shows the count and is disabled at zero.
void PickerPage::UpdateOpenButton() {
    auto open = FindName<Button>("openButton");
    if (request_.folder) return;
    open->SetVisibility(request_.multiple ? Visibility::Visible : Visibility::Collapsed);
    open->SetIsEnabled(!selected_.empty());
    open->SetContent(Box(std::wstring(L"Open ") + std::to_wstring(selected_.size())));
}

void PickerPage::Accept() {
    PickResult r;
    if (request_.folder) {
        r.folder = std::make_shared<platform::StorageFolder>(folder_, folder_, false);
    } else {
        // Walking entries_ rather than the set delivers the files in the order shown. With nothing
        // selected the page stays open.
        for (const auto& p : entries_)
            if (selected_.count(p)) r.files.push_back(std::make_shared<platform::StorageFile>(p, p.parent_path(), true));
        if (r.files.empty()) return;
    }
    Finish(std::move(r));
}

void PickerPage::Cancel() { Finish({}); }

void PickerPage::Finish(PickResult result) {
    if (!done_) return;
    // The callback is taken out before anything else runs, so a second click, or a call made from
    // inside it, finds the page done and returns early.
    auto done = std::move(done_);
    done_ = nullptr;
    ++generation_;
    if (auto popup = std::dynamic_pointer_cast<Popup>(Parent())) popup->SetIsOpen(false);
    // Comes last and runs from a local: the callback may release the popup and with it this page,
    // so no member may be used after it.
    done(std::move(result));
}

// Tries the last picked folder, then the default one, each only if it still exists. An empty path
// makes the page fall back to the pictures folder.
fs::path ScreenPickerService::StartFolder() const {
    std::error_code ec;
    if (!lastFolder_->empty() && fs::is_directory(*lastFolder_, ec)) return *lastFolder_;
    if (defaultFolder_) {
        const fs::path d = defaultFolder_();
        if (!d.empty() && fs::is_directory(d, ec)) return d;
    }
    return {};
}

void ScreenPickerService::PickAsync(const PickRequest& request, std::function<void(PickResult)> done) {
    auto window = window_.lock();
    if (!window) {
        done({});
        return;
    }
    // One picker at a time: a second request while one is shown cancels.
    if (auto open = current_.lock(); open && !open->IsDone()) {
        done({});
        return;
    }
    auto popup = std::make_shared<Popup>();
    // The popup owns the page; the page's completion lets it go.
    auto keep = std::make_shared<std::shared_ptr<Popup>>(popup);
    auto dispatcher = window->Dispatcher();
    auto last = lastFolder_;
    // The callback holds keep, keep holds the popup and the popup holds the page that owns the
    // callback. This loop keeps the picker alive after PickAsync returns, and resetting keep
    // breaks it. The last folder is shared by pointer, so it can be written even when the service
    // is gone.
    auto page = std::make_shared<PickerPage>(request, [done, keep, dispatcher, last](PickResult r) {
        // The next picker opens where this one picked from.
        if (r.folder) *last = r.folder->FsPath();
        else if (!r.files.empty()) *last = r.files.front()->FsPath().parent_path();
        // Let go once the click that closed it has been handled.
        if (dispatcher)
            dispatcher->RunAsync(platform::CoreDispatcherPriority::Low, [keep] { keep->reset(); });
        else
            keep->reset();
        done(std::move(r));
    }, StartFolder());
    const Rect b = window->Bounds();
    page->SetWidth(b.Width);
    page->SetHeight(b.Height);
    popup->SetChild(page);
    // Held weakly. A finished page can linger until the queued release runs, which is why the
    // check above also asks IsDone.
    current_ = page;
    popup->SetOwnerWindow(window);
    popup->SetIsOpen(true);
}

}  // namespace ui::host
