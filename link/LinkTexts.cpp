/*
 * Gives each LinkText value its enumerator's spelling as a string literal, which the caller need
 * not free.
 */
#include "link/LinkTexts.h"

const char* LinkTextName(LinkText text)
{
    switch (text) {
    case LinkText::Send: return "Send";
    case LinkText::SaveSuccess: return "SaveSuccess";
    case LinkText::SaveError: return "SaveError";
    case LinkText::FactorySuccess: return "FactorySuccess";
    case LinkText::FactoryError: return "FactoryError";
    case LinkText::OutTime: return "OutTime";
    case LinkText::NoProtocol: return "NoProtocol";
    case LinkText::LeftSettingMode: return "LeftSettingMode";
    }
    // Reached only by a value that is no enumerator.
    return "";
}
