/*
 * Translates only the reason at the end of an error: in "a: b: is a folder" the text up to the
 * second ": " stays.
 */
#include "app/FileReasonText.h"

#include "app/settings/Settings.h"

std::string FileReasonText(const std::string& why)
{
    const std::size_t colon = why.rfind(": ");
    const std::size_t from = colon == std::string::npos ? 0 : colon + 2;
    if (from >= why.size()) return why;
    const std::string words = GetLangText("FileReason", why.substr(from));
    return words.empty() ? why : why.substr(0, from) + words;
}
