/*
 * Checks path splitting and the extension lookups with plain strings: either slash separates
 * folders, the last dot separates the extension, and a name that would leave a base of ".." comes
 * back with a blank base.
 */
#include "operations/FileNames.h"

#include <gtest/gtest.h>

using namespace morvex;

TEST(FileNames, SplitsNamesOffPaths) {
    const struct {
        const wchar_t* path;
        const wchar_t* fileName;
        const wchar_t* baseName;
        const wchar_t* extension;
    } cases[] = {
        {L"photo", L"photo", L"photo", L""},
        {L"a.b.jpg", L"a.b.jpg", L"a.b", L"jpg"},
        {L"C:\\Pictures\\img.png", L"img.png", L"img", L"png"},
        {L"/home/u/Pictures/img.png", L"img.png", L"img", L"png"},
        {L"C:\\dir.x/photo", L"photo", L"photo", L""},     // the dot is in a folder name
        {L"dir.x\\photo", L"photo", L"photo", L""},
        {L"../../etc/passwd", L"passwd", L"passwd", L""},
        {L"a/..", L"", L"", L""},
        {L"..", L"", L"", L""},
        {L"x/...", L"...", L"", L""},                     // base would be ".."
        {L"dir/", L"", L"", L""},
        {L"name.", L"name.", L"name", L""},
        {L".hidden", L".hidden", L"", L"hidden"},
    };
    // SplitFileName and the single-part getters must agree on each path. For "x/..." the name is
    // "...", the last dot would give base ".." and no extension, and the base is then blanked.
    for (const auto& c : cases) {
        EXPECT_EQ(GetFileNameFromPath(c.path), c.fileName) << c.path;
        std::wstring base, ext;
        SplitFileName(c.path, base, ext);
        EXPECT_EQ(base, c.baseName) << c.path;
        EXPECT_EQ(ext, c.extension) << c.path;
        EXPECT_EQ(GetFileExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(GetBaseName(c.path), c.baseName) << c.path;
        // Nothing built from the parts can point elsewhere.
        const std::wstring built = base + L"." + ext;
        EXPECT_EQ(built.find_first_of(L"\\/"), std::wstring::npos) << c.path;
        // Tested apart from built, where the added dot would turn a base of ".." into "...".
        EXPECT_NE(base, L"..");
    }
}

TEST(FileNames, SaveExtensionsAndOpenTypes) {
    EXPECT_EQ(GetSaveExtension(kJpegEncoderId), L".jpg");
    EXPECT_EQ(GetSaveExtension(kPngEncoderId), L".png");
    EXPECT_EQ(GetSaveExtension(kTiffEncoderId), L".tiff");
    EXPECT_EQ(GetSaveExtension(kBmpEncoderId), L".bmp");
    EXPECT_EQ(GetSaveExtension(EncoderId{}), L"");

    // The list starts with an entry so that the result shows GetOpenFileTypes appending behind
    // what the caller already holds.
    std::vector<std::wstring> types{L".gif"};
    GetOpenFileTypes(types);
    const std::vector<std::wstring> expected{L".gif", L".bmp", L".jpg", L".jpeg", L".png", L".tif", L".tiff",
                                             L".nef", L".nrw", L".cr2", L".crw", L".rw2", L".orf"};
    EXPECT_EQ(types, expected);
}
