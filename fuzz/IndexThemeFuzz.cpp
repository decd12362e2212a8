// The icon theme's index.theme files (`IconTheme::parseDirectories`), read
// from the system's icon folders, which anyone may fill. Every folder given
// back must have a name, a design size above 0 and a scale of at least 1;
// inherited theme names are trimmed and not empty; parsing is the same twice.
#include "UI/IconTheme.h"
#include <QByteArray>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringList inherits;
    const std::vector<IconThemeDirectory> dirs = IconTheme::parseDirectories(text, &inherits);
    for (const IconThemeDirectory& d : dirs)
        if (d.path.isEmpty() || d.path != d.path.trimmed() || d.size <= 0 || d.scale < 1) std::abort();
    for (const QString& name : inherits)
        if (name.isEmpty() || name != name.trimmed()) std::abort();
    QStringList again;
    const std::vector<IconThemeDirectory> second = IconTheme::parseDirectories(text, &again);
    if (second.size() != dirs.size() || again != inherits) std::abort();
    for (size_t i = 0; i < dirs.size(); ++i)
        if (second[i].path != dirs[i].path || second[i].size != dirs[i].size || second[i].scale != dirs[i].scale)
            std::abort();
    return 0;
}
