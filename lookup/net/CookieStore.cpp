#include "CookieStore.h"

#include "CookieJar.h"
#include "QueryUrl.h"

#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace xjt {

namespace {

// The module is found where the program's own libraries are: beside the program on Windows, and
// on Linux in a folder the program names for it (its run path, which the build sets). It stays
// loaded for the rest of the process.
NewCookieJar LoadCookieRules() {
#ifdef _WIN32
    HMODULE module = LoadLibraryW(L"" XJT_COOKIE_RULES_FILE);
    if (module == nullptr)
        throw std::runtime_error("cannot load " XJT_COOKIE_RULES_FILE);
    auto* entry = reinterpret_cast<void*>(GetProcAddress(module, kNewCookieJar));
#else
    void* module = dlopen(XJT_COOKIE_RULES_FILE, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        throw std::runtime_error(dlerror());
    void* entry = dlsym(module, kNewCookieJar);
#endif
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
