#pragma once
#include "QuillCoreStreams.h"
#include "UI/MessagePresenter.h"
#include <sstream>
#include <string>
#include <vector>

// Answers every notice as told and keeps what it was shown.
class FakePresenter : public MessagePresenter {
public:
    MessageAnswer show(const MessageNotice& notice) override {
        shown.push_back(notice);
        return answer;
    }
    std::vector<MessageNotice> shown;
    MessageAnswer answer{true, false};
};

// Collects what is written to the program's log stream `out`.
class OutCapture {
public:
    OutCapture() : m_saved(out) { out = &m_stream; }
    ~OutCapture() { out = m_saved; }
    std::string text() const { return m_stream.str(); }
    bool has(const std::string& part) const { return text().find(part) != std::string::npos; }

private:
    std::ostream* m_saved;
    std::ostringstream m_stream;
};
