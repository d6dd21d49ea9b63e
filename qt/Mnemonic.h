// A button's text with its key letter marked for Qt: "Read" with R -> "&Read", "Log out" with G
// -> "Lo&g out"; a text without that letter gets it in brackets, as Chinese texts do:
// "读取参数" with R -> "读取参数(&R)". An '&' of the text itself stays one ("&&").
#pragma once

#include <QString>

QString MnemonicText(const QString& text, const QString& key);
// The text as the user reads it: the marks gone, "&&" one '&' again.
QString WithoutMnemonic(const QString& text);
