// One way each to reach a runtime service (those of the UI are the app's: app/UiAccessors.h).
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "platform/Runtime.h"
#include "platform/Storage.h"
#include "platform/Threading.h"

namespace Velmora_ {

std::shared_ptr<platform::StorageItemAccessList> GetFutureAccessList();
platform::ApplicationData& GetCurrentApplicationData();
platform::Package& GetCurrentPackage();
platform::ResourceManager& GetResourceManager();
// True exactly when a connection profile exists with internet access.
bool HasInternetAccess();

// Output to a file from its start: each flush replaces the file's content
// with everything written so far (a temporary file renamed over it).
class FileOutputStream {
public:
    explicit FileOutputStream(std::shared_ptr<platform::StorageFile> file);
    void Write(const uint8_t* data, std::size_t size);
    // Throws a PlatformException when the file cannot be written.
    void Flush();

private:
    std::mutex mutex_;
    std::shared_ptr<platform::StorageFile> file_;
    std::vector<uint8_t> written_;
};

// Buffers values and hands them to its stream on Store.
class DataWriter {
public:
    explicit DataWriter(std::shared_ptr<FileOutputStream> stream) : stream_(std::move(stream)) {}
    void WriteByte(uint8_t value) { buffer_.push_back(value); }
    void WriteBytes(const std::vector<uint8_t>& bytes) { buffer_.insert(buffer_.end(), bytes.begin(), bytes.end()); }
    // UTF-8; the number of bytes buffered.
    uint32_t WriteString(const std::wstring& text);
    uint32_t UnstoredBufferLength() const { return static_cast<uint32_t>(buffer_.size()); }
    // Moves the buffer to the stream; the number of bytes stored.
    uint32_t Store();
    // Flushes the stream (what was not stored stays in the buffer).
    void Flush();

private:
    std::shared_ptr<FileOutputStream> stream_;
    std::vector<uint8_t> buffer_;
};

std::shared_ptr<DataWriter> NewDataWriter(std::shared_ptr<FileOutputStream> stream);

// An XML load running on the thread pool.
class XmlDocumentLoadOperation {
public:
    using Document = std::shared_ptr<pugi::xml_document>;
    // Gets the document, or null and the load's error. Runs once, on the
    // thread that ends the load, or at once when the load has ended; what it
    // throws is dropped.
    using Completion = std::function<void(Document document, std::exception_ptr error)>;
    void Completed(Completion completion);
    // Waits; the document, or rethrows the load's error.
    Document GetResults();
    // Waits until the load and the continuations added before its end are done.
    void Wait() const { finished_.Wait(); }

private:
    friend std::shared_ptr<XmlDocumentLoadOperation> XmlDocumentLoadFromFileAsync(
        const std::shared_ptr<platform::StorageFile>& file);
    void Finish(Document document, std::exception_ptr error);
    void Run(const Completion& completion);

    std::mutex mutex_;
    bool done_ = false;
    Document document_;
    std::exception_ptr error_;
    std::vector<Completion> completions_;
    platform::Event finished_;
};

// Starts loading the file as an XML document; a null file, an unreadable one
// or one that is not well-formed XML ends the load with an error.
std::shared_ptr<XmlDocumentLoadOperation> XmlDocumentLoadFromFileAsync(
    const std::shared_ptr<platform::StorageFile>& file);

}  // namespace Velmora_
