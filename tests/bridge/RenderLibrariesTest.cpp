// The drawing and text libraries opened on first use.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "bridge/RenderLibraries.h"

using namespace Velmora_;

namespace {

using Files = std::array<const char*, size_t(RenderLibrary::Count)>;

// A fresh array on each call, in the order of RenderLibrary, so a test can replace one slot by its
// enum value.
Files InstalledFiles() {
    Files files;
    for (size_t i = 0; i < files.size(); ++i) files[i] = kRenderLibraryFiles[i];
    return files;
}

bool EveryFunctionSet(const RenderLibraries& t) {
    bool all = true;
// The list included next uses this macro for its entries, so a function added there is checked
// here without an edit. Only the member name is used; the library argument is ignored.
#define VELMORA_RENDER_FUNCTION(library, function) all = all && t.function != nullptr;
#include "bridge/RenderFunctions.inc"
#undef VELMORA_RENDER_FUNCTION
    return all;
}

}  // namespace

TEST(RenderLibraries, TheInstalledLibrariesGiveEveryFunctionOnce) {
    const RenderLibraries* table = TryRender();
    ASSERT_NE(table, nullptr);
    // The same address, not just equal contents: both accessors hand out one shared table.
    EXPECT_EQ(&Render(), table);
    EXPECT_TRUE(EveryFunctionSet(*table));
    // Opening again finds the same functions.
    RenderLibraries again;
    std::string error;
    ASSERT_TRUE(OpenRenderLibraries(InstalledFiles(), again, error)) << error;
    // Samples from cairo, Pango, Fontconfig and GObject stand for the whole table.
    EXPECT_EQ(again.cairo_create, table->cairo_create);
    EXPECT_EQ(again.pango_layout_new, table->pango_layout_new);
    EXPECT_EQ(again.FcInit, table->FcInit);
    EXPECT_EQ(again.g_object_unref, table->g_object_unref);
}

TEST(RenderLibraries, AMissingLibraryOrFunctionIsNamed) {
    struct Case {
        RenderLibrary slot;
        const char* file;
        // A part of the message, not all of it; it is looked for anywhere in the error text.
        std::string expected;
    };
    const Case cases[] = {
        {RenderLibrary::Cairo, "libvelmora-no-such-library.so.9", "libvelmora-no-such-library.so.9"},
        {RenderLibrary::GObject, "libvelmora-no-such-library.so.9", "libvelmora-no-such-library.so.9"},
        // A library without the functions asked of it.
        {RenderLibrary::Cairo, "libm.so.6", "the drawing library libm.so.6 has no function cairo_clip"},
        {RenderLibrary::FreeType, "libm.so.6", "has no function FT_Done_Face"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Files files = InstalledFiles();
        // The other slots keep their installed names, so the failure can only come from this one.
        files[size_t(c.slot)] = c.file;
        RenderLibraries table;
        std::string error;
        EXPECT_FALSE(OpenRenderLibraries(files, table, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    RenderLibraries table;
    std::string error;
    // Two names are fewer than the table has libraries, so the call is refused, and with a
    // message.
    EXPECT_FALSE(OpenRenderLibraries(std::span<const char* const>(kRenderLibraryFiles, 2), table, error));
    EXPECT_FALSE(error.empty());
}
