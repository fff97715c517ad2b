/*
 * Loads the SQLite shared library at run time with dlopen and fills a table of its function
 * pointers once per process. Sqlite runs Load under std::call_once and keeps the outcome in a
 * static, so every caller gets the same table or the same failure text. The handle is never
 * closed.
 */
#include "monitor/history/sqlite_library.h"

#include <dlfcn.h>

#include <mutex>

using namespace Qt::Literals::StringLiterals;

namespace monitor {

namespace {

// The library's run-time name (the package libsqlite3-0); version 3 keeps its interface.
constexpr const char* kLibraryName = "libsqlite3.so.0";

// isLoaded is true only when dlopen succeeded and every symbol resolved; otherwise failure holds
// the reason and the pointers may be partly filled.
struct Loaded {
    SqliteLibrary library;
    bool isLoaded = false;
    QString failure;
};

template <typename Function>
bool Resolve(void* handle, const char* name, Function& function, QString& failure) {
    function = reinterpret_cast<Function>(dlsym(handle, name));
    // Only the first missing symbol is named: a later miss leaves the failure text as it is.
    if (function == nullptr && failure.isEmpty()) {
        failure = u"%1 has no %2"_s.arg(QLatin1StringView(kLibraryName), QLatin1StringView(name));
    }
    return function != nullptr;
}

Loaded Load() {
    Loaded loaded;
    // Kept for the program's life: its functions are used until the end.
    void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // dlerror can return null, in which case the message names the library instead.
        const char* reason = dlerror();
        loaded.failure = u"the SQLite library cannot be loaded (%1)"_s.arg(
            reason != nullptr ? QString::fromLocal8Bit(reason) : QString::fromLatin1(kLibraryName));
        return loaded;
    }
    SqliteLibrary& l = loaded.library;
    QString& f = loaded.failure;
    // Bitwise & rather than && so that every Resolve runs even after one fails; the result is
    // still true only when all of them found their symbol.
    const bool all =
        Resolve(handle, "sqlite3_open_v2", l.open_v2, f) &
        Resolve(handle, "sqlite3_close_v2", l.close_v2, f) &
        Resolve(handle, "sqlite3_extended_result_codes", l.extended_result_codes, f) &
        Resolve(handle, "sqlite3_busy_timeout", l.busy_timeout, f) &
        Resolve(handle, "sqlite3_extended_errcode", l.extended_errcode, f) &
        Resolve(handle, "sqlite3_errmsg", l.errmsg, f) &
        Resolve(handle, "sqlite3_errstr", l.errstr, f) &
        Resolve(handle, "sqlite3_exec", l.exec, f) & Resolve(handle, "sqlite3_free", l.free, f) &
        Resolve(handle, "sqlite3_changes", l.changes, f) &
        Resolve(handle, "sqlite3_prepare_v3", l.prepare_v3, f) &
        Resolve(handle, "sqlite3_finalize", l.finalize, f) &
        Resolve(handle, "sqlite3_step", l.step, f) & Resolve(handle, "sqlite3_reset", l.reset, f) &
        Resolve(handle, "sqlite3_clear_bindings", l.clear_bindings, f) &
        Resolve(handle, "sqlite3_bind_int64", l.bind_int64, f) &
        Resolve(handle, "sqlite3_bind_blob", l.bind_blob, f) &
        Resolve(handle, "sqlite3_column_type", l.column_type, f) &
        Resolve(handle, "sqlite3_column_int64", l.column_int64, f) &
        Resolve(handle, "sqlite3_column_double", l.column_double, f) &
        Resolve(handle, "sqlite3_column_blob", l.column_blob, f) &
        Resolve(handle, "sqlite3_column_bytes", l.column_bytes, f) &
        Resolve(handle, "sqlite3_wal_hook", l.wal_hook, f) &
        Resolve(handle, "sqlite3_wal_checkpoint_v2", l.wal_checkpoint_v2, f);
    loaded.isLoaded = all;
    return loaded;
}

}  // namespace

const SqliteLibrary* Sqlite(QString* failure) {
    static std::once_flag once;
    static Loaded loaded;
    // call_once makes the first caller load the library and any concurrent callers wait for it; a
    // failed load is not retried, so later calls report the same failure.
    std::call_once(once, [] { loaded = Load(); });
    if (!loaded.isLoaded) {
        // failure may be null when the caller only needs to know whether the library is there.
        if (failure != nullptr) {
            *failure = loaded.failure;
        }
        return nullptr;
    }
    return &loaded.library;
}

}  // namespace monitor
