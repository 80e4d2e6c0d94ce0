/*
 * Checks how bitmaps find and measure their pictures, and how text elements take their font
 * settings. The bitmap tests write bare PNG headers into a temporary home, or hand one over as a
 * stream, and read back the resolved path and pixel sizes. The text test loads a page from markup
 * and compares desired sizes with one another, so no exact font metrics are written into it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TempHome.h"
#include "platform/Storage.h"
#include "platform/Text.h"
#include "platform/ui/App.h"
#include "platform/ui/Markup.h"
#include "platform/ui/Services.h"

using namespace ui;

namespace {

// A PNG's signature and IHDR chunk: all the header reader needs.
std::vector<uint8_t> PngHeader(uint16_t w, uint16_t h) {
    // Width and height are four-byte fields, high byte first, with the upper two bytes left at
    // zero: a width of 300 becomes 0, 0, 1, 44. The data stops after the 13 bytes of IHDR, with
    // neither checksum nor pixels.
    return {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0,
            uint8_t(w >> 8), uint8_t(w), 0, 0, uint8_t(h >> 8), uint8_t(h), 8, 6, 0, 0, 0};
}

// An ofstream creates no folders, so the parents come first. The unnamed stream closes at the end
// of its statement, so the file is complete when the caller goes on.
void Write(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace

TEST(Bitmaps, AppDataAddressesResolveInsideTheLocalFolder) {
    testsupport::TempHome home;
    const auto local = platform::ApplicationData::Current().LocalFolder()->FsPath();
    Write(local / "Packs" / "t.png", PngHeader(12, 7));
    // A real picture outside the local folder. If the climbing address led to it, that case would
    // report a path and 99 pixels.
    Write(home.Root() / "secret.png", PngHeader(99, 99));
    Write(home.PackageDir() / "Assets" / "p.png", PngHeader(3, 4));
    struct Case {
        const wchar_t* uri;
        bool found;
        // Expected width; 0 goes with an address that resolves to nothing.
        int32_t w;
    } cases[] = {
        {L"ms-appdata:///local/Packs/t.png", true, 12},
        {L"ms-appdata:///local/../../secret.png", false, 0},
        {L"ms-appdata:///local//etc/passwd", false, 0},
        {L"ms-appdata:///roaming/Packs/t.png", false, 0},
        {L"ms-appx:///Assets/p.png", true, 3},
        {L"Assets/p.png", true, 3},
        {L"http://example.com/p.png", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::ToUtf8(c.uri));
        BitmapImage b(c.uri);
        EXPECT_EQ(!b.ResolvedPath().empty(), c.found);
        EXPECT_EQ(b.PixelWidth(), c.w);
    }
}

TEST(Bitmaps, StreamsAndDecodeSizes) {
    auto bitmap = std::make_shared<BitmapImage>();
    auto stream = platform::RandomAccessStream::FromBytes(PngHeader(200, 100));
    ASSERT_TRUE(bitmap->SetSource(*stream));
    EXPECT_TRUE(bitmap->ResolvedPath().empty());
    EXPECT_EQ(bitmap->PixelWidth(), 200);
    auto image = std::make_shared<Image>();
    // Without stretching the image takes the bitmap's own size, so its actual width can be
    // compared with the pixel width.
    image->SetStretch(Stretch::None);
    image->SetSource(bitmap);
    EXPECT_EQ(image->ActualWidth(), 200);
    // A decode size keeps the aspect and lays the image out again.
    bitmap->SetDecodePixelWidth(50);
    // 50 is a quarter of 200, so the height of 100 becomes 25.
    EXPECT_EQ(bitmap->PixelHeight(), 25);
    EXPECT_EQ(image->ActualWidth(), 50);
    EXPECT_EQ(image->ActualHeight(), 25);
    bitmap->SetDecodePixelHeight(10);
    // With both sides given the aspect no longer counts: 50 by 10.
    EXPECT_EQ(bitmap->PixelWidth(), 50);
    EXPECT_EQ(bitmap->PixelHeight(), 10);
    // Markup sets them too.
    auto root = MarkupLoader::LoadFromString(R"(<Grid><Image x:Name="i">
      <Image.Source><BitmapImage DecodePixelHeight="40" UriSource="ms-appx:///none.png"/></Image.Source></Image></Grid>)");
    auto fromMarkup = std::dynamic_pointer_cast<BitmapImage>(root->FindName<Image>("i")->Source());
    ASSERT_TRUE(fromMarkup);
    EXPECT_EQ(fromMarkup->DecodePixelHeight(), 40);
}

TEST(Text, FontPropertiesComeFromMarkupAndChangeTheMeasure) {
    auto root = MarkupLoader::LoadFromString(R"(<StackPanel>
      <TextBlock x:Name="plain" Text="Wide words here"/>
      <TextBlock x:Name="bold" Text="Wide words here" FontWeight="Bold"/>
      <TextBlock x:Name="styled" Text="Wide words here" FontStyle="Italic" FontStretch="Condensed" TextAlignment="Right"/>
      <TextBox x:Name="box" Text="abc" FontStyle="Oblique" FontStretch="Expanded" TextAlignment="Center"/>
      <TextBlock x:Name="wrapped" Width="60" TextWrapping="Wrap" Text="Wide words here and more words"/>
    </StackPanel>)");
    auto plain = root->FindName<TextBlock>("plain");
    auto bold = root->FindName<TextBlock>("bold");
    auto styled = root->FindName<TextBlock>("styled");
    auto box = root->FindName<TextBox>("box");
    EXPECT_EQ(styled->FontStyle(), FontStyle::Italic);
    EXPECT_EQ(styled->FontStretch(), FontStretch::Condensed);
    EXPECT_EQ(styled->TextAlignment(), TextAlignment::Right);
    EXPECT_EQ(box->FontStyle(), FontStyle::Oblique);
    EXPECT_EQ(box->FontStretch(), FontStretch::Expanded);
    EXPECT_EQ(box->TextAlignment(), TextAlignment::Center);
    // Desired sizes come from a layout pass, so this precedes the first measurement.
    root->UpdateLayout();
    // Shaped text: bold is wider than regular, and wrapping adds lines.
    EXPECT_GT(plain->DesiredSize().Width, 0);
    EXPECT_GT(bold->DesiredSize().Width, plain->DesiredSize().Width);
    auto wrapped = root->FindName<TextBlock>("wrapped");
    EXPECT_GT(wrapped->DesiredSize().Height, 2 * plain->DesiredSize().Height);
    // A font change measures the block again.
    const double before = plain->DesiredSize().Width;
    plain->SetFontSize(30);
    // The new font size reaches DesiredSize through another pass.
    root->UpdateLayout();
    EXPECT_GT(plain->DesiredSize().Width, 1.5 * before);
}
