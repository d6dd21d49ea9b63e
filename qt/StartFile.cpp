/*
 * Finds the file argument and defers opening it to the onShown callback, leaving the options
 * untouched when no file is named.
 */
#include "qt/StartFile.h"

#include "app/Frame.h"
#include "app/WinMain.h"

#include <QFile>

std::string StartFileArgument(const QStringList& arguments)
{
    bool options = true;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (options && argument == QStringLiteral("--")) {
            options = false;
            continue;
        }
        // A lone "-" is skipped too, unless it follows "--".
        if (options && argument.startsWith(QLatin1Char('-'))) continue;
        return QFile::encodeName(argument).toStdString();
    }
    return "";
}

void OpenStartFile(StartOptions& options, const QStringList& arguments)
{
    const std::string file = StartFileArgument(arguments);
    if (file.empty()) return;
    // The path is captured by copy, since the callback outlives this call.
    options.onShown = [file](CK7T40FrameWnd& frame) { frame.OpenConfigFileAt(file); };
}
