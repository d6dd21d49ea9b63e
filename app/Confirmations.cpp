/*
 * Puts the question before something is lost: the case picks a text from the language file,
 * FillPlace fills its places, and the dialogs' answer is returned as it came. Nothing is reset or
 * discarded here; the caller acts on the result.
 */
#include "app/Confirmations.h"

#include "app/settings/Settings.h"
#include "ui/Dialogs.h"

namespace {

constexpr const char* kSection = "Confirm";

std::string Text(const char* key)
{
    return GetLangText(kSection, key);
}

}  // namespace

std::string FillPlace(std::string text, const std::string& name, const std::string& value)
{
    const std::string place = "{" + name + "}";
    // The search goes on behind the inserted value, so a value that holds the place itself, such
    // as "{port}" for port, is not replaced again without end.
    for (std::size_t at = text.find(place); at != std::string::npos; at = text.find(place, at + value.size()))
        text.replace(at, place.size(), value);
    return text;
}

bool ConfirmFactoryReset(CWindowWnd* owner, const std::string& model, const std::string& port)
{
    std::string text = Text(model.empty() ? "FactoryUnread" : "Factory");
    text = FillPlace(FillPlace(text, "model", model), "port", port);
    return GetDialogs().Ask(owner, {text, Text("FactoryCaption"), Text("FactoryYes"), Text("Cancel")});
}

bool ConfirmDiscard(CWindowWnd* owner, std::size_t changes, DiscardOf of)
{
    if (changes == 0) return true;
    const bool file = of == DiscardOf::FileEdits;
    const char* key =
        file ? (changes == 1 ? "DiscardFileOne" : "DiscardFile") : (changes == 1 ? "DiscardOne" : "Discard");
    const std::string text = FillPlace(Text(key), "count", std::to_string(changes));
    return GetDialogs().Ask(
        owner, {text, Text(file ? "DiscardFileCaption" : "DiscardCaption"), Text("DiscardYes"), Text("DiscardNo")});
}
