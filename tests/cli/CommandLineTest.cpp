// The velmora executable, end to end.
#include <gtest/gtest.h>

#include <elf.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "TempHome.h"
#include "bridge/Codecs.h"
#include "bridge/ImageLoading.h"
#include "platform/Storage.h"

namespace fs = std::filesystem;

namespace {

// The status stays -1 when the shell could not be started or did not exit normally. The tests
// expect 0, 1 or 2, so -1 cannot pass for a real result.
struct Result {
    int status = -1;
    std::string out, err;
};

// Wraps an argument in single quotes, in which the shell reads everything literally except the
// quote itself. Each inner quote closes the string, adds an escaped quote and opens it again: it's
// becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// shell: commands run before velmora in the same shell ("ulimit -v N; ").
Result Velmora(const std::vector<std::string>& args, const fs::path& dir, const std::string& shell = "") {
    // The prefix stays outside the quotes so that the shell runs it as commands, and a limit it
    // sets then holds for velmora too.
    std::string cmd = shell + Quote(VELMORA_EXE);
    for (const auto& a : args) cmd += " " + Quote(a);
    // popen hands back standard output only, so standard error goes through a file. The folder
    // must exist already, or the shell cannot open the file and does not start velmora.
    const fs::path errFile = dir / "stderr.txt";
    cmd += " 2>" + Quote(errFile.string());
    Result r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    // Called after the pipe has been read to its end. pclose waits for the child, and a child
    // still writing into a full pipe would never finish.
    const int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream e(errFile);
    r.err.assign(std::istreambuf_iterator<char>(e), std::istreambuf_iterator<char>());
    // Removed so that the file does not turn up when a test lists or reuses the folder.
    fs::remove(errFile);
    return r;
}

// Replaces a file of the same name and makes missing folders on the way. The stream is a
// temporary, closed at the end of its statement, so the text is on disk before velmora is started.
void WriteFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Encodes a generated block pattern with the default options. The assertion leaves this helper
// only, not the test that called it, and it needs the void return type.
void WriteJpeg(const fs::path& p, int w, int h) {
    const auto px = testsupport::BlockPattern(w, h);
    Velmora_::codecs::EncodeOptions opt;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(Velmora_::codecs::EncodeJpeg(px.data(), w, h, opt, bytes));
    fs::create_directories(p.parent_path());
    testsupport::WriteBytes(p, bytes);
}

// Reads a picture with the library's own loader inside the test process, so photos and results end
// up as the same kind of pixel buffer and can be compared directly.
bool Decode(const fs::path& p, Velmora_::PixelBuffer& out) {
    auto file = std::make_shared<platform::StorageFile>(fs::absolute(p), fs::absolute(p).parent_path(), true);
    return Velmora_::LoadImageFile(file, out, nullptr, nullptr);
}

// The smallest useful edit list, one brightness record. Tests that are about files, options or
// messages use it so that the edit itself cannot fail.
const char* kBrightness =
    "<actionSet><title>b</title><operationList><operation><type>brightness</type><delta>20</delta></operation>"
    "</operationList></actionSet>";

struct CommandLine : testing::Test {
    // Runs before each test, on a fresh fixture: every test starts with its own work folder
    // holding bright.xml and a 96 x 64 photo.jpg. Sizes and text boxes in later tests count on
    // these numbers.
    void SetUp() override {
        dir = home.Root() / "work";
        fs::create_directories(dir);
        WriteFile(dir / "bright.xml", kBrightness);
        WriteJpeg(dir / "photo.jpg", 96, 64);
    }
    // Files of the folder other than the ones the test made.
    std::vector<std::string> Entries(const fs::path& d) {
        // Gives every name directly in the folder, without going into subfolders. The order of
        // directory_iterator is unspecified, so the names are sorted before tests compare them
        // with fixed lists.
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(d)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    testsupport::TempHome home;
    fs::path dir;
};

}  // namespace

TEST_F(CommandLine, HelpDescribesBothForms) {
    const Result r = Velmora({"--help"}, dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("velmora apply EDITS INPUT OUTPUT"), std::string::npos);
    EXPECT_NE(r.out.find("velmora apply EDITS INDIR OUTDIR"), std::string::npos);
    // A call without arguments is a wrong call with status 2, while asking for help succeeds.
    EXPECT_EQ(Velmora({}, dir).status, 2);
}

TEST_F(CommandLine, EffectsListsTheCatalogOneEntryALine) {
    const Result r = Velmora({"effects"}, dir);
    EXPECT_EQ(r.status, 0);
    std::istringstream lines(r.out);
    std::string line;
    int count = 0;
    bool pencil = false;
    while (std::getline(lines, line)) {
        ++count;
        // Three tabs mean four fields a line: id, category, name and a yes or no, as in the Pencil
        // line below.
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 3) << line;
        pencil |= line == "1800\tcategorySketch\tPencil\tyes";
    }
    // The sum is 213 lines. An entry added to the built-in catalog has to be added here too.
    EXPECT_EQ(count, 20 + 169 + 17 + 7);  // no pack installed
    EXPECT_TRUE(pencil);
    EXPECT_EQ(Velmora({"effects", "extra"}, dir).status, 2);
}

TEST_F(CommandLine, AppliesAnActionSetToOnePhoto) {
    const fs::path out = dir / "out" / "result.png";
    fs::create_directories(out.parent_path());
    const Result r = Velmora({"apply", (dir / "bright.xml").string(), (dir / "photo.jpg").string(), out.string()}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    // On success standard output holds the path of the written file and nothing else, so a script
    // can use it as it is.
    EXPECT_EQ(r.out, out.string() + "\n");
    Velmora_::PixelBuffer before, after;
    ASSERT_TRUE(Decode(dir / "photo.jpg", before));
    ASSERT_TRUE(Decode(out, after));
    ASSERT_EQ(after.width, 96);
    ASSERT_EQ(after.height, 64);
    // Brightness +20 lifts every channel of a dark block.
    const uint32_t b = uint32_t(before.pixels[16 * 96 + 100 % 96]), a = uint32_t(after.pixels[16 * 96 + 100 % 96]);
    // Checks the low byte of the pixel in row 16, column 100 % 96 = 4. It must rise by at least
    // 40, capped at 255: a value of 60 has to reach 100, a value of 240 only 255.
    EXPECT_GE(a & 0xFF, std::min(255u, (b & 0xFF) + 40));
    // Nothing may stay beside the result, such as a temporary file from writing it.
    EXPECT_EQ(Entries(out.parent_path()), std::vector<std::string>{"result.png"});
}

TEST_F(CommandLine, ReplaysAHistoryFileOfTheRecentWorks) {
    // A history whose current index leaves the last record out.
    WriteFile(dir / "h.xml",
              "<history><firstOperationIndex>0</firstOperationIndex><lastOperationIndex>0</lastOperationIndex>"
              "<operationList><operation><type>crop</type><imageWidth>96</imageWidth><imageHeight>64</imageHeight>"
              "<left>0</left><top>0</top><width>48</width><height>32</height></operation>"
              "<operation><type>scale</type><multiplier>0.5</multiplier></operation></operationList></history>");
    // Twice the recorded 96 x 64 both ways, so the 48 x 32 crop grows to 96 x 64. If the scale
    // record at index 1 ran as well, the result would be 48 x 32.
    WriteJpeg(dir / "big.jpg", 192, 128);
    const fs::path out = dir / "r.jpg";
    const Result r = Velmora({"apply", (dir / "h.xml").string(), (dir / "big.jpg").string(), out.string()}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    Velmora_::PixelBuffer result;
    ASSERT_TRUE(Decode(out, result));
    EXPECT_EQ(result.width, 96);  // the crop rescaled to the larger photo
    EXPECT_EQ(result.height, 64);
}

TEST_F(CommandLine, ErrorsGetOneLineAndLeaveNoFile) {
    WriteFile(dir / "broken.xml", "<actionSet><operationList>");
    WriteFile(dir / "other.xml", "<recentList><version>1.0</version></recentList>");
    WriteFile(dir / "notaphoto.jpg", "plain text");
    WriteFile(dir / "afile", "x");
    const std::string edits = (dir / "bright.xml").string(), photo = (dir / "photo.jpg").string();
    // A folder used for output alone. The fixture's files and stderr.txt lie outside it, so any
    // entry found after a case was left behind by the failed run.
    const fs::path outDir = dir / "results";
    fs::create_directories(outDir);
    const std::string out = (outDir / "o.jpg").string();
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    // Status 1 is a run that failed on a file, 2 a call that is wrong in itself. "afile" is a
    // plain file used as a folder, and "nofolder" does not exist. "--format" is accepted by the
    // folder form but refused here, where the output name already gives the type.
    const std::vector<Case> cases = {
        {{"apply", (dir / "missing.xml").string(), photo, out}, 1, "cannot read the edit list"},
        {{"apply", (dir / "broken.xml").string(), photo, out}, 1, "not well-formed"},
        {{"apply", (dir / "other.xml").string(), photo, out}, 1, "neither an action set"},
        {{"apply", edits, (dir / "missing.jpg").string(), out}, 1, "cannot read the photo"},
        {{"apply", edits, (dir / "notaphoto.jpg").string(), out}, 1, "cannot read the photo"},
        {{"apply", edits, photo, (outDir / "o.gif").string()}, 1, "unknown output extension"},
        {{"apply", edits, photo, (outDir / "o").string()}, 1, "unknown output extension"},
        {{"apply", edits, photo, (dir / "afile" / "o.jpg").string()}, 1, "cannot write"},
        {{"apply", edits, photo, (dir / "nofolder" / "o.jpg").string()}, 1, "cannot write"},
        {{"apply", edits, photo, out, "--quality", "0.5"}, 2, "--quality"},
        {{"apply", edits, photo, out, "--dpi", "96"}, 2, "--dpi"},
        {{"apply", edits, photo, out, "--format", "png"}, 2, "--format"},
        {{"apply", edits, photo}, 2, "takes EDITS"},
        {{"apply", edits, photo, out, "--colour"}, 2, "unknown option"},
        {{"resize", edits, photo, out}, 2, "unknown command"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const Result r = Velmora(c.args, dir);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // One newline and the "velmora: " prefix together mean a single message, with no second
        // error following from the first.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err.rfind("velmora: ", 0), 0u) << r.err;
        EXPECT_TRUE(Entries(outDir).empty());
        // The single form must not create a missing output folder, not even when it goes on to
        // fail.
        EXPECT_FALSE(fs::exists(dir / "nofolder"));
    }
}

TEST_F(CommandLine, QualityAndResolutionFollowTheOptions) {
    WriteJpeg(dir / "p.jpg", 256, 256);
    const std::string edits = (dir / "bright.xml").string(), photo = (dir / "p.jpg").string();
    const fs::path q85 = dir / "q85.jpg", q100 = dir / "q100.jpg";
    ASSERT_EQ(Velmora({"apply", edits, photo, q85.string(), "--quality", "0.85", "--dpi", "300"}, dir).status, 0);
    ASSERT_EQ(Velmora({"apply", edits, photo, q100.string()}, dir).status, 0);
    // Without "--quality" the picture is written at 1.0, so the file at 0.85 has to be the smaller
    // one.
    EXPECT_LT(fs::file_size(q85), fs::file_size(q100));
    // The JFIF header carries the resolution.
    std::ifstream in(q85, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The length 5 is given because a string built from the literal alone would stop before the
    // zero byte. With the zero included, the match is the JFIF marker and not some chance text.
    const size_t jfif = bytes.find(std::string("JFIF\0", 5));
    ASSERT_NE(jfif, std::string::npos);
    // Counted from the J: five bytes of marker, two of version, then the unit at 7 and the
    // horizontal density at 8 and 9, high byte first. 300 is stored as 1 and 44, since 1 * 256 +
    // 44 = 300. The casts keep bytes from 128 up from turning negative where char is signed.
    EXPECT_EQ(uint8_t(bytes[jfif + 7]), 1);  // dots per inch
    EXPECT_EQ((uint8_t(bytes[jfif + 8]) << 8) | uint8_t(bytes[jfif + 9]), 300);
}

TEST_F(CommandLine, FolderFormProcessesEveryPhotoAndReportsFailures) {
    const fs::path in = dir / "in", out = dir / "out";
    WriteJpeg(in / "a.jpg", 40, 30);
    // The upper case extension must count as a photo too; b.png in the list below shows that it
    // did.
    WriteJpeg(in / "b.JPEG", 30, 40);
    WriteJpeg(in / "c.jpg", 20, 20);
    // The bytes are still JPEG, so this file also shows that a photo is decoded whatever its
    // extension says. Both c files want the name c.png, and one of them has to become "c (2).png"
    // instead of replacing the other.
    fs::copy_file(in / "c.jpg", in / "c.png");  // the same name in another type
    WriteFile(in / "notes.txt", "skipped");
    WriteFile(in / "broken.jpg", "not a photo");
    const Result r =
        Velmora({"apply", (dir / "bright.xml").string(), in.string(), out.string(), "--format", "png"}, dir);
    // One broken photo makes the whole run end with 1, yet the other four are still written.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("broken.jpg"), std::string::npos) << r.err;
    // Five files count as photos: a, b, the two c files and the broken one. notes.txt is not
    // counted.
    EXPECT_NE(r.err.find("[5/5]"), std::string::npos) << r.err;
    // "c (2).png" sorts before "c.png" because a space comes before a dot.
    EXPECT_EQ(Entries(out), (std::vector<std::string>{"a.png", "b.png", "c (2).png", "c.png"}));
    Velmora_::PixelBuffer b;
    ASSERT_TRUE(Decode(out / "b.png", b));
    EXPECT_EQ(b.width, 30);
    EXPECT_EQ(b.height, 40);

    // Results never go over the photos themselves.
    const Result same = Velmora({"apply", (dir / "bright.xml").string(), in.string(), in.string()}, dir);
    EXPECT_EQ(same.status, 2);
}

// Each worker of the folder form draws on a renderer thread of its own; the
// results are the ones the single form gives, photo by photo.
TEST_F(CommandLine, FolderFormDrawsAsTheSingleFormOnEveryWorker) {
    const fs::path in = dir / "in", out = dir / "out";
    // Six photos of different sizes, from 60 x 40 to 80 x 50, so a worker that mixed up two photos
    // or kept the size of an earlier one would give a wrong result.
    for (int i = 0; i < 6; ++i) WriteJpeg(in / ("p" + std::to_string(i) + ".jpg"), 60 + 4 * i, 40 + 2 * i);
    // Three edits with drawing or resampling in them. The blur is recorded for 60 x 40, the size
    // of the first photo, and meets larger ones in the rest.
    WriteFile(dir / "drawn.xml",
              "<actionSet><title>d</title><operationList>"
              "<operation><type>hue</type><hue>40</hue></operation>"
              "<operation><type>blur</type><imageWidth>60</imageWidth><imageHeight>40</imageHeight>"
              "<radius>4</radius><isDirectional>false</isDirectional><angle>0</angle></operation>"
              "<operation><type>freeRotation</type><angle>7</angle></operation>"
              "</operationList></actionSet>");
    const Result r = Velmora({"apply", (dir / "drawn.xml").string(), in.string(), out.string(), "--format", "png"}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    for (int i = 0; i < 6; ++i) {
        const std::string name = "p" + std::to_string(i);
        // The single results go into the work folder, not into the input or output folder, so
        // neither set is overwritten.
        const fs::path single = dir / (name + ".png");
        ASSERT_EQ(Velmora({"apply", (dir / "drawn.xml").string(), (in / (name + ".jpg")).string(), single.string()}, dir)
                      .status,
                  0);
        Velmora_::PixelBuffer a, b;
        ASSERT_TRUE(Decode(out / (name + ".png"), a));
        ASSERT_TRUE(Decode(single, b));
        ASSERT_EQ(a.width, b.width);
        ASSERT_EQ(a.height, b.height);
        // PNG keeps pixels exactly, so the two forms can be compared byte for byte. The sizes have
        // to match first, because the length is taken from one picture and used on both.
        EXPECT_EQ(0, std::memcmp(a.pixels, b.pixels, size_t(a.width) * a.height * 4)) << name;
    }
}

TEST_F(CommandLine, PhotoIsTurnedUprightByItsOrientation) {
    // Orientation 6 in Exif asks for a quarter turn when shown, so the stored 80 x 48 must come
    // out as 48 x 80.
    const auto bytes = testsupport::JpegWithOrientation(testsupport::BlockPattern(80, 48), 80, 48, 6);
    testsupport::WriteBytes(dir / "turned.jpg", bytes);
    const fs::path out = dir / "upright.bmp";
    ASSERT_EQ(Velmora({"apply", (dir / "bright.xml").string(), (dir / "turned.jpg").string(), out.string()}, dir)
                  .status,
              0);
    Velmora_::PixelBuffer result;
    ASSERT_TRUE(Decode(out, result));
    EXPECT_EQ(result.width, 48);
    EXPECT_EQ(result.height, 80);
}

// The output must not be opened for writing before the photo has been read: opening it would empty
// the file, and this run fails at the missing input.
TEST_F(CommandLine, FailedRunKeepsAnEarlierOutput) {
    const fs::path out = dir / "kept.jpg";
    WriteFile(out, "earlier result");
    EXPECT_EQ(Velmora({"apply", (dir / "bright.xml").string(), (dir / "missing.jpg").string(), out.string()}, dir)
                  .status,
              1);
    std::ifstream in(out);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "earlier result");
}

TEST_F(CommandLine, UnsafeEditListsAndOutputOverTheInputAreRefusedAtOnce) {
    const std::string edits = (dir / "bright.xml").string(), photo = (dir / "photo.jpg").string();
    const std::vector<uint8_t> original = testsupport::ReadBytes(dir / "photo.jpg");
    // Nothing ever writes to this pipe. A plain open for reading would wait for a writer without
    // end, so the kind of file has to be checked before it is read.
    ASSERT_EQ(mkfifo((dir / "fifo.xml").c_str(), 0600), 0);
    {
        std::ofstream big(dir / "big.xml", std::ios::binary);
        // Seeks past the end and writes one byte, which gives a size of 67108864 + 2 bytes, just
        // over 64 MiB, without writing all that data. The block closes the stream before the file
        // is used.
        big.seekp((int64_t(64) << 20) + 1);
        big.put('>');
    }
    WriteFile(dir / "two.xml", std::string(kBrightness) + kBrightness);
    // Two more names for the same photo, one symbolic and one hard link. Comparing paths would not
    // find them; the check has to ask whether both names lead to the same file.
    fs::create_symlink(dir / "photo.jpg", dir / "link.jpg");
    fs::create_hard_link(dir / "photo.jpg", dir / "hard.jpg");
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    // /dev/zero never ends, so reading it whole could not finish. In the last case input and
    // output have different names and neither is photo.jpg, yet both are that photo.
    const std::vector<Case> cases = {
        {{"apply", "/dev/zero", photo, (dir / "o.jpg").string()}, 1, "is not a regular file"},
        {{"apply", (dir / "fifo.xml").string(), photo, (dir / "o.jpg").string()}, 1, "is not a regular file"},
        {{"apply", (dir / "big.xml").string(), photo, (dir / "o.jpg").string()}, 1, "larger than 64 MiB"},
        {{"apply", (dir / "two.xml").string(), photo, (dir / "o.jpg").string()}, 1, "more than one root"},
        {{"apply", edits, photo, photo}, 2, "is the photo INPUT itself"},
        {{"apply", edits, photo, (dir / "." / "photo.jpg").string()}, 2, "is the photo INPUT itself"},
        {{"apply", edits, photo, (dir / "link.jpg").string()}, 2, "is the photo INPUT itself"},
        {{"apply", edits, (dir / "link.jpg").string(), (dir / "hard.jpg").string()}, 2, "is the photo INPUT itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.args[3]);
        const Result r = Velmora(c.args, dir);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // Compared after every case, because each of the last four would otherwise write its
        // result over the photo.
        EXPECT_EQ(testsupport::ReadBytes(dir / "photo.jpg"), original);
        EXPECT_FALSE(fs::exists(dir / "o.jpg"));
    }
}

TEST_F(CommandLine, FailuresSayWhy) {
    const std::vector<uint8_t> jpeg = testsupport::ReadBytes(dir / "photo.jpg");
    // The first half of a valid JPEG: the header and size are fine and only the picture data
    // breaks off, so the fault shows during decoding.
    testsupport::WriteBytes(dir / "cut.jpg", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() / 2));
    WriteFile(dir / "empty.png", "");
    WriteFile(dir / "text.jpg", "plain text, no photo");
    // The header claims 2000000 x 2000000 pixels, some 16 TB at four bytes each. The size has to
    // be refused from the header, before memory is asked for.
    testsupport::WriteBytes(dir / "huge.png", testsupport::PngClaimingSize(2000000, 2000000));
    {
        // Five inks of a multi-ink press: no RGB reading of it exists.
        TIFF* tif = TIFFOpen((dir / "inks.tif").c_str(), "w");
        ASSERT_NE(tif, nullptr);
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 4);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 2);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 5);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
        TIFFSetField(tif, TIFFTAG_INKSET, INKSET_MULTIINK);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        // One row: 4 pixels of 5 one-byte samples. Both lines of the picture use it.
        std::vector<uint8_t> row(4 * 5, 100);
        for (int y = 0; y < 2; ++y) TIFFWriteScanline(tif, row.data(), y, 0);
        TIFFClose(tif);
    }
    const std::string edits = (dir / "bright.xml").string(), photo = (dir / "photo.jpg").string();
    struct Case {
        std::string input, output;
        const char* says;
    };
    // An output of "o.jpg" stands for that name in the work folder and is completed in the loop;
    // the others are full paths. The leading colon in most texts ties the reason to the path
    // printed just before it. In the last case the parent folder is really a file.
    const std::vector<Case> cases = {
        {(dir / "missing.jpg").string(), "o.jpg", ": no such file"},
        {(dir / "cut.jpg").string(), "o.jpg", ": truncated JPEG"},
        {(dir / "empty.png").string(), "o.jpg", ": empty file"},
        {(dir / "text.jpg").string(), "o.jpg", ": not a photo"},
        {(dir / "huge.png").string(), "o.jpg", ": PNG too large"},
        {(dir / "inks.tif").string(), "o.jpg", ": unsupported kind of TIFF"},
        {photo, (dir / "nofolder" / "o.jpg").string(), ": no such folder"},
        {photo, (dir / "empty.png" / "o.jpg").string(), "cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input + " -> " + c.output);
        const Result r = Velmora({"apply", edits, c.input, c.output == "o.jpg" ? (dir / "o.jpg").string() : c.output}, dir);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir / "o.jpg"));
    }
}

TEST_F(CommandLine, UsersOwnPathsAreTakenAsGiven) {
    // A photo reached through a link into another folder opens.
    fs::create_directories(dir / "album");
    fs::create_symlink(dir / "photo.jpg", dir / "album" / "linked.jpg");
    // The result goes beside the link, not beside the photo the link leads to.
    const fs::path out = dir / "album" / "result.png";
    const Result r = Velmora({"apply", (dir / "bright.xml").string(), (dir / "album" / "linked.jpg").string(),
                              out.string()},
                             dir);
    EXPECT_EQ(r.status, 0) << r.err;
    Velmora_::PixelBuffer result;
    ASSERT_TRUE(Decode(out, result));
    EXPECT_EQ(result.width, 96);

    // "help" is a command, and elsewhere just a name.
    EXPECT_NE(Velmora({"help"}, dir).out.find("velmora apply EDITS INPUT OUTPUT"), std::string::npos);
    // "help" is a relative path here and no such file may exist where the tests are run: the
    // helper puts stderr.txt into its folder but does not change to it. The same holds for
    // "nosuchdir" below.
    const Result named = Velmora({"apply", (dir / "bright.xml").string(), "help", (dir / "o.jpg").string()}, dir);
    EXPECT_EQ(named.status, 1);
    EXPECT_NE(named.err.find("cannot read the photo help: no such file"), std::string::npos) << named.err;
    // The help text must not be printed when the word stands in the place of the photo.
    EXPECT_TRUE(named.out.empty());

    // A missing folder is reported as a missing input before the output is looked at.
    const Result missing = Velmora({"apply", (dir / "bright.xml").string(), "nosuchdir", "out"}, dir);
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("cannot read the photo nosuchdir: no such file"), std::string::npos) << missing.err;
}

TEST_F(CommandLine, RecordsThatDoNothingAreNamedOnStandardError) {
    std::string nested = "<operation><type>brightness</type><delta>5</delta></operation>";
    // Each round wraps the list in one more, 66 in all, which passes the limit of 64. The whole
    // nest is still one record of the outer list.
    for (int i = 0; i < 66; ++i) nested = "<operation><type>operationList</type><operationList>" + nested + "</operationList></operation>";
    WriteFile(dir / "idle.xml",
              "<actionSet><operationList>"
              "<operation><type>brightness</type><delta>20</delta></operation>"
              "<operation><type>warp</type></operation>"
              "<operation><type>filter</type><id>999999</id><level>3</level></operation>"
              "<operation><type>effect</type><id>1800</id></operation>" +
                  nested + "</operationList></actionSet>");
    const Result r =
        Velmora({"apply", (dir / "idle.xml").string(), (dir / "photo.jpg").string(), (dir / "o.jpg").string()}, dir);
    // Idle records are reported but are no failure: the run ends with 0 and the photo is written
    // with the records that do work.
    EXPECT_EQ(r.status, 0) << r.err;
    // Records are counted from 1, so the brightness record is 1 and 'warp' is 2.
    EXPECT_NE(r.err.find("record 2 has the unknown type 'warp'"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("record 3 names the id 999999"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("nested deeper than 64"), std::string::npos) << r.err;
    // Three lines for three idle records. Brightness and the known effect 1800 stay silent, and
    // the deep nest is named once, not once for every level past the limit.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 3) << r.err;
    EXPECT_TRUE(fs::exists(dir / "o.jpg"));
}

namespace {

// The build folder: the generated package assets and content packs.
fs::path BuildFolder() { return fs::path(VELMORA_EXE).parent_path().parent_path(); }

std::vector<int32_t> ListedPipIds(const fs::path& dir) {
    std::vector<int32_t> ids;
    std::istringstream lines(Velmora({"effects"}, dir).out);
    std::string line;
    while (std::getline(lines, line)) {
        // Each line starts with the id and atoi stops at the tab after it. A line without a
        // leading number gives 0 and falls outside the range.
        const int32_t id = std::atoi(line.c_str());
        if (id >= 20000 && id < 21000) ids.push_back(id);
    }
    return ids;
}

}  // namespace

TEST_F(CommandLine, EveryListedPictureInPictureDesignChangesThePhoto) {
    // Set in the test process and inherited by every velmora it starts, so the listing and the
    // edits see the same generated package.
    setenv("VELMORA_PACKAGE_DIR", BuildFolder().c_str(), 1);
    Velmora_::PixelBuffer original;
    ASSERT_TRUE(Decode(dir / "photo.jpg", original));
    // Applies one picture record to the photo and tells whether the pixels changed. A failed run
    // or unreadable result counts as no change. err is filled on every path, so callers can look
    // at the messages afterwards.
    const auto changes = [&](int32_t id, std::string& err) {
        WriteFile(dir / "pip.xml", "<actionSet><operationList><operation><type>pip</type><id>" +
                                       std::to_string(id) + "</id></operation></operationList></actionSet>");
        const fs::path out = dir / "pip.bmp";
        // Without this a result left by the previous id could be read as this one's.
        fs::remove(out);
        const Result r = Velmora({"apply", (dir / "pip.xml").string(), (dir / "photo.jpg").string(), out.string()}, dir);
        err = r.err;
        Velmora_::PixelBuffer result;
        if (r.status != 0 || !Decode(out, result)) return false;
        // Another size is a change already, and returning here means the comparison below runs on
        // equal lengths.
        if (result.width != original.width || result.height != original.height) return true;
        return std::memcmp(result.pixels, original.pixels, size_t(result.width) * result.height * 4) != 0;
    };
    const fs::path addons = home.Home() / "LocalState" / "Addons";
    const char* const kPipPacks[] = {"seffects11", "seffects13", "seffects14", "seffects15", "seffects17hr",
                                     "seffects18hr"};
    // The stages build on each other: the folders copied in stage 1 are still there in stage 2,
    // where addons.xml is added and decides. A pack it marks as not installed, or does not name,
    // is then not listed in spite of its folder.
    for (int stage = 0; stage < 3; ++stage) {
        SCOPED_TRACE(stage == 0 ? "no pack" : stage == 1 ? "every pack folder copied" : "addons.xml names one");
        if (stage == 1) {
            fs::create_directories(addons);
            for (const char* key : kPipPacks)
                fs::copy(BuildFolder() / "content" / "Addons" / key, addons / key, fs::copy_options::recursive);
            // A folder missing a file of its list is not an installed pack.
            fs::remove(addons / "seffects15" / "1_mask.svg");
        }
        if (stage == 2)
            WriteFile(addons / "addons.xml",
                      "<addonList><version>1.0</version><addon><id>seffects11</id><isInstalled>true</isInstalled>"
                      "</addon><addon><id>seffects13</id><isInstalled>false</isInstalled></addon></addonList>");
        const std::vector<int32_t> ids = ListedPipIds(dir);
        // Built-in 11 less 4 with a second picture; the packs add 12, 10, 10 and
        // 14 - 4 and 16 - 5 of theirs, less seffects15's 10 while it lacks a file.
        const size_t expected[] = {7, 7 + 12 + 10 + 10 + 10 + 11, 7 + 12};
        // The sums are 7, 60 and 19.
        EXPECT_EQ(ids.size(), expected[stage]);
        for (int32_t id : ids) {
            std::string err;
            EXPECT_TRUE(changes(id, err)) << id << ": " << err;
            // A listed design has to draw without any message, so the list promises nothing that
            // an edit would then report as idle.
            EXPECT_TRUE(err.empty()) << id << ": " << err;
        }
        // Designs with a second picture are not listed, yet draw.
        std::string err;
        // A built-in design, so it draws in all three stages, packs or not.
        EXPECT_TRUE(changes(20003, err)) << err;
        const bool pack13 = stage == 1;
        // Belongs to seffects13, which counts only in stage 1: no folder in stage 0, marked as not
        // installed in stage 2. The next check reads the messages of this same run, where "does
        // nothing" must appear exactly when the picture did not change.
        EXPECT_EQ(changes(20133, err), pack13) << err;
        EXPECT_EQ(err.find("does nothing") != std::string::npos, !pack13) << err;
    }
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Not built with the address or thread sanitizer, which reserve far more address space than the
// limit allows.
TEST_F(CommandLine, FolderFormAdmitsPhotosByTheirSizeUnderAMemoryLimit) {
    // Eight 4000 x 3000 photos under 750 MB of address space: all at once
    // they do not fit, one after another they do.
    const fs::path in = dir / "big", out = dir / "big-out";
    // Encoded once and then copied, as only the number and size of the photos matter. Decoded at
    // four bytes a pixel each takes 48 MB, so eight take 384 MB before any further buffers.
    WriteJpeg(in / "p1.jpg", 4000, 3000);
    for (int i = 2; i <= 8; ++i) fs::copy_file(in / "p1.jpg", in / ("p" + std::to_string(i) + ".jpg"));
    const Result r = Velmora({"apply", (dir / "bright.xml").string(), in.string(), out.string()}, dir,
                             "ulimit -v 750000; ");
    EXPECT_EQ(r.status, 0) << r.err;
    // Status 0 alone is not relied on: no photo may be reported as failed, and all eight results
    // must exist.
    EXPECT_EQ(r.err.find("failed"), std::string::npos) << r.err;
    EXPECT_EQ(Entries(out).size(), 8u);
}
#endif

TEST_F(CommandLine, AJpegOfAPhotoOnlyCutAndTurnedEqualsTheEditedPictureEncoded) {
    // Written while the photo decodes; the PNG form goes through the edited picture.
    testsupport::WriteBytes(dir / "turned.jpg",
                            testsupport::JpegWithOrientation(testsupport::BlockPattern(80, 48), 80, 48, 6));
    // The crop starts at 7,5, off the 8-pixel block grid of JPEG, so it cannot be made by moving
    // whole blocks. The turn then makes the 33 x 27 piece 27 x 33.
    const char* kCropTurn =
        "<operation><type>crop</type><imageWidth>0</imageWidth><imageHeight>0</imageHeight><left>7</left><top>5</top>"
        "<width>33</width><height>27</height></operation><operation><type>rotation</type>"
        "<isOrientationChanged>1</isOrientationChanged><_11>0</_11><_12>1</_12><_21>-1</_21><_22>0</_22><_31>0</_31>"
        "<_32>0</_32></operation>";
    // Sends x to -x, a mirror from left to right with the size kept.
    const char* kMirror =
        "<operation><type>rotation</type><isOrientationChanged>0</isOrientationChanged><_11>-1</_11><_12>0</_12>"
        "<_21>0</_21><_22>1</_22><_31>0</_31><_32>0</_32></operation>";
    const std::pair<const char*, std::string> lists[] = {
        {"nothing", ""}, {"crop and turn", kCropTurn}, {"mirror", kMirror}, {"crop, turn and mirror",
                                                                            std::string(kCropTurn) + kMirror}};
    // The second photo is stored 80 x 48 and turned upright to 48 x 80 on reading, so the edits
    // have to be combined with that turn in the right order. The crop ends at 40,32 and fits into
    // both.
    for (const char* photo : {"photo.jpg", "turned.jpg"}) {
        for (const auto& [label, records] : lists) {
            SCOPED_TRACE(testing::Message() << photo << ", " << label);
            WriteFile(dir / "geometry.xml", "<actionSet><title>g</title><operationList>" + records +
                                                "</operationList></actionSet>");
            const fs::path jpeg = dir / "g.jpg", png = dir / "g.png";
            for (const fs::path& out : {jpeg, png})
                ASSERT_EQ(Velmora({"apply", (dir / "geometry.xml").string(), (dir / photo).string(), out.string()},
                                  dir)
                              .status,
                          0);
            Velmora_::PixelBuffer edited;
            // PNG loses nothing, so this is the edited picture itself and encoding it here gives
            // what the JPEG has to be.
            ASSERT_TRUE(Decode(png, edited));
            Velmora_::codecs::EncodeOptions options;  // quality 1.0 at the photo's 96 dpi
            std::vector<uint8_t> expected;
            ASSERT_TRUE(Velmora_::codecs::EncodeJpeg(edited.pixels, edited.width, edited.height, options, expected));
            // Compares whole files, so headers and resolution have to agree as well as the
            // picture.
            EXPECT_EQ(testsupport::ReadBytes(jpeg), expected);
        }
    }
}

namespace {

// A text record over the fixture's photo: "Velmora" in the box 4,10 88 x 30.
std::string TextRecord(const std::string& fontFile) {
    // The recorded 96 x 64 is the size of the fixture's photo, so the box is used without
    // rescaling. The font file name goes into the XML as it is and must not contain characters
    // that need escaping; an empty one selects the system font by name.
    return "<operation><type>text</type><text>Velmora</text><fontFileName>" + fontFile +
           "</fontFileName><fontName>DejaVu Sans</fontName><fontFamilyName>DejaVu Sans</fontFamilyName>"
           "<fontSize>20</fontSize><alignment>0</alignment><isBold>1</isBold><isItalic>0</isItalic>"
           "<imageWidth>96</imageWidth><imageHeight>64</imageHeight><left>4</left><top>10</top><width>88</width>"
           "<height>30</height><angle>0</angle><fillColorIndex>0</fillColorIndex><strokeColorIndex>0</strokeColorIndex>"
           "<fillTransparency>1</fillTransparency><strokeTransparency>1</strokeTransparency><flipH>0</flipH>"
           "<flipV>0</flipV><invert>0</invert><shadowIsValid>0</shadowIsValid><shadowIsEnabled>0</shadowIsEnabled>"
           "</operation>";
}

// The libraries an ELF executable names as needed; empty when it is not one.
std::vector<std::string> NeededLibraries(const fs::path& file) {
    const std::vector<uint8_t> bytes = testsupport::ReadBytes(file);
    std::vector<std::string> names;
    Elf64_Ehdr header;
    if (bytes.size() < sizeof header) return names;
    std::memcpy(&header, bytes.data(), sizeof header);
    // Checks the ELF mark and the 64-bit class, because the structures used below have another
    // layout in 32-bit files.
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) return names;
    // Copies section header i out of the file. It returns false for an index past the table or a
    // header past the end of the file, so callers can pass on an index taken from the file itself.
    const auto section = [&](size_t i, Elf64_Shdr& out) {
        const size_t at = header.e_shoff + i * header.e_shentsize;
        if (i >= header.e_shnum || at + sizeof out > bytes.size()) return false;
        std::memcpy(&out, bytes.data() + at, sizeof out);
        return true;
    };
    for (size_t i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr dynamic, strings;
        // The link field of a dynamic section is the index of the string table that holds its
        // names, so both headers are needed.
        if (!section(i, dynamic) || dynamic.sh_type != SHT_DYNAMIC || !section(dynamic.sh_link, strings)) continue;
        const size_t end = std::min<size_t>(bytes.size(), dynamic.sh_offset + dynamic.sh_size);
        for (size_t at = dynamic.sh_offset; at + sizeof(Elf64_Dyn) <= end; at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry;
            std::memcpy(&entry, bytes.data() + at, sizeof entry);
            if (entry.d_tag == DT_NULL) break;
            // The entry holds an offset into the string table; adding the table's place in the
            // file gives the position of the name.
            const size_t name = strings.sh_offset + entry.d_un.d_val;
            if (entry.d_tag != DT_NEEDED || name >= bytes.size()) continue;
            const char* text = reinterpret_cast<const char*>(bytes.data() + name);
            // The bytes left in the file limit the length, in case a name has no ending zero.
            names.emplace_back(text, strnlen(text, bytes.size() - name));
        }
    }
    return names;
}

}  // namespace

// The drawing and text libraries load when a record draws, not at start:
// text from a system font and from a font file is drawn in its box and
// nowhere else, and a list without drawing leaves the photo as it was.
TEST_F(CommandLine, TextIsDrawnInItsBoxWithLibrariesLoadedOnDemand) {
    const std::vector<std::string> needed = NeededLibraries(VELMORA_EXE);
    // Makes sure the list was really read. An empty one would pass the loop below without checking
    // anything. The dot keeps libcairo from counting as libc.
    ASSERT_NE(std::find_if(needed.begin(), needed.end(), [](const std::string& n) { return n.starts_with("libc."); }),
              needed.end());
    for (const std::string& name : needed)
        for (const char* drawing : {"libcairo", "libpango", "libfontconfig", "libfreetype", "libgobject", "libglib"})
            EXPECT_FALSE(name.starts_with(drawing)) << name;

    fs::create_directories(home.Home() / "LocalState" / "Addons" / "fonts");
    // Records name this file as "Addons/fonts/f.ttf", relative to LocalState. The test needs the
    // DejaVu font on the system; copy_file throws when it is missing.
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                  home.Home() / "LocalState" / "Addons" / "fonts" / "f.ttf");
    // Runs one edit list on the photo and decodes the result. An earlier result is removed first
    // so that it cannot be taken for this one. The checks inside do not stop the run, since the
    // lambda returns a value.
    const auto run = [&](const std::string& records, Velmora_::PixelBuffer& out) {
        WriteFile(dir / "edits.xml", "<actionSet><title>t</title><operationList>" + records +
                                         "</operationList></actionSet>");
        const fs::path result = dir / "result.png";
        fs::remove(result);
        const Result r =
            Velmora({"apply", (dir / "edits.xml").string(), (dir / "photo.jpg").string(), result.string()}, dir);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        return Decode(result, out);
    };
    Velmora_::PixelBuffer photo;
    // The baseline takes the same way through velmora and PNG with an empty list, so later
    // differences come from the records alone.
    ASSERT_TRUE(run("", photo));
    const struct {
        const char* label;
        std::string records;
        bool drawn;
    } cases[] = {
        {"no drawing", "<operation><type>crop</type><imageWidth>96</imageWidth><imageHeight>64</imageHeight><left>0</left>"
                       "<top>0</top><width>96</width><height>64</height></operation>", false},
        {"system font", TextRecord(""), true},
        {"font file", TextRecord("Addons/fonts/f.ttf"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Velmora_::PixelBuffer edited;
        ASSERT_TRUE(run(c.records, edited));
        ASSERT_EQ(edited.width, photo.width);
        ASSERT_EQ(edited.height, photo.height);
        int inside = 0, outside = 0;
        for (int y = 0; y < photo.height; ++y)
            for (int x = 0; x < photo.width; ++x) {
                const size_t i = size_t(y) * photo.width + x;
                if (edited.pixels[i] == photo.pixels[i]) continue;
                // The box covers columns 4 to 4 + 88 - 1 = 91 and rows 10 to 10 + 30 - 1 = 39.
                // Both counters are plain variables, so the conditional picks the one to
                // increment.
                ++(x >= 4 && x < 92 && y >= 10 && y < 40 ? inside : outside);
            }
        // Text must not spill over its box. Inside, more than 50 of the 2640 pixels have to
        // change, enough to show letters without fixing their exact shape.
        EXPECT_EQ(outside, 0);
        if (c.drawn) EXPECT_GT(inside, 50);
        else EXPECT_EQ(inside, 0);
    }
}
