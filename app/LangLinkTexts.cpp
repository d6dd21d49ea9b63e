/*
 * Maps each link text to a section and key of the language file, looked up at every call, so the
 * device link needs no knowledge of either.
 */
#include "app/LangLinkTexts.h"

#include "app/settings/Settings.h"

std::string LangLinkTexts::Text(LinkText text) const
{
    constexpr const char* kWorker = "WorkerJobThreadProc";
    switch (text) {
    case LinkText::Send: return GetLangText("ComSend", "send");
    case LinkText::SaveSuccess: return GetLangText(kWorker, "SaveSuccess");
    case LinkText::SaveError: return GetLangText(kWorker, "SaveError");
    case LinkText::FactorySuccess: return GetLangText(kWorker, "FactorySuccess");
    case LinkText::FactoryError: return GetLangText(kWorker, "FactoryError");
    case LinkText::OutTime: return GetLangText(kWorker, "OutTime");
    case LinkText::NoProtocol: return GetLangText(kWorker, "NoProtocol");
    case LinkText::LeftSettingMode: return GetLangText("OnReceive", "SettingTimeout");
    }
    // Only a value without a case above gets here; its text is empty.
    return std::string();
}
