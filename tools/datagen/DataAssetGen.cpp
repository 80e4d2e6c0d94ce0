// datagen OUTPUT_ASSETS_DIR: writes the collage template catalogue
// "picframes/templates.txt", the free-collage icon "fcTemplateIcon.png", the
// start page's tile icons (the placeholder "i_start.png" comes from assetgen).
//
// Every template is a guillotine layout: the picture is cut into bands
// (rows or columns) and each band into cells, with one draggable separator
// per cut. Each cell count from 1 to 16 gets several layouts.
#include <png.h>

#include <cstddef>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A picture cell, with position and size in percent of the whole. The four flags tell which of its
// sides lie on the outer border.
struct Cell {
    int id;
    double left, top, width, height;
    bool isLeft, isTop, isRight, isBottom;
};

// A cut between neighbours. Its length runs downwards when vertical and to the right otherwise.
// first lists the cells left of or above the cut, second those right of or below it.
struct Separator {
    bool vertical;
    double left, top, length;
    std::vector<int> first, second;
};

std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    std::string s(buf);
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

// bands: the number of cells in each band, in order. rows: bands are rows
// (horizontal cuts between them); else columns.
std::string Layout(const std::string& id, const std::vector<int>& bands, bool rows) {
    // Example with bands {1, 2} as rows: cell 0 fills the upper half, cells 1 and 2 share the
    // lower one. A vertical separator of length 50 starts at 50, 50 between cells 1 and 2, then a
    // horizontal one of length 100 at top 50 parts {0} from {1, 2}.
    std::vector<Cell> cells;
    std::vector<Separator> seps;
    const double bandSize = 100.0 / bands.size();
    std::vector<std::vector<int>> bandCells;
    int next = 0;
    for (std::size_t b = 0; b < bands.size(); ++b) {
        // Each band divides its own length evenly, so cuts in neighbouring bands need not line up.
        const double across = 100.0 / bands[b];
        std::vector<int> ids;
        for (int c = 0; c < bands[b]; ++c) {
            Cell cell{};
            // Ids run on without gaps through a band and into the next; the separator below relies
            // on this when it names the neighbour as cell.id - 1.
            cell.id = next++;
            const double a0 = c * across, b0 = b * bandSize;
            // Border flags come from the position in the loops, as adding up fractions such as 100
            // / 3 need not reach exactly 100. A single band is both first and last.
            const bool firstBand = b == 0, lastBand = b + 1 == bands.size();
            const bool firstCell = c == 0, lastCell = c + 1 == bands[b];
            if (rows) {
                cell.left = a0, cell.top = b0, cell.width = across, cell.height = bandSize;
                cell.isLeft = firstCell, cell.isRight = lastCell, cell.isTop = firstBand, cell.isBottom = lastBand;
            } else {
                cell.left = b0, cell.top = a0, cell.width = bandSize, cell.height = across;
                cell.isTop = firstCell, cell.isBottom = lastCell, cell.isLeft = firstBand, cell.isRight = lastBand;
            }
            ids.push_back(cell.id);
            cells.push_back(cell);
            if (c > 0) {
                Separator s{};
                // Cuts inside a row stand upright and cuts inside a column lie flat, so they run
                // across the band and are as long as it is thick. The cuts between bands, added
                // later, go the other way.
                s.vertical = rows;
                s.first = {cell.id - 1};
                s.second = {cell.id};
                if (rows) s.left = a0, s.top = b0;
                else s.left = b0, s.top = a0;
                s.length = bandSize;
                seps.push_back(s);
            }
        }
        bandCells.push_back(ids);
    }
    // A cut between bands spans the whole picture and carries every cell of both bands, since
    // moving it resizes them all.
    for (std::size_t b = 1; b < bands.size(); ++b) {
        Separator s{};
        s.vertical = !rows;
        if (rows) s.left = 0, s.top = b * bandSize;
        else s.left = b * bandSize, s.top = 0;
        s.length = 100;
        s.first = bandCells[b - 1];
        s.second = bandCells[b];
        seps.push_back(s);
    }

    std::ostringstream x;
    x << "  <template>\n    <id>" << id << "</id>\n";
    for (const Cell& c : cells) {
        x << "    <frame><id>" << c.id << "</id><left>" << Num(c.left) << "</left><top>" << Num(c.top)
          << "</top><width>" << Num(c.width) << "</width><height>" << Num(c.height) << "</height>";
        if (c.isLeft) x << "<isLeft>1</isLeft>";
        if (c.isTop) x << "<isTop>1</isTop>";
        if (c.isRight) x << "<isRight>1</isRight>";
        if (c.isBottom) x << "<isBottom>1</isBottom>";
        x << "</frame>\n";
    }
    // Separators are numbered in the order written: those inside bands first, then those between
    // bands. The numbers are separate from the frame ids.
    int sepId = 0;
    for (const Separator& s : seps) {
        x << "    <separator><id>" << sepId++ << "</id><orientation>" << (s.vertical ? "vertical" : "horizontal")
          << "</orientation><left>" << Num(s.left) << "</left><top>" << Num(s.top) << "</top>";
        // Only the extent along the cut is written, as height or width according to its direction.
        if (s.vertical) x << "<height>" << Num(s.length) << "</height>";
        else x << "<width>" << Num(s.length) << "</width>";
        x << "<firstFrameList>";
        for (int i : s.first) x << "<frameId>" << i << "</frameId>";
        x << "</firstFrameList><secondFrameList>";
        for (int i : s.second) x << "<frameId>" << i << "</frameId>";
        x << "</secondFrameList></separator>\n";
    }
    x << "  </template>\n";
    return x.str();
}

// Band splits of n cells: one band (above four cells); n cells spread evenly over 2, 3 and 4
// bands (the larger bands last, then first); each taken as rows and as columns.
std::vector<std::vector<int>> Splits(int n) {
    std::vector<std::vector<int>> out;
    // Up to four cells in one band is the same picture as one cell per band
    // the other way round, which the band counts below give.
    if (n == 1 || n > 4) out.push_back({n});
    for (int bands = 2; bands <= 4 && bands <= n; ++bands) {
        std::vector<int> even(bands, n / bands);
        // The remainder goes to the last bands, one cell each: 5 cells in 2 bands start as {2, 2}
        // and become {2, 3}, and the reversed copy adds {3, 2}. Without a remainder the reverse
        // would be the same list, so it is skipped.
        for (int i = 0; i < n % bands; ++i) even[bands - 1 - i]++;
        out.push_back(even);
        if (n % bands) out.push_back(std::vector<int>(even.rbegin(), even.rend()));
    }
    // One large cell beside a band of the rest. For n = 3 this repeats {1, 2} from the loop above,
    // which is why duplicates are removed below.
    if (n >= 3) out.push_back({1, n - 1});
    std::vector<std::vector<int>> unique;
    // Keeps the first of equal splits and the order of the others, on which the template ids in
    // main depend.
    for (auto& s : out) {
        bool seen = false;
        for (auto& u : unique) seen |= u == s;
        if (!seen) unique.push_back(s);
    }
    return unique;
}

bool WritePng(const fs::path& path, const std::vector<uint32_t>& argb, int w, int h) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(static_cast<std::size_t>(w) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t p = argb[static_cast<std::size_t>(y * w + x)];
            // PNG wants the bytes in the order red, green, blue, alpha, so each word is taken
            // apart by shifts. This gives the same file whatever the machine's byte order.
            row[x * 4 + 0] = (p >> 16) & 0xFF;
            row[x * 4 + 1] = (p >> 8) & 0xFF;
            row[x * 4 + 2] = p & 0xFF;
            row[x * 4 + 3] = p >> 24;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the last buffered bytes, so a full disk may show up only here.
    return std::fclose(f) == 0;
}

// Three loose photo outlines over the grey ground, as a free collage looks.
std::vector<uint32_t> FreeCollageIcon() {
    const int n = 100;
    std::vector<uint32_t> px(n * n, 0xFF646464u);
    // Fills a grey photo with a white border 3 pixels wide, both corners included. Each call
    // covers what lies beneath, so later photos sit on top. There is no clipping: coordinates must
    // stay within 0 to 99.
    auto outline = [&](int l, int t, int r, int b) {
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x) {
                const bool edge = x - l < 3 || r - x < 3 || y - t < 3 || b - y < 3;
                px[y * n + x] = edge ? 0xFFFFFFFFu : 0xFF8C8C8Cu;
            }
    };
    outline(12, 14, 56, 50);
    outline(44, 30, 88, 66);
    outline(22, 52, 66, 86);
    // Draws a white border 2 pixels wide round the icon, last, so that it stays unbroken.
    for (int i = 0; i < n; ++i)
        for (int b : {0, 1, n - 2, n - 1}) px[b * n + i] = px[i * n + b] = 0xFFFFFFFFu;
    return px;
}

// Tile icons: white pictograms on a transparent 100 x 100 ground.
struct Canvas {
    int w, h;
    std::vector<uint32_t> px;
    Canvas(int w, int h, uint32_t fill) : w(w), h(h), px(std::size_t(w) * h, fill) {}
    // Both corners are included, so 18 to 48 is 31 pixels wide. Parts outside the canvas are cut
    // off, and a right side left of the left one draws nothing.
    void Rect(int l, int t, int r, int b, uint32_t c) {
        for (int y = std::max(0, t); y <= std::min(h - 1, b); ++y)
            for (int x = std::max(0, l); x <= std::min(w - 1, r); ++x) px[std::size_t(y) * w + x] = c;
    }
    // The four strips grow inwards from the given edges and overlap at the corners; the inside is
    // left as it was.
    void Frame(int l, int t, int r, int b, int thick, uint32_t c) {
        Rect(l, t, r, t + thick - 1, c);
        Rect(l, b - thick + 1, r, b, c);
        Rect(l, t, l + thick - 1, b, c);
        Rect(r - thick + 1, t, r, b, c);
    }
    // Colours pixels whose centre lies between the two radii, which gives a ring; with r0 at 0 it
    // is a full disc.
    void Disc(double cx, double cy, double r0, double r1, uint32_t c) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                if (d >= r0 && d <= r1) px[std::size_t(y) * w + x] = c;
            }
    }
    // Filled triangle.
    void Tri(double ax, double ay, double bx, double by, double cx, double cy, uint32_t c) {
        // The sign tells on which side of the line through the two points the pixel lies.
        auto side = [](double px, double py, double x1, double y1, double x2, double y2) {
            return (px - x2) * (y1 - y2) - (x1 - x2) * (py - y2);
        };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double px_ = x + 0.5, py_ = y + 0.5;
                const double d1 = side(px_, py_, ax, ay, bx, by), d2 = side(px_, py_, bx, by, cx, cy),
                             d3 = side(px_, py_, cx, cy, ax, ay);
                const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
                // Inside, the three signs agree; zero means on an edge and counts as inside.
                // Testing for mixed signs lets the corners come in either turning direction.
                if (!(neg && pos)) px[std::size_t(y) * w + x] = c;
            }
    }
};

constexpr uint32_t kClear = 0x00000000u, kWhite = 0xFFFFFFFFu;

bool WriteJpegFile(const fs::path& path, const std::vector<uint32_t>& argb, int w, int h, int quality) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    // The error handler must be in place before the compressor is created, since creation itself
    // can report an error. The stock handler ends the program on a fatal error, so false is
    // returned only when opening, flushing or closing fails.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the colour space set above and also set the quality tables, so this
    // call has to stand between the two.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(std::size_t(w) * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t p = argb[std::size_t(y) * w + x];
            // JPEG has no alpha, so the top byte of each word is dropped.
            row[x * 3] = (p >> 16) & 0xFF;
            row[x * 3 + 1] = (p >> 8) & 0xFF;
            row[x * 3 + 2] = p & 0xFF;
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    const bool ok = std::fflush(f) == 0;
    // The file is closed even if the flush failed, because fclose stands first in the test.
    return std::fclose(f) == 0 && ok;
}

// The start page's background: a dusk sky over hills and a lake.
Canvas EditorBackground() {
    const int w = 480, h = 800;
    Canvas c(w, h, 0xFF000000u);
    // There is no clamp: t above 1 runs past b. Results must not fall below zero, as they are cast
    // to unsigned.
    auto mix = [](int a, int b, double t) { return static_cast<uint32_t>(a + (b - a) * t); };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double t = double(y) / h;
            // The ridge lies between rows 365 and 495. At row 495 the sky's t / 0.55 is about
            // 1.13, which takes red to roughly 274, so the channels are limited to 255 when
            // packed.
            const double hill = 430 + 40 * std::sin(x / 57.0) + 25 * std::sin(x / 23.0 + 1.3);
            uint32_t r, g, b;
            if (y < hill) {  // sky: violet to orange
                r = mix(60, 250, t / 0.55);
                g = mix(40, 150, t / 0.55);
                b = mix(120, 90, t / 0.55);
            } else if (y < 560) {  // hills
                r = mix(40, 20, (y - hill) / 130.0);
                g = mix(80, 50, (y - hill) / 130.0);
                b = mix(60, 40, (y - hill) / 130.0);
            } else {  // lake, lighter in ripples
                const double ripple = 0.5 + 0.5 * std::sin(y / 3.0 + x / 40.0);
                // Halving the ripple keeps the lake in the darker half of each range: red runs
                // from 30 to 60, not to 90.
                r = mix(30, 90, ripple * 0.5);
                g = mix(60, 120, ripple * 0.5);
                b = mix(110, 170, ripple * 0.5);
            }
            const double dx = x - 330, dy = y - 300;
            // The disc ends at row 344, above the highest point of the ridge, so it can be drawn
            // after the ground without covering a hill.
            if (dx * dx + dy * dy < 45 * 45) r = 255, g = 220, b = 150;  // the sun
            c.px[std::size_t(y) * w + x] = 0xFF000000u | (std::min<uint32_t>(r, 255) << 16) |
                                           (std::min<uint32_t>(g, 255) << 8) | std::min<uint32_t>(b, 255);
        }
    }
    return c;
}

Canvas BrowseIcon() {  // a folder
    Canvas c(100, 100, kClear);
    c.Rect(18, 28, 44, 36, kWhite);
    c.Rect(18, 34, 82, 74, kWhite);
    // Cuts the window out of the body, so it has to follow the two white rectangles.
    c.Rect(24, 42, 76, 68, kClear);
    return c;
}

Canvas CameraIcon() {  // a camera body with its lens
    Canvas c(100, 100, kClear);
    c.Rect(38, 26, 62, 34, kWhite);
    c.Frame(16, 32, 84, 76, 5, kWhite);
    c.Disc(50, 54, 11, 16, kWhite);
    c.Rect(70, 38, 76, 42, kWhite);
    return c;
}

Canvas PicframesIcon() {  // a two by two grid of cells
    Canvas c(100, 100, kClear);
    // Cells cover 18 to 48 and 52 to 82, with a gap of 3 pixels between them.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) c.Rect(18 + i * 34, 18 + j * 34, 48 + i * 34, 48 + j * 34, kWhite);
    return c;
}

Canvas FreeCollageTileIcon() {  // three loose photo outlines
    Canvas c(100, 100, kClear);
    // Frames leave their inside alone, so overlapping outlines show through each other, unlike the
    // filled photos of FreeCollageIcon.
    c.Frame(14, 16, 54, 50, 4, kWhite);
    c.Frame(42, 32, 84, 66, 4, kWhite);
    c.Frame(22, 54, 62, 86, 4, kWhite);
    return c;
}

Canvas MirrorIcon() {  // a shape and its mirror image about a line
    Canvas c(100, 100, kClear);
    c.Rect(48, 14, 51, 86, kWhite);
    c.Tri(42, 24, 42, 76, 16, 76, kWhite);
    c.Frame(58, 24, 84, 76, 1, kClear);
    // Mirrors the left triangle by taking x to 99 - x: 42 becomes 57 and 16 becomes 83. Its alpha
    // of 0x99 is 60 percent, which makes the image paler than the shape.
    c.Tri(57, 24, 57, 76, 83, 76, 0x99FFFFFFu);
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: datagen OUTPUT_ASSETS_DIR\n");
        return 2;
    }
    const fs::path out = argv[1];
    std::error_code ec;
    // The error is not tested here; if the directory is missing, opening the first file below
    // fails and ends the run.
    fs::create_directories(out / "picframes", ec);
    std::ostringstream doc;
    doc << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<templateList>\n";
    // Ids follow the order of the loops, so adding or moving a split renumbers all later
    // templates. One cell takes 1001, two cells 1002 and 1003, three cells 1004 to 1009.
    int id = 1001;
    for (int n = 1; n <= 16; ++n) {
        for (const auto& split : Splits(n)) {
            doc << Layout(std::to_string(id++), split, true);
            // Only the single cell is left out, as its rows and columns would be the same picture.
            if (split.size() > 1 || n > 1) doc << Layout(std::to_string(id++), split, false);
        }
    }
    doc << "</templateList>\n";
    const fs::path tmp = out / "picframes" / "templates.txt.tmp";
    {
        std::ofstream f(tmp, std::ios::binary);
        f << doc.str();
        if (!f.good()) {
            std::fprintf(stderr, "datagen: cannot write %s\n", tmp.c_str());
            return 1;
        }
    }
    // Each output is written under a temporary name and then renamed, so a run that stops while
    // writing does not leave a half-written file under the final name. The block above ends first,
    // which closes the stream.
    fs::rename(tmp, out / "picframes" / "templates.txt", ec);
    if (ec) return 1;
    const fs::path iconTmp = out / "fcTemplateIcon.png.tmp";
    if (!WritePng(iconTmp, FreeCollageIcon(), 100, 100)) {
        std::fprintf(stderr, "datagen: cannot write the free-collage icon\n");
        return 1;
    }
    fs::rename(iconTmp, out / "fcTemplateIcon.png", ec);
    if (ec) return 1;
    const std::pair<const char*, Canvas> icons[] = {
        {"browse.png", BrowseIcon()},         {"camera.png", CameraIcon()}, {"picframes.png", PicframesIcon()},
        {"freeCollage.png", FreeCollageTileIcon()}, {"mirror.png", MirrorIcon()}};
    {
        const Canvas back = EditorBackground();
        const fs::path tmpBack = out / "editorBackground.jpg.tmp";
        if (!WriteJpegFile(tmpBack, back.px, back.w, back.h, 90)) {
            std::fprintf(stderr, "datagen: cannot write the editor background\n");
            return 1;
        }
        fs::rename(tmpBack, out / "editorBackground.jpg", ec);
        if (ec) return 1;
    }
    // The first failure ends the run with 1; files already renamed stay in place.
    for (const auto& [name, canvas] : icons) {
        const fs::path tmpIcon = out / (std::string(name) + ".tmp");
        if (!WritePng(tmpIcon, canvas.px, canvas.w, canvas.h)) {
            std::fprintf(stderr, "datagen: cannot write %s\n", name);
            return 1;
        }
        fs::rename(tmpIcon, out / name, ec);
        if (ec) return 1;
    }
    return 0;
}
