// The frame design table: for every id 10000..10285 the pieces that go into
// the slots, the in-place flag and the ending, expanded from range rows.
#include <array>
#include <cstdio>
#include <vector>
#include <string>

#include "effects/FramesAlgorithm.h"
#include "imagecore/GeometryHelpers.h"

namespace morvex {

namespace {

// How a design's files are named and which slots they fill.
enum class Form : uint8_t {
    None,      // no pieces
    Package8,  // Assets\images\frames\N/N_KK.jpg, standard order
    Package4,  // Assets\images\frames\N/N_01.png, N_02_d.png, N_03.png, N_04_d.png
    Literal8,  // PACK/D_KK.jpg (tiles _d), standard order
    Second8,   // PACK/D-K.jpg, K 1..8 in the standard order
    Six,       // PACK/D_01, 02, 03_d, 04, 05_d, 06
    Four,      // PACK/D_01.png, D_02_d.png, D_03.png, D_04_d.png
    FourShort, // PACK/D_1.png, D_2_d.png, D_3.png, D_4_d.png
    List,      // InitFramePaths
};

struct Decoration {
    int8_t piece;
    int8_t slot;
};

struct Design {
    Form form = Form::None;
    const char* pack = nullptr;
    std::string name;  // folder or design name in file names
    int32_t number = 0;
    FramePathList list = FramePathList::Frames12;
    bool png = false;
    bool portraitFiles = false;  // "_v" files when the picture is not wider than high
    bool sixthToSlot5 = false;   // six-piece: piece 06 goes to slot 5 instead of 4
    bool inPlace = false;
    FrameEnding ending = FrameEnding::AByOrientation;
    std::array<Decoration, 4> decorations{};
    int32_t decorationCount = 0;
};

// Standard order of eight pieces: piece number -> slot; pieces 03 and 07 are tiles.
constexpr int8_t kStandardSlot[9] = {-1, 0, 2, 6, 3, 1, 5, 7, 4};

void Decorate(Design& d, std::initializer_list<Decoration> list) {
    for (const Decoration& x : list)
        if (d.decorationCount < int32_t(d.decorations.size())) d.decorations[d.decorationCount++] = x;
}

bool In(int32_t v, std::initializer_list<int32_t> set) {
    for (int32_t x : set)
        if (x == v) return true;
    return false;
}

using Table = std::array<Design, kLastFrameId - kFirstFrameId + 1>;

Table BuildTable() {
    Table table;
    const auto row = [&](int32_t id) -> Design& { return table[size_t(id - kFirstFrameId)]; };
    const auto all = [](std::initializer_list<int32_t> ids) { return std::vector<int32_t>(ids); };
    const auto range = [](int32_t first, int32_t last) {
        std::vector<int32_t> v;
        for (int32_t i = first; i <= last; ++i) v.push_back(i);
        return v;
    };
    const auto without = [](std::vector<int32_t> v, std::initializer_list<int32_t> gone) {
        std::vector<int32_t> out;
        for (int32_t x : v)
            if (!In(x, gone)) out.push_back(x);
        return out;
    };
    // Pairs ids with design numbers in order.
    const auto pair = [&](const std::vector<int32_t>& ids, const std::vector<int32_t>& designs, auto&& fill) {
        for (size_t i = 0; i < ids.size() && i < designs.size(); ++i) fill(row(ids[i]), designs[i], ids[i]);
    };

    // Package designs of eight JPEG pieces.
    pair(range(10000, 10010), all({3, 16, 21, 23, 26, 28, 35, 36, 37, 38, 43}), [](Design& d, int32_t n, int32_t) {
        d.form = Form::Package8;
        d.name = std::to_string(n);
    });
    pair(range(10013, 10015), all({31, 41, 44}), [](Design& d, int32_t n, int32_t) {
        d.form = Form::Package8;
        d.name = std::to_string(n);
    });

    // "aframes3": four designs by orientation, the rest with portrait files.
    pair(all({10016, 10018, 10020, 10038}), all({2, 5, 8, 33}), [](Design& d, int32_t n, int32_t) {
        d.form = Form::Literal8;
        d.pack = "aframes3";
        d.name = std::to_string(n);
    });
    pair(without(range(10017, 10037), {10018, 10020}),
         all({3, 6, 9, 10, 14, 15, 16, 17, 18, 19, 20, 22, 23, 26, 28, 29, 30, 31, 32}),
         [](Design& d, int32_t n, int32_t) {
             d.form = Form::Literal8;
             d.pack = "aframes3";
             d.name = std::to_string(n);
             d.portraitFiles = true;
             d.ending = FrameEnding::ALandscape;
             // Chosen: designs 14, 20, 26 and 30 carry decorations 09 (inner top-left) and 10 (inner bottom-right).
             if (In(n, {14, 20, 26, 30})) Decorate(d, {{9, 10}, {10, 13}});
         });

    // "aframes2_1", eight pieces named as the other packs.
    pair(range(10039, 10046), all({2, 3, 4, 5, 6, 7, 22, 23}), [](Design& d, int32_t n, int32_t) {
        d.form = Form::Literal8;
        d.pack = "aframes2_1";
        d.name = std::to_string(n);
        d.portraitFiles = true;
        d.ending = FrameEnding::ALandscape;
        // Chosen: designs 4, 7 and 23 carry decoration 09 at the inner bottom-left.
        if (In(n, {4, 7, 23})) Decorate(d, {{9, 11}});
    });
    // "aframes2_1", second form. Chosen: designs A_01..A_17 in id order.
    for (int32_t id = 10047; id <= 10063; ++id) {
        Design& d = row(id);
        char name[16];
        std::snprintf(name, sizeof name, "A_%02d", id - 10046);
        d.form = Form::Second8;
        d.pack = "aframes2_1";
        d.name = name;
        if (In(id, {10050, 10052, 10053, 10056, 10057, 10058, 10060, 10061, 10062, 10063})) {
            d.portraitFiles = true;
            d.ending = FrameEnding::ALandscape;
        }
    }

    // "aframes4".
    pair(range(10064, 10078), all({1, 2, 8, 9, 11, 13, 14, 15, 16, 17, 18, 19, 20, 22, 23}),
         [](Design& d, int32_t n, int32_t) {
             d.form = Form::Literal8;
             d.pack = "aframes4";
             d.name = std::to_string(n);
             d.portraitFiles = true;
             d.ending = FrameEnding::ALandscape;
             // Chosen: designs 13, 17 and 22 carry decorations 09 (inner top-left) and 10 (inner top-right).
             if (In(n, {13, 17, 22})) Decorate(d, {{9, 10}, {10, 12}});
         });

    // "aframes1_1", second form. Chosen: designs 01..15 by id - 10078.
    for (int32_t id : without(range(10079, 10093), {10084, 10087})) {
        Design& d = row(id);
        char name[16];
        std::snprintf(name, sizeof name, "%02d", id - 10078);
        d.form = Form::Second8;
        d.pack = "aframes1_1";
        d.name = name;
        if (In(id, {10081, 10082, 10083, 10085, 10086, 10088, 10089, 10092})) {
            d.portraitFiles = true;
            d.ending = FrameEnding::ALandscape;
        }
    }

    // "aframes5": six-piece designs, two of eight. Chosen: six-piece files are
    // PNG where the design is laid over the picture, JPEG where it is copied.
    pair(range(10094, 10116), all({11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 34}),
         [](Design& d, int32_t n, int32_t id) {
             d.pack = "aframes5";
             d.name = std::to_string(n);
             d.inPlace = In(id, {10096, 10099, 10100, 10101, 10103, 10104, 10105, 10107, 10113});
             if (id == 10095) {
                 d.form = Form::Literal8;
             } else if (id == 10113) {
                 d.form = Form::Literal8;
                 d.png = true;
             } else {
                 d.form = Form::Six;
                 d.png = d.inPlace;
                 d.ending = FrameEnding::BByOrientation;
             }
         });

    // "artframes2". Chosen: of 10118-10125 only 10119 is six-piece, the rest
    // four-piece, so the pack holds its 60 files.
    pair(range(10117, 10128), range(1229, 1240), [](Design& d, int32_t n, int32_t id) {
        d.pack = "artframes2";
        d.name = std::to_string(n);
        d.inPlace = id != 10117;
        d.ending = FrameEnding::BByOrientation;
        d.sixthToSlot5 = true;
        if (id == 10126 || id == 10127) {
            d.form = Form::Literal8;
            d.png = true;
            d.ending = FrameEnding::AByOrientation;
        } else if (id == 10128 || (id >= 10118 && id <= 10125 && id != 10119)) {
            d.form = Form::Four;
        } else {
            d.form = Form::Six;
            d.png = d.inPlace;
        }
    });

    // "artframes3", four-piece.
    pair(range(10129, 10141), range(1217, 1229), [](Design& d, int32_t n, int32_t id) {
        d.form = Form::Four;
        d.pack = "artframes3";
        d.name = std::to_string(n);
        d.inPlace = !In(id, {10132, 10135, 10136, 10138});
        d.ending = FrameEnding::BByOrientation;
    });

    // "artframes4", four-piece. Chosen: 10147 is eight PNG pieces, so the pack
    // holds its 72 files.
    pair(range(10142, 10158), range(1200, 1216), [](Design& d, int32_t n, int32_t id) {
        d.form = id == 10147 ? Form::Literal8 : Form::Four;
        d.png = true;
        d.pack = "artframes4";
        d.name = std::to_string(n);
        d.inPlace = id != 10152;
        d.ending = FrameEnding::BByOrientation;
    });

    // Package designs of four PNG pieces (the built-in catalogue frames).
    pair(range(10159, 10171), range(1241, 1253), [](Design& d, int32_t n, int32_t id) {
        d.form = Form::Package4;
        d.name = std::to_string(n);
        d.inPlace = id != 10170 && id != 10171;
        d.ending = FrameEnding::BByOrientation;
    });

    // "artframes5_1", four-piece with short numbers: design = id - 10171.
    for (int32_t id : without(range(10172, 10201), {10174, 10182, 10183, 10191, 10192, 10194, 10200})) {
        Design& d = row(id);
        d.form = Form::FourShort;
        d.pack = "artframes5_1";
        d.name = std::to_string(id - 10171);
        d.inPlace = true;
        d.ending = FrameEnding::BByOrientation;
    }

    // "aframes10_2": eight pieces and decorations 09 (slot 11) and 10 (slot 9).
    for (int32_t id = 10202; id <= 10216; ++id) {
        Design& d = row(id);
        d.form = Form::Literal8;
        d.pack = "aframes10_2";
        d.name = std::to_string(id - 10193);
        d.ending = FrameEnding::ALandscape;
        Decorate(d, {{9, 11}, {10, 9}});
    }
    // "aframes11_2": eight pieces and decorations 09 (slot 13) and 10 (slot 11).
    pair(range(10217, 10232), all({1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}),
         [](Design& d, int32_t n, int32_t) {
             d.form = Form::Literal8;
             d.pack = "aframes11_2";
             d.name = std::to_string(n);
             d.ending = FrameEnding::ALandscape;
             Decorate(d, {{9, 13}, {10, 11}});
         });

    // The packs laid out by InitFramePaths.
    pair(range(10233, 10243), all({1, 2, 3, 4, 5, 6, 7, 9, 11, 12, 14}), [](Design& d, int32_t n, int32_t id) {
        d.form = Form::List;
        d.pack = "frames12";
        d.number = n;
        d.list = FramePathList::Frames12;
        d.ending = FrameEnding::ALandscape;
        if (id == 10240 || id == 10242) {
            d.ending = FrameEnding::BByOrientation;
            d.inPlace = true;
        }
        // Chosen: design 5 adds decorations 09 and 10 (inner top-left, top-right);
        // design 11 adds 09 to 12 at the four inner corners.
        if (n == 5) Decorate(d, {{9, 10}, {10, 12}});
        if (n == 11) Decorate(d, {{9, 10}, {10, 12}, {11, 11}, {12, 13}});
    });
    for (int32_t id = 10244; id <= 10258; ++id) {
        Design& d = row(id);
        d.form = Form::List;
        d.pack = "frames13_4";
        d.number = id - 10243;
        d.list = FramePathList::Frames13_4;
        d.ending = FrameEnding::ALandscape;
    }
    for (int32_t id = 10259; id <= 10273; ++id) {
        Design& d = row(id);
        d.form = Form::List;
        d.pack = "frames14";
        d.number = id - 10258;
        d.list = FramePathList::Frames14;
        d.ending = FrameEnding::ALandscape;
    }
    pair(range(10274, 10285), all({3, 4, 6, 7, 10, 11, 12, 13, 16, 17, 19, 20}), [](Design& d, int32_t n, int32_t) {
        d.form = Form::List;
        d.pack = "frames15_2";
        d.number = n;
        // Chosen: designs 12, 17 and 20 use the extended list; 6 its own.
        d.list = n == 6                   ? FramePathList::Frames15_2Design6
                 : In(n, {12, 17, 20}) ? FramePathList::Frames15_2Extended
                                         : FramePathList::Frames15_2;
        d.ending = FrameEnding::ALandscape;
    });
    return table;
}

const Table& Designs() {
    static const Table table = BuildTable();
    return table;
}

std::string TwoDigits(int32_t n) {
    char text[12];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

}  // namespace

void FramesAlgorithm::SetSlotsForId(bool portraitFiles) {
    for (std::string& s : slots) s.clear();
    inPlace = false;
    ending = FrameEnding::AByOrientation;
    if (frameId < kFirstFrameId || frameId > kLastFrameId) return;
    const Design& d = Designs()[size_t(frameId - kFirstFrameId)];
    inPlace = d.inPlace;
    ending = d.ending;
    const bool v = d.portraitFiles && portraitFiles;
    const std::string ext = d.png ? ".png" : ".jpg";
    const std::string base = d.pack ? std::string(d.pack) + "/" + d.name : std::string();
    const auto addon = [&](int32_t slot, const std::string& rest) { slots[slot] = MakeAddonPath(base + rest); };
    switch (d.form) {
        case Form::None:
            break;
        case Form::Package8:
            for (int32_t k = 1; k <= 8; ++k)
                slots[kStandardSlot[k]] = "Assets\\images\\frames\\" + d.name + "/" + d.name + "_" + TwoDigits(k) +
                                          (k == 3 || k == 7 ? "_d" : "") + ".jpg";
            break;
        case Form::Package4: {
            const std::string folder = "Assets\\images\\frames\\" + d.name + "/" + d.name;
            slots[0] = folder + "_01.png";
            slots[6] = folder + "_02_d.png";
            slots[1] = folder + "_03.png";
            slots[7] = folder + "_04_d.png";
            break;
        }
        case Form::Literal8:
            for (int32_t k = 1; k <= 8; ++k)
                addon(kStandardSlot[k], "_" + TwoDigits(k) + (k == 3 || k == 7 ? "_d" : "") + (v ? "_v" : "") + ext);
            break;
        case Form::Second8:
            for (int32_t k = 1; k <= 8; ++k) addon(kStandardSlot[k], "-" + std::to_string(k) + (v ? "_v" : "") + ".jpg");
            break;
        case Form::Six:
            addon(0, "_01" + ext);
            addon(2, "_02" + ext);
            addon(6, "_03_d" + ext);
            addon(1, "_04" + ext);
            addon(d.sixthToSlot5 ? 5 : 4, "_06" + ext);
            addon(7, "_05_d" + ext);
            break;
        case Form::Four:
            addon(0, "_01.png");
            addon(6, "_02_d.png");
            addon(1, "_03.png");
            addon(7, "_04_d.png");
            break;
        case Form::FourShort:
            addon(0, "_1.png");
            addon(6, "_2_d.png");
            addon(1, "_3.png");
            addon(7, "_4_d.png");
            break;
        case Form::List:
            InitFramePaths(d.list, d.number, portraitFiles);
            // Decorations of the "_V" pack carry no portrait suffix.
            for (int32_t i = 0; i < d.decorationCount; ++i)
                BuildPiecePath(d.decorations[i].slot, d.pack, d.number, d.decorations[i].piece, false, true, false, true);
            return;
    }
    for (int32_t i = 0; i < d.decorationCount; ++i)
        addon(d.decorations[i].slot, "_" + TwoDigits(d.decorations[i].piece) + (v ? "_v" : "") + ".png");
}

}  // namespace morvex
