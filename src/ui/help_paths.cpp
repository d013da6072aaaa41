// Where the help and the icon are: beside an installed program, else in the
// sources the program was built from.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>

#include "ui/help_windows.h"

namespace {

// Beside an installed program, else where the build's sources are.
QString data_file(const char* from_bin, const char* in_sources) {
    const QString installed = QDir(QCoreApplication::applicationDirPath()).filePath(from_bin);
    if (QFileInfo::exists(installed)) return QFileInfo(installed).canonicalFilePath();
    return QString(ZK_SOURCE_DIR) + "/" + in_sources;
}

}  // namespace

QString help_dir() { return QFileInfo(data_file(ZK_HELP_DIR_FROM_BIN "/index.html", "help/index.html")).path(); }

QIcon program_icon() { return QIcon(data_file(ZK_ICON_FROM_BIN, "desktop/zodikon.svg")); }

QString home_page_address() {
    const QString fallback = QUrl::fromLocalFile(help_dir() + "/index.html").toString();
    return QSettings("Zodikon", "Zodikon").value("browser/home", fallback).toString();
}

QString search_page_address() {
    const QString fallback = QUrl::fromLocalFile(help_dir() + "/search.html").toString();
    return QSettings("Zodikon", "Zodikon").value("browser/search", fallback).toString();
}
