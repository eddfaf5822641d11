#pragma once
// Collects what the code under test writes to the process's standard error, at the descriptor,
// so it sees exactly what a redirected stream would receive. The C runtime turns "\n" into
// "\r\n" on its way out in text mode; Text() turns it back, so tests compare plain lines.
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "test_files.h"

class StderrCapture {
public:
    StderrCapture() {
        wchar_t folder[MAX_PATH];
        GetTempPathW(MAX_PATH, folder);
        GetTempFileNameW(folder, L"err", 0, path_);
        std::fflush(stderr);
        file_ = _wopen(path_, _O_WRONLY | _O_TRUNC | _O_TEXT, _S_IREAD | _S_IWRITE);
        saved_ = _dup(2);
        _dup2(file_, 2);
    }
    ~StderrCapture() {
        Restore();
        _wunlink(path_);
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Ends the capture and gives what was written, with line ends as the program wrote them.
    std::string Text() {
        Restore();
        return test_files::AsWritten(test_files::ReadAll(path_));
    }

    // The same, for what was written as wide text (the runtime narrows it in the ANSI code page).
    std::wstring WideText() {
        const std::string text = Text();
        std::wstring wide(text.size(), L'\0');
        const int units = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                              static_cast<int>(wide.size()));
        wide.resize(units > 0 ? units : 0);
        return wide;
    }

private:
    void Restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        _dup2(saved_, 2);
        _close(saved_);
        _close(file_);
        saved_ = -1;
    }

    wchar_t path_[MAX_PATH] = {};
    int file_ = -1;
    int saved_ = -1;
};
