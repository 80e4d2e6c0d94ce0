/*
 * Forwards to the platform's shared services, collects output bytes in two stages and runs XML
 * loads off the calling thread. Bytes go from a DataWriter's buffer into a FileOutputStream on
 * Store and reach the file only on Flush, so saving needs both calls in that order. A load starts
 * in XmlDocumentLoadFromFileAsync, whose pool task hands the document or the exception to Finish,
 * and continuations and waiters are served from there.
 */
#include "bridge/RuntimeAccessors.h"

#include "platform/Diagnostics.h"

#include <cmath>
#include <mutex>

#include "bridge/PixelBuffer.h"
#include "bridge/StorageLocations.h"
#include "platform/Errors.h"

namespace Velmora_ {

std::shared_ptr<platform::StorageItemAccessList> GetFutureAccessList() { return platform::FutureAccessList(); }
platform::ApplicationData& GetCurrentApplicationData() { return platform::ApplicationData::Current(); }
platform::Package& GetCurrentPackage() { return platform::Package::Current(); }
platform::ResourceManager& GetResourceManager() { return platform::ResourceManager::Current(); }

bool HasInternetAccess() {
    auto profile = platform::NetworkInformation::GetInternetConnectionProfile();
    return profile && profile->GetNetworkConnectivityLevel() == platform::NetworkConnectivityLevel::InternetAccess;
}

FileOutputStream::FileOutputStream(std::shared_ptr<platform::StorageFile> file) : file_(std::move(file)) {
    if (!file_) platform::Throw(platform::E_INVALIDARG_CODE, "no file");
}

void FileOutputStream::Write(const uint8_t* data, std::size_t size) {
    std::lock_guard<std::mutex> lock(mutex_);
    written_.insert(written_.end(), data, data + size);
}

void FileOutputStream::Flush() {
    std::lock_guard<std::mutex> lock(mutex_);
    // The collected bytes are kept after the write, because the next flush replaces the whole file
    // again: 3 bytes, a flush, 2 more bytes and a flush write 3 bytes and then all 5.
    file_->WriteAll(written_);
}

// The count is of UTF-8 bytes, not characters, and neither a length nor a terminator is added.
uint32_t DataWriter::WriteString(const std::wstring& text) {
    const std::string utf8 = WideToNarrow(text);
    buffer_.insert(buffer_.end(), utf8.begin(), utf8.end());
    return static_cast<uint32_t>(utf8.size());
}

uint32_t DataWriter::Store() {
    if (!stream_) platform::Throw(platform::E_INVALIDARG_CODE, "no stream");
    const auto count = static_cast<uint32_t>(buffer_.size());
    stream_->Write(buffer_.data(), buffer_.size());
    buffer_.clear();
    return count;
}

void DataWriter::Flush() {
    if (!stream_) platform::Throw(platform::E_INVALIDARG_CODE, "no stream");
    stream_->Flush();
}

std::shared_ptr<DataWriter> NewDataWriter(std::shared_ptr<FileOutputStream> stream) {
    return std::make_shared<DataWriter>(std::move(stream));
}

void XmlDocumentLoadOperation::Completed(Completion completion) {
    if (!completion) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Finish sets done_ and takes the list under this same lock, so a continuation is either
        // queued in time or sees done_ here; it cannot be lost or run twice.
        if (!done_) {
            completions_.push_back(std::move(completion));
            return;
        }
    }
    Run(completion);
}

void XmlDocumentLoadOperation::Run(const Completion& completion) {
    // A failing continuation keeps neither the others nor the waiters from running.
    try {
        completion(document_, error_);
    } catch (const std::exception& e) {
        // The continuation is the last to hear of the load: there is nobody
        // to hand its own failure to but the log.
        platform::LogDiagnostic(std::string("XML load continuation failed: ") + e.what());
    }
}

XmlDocumentLoadOperation::Document XmlDocumentLoadOperation::GetResults() {
    // Waits before locking, since Finish needs mutex_ to deliver the result. A continuation queued
    // before the end must not call this: the event is set only after it returns.
    finished_.Wait();
    std::lock_guard<std::mutex> lock(mutex_);
    if (error_) std::rethrow_exception(error_);
    return document_;
}

void XmlDocumentLoadOperation::Finish(Document document, std::exception_ptr error) {
    std::vector<Completion> completions;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        document_ = std::move(document);
        error_ = error;
        done_ = true;
        completions.swap(completions_);
    }
    // Runs without the lock, so a continuation may call Completed on the same operation.
    for (const auto& c : completions) Run(c);
    finished_.Set();
}

std::shared_ptr<XmlDocumentLoadOperation> XmlDocumentLoadFromFileAsync(
    const std::shared_ptr<platform::StorageFile>& file) {
    auto op = std::make_shared<XmlDocumentLoadOperation>();
    // The task's copy of op keeps the operation alive even when the caller drops the returned
    // pointer.
    platform::RunOnThreadPool([op, file] {
        XmlDocumentLoadOperation::Document document;
        std::exception_ptr error;
        try {
            document = LoadXmlFileSync(file);
        } catch (...) {
            error = std::current_exception();
        }
        op->Finish(std::move(document), error);
    });
    return op;
}

}  // namespace Velmora_
