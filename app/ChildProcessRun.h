#pragma once
#include <chrono>
#include <functional>
#include <string>

// Runs `work` in a child process and hands back the bytes it returns, so
// that outside code that crashes or never returns (an image decoder on a
// hostile file) costs only the child: past `limit` it is killed. The child
// is a fork of this process with only the calling thread, so `work` must
// not wait for other threads, take locks they may hold, or log; it should
// only compute from what it was given. False when the child crashed, was
// killed, or could not be started; `reason` then says which.
bool runInChildProcess(const std::function<std::string()>& work, std::chrono::milliseconds limit, std::string& result,
                       std::string& reason);
