#include "CookieStore.h"

#include "CookieJar.h"
#include "QueryUrl.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace xjt {

namespace {

#ifdef _WIN32
// Beside the program, where Windows looks first.
void* OpenModule(const char* file) {
    return reinterpret_cast<void*>(LoadLibraryA(file));
}

void* EntryOf(void* module) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), kNewCookieJar));
}
#else
// The folders the program itself loads libraries from: its run path, which names the module's
// folder, then the system's. Asked of the program rather than left to dlopen, which searches
// the run path of whoever calls it, and that is the sanitizers' library when they stand in
// front of it.
std::vector<std::string> ProgramLibraryFolders() {
    void* program = dlopen(nullptr, RTLD_NOW);
    Dl_serinfo size;
    if (program == nullptr || dlinfo(program, RTLD_DI_SERINFOSIZE, &size) != 0)
        return {};
    std::vector<std::max_align_t> buffer(size.dls_size / sizeof(std::max_align_t) + 1);
    auto* info = reinterpret_cast<Dl_serinfo*>(buffer.data());
    *info = size;
    if (dlinfo(program, RTLD_DI_SERINFO, info) != 0)
        return {};
    std::vector<std::string> folders;
    for (unsigned int i = 0; i < info->dls_cnt; ++i)
        folders.emplace_back(info->dls_serpath[i].dls_name);
    return folders;
}

void* OpenModule(const char* file) {
    for (const std::string& folder : ProgramLibraryFolders()) {
        if (void* module = dlopen((folder + '/' + file).c_str(), RTLD_NOW | RTLD_LOCAL))
            return module;
    }
    return nullptr;
}

void* EntryOf(void* module) {
    return dlsym(module, kNewCookieJar);
}
#endif

// Loaded once, and kept for the rest of the process.
NewCookieJar LoadCookieRules() {
    void* module = OpenModule(XJT_COOKIE_RULES_FILE);
    if (module == nullptr)
        throw std::runtime_error("cannot load the cookie module " XJT_COOKIE_RULES_FILE);
    void* entry = EntryOf(module);
    if (entry == nullptr)
        throw std::runtime_error(XJT_COOKIE_RULES_FILE " has no cookie jar");
    return reinterpret_cast<NewCookieJar>(entry);
}

CookieAddress AddressOf(const QueryUrl& url) {
    return {url.host, url.port, url.Path()};
}

} // namespace

CookieStore::CookieStore() {
    static const NewCookieJar newJar = LoadCookieRules();
    jar_.reset(newJar());
}

CookieStore::~CookieStore() = default;

void CookieStore::TakeFromReply(const QueryUrl& url, const std::vector<std::string>& setCookies) {
    jar_->TakeFromReply(AddressOf(url), setCookies);
}

QString CookieStore::HeaderFor(const QueryUrl& url) const {
    return jar_->HeaderFor(AddressOf(url));
}

} // namespace xjt
