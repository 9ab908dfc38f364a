/*
 * Finds and loads RCDATA string resources into string tables and keeps two process-wide tables:
 * the reader's own messages and the library's English strings. Each Init unit opens its table once
 * and publishes its address through a setter. Each Done unit withdraws the address before deleting
 * the resource, so no freed table stays reachable.
 */
#include "KvSrMgr.h"

#include "KvConst.h"
#include "KvStr.h"

namespace kv {

namespace {

TKvStringResource* g_resourceManagerStrings = nullptr;
TKvStringResource* g_libraryStrings = nullptr;

constexpr size_t kMaxResourceName = 255;

// The name fills the message's "%s", for example "String resource not found:
// KVLIB3_STRINGS_ENGLISH".
[[noreturn]] void RaiseReaderError(TKvReaderMessage id, const std::string& name) {
    throw ETpsStringResourceError(FillPlaceholder(ReaderMessage(id), name));
}

using TPublishTable = void (*)(const TKvStringTable*);

void OpenGlobalTable(TKvStringResource*& slot, const char* name, TPublishTable publish) {
    // A second Init keeps the first table. If the constructor throws, `slot` is never assigned and
    // stays null.
    if (slot) return;
    // A null instance makes OpenAndCheck search the program's own module.
    slot = new TKvStringResource(nullptr, name);
    publish(&slot->Table());
}

void CloseGlobalTable(TKvStringResource*& slot, TPublishTable publish) {
    // The published address is cleared before the delete, so nothing can reach the freed table in
    // between.
    publish(nullptr);
    delete slot;
    slot = nullptr;
}

}  // namespace

TKvStringResource::TKvStringResource(HINSTANCE instance, const std::string& resourceName) {
    SelectResource(instance, resourceName);
}

void TKvStringResource::SelectResource(HINSTANCE instance, const std::string& resourceName) {
    ReleaseResource();
    // An empty name leaves the object with its resource released and no table opened.
    if (!resourceName.empty()) OpenAndCheck(instance, resourceName);
}

void TKvStringResource::OpenAndCheck(HINSTANCE instance, const std::string& resourceName) {
    const std::string name = resourceName.substr(0, kMaxResourceName);
    HMODULE program = ::GetModuleHandleA(nullptr);
    // A lookup in a given instance that fails is retried once in the program module; a null
    // instance searches the program module once.
    HMODULE module = instance ? instance : program;
    HRSRC found = ::FindResourceA(module, name.c_str(), RT_RCDATA);
    if (!found && module != program) {
        module = program;
        found = ::FindResourceA(module, name.c_str(), RT_RCDATA);
    }
    if (!found) RaiseReaderError(srmResourceNotFound, name);
    // A loaded resource lives as long as its module: there is nothing to free.
    HGLOBAL loaded = ::LoadResource(module, found);
    if (!loaded) RaiseReaderError(srmCannotOpen, name);
    const void* data = ::LockResource(loaded);
    // This message has no placeholder, so no name is filled in.
    if (!data) throw ETpsStringResourceError(ReaderMessage(srmCannotLock));
    // Open checks and copies the bytes, and throws ETpsStringResourceError on a malformed table.
    table_.Open(static_cast<const uint8_t*>(data), ::SizeofResource(module, found));
}

void InitKvSrMgrUnit() { OpenGlobalTable(g_resourceManagerStrings, "KVSRMGR_STRINGS", SetResourceManagerStrings); }
void DoneKvSrMgrUnit() { CloseGlobalTable(g_resourceManagerStrings, SetResourceManagerStrings); }
void InitKvConstUnit() { OpenGlobalTable(g_libraryStrings, "KVLIB3_STRINGS_ENGLISH", SetLibraryStrings); }
void DoneKvConstUnit() { CloseGlobalTable(g_libraryStrings, SetLibraryStrings); }

}  // namespace kv
