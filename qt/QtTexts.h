// Qt's own texts and fonts for the run's language: the dialogs' buttons and captions, the file
// dialog and the line edit's menu come from Qt's translations (Debian's qt6-translations-l10n),
// and Chinese text is drawn with a Chinese font where the system has one.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// Loads Qt's translations for the language (0 English, else Chinese), in place of any loaded
// before, and makes its locale the default one. False when Chinese was asked for and no
// translation of Qt could be loaded (Qt's texts then stay English).
bool UseQtLanguage(int language);
// Whether the file dialogs are Qt's own: they speak the run's language, where the desktop's
// speak the desktop's. True once UseQtLanguage chose Chinese.
bool UseOwnFileDialogs();

// The system's font families for Simplified Chinese, best first ("Noto Sans CJK SC", ...); for a
// fixed-width font the fixed-width ones first. Empty when it has none.
QStringList ChineseFontFamilies(bool fixedWidth = false);
// The families a widget's font asks for: the family it really draws with first (Latin text keeps
// its look), then a Chinese one, so that Chinese text gets Simplified Chinese glyph forms rather
// than whatever font the fallback finds first (Japanese ones, or none: boxes). A generic name
// ("Sans Serif", "monospace") is taken as the font it stands for: in a list Qt passes over it,
// and the Chinese font would draw every text.
QStringList WithChineseFallback(const QFont& font, bool fixedWidth = false);
// The application font asks for a Chinese family after its own.
void UseChineseCapableFont();

// Qt writes the file dialog's dates and sizes in the system's locale, which it reads from the
// environment once, when it starts: for the Chinese window (language non-zero) LC_TIME and
// LC_MESSAGES become zh_CN.UTF-8 where the user set neither them nor LC_ALL. What an earlier run
// set this way (before a language switch started this one) is taken back first. Call it before
// the QApplication is made.
void UseLanguageLocaleEnvironment(int language);
