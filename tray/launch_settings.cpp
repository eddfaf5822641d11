#include "launch_settings.h"

#include <string>

#include "tray_api.h"

namespace tray {

bool NarrowFolderPath(const wchar_t* path, char (&narrow)[kNarrowPathSize]) {
    for (std::size_t i = 0; i < kNarrowPathSize; ++i) {
        const unsigned unit = static_cast<unsigned>(path[i]);
        if (unit > 255) break;
        narrow[i] = static_cast<char>(unit);
        if (unit == 0) return true;
    }
    // A path cut short must never reach the shell.
    narrow[0] = '\0';
    return false;
}

}  // namespace tray

void LaunchSettings() {
    PWSTR folder = nullptr;
    if (FAILED(tray::Api().SHGetKnownFolderPath(FOLDERID_ProgramFiles, KF_FLAG_DEFAULT, nullptr, &folder))) return;

    char narrow[tray::kNarrowPathSize];
    if (!tray::NarrowFolderPath(folder, narrow)) {
        tray::Api().CoTaskMemFree(folder);
        return;
    }
    const std::string launchPath = std::string(narrow) + "\\Halcrest\\Galvane.exe";
    // Elevation comes from the settings program's own manifest; what the shell answers
    // (no file, elevation refused) is not ours to report.
    tray::Api().ShellExecuteA(nullptr, "open", launchPath.c_str(), nullptr, nullptr, SW_SHOW);
    tray::Api().CoTaskMemFree(folder);
    // The launch path goes last, as the function ends.
}
