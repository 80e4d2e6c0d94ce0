/*
 * Opens the folders the app reads and writes, and loads, saves and queries small files and XML
 * documents. Folder getters lead to the access list, the known folders, the app's data or its
 * package, and most of them create a missing folder on the way. The Sync helpers do their work on
 * the calling thread and report failure by throwing, while the Async save and the reset of the
 * output folder move file work to the thread pool. The XML selectors turn a bad or unmatched XPath
 * into an empty or default value instead of an exception.
 */
#include "bridge/StorageLocations.h"

#include <sstream>

#include "bridge/RuntimeAccessors.h"
#include "platform/Diagnostics.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/Threading.h"

namespace Velmora_ {

using platform::CreationCollisionOption;

namespace {

FolderPtr DefaultOutputFolder() {
    return platform::KnownFolders::PicturesLibrary()->CreateFolder(kDefaultOutputFolderName,
                                                                   CreationCollisionOption::OpenIfExists);
}

// Appends text and CDATA in document order, descending into child elements and passing over
// comments: <a>1<b>2</b>3</a> gives "123".
void InnerText(const pugi::xml_node& node, std::string& out) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) out += child.value();
        else if (child.type() == pugi::node_element) InnerText(child, out);
    }
}

}  // namespace

FolderPtr GetOutputFolderSync() {
    // The user's stored folder wins; a null from the list leads to the default folder, created on
    // first use.
    if (auto stored = GetStoredOutputFolder()) return stored;
    return DefaultOutputFolder();
}

FolderPtr GetStoredOutputFolder() { return platform::FutureAccessList()->GetFolder(kOutputPathToken); }

void ResetOutputFolder(std::function<void(const std::wstring&)> setText) {
    auto list = platform::FutureAccessList();
    if (!list->ContainsItem(kOutputPathToken)) return;
    list->Remove(kOutputPathToken);
    auto dispatcher = platform::CoreDispatcher::Main();
    // Opening the default folder may create it, so that is done on the pool and only the text
    // update goes back to the main dispatcher. The call returns before setText runs, so whatever
    // setText refers to must live until then.
    platform::RunOnThreadPool([dispatcher, setText = std::move(setText)] {
        const std::wstring path = DefaultOutputFolder()->Path();
        dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [setText, path] {
            if (setText) setText(path);
        });
    });
}

FolderPtr GetStoredInputFolder() { return platform::FutureAccessList()->GetFolder(kInputPathToken); }

FolderPtr GetKnownFolder() { return platform::KnownFolders::CameraRoll(); }

FolderPtr GetRecentsFolder() { return OpenLocalSubfolder(L"Recents"); }

FolderPtr GetSamplesFolder() { return OpenPackageSubfolder(L"Assets\\samples"); }

FolderPtr GetCollageFramesFolder() {
    return platform::ApplicationData::Current().TemporaryFolder()->CreateFolder(L"CollageFrames",
                                                                                CreationCollisionOption::OpenIfExists);
}

FolderPtr OpenLocalSubfolder(const std::wstring& name) {
    return OpenSubfolderSync(platform::ApplicationData::Current().LocalFolder(), name);
}

FolderPtr OpenPackageSubfolder(const std::wstring& name) {
    // The package is read-only: open what is there.
    return platform::Package::Current().InstalledLocation()->GetFolder(name);
}

// Unlike RecreateSubfolderSync, which answers a null folder with null, this throws, so its result
// needs no check for a missing parent.
FolderPtr OpenSubfolderSync(const FolderPtr& folder, const std::wstring& name) {
    if (!folder) platform::Throw(platform::E_INVALIDARG_CODE, "no folder");
    return folder->CreateFolder(name, CreationCollisionOption::OpenIfExists);
}

// Asks for replacement, not opening: callers must not expect earlier content of the subfolder to
// remain.
FolderPtr RecreateSubfolderSync(const FolderPtr& folder, const std::wstring& name) {
    if (!folder) return nullptr;
    return folder->CreateFolder(name, CreationCollisionOption::ReplaceExisting);
}

FilePtr CreateFileSync(const FolderPtr& folder, const std::wstring& name, CreationCollisionOption option) {
    if (!folder) platform::Throw(platform::E_INVALIDARG_CODE, "no folder");
    return folder->CreateFile(name, option);
}

std::shared_ptr<StorageItem> FindStorageItemByName(const FolderPtr& folder, const std::wstring& name) {
    if (!folder) return nullptr;
    for (const auto& item : folder->GetItems()) {
        if (item.name != name) continue;
        // Only the matching entry is opened, and exactly one of file and folder is assigned.
        auto found = std::make_shared<StorageItem>();
        found->name = item.name;
        if (item.isFolder) found->folder = folder->GetFolder(item.name);
        else found->file = folder->GetFile(item.name);
        return found;
    }
    return nullptr;
}

void WriteBytesToFileSync(const FolderPtr& folder, const std::wstring& name, const std::vector<uint8_t>& bytes) {
    auto file = CreateFileSync(folder, name, CreationCollisionOption::ReplaceExisting);
    auto writer = NewDataWriter(std::make_shared<FileOutputStream>(file));
    writer->WriteBytes(bytes);
    // Store must come before Flush: the stream writes only what it has been given, so the other
    // order would write the file without these bytes.
    writer->Store();
    writer->Flush();
}

std::unique_ptr<pugi::xml_document> LoadXmlFileSync(const FilePtr& file, uint64_t maxBytes) {
    if (!file) platform::Throw(platform::E_INVALIDARG_CODE, "no file");
    const std::vector<uint8_t> bytes = file->ReadAll(maxBytes);
    auto doc = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result r = doc->load_buffer(bytes.data(), bytes.size());
    // An empty file fails here too, because pugixml finds no document element in it.
    if (!r) platform::Throw(platform::E_BAD_FORMAT_CODE, std::string("malformed XML: ") + r.description());
    return doc;
}

void SaveXmlFileSync(const pugi::xml_document& document, const FilePtr& file) {
    if (!file) platform::Throw(platform::E_INVALIDARG_CODE, "no file");
    // The whole text is built in memory before the file is touched, so a failure while serialising
    // leaves the old content in place.
    std::ostringstream out;
    document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    const std::string text = out.str();
    file->WriteAll(text.data(), text.size());
}

void SaveXmlFileAsync(std::shared_ptr<pugi::xml_document> document, FilePtr file, std::function<void(bool)> completion) {
    // The captured pointers keep document and file alive, but the document is not copied: the
    // caller should leave it unchanged until completion runs, which happens on a pool thread.
    platform::RunOnThreadPool([document, file, completion] {
        bool ok = false;
        try {
            // A null document ends as false without a log entry; a null file throws in
            // SaveXmlFileSync and is logged.
            if (document) {
                SaveXmlFileSync(*document, file);
                ok = true;
            }
        } catch (const std::exception& e) {
            // The completion hears of it as false.
            platform::LogDiagnostic(std::string("XML file not saved: ") + e.what());
        }
        if (completion) completion(ok);
    });
}

std::wstring SelectXmlString(const pugi::xml_node& node, const std::wstring& xpath) {
    try {
        const pugi::xpath_node found = node.select_node(platform::ToUtf8(xpath).c_str());
        if (!found) return L"";
        std::string text;
        // An XPath such as "@name" yields the attribute's value, while an element yields all the
        // text inside it.
        if (found.attribute()) text = found.attribute().value();
        else InnerText(found.node(), text);
        return platform::FromUtf8(text);
    } catch (const pugi::xpath_exception&) {
        return L"";
    }
}

int32_t SelectXmlInt(const pugi::xml_node& node, const std::wstring& xpath, int32_t defaultValue) {
    try {
        // Checked separately because SelectXmlString returns an empty string both for no match and
        // for an empty node. The default is for a missing node or a bad XPath only; a node that
        // holds "abc" gives 0, and "12px" gives 12.
        if (!node.select_node(platform::ToUtf8(xpath).c_str())) return defaultValue;
    } catch (const pugi::xpath_exception&) {
        return defaultValue;
    }
    const std::wstring text = SelectXmlString(node, xpath);
    size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t' || text[i] == L'\n' || text[i] == L'\r')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
    int64_t v = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        v = v * 10 + (text[i] - L'0');
        // Held at 2147483648 after each digit, so a long number cannot overflow v. That is one
        // above INT32_MAX, so INT32_MIN can still be reached: "-99999999999" ends as -2147483648,
        // and the same digits without the sign are cut to 2147483647 below.
        if (v > int64_t(INT32_MAX) + 1) v = int64_t(INT32_MAX) + 1;
    }
    if (negative) v = -v;
    if (v > INT32_MAX) v = INT32_MAX;
    return static_cast<int32_t>(v);
}

}  // namespace Velmora_
