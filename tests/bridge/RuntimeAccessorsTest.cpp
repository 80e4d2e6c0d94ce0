/*
 * Runs the asynchronous XML load and the buffered file writer against real files in a temporary
 * home. The load is watched from both of its ends, the blocking GetResults and the continuations
 * given to Completed, once with a good document and once with four kinds of bad input. The writer
 * test follows bytes through three stages, unstored, stored and flushed, and reads the file back
 * in between to see at which stage they arrive.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

#include "TempHome.h"
#include "bridge/RuntimeAccessors.h"
#include "operations/FileNames.h"
#include "platform/Errors.h"

using namespace Velmora_;

namespace {

class XmlLoadTest : public ::testing::Test {
protected:
    std::shared_ptr<platform::StorageFile> Put(const std::wstring& name, const std::string& text) {
        auto file = platform::ApplicationData::Current().LocalFolder()->CreateFile(
            name, platform::CreationCollisionOption::ReplaceExisting);
        file->WriteAll(text.data(), text.size());
        return file;
    }
    testsupport::TempHome home_;
};

TEST_F(XmlLoadTest, YieldsTheDocumentToWaitersAndContinuations) {
    auto op = XmlDocumentLoadFromFileAsync(Put(L"set.xml", "<actionSet><title>Warm</title></actionSet>"));
    auto doc = op->GetResults();
    ASSERT_TRUE(doc);
    EXPECT_STREQ(doc->child("actionSet").child_value("title"), "Warm");
    // A continuation added after the end runs at once; what it throws is dropped.
    EXPECT_NO_THROW(op->Completed([](XmlDocumentLoadOperation::Document, std::exception_ptr) {
        throw std::runtime_error("a failing continuation");
    }));
    bool ran = false;
    op->Completed([&](XmlDocumentLoadOperation::Document d, std::exception_ptr e) {
        ran = true;
        EXPECT_EQ(d, doc);
        EXPECT_FALSE(e);
    });
    EXPECT_TRUE(ran);
}

TEST_F(XmlLoadTest, FailsForMissingBrokenAndNullFiles) {
    auto missing = Put(L"gone.xml", "<a/>");
    // The StorageFile object outlives the file on disk, so this load gets a non-null pointer to a
    // path that is gone.
    missing->Delete();
    const std::vector<std::shared_ptr<platform::StorageFile>> files = {
        Put(L"broken.xml", "<a><b></a>"), Put(L"text.xml", "not xml at all <"), missing, nullptr};
    for (const auto& file : files) {
        auto op = XmlDocumentLoadFromFileAsync(file);
        // Atomic because the load may still be running when the continuation is added, and it may
        // then be called from another thread.
        std::atomic<int> calls{0};
        std::atomic<bool> failed{false};
        // Added before the counting continuation on purpose: if its exception were not contained,
        // the next one would not run and the count would stay 0.
        op->Completed([](XmlDocumentLoadOperation::Document, std::exception_ptr) {
            throw std::runtime_error("a failing continuation");
        });
        op->Completed([&](XmlDocumentLoadOperation::Document d, std::exception_ptr e) {
            failed = !d && e;
            ++calls;
        });
        EXPECT_ANY_THROW(op->GetResults());
        // Wait returns normally for a failed load too; the error comes out of GetResults. The
        // continuations are expected to have run by the time it returns.
        op->Wait();
        EXPECT_EQ(calls.load(), 1);
        EXPECT_TRUE(failed.load());
    }
}

}  // namespace

namespace {

TEST_F(XmlLoadTest, DataWriterStoresThenFlushesIntoTheFile) {
    auto file = Put(L"out.bin", "old");
    auto writer = NewDataWriter(std::make_shared<FileOutputStream>(file));
    writer->WriteBytes({'a', 'b'});
    writer->WriteByte('c');
    // In UTF-8 é takes two bytes and the exclamation mark one, so the string adds 3 to the 3 bytes
    // already there, 6 in all.
    EXPECT_EQ(writer->WriteString(L"\u00e9!"), 3u);
    EXPECT_EQ(writer->UnstoredBufferLength(), 6u);
    EXPECT_EQ(writer->Store(), 6u);
    EXPECT_EQ(writer->UnstoredBufferLength(), 0u);
    // Nothing reaches the file before the flush.
    EXPECT_EQ(file->ReadAll(), (std::vector<uint8_t>{'o', 'l', 'd'}));
    writer->Flush();
    EXPECT_EQ(file->ReadAll(), (std::vector<uint8_t>{'a', 'b', 'c', 0xC3, 0xA9, '!'}));
    // Bytes not stored are not flushed; stored ones follow the earlier ones.
    writer->WriteByte('x');
    writer->Flush();
    EXPECT_EQ(file->ReadAll().size(), 6u);
    writer->Store();
    writer->Flush();
    EXPECT_EQ(file->ReadAll().back(), 'x');

    EXPECT_THROW(FileOutputStream(nullptr), platform::PlatformException);
    // A second handle to the same path, built as read-only. The refusal shows at Flush, since
    // Store does not touch the file yet.
    const auto readOnly = std::make_shared<platform::StorageFile>(file->FsPath(), home_.Root(), true);
    auto denied = NewDataWriter(std::make_shared<FileOutputStream>(readOnly));
    denied->WriteByte('z');
    denied->Store();
    EXPECT_THROW(denied->Flush(), platform::PlatformException);
    // The first flush left 6 bytes and 'x' made 7; the refused 'z' must not change that.
    EXPECT_EQ(file->ReadAll().size(), 7u);
}

}  // namespace
