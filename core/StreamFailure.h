#pragma once
#include <new>
#include <string>
#include <string_view>

// Runs `read` over one of the G3D streams, which throw a plain character
// string (the reason) when data is damaged or cut short. When it throws,
// `what` + " \"" + reason + "\"" + `after` is appended to `error` and the
// answer is false; otherwise the answer is what `read` answered. Running out
// of memory counts as the reason "Out of memory".
template <class Read>
bool readStream(std::string& error, std::string_view what, std::string_view after, Read&& read) {
    const char* reason = nullptr;
    try {
        return read();
    } catch (const char* thrown) {
        reason = thrown;
    } catch (const std::bad_alloc&) {
        reason = "Out of memory";
    }
    error.append(what).append(" \"").append(reason ? reason : "").append("\"").append(after);
    return false;
}

// The usual end of such a line: a line break and the file's path.
inline std::string inFile(const std::string& path) { return "\n" + path + "\".\n"; }
