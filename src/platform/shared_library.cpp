/*
 * Opens libraries and looks up symbols through dlopen and dlsym, reporting failure as null plus a
 * message; the browser versions fail every call the same way.
 */
#include "platform/shared_library.h"

#if !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

namespace platform {

#if defined(__EMSCRIPTEN__)

void* OpenSharedLibrary(const char* file, std::string& error) {
    error = std::string("cannot load ") + file + ": no shared libraries in the browser";
    return nullptr;
}

void* FindSymbol(void*, const char*, const char* name, std::string& error) {
    error = std::string(name) + " not found";
    return nullptr;
}

#else

void* OpenSharedLibrary(const char* file, std::string& error) {
    // RTLD_NOW makes unresolved functions fail here instead of at their first call; RTLD_LOCAL
    // keeps these symbols from resolving references in libraries loaded later.
    void* library = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = ::dlerror();
        error = std::string("cannot load ") + file + ": " + (why ? why : "unknown error");
    }
    return library;
}

void* FindSymbol(void* library, const char* file, const char* name, std::string& error) {
    // A null handle must not reach dlsym, which on Linux reads it as RTLD_DEFAULT and searches the
    // whole process.
    void* symbol = library ? ::dlsym(library, name) : nullptr;
    if (!symbol) error = std::string(name) + " not found in " + file;
    return symbol;
}

#endif

}  // namespace platform
