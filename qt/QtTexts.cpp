#include "qt/QtTexts.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

bool g_ownFileDialogs = false;

// Fonts made for Chinese, in the order they are preferred; the rest of the system's
// Simplified Chinese families follow.
const char* const kPreferred[] = {"Noto Sans CJK SC",    "Source Han Sans SC", "Source Han Sans CN",
                                  "WenQuanYi Micro Hei", "WenQuanYi Zen Hei",  "Droid Sans Fallback",
                                  "AR PL UMing CN",      "AR PL UKai CN"};
const char* const kPreferredFixed[] = {"Noto Sans Mono CJK SC", "WenQuanYi Micro Hei Mono", "WenQuanYi Zen Hei Mono"};

// Qt 6 moved the names of file types ("Folder", "Drive", "%1 File", ...) from the file dialog
// to the icon provider, and its Chinese catalog still has them under the file dialog: the
// file dialog's type column read "Folder". This asks Qt's own catalog under the old name.
class MovedTextsTranslator : public QTranslator {
public:
    explicit MovedTextsTranslator(const QTranslator& qt) : m_qt(qt) {}
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return QString();
        return m_qt.translate("QFileDialog", source, disambiguation, n);
    }

private:
    const QTranslator& m_qt;
};

}  // namespace

bool UseQtLanguage(int language)
{
    static QTranslator* qt = nullptr;
    static QTranslator* moved = nullptr;
    if (moved) {
        QCoreApplication::removeTranslator(moved);
        delete moved;
        moved = nullptr;
    }
    if (qt) {
        QCoreApplication::removeTranslator(qt);
        delete qt;
        qt = nullptr;
    }
    g_ownFileDialogs = language != 0;
    if (language == 0) {
        QLocale::setDefault(QLocale::system());
        return true;
    }
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    qt = new QTranslator;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (qt->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"), folder) &&
        QCoreApplication::installTranslator(qt)) {
        // Installed last, asked first.
        moved = new MovedTextsTranslator(*qt);
        QCoreApplication::installTranslator(moved);
        return true;
    }
    delete qt;
    qt = nullptr;
    return false;
}

bool UseOwnFileDialogs()
{
    return g_ownFileDialogs;
}

QStringList ChineseFontFamilies(bool fixedWidth)
{
    const QStringList present = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    QStringList families;
    const auto take = [&](const QString& family) {
        if (present.contains(family) && !families.contains(family)) families << family;
    };
    if (fixedWidth)
        for (const char* family : kPreferredFixed) take(QString::fromLatin1(family));
    for (const char* family : kPreferred) take(QString::fromLatin1(family));
    // Families that are made for another CJK language come last: their forms of shared
    // characters are not the Chinese ones.
    for (const QString& family : present)
        if (!family.contains(QStringLiteral("JP")) && !family.contains(QStringLiteral("KR"))) take(family);
    return families;
}

QStringList WithChineseFallback(const QFont& font, bool fixedWidth)
{
    const QString family = QFontInfo(font).family();
    QStringList families{family};
    const QStringList chinese = ChineseFontFamilies(fixedWidth);
    if (!chinese.isEmpty() && chinese.first() != family) families << chinese.first();
    return families;
}

void UseChineseCapableFont()
{
    QFont font = QApplication::font();
    font.setFamilies(WithChineseFallback(font));
    QApplication::setFont(font);
}

void UseLanguageLocaleEnvironment(int language)
{
    constexpr const char* kMarker = "DTU_LOCALE_SET";
    // What an earlier run of the program set for its language (before a language switch
    // started this one) goes; the user's own settings stay.
    if (const char* set = std::getenv(kMarker)) {
        std::istringstream names{std::string(set)};
        for (std::string name; names >> name;)
            if (name == "LC_TIME" || name == "LC_MESSAGES") ::unsetenv(name.c_str());
        ::unsetenv(kMarker);
    }
    if (language == 0 || std::getenv("LC_ALL")) return;
    std::string set;
    for (const char* name : {"LC_TIME", "LC_MESSAGES"}) {
        if (std::getenv(name)) continue;
        ::setenv(name, "zh_CN.UTF-8", 1);
        set += std::string(set.empty() ? "" : " ") + name;
    }
    if (!set.empty()) ::setenv(kMarker, set.c_str(), 1);
}
